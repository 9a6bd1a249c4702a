// The image well of a sheet: the image item one property of an item holds, replaced by dropping image
// items or image data and cleared with Delete, always through the model's undoable replace.

#include "ImageWellTestSupport.h"
#include "SheetPageTestSupport.h"
#include "../../support/LogCapture.h"

#include "QVAppKit/editors/sheets/QVImageWellPictureDialog.h"

#include "QVWP/storage/QVXMLStorage.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QTest>

#include <functional>

using namespace sheettest;

namespace {

qv::Ref<QVXMLStorageDocument> showWell(ImageWellModel& model, const QString& size = {})
{
    qv::Result<qv::Ref<QVXMLStorageDocument>> document = QVXMLStorageDocument::documentWithData(page(imageWell(model, size)), QUrl::fromLocalFile(QStringLiteral("/tmp/sheet.xhtml")));
    if (!document) {
        ADD_FAILURE() << document.error().localizedFailureReason().toStdString();
        std::abort();
    }
    (*document)->setController(&model);
    (*document)->setDisplayElement(*(*document)->body());
    return *document;
}

} // namespace

// The well shows the property's image at the sheet's height in its own proportions, or the default
// image without a value; the text is the attachment and a newline.
TEST(SheetImageWell, ShowsTheImageAtTheSheetsSize)
{
    const struct {
        const char* name;
        QString size;
        bool tall; // which picture the property holds: false the square one
        bool empty; // no value: the default image
        QSize shown;
    } cases[] = {
        { "square at 120 × 160", QStringLiteral("width='120' height='160'"), false, false, { 160, 160 } },
        { "already 120 × 160", QStringLiteral("width='120' height='160'"), true, false, { 120, 160 } },
        { "no size", QString(), false, false, { 200, 200 } },
        { "only a width", QStringLiteral("width='120'"), false, false, { 200, 200 } },
        { "a zero height", QStringLiteral("width='120' height='0'"), false, false, { 200, 200 } },
        { "the default image", QStringLiteral("width='120' height='160'"), false, true, { 160, 160 } },
        { "the default image, no size", QString(), false, true, { 40, 40 } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ImageWellModel model;
        if (!test.empty)
            model.mara->addValue(test.tall ? *model.tall : *model.square, PortraitProperty);
        qv::Ref<QVXMLStorageDocument> sheet = showWell(model, test.size);
        QVImageWellObjectElement& well = wellOf(*sheet);
        EXPECT_EQ(shownImage(*sheet).size(), test.shown);
        EXPECT_EQ(well.imageResource() != nullptr, !test.empty);
        // An image item's attachment carries the item's file; the default image's none.
        ASSERT_NE(shownAttachment(*sheet), nullptr);
        EXPECT_EQ(shownAttachment(*sheet)->fileWrapper() != nullptr, !test.empty);
        EXPECT_EQ(text(*sheet), QStringLiteral("Portrait\n\uFFFC\nAfter\n"));
    }
    EXPECT_EQ(QVImageWellObjectElement::proportionalSizeForImage({ 120, 160 }, { 120, 160 }), QSizeF(120, 160));
    EXPECT_EQ(QVImageWellObjectElement::proportionalSizeForImage({ 300, 150 }, { 120, 160 }), QSizeF(320, 160));
}

// A value is shown only as an image item read through the project: any other value shows the default
// image, marked as the empty well's prompt and carrying no file, and the log says once why. Delete still
// clears such a value.
TEST(SheetImageWell, ShowsOnlyImageItemsTheProjectGives)
{
    const struct {
        const char* name;
        std::function<qv::Ref<RDFItem>(ImageWellModel&)> value;
        const char* reason;
    } cases[] = {
        { "a literal naming a picture of the project", [](ImageWellModel& model) { return qv::Ref<RDFItem>(model.model()->createLiteral(model.square->stringValue())); }, "no image of the project" },
        { "a note naming a picture of the project", [](ImageWellModel& model) { return qv::Ref<RDFItem>(model.model()->createResource(model.writeImage(QStringLiteral("note.png"), { 30, 30 }, Qt::blue), QVNoteClass)); }, "no image of the project" },
        // The project refuses it.
        { "an image item outside the project", [](ImageWellModel& model) {
             QImage blue(30, 30, QImage::Format_ARGB32);
             blue.fill(Qt::blue);
             const QString path = model.elsewhere.filePath(QStringLiteral("outside.png"));
             EXPECT_TRUE(blue.save(path));
             return qv::Ref<RDFItem>(model.model()->createResource(QUrl::fromLocalFile(path).toString(), QVImageClass)); }, "outside the project" },
        { "an image item whose file is no image", [](ImageWellModel& model) {
             const QString path = model.folder.filePath(QStringLiteral("words.png"));
             QFile file(path);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write("no picture") > 0);
             return qv::Ref<RDFItem>(model.model()->createResource(QUrl::fromLocalFile(path).toString(), QVImageClass)); }, "no image" },
        { "a sheet that belongs to no project", [](ImageWellModel& model) {
             model.givesImages = false;
             return qv::Ref<RDFItem>(*model.square); }, "no project" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ImageWellModel model;
        const qv::Ref<RDFItem> value = test.value(model);
        model.mara->addValue(*value, PortraitProperty);
        LogCapture log;
        qv::Ref<QVXMLStorageDocument> sheet = showWell(model);
        QVImageWellObjectElement& well = wellOf(*sheet);
        // Read again, as a changed item or sheet makes it.
        well.updateImage();
        EXPECT_EQ(shownImage(*sheet).size(), QSize(40, 40));
        EXPECT_EQ(shownImage(*sheet).pixelColor(20, 20).rgb(), QColor(Qt::gray).rgb());
        ASSERT_NE(shownAttachment(*sheet), nullptr);
        EXPECT_EQ(shownAttachment(*sheet)->fileWrapper(), nullptr);
        EXPECT_TRUE(sheet->textStorage()->attributesAtIndex(well.range().location).value(QVXMLStorageElement::DefaultTextAttributeName).toBool());
        const QStringList refusals = log.lines().filter(QStringLiteral("is not shown"));
        ASSERT_EQ(refusals.size(), 1) << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(refusals.first().contains(value->stringValue())) << refusals.first().toStdString();
        EXPECT_TRUE(refusals.first().contains(QString::fromUtf8(test.reason))) << refusals.first().toStdString();

        SheetCommandRecorder target;
        EXPECT_TRUE(well.doCommand(QStringLiteral("deleteBackward:"), target));
        EXPECT_TRUE(model.portraits().isEmpty());
    }
}

// Delete clears the property in one undoable step and the default image comes back; on the default
// image Delete is not the well's to handle. Undo brings the image item back.
TEST(SheetImageWell, DeleteClearsInOneUndoStep)
{
    ImageWellModel model;
    qv::Ref<QVXMLStorageDocument> sheet = showWell(model);
    QVImageWellObjectElement& well = wellOf(*sheet);
    SheetCommandRecorder target;
    EXPECT_FALSE(well.doCommand(QStringLiteral("deleteBackward:"), target));
    EXPECT_FALSE(model.undo->canUndo());

    model.mara->addValue(*model.square, PortraitProperty);
    EXPECT_EQ(well.imageResource(), model.square.get());
    EXPECT_EQ(shownImage(*sheet).size(), QSize(200, 200));
    for (const QString& command : { QStringLiteral("deleteBackward:"), QStringLiteral("deleteForward:") }) {
        SCOPED_TRACE(command.toStdString());
        model.undo->beginUndoGrouping();
        EXPECT_TRUE(well.doCommand(command, target));
        model.undo->endUndoGrouping();
        EXPECT_TRUE(model.portraits().isEmpty());
        EXPECT_EQ(well.imageResource(), nullptr);
        EXPECT_EQ(shownImage(*sheet).size(), QSize(40, 40));
        EXPECT_EQ(text(*sheet), QStringLiteral("Portrait\n\uFFFC\nAfter\n"));
        model.undo->undo();
        EXPECT_EQ(model.portraits(), QStringList { model.square->stringValue() });
        EXPECT_EQ(well.imageResource(), model.square.get());
        EXPECT_EQ(shownImage(*sheet).size(), QSize(200, 200));
        EXPECT_FALSE(model.undo->canUndo());
    }
    // Other commands are not the well's.
    EXPECT_FALSE(well.doCommand(QStringLiteral("insertNewline:"), target));
}

// Project items dragged over the well: only image items are taken, the first of several when dropped;
// image data is stored in the project first. Each drop is one undoable replace.
TEST(SheetImageWell, DropsImageItemsAndImageData)
{
    ImageWellModel model;
    model.mara->addValue(*model.tall, PortraitProperty);
    qv::Ref<QVXMLStorageDocument> sheet = showWell(model);
    QVImageWellObjectElement& well = wellOf(*sheet);

    const struct {
        const char* name;
        RDFResourceList items;
        bool acceptable;
    } drags[] = {
        { "two images", { *model.square, *model.tall }, true },
        { "a note", { *model.note }, false },
        { "an image and a note", { *model.square, *model.note }, false },
        { "nothing", {}, false },
    };
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.name);
        std::unique_ptr<QMimeData> data = ImageWellModel::dragOf(drag.items);
        EXPECT_EQ(well.canInitWithResourcesOnPasteboard(*data), drag.acceptable);
    }

    // Two image items dropped: the first is shown; undo brings the earlier one back.
    std::unique_ptr<QMimeData> two = ImageWellModel::dragOf({ *model.square, *model.tall });
    qv::Ref<QVXMLDragEvent> over = QVXMLDragEvent::dragEventWithTarget(&well, QVImageWellObjectElement::DragUpdatedEvent, two.get());
    EXPECT_TRUE(well.dispatchEvent(*over));
    EXPECT_TRUE(well.mouseOver());
    qv::Ref<QVXMLDragEvent> drop = QVXMLDragEvent::dragEventWithTarget(&well, QVImageWellObjectElement::DragDroppedEvent, two.get());
    model.undo->beginUndoGrouping();
    EXPECT_TRUE(well.dispatchEvent(*drop));
    model.undo->endUndoGrouping();
    EXPECT_FALSE(well.mouseOver());
    EXPECT_EQ(model.portraits(), QStringList { model.square->stringValue() });
    EXPECT_EQ(shownImage(*sheet).size(), QSize(200, 200));
    model.undo->undo();
    EXPECT_EQ(model.portraits(), QStringList { model.tall->stringValue() });
    EXPECT_EQ(shownImage(*sheet).size(), QSize(120, 160));

    // A note is refused: not accepted over the well and no highlight.
    std::unique_ptr<QMimeData> note = ImageWellModel::dragOf({ *model.note });
    qv::Ref<QVXMLDragEvent> noteOver = QVXMLDragEvent::dragEventWithTarget(&well, QVImageWellObjectElement::DragUpdatedEvent, note.get());
    EXPECT_FALSE(well.dispatchEvent(*noteOver));
    EXPECT_FALSE(well.mouseOver());

    // Image data from elsewhere becomes an image item of the project.
    QMimeData picture;
    QImage red(30, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    picture.setImageData(red);
    qv::Ref<QVXMLDragEvent> pictureDrop = QVXMLDragEvent::dragEventWithTarget(&well, QVImageWellObjectElement::DragDroppedEvent, &picture);
    EXPECT_TRUE(well.dispatchEvent(*pictureDrop));
    EXPECT_EQ(model.added, QList<QSize> { QSize(30, 20) });
    EXPECT_EQ(shownImage(*sheet).size(), QSize(30, 20));
    ASSERT_EQ(model.portraits().size(), 1);
    EXPECT_TRUE(model.portraits().first().endsWith(QStringLiteral("added1.png")));
}

