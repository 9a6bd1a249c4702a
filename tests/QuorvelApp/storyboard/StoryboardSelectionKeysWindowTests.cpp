// What a writer's right-clicks and keys do on a storyboard: the context menu acts on the card under the
// pointer (or on nothing over empty board) and reveals it in the sidebar, and Delete, Backspace and
// Edit ▸ Delete take the selected cards away in one undo step that marks the project edited and is kept
// after saving and reopening.

#include "StoryboardWindowSupport.h"

#include "QuorvelApp/model/items/ProjectItemEdits.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace storyboardtest {
namespace {

const QStringList Characters { QStringLiteral("Protagonist"), QStringLiteral("Antagonist") };
const QStringList Sections { QStringLiteral("Arrival"), QStringLiteral("Storm"), QStringLiteral("Harbour") };

class StoryboardSelectionKeys : public StoryboardWindow {
protected:
    // A right-click at the board point as the platform delivers it: the right button's press, then the
    // context-menu event; the menu that pops up takes the release. The menu, or null.
    static QMenu* rightClick(QXStoryboardController& storyboard, const QPoint& at)
    {
        QVStackView& board = boardOf(storyboard);
        QTest::mousePress(&board, Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, board.mapToGlobal(at));
        QApplication::sendEvent(&board, &event);
        QMenu* menu = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000));
        return menu;
    }
    static QAction* itemTitled(const QMenu& menu, const QString& title)
    {
        for (QAction* item : menu.actions())
            if (item->text().remove(u'&') == title)
                return item;
        return nullptr;
    }
    // Chooses the enabled item of that title and lets the menu go, as a click on it does.
    static void choose(QMenu& menu, const QString& title)
    {
        QAction* item = itemTitled(menu, title);
        ASSERT_TRUE(item) << "no item " << title.toStdString();
        ASSERT_TRUE(item->isEnabled()) << title.toStdString() << " is disabled";
        item->trigger();
        menu.close();
        QCoreApplication::processEvents();
    }
    // A point of the board below every card.
    static QPoint emptyBoard(QXStoryboardController& storyboard)
    {
        QVStackView& board = boardOf(storyboard);
        const qint64 last = qint64(board.stackViewItems().size()) - 1;
        const QRectF below = board.gridRectForIndex(last);
        return QPoint(8, std::min(board.height() - 4, int(below.bottom()) + 40));
    }
    static qint64 selectedIndex(QXStoryboardController& storyboard)
    {
        const qv::IndexSet& selection = boardOf(storyboard).selectionIndexes();
        return selection.count() == 1 ? selection.firstIndex() : qv::NotFound;
    }
    qv::RefPtr<RDFResource> trashOf(MainWindowController& window) { return ProjectItemEdits::of(projectOf(window)).trash(); }
    // The project's top-level item with the title.
    qv::RefPtr<RDFResource> topItem(MainWindowController& window, const QString& title)
    {
        for (const auto& item : projectRoot(window)->items())
            if (item->title() == title)
                return qv::RefPtr<RDFResource>(item.ptr());
        return {};
    }
};

