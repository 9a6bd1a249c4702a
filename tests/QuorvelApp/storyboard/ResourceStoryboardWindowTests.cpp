// The storyboard of one item in the real project window: Ctrl+3 on a character, or a double click on the
// card of a section without sub-sections, shows the item with its related items on the collage; items
// dragged from the sidebar are related, notes and image files added, sheets attached to a section, and
// Delete removes relations only.

#include "StoryboardWindowSupport.h"

#include "../window/ResidentMemory.h"

#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/editors/storyboard/QXResourceStoryboardController.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardFormatInspector.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardItemStates.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardPlacards.h"

#include "QVAppKit/editors/boards/QVBoardView.h"
#include "QVAppKit/editors/boards/QVStackCell.h"
#include "QVAppKit/editors/boards/QVStackViewItemRegistry.h"
#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"
#include "QVRDF/RDFConstants.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QMimeData>

namespace storyboardtest {
namespace {

const QString Related = QStringLiteral("relatedResources");

class ResourceStoryboardWindow : public StoryboardWindow {
protected:
    // A new item of the type titled `title` at the top of the project.
    qv::Ref<RDFResource> newItem(MainWindowController& window, const QString& type, const QString& title)
    {
        QuorvelDocument& project = projectOf(window);
        qv::Ref<RDFResource> item = ProjectItemTypes::of(project).undoableResourceWithType(type);
        item->setTitle(title);
        EXPECT_TRUE(ProjectItemEdits::of(project).makeParentInsertTrashableChild(*projectRoot(window), item, 0));
        project.undoManager().removeAllActions();
        return item;
    }
    QXResourceStoryboardController* showItem(MainWindowController& window, const QString& title)
    {
        auto* storyboard = dynamic_cast<QXResourceStoryboardController*>(showStoryboard(window, title));
        EXPECT_TRUE(storyboard) << "the storyboard of one item";
        return storyboard;
    }
    // A new character, Mara Voss, at the top of the project, shown on its own storyboard (null when that
    // does not show).
    QXResourceStoryboardController* showNewCharacter(MainWindowController& window)
    {
        newItem(window, QVCharacterClass, QStringLiteral("Mara Voss"));
        return showItem(window, QStringLiteral("Mara Voss"));
    }
    // Asks the board about a drop at `at` (board coordinates at scale 1) and drops it when offered.
    static unsigned drop(QXResourceStoryboardController& storyboard, const QMimeData& data, QPointF at, QObject* source = nullptr)
    {
        QVStackView& board = boardOf(storyboard);
        const QVStackDraggingInfo info { &data, source, at * board.scaleFactor(), QVDragOperation::Copy | QVDragOperation::Link | QVDragOperation::Move };
        const unsigned operation = board.draggingUpdated(info);
        if (operation != QVDragOperation::None) {
            EXPECT_TRUE(board.performDragOperation(info));
        } else {
            board.draggingExited();
        }
        QCoreApplication::processEvents();
        return operation;
    }
    static qv::Value valueOf(RDFResource& item) { return qv::Value(qv::RefPtr<RDFResource>(&item)); }
    static QRectF cellFrame(QXStoryboardController& storyboard, qint64 index)
    {
        QVStackView& board = boardOf(storyboard);
        return board.cellLayout().frameOfCell(board.stackViewItems().at(static_cast<size_t>(index))->cell());
    }
    // The board's context-menu item with the action, chosen once it is found enabled.
    static void chooseContextItem(QXStoryboardController& storyboard, const QString& action)
    {
        qv::MenuItem* item = contextItem(storyboard, action);
        ASSERT_TRUE(item && item->isEnabled()) << action.toStdString();
        item->trigger();
        QCoreApplication::processEvents();
    }
    static void clickFreeCard(QXStoryboardController& storyboard, qint64 index)
    {
        QTest::mouseClick(&boardOf(storyboard), Qt::LeftButton, {}, cellFrame(storyboard, index).center().toPoint());
        QCoreApplication::processEvents();
    }
};

TEST_F(ResourceStoryboardWindow, ACharacterShowsAloneOnTheCollageWithItsKeysAndNeverLeavesItsOwnBoard)
{
    MainWindowController& window = newProject();
    QXResourceStoryboardController* storyboard = showNewCharacter(window);
    ASSERT_TRUE(storyboard);
    QVStackView& board = boardOf(*storyboard);
    EXPECT_TRUE(dynamic_cast<QVBoardView*>(&board)) << "a free-form board";
    EXPECT_EQ(board.backgroundColor(), QXThemeRegistry::currentTheme().collageBackgroundColor());
    EXPECT_TRUE(board.canResizeStacks());
    EXPECT_EQ(cardTitles(*storyboard), QStringList { QStringLiteral("Mara Voss") });
    EXPECT_EQ(board.selectionIndexes(), qv::IndexSet(0)) << "the item is selected when the board shows";

    // The window's status bar announces the one key of the add menu, and nothing related yet.
    auto* bar = window.window()->findChild<QXToolbarStatusView*>(QStringLiteral("editorStatusView"));
    ASSERT_TRUE(bar);
    QStringList titles;
    for (QXPlacardView* placard : bar->placards())
        titles << placard->title();
    EXPECT_TRUE(titles.contains(QStringLiteral("Ctrl+") + QChar(0x21B5) + QStringLiteral(" New Comment"))) << titles.join(" | ").toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("0 items"))) << titles.join(" | ").toStdString();

