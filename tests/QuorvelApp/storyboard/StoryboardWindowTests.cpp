// The storyboard in the real project window: Ctrl+3 on a text with sections and on a folder, cards
// renamed, dragged, added, deleted and undone, and the view's state brought back after reopening.

#include "StoryboardWindowSupport.h"

#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardItemStates.h"

#include "QVAppKit/editors/boards/QVPhotoItemContainer.h"
#include "QVAppKit/editors/boards/QVPhotoView.h"
#include "QVAppKit/editors/boards/QVStackViewItemRegistry.h"
#include "QVRDF/RDFConstants.h"

namespace storyboardtest {
namespace {

// The helpers make one section or one text per title and check the resulting order, so the tests
// below address cards by position: index 1 is "Storm" on the text's board and "Middle" on the
// folder's. The titles within a list must differ, since lookups in the sidebar, in the item tree
// and in headingOrder go by title.
const QStringList Sections { QStringLiteral("Arrival"), QStringLiteral("Storm"), QStringLiteral("Harbour") };
const QStringList Texts { QStringLiteral("Opening"), QStringLiteral("Middle"), QStringLiteral("Closing") };

// The same order is held against three views: the text's items, the headings in the text and the
// cards. Real mouse drags are needed, so the fixture skips this test on the offscreen platform.
// novelText clears the undo stack, which leaves the rename and the move as the steps to undo.
TEST_F(StoryboardOnADisplay, ATextsSectionCardsRenameAndDragAndTheTextFollowsAndUndoesInOneStep)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> novel = novelText(window, QStringLiteral("Novel"), Sections);
    qv::RefPtr<QXStyledTextObject> text = projectOf(window).textObjects().styledTextObjectForURL(novel->URL());
    ASSERT_TRUE(text);
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Novel"));
    ASSERT_TRUE(storyboard);
    EXPECT_EQ(storyboard->className(), QStringLiteral("QXTextStoryboardController"));
    EXPECT_EQ(cardTitles(*storyboard), Sections);

    // Renamed in place: the heading's text changes with it.
    renameCard(*storyboard, 1, QStringLiteral("Gale"));
    const QStringList renamed { QStringLiteral("Arrival"), QStringLiteral("Gale"), QStringLiteral("Harbour") };
    EXPECT_EQ(windowtest::titlesOf(novel->items()), renamed);
    // headingOrder leaves out sections whose title is not in the given list. Had the rename
    // failed, "Storm" would be dropped and two names would come back instead of three.
    EXPECT_EQ(headingOrder(*text, renamed), renamed) << text->textStorage()->string().toStdString();

    // "Harbour" dragged before "Arrival": its section moves to the start of the text.
    dragCard(*storyboard, 2, 0);
    // dragCard lets go a quarter of the way into card 0, which means the gap before it: index 2 of
    // Arrival, Gale, Harbour moves to index 0 and the other two shift right by one.
    const QStringList moved { QStringLiteral("Harbour"), QStringLiteral("Arrival"), QStringLiteral("Gale") };
    EXPECT_EQ(windowtest::titlesOf(novel->items()), moved);
    // The second argument is a filter whose own order plays no part; the result follows the text's
    // outline, hence the old list going in and the new order expected back.
    EXPECT_EQ(headingOrder(*text, renamed), moved) << text->textStorage()->string().toStdString();
    EXPECT_EQ(cardTitles(*storyboard), moved);

    // One Edit ▸ Undo puts the whole move back.
    chooseMenuItem(window, "undo");
    // The expected order is the renamed list, not Sections: the rename is an earlier undo step and
    // has to survive the undo of the move.
    EXPECT_EQ(headingOrder(*text, renamed), renamed) << text->textStorage()->string().toStdString();
    EXPECT_EQ(windowtest::titlesOf(novel->items()), renamed);
    EXPECT_EQ(cardTitles(*storyboard), renamed);
}

// The folder's counterpart of the test above. Its cards stand for project items, so there is no
// text to compare and the folder's item list is what the cards must agree with.
TEST_F(StoryboardOnADisplay, AFoldersCardsRenameAndDragTheItemsAndUndoPutsThemBackInOneStep)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Part One"), Texts);
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    // The cast in showStoryboard accepts a text's storyboard too, so the class name is what shows
    // that a folder gets the plain controller.
    EXPECT_EQ(storyboard->className(), QStringLiteral("QXStoryboardController"));
    EXPECT_EQ(cardTitles(*storyboard), Texts);

