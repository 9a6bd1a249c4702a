// Format > Stylesheet > From Text File… in the project window: the chooser lists the project's texts, the
// writer types part of a title and presses Return, maps the styles in the change-stylesheet sheet and the
// text takes the other text's style sheet; Edit > Undo gives the old one back.

#include "../window/WindowTestSupport.h"

#include "QuorvelApp/editors/itemchooser/QXProjectItemChooser.h"
#include "QuorvelApp/editors/texteditor/QXTextController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFModel.h"
#include "QVWP/text/QVAttributeNames.h"

#include <QDialogButtonBox>

namespace {

using windowtest::WindowFixture;

// Runs the whole command in a real project window with two texts, one lending its style sheet to
// the other. The lender is given the screenplay sheet, the other text is opened in the editor, and
// the command then passes through two sheets in turn: the item chooser and the style map. Sheets
// are compared by address, which tells a copy from the lender's own object and shows that undo
// restores the very sheet used before.
class StylesheetFromTextFile : public WindowFixture {
protected:
    qv::RefPtr<RDFResource> newText(MainWindowController& window, const QString& title)
    {
        EXPECT_TRUE(qv::Application::shared().sendAction(QStringLiteral("addTextFile"), nullptr, window.window()));
        QCoreApplication::processEvents();
        // If adding the text left the focus in a line edit, Escape ends that edit before the title
        // is set on the resource.
        if (QWidget* editor = QApplication::focusWidget(); qobject_cast<QLineEdit*>(editor))
            QTest::keyClick(editor, Qt::Key_Escape);
        qv::RefPtr<RDFResource> root = window.quorvelDocument()->model()->findResource("urn:quorvel:projectItems");
        // Takes the root's last item to be the new text, which holds only as long as the action
        // appends at the top level.
        qv::RefPtr<RDFResource> text(root->items().last().ptr());
        text->setTitle(title);
        return text;
    }
};

TEST_F(StylesheetFromTextFile, TheChosenTextsStyleSheetIsTakenAndUndone)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QuorvelDocument& project = *window.quorvelDocument();
    qv::RefPtr<RDFResource> script = newText(window, "Screenplay Draft");
    qv::RefPtr<RDFResource> novel = newText(window, "Novel Draft");
    // The draft that lends its sheet has the screenplay's.
    qv::RefPtr<QXStyledTextObject> lender = project.textObjects().styledTextObjectForURL(script->URL());
    ASSERT_TRUE(lender);
    // The other document attributes are read and written back along with the new sheet, so only
    // the sheet changes.
    qv::ValueDictionary attributes = lender->documentAttributes();
    attributes.insert(QVStylesheetDocumentAttribute, QVStylesheet::defaultScreenplayStylesheet());
    lender->setDocumentAttributes(attributes);

    window.navigateResource(*novel);
    QXTextController* editor = nullptr;
    // The editor and its first view may appear some time after navigating, so both are polled for,
    // up to three seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = window.currentTextEditor()) && editor->firstTextView(); }, 3000));
    editor->firstTextView()->setFocus();
    QTest::keyClicks(editor->firstTextView(), "It was a dark and stormy night.");
    QCoreApplication::processEvents();
    QVStylesheet* before = editor->stylesheet();
    ASSERT_TRUE(before);
    // This style must be missing beforehand, or finding it later would not prove that the sheet
    // was replaced.
    ASSERT_FALSE(before->styleForName("Scene_20_Heading"));

    // Format > Stylesheet > From Text File…
    qv::MenuItem fromTextFile("From Text File…", "changeStylesheet");
    fromTextFile.setTag(3);
    ASSERT_TRUE(qv::Application::shared().sendAction("changeStylesheet", nullptr, &fromTextFile));
    auto* chooser = dynamic_cast<QXProjectItemChooser*>(waitForSheet(window.window()));
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->message(), QXProjectItemChooser::defaultMessage());
    // "screen" matches "Screenplay Draft" but not "Novel Draft", so Return confirms the lender.
    QTest::keyClicks(chooser->filterField(), "screen");
    // Saves a picture only when the variable names a folder; otherwise the test goes straight on.
    if (const QString folder = qEnvironmentVariable("QV_INSPECTOR_SHOTS"); !folder.isEmpty())
        chooser->grab().save(folder + "/project-item-chooser.png");
    QTest::keyClick(chooser->filterField(), Qt::Key_Return);

    // The style map sheet follows; OK restyles the text.
    QWidget* map = nullptr;
    // The chooser may still be attached for a moment after Return, so the wait ends only at a
    // different sheet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (map = qv::attachedSheet(window.window())) && map != chooser; }, 3000));
    auto* buttons = map->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons);
    // OK is pressed with the style map left as it was proposed.
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCoreApplication::processEvents();
    QVStylesheet* after = editor->stylesheet();
    // The new sheet has to differ from the old one and from the lender's, and the editor and its
    // text object must agree on it.
    ASSERT_NE(after, before);
    EXPECT_TRUE(after->styleForName("Scene_20_Heading")) << "the screenplay's sheet";
    EXPECT_NE(after, lender->stylesheet()) << "a copy, not the other text's own";
    EXPECT_EQ(editor->styledTextObject()->stylesheet(), after) << "kept with the text for saving";

    QTest::qWait(30);
    chooseMenuItem(window, "undo");
    // Undo has to reach both holders, the editor and the text object.
    EXPECT_EQ(editor->stylesheet(), before);
    EXPECT_EQ(editor->styledTextObject()->stylesheet(), before);
}

} // namespace