    // Delete is not offered with the item selected, and asked anyway does nothing; a free board has no
    // columns to choose.
    qv::MenuItem* remove = contextItem(*storyboard, QStringLiteral("remove"));
    ASSERT_TRUE(remove);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(storyboard->stackViewDoDelete(board));
    EXPECT_EQ(cardTitles(*storyboard), QStringList { QStringLiteral("Mara Voss") });
    EXPECT_FALSE(projectOf(window).undoManager().canUndo());
    EXPECT_FALSE(contextItem(*storyboard, QStringLiteral("specifyFitLayoutToWidth")));

    // View ▸ Inspector ▸ Format: the kind and label of the cards, but no columns on a free board.
    chooseMenuItem(window, "toggleFormatInspector");
    QXStoryboardFormatInspector* format = storyboard->storyboardFormatInspector();
    ASSERT_TRUE(format) << "the storyboard supplies its format page";
    EXPECT_TRUE(format->view()->isVisibleTo(window.window()));
    EXPECT_TRUE(format->shouldHideLayout());
    EXPECT_FALSE(format->layoutPopup()->isVisibleTo(window.window()));
    EXPECT_TRUE(format->displayAsPopup()->isVisibleTo(window.window()));
}

TEST_F(ResourceStoryboardWindow, CtrlReturnAddsACommentNoteOpenedForItsTitleAndRelatedToTheItem)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> mara = newItem(window, QVCharacterClass, QStringLiteral("Mara Voss"));
    QXResourceStoryboardController* storyboard = showItem(window, QStringLiteral("Mara Voss"));
    ASSERT_TRUE(storyboard);
    QVStackView& board = boardOf(*storyboard);

    QTest::keyClick(&board, Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(storyboard->relatedResources().size(), 1);
    RDFResource& note = *storyboard->relatedResources().first();
    EXPECT_TRUE(note.hasResourceType(QVAnnotationClass));
    EXPECT_EQ(note.title(), QStringLiteral("Comment"));
    EXPECT_EQ(cardTitles(*storyboard), (QStringList { QStringLiteral("Mara Voss"), QStringLiteral("Comment") }));
    EXPECT_TRUE(board.isEditingStack(note)) << "the new note is opened for its title";
    EXPECT_EQ(board.selectionIndexes(), qv::IndexSet(1));
    EXPECT_EQ(mara->valueForKey(Related).toArray(), qv::ValueArray { valueOf(note) });
    EXPECT_EQ(storyboard->placards().statsPlacard().title(), QStringLiteral("1 item")) << "the statistics count what is related";

    // Ctrl+/ adds nothing here, and the add menu offers the note by the same key.
    board.endEditing();
    QTest::keyClick(&board, Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_EQ(storyboard->relatedResources().size(), 1);
    qv::MenuItem* add = contextItem(*storyboard, QStringLiteral("addNote"));
    ASSERT_TRUE(add);
    EXPECT_TRUE(add->isEnabled());
    EXPECT_EQ(add->title(), QStringLiteral("New Comment"));
}

TEST_F(ResourceStoryboardWindow, ItemsDraggedFromTheSidebarAreRelatedAtTheDropAndDeleteRemovesOnlyTheRelation)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> harbour = newItem(window, QVSettingClass, QStringLiteral("The Harbour"));
    qv::Ref<RDFResource> lighthouse = newItem(window, QVSettingClass, QStringLiteral("The Lighthouse"));
    qv::Ref<RDFResource> mara = newItem(window, QVCharacterClass, QStringLiteral("Mara Voss"));
    QXResourceStoryboardController* storyboard = showItem(window, QStringLiteral("Mara Voss"));
    ASSERT_TRUE(storyboard);

    // Both settings at once, dropped at (300, 200): related in order, both placed there.
    std::unique_ptr<QMimeData> both = sidebarDrag(window, { harbour, lighthouse });
    EXPECT_EQ(drop(*storyboard, *both, QPointF(300, 200), &outlineViewOf(window)), QVDragOperation::Link);
    EXPECT_EQ(cardTitles(*storyboard), (QStringList { QStringLiteral("Mara Voss"), QStringLiteral("The Harbour"), QStringLiteral("The Lighthouse") }));
    EXPECT_EQ(storyboard->storedFrameForStack(*harbour).topLeft(), QPointF(300, 200));
    EXPECT_EQ(storyboard->storedFrameForStack(*lighthouse).topLeft(), QPointF(300, 200));

    // Refused: the item itself, an item already related, and items of another project.
    const struct {
        const char* name;
        RDFResourceList items;
    } refused[] = { { "the item itself", { mara } }, { "an item already related", { harbour } } };
    for (const auto& c : refused) {
        std::unique_ptr<QMimeData> data = sidebarDrag(window, c.items);
        EXPECT_EQ(drop(*storyboard, *data, QPointF(40, 40)), QVDragOperation::None) << c.name;
    }
    MainWindowController& other = newProject();
    qv::Ref<RDFResource> stranger = newItem(other, QVSettingClass, QStringLiteral("Elsewhere"));
    std::unique_ptr<QMimeData> foreign = sidebarDrag(other, { stranger });
    EXPECT_EQ(drop(*storyboard, *foreign, QPointF(40, 40)), QVDragOperation::None) << "items never cross between projects";
    other.document()->updateChangeCount(qv::DocumentChangeType::Cleared);
    other.window()->close();
    QCoreApplication::processEvents();
    window.window()->activateWindow();
    EXPECT_EQ(storyboard->relatedResources().size(), 2);

    // Delete on "The Lighthouse" (the top card of the two): the relation goes, the setting stays in the
    // project; one Undo brings it back.
    clickFreeCard(*storyboard, 2);
    ASSERT_EQ(boardOf(*storyboard).selectionIndexes(), qv::IndexSet(2));
    chooseContextItem(*storyboard, QStringLiteral("remove"));
    EXPECT_EQ(cardTitles(*storyboard), (QStringList { QStringLiteral("Mara Voss"), QStringLiteral("The Harbour") }));
    EXPECT_TRUE(projectRoot(window)->containsItem(*lighthouse)) << "removing a relation keeps the item";
    chooseMenuItem(window, "undo");
    EXPECT_EQ(windowtest::titlesOf(storyboard->relatedResources()), (QStringList { QStringLiteral("The Harbour"), QStringLiteral("The Lighthouse") }));
    chooseMenuItem(window, "undo");
    EXPECT_TRUE(storyboard->relatedResources().isEmpty()) << "the drop was one step";
}