    renameCard(*storyboard, 0, QStringLiteral("Prologue"));
    const QStringList renamed { QStringLiteral("Prologue"), QStringLiteral("Middle"), QStringLiteral("Closing") };
    EXPECT_EQ(windowtest::titlesOf(folder->items()), renamed);

    dragCard(*storyboard, 2, 0);
    const QStringList moved { QStringLiteral("Closing"), QStringLiteral("Prologue"), QStringLiteral("Middle") };
    EXPECT_EQ(windowtest::titlesOf(folder->items()), moved);
    EXPECT_EQ(cardTitles(*storyboard), moved);

    chooseMenuItem(window, "undo");
    EXPECT_EQ(windowtest::titlesOf(folder->items()), renamed);
    EXPECT_EQ(cardTitles(*storyboard), renamed);
}

TEST_F(StoryboardWindow, ZoomSelectionAndScrollOfAStoryboardComeBackAfterReopening)
{
    MainWindowController& window = newProject();
    folderOfTexts(window, QStringLiteral("Part One"), Texts);
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    // Zoomed out twice from the board's context menu, the middle card selected.
    for (int i = 0; i < 2; ++i) {
        // The item is looked up again on each pass because contextItem opens and validates the
        // menu as it searches; the enabled state then belongs to the present zoom.
        qv::MenuItem* zoomOut = contextItem(*storyboard, QStringLiteral("zoomOut"));
        ASSERT_TRUE(zoomOut && zoomOut->isEnabled());
        zoomOut->trigger();
    }
    // The factor is read from the board, so the test does not depend on the size of a zoom step.
    // It has to be below 1.0, or a reopened board at full size could pass for a restored one.
    const double zoom = storyboard->scaleFactor();
    ASSERT_LT(zoom, 1.0);
    clickCard(*storyboard, 1);
    ASSERT_EQ(boardOf(*storyboard).selectionIndexes(), qv::IndexSet(1));

    // This closes the first window, so neither it nor its storyboard may be used from here on; the
    // checks below go through the reopened window and the copied zoom value.
    MainWindowController* reopened = saveCloseAndReopen(window, QStringLiteral("Zoomed"));
    ASSERT_TRUE(reopened);
    // The pane is taken as it stands. Calling showStoryboard here would press Ctrl+3 and open the
    // board itself, hiding a view mode that was not restored.
    QXHistoryViewController* pane = reopened->currentEditor();
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->historyViewMode(), 2u);
    auto* shown = dynamic_cast<QXStoryboardController*>(pane->selectedViewController());
    ASSERT_TRUE(shown) << "the pane shows the storyboard again";
    EXPECT_EQ(cardTitles(*shown), Texts);
    // Controller and view are both checked, since a factor restored in the controller alone would
    // leave the cards drawn at another size.
    EXPECT_NEAR(shown->scaleFactor(), zoom, 1e-6);
    EXPECT_NEAR(shown->stackView()->scaleFactor(), zoom, 1e-6);
    EXPECT_EQ(shown->stackView()->selectionIndexes(), qv::IndexSet(1));
}

