// Clicks on what a text holds besides letters, in the real project window: a click on a point comment's
// icon opens that comment, a click on a letter opens nothing; a double click on a picture opens its image
// item in the pane; a press on a picture away from its handles drags it to another place in the text.

#include "TextEditorWindowSupport.h"

#include "QuorvelApp/editors/imageviewer/QXImageController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/editor/commentpopover/QXCommentController.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVRDF/RDFModel.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include <QPlainTextEdit>
#include <QTimer>
#include <QWindow>

namespace {

class TextClicksWindow : public windowtest::TextEditorWindowFixture {
protected:
    // The middle of the character's glyph, in the viewport's coordinates.
    static QPoint centreOfCharacter(const qv::TextView& view, qint64 index)
    {
        const std::optional<QRectF> glyph = view.boundingRectForCharacterRange({ index, 1 });
        EXPECT_TRUE(glyph && !glyph->isEmpty()) << "character " << index << " is laid out";
        return glyph ? view.viewportPointFromView(glyph->translated(view.textContainerOrigin()).center()).toPoint() : QPoint();
    }
    static void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // A picture of 60 × 40 inserted at the end of the text through Format ▸ Insert Image…; its index.
    qint64 insertPicture(MainWindowController& window, qv::TextView& view)
    {
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(QColor(200, 120, 40));
        const QString path = scratch.filePath("lantern.png");
        EXPECT_TRUE(picture.save(path));
        view.setFocus();
        view.setSelectedRange({ view.textStorage()->length(), 0 });
        insertImageThroughPanel(window, path);
        QCoreApplication::processEvents();
        return indexOfImage(*view.textStorage());
    }
};

TEST_F(TextClicksWindow, AClickOnAPointCommentsIconOpensThatCommentAndOnALetterNothing)
{
    MainWindowController& window = newProject();
    qv::TextView* view = newText(window);
    ASSERT_TRUE(view);
    QXTextController* editor = editorOf(window);
    ASSERT_TRUE(editor);
    QTest::keyClicks(view, "The tide turned at noon.");
    view->setSelectedRange({ 8, 0 });
    chooseMenuItem(window, "addNote"); // no selection: a comment with an icon
    ASSERT_TRUE(editor->comments().commentController());
    QTest::keyClicks(editor->comments().commentController()->textView(), "Which tide?");
    editor->comments().closeCommentPopover();
    qv::TextStorage& text = *view->textStorage();
    qint64 icon = qv::NotFound;
    for (qint64 i = 0; i < text.length(); ++i) {
        auto* marker = text.attribute(QXTextMarkerAttributeName, i).object<QXTextMarker>();
        if (marker && marker->textMarkerLocation() != QXTextMarker::CoversRange)
            icon = i;
    }
    ASSERT_NE(icon, qv::NotFound) << "the comment is an icon in the text";
    auto* comment = text.attribute(QXTextMarkerAttributeName, icon).object<QXTextMarker>();
    ASSERT_EQ(comment->textMarkerType(), QXTextMarker::Comment);

    // A click on a letter places the insertion point and opens nothing.
    view->setFocus();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centreOfCharacter(*view, 1));
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor->comments().commentController());
    EXPECT_EQ(view->selectedRange().length, 0);

    // A click on the icon opens its comment, the icon selected.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centreOfCharacter(*view, icon));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->comments().commentController() != nullptr; }, 2000)) << "the comment opens";
    EXPECT_EQ(editor->comments().commentController()->marker(), comment);
    EXPECT_EQ(editor->comments().commentController()->textView()->toPlainText(), "Which tide?");
    EXPECT_EQ(view->selectedRange(), qv::Range(icon, 1));
    editor->comments().closeCommentPopover();
}

