// Snippet placeholders in the real project window: "hs" and Tab put the snippet in with its
// placeholders, the first is typed over and the last left in the text; File ▸ Save, the window closed
// and the project opened again, the text holds the left placeholder's text where its token was.

#include "TextEditorWindowSupport.h"

#include "QVWP/textobjects/QXPlaceholderCell.h"

namespace {

// The program's preferences as it registers them at launch (Tab expands snippets).
class SnippetPlaceholdersWindow : public windowtest::TextEditorWindowFixture {
protected:
    const windowtest::LaunchPreferences launched;
};

// The places of the placeholder tokens of a text.
QList<qint64> tokensOf(const qv::TextStorage& text)
{
    QList<qint64> tokens;
    for (qint64 i = 0; i < text.length(); ++i) {
        auto* attachment = text.attribute(qv::AttachmentAttributeName, i).object<qv::TextAttachment>();
        if (attachment && QXPlaceholderCell::textOfToken(*attachment))
            tokens << i;
    }
    return tokens;
}

TEST_F(SnippetPlaceholdersWindow, APlaceholderLeftInTheTextIsSavedAsItsText)
{
    MainWindowController& window = newProject();
    qv::TextView* view = newText(window);
    ASSERT_TRUE(view);
    qv::TextStorage& text = *view->textStorage();
    QTest::keyClicks(view, "hs");
    QTest::keyClick(view, Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(tokensOf(text).size(), 2) << "the snippet with its two placeholders: " << text.string().toStdString();
    EXPECT_EQ(view->selectedRange(), qv::Range(tokensOf(text).first(), 1)) << "the first placeholder is selected";

    // The first typed over; past the last one (a space), more words.
    QTest::keyClicks(view, "Aye");
    const QList<qint64> left = tokensOf(text);
    ASSERT_EQ(left.size(), 1);
    view->setSelectedRange({ left.first() + 1, 0 });
    QTest::keyClicks(view, "See");
    QCoreApplication::processEvents();
    EXPECT_EQ(text.string(), QStringLiteral("\"Aye,\" he said.") + QChar(qv::AttachmentCharacter) + QStringLiteral("See"));

    MainWindowController* reopened = saveCloseAndReopen(window, "Placeholders");
    ASSERT_TRUE(reopened);
    const qv::TextStorage& back = *editorOf(*reopened)->firstTextView()->textStorage();
    EXPECT_EQ(back.string(), "\"Aye,\" he said. See\n") << "the placeholder's text is where its token was (the last paragraph ended)";
}

} // namespace