TEST_F(StoryboardWindow, CtrlReturnAndCtrlSlashAddItemsAfterTheSelectedCardAndOtherModifiersDoNot)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Part One"), Texts);
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    QVStackView& board = boardOf(*storyboard);

    struct Key {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        const char* type; // null: nothing is added
    };
    const Key keys[] = {
        { "Ctrl+Return", Qt::ControlModifier, Qt::Key_Return, "Note" },
        { "Ctrl+/", Qt::ControlModifier, Qt::Key_Slash, "Seq" },
        { "Ctrl+Shift+Return", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Return, nullptr },
        { "Ctrl+Alt+/", Qt::ControlModifier | Qt::AltModifier, Qt::Key_Slash, nullptr },
    };
    // The rows share one folder, so their effects add up: three texts become four after
    // Ctrl+Return and five after Ctrl+/, and the two rows with an extra modifier must leave it at
    // five.
    for (const Key& key : keys) {
        // A row that added an item leaves its card open for the title; Escape ends that editing
        // before card 0 is selected for the next row.
        if (board.isEditing())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        clickCard(*storyboard, 0);
        const RDFResourceList before = folder->items();
        QTest::keyClick(&board, key.key, key.modifiers);
        QCoreApplication::processEvents();
        const RDFResourceList after = folder->items();
        if (!key.type) {
            EXPECT_EQ(after.size(), before.size()) << key.name;
            continue;
        }
        ASSERT_EQ(after.size(), before.size() + 1) << key.name;
        // Right after the selected card, opened for its title.
        const qv::Ref<RDFResource> made = after[1];
        // The larger count alone would not tell which item is new: an old text that had moved to
        // index 1 would pass without this check.
        EXPECT_FALSE(before.contains(made)) << key.name;
        EXPECT_TRUE(made->resourceType().endsWith(QString::fromLatin1(key.type))) << key.name << " made " << made->resourceType().toStdString();
        EXPECT_TRUE(board.isEditingStack(*made)) << key.name;
        EXPECT_EQ(board.selectionIndexes(), qv::IndexSet(1)) << key.name;
    }

    // Undo takes the folder away again (into the trash), then the text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // One undo for each of the two rows that added something. If a refused key had recorded a step
    // as well, two undos would not get back to the three texts.
    chooseMenuItem(window, "undo");
    chooseMenuItem(window, "undo");
    EXPECT_EQ(windowtest::titlesOf(folder->items()), Texts);
}

TEST_F(StoryboardWindow, ANewSectionGoesAfterTheSelectedSectionOrAtTheStartOfTheText)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> novel = novelText(window, QStringLiteral("Novel"), Sections);
    qv::RefPtr<QXStyledTextObject> text = projectOf(window).textObjects().styledTextObjectForURL(novel->URL());
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Novel"));
    ASSERT_TRUE(storyboard);
    QVStackView& board = boardOf(*storyboard);

    // "Storm" selected: the new section comes between it and "Harbour".
    clickCard(*storyboard, 1);
    QTest::keyClick(&board, Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(novel->items().size(), 4);
    // The expected title comes from the text object, so the test holds whatever a level 0 heading
    // is called. The order is now Arrival, Storm, the new section, Harbour.
    EXPECT_EQ(novel->items()[2]->title(), text->nameForHeaderLevel(0));
    EXPECT_TRUE(board.isEditingStack(*novel->items()[2]));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    chooseMenuItem(window, "undo");
    EXPECT_EQ(windowtest::titlesOf(novel->items()), Sections);

    // Nothing selected: at the start of the text.
    board.deselectCells();
    // The method is called directly because a click on a card would bring a selection back.
    storyboard->addOutlineItem();
    ASSERT_EQ(novel->items().size(), 4);
    EXPECT_EQ(novel->items()[0]->title(), text->nameForHeaderLevel(0));
    EXPECT_EQ(novel->items().mid(1).size(), 3);
    EXPECT_EQ(windowtest::titlesOf(novel->items().mid(1)), Sections);
}