TEST_F(TextClicksWindow, ADoubleClickOnAPictureOpensItsImageItemInThePane)
{
    MainWindowController& window = newProject();
    qv::TextView* view = newText(window);
    ASSERT_TRUE(view);
    QTest::keyClicks(view, "A lantern: ");
    const qint64 at = insertPicture(window, *view);
    ASSERT_NE(at, qv::NotFound);
    const QString identifier = imageCellAt(*view->textStorage(), at)->resourceIdentifier();
    ASSERT_FALSE(identifier.isEmpty()) << "the picture knows its image item";
    const qv::RefPtr<RDFResource> item = window.quorvelDocument()->model()->findResource(identifier);
    ASSERT_TRUE(item);
    QXHistoryViewController* pane = window.currentEditor();

    // One click selects the picture and keeps the text in the pane.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centreOfCharacter(*view, at));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->selectedRange(), qv::Range(at, 1));
    ASSERT_TRUE(dynamic_cast<QXTextController*>(pane->selectedViewController()));

    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centreOfCharacter(*view, at));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dynamic_cast<QXImageController*>(pane->selectedViewController()) != nullptr; }, 3000))
        << "the image item is shown";
    EXPECT_EQ(QXHistoryViewController::baseURLForURL(pane->currentURL()), QXHistoryViewController::baseURLForURL(item->URL()));
}

// Drags need a windowing system: the offscreen platform ends every drag at once. ctest runs these under
// Xvfb ("test_QuorvelApp_on_a_display"); elsewhere they are skipped.
class TextDragsOnADisplay : public TextClicksWindow {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            GTEST_SKIP() << "drag and drop needs a display (the offscreen platform ends every drag at once)";
        TextClicksWindow::SetUp();
    }
};

TEST_F(TextDragsOnADisplay, APressOnAPictureAndADragMoveItToTheDropPoint)
{
    MainWindowController& window = newProject();
    qv::TextView* view = newText(window);
    ASSERT_TRUE(view);
    QTest::keyClicks(view, "Dawn. ");
    const qint64 at = insertPicture(window, *view);
    ASSERT_EQ(at, 6);
    view->setSelectedRange({ 0, 0 });
    QCoreApplication::processEvents();

    // Pressed away from the handles, moved past the drag distance, and let go before the first letter.
    QWidget* viewport = view->viewport();
    const QPoint press = centreOfCharacter(*view, at);
    const std::optional<QRectF> first = view->boundingRectForCharacterRange({ 0, 1 });
    ASSERT_TRUE(first);
    const QPoint target = view->viewportPointFromView(first->translated(view->textContainerOrigin()).topLeft() + QPointF(1, first->height() / 2)).toPoint();
    bool released = false;
    // The drag runs its own loop, which follows the pointer through the events of the window itself:
    // the pointer moves and lets go from inside it.
    QWindow* shown = viewport->window()->windowHandle();
    ASSERT_TRUE(shown);
    const QPoint inWindow = viewport->mapTo(viewport->window(), target);
    const auto sendToWindow = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, inWindow, shown->mapToGlobal(inWindow), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(shown, &event);
    };
    QTimer::singleShot(50, [&] { sendToWindow(QEvent::MouseMove, Qt::LeftButton); });
    QTimer::singleShot(100, [&] {
        sendToWindow(QEvent::MouseButtonRelease, Qt::NoButton);
        released = true;
    });
    sendMouse(viewport, QEvent::MouseButtonPress, press, Qt::LeftButton);
    EXPECT_EQ(view->selectedRange(), qv::Range(at, 1)) << "the press selects the picture";
    sendMouse(viewport, QEvent::MouseMove, press + QPoint(0, -3 * QApplication::startDragDistance()), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return released; }, 2000));
    QCoreApplication::processEvents();
    const qv::TextStorage& text = *view->textStorage();
    EXPECT_EQ(indexOfImage(text), 0) << "the picture stands first: " << text.string().toStdString();
    EXPECT_EQ(text.string().mid(1), "Dawn. ");
    ASSERT_TRUE(imageCellAt(text, 0));
    EXPECT_EQ(imageCellAt(text, 0)->image().deviceIndependentSize(), QSizeF(60, 40)) << "the same picture";
}

} // namespace
