// A folder in the project window, as a writer meets it: File > New Project, a folder from the Project menu,
// its row clicked: the editor pane shows its children as cards. Three texts made with Ctrl+Return in the
// cards, one renamed in place, one dragged to the front, Edit > Undo, File > Save, the window closed and
// the project opened again: the order and the title are back. Files from outside and rows of the sidebar
// dropped on the cards.

#include "../outline/OutlineTestSupport.h"
#include "../window/WindowTestSupport.h"

#include "QuorvelApp/editors/ProjectItemIcons.h"
#include "QuorvelApp/fileinspectors/QXTextFileInspector.h"
#include "QuorvelApp/folderview/QXFolderController.h"
#include "QuorvelApp/fileinspectors/QXProjectInspector.h"
#include "QuorvelApp/folderview/QXFolderInspector.h"
#include "QuorvelApp/items/ProjectImages.h"
#include "QuorvelApp/items/ProjectItemTypes.h"
#include "QuorvelApp/folderview/QXStackView.h"
#include "QuorvelApp/outline/QXProjectOutlineController.h"
#include "QuorvelApp/texteditor/QXTextController.h"
#include "QuorvelApp/textfile/QXStyledTextObject.h"
#include "QuorvelApp/window/ProjectSidebarController.h"

#include "QVAppKit/themes/QXTheme.h"
#include "QVAppKit/themes/QXThemeRegistry.h"
#include "QVAppKit/themes/views/QXThemedBackgroundView.h"
#include "QVAppKit/window/inspectors/QXInspectorController.h"
#include "QVAppKit/window/statusbar/QXPlacardView.h"
#include "QVAppKit/window/statusbar/QXStatusOptions.h"
#include "QVAppKit/window/statusbar/QXToolbarStatusView.h"
#include "QVAppKit/window/workspace/QXHistoryViewController.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include "platform/foundation/UndoManager.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>

namespace {

using windowtest::titlesOf;
using windowtest::WindowFixture;

QStringList cardTitles(const QXStackView& cards)
{
    QStringList titles;
    for (const QPointer<QXStackItemView>& card : cards.itemViews())
        titles << card->label();
    return titles;
}

class FolderViewWindow : public WindowFixture {
protected:
    static QXFolderController* shownFolder(MainWindowController& window)
    {
        QXHistoryViewController* pane = window.currentEditor();
        return pane ? dynamic_cast<QXFolderController*>(pane->selectedViewController()) : nullptr;
    }
    // A folder named "Chapter One" from Project > New Folder, its row clicked: the folder view it shows.
    QXFolderController* openNewFolder(MainWindowController& window)
    {
        QTreeView& outline = outlineViewOf(window);
        chooseMenuItem(window, "addFolder");
        QLineEdit* editor = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (editor = outline.findChild<QLineEdit*>()) && editor->isVisible(); }, 2000));
        if (!editor)
            return nullptr;
        editor->selectAll();
        QTest::keyClicks(editor, "Chapter One");
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        const QModelIndex row = indexOfTitle(outline, "Chapter One");
        EXPECT_TRUE(row.isValid());
        QTest::mouseClick(outline.viewport(), Qt::LeftButton, Qt::NoModifier, outline.visualRect(row).center());
        QXFolderController* folder = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (folder = shownFolder(window)) != nullptr; }, 3000)) << "a folder view in the pane";
        if (folder)
            EXPECT_TRUE(QTest::qWaitFor([&] { return folder->stackView()->isVisible(); }, 2000));
        return folder;
    }
    // Ctrl+Return in the cards, as many times as asked.
    static void addTexts(QXStackView& cards, int count)
    {
        QTest::mouseClick(cards.widget(), Qt::LeftButton, Qt::NoModifier, QPoint(cards.widget()->width() - 5, cards.widget()->height() - 5));
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(&cards, Qt::Key_Return, Qt::ControlModifier);
            QCoreApplication::processEvents();
        }
    }
    static void clickCard(QXStackView& cards, int index, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mouseClick(cards.widget(), Qt::LeftButton, keys, cards.itemViews().at(index)->geometry().center());
    }
    // Drags the selected cards to the point of the content view, through its own drag events.
    static bool dragSelectionTo(QXStackView& cards, const QPoint& at, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        std::unique_ptr<QMimeData> data(cards.mimeDataForSelection());
        return data && dropOn(cards, *data, at, Qt::CopyAction | Qt::MoveAction, keys);
    }
    // Drops the data on the point of the content view, through its own drag events.
    static bool dropOn(QXStackView& cards, QMimeData& data, const QPoint& at, Qt::DropActions actions, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QMimeData* dragged = &data;
        QDragEnterEvent enter(at, actions, dragged, Qt::LeftButton, keys);
        QApplication::sendEvent(cards.widget(), &enter);
        QDragMoveEvent move(at, actions, dragged, Qt::LeftButton, keys);
        QApplication::sendEvent(cards.widget(), &move);
        if (!move.isAccepted())
            return false;
        QDropEvent dropped(at, actions, dragged, Qt::LeftButton, keys);
        QApplication::sendEvent(cards.widget(), &dropped);
        QCoreApplication::processEvents();
        return dropped.isAccepted();
    }
    // View > Split Editor Vertically, then a double click on the first card in the new pane: that pane
    // shows the card's text beside the cards, and is the current one. The new pane, or null.
    static QXHistoryViewController* openFirstCardBeside(MainWindowController& window)
    {
        chooseMenuItem(window, "splitViewVertically");
        QCoreApplication::processEvents();
        QXHistoryViewController* beside = window.visiblePanes().value(1);
        auto* cardsThere = beside ? dynamic_cast<QXFolderController*>(beside->selectedViewController()) : nullptr;
        EXPECT_TRUE(cardsThere) << "the new pane shows the folder too";
        if (!cardsThere || cardsThere->stackView()->itemViews().isEmpty())
            return nullptr;
        QXStackView& cards = *cardsThere->stackView();
        QTest::mouseDClick(cards.widget(), Qt::LeftButton, Qt::NoModifier, cards.itemViews().first()->geometry().center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return textViewOfPane(beside) != nullptr; }, 3000)) << "the text shows beside the cards";
        return textViewOfPane(beside) ? beside : nullptr;
    }
};

