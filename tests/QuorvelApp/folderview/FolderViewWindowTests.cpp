// A folder in the project window, as a writer meets it: File > New Project, a folder from the Project menu,
// its row clicked: the editor pane shows its children as cards. Three texts made with Ctrl+Return in the
// cards, one renamed in place, one dragged to the front, Edit > Undo, File > Save, the window closed and
// the project opened again: the order and the title are back. Files from outside and rows of the sidebar
// dropped on the cards.

#include "../../support/LogCapture.h"
#include "../outline/OutlineTestSupport.h"
#include "../window/WindowTestSupport.h"

#include "QuorvelApp/model/resources/ProjectItemIcons.h"
#include "QuorvelApp/editors/fileinspectors/QXTextFileInspector.h"
#include "QuorvelApp/editors/folderview/QXFolderCardView.h"
#include "QuorvelApp/editors/folderview/QXFolderController.h"
#include "QuorvelApp/editors/fileinspectors/QXProjectInspector.h"
#include "QuorvelApp/editors/folderview/QXFolderInspector.h"
#include "QuorvelApp/model/items/ProjectImages.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"
#include "QuorvelApp/editors/texteditor/QXTextController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"
#include "QuorvelApp/window/main/ProjectSidebarController.h"

#include "QVAppKit/editors/cardlist/QXCardListFolderView.h"
#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/themes/views/QXThemedBackgroundView.h"
#include "QVAppKit/window/inspectors/QXInspectorController.h"
#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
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
#include <QMouseEvent>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeView>

