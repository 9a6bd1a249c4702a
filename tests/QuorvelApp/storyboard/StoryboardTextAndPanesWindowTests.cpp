// A Novel's manuscript and characters on storyboards, as a writer works on them: a chapter added with
// Ctrl+Return reads "Untitled Chapter" on its card, in the sidebar and in the text until the writer types
// its title, and the project's word total follows at once; an Alt-click on a card opens it in the other
// editor.

#include "StoryboardWindowSupport.h"

#include "QuorvelApp/document/ProjectSessions.h"

#include "QVWP/sessions/QXSession.h"

namespace storyboardtest {
namespace {

using StoryboardTextAndPanes = StoryboardWindow;

TEST_F(StoryboardTextAndPanes, ANewChapterReadsUntitledChapterUntilTypedAndTheWordTotalFollows)
{
    MainWindowController* window = newProjectFromTemplate(QStringLiteral("Novel"));
    ASSERT_TRUE(window);
    QXStoryboardController* storyboard = showStoryboard(*window, QStringLiteral("My Manuscript"));
    ASSERT_TRUE(storyboard);
    auto* textBoard = dynamic_cast<QXTextStoryboardController*>(storyboard);
    ASSERT_TRUE(textBoard);
    QXStyledTextObject* text = textBoard->styledTextObject();
    ASSERT_TRUE(text && text->textStorage());
    const auto total = [&] { return projectOf(*window).sessions().projectSession()->wordCount(); };
    const qint64 words = total();
    const QStringList chapters { QStringLiteral("Chapter One"), QStringLiteral("Chapter Two") };
    ASSERT_EQ(cardTitles(*storyboard), chapters);

    clickCard(*storyboard, 0);
    QTest::keyClick(&boardOf(*storyboard), Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::processEvents();
    const QString untitled = QStringLiteral("Untitled Chapter");
    EXPECT_EQ(cardTitles(*storyboard), (QStringList { chapters[0], untitled, chapters[1] })) << "the card";
    EXPECT_TRUE(indexOfTitle(outlineViewOf(*window), untitled).isValid()) << "the sidebar row";
    EXPECT_TRUE(text->textStorage()->string().contains(untitled)) << "the heading in the text";
    EXPECT_EQ(total(), words + 2) << "the title's two words are counted";

    // The title is selected in the card's editor: typing replaces it.
    QVStackView& board = boardOf(*storyboard);
    ASSERT_TRUE(board.isEditing());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Storm"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(cardTitles(*storyboard), (QStringList { chapters[0], QStringLiteral("Storm"), chapters[1] }));
    EXPECT_TRUE(text->textStorage()->string().contains(QStringLiteral("Storm")));
    EXPECT_FALSE(text->textStorage()->string().contains(untitled));
    EXPECT_EQ(total(), words + 1) << "the total follows the rename at once";

    MainWindowController* reopened = saveCloseAndReopen(*window, QStringLiteral("Chapters"));
    ASSERT_TRUE(reopened);
    storyboard = showStoryboard(*reopened, QStringLiteral("My Manuscript"));
    ASSERT_TRUE(storyboard);
    EXPECT_EQ(cardTitles(*storyboard), (QStringList { chapters[0], QStringLiteral("Storm"), chapters[1] }));
}

// Two panes; an Alt-click on "Antagonist" on the left pane's board opens the character in the right
// pane, and a plain click does not.
TEST_F(StoryboardTextAndPanes, AnAltClickOnACardOpensItInTheOtherEditor)
{
    MainWindowController* window = newProjectFromTemplate(QStringLiteral("Novel"));
    ASSERT_TRUE(window);
    QXStoryboardController* storyboard = showStoryboard(*window, QStringLiteral("Characters"));
    ASSERT_TRUE(storyboard);
    QXHistoryViewController* left = window->currentEditor();
    chooseMenuItem(*window, "splitViewVertically");
    ASSERT_EQ(window->visiblePanes().size(), 2);
    QXHistoryViewController* right = window->visiblePanes()[1] == left ? window->visiblePanes()[0] : window->visiblePanes()[1];
    storyboard = dynamic_cast<QXStoryboardController*>(left->selectedViewController());
    ASSERT_TRUE(storyboard);
    const auto shown = [](QXHistoryViewController* pane) { return QXHistoryViewController::baseURLForURL(pane->currentURL()); };
    const QUrl before = shown(right);
    const QUrl boardPage = shown(left);
    QVStackView& board = boardOf(*storyboard);
    const auto item = [&](qint64 index) { return dynamic_cast<RDFResource*>(&board.stackViewItems()[size_t(index)]->representedObject()); };
    ASSERT_TRUE(item(0) && item(1));

    clickCard(*storyboard, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(right), before) << "a plain click keeps the other pane";
    QTest::mouseClick(&board, Qt::LeftButton, Qt::AltModifier, centre(*storyboard, 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(right) == item(1)->URL(); }, 2000)) << "the other pane shows Antagonist";
    EXPECT_EQ(shown(left), boardPage) << "the board's pane stays";
    EXPECT_TRUE(dynamic_cast<QXStoryboardController*>(left->selectedViewController()));
}

} // namespace
} // namespace storyboardtest