TEST_F(FolderViewWindow, CardsAreMadeRenamedDraggedUndoneSavedAndOpenedAgain)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QXFolderController* folderView = openNewFolder(window);
    ASSERT_TRUE(folderView);
    qv::Ref<RDFResource> folder(*folderView->container());
    EXPECT_EQ(folder->title(), "Chapter One");
    QXStackView& cards = *folderView->stackView();
    EXPECT_TRUE(cards.itemViews().isEmpty());

    // Three texts, each after the one selected.
    addTexts(cards, 3);
    ASSERT_EQ(folder->items().size(), 3);
    const QStringList made = titlesOf(folder->items());
    EXPECT_EQ(cardTitles(cards), made);
    EXPECT_EQ(cards.selectedResources().size(), 1);
    EXPECT_EQ(cards.selectedResources().first().ptr(), folder->items().last().ptr()) << "the newest is selected";
    for (const auto& item : folder->items())
        EXPECT_TRUE(item->hasResourceType(QVNoteClass));

    // The second renamed in place: select it, Return, type, Return.
    clickCard(cards, 1);
    QTest::keyClick(&cards, Qt::Key_Return);
    ASSERT_TRUE(cards.fieldEditor()->isVisible()) << "Return opens the title for editing";
    EXPECT_EQ(cards.fieldEditor()->text(), made[1]);
    QTest::keyClicks(cards.fieldEditor(), "Harbour at Dawn");
    QTest::keyClick(cards.fieldEditor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(cards.fieldEditor()->isVisible());
    EXPECT_EQ(folder->items().at(1)->title(), "Harbour at Dawn");
    EXPECT_EQ(cards.itemViews().at(1)->label(), "Harbour at Dawn") << "the card follows its item";

    // The third dragged in front of the first: one move in the model, one undo step.
    clickCard(cards, 2);
    const QPoint front = cards.itemViews().at(0)->geometry().topLeft() + QPoint(-4, 20);
    ASSERT_TRUE(dragSelectionTo(cards, front));
    const QStringList dragged { made[2], made[0], "Harbour at Dawn" };
    EXPECT_EQ(titlesOf(folder->items()), dragged);
    EXPECT_EQ(cardTitles(cards), dragged);
    QTest::qWait(50); // the event's undo group closes

    chooseMenuItem(window, "undo");
    const QStringList original { made[0], "Harbour at Dawn", made[2] };
    EXPECT_EQ(titlesOf(folder->items()), original) << "one undo puts the card back";
    EXPECT_EQ(cardTitles(cards), original);

    // File > Save, closed, opened again.
    const QString path = scratch.filePath("Folder Cards.quorv");
    qv::Ref<QuorvelDocument> project(*window.quorvelDocument());
    chooseMenuItem(window, "saveDocument");
    answerSavePanel(window.window(), path);
    waitForSave(*project);
    QTest::qWait(100);
    ASSERT_TRUE(QFileInfo::exists(path)) << errors.join("\n").toStdString();
    window.window()->performClose();
    QCoreApplication::processEvents();
    ASSERT_TRUE(ProjectWindows::windows().isEmpty());
    qv::MenuItem recent("Folder Cards", "openRecentDocument");
    recent.setRepresentedObject(path);
    ASSERT_TRUE(commands->tryToPerform("openRecentDocument", &recent));
    ASSERT_EQ(ProjectWindows::windows().size(), 1) << errors.join("\n").toStdString();
    MainWindowController& reopened = *ProjectWindows::windows().first();
    QCoreApplication::processEvents();
    qv::RefPtr<RDFResource> again;
    for (const auto& item : projectRoot(reopened)->items()) {
        if (item->title() == "Chapter One")
            again = qv::RefPtr<RDFResource>(item.ptr());
    }
    ASSERT_TRUE(again);
    EXPECT_EQ(titlesOf(again->items()), original);
}

