// The character sheet's picture in the real project window, as a writer gives a character a face: a
// picture file dragged in from the file manager becomes an image of the project and the character's
// picture; an image row of the sidebar dragged over the well draws the drop frame and, dropped, replaces
// the picture in one undo step; a text row is refused; a double click opens the picture dialog; Delete
// clears the picture in one undo step; the picture is back after the project is saved and opened again.
// Every drag goes through the sheet's text view as the window delivers it.

#include "StorySheetWindowSupport.h"

#include "plugins/CharacterController.h"

#include "QVAppKit/editors/sheets/QVImageWellObjectElement.h"
#include "QVAppKit/editors/sheets/QVImageWellPictureDialog.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFItem.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextAttachmentCell.h"

#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPalette>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using windowtest::StorySheetWindowFixture;

const QString PictureProperty = QStringLiteral("http://www.quorvel.com/rdf/2.0/quorvel#picture");

class CharacterPictureWindowTest : public StorySheetWindowFixture {
protected:
    static QXRolloverTextView* sheetView(StorySheetController& sheet) { return dynamic_cast<QXRolloverTextView*>(sheet.firstTextView()); }
    static QVImageWellObjectElement* wellOf(StorySheetController& sheet) { return dynamic_cast<QVImageWellObjectElement*>(elementWithId(sheet, "picture")); }
    // Where the well's image shows in the view's viewport.
    static QPoint wellPoint(StorySheetController& sheet)
    {
        QXRolloverTextView* view = sheetView(sheet);
        QVImageWellObjectElement* well = wellOf(sheet);
        if (!view || !well)
            return {};
        const std::optional<QRectF> rect = view->boundingRectForCharacterRange({ well->range().location, 1 });
        EXPECT_TRUE(rect.has_value());
        return rect ? view->viewportPointFromView(rect->center() + view->textContainerOrigin()).toPoint() : QPoint();
    }
    // What a drag of `data` to the point does: it enters the viewport and moves over the point twice, as
    // the window delivers a drag; `accepted` tells whether the last move may drop, and the drop follows
    // when it may. Answers whether the drop was taken.
    static bool dragTo(QWidget& viewport, const QMimeData& data, QPoint at, bool* accepted, const std::function<void()>& whileOver = {})
    {
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&viewport, &enter);
        QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&viewport, &move);
        QDragMoveEvent again(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&viewport, &again);
        *accepted = again.isAccepted();
        if (whileOver)
            whileOver();
        if (!*accepted) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(&viewport, &leave);
            return false;
        }
        QDropEvent dropped(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&viewport, &dropped);
        QCoreApplication::processEvents();
        return dropped.isAccepted();
    }
    // The sidebar's drag data for the row with the title, as dragging the row makes it.
    static std::unique_ptr<QMimeData> rowDrag(QTreeView& sidebar, const QString& title)
    {
        const QModelIndex row = indexOfTitle(sidebar, title);
        EXPECT_TRUE(row.isValid()) << title.toStdString();
        return std::unique_ptr<QMimeData>(sidebar.model()->mimeData({ row }));
    }
    // A picture file in the scratch folder, as the file manager drags it.
    std::unique_ptr<QMimeData> fileDrag(const QString& name, Qt::GlobalColor color)
    {
        QImage picture(60, 80, QImage::Format_RGB32);
        picture.fill(color);
        const QString path = scratch.filePath(name);
        EXPECT_TRUE(picture.save(path));
        auto data = std::make_unique<QMimeData>();
        data->setUrls({ QUrl::fromLocalFile(path) });
        return data;
    }
    static QString pictureOf(const RDFResource& character)
    {
        const QList<qv::Ref<RDFItem>> values = character.valuesForProperty(PictureProperty);
        return values.isEmpty() ? QString() : values.last()->stringValue();
    }
    // The project may store a picture compressed: its colours come back within a few steps.
    static bool isNearly(const QColor& shown, const QColor& expected)
    {
        return std::abs(shown.red() - expected.red()) + std::abs(shown.green() - expected.green()) + std::abs(shown.blue() - expected.blue()) <= 12;
    }
    static QString titleOfItem(MainWindowController& window, const QString& uri)
    {
        qv::RefPtr<RDFResource> item = window.quorvelDocument()->model()->findResource(uri);
        return item ? item->title() : QString();
    }
};