namespace {

using windowtest::titlesOf;
using windowtest::WindowFixture;

// The cards in the list's order.
std::vector<QXCardListItemView*> cardsOf(const QXCardList& cards)
{
    std::vector<QXCardListItemView*> views;
    if (cards.layoutTree()) {
        for (const auto& node : cards.layoutTree()->children())
            views.push_back(node->view());
    }
    return views;
}

// The card of the index-th item, asked of the list as the folder view asks: only the cards near what the
// list shows have views of their own, and one farther away is made on request.
QXCardListItemView* cardAt(QXCardList& cards, int index)
{
    return cards.viewForResource(*cards.layoutTree()->children().at(size_t(index))->resource());
}

QStringList cardTitles(const QXCardList& cards)
{
    QStringList titles;
    for (QXCardListItemView* card : cardsOf(cards))
        titles << card->label();
    return titles;
}

// The selected items, in the folder's order.
std::vector<qv::Object*> selectedOf(const QXCardList& cards)
{
    return cards.selectedResources();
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
        if (folder) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return folder->cardList()->isVisible(); }, 2000));
        }
        return folder;
    }
    // Ctrl+Return in the cards, as many times as asked.
    static void addTexts(QXCardList& cards, int count)
    {
        QTest::mouseClick(&cards, Qt::LeftButton, Qt::NoModifier, emptySpace(cards));
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(&cards, Qt::Key_Return, Qt::ControlModifier);
            QCoreApplication::processEvents();
        }
    }
    // The bottom right corner of the list, below every card.
    static QPoint emptySpace(const QXCardList& cards) { return QPoint(cards.width() - 5, cards.height() - 5); }
    static void clickCard(QXCardList& cards, int index, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mouseClick(&cards, Qt::LeftButton, keys, cardAt(cards, index)->geometry().center());
    }
    // The drag the folder view writes for the selected cards.
    static QMimeData* dragOfSelection(QXFolderController& folder)
    {
        return folder.pasteboardWriterForItems(*folder.cardList(), folder.cardList()->selectedResources());
    }
    // Drags the selected cards to the point of the card list, through its own drag events.
    static bool dragSelectionTo(QXFolderController& folder, const QPoint& at, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        std::unique_ptr<QMimeData> data(dragOfSelection(folder));
        return data && dropOn(*folder.cardList(), *data, at, Qt::CopyAction | Qt::MoveAction, keys);
    }
    // Drops the data on the point of the card list, through its own drag events; the action the drop took
    // (Qt::IgnoreAction when refused).
    static Qt::DropAction dropWithAction(QXCardList& cards, QMimeData& data, const QPoint& at, Qt::DropActions actions, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QMimeData* dragged = &data;
        QDragEnterEvent enter(at, actions, dragged, Qt::LeftButton, keys);
        QApplication::sendEvent(&cards, &enter);
        QDragMoveEvent move(at, actions, dragged, Qt::LeftButton, keys);
        QApplication::sendEvent(&cards, &move);
        if (!move.isAccepted())
            return Qt::IgnoreAction;
        QDropEvent dropped(at, actions, dragged, Qt::LeftButton, keys);
        QApplication::sendEvent(&cards, &dropped);
        QCoreApplication::processEvents();
        return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
    }
    static bool dropOn(QXCardList& cards, QMimeData& data, const QPoint& at, Qt::DropActions actions, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        return dropWithAction(cards, data, at, actions, keys) != Qt::IgnoreAction;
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
        if (!cardsThere || cardsOf(*cardsThere->cardList()).empty())
            return nullptr;
        QXCardList& cards = *cardsThere->cardList();
        QTest::mouseDClick(&cards, Qt::LeftButton, Qt::NoModifier, cardAt(cards, 0)->geometry().center());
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
    QXCardList& cards = *folderView->cardList();
    EXPECT_TRUE(cardsOf(cards).empty());

    // Three texts, each after the one selected.
    addTexts(cards, 3);
    ASSERT_EQ(folder->items().size(), 3);
    const QStringList made = titlesOf(folder->items());
    EXPECT_EQ(cardTitles(cards), made);
    EXPECT_EQ(qsizetype(selectedOf(cards).size()), 1);
    EXPECT_EQ(selectedOf(cards).front(), folder->items().last().ptr()) << "the newest is selected";
    for (const auto& item : folder->items())
        EXPECT_TRUE(item->hasResourceType(QVNoteClass));

    // The second renamed in place: select it, Return, type, Return.
    clickCard(cards, 1);
    QTest::keyClick(&cards, Qt::Key_Return);
    QLineEdit* field = cardAt(cards, 1)->fieldEditor();
    ASSERT_TRUE(field && field->isVisible()) << "Return opens the title for editing";
    EXPECT_EQ(field->text(), made[1]);
    QTest::keyClicks(field, "Harbour at Dawn");
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(cardAt(cards, 1)->isEditing());
    EXPECT_TRUE(cards.hasFocus()) << "the cards have the keys again";
    EXPECT_EQ(folder->items().at(1)->title(), "Harbour at Dawn");
    EXPECT_EQ(cardAt(cards, 1)->label(), "Harbour at Dawn") << "the card follows its item";

    // The third dragged in front of the first: one move in the model, one undo step.
    clickCard(cards, 2);
    const QPoint front = cardAt(cards, 0)->geometry().topLeft() + QPoint(-4, 20);
    ASSERT_TRUE(dragSelectionTo(*folderView, front));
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
    QXCardList& cards = *folderView->cardList();
    cards.window()->resize(1200, 800); // five cards in one row
    QCoreApplication::processEvents();
    addTexts(cards, 5);
    ASSERT_EQ(folder->items().size(), 5);
    const QStringList made = titlesOf(folder->items());

    // The first card dropped in the gap before the fourth (index 3) ends third: it stood before the point.
    clickCard(cards, 0);
    const QPoint beforeFourth = cardAt(cards, 3)->geometry().topLeft() + QPoint(-4, 20);
    cards.moveDropIndicatorToPoint(beforeFourth);
    EXPECT_EQ(cards.dropChildIndex(), 3);
    ASSERT_EQ(dropWithAction(cards, *std::unique_ptr<QMimeData>(dragOfSelection(*folderView)), beforeFourth, Qt::CopyAction | Qt::MoveAction), Qt::MoveAction);
    EXPECT_EQ(titlesOf(folder->items()), (QStringList { made[1], made[2], made[0], made[3], made[4] }));
    QTest::qWait(50);
    chooseMenuItem(window, "undo");
    ASSERT_EQ(titlesOf(folder->items()), made);

    // A Ctrl drag copies: the copy stands at the drop point, the original stays.
    clickCard(cards, 4);
    ASSERT_EQ(dropWithAction(cards, *std::unique_ptr<QMimeData>(dragOfSelection(*folderView)), cardAt(cards, 0)->geometry().topLeft() + QPoint(-4, 20), Qt::CopyAction | Qt::MoveAction, Qt::ControlModifier), Qt::CopyAction);
    ASSERT_EQ(folder->items().size(), 6);
    EXPECT_TRUE(folder->items().first()->title().startsWith(made[4])) << "the copy stands first: " << folder->items().first()->title().toStdString();
    EXPECT_EQ(folder->items().last()->title(), made[4]);
    EXPECT_NE(folder->items().first().ptr(), folder->items().last().ptr());
    QTest::qWait(50);
    chooseMenuItem(window, "undo");
    ASSERT_EQ(titlesOf(folder->items()), made);

    // Duplicating the second and fourth: the copies stand together just before the fourth.
    clickCard(cards, 1);
    clickCard(cards, 3, Qt::ControlModifier);
    ASSERT_EQ(qsizetype(selectedOf(cards).size()), 2);
    clickCard(cards, 3, Qt::ControlModifier);
    ASSERT_EQ(qsizetype(selectedOf(cards).size()), 2) << "Ctrl on a selected card keeps it: extending only adds";
    ASSERT_TRUE(folderView->tryToPerform("duplicateOutlineItem", nullptr));
    ASSERT_EQ(folder->items().size(), 7);
    EXPECT_TRUE(folder->items().at(3)->title().startsWith(made[1])) << folder->items().at(3)->title().toStdString();
    EXPECT_TRUE(folder->items().at(4)->title().startsWith(made[3])) << folder->items().at(4)->title().toStdString();
    EXPECT_EQ(folder->items().at(5).ptr(), selectedOf(cards).back()) << "the old fourth is now the sixth";
    EXPECT_EQ(qsizetype(cardsOf(cards).size()), 7);

    // Delete trashes the selection; undo brings it back.
    QTest::qWait(50);
    const qv::Ref<RDFResource> trashed = folder->items().at(1);
    clickCard(cards, 1);
    QTest::keyClick(&cards, Qt::Key_Delete);
    EXPECT_FALSE(folder->containsItem(trashed));
    EXPECT_EQ(qsizetype(cardsOf(cards).size()), 6);
    QTest::qWait(50);
    chooseMenuItem(window, "undo");
    EXPECT_TRUE(folder->containsItem(trashed));
}