TEST_F(FolderViewWindow, DropArithmeticDuplicatesAndDeleteFollowTheSelection)
{
    MainWindowController& window = newProject();
    QXFolderController* folderView = openNewFolder(window);
    ASSERT_TRUE(folderView);
    qv::Ref<RDFResource> folder(*folderView->container());
    QXStackView& cards = *folderView->stackView();
    cards.window()->resize(1200, 800); // five cards in one row
    QCoreApplication::processEvents();
    addTexts(cards, 5);
    ASSERT_EQ(folder->items().size(), 5);
    const QStringList made = titlesOf(folder->items());

    // The first card dropped in the gap before the fourth (index 3) ends third: it stood before the point.
    clickCard(cards, 0);
    EXPECT_EQ(cards.dropIndexAtPoint(cards.itemViews().at(3)->geometry().topLeft() + QPoint(-4, 20)), 3);
    ASSERT_TRUE(dragSelectionTo(cards, cards.itemViews().at(3)->geometry().topLeft() + QPoint(-4, 20)));
    EXPECT_EQ(titlesOf(folder->items()), (QStringList { made[1], made[2], made[0], made[3], made[4] }));
    QTest::qWait(50);
    chooseMenuItem(window, "undo");
    ASSERT_EQ(titlesOf(folder->items()), made);

    // A Ctrl drag copies: the copy stands at the drop point, the original stays.
    clickCard(cards, 4);
    ASSERT_TRUE(dragSelectionTo(cards, cards.itemViews().at(0)->geometry().topLeft() + QPoint(-4, 20), Qt::ControlModifier));
    ASSERT_EQ(folder->items().size(), 6);
    EXPECT_EQ(folder->items().last()->title(), made[4]);
    EXPECT_NE(folder->items().first().ptr(), folder->items().last().ptr());
    QTest::qWait(50);
    chooseMenuItem(window, "undo");
    ASSERT_EQ(titlesOf(folder->items()), made);

    // Duplicating the second and fourth: the copies stand together just before the fourth.
    clickCard(cards, 1);
    clickCard(cards, 3, Qt::ControlModifier);
    ASSERT_EQ(cards.selectedResources().size(), 2);
    ASSERT_TRUE(folderView->tryToPerform("duplicateOutlineItem", nullptr));
    ASSERT_EQ(folder->items().size(), 7);
    EXPECT_TRUE(folder->items().at(3)->title().startsWith(made[1])) << folder->items().at(3)->title().toStdString();
    EXPECT_TRUE(folder->items().at(4)->title().startsWith(made[3])) << folder->items().at(4)->title().toStdString();
    EXPECT_EQ(folder->items().at(5).ptr(), cards.selectedResources().last().ptr()) << "the old fourth is now the sixth";
    EXPECT_EQ(cards.itemViews().size(), 7);

    // Delete trashes the selection; undo brings it back.
    QTest::qWait(50);
    const qv::Ref<RDFResource> trashed = folder->items().at(1);
    clickCard(cards, 1);
    QTest::keyClick(&cards, Qt::Key_Delete);
    EXPECT_FALSE(folder->containsItem(trashed));
    EXPECT_EQ(cards.itemViews().size(), 6);
    QTest::qWait(50);
    chooseMenuItem(window, "undo");
    EXPECT_TRUE(folder->containsItem(trashed));
}

TEST_F(FolderViewWindow, StatusPlacardsCountItemsAndNameTheSelection)
{
    MainWindowController& window = newProject();
    QXFolderController* folderView = openNewFolder(window);
    ASSERT_TRUE(folderView);
    QXStackView& cards = *folderView->stackView();

    QXPlacardView* stats = folderView->placardForOption(QXStatusOptionStats);
    QXPlacardView* selection = folderView->placardForOption(QXStatusOptionSelectionInfo);
    ASSERT_TRUE(stats && selection);
    EXPECT_EQ(stats->title(), "0 items");
    addTexts(cards, 1);
    EXPECT_EQ(stats->title(), "1 item") << "follows the folder's count";
    EXPECT_EQ(selection->title(), "Text File");
    addTexts(cards, 1);
    EXPECT_EQ(stats->title(), "2 items");
    ASSERT_EQ(cards.itemViews().size(), 2);
    EXPECT_EQ(cards.selectedResources().first().ptr(), folderView->container()->items().first().ptr()) << "with nothing selected a new item comes first";
    clickCard(cards, 1, Qt::ControlModifier);
    EXPECT_EQ(cards.selectedResources().size(), 2);
    EXPECT_EQ(selection->title(), "Multiple Selection");
    QTest::mouseClick(cards.widget(), Qt::LeftButton, Qt::NoModifier, QPoint(cards.widget()->width() - 5, cards.widget()->height() - 5));
    EXPECT_EQ(selection->title(), "No Selection");
    EXPECT_EQ(folderView->placardForOption(QXStatusOptionKind)->title(), "Folder");
    EXPECT_EQ(QXFolderController::statsText(1234), QLocale().toString(1234) + " items");

    // Zoom in quarter steps, within 0.25 and 4.
    folderView->setScaleFactor(3.75);
    folderView->zoomIn();
    EXPECT_DOUBLE_EQ(folderView->scaleFactor(), 4.0);
    folderView->zoomIn();
    EXPECT_DOUBLE_EQ(folderView->scaleFactor(), 4.0);
    folderView->setScaleFactor(0.5);
    folderView->zoomOut();
    EXPECT_DOUBLE_EQ(folderView->scaleFactor(), 0.25);
    folderView->zoomOut();
    EXPECT_DOUBLE_EQ(folderView->scaleFactor(), 0.25);
    EXPECT_EQ(cards.itemViews().first()->width(), 32) << "cards shrink with the zoom";
}

} // namespace