TEST_F(StoryboardWindow, DeleteInTheContextMenuTrashesAFoldersCardsButRemovesASectionsText)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Part One"), Texts);
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);

    // Two cards of a folder go to the project trash as one undo step.
    clickCard(*storyboard, 0);
    // Shift adds this one card to the selection and does not take the range between: "Middle"
    // stays in the folder below.
    QTest::mouseClick(&boardOf(*storyboard), Qt::LeftButton, Qt::ShiftModifier, centre(*storyboard, 2));
    // Fetched after the clicks, because contextItem validates the item against the selection of
    // that moment.
    qv::MenuItem* remove = contextItem(*storyboard, QStringLiteral("remove"));
    ASSERT_TRUE(remove && remove->isEnabled());
    remove->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(windowtest::titlesOf(folder->items()), QStringList { QStringLiteral("Middle") });
    qv::RefPtr<RDFResource> trash = ProjectItemEdits::of(projectOf(window)).trash();
    ASSERT_TRUE(trash);
    EXPECT_EQ(windowtest::titlesOf(trash->items()), (QStringList { QStringLiteral("Opening"), QStringLiteral("Closing") }));
    chooseMenuItem(window, "undo");
    EXPECT_EQ(windowtest::titlesOf(folder->items()), Texts);
    EXPECT_TRUE(trash->items().isEmpty());

    // A section's card takes its text away; undo brings it back.
    qv::Ref<RDFResource> novel = novelText(window, QStringLiteral("Novel"), Sections);
    qv::RefPtr<QXStyledTextObject> text = projectOf(window).textObjects().styledTextObjectForURL(novel->URL());
    // A copy taken before the deletion: the shorter length shows that characters left the text,
    // and the comparison after undo shows that the very same text is back.
    const QString whole = text->textStorage()->string();
    storyboard = showStoryboard(window, QStringLiteral("Novel"));
    ASSERT_TRUE(storyboard);
    clickCard(*storyboard, 1);
    // The item has to be fetched again: the earlier pointer belongs to the menu of the folder's
    // storyboard.
    remove = contextItem(*storyboard, QStringLiteral("remove"));
    ASSERT_TRUE(remove && remove->isEnabled());
    remove->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(windowtest::titlesOf(novel->items()), (QStringList { QStringLiteral("Arrival"), QStringLiteral("Harbour") }));
    EXPECT_EQ(headingOrder(*text, Sections), (QStringList { QStringLiteral("Arrival"), QStringLiteral("Harbour") })) << "its section left the text";
    EXPECT_LT(text->textStorage()->length(), whole.size());
    EXPECT_TRUE(trash->items().isEmpty()) << "sections are text, not project items";
    chooseMenuItem(window, "undo");
    EXPECT_EQ(text->textStorage()->string(), whole);
    EXPECT_EQ(windowtest::titlesOf(novel->items()), Sections);
}

TEST_F(StoryboardWindow, FreeStyleIsKeptInTheWorkspaceAndANewCardLands32PointsFromTheSelectedOne)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Part One"), Texts);
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    QVStackView& board = boardOf(*storyboard);

    // The grid writes no layout mode; free style is written, and a workspace without it keeps free style.
    qv::ValueDictionary grid;
    storyboard->encodeWorkspace(grid);
    EXPECT_FALSE(grid.contains(QXStoryboardController::LayoutModeKey));
    storyboard->decodeWorkspace({ { QXStoryboardController::LayoutModeKey, QXStoryboardController::FreeStyleLayout } });
    ASSERT_EQ(board.stackViewStyle(), QVStackView::FreeFormStyle);
    qv::ValueDictionary free;
    storyboard->encodeWorkspace(free);
    EXPECT_EQ(free.value(QXStoryboardController::LayoutModeKey).toString(), QXStoryboardController::FreeStyleLayout);
    // A missing key changes nothing, and a grid writes no key, so decoding a grid's workspace does
    // not turn a free-style board back into a grid.
    storyboard->decodeWorkspace({});
    EXPECT_EQ(board.stackViewStyle(), QVStackView::FreeFormStyle);

    // A card at a stored place: the new one goes 32 points right of and below it.
    const qv::Ref<RDFResource> middle = folder->items()[1];
    storyboard->storeFrameForStack(QRectF(100, 40, 180, 120), middle);
    board.reloadData();
    // Selecting by item needs no position on the board, unlike clickCard, which aims at a grid
    // rectangle.
    storyboard->selectItems({ qv::Value(qv::RefPtr<RDFResource>(middle.ptr())) }, false);
    ASSERT_EQ(storyboard->selectedObjectPointer(), middle.ptr());
    QTest::keyClick(&board, Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(folder->items().size(), 4);
    const qv::Ref<RDFResource> made = folder->items()[2];
    // From the stored corner (100, 40): 100 + 32 = 132 and 40 + 32 = 72. The new card's size is
    // left open.
    EXPECT_EQ(storyboard->storedFrameForStack(made).topLeft(), QPointF(132, 72));
    EXPECT_EQ(storyboard->storedFrameForStack(middle), QRectF(100, 40, 180, 120)) << "the selected card stays";
}

