// Completion, the ruler's markers and the accessible text.

#include "TextViewTestSupport.h"

#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextTab.h"
#include "platform/ui/textview/CompletionPopup.h"
#include "platform/ui/textview/RulerView.h"

#include <QAccessible>
#include <QAccessibleInterface>

using namespace qv;
using namespace qv::test;

namespace {

class CompletingDelegate : public TextViewDelegate {
public:
    // Keeps the words the view proposes, in their order, and adds one of its own without looking
    // at what has been typed. The preselected index is left as it came.
    QStringList textViewCompletions(TextView&, const QStringList& words, Range range, qint64* index) override
    {
        asked = range;
        QStringList all = words;
        all.append(QStringLiteral("parliament"));
        return all;
    }
    // Starts at NotFound so that a delegate that was never asked cannot be mistaken for one asked
    // about offset 0.
    Range asked { NotFound, 0 };
};

} // namespace

TEST(TextViewServicesTests, TheCompletionListFiltersAsTheUserTypesAndInsertsTheChoice)
{
    ShownTextView shown(QStringLiteral("paragraph partial party pa"));
    CompletingDelegate delegate;
    shown.view->setDelegate(&delegate);
    // Offset 26 is the end of the text, right after the partial word "pa", which starts at 24.
    // Hence the range { 24, 2 } expected below.
    shown.view->setSelectedRange({ 26, 0 });
    shown.key(Qt::Key_Space, Qt::ControlModifier);
    CompletionPopup* popup = shown.view->completionPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(delegate.asked, (Range { 24, 2 }));
    // The words of the text that begin with "pa" come first, in text order, without the partial
    // word itself; the delegate's word follows.
    EXPECT_EQ(popup->words(), (QStringList { QStringLiteral("paragraph"), QStringLiteral("partial"), QStringLiteral("party"), QStringLiteral("parliament") }));
    shown.type(QStringLiteral("rt"));
    // "paragraph" drops out because it does not begin with "part". Neither does "parliament", but
    // the delegate adds that one whatever the prefix is.
    EXPECT_EQ(popup->words(), (QStringList { QStringLiteral("partial"), QStringLiteral("party"), QStringLiteral("parliament") }));
    // One step down goes from "partial" to "party", and Return puts it in place of the typed
    // "part" instead of adding a line break.
    shown.key(Qt::Key_Down);
    shown.key(Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(shown.text(), QStringLiteral("paragraph partial party party"));
    // Escape leaves the partial word as typed.
    shown.type(QStringLiteral(" pa"));
    shown.key(Qt::Key_Space, Qt::ControlModifier);
    shown.key(Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(shown.text(), QStringLiteral("paragraph partial party party pa"));
    // The delegate is declared after the view and so is destroyed before it; detaching it keeps
    // the view from holding a dead pointer.
    shown.view->setDelegate(nullptr);
}

TEST(TextViewServicesTests, TheRulerShowsTheParagraphsMarkersAndTheClients)
{
    ShownTextView shown(QStringLiteral("first\nsecond"));
    auto style = make<MutableParagraphStyle>();
    style->setFirstLineHeadIndent(20);
    style->setHeadIndent(10);
    style->setTabStops({ TextTab::create(TextTab::Left, 100) });
    // "second" covers offsets 6 to 11, so the first paragraph keeps no style of its own.
    shown.view->textStorage()->addAttribute(ParagraphStyleAttributeName, Value(Ref<ParagraphStyle>(style)), { 6, 6 });
    RulerView ruler(*shown.view);
    // Asks the ruler afresh at each call, because its markers depend on where the selection is.
    auto locations = [&] {
        QList<double> all;
        for (const RulerMarker& marker : ruler.markers())
            all.append(marker.markerLocation);
        return all;
    };
    shown.view->setSelectedRange({ 8, 0 });
    const QList<double> second = locations();
    // Three indents and one tab stop. Index 2 is not compared because this test sets no value for
    // that indent.
    EXPECT_EQ(second.size(), 4);
    EXPECT_EQ(second[0], 20);
    EXPECT_EQ(second[1], 10);
    EXPECT_EQ(second[3], 100);
    // The client's marker belongs to the ruler and not to a paragraph, so it must still be there
    // after the selection moves to the other one.
    ruler.addMarker({ 55, QStringLiteral("client") });
    EXPECT_EQ(locations().last(), 55);
    shown.view->setSelectedRange({ 2, 0 });
    // The plain paragraph: three indents, the default tab stops, and the client's marker.
    EXPECT_EQ(locations().size(), 3 + ParagraphStyle::defaultTabStops().size() + 1);
}

TEST(TextViewServicesTests, ScreenReadersReadTheTextAndTheSelection)
{
    ShownTextView shown(QStringLiteral("Read me aloud"));
    shown.view->setSelectedRange({ 5, 2 });
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(shown.view.get());
    ASSERT_NE(accessible, nullptr);
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 13);
    EXPECT_EQ(text->text(0, 4), QStringLiteral("Read"));
    int start = 0, end = 0;
    // The accessible interface reports start and end offsets where the view uses a start and a
    // length, so { 5, 2 } reads as 5 and 7.
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 7);
    // Offset 9 lies inside "aloud", which begins at 8; the whole word is returned, not just the
    // part from the offset on.
    EXPECT_EQ(text->textAtOffset(9, QAccessible::WordBoundary, &start, &end), QStringLiteral("aloud"));
    EXPECT_GT(text->characterRect(0).width(), 0);
    // Placing the cursor also collapses the selection of "me" to an insertion point.
    text->setCursorPosition(2);
    EXPECT_EQ(shown.selection(), (Range { 2, 0 }));
    accessible->editableTextInterface()->insertText(0, QStringLiteral(">"));
    EXPECT_EQ(shown.text(), QStringLiteral(">Read me aloud"));
}