namespace {

TEST_F(FolderViewWindow, TheFolderInspectorChoosesTheKindOfNewItems)
{
    MainWindowController& window = newProject();
    QXFolderController* folderView = openNewFolder(window);
    ASSERT_TRUE(folderView);
    qv::Ref<RDFResource> folder(*folderView->container());
    QXInspectorController panel;
    auto* inspector = dynamic_cast<QXFolderInspector*>(folderView->fileInspectorForController(panel));
    ASSERT_TRUE(inspector);
    ASSERT_TRUE(inspector->view());
    EXPECT_EQ(inspector->collectionContentsType(), 0u);
    EXPECT_EQ(inspector->typeChooser()->currentIndex(), 0);

    struct Case {
        quint64 chosen;
        quint64 readBack;
        QString stored; // empty: none
    };
    const Case cases[] = {
        { 7, 7, QVImageClass },
        { 5, 5, QVCharacterClass },
        { 1, 1, QVNoteClass },
        { 0, 0, QString() },
        { 9, 0, QString() },
    };
    for (const Case& item : cases) {
        inspector->setCollectionContentsType(item.chosen);
        EXPECT_EQ(inspector->collectionContentsType(), item.readBack) << item.chosen;
        const qv::RefPtr<RDFItem> stored = folder->valueForProperty(QVPreferredItemTypeProperty);
        EXPECT_EQ(stored ? stored->stringValue() : QString(), item.stored) << item.chosen;
        EXPECT_EQ(inspector->typeChooser()->currentIndex(), int(item.readBack));
    }

    // Chosen in its menu, the kind decides what the folder view's new item is; undo does not take it back.
    inspector->typeChooser()->setCurrentIndex(1);
    emit inspector->typeChooser()->activated(1);
    EXPECT_EQ(ProjectItemTypes::of(*window.quorvelDocument()).defaultItemTypeForContainer(folder.ptr()), QVNoteClass);
    // A type outside the list reads as none.
    folder->setValueForKey(QStringLiteral("urn:example:unknown"), "preferredItemType");
    EXPECT_EQ(inspector->collectionContentsType(), 0u);
    inspector->setCollectionContentsType(0);
    EXPECT_FALSE(folder->valueForProperty(QVPreferredItemTypeProperty));

    // The project root has the project's inspector, not a folder inspector.
    folderView->setRepresentedObject(qv::Value(projectRoot(window)));
    EXPECT_TRUE(dynamic_cast<QXProjectInspector*>(folderView->fileInspectorForController(panel)));
}

} // namespace

namespace {

TEST_F(FolderViewWindow, DoubleClickingACardOpensItsItemInThePane)
{
    MainWindowController& window = newProject();
    QXFolderController* folderView = openNewFolder(window);
    ASSERT_TRUE(folderView);
    qv::Ref<RDFResource> folder(*folderView->container());
    QXStackView& cards = *folderView->stackView();
    addTexts(cards, 2);
    ASSERT_EQ(cards.itemViews().size(), 2);
    const qv::Ref<RDFResource> text = folder->items().at(1);

    QTest::mouseDClick(cards.widget(), Qt::LeftButton, Qt::NoModifier, cards.itemViews().at(1)->geometry().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return textViewOfPane(window.currentEditor()) != nullptr; }, 3000)) << "the text is shown";
    EXPECT_EQ(QXHistoryViewController::baseURLForURL(window.currentEditor()->currentURL()), QXHistoryViewController::baseURLForURL(text->URL()));
}

