// The editor factory: which editor each kind of item gets in each view mode, how it is handed its text,
// and the placeholder for items nothing shows.

#include "../items/ItemsTestSupport.h"

#include "QuorvelApp/shell/app/ApplicationServices.h"
#include "QuorvelApp/editors/factory/ProjectEditors.h"
#include "QuorvelApp/editors/factory/QXUnsupportedResourceController.h"
#include "QuorvelApp/model/plugins/ProjectPlugins.h"

#include "QVAppKit/editors/plugins/QVPlugin.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// Stands for an editor of one kind: remembers what it was made from.
class RecordedEditor : public QXViewController {
public:
    // Copies what the tests look at, because they read it long after the factory's call has ended.
    // The strong references keep the resource and the text alive as long as the editor.
    explicit RecordedEditor(const QXEditorRequest& request)
        : kind(request.kind), resource(request.resource.ptr()), textObject(request.textObject), sheetURL(request.sheetURL) { }
    QXEditorKind kind;
    qv::RefPtr<RDFResource> resource;
    qv::RefPtr<QXStyledTextObject> textObject;
    QUrl sheetURL;
};

// Answers only its name. Which sheet it serves is set from outside with setSheetURLs, so a test
// decides that itself.
class SheetPlugin : public QVPlugin {
public:
    QString name() const override { return QStringLiteral("Character"); }
};

class EditorsTest : public itemstest::ProjectFixture {
protected:
    // Taken from the document, which the base fixture has already built, since base classes are
    // constructed before the members of a derived class.
    ProjectEditors& editors = ProjectEditors::of(*document);
    // Unsupported is left out on purpose: items of that kind must still get the real placeholder
    // after recordEveryKind. A kind missing from this list would keep its own maker, and a test
    // could not recognise its editor.
    static constexpr QXEditorKind AllKinds[] = { QXEditorKind::TextEditor, QXEditorKind::FolderView, QXEditorKind::PDFEditionEditor,
        QXEditorKind::ImageViewer, QXEditorKind::SheetEditor, QXEditorKind::OutlineEditor, QXEditorKind::ResourceStoryboard,
        QXEditorKind::TextStoryboard, QXEditorKind::Storyboard };

    // Every kind of editor records its request, in this test's document only.
    void recordEveryKind()
    {
        for (QXEditorKind kind : AllKinds)
            document->services().setEditorMaker(kind, [](const QXEditorRequest& request) { return qv::RefPtr<QXViewController>(qv::make<RecordedEditor>(request)); });
    }
};

