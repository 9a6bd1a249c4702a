// The text editor over a real project: a text opened in a pane is edited by typing into its view, the
// edit reaches the project's text object and marks the project edited, and after a save and a reopening
// the text and the selection come back through the pane's saved state. A text that cannot be read shows
// the placeholder with the reason.

#include "TextEditorTestSupport.h"

#include "QuorvelApp/editors/factory/QXUnsupportedResourceController.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFNote.h"

#include <QLabel>

#include <sys/stat.h>

using texteditortest::TextEditorFixture;

namespace {

class TextEditorTest : public TextEditorFixture { };

TEST_F(TextEditorTest, TypingEditsTheProjectsTextAndMarksTheProjectEdited)
{
    qv::Ref<RDFResource> chapter = textFile("chapter.xml", { { "Heading 1", "Arrival\n" }, { "Body Text", "The rain.\n" } });
    qv::Ref<QXStyledTextObject> text = textOf(chapter);
    ASSERT_FALSE(document->isDocumentEdited());
    QXTextController& editor = open(chapter);
    EXPECT_EQ(&editor.textStorage(), text->textStorage().get()) << "the editor shows the project's own text";
    EXPECT_EQ(editor.styledTextObject(), text.ptr());
    EXPECT_EQ(editor.resource(), chapter.ptr());
    EXPECT_EQ(editor.title(), "chapter");

    qv::TextView& view = viewOf(editor);
    const qint64 end = text->textStorage()->string().indexOf("rain") + 4;
    view.setSelectedRange({ end, 0 });
    type(view, " fell");
    EXPECT_EQ(text->textStorage()->string(), "Arrival\nThe rain fell.\n");
    EXPECT_TRUE(document->isDocumentEdited()) << "the edit went through the document's undo manager";

    undo.undo();
    EXPECT_EQ(text->textStorage()->string(), "Arrival\nThe rain.\n") << "one undo takes the typing back";

    // The same editor shown in pages: typing goes into the page's view of the same text.
    pane->setViewMode(1);
    pane->navigate(chapter->URL());
    ASSERT_EQ(pane->selectedViewController(), &editor);
    ASSERT_EQ(editor.viewMode(), 1u);
    qv::TextView& page = viewOf(editor);
    ASSERT_TRUE(editor.pageView()) << "the text shows in pages";
    page.setSelectedRange({ 7, 0 });
    type(page, "!");
    EXPECT_EQ(text->textStorage()->string(), "Arrival!\nThe rain.\n");
}

TEST_F(TextEditorTest, AfterSaveAndReopenTheTextAndItsSelectionComeBack)
{
    qv::Ref<RDFResource> chapter = textFile("chapter.xml", { { "Heading 1", "Arrival\n" }, { "Body Text", "The rain had not stopped.\n" } });
    qv::Ref<RDFResource> notes = textFile("notes.xml", { { "Body Text", "Ideas.\n" } });
    QXTextController& editor = open(chapter);
    qv::TextView& view = viewOf(editor);
    view.setSelectedRange({ 8, 0 });
    type(view, "Still ");
    view.setSelectedRange({ 14, 8 }); // "The rain"

    // Leaving the text for another one saves its view state in its history entry.
    pane->navigate(notes->URL());
    ASSERT_EQ(pane->arrangedObjects().size(), 2);
    const qv::ValueDictionary state = pane->arrangedObjects().first()->state();
    EXPECT_EQ(state.value(QXWorkspaceSelectedRangeKey).toString(), "{14, 8}");

    const QUrl projectURL = QUrl::fromLocalFile(home.path() + "/Novel.quorv");
    ASSERT_FALSE(projecttest::saveDocument(*document, projectURL));
    pane->setSelectedIndex(-1);
    document->close();

    qv::RefPtr<QuorvelDocument> reopened = projecttest::openProject<QuorvelDocument>(projectURL);
    ASSERT_TRUE(reopened);
    qv::RefPtr<RDFResource> again;
    for (const qv::Ref<RDFResource>& item : ProjectItemEdits::of(*reopened).projectRoot()->items()) {
        if (item->title() == "chapter")
            again = item;
    }
    ASSERT_TRUE(again);
    qv::Ref<ProjectPaneDelegate> reopenedDelegate = qv::make<ProjectPaneDelegate>(*reopened);
    qv::Ref<QXHistoryViewController> restored = qv::make<QXHistoryViewController>();
    restored->setDelegate(reopenedDelegate.ptr());
    restored->setViewMode(0);
    restored->view()->resize(760, 560);
    qv::Ref<QXHistoryItem> entry = qv::make<QXHistoryItem>();
    entry->setResourceIdentifier(again->stringValue());
    entry->setSelectedURL(again->URL());
    entry->setState(state);
    restored->setArrangedObjects({ entry });
    restored->setSelectedIndex(0);

    auto* reopenedEditor = dynamic_cast<QXTextController*>(restored->selectedViewController());
    ASSERT_TRUE(reopenedEditor);
    EXPECT_EQ(reopenedEditor->textStorage().string(), "Arrival\nStill The rain had not stopped.\n");
    ASSERT_TRUE(reopenedEditor->firstTextView());
    EXPECT_EQ(reopenedEditor->firstTextView()->selectedRange(), qv::Range(14, 8));
    restored->setSelectedIndex(-1);
    reopened->close();
}

// A text file whose file cannot give a text opens no empty editor: the placeholder names it and says why.
TEST_F(TextEditorTest, ATextThatCannotBeReadShowsWhyInsteadOfAnEmptyEditor)
{
    const QString folder = document->temporaryDirectory();
    auto addText = [&](const QString& name) {
        qv::Ref<RDFResource> made = model.createResource(QUrl::fromLocalFile(folder + "/" + name).toString(QUrl::FullyEncoded), QVNoteClass);
        made->setTitle(name);
        root().addItem(made);
        return made;
    };
    projecttest::writeFile(folder + "/damaged.xml", QByteArray("<office:document \xff\xfe not xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/pipe.xml").constData(), 0600), 0);
    const struct {
        const char* name;
        const char* says;
    } cases[] = {
        { "damaged.xml", "The text “damaged.xml” could not be opened." },
        { "pipe.xml", "The text “pipe.xml” could not be opened. It is not a regular file." },
    };
    for (const auto& c : cases) {
        pane->navigate(addText(c.name)->URL());
        auto* placeholder = dynamic_cast<QXUnsupportedResourceController*>(pane->selectedViewController());
        ASSERT_TRUE(placeholder) << c.name;
        EXPECT_TRUE(placeholder->message().startsWith(QString::fromUtf8(c.says))) << placeholder->message().toStdString();
        EXPECT_GT(placeholder->message().size(), QString::fromUtf8("The text “damaged.xml” could not be opened. ").size()) << "with a reason";
        auto* label = dynamic_cast<QLabel*>(pane->defaultBackground()->contentView());
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), placeholder->message());
    }
}

} // namespace