TEST_F(FolderViewWindow, FilesFromOutsideBecomeItemsAndSidebarItemsMoveInWhereTheyAreDropped)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    // A loose text at the top of the project, then the folder and two cards in it.
    chooseMenuItem(window, "addTextFile");
    typeTitle(outlineViewOf(window), "Loose Page");
    QXFolderController* folderView = openNewFolder(window);
    ASSERT_TRUE(folderView);
    qv::Ref<RDFResource> folder(*folderView->container());
    QXStackView& cards = *folderView->stackView();
    addTexts(cards, 2);
    const QStringList made = titlesOf(folder->items());
    ASSERT_EQ(made.size(), 2);
    QTest::qWait(50); // the new cards' undo groups close

    // From the file manager: a text, an image and a file no reader takes, dropped before the second card.
    QFile text(scratch.filePath("Harbour Notes.rtf"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("{\\rtf1\\ansi The boats came in at dusk.\\par}");
    text.close();
    QImage map(8, 8, QImage::Format_RGB32);
    map.fill(Qt::darkBlue);
    ASSERT_TRUE(map.save(scratch.filePath("Map.png")));
    QFile other(scratch.filePath("ledger.qzx"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("\x01\x02");
    other.close();
    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(text.fileName()), QUrl::fromLocalFile(scratch.filePath("Map.png")), QUrl::fromLocalFile(other.fileName()) });
    const QPoint beforeSecond = cards.itemViews().at(1)->geometry().topLeft() + QPoint(-4, 20);
    // Another program offers a copy only.
    ASSERT_TRUE(dropOn(cards, files, beforeSecond, Qt::CopyAction)) << "files from outside are taken";
    ASSERT_EQ(folder->items().size(), 4) << titlesOf(folder->items()).join(", ").toStdString();
    EXPECT_EQ(folder->items().at(0)->title(), made[0]);
    EXPECT_TRUE(folder->items().at(1)->hasResourceType(QVNoteClass)) << "the text became a text file";
    EXPECT_TRUE(folder->items().at(2)->hasResourceType(QVImageClass)) << "the image became an image";
    EXPECT_EQ(folder->items().at(3)->title(), made[1]);
    EXPECT_EQ(cards.itemViews().size(), 4) << "the cards follow";
    QTest::qWait(50);
    chooseMenuItem(window, "undo");
    EXPECT_EQ(titlesOf(folder->items()), made) << "one undo takes the whole drop back";

    // Nothing in a drop that no reader takes: refused.
    QMimeData unreadable;
    unreadable.setUrls({ QUrl::fromLocalFile(other.fileName()) });
    EXPECT_FALSE(dropOn(cards, unreadable, beforeSecond, Qt::CopyAction));
    EXPECT_EQ(folder->items().size(), 2);

    // From the sidebar: the loose text's row dragged onto the cards moves it into the folder.
    QTreeView& sidebar = outlineViewOf(window);
    const QModelIndex loose = indexOfTitle(sidebar, "Loose Page");
    ASSERT_TRUE(loose.isValid());
    std::unique_ptr<QMimeData> row(sidebar.model()->mimeData({ loose }));
    ASSERT_TRUE(row);
    ASSERT_TRUE(dropOn(cards, *row, beforeSecond, Qt::CopyAction | Qt::MoveAction)) << "a sidebar row is taken";
    EXPECT_EQ(titlesOf(folder->items()), (QStringList { made[0], "Loose Page", made[1] }));
    EXPECT_FALSE(titlesOf(projectRoot(window)->items()).contains("Loose Page")) << "moved, not copied";

    // A drag of items from another project's window is refused.
    MainWindowController& otherProject = newProject();
    chooseMenuItem(otherProject, "addTextFile");
    typeTitle(outlineViewOf(otherProject), "Elsewhere");
    std::unique_ptr<QMimeData> elsewhere(outlineViewOf(otherProject).model()->mimeData({ indexOfTitle(outlineViewOf(otherProject), "Elsewhere") }));
    ASSERT_TRUE(elsewhere);
    EXPECT_FALSE(dropOn(cards, *elsewhere, beforeSecond, Qt::CopyAction | Qt::MoveAction));
    EXPECT_EQ(folder->items().size(), 3);
}

// Cards dragged out of the folder view onto the sidebar move their items there, in one undo step; cards of
// another project's window are refused there.
TEST_F(FolderViewWindow, CardsDroppedOnTheSidebarMoveThereInOneUndoStepButNotIntoAnotherProject)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    chooseMenuItem(window, "addTextFile");
    typeTitle(outlineViewOf(window), "Loose Page");
    QXFolderController* folderView = openNewFolder(window);
    ASSERT_TRUE(folderView);
    qv::Ref<RDFResource> folder(*folderView->container());
    QXStackView& cards = *folderView->stackView();
    addTexts(cards, 2);
    const QStringList made = titlesOf(folder->items());
    ASSERT_EQ(made.size(), 2);
    QTest::qWait(50); // the new cards' undo groups close

    // The second card, dropped just above the loose text's row.
    QTreeView& sidebar = outlineViewOf(window);
    clickCard(cards, 1);
    std::unique_ptr<QMimeData> card(cards.mimeDataForSelection());
    ASSERT_TRUE(card);
    const QStringList topBefore = titlesOf(projectRoot(window)->items());
    const QModelIndex loose = indexOfTitle(sidebar, "Loose Page");
    ASSERT_TRUE(loose.isValid());
    ASSERT_TRUE(outlinetest::drop(sidebar, sidebar.visualRect(loose).topLeft() + QPoint(40, 1), *card, Qt::CopyAction | Qt::MoveAction))
        << "the sidebar takes a card of its own project";
    QStringList expectedTop = topBefore;
    expectedTop.insert(topBefore.indexOf("Loose Page"), made[1]);
    EXPECT_EQ(titlesOf(projectRoot(window)->items()), expectedTop);
    EXPECT_EQ(titlesOf(folder->items()), QStringList { made[0] }) << "moved, not copied";
    EXPECT_EQ(cardTitles(cards), QStringList { made[0] }) << "the card leaves the folder view";
    QTest::qWait(50);
    chooseMenuItem(window, "undo");
    EXPECT_EQ(titlesOf(folder->items()), made) << "one undo brings the card back";
    EXPECT_EQ(titlesOf(projectRoot(window)->items()), topBefore);

    // The same card dragged onto another project's sidebar.
    clickCard(cards, 0);
    std::unique_ptr<QMimeData> again(cards.mimeDataForSelection());
    ASSERT_TRUE(again);
    MainWindowController& otherProject = newProject();
    chooseMenuItem(otherProject, "addTextFile");
    typeTitle(outlineViewOf(otherProject), "Elsewhere");
    QTreeView& otherSidebar = outlineViewOf(otherProject);
    const QModelIndex elsewhere = indexOfTitle(otherSidebar, "Elsewhere");
    ASSERT_TRUE(elsewhere.isValid());
    const QStringList otherBefore = titlesOf(projectRoot(otherProject)->items());
    EXPECT_FALSE(outlinetest::drop(otherSidebar, otherSidebar.visualRect(elsewhere).topLeft() + QPoint(40, 1), *again, Qt::CopyAction | Qt::MoveAction));
    EXPECT_EQ(titlesOf(projectRoot(otherProject)->items()), otherBefore);
    EXPECT_EQ(titlesOf(folder->items()), made);
}

