// The project document as the delegate of an editor pane: a real pane on a real project navigates to a
// text file, shows it in a text page through the editor factory, resolves a heading's URL to the text,
// refuses items whose file is missing, and shows the placeholder where no editor fits.

#include "../items/ItemsTestSupport.h"
#include "support/RenderFolder.h"

#include "QuorvelApp/editors/factory/ProjectEditors.h"
#include "QuorvelApp/editors/factory/ProjectPaneDelegate.h"
#include "QuorvelApp/editors/factory/QXUnsupportedResourceController.h"
#include "QuorvelApp/editors/texteditor/QXTextController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/pages/textpages/QVPageController.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerClient.h"
#include "QVAppKit/views/workspace/QXPaneContentView.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QApplication>
#include <QDir>
#include <QLabel>

namespace {

// Runs a history pane whose delegate answers from a fixture project, and checks what the pane
// holds afterwards: its selected controller, its history items and the widget in its background.
// SetUp hands the delegate to the pane before a test navigates. The tests put items into the
// project's model first, then navigate by URL or question the delegate directly. Delegate and pane
// are made anew for each test, and the pane, declared last, is released first.
class PaneDelegateTest : public itemstest::ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        pane->setDelegate(projectDelegate.ptr());
        // A fixed size keeps the picture grabbed in the first test independent of the widget's
        // default size.
        pane->view()->resize(760, 520);
    }
    // Built from the document while the fixture is being constructed, before SetUp runs, so the
    // base class must already have made the document by then.
    qv::Ref<ProjectPaneDelegate> projectDelegate = qv::make<ProjectPaneDelegate>(*document);
    qv::Ref<QXHistoryViewController> pane = qv::make<QXHistoryViewController>();
};

QString delegateRenderPath(const QString& name)
{
    const QString folder = testsupport::renderFolder();
    return QDir(folder).filePath(name + QStringLiteral(".png"));
}

} // namespace

TEST_F(PaneDelegateTest, ATextFileOpensInItsTextEditorAndAHeadingURLInTheSameText)
{
    qv::Ref<RDFResource> chapter = textFile("chapter.xml", { { "Heading 1", "Arrival\n" }, { "Body Text", "The rain had not stopped for three days.\n" } });
    // The text has a single "Heading 1" paragraph, so the first outline item stands for "Arrival".
    const qv::Ref<RDFResource> heading = textOf(chapter)->outlineResource()->items().first();
    QList<const qv::Object*> shownControllers;
    // Serves only as the receiver of the connection, which gives the disconnect below something to
    // name.
    qv::Ref<qv::Object> listening = qv::make<qv::Object>();
    pane->didShowController().connect(listening.ptr(), [&](QXViewController* shown) { shownControllers.append(shown); });

    pane->navigate(chapter->URL());
    auto* editor = dynamic_cast<QXTextController*>(pane->selectedViewController());
    ASSERT_TRUE(editor) << "the text editor, made by the factory";
    EXPECT_EQ(editor->delegate(), pane.ptr()) << "the pane is the editor's delegate";
    EXPECT_EQ(&editor->undoManager(), &document->undoManager());
    EXPECT_EQ(editor->representedObject().objectPointer(), chapter.ptr());
    EXPECT_EQ(editor->textStorage().string(), textOf(chapter)->textStorage()->string()) << "the document's own text";
    EXPECT_EQ(pane->defaultBackground()->contentView(), editor->scrollView());
    EXPECT_EQ(shownControllers, QList<const qv::Object*>({ editor }));

    // The heading has a URL of its own, but the history item made for it names the text as its
    // resource and the heading as the secondary one. That is why the second navigation adds an
    // item and still ends in the same controller.
    pane->navigate(heading->URL());
    ASSERT_EQ(pane->arrangedObjects().size(), 2);
    const QXHistoryItem& aimed = pane->arrangedObjects().last();
    EXPECT_EQ(aimed.resourceIdentifier(), chapter->stringValue());
    EXPECT_EQ(aimed.secondaryResourceIdentifier(), heading->stringValue());
    EXPECT_EQ(pane->selectedViewController(), editor) << "one editor for the text";
    // The pane outlives this test body while the lambda refers to a local list, so the connection
    // ends here, before the view is shown.
    pane->didShowController().disconnect(listening.ptr());

    pane->view()->show();
    // Lets the pending show and layout events run, so that the grab has a laid-out view to paint.
    QApplication::processEvents();
    const QImage picture = pane->view()->grab().toImage();
    ASSERT_TRUE(picture.save(delegateRenderPath(QStringLiteral("editor-pane-project-text"))));
    EXPECT_EQ(editor->viewMode(), 1u) << "the pane's page view mode: one page up";
    ASSERT_TRUE(editor->firstTextView());
    EXPECT_TRUE(editor->firstTextView()->isVisible());
}