TEST_F(ResourceStoryboardWindow, DroppedImageFilesBecomeRelatedImagesTwentyPointsApartAndKeepTheirProportions)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> mara = newItem(window, QVCharacterClass, QStringLiteral("Mara Voss"));
    QXResourceStoryboardController* storyboard = showItem(window, QStringLiteral("Mara Voss"));
    ASSERT_TRUE(storyboard);
    QList<QUrl> files;
    const QList<QSize> sizes { QSize(400, 200), QSize(100, 50), QSize(60, 90) };
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        QImage picture(sizes[i], QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString path = scratch.filePath(QStringLiteral("shot%1.png").arg(i + 1));
        ASSERT_TRUE(picture.save(path));
        files << QUrl::fromLocalFile(path);
    }
    QMimeData pdfToo;
    pdfToo.setUrls(files + QList<QUrl> { QUrl::fromLocalFile(scratch.filePath(QStringLiteral("notes.pdf"))) });
    EXPECT_EQ(drop(*storyboard, pdfToo, QPointF(50, 60)), QVDragOperation::None) << "a PDF refuses the whole drop";

    qv::RefPtr<RDFResource> container = ProjectItemTypes::of(projectOf(window)).defaultContainerForItemType(QVImageClass);
    ASSERT_TRUE(container);
    const qint64 end = container->itemCount();
    QMimeData images;
    images.setUrls(files);
    EXPECT_EQ(drop(*storyboard, images, QPointF(50, 60)), QVDragOperation::Copy);
    const RDFResourceList related = storyboard->relatedResources();
    ASSERT_EQ(related.size(), 3);
    // Each went to the end the image folder had when the drop began: the last dropped stands first.
    for (qsizetype i = 0; i < related.size(); ++i)
        EXPECT_EQ(container->indexOfItem(*related[i]), end + 2 - i) << i;
    // Placed at the drop, then 20 points further each; a picture higher than 216 points is made so high.
    const QList<QRectF> expected { QRectF(50, 60, 432, 216), QRectF(70, 80, 100, 50), QRectF(90, 100, 60, 90) };
    for (qsizetype i = 0; i < related.size(); ++i) {
        EXPECT_TRUE(related[i]->hasResourceType(QVImageClass));
        EXPECT_EQ(storyboard->storedFrameForStack(*related[i]), expected[i]) << i;
    }

    // Resized as the board's handles do: an image card keeps its picture's proportions.
    storyboard->setTargetFrameForStack(boardOf(*storyboard), QRectF(50, 60, 300, 300), *related[0]);
    EXPECT_EQ(storyboard->storedFrameForStack(*related[0]), QRectF(50, 60, 300, 150));
    // Make Original Size from the board's context menu gives it its first size again.
    clickFreeCard(*storyboard, 1);
    chooseContextItem(*storyboard, QStringLiteral("makeOriginalSize"));
    EXPECT_EQ(storyboard->storedFrameForStack(*related[0]), QRectF(50, 60, 432, 216));
    EXPECT_EQ(mara->valueForKey(Related).toArray().size(), 3);
}