TEST_F(EditorsTest, EachKindOfItemGetsItsEditorInEachMode)
{
    // This heading has a body paragraph below it, while the first heading of bare.xml is followed
    // directly by another of the same level. That difference alone decides between the text
    // storyboard and the resource storyboard.
    qv::Ref<RDFResource> text = textFile("chapter.xml", { { "Heading 1", "Arrival\n" }, { "Body Text", "Rain.\n" } });
    const qv::Ref<RDFResource> heading = textOf(text)->outlineResource()->items().first();
    qv::Ref<RDFResource> bare = textFile("bare.xml", { { "Heading 1", "Landing\n" }, { "Heading 1", "Storm\n" } });
    const qv::Ref<RDFResource> bareHeading = textOf(bare)->outlineResource()->items().first();
    qv::Ref<RDFResource> box = folder("Box");
    qv::Ref<RDFResource> book = model.createResource(QUrl::fromLocalFile(document->temporaryDirectory() + "/books/B/").toString(), QVBookClass);
    qv::Ref<RDFResource> image = model.createResource(QUrl::fromLocalFile(document->temporaryDirectory() + "/images/a.jpeg").toString(), QVImageClass);
    // Two characters of different make: this one is an item with a sheet, the next is a character
    // whose resource is an XML file and which is therefore edited as text.
    qv::Ref<RDFResource> character = item("Anna", root());
    qv::Ref<RDFResource> characterFile = model.createResource(QUrl::fromLocalFile(document->temporaryDirectory() + "/anna.xml").toString(), QVCharacterClass);

    using K = QXEditorKind;
    // The three kinds are the answers for modes 0, 1 and 2, in that order. The resource is a plain
    // pointer, so the references above have to outlive the loop.
    struct Case {
        const char* name;
        const RDFResource* resource;
        K text, outline, storyboard;
    };
    const Case cases[] = {
        { "text file", text.ptr(), K::TextEditor, K::OutlineEditor, K::ResourceStoryboard },
        { "heading", heading.ptr(), K::TextEditor, K::OutlineEditor, K::TextStoryboard },
        { "heading with nothing below it", bareHeading.ptr(), K::TextEditor, K::OutlineEditor, K::ResourceStoryboard },
        { "folder", box.ptr(), K::FolderView, K::OutlineEditor, K::Storyboard },
        { "PDF book", book.ptr(), K::PDFEditionEditor, K::OutlineEditor, K::Unsupported },
        { "image", image.ptr(), K::ImageViewer, K::OutlineEditor, K::ResourceStoryboard },
        { "character sheet", character.ptr(), K::SheetEditor, K::OutlineEditor, K::ResourceStoryboard },
        { "character kept in a file", characterFile.ptr(), K::TextEditor, K::OutlineEditor, K::ResourceStoryboard },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editors.editorKindForResource(*c.resource, 0), c.text) << c.name;
        EXPECT_EQ(editors.editorKindForResource(*c.resource, 1), c.outline) << c.name;
        EXPECT_EQ(editors.editorKindForResource(*c.resource, 2), c.storyboard) << c.name;
        EXPECT_EQ(editors.editorKindForResource(*c.resource, 7), c.storyboard) << c.name << ": any other mode is a storyboard";
    }
    // Changed only after the loop, whose table expects ResourceStoryboard for this same text in
    // mode 2. The cast requires the resource to be a note.
    static_cast<RDFNote&>(*text).setShowOutline(true);
    EXPECT_EQ(editors.editorKindForResource(text, 2), K::TextStoryboard) << "a text that shows its headings has them on its board";
}

TEST_F(EditorsTest, TextEditorsShareTheTextObjectAndTheDocumentsUndoManager)
{
    recordEveryKind();
    qv::Ref<RDFResource> text = textFile("chapter.xml", { { "Heading 1", "Arrival\n" } });
    // Without this the text would get a resource storyboard in mode 2, as in the table of the test
    // above, and the second half would meet the wrong kind.
    static_cast<RDFNote&>(*text).setShowOutline(true);

    qv::Ref<QXViewController> editor = editors.viewControllerWithResource(text, 0);
    // Only looks into the editor; the reference in the line above owns it and has to stay in
    // scope.
    auto* recorded = dynamic_cast<RecordedEditor*>(editor.ptr());
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->kind, QXEditorKind::TextEditor);
    ASSERT_TRUE(recorded->textObject);
    EXPECT_EQ(recorded->textObject->undoManager().get(), &document->undoManager());

    qv::Ref<QXViewController> boardEditor = editors.viewControllerWithResource(text, 2);
    auto* board = dynamic_cast<RecordedEditor*>(boardEditor.ptr());
    ASSERT_TRUE(board);
    EXPECT_EQ(board->kind, QXEditorKind::TextStoryboard);
    EXPECT_EQ(board->textObject, recorded->textObject) << "the storyboard works on the same text";
}

