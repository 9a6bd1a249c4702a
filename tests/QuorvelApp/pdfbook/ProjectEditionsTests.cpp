// The project's book editions: edition folders of the working copy opened once, kept and saved with the
// project.

#include "QuorvelApp/model/pdfbook/ProjectEditions.h"
#include "QuorvelApp/model/pdfbook/QXPDFEdition.h"

#include "../document/ProjectTestSupport.h"

#include "platform/foundation/JSONSerialization.h"

using namespace projecttest;

namespace {

// Opens book editions through the project's ProjectEditions object and checks what it keeps,
// writes and refuses. Before each test the fixture puts an edition folder and the chapter it lists
// into the working copy of a new project, and openBook looks the folder up by its URL. An edition
// is changed in memory and reaches the disk when the project is saved; a reopened project reads it
// from a working copy of its own. Folders and files outside the working copy are turned down.
const QByteArray BookJSON = R"({"format": "PDF", "version": "1.0", "title": "Sea Stories", "author": "Ann Reed",
    "futureField": {"kept": [1, 2, 3]},
    "pageLayout": {"pageSize": "{432, 648}", "margins": "{72,54,72,54}", "bleed": "{9,9,9,9}", "mirrorPages": "true"},
    "files": [{"path": "../../notes/chapter.xml", "role": "text", "startingPage": "odd"}]})";

class ProjectEditionsTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so this one is in place before the
    // project is made and goes after it. The book folder's path is taken from the project and must
    // stay below it.
    DataHome home;
    // A folder apart from the working copy: projects are saved into it, and it supplies the paths
    // that must be refused.
    QTemporaryDir outside;
    qv::Ref<QuorvelDocument> document = makeEmptyProject<QuorvelDocument>(QStringLiteral("Novel"));
    QString bookFolder = document->temporaryDirectory() + "/books/Sea Stories";

    void SetUp() override
    {
        writeFile(bookFolder + "/contents.json", BookJSON);
        writeFile(document->temporaryDirectory() + "/notes/chapter.xml", "<text/>");
        // The edition lists the chapter as "../../notes/chapter.xml", two levels up from its own
        // folder. Its item finds a resource because the project has an item under the URL of that
        // same file, in fully encoded form.
        addProjectItem(*document, QUrl::fromLocalFile(document->temporaryDirectory() + "/notes/chapter.xml").toString(QUrl::FullyEncoded), QVNoteClass);
    }
    qv::RefPtr<QXPDFEdition> openBook(QuorvelDocument& project, const QString& folder)
    {
        qv::Error error;
        qv::RefPtr<QXDigitalEdition> edition = ProjectEditions::of(project).digitalEditionForURL(QUrl::fromLocalFile(folder), &error);
        EXPECT_TRUE(edition) << error.localizedDescription().toStdString();
        // Gives null if the look-up failed or returned another kind of edition. The expectation
        // above does not stop the test, so callers assert on the result before using it.
        return qv::RefPtr<QXPDFEdition>(dynamic_cast<QXPDFEdition*>(edition.get()));
    }
};

} // namespace

TEST_F(ProjectEditionsTest, AnEditionSavedWithTheProjectComesBackAfterReopening)
{
    qv::RefPtr<QXPDFEdition> edition = openBook(*document, bookFolder);
    ASSERT_TRUE(edition);
    ASSERT_EQ(edition->items().size(), 1);
    EXPECT_TRUE(edition->items().first()->resource()) << "the item found its project text";
    edition->setTitle(QStringLiteral("Deep Water"));
    // Four different values, none of them the 9 from the file, so that sides that change places or
    // an unsaved bleed would show.
    edition->setPageBleed({ 4, 5, 6, 7 });
    edition->items().first()->setStartingPage(QStringLiteral("even"));
    // These bytes are not a complete PDF; the save has to write them as they are, without reading
    // them.
    edition->setPdfData(QByteArray("%PDF-1.4 built book"));

    const QUrl projectURL = QUrl::fromLocalFile(outside.path() + "/Novel.quorv");
    std::optional<qv::Error> error = saveDocument(*document, projectURL);
    ASSERT_FALSE(error) << error->message().toStdString();
    document->close();

    qv::RefPtr<QuorvelDocument> reopened = openProject<QuorvelDocument>(projectURL);
    ASSERT_TRUE(reopened);
    // The reopened project has its own temporary directory, so the folder is worked out again
    // instead of using the fixture's path.
    const QString folder = reopened->temporaryDirectory() + "/books/Sea Stories";
    // Written as indented JSON, one key a line.
    const QByteArray written = [&] {
        // Read before the edition is opened again, so these are the bytes that came with the saved
        // project.
        QFile file(folder + "/contents.json");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    EXPECT_TRUE(written.contains("\n    \"")) << written.toStdString();
    qv::RefPtr<QXPDFEdition> back = openBook(*reopened, folder);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title(), QStringLiteral("Deep Water"));
    EXPECT_EQ(back->author(), QStringLiteral("Ann Reed"));
    EXPECT_EQ(back->pageBleed(), (QXEdgeInsets { 4, 5, 6, 7 }));
    EXPECT_EQ(back->pageLayout()->pageSize(), QSizeF(432, 648));
    EXPECT_TRUE(back->pageLayout()->shouldMirrorPages());
    ASSERT_EQ(back->items().size(), 1);
    EXPECT_EQ(back->items().first()->startingPage(), QStringLiteral("even"));
    EXPECT_EQ(back->items().first()->path(), QStringLiteral("../../notes/chapter.xml"));
    EXPECT_TRUE(back->items().first()->resource());
    // A key no class reads survives, and the built book was written under the title.
    const qv::Value future = back->contents().value(QStringLiteral("futureField"));
    EXPECT_EQ(future.toDictionary().value(QStringLiteral("kept")).toArray().size(), 3);
    QFile pdf(folder + "/Deep Water.pdf");
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll(), QByteArray("%PDF-1.4 built book"));
    EXPECT_EQ(back->pdfDocumentURL(), QUrl::fromLocalFile(folder + "/Deep Water.pdf"));
    reopened->close();
}