TEST_F(FolderViewWindow, StatusPlacardsCountItemsAndNameTheSelection)
{
    MainWindowController& window = newProject();
    QXFolderController* folderView = openNewFolder(window);
    ASSERT_TRUE(folderView);
    QXCardList& cards = *folderView->cardList();

    QXPlacardView* stats = folderView->placardForOption(QXStatusOptionStats);
    QXPlacardView* selection = folderView->placardForOption(QXStatusOptionSelectionInfo);
    ASSERT_TRUE(stats && selection);
    EXPECT_EQ(stats->title(), "0 items");
    addTexts(cards, 1);
    EXPECT_EQ(stats->title(), "1 item") << "follows the folder's count";
    EXPECT_EQ(selection->title(), "Text File");
    addTexts(cards, 1);
    EXPECT_EQ(stats->title(), "2 items");
    ASSERT_EQ(qsizetype(cardsOf(cards).size()), 2);
    EXPECT_EQ(selectedOf(cards).front(), folderView->container()->items().first().ptr()) << "with nothing selected a new item comes first";
    clickCard(cards, 1, Qt::ControlModifier);
    EXPECT_EQ(qsizetype(selectedOf(cards).size()), 2);
    EXPECT_EQ(selection->title(), "Multiple Selection");
    QTest::mouseClick(&cards, Qt::LeftButton, Qt::NoModifier, emptySpace(cards));
    EXPECT_EQ(selection->title(), "No Selection");
    EXPECT_EQ(folderView->placardForOption(QXStatusOptionKind)->title(), "Folder");
    EXPECT_EQ(QXFolderController::statsText(1234), QLocale().toString(1234) + " items");

    // Zoom in quarter steps, within 0.25 and 4; the cards are made anew at the new size, still selected.
    clickCard(cards, 1);
    const std::vector<qv::Object*> chosen = selectedOf(cards);
    folderView->setScaleFactor(3.75);
    EXPECT_EQ(cardAt(cards, 0)->width(), 480);
    EXPECT_EQ(selectedOf(cards), chosen);
    EXPECT_TRUE(cardAt(cards, 1)->isSelected());
    folderView->zoomIn();
    EXPECT_DOUBLE_EQ(folderView->scaleFactor(), 4.0);
    folderView->zoomIn();
    EXPECT_DOUBLE_EQ(folderView->scaleFactor(), 4.0);
    folderView->setScaleFactor(0.5);
    folderView->zoomOut();
    EXPECT_DOUBLE_EQ(folderView->scaleFactor(), 0.25);
    folderView->zoomOut();
    EXPECT_DOUBLE_EQ(folderView->scaleFactor(), 0.25);
    EXPECT_EQ(cardAt(cards, 0)->width(), 32) << "cards shrink with the zoom";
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
    QXCardList& cards = *folderView->cardList();
    addTexts(cards, 2);
    ASSERT_EQ(qsizetype(cardsOf(cards).size()), 2);
    const qv::Ref<RDFResource> text = folder->items().at(1);

    QTest::mouseDClick(&cards, Qt::LeftButton, Qt::NoModifier, cardAt(cards, 1)->geometry().center());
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
    QXCardList& cards = *folderView->cardList();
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
    const QPoint beforeSecond = cardAt(cards, 1)->geometry().topLeft() + QPoint(-4, 20);
    // Another program offers a copy only.
    ASSERT_TRUE(dropOn(cards, files, beforeSecond, Qt::CopyAction)) << "files from outside are taken";
    ASSERT_EQ(folder->items().size(), 4) << titlesOf(folder->items()).join(", ").toStdString();
    EXPECT_EQ(folder->items().at(0)->title(), made[0]);
    EXPECT_TRUE(folder->items().at(1)->hasResourceType(QVNoteClass)) << "the text became a text file";
    EXPECT_TRUE(folder->items().at(2)->hasResourceType(QVImageClass)) << "the image became an image";
    EXPECT_EQ(folder->items().at(3)->title(), made[1]);
    EXPECT_EQ(qsizetype(cardsOf(cards).size()), 4) << "the cards follow";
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
    QXCardList& cards = *folderView->cardList();
    addTexts(cards, 2);
    const QStringList made = titlesOf(folder->items());
    ASSERT_EQ(made.size(), 2);
    QTest::qWait(50); // the new cards' undo groups close

    // The second card, dropped just above the loose text's row.
    QTreeView& sidebar = outlineViewOf(window);
    clickCard(cards, 1);
    std::unique_ptr<QMimeData> card(dragOfSelection(*folderView));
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
    std::unique_ptr<QMimeData> again(dragOfSelection(*folderView));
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
    QXCardList& cards = *folderView->cardList();
    addTexts(cards, 1);
    ASSERT_EQ(qsizetype(cardsOf(cards).size()), 1);
    const qv::Ref<RDFResource> text = folder->items().first();
    const auto iconShown = [&] {
        auto* face = dynamic_cast<QXFolderCardView*>(cardAt(cards, 0));
        return face ? face->icon().cacheKey() : 0;
    };
    const qint64 before = iconShown();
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
    ASSERT_EQ(qsizetype(cardsOf(cards).size()), 1);
    const qint64 chosen = ProjectItemIcons::shared().iconForResource(*text, true, false).cacheKey();
    ASSERT_NE(chosen, before);
    EXPECT_EQ(iconShown(), chosen) << "the card shows the notebook";
    chooseMenuItem(window, "undo");
    EXPECT_EQ(iconShown(), before) << "and the text's own icon after undo";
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
    QXCardList& cards = *folderView->cardList();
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
    ASSERT_TRUE(dropOn(cards, *dragged, cardAt(cards, 0)->geometry().topRight() + QPoint(8, 20), Qt::CopyAction | Qt::MoveAction));
    ASSERT_TRUE(folder->containsItem(*bookmark)) << titlesOf(folder->items()).join(", ").toStdString();
    ASSERT_EQ(text.markers().size(), 1);
    QTest::qWait(50);

    // Selected and deleted among the cards.
    clickCard(cards, int(folder->indexOfItem(*bookmark)));
    ASSERT_EQ(qsizetype(selectedOf(cards).size()), 1);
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
    QXCardList& cards = *folderView->cardList();
    RDFResource& folder = *folderView->container();
    const auto rightClick = [&](const QPoint& at) -> QMenu* {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, cards.mapToGlobal(at));
        QApplication::sendEvent(&cards, &event);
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
    const QPoint empty = emptySpace(cards);

    QMenu* add = rightClick(empty);
    ASSERT_TRUE(add);
    EXPECT_EQ(titles(*add), (QStringList { "New Text File…", "New Story Sheet…", "New Folder", "-", "New Text", "New Character", "New Setting", "New Plot Point" }));
    choose(*add, "New Character");
    ASSERT_EQ(folder.children().size(), 1);
    EXPECT_EQ(folder.children().first()->resourceType(), QVCharacterClass);
    ASSERT_EQ(qsizetype(selectedOf(cards).size()), 1) << "the new character is selected";

    // The "+" button's menu adds after the selection.
    auto* plus = folderView->historyContentView()->findChild<QToolButton*>(QStringLiteral("folderAddButton"));
    ASSERT_TRUE(plus);
    QTest::mouseClick(plus, Qt::LeftButton);
    QMenu* fromButton = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (fromButton = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000));
    choose(*fromButton, "New Text");
    ASSERT_EQ(folder.children().size(), 2);
    EXPECT_TRUE(ProjectItemTypes::resourceIsStyledTextObject(folder.children().last().ptr())) << "after the selected character";

    // A right click on empty space leaves nothing selected.
    add = rightClick(empty);
    ASSERT_TRUE(add);
    EXPECT_TRUE(selectedOf(cards).empty());
    add->close();
    clickCard(cards, 1);

    // Alt with "+": another of the selected kind (the text), right after it.
    QTest::mouseClick(plus, Qt::LeftButton, Qt::AltModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(folder.children().size(), 3);
    EXPECT_TRUE(ProjectItemTypes::resourceIsStyledTextObject(folder.children().last().ptr()));

    // The card menu on the first card selects it alone and duplicates it; undo takes the copy back.
    clickCard(cards, 2);
    QMenu* onCard = rightClick(cardAt(cards, 0)->geometry().center());
    ASSERT_TRUE(onCard);
    EXPECT_EQ(titles(*onCard), (QStringList { "Open", "Rename", "Duplicate", "Move to Trash", "-", "Reveal in Project View" }));
    ASSERT_EQ(qsizetype(selectedOf(cards).size()), 1);
    EXPECT_EQ(selectedOf(cards).front(), folder.children().first().ptr()) << "the right-clicked card is the selection";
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
    const auto shown = [](QXFolderController& folder) { return folder.scrollArea()->palette().brush(QPalette::Window).color(); };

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
    auto* bar = inSecond->scrollArea()->parentWidget()->findChild<QXThemedBackgroundView*>("folderCommandBar");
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

// A folder opened in a window that is already full screen (it missed the window's notice) shows the
// full-screen page background at once.
TEST_F(FolderViewWindow, AFolderOpenedInAFullScreenWindowShowsTheFullScreenBackground)
{
    QXTheme& theme = QXThemeRegistry::currentTheme();
    const QColor fullScreenBefore = theme.fullScreenPageBackgroundColor();
    const bool imageBefore = theme.fullScreenPageBackgroundShouldUseImage();
    theme.setFullScreenPageBackgroundShouldUseImage(false);
    const QColor fullScreen(0x21, 0x31, 0x41);
    theme.setFullScreenPageBackgroundColor(fullScreen);

    MainWindowController& window = newProject();
    window.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window()));
    chooseMenuItem(window, "toggleFullScreen");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.window()->isFullScreen(); }, 2000));
    QXFolderController* folder = openNewFolder(window);
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->isInFullScreenMode());
    EXPECT_EQ(folder->scrollArea()->palette().brush(QPalette::Window).color(), fullScreen);

    chooseMenuItem(window, "toggleFullScreen");
    theme.setFullScreenPageBackgroundColor(fullScreenBefore);
    theme.setFullScreenPageBackgroundShouldUseImage(imageBefore);
}

