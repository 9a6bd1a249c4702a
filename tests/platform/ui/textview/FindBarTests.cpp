// The find bar: finding both ways with its options, replacing through the change protocol.

#include "TextViewTestSupport.h"

#include "platform/ui/textview/FindBar.h"

#include <QLineEdit>

using namespace qv;
using namespace qv::test;

namespace {

// Refuses every change to the text, to show that replacing asks the delegate first.
class RefusingTextViewDelegate : public TextViewDelegate {
public:
    bool textViewShouldChangeTextInRanges(TextView&, const QList<Range>&, const std::optional<QStringList>&) override { return false; }
};

} // namespace

TEST(FindBarTests, FindsWithTheCaseAndWholeWordOptions)
{
    struct Case {
        const char* name;
        bool ignoreCase;
        bool wholeWords;
        QList<Range> matches;
    };
    // Ranges are start and length. The lower-case "cat" occurs inside "scatter" at 5, alone at 12
    // and at the start of "cats" at 20; "Cat" is at 0 and "CAT" at 16.
    const QString text = QStringLiteral("Cat scatter cat CAT cats");
    const Case cases[] = {
        { "any case, anywhere", true, false, { { 0, 3 }, { 5, 3 }, { 12, 3 }, { 16, 3 }, { 20, 3 } } },
        { "exact case", false, false, { { 5, 3 }, { 12, 3 }, { 20, 3 } } },
        { "whole words", true, true, { { 0, 3 }, { 12, 3 }, { 16, 3 } } },
        { "whole words, exact case", false, true, { { 12, 3 } } },
    };
    for (const Case& test : cases) {
        // A new view for each case, so no option carries over from the one before.
        ShownTextView shown(text);
        FindBar& bar = shown.view->findBar();
        bar.setFindString(QStringLiteral("cat"));
        bar.setIgnoresCase(test.ignoreCase);
        bar.setMatchesWholeWords(test.wholeWords);
        EXPECT_EQ(bar.matches(), test.matches) << test.name;
    }
}

TEST(FindBarTests, NextAndPreviousWrapAroundAndShowTheFind)
{
    // The word "one" starts at 0, 8 and 16, the three places the finds below step through.
    ShownTextView shown(QStringLiteral("one two one two one"));
    shown.key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(shown.view->isFindBarVisible());
    FindBar& bar = shown.view->findBar();
    QTest::keyClicks(bar.findChild<QLineEdit*>(), QStringLiteral("one"));
    QTest::keyClick(bar.findChild<QLineEdit*>(), Qt::Key_Return);
    // The typing and Return went to the bar's field and left the document alone.
    EXPECT_EQ(shown.text(), QStringLiteral("one two one two one"));
    EXPECT_EQ(shown.selection(), (Range { 0, 3 }));
    EXPECT_EQ(shown.view->findIndicatorRange(), (Range { 0, 3 }));
    bar.findNext(true);
    EXPECT_EQ(shown.selection(), (Range { 8, 3 }));
    bar.findNext(true);
    EXPECT_EQ(shown.selection(), (Range { 16, 3 }));
    // From the last match at 16 the search wraps to 0, and the backward search then wraps from 0
    // to 16.
    bar.findNext(true);
    EXPECT_EQ(shown.selection(), (Range { 0, 3 }));
    bar.findNext(false);
    EXPECT_EQ(shown.selection(), (Range { 16, 3 }));
    bar.setFindString(QStringLiteral("three"));
    // Without a match the call answers false and the selection stays where it was.
    EXPECT_FALSE(bar.findNext(true));
    EXPECT_EQ(shown.selection(), (Range { 16, 3 }));
    QTest::keyClick(&bar, Qt::Key_Escape);
    EXPECT_FALSE(shown.view->isFindBarVisible());
}

TEST(FindBarTests, ReplaceAndReplaceAllGoThroughTheChangeProtocol)
{
    ShownTextView shown(QStringLiteral("a cat, a cat, a cat"));
    FindBar& bar = shown.view->findBar();
    bar.setFindString(QStringLiteral("cat"));
    bar.setReplaceString(QStringLiteral("dog"));
    bar.findNext(true);
    bar.replace();
    EXPECT_EQ(shown.text(), QStringLiteral("a dog, a cat, a cat"));
    // Replacing the match at 2 also selects the next one, at 9.
    EXPECT_EQ(shown.selection(), (Range { 9, 3 }));
    turnEventLoop();
    EXPECT_EQ(bar.replaceAll(), 2);
    EXPECT_EQ(shown.text(), QStringLiteral("a dog, a dog, a dog"));
    turnEventLoop();
    shown.key(Qt::Key_Z, Qt::ControlModifier);
    // One undo takes back both replacements made by replaceAll() and keeps the earlier single one.
    EXPECT_EQ(shown.text(), QStringLiteral("a dog, a cat, a cat"));

    // A veto holds: nothing is replaced.
    RefusingTextViewDelegate refusing;
    shown.view->setDelegate(&refusing);
    // Two matches remain, at 9 and 16, but the count covers only replacements that were carried
    // out.
    EXPECT_EQ(bar.replaceAll(), 0);
    // Selects a real match, so that replace() has something to replace and the veto alone prevents
    // it.
    shown.view->setSelectedRange({ 9, 3 });
    bar.replace();
    EXPECT_EQ(shown.text(), QStringLiteral("a dog, a cat, a cat"));
    // The delegate is a local that is destroyed before the view, so the view must let go of it
    // first.
    shown.view->setDelegate(nullptr);
}