TEST_F(StoryboardWindow, ItemsShowAsPhotosNotesImagesOrCardsByTypeUnlessTheirStateNamesAKind)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Part One"), { QStringLiteral("Opening") });
    struct Kind {
        const QString& type;
        QVStackViewItemRegistry::Kind shown;
    };
    const Kind kinds[] = { { QVCharacterClass, QVStackViewItemRegistry::Photo }, { QVSettingClass, QVStackViewItemRegistry::Photo },
        { QVAnnotationClass, QVStackViewItemRegistry::Note }, { QVImageClass, QVStackViewItemRegistry::Image },
        { QVPlotPointClass, QVStackViewItemRegistry::Card }, { RDFSeqClass, QVStackViewItemRegistry::Card } };
    // The items are made straight in the model and follow "Opening", so kinds[i] is found at
    // items[i + 1] below. The URN ends in the part of the type after its last '#'.
    for (const Kind& kind : kinds)
        folder->addItem(projectOf(window).model()->createResource(QStringLiteral("urn:test:") + kind.type.section(u'#', -1), kind.type));
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    QVStackView& board = boardOf(*storyboard);
    const QVStackViewItemRegistry& registry = QVStackViewItemRegistry::sharedInstance();
    const RDFResourceList items = folder->items();
    ASSERT_EQ(items.size(), 1 + qsizetype(std::size(kinds)));
    // The kind a prototype is of: the registry's own, or a photo with its kind's picture.
    const auto kindOf = [&](QVStackViewItemContainer* prototype) -> int {
        // Registry prototypes are recognised by identity. A photo with a default picture is a
        // container of its own, so it falls through to the check below; a null or unknown
        // prototype gives -1, which matches no kind.
        for (int kind = 0; kind < QVStackViewItemRegistry::KindCount; ++kind)
            if (prototype && prototype == registry.prototype(static_cast<QVStackViewItemRegistry::Kind>(kind)))
                return kind;
        auto* photo = dynamic_cast<QVPhotoItemContainer*>(prototype);
        return photo && !photo->photo().defaultImage().isNull() ? int(QVStackViewItemRegistry::Photo) : -1;
    };
    EXPECT_EQ(kindOf(storyboard->prototypeViewForStack(board, items[0])), QVStackViewItemRegistry::Card) << "a text";
    for (size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(kindOf(storyboard->prototypeViewForStack(board, items[qsizetype(i) + 1])), kinds[i].shown) << kinds[i].type.toStdString();

    // A stored representation wins over the type; one that names no kind does not.
    QXStoryboardItemStates::setItemValue(*storyboard->viewState(), items[1]->stringValue(), QXStoryboardItemStates::RepresentationKey, QXStackViewItemNoteContainer);
    // items[2] is the setting, so its type goes on deciding and it stays a photo; items[5] is the
    // plot point, a card by type, which the next line turns into a photo.
    QXStoryboardItemStates::setItemValue(*storyboard->viewState(), items[2]->stringValue(), QXStoryboardItemStates::RepresentationKey, QStringLiteral("com.example.unknown"));
    QXStoryboardItemStates::setItemValue(*storyboard->viewState(), items[5]->stringValue(), QXStoryboardItemStates::RepresentationKey, QXStackViewItemPhotoContainer);
    // Nothing is reloaded in between: a stored representation has to count the next time the
    // prototype is asked for.
    EXPECT_EQ(kindOf(storyboard->prototypeViewForStack(board, items[1])), QVStackViewItemRegistry::Note);
    EXPECT_EQ(kindOf(storyboard->prototypeViewForStack(board, items[2])), QVStackViewItemRegistry::Photo);
    EXPECT_EQ(kindOf(storyboard->prototypeViewForStack(board, items[5])), QVStackViewItemRegistry::Photo) << "a plot point shown as a photo";
}

} // namespace
} // namespace storyboardtest
