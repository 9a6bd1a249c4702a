// A Novel's manuscript and characters on storyboards, as a writer works on them: a chapter added with
// Ctrl+Return reads "Untitled Chapter" on its card, in the sidebar and in the text until the writer types
// its title, and the project's word total, at the window's foot and on the goals ring, follows at once;
// an Alt-click on a card opens it in the other editor.

#include "StoryboardWindowSupport.h"

#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/window/goals/QXGoalViewController.h"
#include "QuorvelApp/window/goals/QXGoalsPopover.h"
#include "QuorvelApp/window/main/MainWindowController.h"

#include "QVWP/sessions/QXSession.h"

#include <QLabel>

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

// With the goals popover open on today, a chapter added on the manuscript's storyboard and then renamed
// there changes the window's word total and the goals ring at once, each time.
TEST_F(StoryboardTextAndPanes, AChapterAddedAndRenamedOnTheBoardMovesTheWordTotalAndTheGoalsRingAtOnce)
{
    MainWindowController* window = newProjectFromTemplate(QStringLiteral("Novel"));
    ASSERT_TRUE(window);
    QuorvelDocument& project = projectOf(*window);
    project.sessions().projectSession()->setWordCountGoal(90000);
    QXStoryboardController* storyboard = showStoryboard(*window, QStringLiteral("My Manuscript"));
    ASSERT_TRUE(storyboard);
    QVStackView& board = boardOf(*storyboard);
    clickCard(*storyboard, 0);

    const auto totalShown = [&] {
        qv::ViewController* part = window->partController(MainWindowStatusBarPart);
        auto* label = part ? qobject_cast<QLabel*>(part->view()) : nullptr;
        return label ? label->text() : QString();
    };
    const auto totalWords = [&](qint64 words) { return QStringLiteral("%1 total words").arg(words); };
    const qint64 words = project.sessions().projectSession()->wordCount();
    ASSERT_EQ(totalShown(), totalWords(words));
    // The ring shows today's words; the popover stays open while the writer uses the keyboard.
    ASSERT_TRUE(window->tryToPerform(QStringLiteral("showSessionsPopover"), nullptr));
    QCoreApplication::processEvents();
    QXGoalViewController* goals = QXGoalsPopover::goalViewControllerOfWindow(*window);
    ASSERT_TRUE(goals);
    const auto todayShown = [&] {
        const qv::RefPtr<QXSession> today = project.sessions().dailySession();
        return today ? QLocale().toString(today->wordCount()) : QString();
    };

    QTest::keyClick(&board, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(totalShown(), totalWords(words + 2)) << "Untitled Chapter counted";
    EXPECT_EQ(goals->middleLabelText(), todayShown());
    EXPECT_EQ(goals->middleLabelText(), QLocale().toString(2));

    auto* editor = dynamic_cast<QVCardItemContainer*>(board.editView());
    ASSERT_TRUE(editor) << "the new chapter's card is open for its title";
    // The keys go where the card's editor took the focus (the popover's window is another).
    QWidget* typing = QApplication::focusWidget();
    if (!typing || !board.isAncestorOf(typing))
        typing = &editor->card();
    QTest::keyClicks(typing, QStringLiteral("Storm"));
    QTest::keyClick(typing, Qt::Key_Escape);
    EXPECT_EQ(totalShown(), totalWords(words + 1)) << "the rename counted";
    EXPECT_EQ(goals->middleLabelText(), QLocale().toString(1));
    EXPECT_TRUE(QXGoalsPopover::popoverOfWindow(*window)) << "the popover stayed open";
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