// An item of a kind no plug-in knows gets a blank card and a log line naming its type; known kinds among
// the same cards log nothing.
TEST_F(FolderViewWindow, AnItemOfAnUnknownTypeIsLoggedWhenItsCardIsMade)
{
    MainWindowController& window = newProject();
    QXFolderController* folderView = openNewFolder(window);
    ASSERT_TRUE(folderView);
    RDFModel& model = *projectOf(window).model();
    const QString unknownType = QStringLiteral("http://example.com/kinds#Relic");
    LogCapture log;
    const qv::Ref<RDFResource> relic = model.createResource(QStringLiteral("urn:example:relic"), unknownType);
    relic->setTitle(QStringLiteral("Relic"));
    const qv::Ref<RDFResource> hero = model.createResource(QStringLiteral("urn:example:hero"), QVCharacterClass);
    hero->setTitle(QStringLiteral("Hero"));
    ASSERT_TRUE(folderView->container()->insertItem(*relic, 0));
    ASSERT_TRUE(folderView->container()->insertItem(*hero, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return folderView->cardList()->viewForResource(*relic) && folderView->cardList()->viewForResource(*hero); }, 2000));
    const QStringList lines = log.lines().filter(QStringLiteral("Unknown document type"));
    ASSERT_FALSE(lines.isEmpty()) << log.lines().join("\n").toStdString();
    for (const QString& line : lines)
        EXPECT_EQ(line, QStringLiteral("Unknown document type ") + unknownType);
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
    QXCardListItemView* card = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (card = folderView->cardList()->viewForResource(*image)) != nullptr; }, 2000));
    EXPECT_FALSE(card->shouldShowShadow()) << "a picture lies flat";
    const QImage shown = card->image();
    ASSERT_FALSE(shown.isNull());
    // The stored picture may be compressed: its colour comes back within a few steps.
    const QColor centre(shown.pixel(shown.width() / 2, shown.height() / 2));
    EXPECT_LE(std::abs(centre.red() - 200) + std::abs(centre.green() - 40) + std::abs(centre.blue() - 30), 12)
        << "the item's picture, not a type icon: " << centre.name().toStdString();
}

} // namespace