TEST_F(ProjectEditionsTest, AFolderOpensOnceAndOnlyAsAPDFEditionOfTheWorkingCopy)
{
    qv::RefPtr<QXPDFEdition> first = openBook(*document, bookFolder);
    ASSERT_TRUE(first);
    // The slash at the end makes no second edition: the same object must come back, so that
    // changes made through one reference are seen through the other.
    EXPECT_EQ(openBook(*document, bookFolder + "/").get(), first.get()) << "one edition per folder";
    EXPECT_EQ(first->host(), &ProjectEditions::of(*document));

    const QString other = document->temporaryDirectory() + "/books/Other";
    struct Case {
        const char* name;
        QString folder;
        std::optional<QByteArray> contents; // none: no "contents.json"
    };
    // The cases inside the working copy fail for what the folder holds or lacks. The last one has
    // contents that would do for an edition and is refused for its place alone.
    const Case cases[] = {
        { "another format", other, QByteArray(R"({"format": "ePub"})") },
        { "no format", other, QByteArray(R"({"title": "x"})") },
        { "not JSON", other, QByteArray("{\"format\": \"PDF\"") },
        { "no contents file", other, std::nullopt },
        { "a missing folder", document->temporaryDirectory() + "/books/Missing", std::nullopt },
        { "outside the working copy", outside.path(), QByteArray(R"({"format": "PDF"})") },
    };
    for (const Case& c : cases) {
        // Several cases share one folder, so the file of the case before has to go first;
        // otherwise "no contents file" would find the broken JSON of "not JSON". Where there is no
        // such file, the failed removal does no harm.
        QFile::remove(c.folder + "/contents.json");
        if (c.contents)
            writeFile(c.folder + "/contents.json", *c.contents);
        qv::Error error;
        EXPECT_FALSE(ProjectEditions::of(*document).digitalEditionForURL(QUrl::fromLocalFile(c.folder), &error)) << c.name;
        EXPECT_TRUE(error.isSet()) << c.name;
    }
    // Nothing was kept for the refused folder: once it holds an edition, the next look-up reads it.
    writeFile(other + "/contents.json", R"({"format": "PDF", "title": "Now a Book"})");
    qv::RefPtr<QXPDFEdition> later = openBook(*document, other);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->title(), QStringLiteral("Now a Book"));
}

TEST_F(ProjectEditionsTest, EditionsWriteOnlyInsideTheWorkingCopyAndUseTheProjectsUndo)
{
    ProjectEditions& editions = ProjectEditions::of(*document);
    // Compares addresses: it must be the project's own undo manager, so that changes to an edition
    // and to the project share one history.
    EXPECT_EQ(&editions.editionUndoManager(), &document->undoManager());
    EXPECT_FALSE(editions.setDataForURL("x", QUrl::fromLocalFile(outside.path() + "/escaped.json")));
    EXPECT_FALSE(QFileInfo::exists(outside.path() + "/escaped.json"));
    // This path begins with the working copy's folder but leaves it through "..", so comparing the
    // start of the path as text would let it pass.
    EXPECT_FALSE(editions.setDataForURL("x", QUrl::fromLocalFile(document->temporaryDirectory() + "/../escaped.json")));
    const QString inside = bookFolder + "/preview.pdf";
    ASSERT_TRUE(editions.setDataForURL("new bytes", QUrl::fromLocalFile(inside)));
    QFile file(inside);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("new bytes"));
}

TEST_F(ProjectEditionsTest, AnEditionThatCannotBeWrittenFailsTheSave)
{
    // The edition is opened while its folder is still intact, so the project already has it when
    // the save comes to write it.
    qv::RefPtr<QXPDFEdition> edition = openBook(*document, bookFolder);
    ASSERT_TRUE(edition);
    // The folder turned into a file: "contents.json" cannot be written inside it.
    QDir(bookFolder).removeRecursively();
    // A plain file now has the folder's name, so the folder cannot simply be made again for the
    // write. The save must report this as an error instead of leaving the edition out.
    writeFile(bookFolder, "not a folder");
    std::optional<qv::Error> error = saveDocument(*document, QUrl::fromLocalFile(outside.path() + "/Novel.quorv"));
    EXPECT_TRUE(error);
}