// The text file inspector's icon menu for a text shown beside the cards: the text's card takes the new icon
// at once, and the old one again on undo.
TEST_F(FolderViewWindow, ACardTakesTheIconChosenForItsItemAndGivesItBackOnUndo)
{
    MainWindowController& window = newProject();
    window.window()->resize(1300, 800);
    QXFolderController* folderView = openNewFolder(window);
    ASSERT_TRUE(folderView);
    qv::Ref<RDFResource> folder(*folderView->container());
    QXStackView& cards = *folderView->stackView();
    addTexts(cards, 1);
    ASSERT_EQ(cards.itemViews().size(), 1);
    const qv::Ref<RDFResource> text = folder->items().first();
    const qint64 before = cards.itemViews().first()->icon().cacheKey();
    ASSERT_EQ(before, ProjectItemIcons::shared().iconForResource(*text, true, false).cacheKey());
    ASSERT_TRUE(openFirstCardBeside(window));

    QTest::keyClick(window.window(), Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    auto& panel = *dynamic_cast<QXInspectorController*>(window.partController(MainWindowInspectorPart));
    QTest::mouseClick(panel.buttonForType(QXFileInspectorType), Qt::LeftButton);
    QXTextFileInspector* inspector = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (inspector = dynamic_cast<QXTextFileInspector*>(panel.currentInspector())) != nullptr; }, 3000));
    ASSERT_EQ(inspector->resource(), text.ptr());
    QAction* notebook = nullptr;
    for (QAction* item : inspector->iconMenu()->actions()) {
        if (item->data().toInt() == QXTextFileInspector::NotebookIconTag)
            notebook = item;
    }
    ASSERT_TRUE(notebook);
    notebook->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(cards.itemViews().size(), 1);
    const qint64 chosen = ProjectItemIcons::shared().iconForResource(*text, true, false).cacheKey();
    ASSERT_NE(chosen, before);
    EXPECT_EQ(cards.itemViews().first()->icon().cacheKey(), chosen) << "the card shows the notebook";
    chooseMenuItem(window, "undo");
    EXPECT_EQ(cards.itemViews().first()->icon().cacheKey(), before) << "and the text's own icon after undo";
}