TEST_F(EditorsTest, ItemsNothingShowsGetThePlaceholder)
{
    qv::Ref<RDFResource> book = model.createResource("urn:test:book", QVBookClass);
    qv::Ref<RDFResource> missing = model.createResource(QUrl::fromLocalFile(document->temporaryDirectory() + "/gone.xml").toString(), QVNoteClass);
    qv::Ref<RDFResource> box = folder("Box");

    // Made before the recorders are installed. The book has no storyboard, so the factory answers
    // with the placeholder and a message about that mode.
    qv::Ref<QXViewController> bookBoard = editors.viewControllerWithResource(book, 2);
    auto* storyboard = dynamic_cast<QXUnsupportedResourceController*>(bookBoard.ptr());
    ASSERT_TRUE(storyboard);
    EXPECT_EQ(storyboard->message(), "A storyboard editor is not available for this item.");
    EXPECT_TRUE(storyboard->representedObject().isNull());

    // From here on a text editor has a working maker, so a placeholder for the missing file can
    // only come from the unreadable text.
    recordEveryKind();
    qv::Ref<QXViewController> missingEditor = editors.viewControllerWithResource(missing, 0);
    auto* unreadable = dynamic_cast<QXUnsupportedResourceController*>(missingEditor.ptr());
    ASSERT_TRUE(unreadable) << "a text that cannot be read has no editor";
    EXPECT_EQ(unreadable->message(), "The text “gone.xml” could not be opened. The file does not exist.") << "the placeholder says which file and why";
    EXPECT_TRUE(dynamic_cast<QXUnsupportedResourceController*>(editors.viewControllerWithResource(model.createResource("urn:test:mark", QVBookmarkClass), 0).ptr()))
        << "no plug-in serves bookmarks";
    // The counterpart: an item that can be shown reaches the recorder, so the makers are really in
    // use when the two items above are refused.
    EXPECT_TRUE(dynamic_cast<RecordedEditor*>(editors.viewControllerWithResource(box, 1).ptr()));

    // An empty maker takes the recorder away again for folders only. What follows must be neither
    // a recorder's result nor the placeholder.
    document->services().setEditorMaker(QXEditorKind::FolderView, {});
    EXPECT_FALSE(dynamic_cast<QXUnsupportedResourceController*>(editors.viewControllerWithResource(box, 0).ptr()))
        << "without a maker of its own a folder falls back to the program's folder view";
}

TEST_F(EditorsTest, SheetsComeFromThePluginOfTheItemsType)
{
    recordEveryKind();
    qv::Ref<SheetPlugin> plugin = qv::make<SheetPlugin>();
    plugin->initWithDocument(*document);
    plugin->setSheetURLs({ { QVCharacterClass, QStringLiteral("chrome:/global/content/Character.html") } });
    // The sheet URLs say what the plug-in shows for a class; this table says which plug-in is
    // asked for that class. The test needs both before the editor is requested.
    ProjectPlugins::of(*document).setRdfTypeHandlers({ { QVCharacterClass, qv::Ref<QVPlugin>(*plugin) } });
    qv::Ref<RDFResource> anna = item("Anna", root());

    qv::Ref<QXViewController> sheetEditor = editors.viewControllerWithResource(anna, 0);
    auto* sheet = dynamic_cast<RecordedEditor*>(sheetEditor.ptr());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->kind, QXEditorKind::SheetEditor);
    // Asks the plug-in for this item's address and does not spell it out, so the check ties the
    // editor to the plug-in whatever form the address takes.
    EXPECT_EQ(sheet->sheetURL, plugin->urlForResource(anna));
}

TEST_F(EditorsTest, OnlyAMissingFileOfTheWorkingCopyRefusesAnEditor)
{
    const QString wc = document->temporaryDirectory();
    // "x" is no readable text, and still an editor is allowed: this check looks only at whether
    // the file is there. Unreadable contents come to light when the editor is made.
    projecttest::writeFile(wc + "/here.xml", "x");
    // "gone.xml#id1" is refused like the file itself, so the fragment does not count. A missing
    // file elsewhere, a web page and a URN are accepted, because the check concerns the working
    // copy alone.
    const std::pair<QString, bool> cases[] = {
        { QUrl::fromLocalFile(wc + "/here.xml").toString(), true },
        { QUrl::fromLocalFile(wc + "/gone.xml").toString(), false },
        { QUrl::fromLocalFile(wc + "/gone.xml").toString() + "#id1", false },
        { "file:///elsewhere/gone.xml", true },
        { "https://example.org/page", true },
        { "urn:test:sheet", true },
    };
    for (const auto& [uri, expected] : cases)
        EXPECT_EQ(editors.canCreateViewController(*model.createResource(uri, QVNoteClass)), expected) << uri.toStdString();
}