// Image data over the well draws a 3-point frame in the selection colour from the enter event on; it
// goes on leave.
TEST(SheetImageWell, DragHighlightIsAThreePointFrame)
{
    ImageWellModel model;
    model.mara->addValue(*model.square, PortraitProperty);
    qv::Ref<QVXMLStorageDocument> sheet = showWell(model);
    QVImageWellObjectElement& well = wellOf(*sheet);
    QMimeData picture;
    QImage blue(10, 10, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    picture.setImageData(blue);

    const QColor highlight = QGuiApplication::palette().color(QPalette::Highlight);
    qv::Ref<QVXMLDragEvent> enter = QVXMLDragEvent::dragEventWithTarget(&well, QVImageWellObjectElement::DragEnteredEvent, &picture);
    EXPECT_TRUE(well.dispatchEvent(*enter));
    QImage framed = shownImage(*sheet);
    ASSERT_EQ(framed.size(), QSize(200, 200));
    for (int inset : { 0, 1, 2 }) {
        SCOPED_TRACE(inset);
        EXPECT_EQ(framed.pixelColor(100, inset).rgb(), highlight.rgb());
        EXPECT_EQ(framed.pixelColor(inset, 100).rgb(), highlight.rgb());
        EXPECT_EQ(framed.pixelColor(199 - inset, 100).rgb(), highlight.rgb());
    }
    EXPECT_EQ(framed.pixelColor(100, 3).rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(framed.pixelColor(100, 100).rgb(), QColor(Qt::red).rgb());

    qv::Ref<QVXMLDragEvent> leave = QVXMLDragEvent::dragEventWithTarget(&well, QVImageWellObjectElement::DragExitedEvent, &picture);
    (void)well.dispatchEvent(*leave);
    EXPECT_FALSE(well.mouseOver());
    EXPECT_EQ(shownImage(*sheet).pixelColor(100, 0).rgb(), QColor(Qt::red).rgb());
}

// A template changing a parameter after loading re-reads the item and the property.
TEST(SheetImageWell, FollowsItsParameters)
{
    ImageWellModel model;
    model.tobin->addValue(*model.tall, PortraitProperty);
    qv::Ref<QVXMLStorageDocument> sheet = showWell(model);
    QVImageWellObjectElement& well = wellOf(*sheet);
    EXPECT_EQ(shownImage(*sheet).size(), QSize(40, 40));
    auto& resourceParam = dynamic_cast<QVXMLElement&>(*well.firstChild());
    resourceParam.setAttribute(QStringLiteral("value"), QStringLiteral("urn:tobin"));
    EXPECT_EQ(well.resource(), model.tobin.get());
    EXPECT_EQ(shownImage(*sheet).size(), QSize(120, 160));
    // The old item is no longer followed.
    model.mara->addValue(*model.square, PortraitProperty);
    EXPECT_EQ(shownImage(*sheet).size(), QSize(120, 160));
}

TEST(SheetImageWell, ProgrammingErrors)
{
    ImageWellModel model;
    qv::Ref<QVXMLStorageDocument> sheet = showWell(model);
    QVImageWellObjectElement& well = wellOf(*sheet);
    well.setPropertyURI(QString());
    qv::Ref<QVXMLDragEvent> drop = QVXMLDragEvent::dragEventWithTarget(&well, QVImageWellObjectElement::DragDroppedEvent, nullptr);
    EXPECT_EQ(assertionReason([&] { (void)well.dispatchEvent(*drop); }), QStringLiteral("onDragDrop called with no resource"));
    sheet->setController(nullptr);
    EXPECT_EQ(assertionReason([&] { well.setImageResourceWithUndo(nullptr); }), QStringLiteral("No project document associated with the image well. Forget to set it?"));
    EXPECT_EQ(assertionReason([&] { well.updateParams(); }), QStringLiteral("Model property not set in owner document"));
}

// On a sheet page, as a writer uses the well: a click selects the image, Delete clears it and Undo
// brings it back; a double click opens the picture dialog, whose OK stores its picture in the project.
TEST(SheetImageWell, ClickDeleteUndoAndThePictureDialogOnAPage)
{
    ImageWellModel model;
    model.mara->addValue(*model.square, PortraitProperty);
    // A resource chooser above the well: Mara's home.
    model.mara->addValue(*model.model()->findResource(QStringLiteral("urn:tobin-place")), HomeProperty);
    const QString home = QStringLiteral("<p>Home: <object id='home' type='application/x-quorvel-control' classid='resource'>"
                                        "<param name='resource' value='urn:mara'/><param name='property-keypath' value='home'/></object></p>");
    SheetPage page = showSheetPage(sheettest::page(home + imageWell(model, QStringLiteral("width='120' height='160'"))), &model);
    model.pageUndo = page.view->undoManager();
    page.controller->scrollView()->show();
    page.view->setFocus();
    QApplication::processEvents();
    saveScreenshotIfAsked(page, QStringLiteral("-well"));
    const qint64 well = page.start(QStringLiteral("well"));

    QTest::mouseClick(page.view->viewport(), Qt::LeftButton, {}, pointOfCharacter(*page.view, well));
    QApplication::processEvents();
    EXPECT_EQ(page.view->selectedRange(), (qv::Range { well, 1 }));
    EXPECT_EQ(page.controller->shortcutTextsForTextView(page.view).tab, QStringLiteral("Not Available"));
    QTest::keyClick(page.view, Qt::Key_Backspace);
    QApplication::processEvents();
    EXPECT_TRUE(model.portraits().isEmpty());
    EXPECT_EQ(page.text(), QStringLiteral("Home: Tobin\nPortrait\n\uFFFC\nAfter\n"));
    QTest::keyClick(page.view, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(model.portraits(), QStringList { model.square->stringValue() });

    QTest::mouseDClick(page.view->viewport(), Qt::LeftButton, {}, pointOfCharacter(*page.view, well));
    QApplication::processEvents();
    QVImageWellPictureDialog* dialog = page.view->window()->findChild<QVImageWellPictureDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    auto* informational = dialog->findChild<QLabel*>(QStringLiteral("informationalText"));
    ASSERT_NE(informational, nullptr);
    EXPECT_EQ(informational->text(), QStringLiteral("Drop an Image Here"));
    EXPECT_EQ(dialog->image().size(), QSize(200, 200));
    saveScreenshotIfAsked(*dialog, QStringLiteral("-picture"));
    QImage blue(50, 50, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    dialog->setImage(blue);
    dialog->accept();
    QApplication::processEvents();
    EXPECT_EQ(model.added, QList<QSize> { QSize(50, 50) });
    ASSERT_EQ(model.portraits().size(), 1);
    EXPECT_TRUE(model.portraits().first().endsWith(QStringLiteral("added1.png")));
}