// A bookmark's item moved among the cards and deleted there leaves its text with its marker (one undo
// step in the text), and does not wait in the trash.
TEST_F(FolderViewWindow, ABookmarkDeletedAmongTheCardsLeavesItsTextAndNotForTheTrash)
{
    MainWindowController& window = newProject();
    window.window()->resize(1300, 800);
    QXFolderController* folderView = openNewFolder(window);
    ASSERT_TRUE(folderView);
    qv::Ref<RDFResource> folder(*folderView->container());
    QXStackView& cards = *folderView->stackView();
    addTexts(cards, 1);
    QXHistoryViewController* beside = openFirstCardBeside(window);
    ASSERT_TRUE(beside);
    auto* editor = dynamic_cast<QXTextController*>(beside->selectedViewController());
    ASSERT_TRUE(editor);
    qv::TextView& view = *textViewOfPane(beside);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::keyClicks(&view, "The tide turned.");
    view.setSelectedRange({ 4, 0 });
    chooseMenuItem(window, "addBookmark");
    QXStyledTextObject& text = *editor->styledTextObject();
    ASSERT_EQ(text.markers().size(), 1);
    const qv::RefPtr<RDFResource> bookmark = text.resourceForIdentifier(text.markers().first()->identifier());
    ASSERT_TRUE(bookmark);
    ASSERT_TRUE(bookmark->hasResourceType(QVBookmarkClass));

    // Its sidebar row dragged onto the cards, after the text's card.
    QTreeView& sidebar = outlineViewOf(window);
    const QModelIndex row = indexOfTitle(sidebar, bookmark->title());
    ASSERT_TRUE(row.isValid()) << "the new bookmark is shown in the sidebar";
    std::unique_ptr<QMimeData> dragged(sidebar.model()->mimeData({ row }));
    ASSERT_TRUE(dragged);
    ASSERT_TRUE(dropOn(cards, *dragged, cards.itemViews().first()->geometry().topRight() + QPoint(8, 20), Qt::CopyAction | Qt::MoveAction));
    ASSERT_TRUE(folder->containsItem(*bookmark)) << titlesOf(folder->items()).join(", ").toStdString();
    ASSERT_EQ(text.markers().size(), 1);
    QTest::qWait(50);

    // Selected and deleted among the cards.
    clickCard(cards, int(folder->indexOfItem(*bookmark)));
    ASSERT_EQ(cards.selectedResources().size(), 1);
    QTest::keyClick(&cards, Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(text.markers().isEmpty()) << "the marker left the text";
    EXPECT_EQ(text.textStorage()->string(), "The tide turned.");
    EXPECT_FALSE(folder->containsItem(*bookmark));
    const qv::RefPtr<RDFResource> trash = window.quorvelDocument()->model()->findResource("urn:quorvel:trash");
    ASSERT_TRUE(trash);
    EXPECT_FALSE(trash->containsItem(*bookmark)) << "nothing waits in the trash";
    QTest::qWait(50);
    chooseMenuItem(window, "undo");
    EXPECT_EQ(text.markers().size(), 1) << "undo puts the bookmark back in its text";
}

// The folder view's menus, as a writer opens them with a right click: on empty space the add menu, whose
// items add after the selection; on a card the card menu, on that card alone. Alt with "+" adds an item of
// the selected item's kind; every step is one undo.
TEST_F(FolderViewWindow, RightClicksOpenTheAddAndCardMenusAndAltPlusAddsTheSelectedKind)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QXFolderController* folderView = openNewFolder(window);
    ASSERT_TRUE(folderView);
    QXStackView& cards = *folderView->stackView();
    RDFResource& folder = *folderView->container();
    const auto rightClick = [&](const QPoint& at) -> QMenu* {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, cards.widget()->mapToGlobal(at));
        QApplication::sendEvent(cards.widget(), &event);
        QMenu* menu = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000));
        return menu;
    };
    const auto choose = [](QMenu& menu, const QString& title) {
        for (QAction* item : menu.actions()) {
            if (item->text().remove(u'&') == title) {
                EXPECT_TRUE(item->isEnabled()) << title.toStdString();
                item->trigger();
                menu.close();
                QCoreApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << "no item " << title.toStdString();
        menu.close();
    };
    const auto titles = [](const QMenu& menu) {
        QStringList result;
        for (QAction* item : menu.actions())
            result << (item->isSeparator() ? QStringLiteral("-") : item->text().remove(u'&'));
        return result;
    };
    const QPoint empty(cards.widget()->width() - 5, cards.widget()->height() - 5);

    QMenu* add = rightClick(empty);
    ASSERT_TRUE(add);
    EXPECT_EQ(titles(*add), (QStringList { "New Text File…", "New Story Sheet…", "New Folder", "-", "New Text", "New Character", "New Setting", "New Plot Point" }));
    choose(*add, "New Character");
    ASSERT_EQ(folder.children().size(), 1);
    EXPECT_EQ(folder.children().first()->resourceType(), QVCharacterClass);
    add = rightClick(empty);
    ASSERT_TRUE(add);
    choose(*add, "New Text");
    ASSERT_EQ(folder.children().size(), 2);
    EXPECT_TRUE(ProjectItemTypes::resourceIsStyledTextObject(folder.children().last().ptr())) << "after the selected character";

    // Alt with "+": another of the selected kind (the text), right after it.
    auto* plus = folderView->historyContentView()->findChild<QToolButton*>(QStringLiteral("folderAddButton"));
    ASSERT_TRUE(plus);
    QTest::mouseClick(plus, Qt::LeftButton, Qt::AltModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(folder.children().size(), 3);
    EXPECT_TRUE(ProjectItemTypes::resourceIsStyledTextObject(folder.children().last().ptr()));

    // The card menu on the first card selects it alone and duplicates it; undo takes the copy back.
    clickCard(cards, 2);
    QMenu* onCard = rightClick(cards.itemViews().first()->geometry().center());
    ASSERT_TRUE(onCard);
    EXPECT_EQ(titles(*onCard), (QStringList { "Open", "Rename", "Duplicate", "Move to Trash", "-", "Reveal in Project View" }));
    ASSERT_EQ(cards.selectedResources().size(), 1);
    EXPECT_EQ(cards.selectedResources().first().ptr(), folder.children().first().ptr()) << "the right-clicked card is the selection";
    choose(*onCard, "Duplicate");
    ASSERT_EQ(folder.children().size(), 4);
    EXPECT_EQ(folder.children()[1]->resourceType(), QVCharacterClass);
    projectOf(window).undoManager().undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(folder.children().size(), 3);
}

// View > Enter Full Screen gives the folder view the theme's full-screen page background, in that window
// only; a change of the theme's page colour repaints an open folder view; leaving full screen brings the
// page background back.
TEST_F(FolderViewWindow, FullScreenAndThemeChangesRepaintOnlyTheFolderViewsTheyConcern)
{
    QXTheme& theme = QXThemeRegistry::currentTheme();
    const QColor pageBefore = theme.pageBackgroundColor(), fullScreenBefore = theme.fullScreenPageBackgroundColor();
    const bool imageBefore = theme.fullScreenPageBackgroundShouldUseImage();
    theme.setFullScreenPageBackgroundShouldUseImage(false);
    const QColor fullScreen(0x20, 0x30, 0x40), page(0xe0, 0xd0, 0xc0);
    theme.setFullScreenPageBackgroundColor(fullScreen);

    MainWindowController& first = newProject();
    QXFolderController* inFirst = openNewFolder(first);
    MainWindowController& second = newProject();
    QXFolderController* inSecond = openNewFolder(second);
    ASSERT_TRUE(inFirst && inSecond);
    const auto shown = [](QXFolderController& folder) { return folder.stackView()->palette().brush(QPalette::Window).color(); };

    first.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first.window()));
    chooseMenuItem(first, "toggleFullScreen");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(*inFirst) == fullScreen; }, 2000)) << shown(*inFirst).name().toStdString();
    EXPECT_EQ(shown(*inSecond), pageBefore) << "the other window is not full screen";

    theme.setPageBackgroundColor(page);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(*inSecond), page) << "a page colour change repaints the open folder view";
    EXPECT_EQ(shown(*inFirst), fullScreen);

    chooseMenuItem(first, "toggleFullScreen");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(*inFirst) == page; }, 2000)) << shown(*inFirst).name().toStdString();

    // The bar under the cards wears the theme's status bar, border on top, and follows dark mode.
    auto* bar = inSecond->stackView()->parentWidget()->findChild<QXThemedBackgroundView*>("folderCommandBar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->borderMask(), unsigned(QXBorderTop));
    EXPECT_EQ(bar->borderColor(), theme.statusBorderColor());
    EXPECT_EQ(bar->backgroundGradient(), theme.statusBarGradient());
    const bool darkBefore = theme.darkMode();
    const QXThemeGradient lightOrDark = theme.statusBarGradient();
    theme.setDarkMode(!darkBefore);
    QCoreApplication::processEvents();
    ASSERT_FALSE(theme.statusBarGradient() == lightOrDark);
    EXPECT_EQ(bar->backgroundGradient(), theme.statusBarGradient()) << "a theme change repaints the bar";
    theme.setDarkMode(darkBefore);

    theme.setPageBackgroundColor(pageBefore);
    theme.setFullScreenPageBackgroundColor(fullScreenBefore);
    theme.setFullScreenPageBackgroundShouldUseImage(imageBefore);
}

// An image item's card shows the item's own picture; an image whose file cannot be read shows the image
// type's icon.
TEST_F(FolderViewWindow, AnImageCardShowsItsOwnPicture)
{
    MainWindowController& window = newProject();
    QXFolderController* folderView = openNewFolder(window);
    ASSERT_TRUE(folderView);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 30));
    const qv::RefPtr<RDFResource> image = ProjectImages::of(projectOf(window)).addImage(picture, folderView->container(), 0);
    ASSERT_TRUE(image);
    QXStackItemView* card = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (card = folderView->stackView()->viewForResource(*image)) != nullptr; }, 2000));
    const QImage shown = card->icon().pixmap(QSize(40, 30)).toImage();
    ASSERT_FALSE(shown.isNull());
    // The stored picture may be compressed: its colour comes back within a few steps.
    const QColor centre(shown.pixel(shown.width() / 2, shown.height() / 2));
    EXPECT_LE(std::abs(centre.red() - 200) + std::abs(centre.green() - 40) + std::abs(centre.blue() - 30), 12)
        << "the item's picture, not a type icon: " << centre.name().toStdString();
}

} // namespace
