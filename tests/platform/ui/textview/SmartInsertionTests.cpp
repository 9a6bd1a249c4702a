// Smart Copy/Paste: a pasted word stands apart from the words beside it by one blank, never next to white
// space or punctuation, and nothing changes with the switch off.

#include "TextViewTestSupport.h"

#include "platform/ui/textview/TextChecker.h"

#include <QClipboard>
#include <QMimeData>

using namespace qv;
using namespace qv::test;

// Each row selects a range in a new view, puts a word on the clipboard and pastes it with Ctrl+V,
// so the whole way from key to text is covered. Ranges are a location and a length.
TEST(SmartInsertionTests, APastedWordStandsApartFromItsNeighbours)
{
    struct Case {
        const char* text;
        Range selection;
        const char* pasted;
        bool smart;
        const char* result;
        // The caret ends behind everything inserted, blanks included: "big" pasted at 3 in
        // "thedog" brings a blank, three letters and a blank, so it stands at 3 + 5 = 8.
        Range caret;
    } cases[] = {
        { "the", { 3, 0 }, "word", true, "the word", { 8, 0 } },
        { "the ", { 4, 0 }, "word", true, "the word", { 8, 0 } },
        { "dog", { 0, 0 }, "big", true, "big dog", { 4, 0 } },
        { "thedog", { 3, 0 }, "big", true, "the big dog", { 8, 0 } },
        { "the end.", { 7, 0 }, "s", true, "the end s.", { 9, 0 } },
        { "()", { 1, 0 }, "word", true, "(word)", { 5, 0 } },
        { "the cat sat", { 4, 3 }, "dog", true, "the dog sat", { 7, 0 } },
        { "the", { 3, 0 }, " word", true, "the word", { 8, 0 } },
        { "the", { 3, 0 }, "word", false, "theword", { 7, 0 } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.text) + " + " + test.pasted);
        ShownTextView shown(QString::fromUtf8(test.text));
        // Set for both values, so no row leans on the switch's starting state.
        shown.view->textChecker().setSmartInsertDeleteEnabled(test.smart);
        shown.view->setSelectedRange(test.selection);
        QApplication::clipboard()->setText(QString::fromUtf8(test.pasted));
        shown.key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(shown.text(), QString::fromUtf8(test.result));
        EXPECT_EQ(shown.selection(), test.caret);
        // One undo takes the paste back with its blanks.
        shown.key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(shown.text(), QString::fromUtf8(test.text));
    }
}

TEST(SmartInsertionTests, TheBlanksAreAskedForWithoutChangingTheText)
{
    ShownTextView shown(QStringLiteral("onetwo"));
    // Position 3 has a letter on either side, so a blank is wanted before and after.
    const TextView::SmartInsertion both = shown.view->smartInsertForString(QStringLiteral("x"), { 3, 0 });
    EXPECT_EQ(both.before, QStringLiteral(" "));
    EXPECT_EQ(both.after, QStringLiteral(" "));
    // An empty string has nothing to set apart and gets no blanks, even between two letters.
    const TextView::SmartInsertion none = shown.view->smartInsertForString(QString(), { 3, 0 });
    EXPECT_TRUE(none.before.isEmpty() && none.after.isEmpty());
    EXPECT_EQ(shown.text(), QStringLiteral("onetwo"));
}