// The kernel's high-water mark of resident memory is set back to what is resident now, so that a picture
// made and freed again still shows in peakResidentBytes; false where the kernel does not allow it.
bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

qint64 peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

TEST_F(ResourceStoryboardWindow, CraftedPictureResolutionsAndStoredCardSizesAreBoundedBeforeAnythingIsAllocated)
{
    // Each case: a small picture file whose resolution may differ wildly between its axes, dropped on the
    // board, shown as a photo or as itself, with perhaps a stored frame as a crafted project holds it.
    struct Case {
        const char* name;
        QSize pixels;
        int dotsPerMeterX;
        int dotsPerMeterY;
        const QString& representation;
        QString storedFrame;
    };
    const QString asImage;
    const Case cases[] = {
        // 1 × 1000 dots per inch: stretched a thousandfold, this asked for 160 MB.
        { "PhotoTallResolution", QSize(200, 200), 1, 39370, QXStackViewItemPhotoContainer, {} },
        { "PhotoWideResolution", QSize(200, 200), 39370, 1, QXStackViewItemPhotoContainer, {} },
        // The dropped picture's card was sized from the stretched size: 216,000 points wide.
        { "ImageWideResolution", QSize(200, 200), 39370, 1, asImage, {} },
        // A stored card of 6000 points a side was pictured at that size: about 290 MB.
        { "StoredHugeFrame", QSize(20, 20), 2835, 2835, QXStackViewItemPhotoContainer, QStringLiteral("{{0, 0}, {6000, 6000}}") },
        { "StoredHugeImageFrame", QSize(20, 20), 2835, 2835, asImage, QStringLiteral("{{10, 10}, {6000, 6000}}") },
        // A card stored three billion points out: the board's size overflowed an int and showed nothing.
        { "StoredFarOrigin", QSize(20, 20), 2835, 2835, QXStackViewItemPhotoContainer, QStringLiteral("{{3000000000, 3000000000}, {160, 150}}") },
    };
    // What a bounded card may cost: pictures of 2048 points a side at most, a few of them.
    constexpr qint64 AllowedGrowth = qint64(96) << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowController& window = newProject();
        newItem(window, QVCharacterClass, QStringLiteral("Mara Voss"));
        QXResourceStoryboardController* storyboard = showItem(window, QStringLiteral("Mara Voss"));
        ASSERT_TRUE(storyboard);
        QImage picture(c.pixels, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.setDotsPerMeterX(c.dotsPerMeterX);
        picture.setDotsPerMeterY(c.dotsPerMeterY);
        const QString path = scratch.filePath(QStringLiteral("%1.png").arg(c.name));
        ASSERT_TRUE(picture.save(path, "PNG"));
        ASSERT_LT(QFileInfo(path).size(), 2048) << "a small file";
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(path) });
        ASSERT_EQ(drop(*storyboard, data, QPointF(40, 40)), QVDragOperation::Copy);
        const RDFResourceList related = storyboard->relatedResources();
        ASSERT_EQ(related.size(), 1);
        RDFResource& image = *related.first();
        QVStackView& board = boardOf(*storyboard);

        const qint64 before = windowtest::residentBytes();
        ASSERT_GT(before, 0);
        const bool peakKnown = resetPeakResident();
        if (!c.representation.isEmpty())
            QXStoryboardItemStates::setItemValue(*storyboard->viewState(), image.stringValue(), QXStoryboardItemStates::RepresentationKey, c.representation);
        if (!c.storedFrame.isEmpty())
            QXStoryboardItemStates::setItemValue(*storyboard->viewState(), image.stringValue(), QXStoryboardItemStates::FrameKey, c.storedFrame);
        board.reloadData();
        QCoreApplication::processEvents();
        // What a window could show of it at most (the whole of a far-reaching board is no picture).
        const QImage shown = board.grab(QRect(0, 0, std::min(board.width(), 4096), std::min(board.height(), 4096))).toImage();
        const qint64 after = windowtest::residentBytes();

        EXPECT_FALSE(shown.isNull());
        const QRectF stored = storyboard->storedFrameForStack(image);
        EXPECT_LE(std::max(stored.width(), stored.height()), QXStoryboardItemStates::MaximumStackSide) << stored.width() << " x " << stored.height();
        ASSERT_FALSE(board.stackViewItems().empty());
        for (const auto& item : board.stackViewItems()) {
            const QRectF frame = item->targetFrame();
            EXPECT_LE(std::max(frame.width(), frame.height()), QXStoryboardItemStates::MaximumStackSide) << frame.width() << " x " << frame.height();
            EXPECT_LE(std::max(std::abs(frame.x()), std::abs(frame.y())), QXStoryboardItemStates::MaximumStackOrigin) << frame.x() << ", " << frame.y();
            EXPECT_TRUE(QRectF(QPointF(), board.size().toSizeF()).contains(frame)) << "the board reaches every card";
        }
        EXPECT_LT(after - before, AllowedGrowth) << "grew by " << (after - before) / (1 << 20) << " MB";
        if (peakKnown) {
            const qint64 peak = peakResidentBytes();
            EXPECT_LT(peak - before, AllowedGrowth) << "peaked " << (peak - before) / (1 << 20) << " MB higher";
        }
    }
}