// Protagonist selected, Antagonist right-clicked: the menu's Delete trashes Antagonist. A right-click on
// a card of a larger selection keeps that selection; over empty board nothing stays selected and the
// card commands are disabled.
TEST_F(StoryboardSelectionKeys, ARightClickActsOnTheCardUnderThePointerAndOnNothingOverEmptyBoard)
{
    MainWindowController* window = newProjectFromTemplate(QStringLiteral("Novel"));
    ASSERT_TRUE(window);
    qv::RefPtr<RDFResource> characters = topItem(*window, QStringLiteral("Characters"));
    ASSERT_TRUE(characters);
    QXStoryboardController* storyboard = showStoryboard(*window, QStringLiteral("Characters"));
    ASSERT_TRUE(storyboard);
    ASSERT_EQ(cardTitles(*storyboard), Characters);

    clickCard(*storyboard, 0);
    ASSERT_EQ(selectedIndex(*storyboard), 0);
    QMenu* menu = rightClick(*storyboard, centre(*storyboard, 1));
    ASSERT_TRUE(menu);
    EXPECT_EQ(selectedIndex(*storyboard), 1) << "the card under the pointer is selected alone";
    choose(*menu, QStringLiteral("Delete"));
    EXPECT_EQ(windowtest::titlesOf(characters->items()), QStringList { QStringLiteral("Protagonist") });
    qv::RefPtr<RDFResource> trash = trashOf(*window);
    ASSERT_TRUE(trash);
    EXPECT_EQ(windowtest::titlesOf(trash->items()), QStringList { QStringLiteral("Antagonist") });
    chooseMenuItem(*window, "undo");
    EXPECT_EQ(windowtest::titlesOf(characters->items()), Characters);

    // Both selected: a right-click on one of them keeps both.
    storyboard = showStoryboard(*window, QStringLiteral("Characters"));
    ASSERT_TRUE(storyboard);
    clickCard(*storyboard, 0);
    QTest::mouseClick(&boardOf(*storyboard), Qt::LeftButton, Qt::ShiftModifier, centre(*storyboard, 1));
    ASSERT_EQ(boardOf(*storyboard).selectionIndexes().count(), 2);
    menu = rightClick(*storyboard, centre(*storyboard, 0));
    ASSERT_TRUE(menu);
    EXPECT_EQ(boardOf(*storyboard).selectionIndexes().count(), 2) << "a card of the selection keeps it";
    menu->close();

    // Empty board: nothing is selected and Rename and Delete are disabled.
    menu = rightClick(*storyboard, emptyBoard(*storyboard));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(boardOf(*storyboard).selectionIndexes().isEmpty());
    for (const QString& title : { QStringLiteral("Rename"), QStringLiteral("Delete") }) {
        QAction* item = itemTitled(*menu, title);
        ASSERT_TRUE(item) << title.toStdString();
        EXPECT_FALSE(item->isEnabled()) << title.toStdString() << " over empty board";
    }
    menu->close();
    EXPECT_EQ(windowtest::titlesOf(characters->items()), Characters);
}

// The card menu's "Reveal in Project View" selects the card's item in the sidebar, opening the folders
// above it; over empty board it is disabled.
TEST_F(StoryboardSelectionKeys, RevealInProjectViewSelectsTheCardsItemInTheSidebar)
{
    MainWindowController* window = newProjectFromTemplate(QStringLiteral("Novel"));
    ASSERT_TRUE(window);
    QXStoryboardController* storyboard = showStoryboard(*window, QStringLiteral("Characters"));
    ASSERT_TRUE(storyboard);
    ASSERT_EQ(cardTitles(*storyboard), Characters);
    QTreeView& sidebar = outlineViewOf(*window);
    sidebar.collapseAll();
    ASSERT_FALSE(indexOfTitle(sidebar, QStringLiteral("Antagonist")).isValid()) << "hidden in the closed folder";

    QMenu* menu = rightClick(*storyboard, centre(*storyboard, 1));
    ASSERT_TRUE(menu);
    choose(*menu, QStringLiteral("Reveal in Project View"));
    const QModelIndex row = indexOfTitle(sidebar, QStringLiteral("Antagonist"));
    ASSERT_TRUE(row.isValid()) << "the folder opens";
    EXPECT_EQ(sidebar.currentIndex(), row);
    EXPECT_EQ(sidebar.selectionModel()->selectedRows(), QModelIndexList { row });
    EXPECT_EQ(window->currentEditor()->selectedViewController(), storyboard) << "the board stays in its pane";

    menu = rightClick(*storyboard, emptyBoard(*storyboard));
    ASSERT_TRUE(menu);
    QAction* reveal = itemTitled(*menu, QStringLiteral("Reveal in Project View"));
    ASSERT_TRUE(reveal);
    EXPECT_FALSE(reveal->isEnabled()) << "nothing to reveal over empty board";
    menu->close();
}