TEST_F(EditorsTest, LookUpsAndTheTrashTitle)
{
    // Emptied first, so that the title expected after the look-up cannot be one the fixture had
    // set.
    trash().setTitle(QString());
    EXPECT_EQ(editors.trashContainer().get(), &trash());
    EXPECT_EQ(trash().title(), "Project Trash");
    EXPECT_EQ(editors.projectContainer().get(), &root());
    EXPECT_EQ(editors.resourceForIdentifier(QXProjectItemsURI).get(), &root());
    // An unknown identifier and a null string both answer with no resource, so callers have to
    // check the result.
    EXPECT_FALSE(editors.resourceForIdentifier("urn:test:nothing"));
    EXPECT_FALSE(editors.resourceForIdentifier(QString()));
}

// A text that does not open tells the user which file and why, through the document's presenter, once
// the pane is shown: damaged contents, a FIFO (looked at, never waited on) and a missing file.
TEST_F(EditorsTest, ATextThatDoesNotOpenTellsTheUserWhichFileAndWhy)
{
    // Shared with the document: the test keeps its own pointer to read the errors that the
    // document hands to the presenter.
    auto presenter = std::make_shared<projecttest::RecordingPresenter>();
    document->setPresenter(presenter);
    const QString folder = document->temporaryDirectory();
    projecttest::writeFile(folder + "/damaged.xml", QByteArray("<office:document \xff\xfe not xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/pipe.xml").constData(), 0600), 0);
    // The two exact reasons are fixed wording that the user sees. For damaged contents the test
    // asks only that there is a reason.
    const struct {
        const char* name;
        const char* reason; // empty: any reason the reader gives
    } cases[] = {
        { "damaged.xml", "" },
        { "pipe.xml", "It is not a regular file." },
        { "gone.xml", "The file does not exist." },
    };
    recordEveryKind();
    for (const auto& c : cases) {
        presenter->errors.clear();
        const QString name = QString::fromUtf8(c.name);
        qv::Ref<RDFResource> text = model.createResource(QUrl::fromLocalFile(folder + "/" + name).toString(QUrl::FullyEncoded), QVNoteClass);
        qv::Ref<QXViewController> shown = editors.viewControllerWithResource(text, 0);
        ASSERT_TRUE(dynamic_cast<QXUnsupportedResourceController*>(shown.ptr())) << c.name;
        EXPECT_TRUE(presenter->errors.isEmpty()) << "told once the pane is shown, not while it is made";
        // Runs what the factory has put off. The check before it shows that nothing was told
        // earlier, and the one after it that the user hears of each text exactly once.
        projecttest::runDeferredCalls();
        ASSERT_EQ(presenter->errors.size(), 1) << c.name;
        const qv::Error& told = presenter->errors.first();
        EXPECT_TRUE(told.localizedDescription().contains(name)) << told.message().toStdString();
        EXPECT_FALSE(told.localizedFailureReason().isEmpty()) << c.name;
        // Looks at the first character: an empty string begins with its terminating zero, so the
        // comparison is skipped for that row.
        if (*c.reason) {
            EXPECT_EQ(told.localizedFailureReason(), QString::fromUtf8(c.reason));
        }
    }
    // A text that opens tells nothing.
    presenter->errors.clear();
    qv::Ref<RDFResource> fine = textFile("fine.xml", { { "Body Text", "Rain.\n" } });
    EXPECT_TRUE(dynamic_cast<RecordedEditor*>(editors.viewControllerWithResource(fine, 0).ptr()));
    // Needed before the last check; otherwise a message still waiting to be delivered would go
    // unnoticed and the test would pass.
    projecttest::runDeferredCalls();
    EXPECT_TRUE(presenter->errors.isEmpty());
}

} // namespace
