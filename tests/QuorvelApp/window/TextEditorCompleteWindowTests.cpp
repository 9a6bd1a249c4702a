// The text editor as a writer uses it in the real project window, in one sitting: a style made from the
// selection, applied from the Styles pane of the inspector and with its Ctrl+Meta key, redefined, each
// step undone; a heading level from the Format menu, undone; a comment written in its popover
// and edited in the comments inspector, a bookmark, both deleted and brought back; an image inserted and
// resized, the resize undone and done again; then File ▸ Save, the window closed and the project opened
// again: the style, the comment with the inspector's edit, the bookmark and the image are all back.

#include "TextEditorWindowSupport.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/editor/commentpopover/QXCommentController.h"
#include "QVAppKit/editors/styles/dialogs/QVCreateStyleController.h"
#include "QVAppKit/window/inspectors/QXCommentInspector.h"
#include "QVAppKit/window/inspectors/QXInspectorController.h"
#include "QVAppKit/window/inspectors/QXInspectorView.h"
#include "QVAppKit/window/inspectors/QXTextFormatInspector.h"
#include "QVAppKit/views/themes/views/QXInspectorPane.h"

#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/text/ParagraphStyle.h"

#include <QCheckBox>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

class TextEditorComplete : public windowtest::TextEditorWindowFixture {
protected:
    static QXInspectorController& panelOf(MainWindowController& window) { return *dynamic_cast<QXInspectorController*>(window.partController(MainWindowInspectorPart)); }
    // Clicks the row of the Styles pane that shows the style (the middle of the row, not its info button).
    static void clickStyleRow(QXTextFormatInspector& format, const QString& name)
    {
        QXInspectorPane* pane = format.inspectorView()->paneWithIdentifier(QXTextFormatInspector::PaneIdentifier::styles);
        ASSERT_TRUE(pane);
        if (pane->isCollapsed())
            QTest::mouseClick(pane->headerView(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 12));
        auto* list = format.view()->findChild<QListWidget*>(QStringLiteral("stylesTableView"));
        ASSERT_TRUE(list);
        QListWidgetItem* row = list->findItems(name, Qt::MatchStartsWith).value(0);
        ASSERT_TRUE(row) << name.toStdString();
        list->scrollToItem(row);
        const QRect cell = list->visualItemRect(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left() + 20, cell.center().y()));
        QCoreApplication::processEvents();
    }
};