TEST(ResourceStoryboardSizes, ANewImageIsAtMost216PointsHighWithItsProportionsKept)
{
    const struct {
        QSizeF image;
        QSizeF expected;
    } cases[] = {
        { QSizeF(1000, 500), QSizeF(432, 216) },
        { QSizeF(300, 100), QSizeF(648, 216) }, // only the width was too large
        { QSizeF(200, 150), QSizeF(200, 150) },
        { QSizeF(216, 216), QSizeF(216, 216) },
        { QSizeF(), QSizeF() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(QXResourceStoryboardController::initialImageSizeForSize(c.image), c.expected) << c.image.width() << " x " << c.image.height();
}

TEST_F(ResourceStoryboardWindow, SectionSheetsDroppedOnASectionAreAttachedOnceAskedAndUnboundWhenRemoved)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> text = novelText(window, QStringLiteral("Crossing"), { QStringLiteral("Arrival"), QStringLiteral("Storm") });
    RDFResource& arrival = *text->items().first();
    qv::Ref<RDFResource> first = newItem(window, QVSectionSheetClass, QStringLiteral("Landfall"));
    first->setValueForKey(QStringLiteral("They reach the island."), QStringLiteral("summary"));
    qv::Ref<RDFResource> second = newItem(window, QVSectionSheetClass, QStringLiteral("Ashore"));
    second->setValueForKey(QStringLiteral("The boat is hauled up."), QStringLiteral("summary"));
    // The text's board, then a double click on the section's card: the section's own board.
    QXStoryboardController* sections = showStoryboard(window, QStringLiteral("Crossing"));
    ASSERT_TRUE(sections);
    QTest::mouseDClick(&boardOf(*sections), Qt::LeftButton, {}, centre(*sections, 0));
    QCoreApplication::processEvents();
    auto* storyboard = dynamic_cast<QXResourceStoryboardController*>(window.currentEditor()->selectedViewController());
    ASSERT_TRUE(storyboard) << "a section without sub-sections has the board of one item";
    ASSERT_EQ(storyboard->representedResource(), &arrival);

    std::unique_ptr<QMimeData> sheets = sidebarDrag(window, { first, second });
    EXPECT_EQ(drop(*storyboard, *sheets, QPointF(200, 40), &outlineViewOf(window)), QVDragOperation::Link);
    auto* box = qobject_cast<QMessageBox*>(waitForSheet(window.window()));
    ASSERT_TRUE(box) << "asked once";
    EXPECT_EQ(box->text(), QStringLiteral("Attach Sheet to Section?"));
    EXPECT_TRUE(box->informativeText().contains(QStringLiteral("to the section and sychronize the sheet and section"))) << box->informativeText().toStdString();
    answerAlert(window.window(), QStringLiteral("Attach"));
    QCoreApplication::processEvents();
    EXPECT_EQ(first->boundResource().get(), &arrival);
    EXPECT_EQ(second->boundResource().get(), &arrival);
    EXPECT_EQ(arrival.title(), QStringLiteral("Ashore")) << "the last sheet's title stays";
    EXPECT_EQ(arrival.valueForKey(QStringLiteral("summary")).toString(), QStringLiteral("The boat is hauled up."));

    // Removing a bound sheet (the top card of the two) unbinds it; one Undo restores the relation and the
    // binding.
    clickFreeCard(*storyboard, 2);
    ASSERT_EQ(boardOf(*storyboard).selectedObjects(), std::vector<qv::Object*> { second.ptr() });
    chooseContextItem(*storyboard, QStringLiteral("remove"));
    EXPECT_EQ(windowtest::titlesOf(storyboard->relatedResources()), QStringList { QStringLiteral("Landfall") });
    EXPECT_FALSE(second->boundResource());
    EXPECT_EQ(first->boundResource().get(), &arrival);
    chooseMenuItem(window, "undo");
    EXPECT_EQ(second->boundResource().get(), &arrival);
    EXPECT_EQ(storyboard->relatedResources().size(), 2);
}

TEST_F(ResourceStoryboardWindow, ASectionSheetDroppedOnACharacterIsRelatedWithoutAsking)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> sheet = newItem(window, QVSectionSheetClass, QStringLiteral("Landfall"));
    QXResourceStoryboardController* storyboard = showNewCharacter(window);
    ASSERT_TRUE(storyboard);
    std::unique_ptr<QMimeData> data = sidebarDrag(window, { sheet });
    EXPECT_EQ(drop(*storyboard, *data, QPointF(200, 40), &outlineViewOf(window)), QVDragOperation::Link);
    EXPECT_FALSE(qv::attachedSheet(window.window()));
    EXPECT_EQ(storyboard->relatedResources().size(), 1);
    EXPECT_FALSE(sheet->boundResource());
}