TEST_F(CharacterPictureWindowTest, PicturesDroppedOnTheCharacterSheetAreSetUndoneClearedAndSaved)
{
    MainWindowController& window = newActiveProject();
    QTreeView& sidebar = outlineViewOf(window);
    chooseMenuItem(window, "addTextFile");
    QLineEdit* rowTitle = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (rowTitle = sidebar.findChild<QLineEdit*>()) && rowTitle->isVisible(); }, 2000));
    QTest::keyClicks(rowTitle, "Notes");
    QTest::keyClick(rowTitle, Qt::Key_Return);

    QString name;
    CharacterController* sheet = newStorySheet<CharacterController>(window, "Character", name);
    ASSERT_TRUE(sheet);
    const qv::RefPtr<RDFResource> character(sheet->item());
    ASSERT_TRUE(character);
    QXRolloverTextView* view = sheetView(*sheet);
    ASSERT_TRUE(view);
    QVImageWellObjectElement* well = wellOf(*sheet);
    ASSERT_TRUE(well) << "the character sheet has a picture well";
    EXPECT_FALSE(well->image().isNull()) << "the well shows the shipped placeholder";
    EXPECT_EQ(pictureOf(*character), "");

    // A picture file from outside: it becomes an image of the project and the character's picture.
    bool accepted = false;
    std::unique_ptr<QMimeData> green = fileDrag("green.png", Qt::green);
    EXPECT_TRUE(dragTo(*view->viewport(), *green, wellPoint(*sheet), &accepted));
    EXPECT_TRUE(accepted);
    const QString greenItem = pictureOf(*character);
    ASSERT_FALSE(greenItem.isEmpty());
    // Named after its file (stored as the project stores pictures).
    const QString greenTitle = titleOfItem(window, greenItem);
    EXPECT_TRUE(greenTitle.startsWith("green.")) << greenTitle.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return indexOfTitle(sidebar, greenTitle).isValid(); }, 2000)) << "the image shows in the sidebar";
    well = wellOf(*sheet);
    ASSERT_TRUE(well);
    EXPECT_TRUE(isNearly(well->image().pixelColor(30, 40), Qt::green)) << well->image().pixelColor(30, 40).name().toStdString();

    std::unique_ptr<QMimeData> blue = fileDrag("blue.png", Qt::blue);
    EXPECT_TRUE(dragTo(*view->viewport(), *blue, wellPoint(*sheet), &accepted));
    const QString blueItem = pictureOf(*character);
    EXPECT_TRUE(titleOfItem(window, blueItem).startsWith("blue.")) << titleOfItem(window, blueItem).toStdString();

    // Saved, so that the next drop's edit shows.
    chooseMenuItem(window, "saveDocument");
    answerSavePanel(window.window(), scratch.filePath("Pictures.quorv"));
    waitForSave(*window.document());
    EXPECT_FALSE(window.document()->isDocumentEdited());

    // The sidebar's green image row over the well draws the 3-point frame; dropped, it is the picture.
    std::unique_ptr<QMimeData> greenRow = rowDrag(sidebar, greenTitle);
    ASSERT_TRUE(greenRow);
    QImage framed;
    EXPECT_TRUE(dragTo(*view->viewport(), *greenRow, wellPoint(*sheet), &accepted, [&] {
        if (QVImageWellObjectElement* over = wellOf(*sheet); over && over->mouseOver()) {
            const qint64 at = over->range().location;
            if (auto* attachment = sheet->xmlDocument()->textStorage()->attributesAtIndex(at).value(qv::AttachmentAttributeName).object<qv::TextAttachment>())
                framed = attachment->attachmentCell() ? attachment->attachmentCell()->image() : QImage();
        }
    }));
    EXPECT_TRUE(accepted) << "an image row may be dropped on the well";
    ASSERT_FALSE(framed.isNull()) << "the well is highlighted while the row is over it";
    const QRgb highlight = QGuiApplication::palette().color(QPalette::Highlight).rgb();
    for (int inset : { 0, 1, 2 })
        EXPECT_EQ(framed.pixelColor(framed.width() / 2, inset).rgb(), highlight) << inset;
    EXPECT_NE(framed.pixelColor(framed.width() / 2, framed.height() / 2).rgb(), highlight);
    EXPECT_EQ(pictureOf(*character), greenItem);
    ASSERT_TRUE(wellOf(*sheet));
    EXPECT_FALSE(wellOf(*sheet)->mouseOver()) << "the frame goes with the drop";
    EXPECT_TRUE(window.document()->isDocumentEdited()) << "the drop marks the project edited";

    // A drag that moves on over the well and then leaves the view takes the frame with it, and drops nothing.
    {
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(wellPoint(*sheet), actions, greenRow.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(wellPoint(*sheet), actions, greenRow.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        ASSERT_TRUE(wellOf(*sheet));
        EXPECT_TRUE(wellOf(*sheet)->mouseOver()) << "the frame shows while the row is over the well";
        QDragLeaveEvent leave;
        QApplication::sendEvent(view->viewport(), &leave);
        ASSERT_TRUE(wellOf(*sheet));
        EXPECT_FALSE(wellOf(*sheet)->mouseOver()) << "the frame goes when the drag leaves";
        EXPECT_EQ(pictureOf(*character), greenItem);
    }

    // One undo step brings the blue picture back.
    chooseMenuItem(window, "undo");
    EXPECT_EQ(pictureOf(*character), blueItem);
    chooseMenuItem(window, "redo");
    EXPECT_EQ(pictureOf(*character), greenItem);

    // A text row is refused and changes nothing.
    std::unique_ptr<QMimeData> notesRow = rowDrag(sidebar, "Notes");
    ASSERT_TRUE(notesRow);
    EXPECT_FALSE(dragTo(*view->viewport(), *notesRow, wellPoint(*sheet), &accepted));
    EXPECT_FALSE(accepted);
    EXPECT_EQ(pictureOf(*character), greenItem);

    // A double click opens the picture dialog.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, wellPoint(*sheet));
    QVImageWellPictureDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = window.window()->findChild<QVImageWellPictureDialog*>()) && dialog->isVisible(); }, 2000));
    bool prompts = false;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        prompts = prompts || label->text() == "Drop an Image Here";
    EXPECT_TRUE(prompts);
    dialog->reject();
    QCoreApplication::processEvents();

    // OK on the picture the dialog opened with changes nothing and adds no image.
    const qsizetype images = window.quorvelDocument()->model()->resourcesOfType(QVImageClass).size();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, wellPoint(*sheet));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = window.window()->findChild<QVImageWellPictureDialog*>()) && dialog->isVisible(); }, 2000));
    dialog->accept();
    QCoreApplication::processEvents();
    EXPECT_EQ(pictureOf(*character), greenItem);
    EXPECT_EQ(window.quorvelDocument()->model()->resourcesOfType(QVImageClass).size(), images);

    // A picture file dropped on the dialog becomes the picture and keeps its file's name; undo goes back.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, wellPoint(*sheet));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = window.window()->findChild<QVImageWellPictureDialog*>()) && dialog->isVisible(); }, 2000));
    std::unique_ptr<QMimeData> red = fileDrag("red.png", Qt::red);
    const QPoint middle = dialog->rect().center();
    QDragEnterEvent enterDialog(middle, Qt::CopyAction, red.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog, &enterDialog);
    QDropEvent dropOnDialog(middle, Qt::CopyAction, red.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog, &dropOnDialog);
    EXPECT_TRUE(dropOnDialog.isAccepted());
    dialog->accept();
    QCoreApplication::processEvents();
    const QString redTitle = titleOfItem(window, pictureOf(*character));
    EXPECT_TRUE(redTitle.startsWith("red.")) << redTitle.toStdString();
    chooseMenuItem(window, "undo");
    EXPECT_EQ(pictureOf(*character), greenItem);

    // Delete on the selected picture clears it, in one undo step.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, wellPoint(*sheet));
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(pictureOf(*character), "");
    chooseMenuItem(window, "undo");
    EXPECT_EQ(pictureOf(*character), greenItem);
    saveShot(window, "character-picture");

    MainWindowController* reopened = saveCloseAndReopenFromRecent(window);
    ASSERT_TRUE(reopened);
    CharacterController* again = openRow<CharacterController>(*reopened, name);
    ASSERT_TRUE(again && again->item());
    EXPECT_EQ(titleOfItem(*reopened, pictureOf(*again->item())), greenTitle);
    ASSERT_TRUE(wellOf(*again));
    EXPECT_TRUE(isNearly(wellOf(*again)->image().pixelColor(30, 40), Qt::green)) << wellOf(*again)->image().pixelColor(30, 40).name().toStdString();
}

} // namespace