TEST_F(TextEditorComplete, StylesCommentsBookmarksAndImagesMadeUndoneSavedAndOpenedAgain)
{
    MainWindowController& window = newProject();
    qv::TextView* view = newText(window);
    ASSERT_TRUE(view);
    QXTextController* editor = editorOf(window);
    ASSERT_TRUE(editor);
    const QString first = "Gulls circled the old pier.";
    const QString second = "The tide came in slowly.";
    QTest::keyClicks(view, first);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, second);
    QCoreApplication::processEvents();
    qv::TextStorage& text = *view->textStorage();
    QVStylesheet& sheet = *editor->stylesheet();
    qv::Ref<QXStyledTextObject> textObject(*editor->styledTextObject());
    QVStyle* typed = styleAt(text, 0);
    ASSERT_TRUE(typed);
    const qint64 secondAt = first.size() + 1;

    // Format ▸ Style ▸ New Style from Selection…, named "Aside", not applied at once.
    view->setSelectedRange({ 0, 5 });
    newStyleFromSelection(window, "Aside");
    qv::RefPtr<QVStyle> aside = sheet.styleForDisplayName("Aside");
    ASSERT_TRUE(aside);

    // Applied to the second paragraph from the Styles pane, and undone.
    chooseMenuItem(window, "toggleInspectors");
    ASSERT_TRUE(window.inspectorVisible());
    QXInspectorController& panel = panelOf(window);
    ASSERT_EQ(panel.currentInspector(), &panel.textFormatInspector());
    view->setFocus();
    view->setSelectedRange({ secondAt + 3, 0 });
    QCoreApplication::processEvents();
    clickStyleRow(panel.textFormatInspector(), "Aside");
    EXPECT_EQ(styleAt(text, secondAt), aside.get());
    EXPECT_EQ(styleAt(text, 0), typed);
    chooseMenuItem(window, "undo");
    EXPECT_EQ(styleAt(text, secondAt), typed);

    // Applied to the first paragraph with its Ctrl+Meta key from the Paragraph Styles menu, undone, redone.
    qv::MenuItem* apply = styleItem(window, "applyStyle", "Aside");
    ASSERT_TRUE(apply);
    ASSERT_FALSE(apply->shortcut().isEmpty());
    const QKeyCombination key = apply->shortcut()[0];
    EXPECT_EQ(key.keyboardModifiers(), Qt::ControlModifier | Qt::MetaModifier);
    view->setFocus();
    view->setSelectedRange({ 3, 0 });
    QTest::keyClick(view, key.key(), key.keyboardModifiers());
    QCoreApplication::processEvents();
    EXPECT_EQ(styleAt(text, 0), aside.get());
    chooseMenuItem(window, "undo");
    EXPECT_EQ(styleAt(text, 0), typed);
    chooseMenuItem(window, "redo");
    EXPECT_EQ(styleAt(text, 0), aside.get());

    // A bigger font, then Redefine Style from Selection; undone and done again.
    const double size = pointSizeAt(text, 0) + 6;
    text.addAttribute(qv::FontAttributeName, qv::Value(qv::Font::userFontOfSize(size)), { 0, first.size() + 1 });
    view->setTypingAttributes(text.attributesAtIndex(0));
    view->setSelectedRange({ 3, 0 });
    chooseMenuItem(window, "redefineStyleFromSelection");
    ASSERT_NE(sheet.styleForDisplayName("Aside").get(), aside.get());
    EXPECT_EQ(sheet.styleForDisplayName("Aside")->fontSize(), size);
    chooseMenuItem(window, "undo");
    EXPECT_EQ(sheet.styleForDisplayName("Aside").get(), aside.get());
    chooseMenuItem(window, "redo");
    const qv::RefPtr<QVStyle> redefined = sheet.styleForDisplayName("Aside");
    EXPECT_EQ(redefined->fontSize(), size);
    EXPECT_EQ(styleAt(text, 0), redefined.get());

    // Format ▸ Style ▸ Heading Level ▸ Heading 1 on the second paragraph, undone.
    view->setFocus();
    view->setSelectedRange({ secondAt + 4, 0 });
    qv::MenuItem* bodyLevel = menuItemOf(window, "applyHeadingLevel");
    ASSERT_TRUE(bodyLevel && bodyLevel->parentMenu());
    EXPECT_EQ(bodyLevel->state(), qv::ControlState::On) << "the paragraph is body text";
    qv::MenuItem* heading1 = nullptr;
    for (qv::MenuItem* item : bodyLevel->parentMenu()->items())
        heading1 = item->action() == "applyHeadingLevel" && item->tag() == 1 ? item : heading1;
    ASSERT_TRUE(heading1);
    heading1->parentMenu()->update();
    ASSERT_TRUE(heading1->isEnabled());
    heading1->trigger();
    QCoreApplication::processEvents();
    auto levelAt = [&](qint64 index) { return text.attribute(qv::ParagraphStyleAttributeName, index).object<qv::ParagraphStyle>()->headerLevel(); };
    EXPECT_EQ(levelAt(secondAt), 1);
    EXPECT_EQ(levelAt(0), 0);
    chooseMenuItem(window, "undo");
    EXPECT_EQ(levelAt(secondAt), 0);

    // A comment over "pier", written in its popover and edited in the comments inspector.
    const QString written = text.string();
    view->setFocus();
    const qint64 pier = first.indexOf("pier");
    view->setSelectedRange({ pier, 4 });
    chooseMenuItem(window, "addNote");
    ASSERT_TRUE(editor->comments().commentController()) << "the popover is open";
    QTest::keyClicks(editor->comments().commentController()->textView(), "Which pier?");
    editor->comments().closeCommentPopover();
    QXTextMarker* comment = text.attribute(QXTextMarkerAttributeName, pier + 1).object<QXTextMarker>();
    ASSERT_TRUE(comment);
    const QString commentID = comment->identifier();
    QTest::mouseClick(panel.buttonForType(QXCommentInspectorType), Qt::LeftButton);
    auto* comments = dynamic_cast<QXCommentInspector*>(panel.currentInspector());
    ASSERT_TRUE(comments);
    ASSERT_EQ(comments->numberOfRows(), 1);
    QListView* list = comments->tableView();
    QCoreApplication::processEvents();
    const QRect row = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(row.left() + 20, row.top() + 8));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F2);
    auto* field = list->findChild<QPlainTextEdit*>(QStringLiteral("commentEditor"));
    ASSERT_TRUE(field) << "the comment is edited in place";
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, " The north one.");
    QTest::keyClick(field, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(comment->representedObject().toString(), "Which pier? The north one.");

    // A bookmark before "tide"; then both deleted (the comment with the Delete key in the inspector's list,
    // the bookmark's icon with Backspace) and brought back by Edit ▸ Undo.
    view->setFocus();
    const qint64 tide = secondAt + second.indexOf("tide");
    view->setSelectedRange({ tide, 0 });
    chooseMenuItem(window, "addBookmark");
    QXTextMarker* bookmark = text.attribute(QXTextMarkerAttributeName, tide).object<QXTextMarker>();
    ASSERT_TRUE(bookmark);
    ASSERT_EQ(bookmark->textMarkerType(), QXTextMarker::Bookmark);
    const QString bookmarkID = bookmark->identifier();
    ASSERT_EQ(textObject->markers().size(), 2);
    view->setFocus();
    view->setSelectedRange({ pier + 1, 0 });
    QCoreApplication::processEvents();
    ASSERT_EQ(comments->selectedRows(), QList<int> { 0 });
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    QCoreApplication::processEvents();
    view->setFocus();
    view->setSelectedRange({ tide, 1 });
    QTest::keyClick(view, Qt::Key_Backspace);
    QCoreApplication::processEvents();
    EXPECT_TRUE(textObject->markers().isEmpty());
    EXPECT_EQ(text.string(), written);
    chooseMenuItem(window, "undo");
    chooseMenuItem(window, "undo");
    ASSERT_EQ(textObject->markers().size(), 2);
    EXPECT_EQ(textObject->markerForIdentifier(commentID)->representedObject().toString(), "Which pier? The north one.");

    // An image at the end, resized by its handle, the resize undone and done again.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 40));
    const QString imagePath = scratch.filePath("pier.png");
    ASSERT_TRUE(picture.save(imagePath));
    view->setFocus();
    view->setSelectedRange({ text.length(), 0 });
    insertImageThroughPanel(window, imagePath);
    const qint64 imageAt = indexOfImage(text);
    ASSERT_NE(imageAt, qv::NotFound);
    dragCorner(*view, imageAt, { -60, -10 });
    const QSizeF resized = imageCellAt(text, imageAt)->image().deviceIndependentSize();
    EXPECT_LT(resized.width(), 200);
    chooseMenuItem(window, "undo");
    EXPECT_EQ(imageCellAt(text, imageAt)->image().deviceIndependentSize(), QSizeF(200, 100));
    chooseMenuItem(window, "redo");
    EXPECT_EQ(imageCellAt(text, imageAt)->image().deviceIndependentSize(), resized);

    // Saved, closed, opened again: everything is back.
    MainWindowController* reopened = saveCloseAndReopen(window, "Pier");
    ASSERT_TRUE(reopened);
    QXTextController* shown = editorOf(*reopened);
    const qv::TextStorage& back = shown->textStorage();
    QVStyle* asideBack = shown->stylesheet()->styleForDisplayName("Aside").get();
    ASSERT_TRUE(asideBack) << "the style is back";
    EXPECT_EQ(asideBack->fontSize(), size) << "as redefined";
    EXPECT_EQ(styleAt(back, 0), asideBack) << "on its paragraph";
    EXPECT_NE(styleAt(back, back.string().indexOf("tide")), asideBack);
    QXStyledTextObject& reread = *shown->styledTextObject();
    ASSERT_TRUE(reread.markerForIdentifier(commentID)) << "the comment is back";
    EXPECT_EQ(reread.markerForIdentifier(commentID)->representedObject().toString(), "Which pier? The north one.") << "with the inspector's edit";
    ASSERT_TRUE(reread.markerForIdentifier(bookmarkID)) << "the bookmark is back";
    const qint64 imageBack = indexOfImage(back);
    ASSERT_NE(imageBack, qv::NotFound) << "the image is back";
    EXPECT_EQ(imageCellAt(back, imageBack)->image().deviceIndependentSize(), resized);
}

} // namespace