TEST_F(PaneDelegateTest, MissingFilesAreRefusedAndOtherItemsGetThePlaceholder)
{
    // The item is a proper member of the project with a well-formed file URL; only the file was
    // never written, so nothing else can explain the refusal.
    qv::Ref<RDFResource> gone = model.createResource(QUrl::fromLocalFile(document->temporaryDirectory() + "/gone.xml").toString(QUrl::FullyEncoded), QVNoteClass);
    root().addItem(gone);
    pane->navigate(gone->URL());
    EXPECT_TRUE(pane->arrangedObjects().isEmpty()) << "a project file that is missing is not shown";

    // A kind of item no plug-in and no editor shows.
    qv::Ref<RDFResource> anna = model.createResource(QString(), QVBookmarkClass);
    anna->setTitle("Anna");
    root().addItem(anna);
    pane->navigate(anna->URL());
    // The cast gives null both when nothing is selected and when another controller is, so the
    // assertion covers both.
    auto* placeholder = dynamic_cast<QXUnsupportedResourceController*>(pane->selectedViewController());
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->representedObject().objectPointer(), anna.ptr());
    auto* label = dynamic_cast<QLabel*>(pane->defaultBackground()->contentView());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "An editor is not available for this item.");
}

TEST_F(PaneDelegateTest, TheDelegateAnswersFromTheProject)
{
    qv::Ref<RDFResource> chapter = textFile("chapter.xml", { { "Heading 1", "Arrival\n" } });
    const qv::Ref<RDFResource> heading = textOf(chapter)->outlineResource()->items().first();
    EXPECT_EQ(projectDelegate->resourceForIdentifier(chapter->stringValue()).get(), chapter.ptr());
    // A null identifier gives an empty reference, as null resources below give false.
    EXPECT_FALSE(projectDelegate->resourceForIdentifier(QString()));
    EXPECT_TRUE(projectDelegate->resourceIsStyledTextObject(chapter.ptr()));
    EXPECT_FALSE(projectDelegate->resourceIsStyledTextObject(nullptr));
    EXPECT_TRUE(projectDelegate->resourceIsStyledTextFragment(heading.ptr()));
    // The whole text is not a fragment of itself: for the chapter the two questions have opposite
    // answers.
    EXPECT_FALSE(projectDelegate->resourceIsStyledTextFragment(chapter.ptr()));
    EXPECT_FALSE(projectDelegate->resourceIsStyledTextFragment(nullptr));
    // Compared by address: the delegate must hand out the project's own containers, not equal
    // ones.
    EXPECT_EQ(projectDelegate->projectContainer().get(), &root());
    EXPECT_EQ(projectDelegate->trashContainer().get(), &trash());
    EXPECT_EQ(projectDelegate->temporaryDirectory(), document->temporaryDirectory());
    EXPECT_FALSE(projectDelegate->imageForResource(chapter).isNull());

    // The parent of a top-level item is the root; the enclosing group of the text is the project.
    EXPECT_EQ(pane->parentForResource(chapter).get(), &root());
}