// Drags need a windowing system: ctest runs these under Xvfb; elsewhere they are skipped.
class ResourceStoryboardOnADisplay : public ResourceStoryboardWindow {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            GTEST_SKIP() << "drag and drop needs a display (the offscreen platform ends every drag at once)";
    }
};

TEST_F(ResourceStoryboardOnADisplay, ACardDraggedOnTheCollageStaysWhereItIsLetGo)
{
    MainWindowController& window = newProject();
    QXResourceStoryboardController* storyboard = showNewCharacter(window);
    ASSERT_TRUE(storyboard);
    QVStackView& board = boardOf(*storyboard);
    QTest::keyClick(&board, Qt::Key_Return, Qt::ControlModifier);
    board.endEditing();
    QCoreApplication::processEvents();
    ASSERT_EQ(storyboard->relatedResources().size(), 1);
    RDFResource& note = *storyboard->relatedResources().first();
    const QPointF before = storyboard->storedFrameForStack(note).topLeft();
    const QPointF start = cellFrame(*storyboard, 1).center();

    ASSERT_TRUE(testsupport::dragWithMouse(board, start, (start + QPointF(150, 100)).toPoint()));
    const QPointF after = storyboard->storedFrameForStack(note).topLeft();
    EXPECT_NEAR(after.x(), before.x() + 150, 2);
    EXPECT_NEAR(after.y(), before.y() + 100, 2);
    EXPECT_EQ(storyboard->relatedResources().size(), 1) << "moving a card relates nothing";
}

} // namespace
} // namespace storyboardtest