namespace {

// Counts the paint events a widget gets while it lives.
struct PaintCounter : QObject {
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int count = 0;
};

// A folder's card is a folder, with its sheet of paper once it holds items; a text's card is an index
// card showing the item's synopsis as it changes.
TEST_F(FolderViewWindow, FoldersShowTheirSheetOnceTheyHoldItemsAndTextCardsFollowTheirSynopsis)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QXFolderController* folderView = openNewFolder(window);
    ASSERT_TRUE(folderView);
    RDFResource& folder = *folderView->container();
    QXCardList& cards = *folderView->cardList();
    addTexts(cards, 1);
    QTest::keyClick(&cards, Qt::Key_Slash, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(folder.children().size(), 2);
    auto* sub = dynamic_cast<QXCardListFolderView*>(cardAt(cards, 1));
    ASSERT_TRUE(sub) << "Ctrl+/ adds a folder, shown as one";
    EXPECT_FALSE(sub->holdsItems()) << "an empty folder shows no paper";

    QuorvelDocument& project = projectOf(window);
    RDFResource& subfolder = *folder.children().at(1);
    QCoreApplication::processEvents();
    PaintCounter painted(*sub);
    qv::Ref<RDFResource> inside = ProjectItemTypes::of(project).undoableResourceWithType(QVNoteClass);
    ASSERT_TRUE(ProjectItemEdits::of(project).makeParentInsertTrashableChild(subfolder, *inside, 0));
    QCoreApplication::processEvents();
    ASSERT_EQ(cards.viewForResource(subfolder), sub);
    EXPECT_TRUE(sub->holdsItems()) << "a folder holding an item shows its sheet";
    EXPECT_GT(painted.count, 0) << "and is drawn again with it";

    auto* text = dynamic_cast<QXFolderCardView*>(cardAt(cards, 0));
    ASSERT_TRUE(text) << "a text shows as an index card";
    EXPECT_FALSE(text->image().isNull()) << "the card's face is its picture";
    ProjectItemEdits::of(project).undoableSetValue(QStringLiteral("Boats come in at dusk."), QStringLiteral("summary"), *folder.children().at(0));
    EXPECT_EQ(text->synopsis(), "Boats come in at dusk.");
}

// A card pressed and dragged while others are selected drags alone and leaves the selection as it was; a
// click that gives the cards the focus selects only what it hits.
TEST_F(FolderViewWindow, AnUnselectedCardDraggedLeavesTheSelectionAndAClickIntoTheCardsSelectsOnlyWhatItHits)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window()));
    QXFolderController* folderView = openNewFolder(window);
    ASSERT_TRUE(folderView);
    RDFResource& folder = *folderView->container();
    QXCardList& cards = *folderView->cardList();
    addTexts(cards, 3);
    clickCard(cards, 0);
    clickCard(cards, 1, Qt::ShiftModifier);
    const std::vector<qv::Object*> selected { folder.children().at(0).ptr(), folder.children().at(1).ptr() };
    ASSERT_EQ(selectedOf(cards), selected);

    const QPointF from = cardAt(cards, 2)->geometry().center();
    const auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, cards.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&cards, &event);
    };
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(QEvent::MouseMove, from + QPointF(12, 0), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, from + QPointF(12, 0), Qt::NoButton);
    EXPECT_EQ(selectedOf(cards), selected) << "the dragged card is not selected on the way";
    EXPECT_EQ(cardAt(cards, 2)->alphaValue(), 1.0) << "back to full once the drag ended";

    // Nothing selected and the keys elsewhere: a Ctrl click into the cards selects that card only.
    QTest::mouseClick(&cards, Qt::LeftButton, Qt::NoModifier, emptySpace(cards));
    ASSERT_TRUE(selectedOf(cards).empty());
    outlineViewOf(window).setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cards.hasFocus(); }, 1000));
    clickCard(cards, 2, Qt::ControlModifier);
    EXPECT_TRUE(cards.hasFocus());
    EXPECT_EQ(selectedOf(cards), std::vector<qv::Object*> { folder.children().at(2).ptr() });
}

} // namespace