// Delete, Backspace and Edit ▸ Delete each take the selected card of a folder to the project trash in one
// undo step and mark the project edited; on a text's board they take the section out of the text.
TEST_F(StoryboardSelectionKeys, DeleteBackspaceAndEditDeleteTakeTheSelectedCardsAwayInOneUndoStep)
{
    MainWindowController* window = newProjectFromTemplate(QStringLiteral("Novel"));
    ASSERT_TRUE(window);
    qv::RefPtr<RDFResource> characters = topItem(*window, QStringLiteral("Characters"));
    ASSERT_TRUE(characters);
    struct Way {
        const char* name;
        std::function<void(QVStackView&)> press;
    };
    const Way ways[] = {
        { "Delete", [](QVStackView& board) { QTest::keyClick(&board, Qt::Key_Delete); } },
        { "Backspace", [](QVStackView& board) { QTest::keyClick(&board, Qt::Key_Backspace); } },
        { "Edit ▸ Delete", [&](QVStackView&) { chooseMenuItem(*window, "delete"); } },
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        window->quorvelDocument()->updateChangeCount(qv::DocumentChangeType::Cleared);
        QXStoryboardController* storyboard = showStoryboard(*window, QStringLiteral("Characters"));
        ASSERT_TRUE(storyboard);
        clickCard(*storyboard, 1);
        way.press(boardOf(*storyboard));
        // The undo group of the key's event closes when the event loop comes round.
        (void)QTest::qWaitFor([&] { return window->window()->isWindowModified(); }, 2000);
        EXPECT_EQ(windowtest::titlesOf(characters->items()), QStringList { QStringLiteral("Protagonist") });
        EXPECT_EQ(windowtest::titlesOf(trashOf(*window)->items()), QStringList { QStringLiteral("Antagonist") });
        EXPECT_TRUE(window->window()->isWindowModified()) << "the project is edited";
        chooseMenuItem(*window, "undo");
        EXPECT_EQ(windowtest::titlesOf(characters->items()), Characters) << "one undo step";
        EXPECT_TRUE(trashOf(*window)->items().isEmpty());
    }
    // Nothing selected: the command is disabled and the key changes nothing.
    QXStoryboardController* storyboard = showStoryboard(*window, QStringLiteral("Characters"));
    ASSERT_TRUE(storyboard);
    boardOf(*storyboard).deselectCells();
    qv::MenuItem* remove = menuItemOf(*window, QStringLiteral("delete"));
    ASSERT_TRUE(remove);
    EXPECT_FALSE(remove->isEnabled());
    QTest::keyClick(&boardOf(*storyboard), Qt::Key_Delete);
    EXPECT_EQ(windowtest::titlesOf(characters->items()), Characters);

    // A section's card: its heading and text leave the text.
    qv::Ref<RDFResource> novel = novelText(*window, QStringLiteral("Novel"), Sections);
    qv::RefPtr<QXStyledTextObject> text = projectOf(*window).textObjects().styledTextObjectForURL(novel->URL());
    ASSERT_TRUE(text);
    const QString whole = text->textStorage()->string();
    storyboard = showStoryboard(*window, QStringLiteral("Novel"));
    ASSERT_TRUE(storyboard);
    clickCard(*storyboard, 1);
    QTest::keyClick(&boardOf(*storyboard), Qt::Key_Backspace);
    QCoreApplication::processEvents();
    EXPECT_EQ(headingOrder(*text, Sections), (QStringList { QStringLiteral("Arrival"), QStringLiteral("Harbour") }));
    chooseMenuItem(*window, "undo");
    EXPECT_EQ(text->textStorage()->string(), whole);

    // Kept: Delete on Antagonist, saved, reopened. (The new text went into the folder selected in the
    // sidebar.)
    storyboard = showStoryboard(*window, QStringLiteral("Characters"));
    ASSERT_TRUE(storyboard);
    const qint64 antagonist = cardTitles(*storyboard).indexOf(QStringLiteral("Antagonist"));
    ASSERT_GE(antagonist, 0);
    clickCard(*storyboard, antagonist);
    QTest::keyClick(&boardOf(*storyboard), Qt::Key_Delete);
    QCoreApplication::processEvents();
    const QStringList kept = windowtest::titlesOf(characters->items());
    EXPECT_FALSE(kept.contains(QStringLiteral("Antagonist")));
    MainWindowController* reopened = saveCloseAndReopen(*window, QStringLiteral("Deleted"));
    ASSERT_TRUE(reopened);
    characters = topItem(*reopened, QStringLiteral("Characters"));
    ASSERT_TRUE(characters);
    EXPECT_EQ(windowtest::titlesOf(characters->items()), kept);
    EXPECT_TRUE(kept.contains(QStringLiteral("Protagonist")));
    ASSERT_TRUE(trashOf(*reopened));
    EXPECT_EQ(windowtest::titlesOf(trashOf(*reopened)->items()), QStringList { QStringLiteral("Antagonist") });
}

} // namespace
} // namespace storyboardtest
