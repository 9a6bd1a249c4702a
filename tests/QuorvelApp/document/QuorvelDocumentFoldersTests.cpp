// Folders of the working copy: free names, note files, copies and book templates brought in, and the
// storyboards' view states kept in the settings folder.

#include "ProjectTestSupport.h"
#include "QuorvelApp/model/document/ProjectFolders.h"

#include "../../QVWP/util/ZipFixture.h"

#include "QVRDF/RDFConstants.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/PropertyListSerialization.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using projecttest::DataHome;
using projecttest::makeEmptyProject;

// Gives the tests a project named Novel of their own plus a folder outside it. Members are built
// in declaration order and destroyed in reverse, so home exists before makeEmptyProject runs and
// outlives the document.
class FoldersTest : public ::testing::Test {
protected:
    DataHome home;
    // Holds sources that do not belong to the project: files to copy in, archives and folders to
    // be zipped. QTemporaryDir deletes it with the fixture.
    QTemporaryDir outside;
    qv::Ref<QuorvelDocument> document = makeEmptyProject<QuorvelDocument>(QStringLiteral("Novel"));

    // Joins the path as plain text and creates nothing, so it can also name files that must not
    // exist.
    QString inWorkingCopy(const QString& relative) const { return document->temporaryDirectory() + "/" + relative; }
    // What is written does not matter, just that a plain file takes the path. Callers rely on
    // writeFile making a missing parent folder, as the numbering test removes the folder right
    // before.
    void touch(const QString& path) { projecttest::writeFile(path, "x"); }
    // Turns a thrown qv::Exception into its reason so that a test can compare it as text. Other
    // exception types pass through and fail the test in the runner.
    static QString reasonOfFailure(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const qv::Exception& exception) {
            return exception.reason();
        }
        // A text that matches none of the expected reasons, so a call that does not throw shows up
        // as a readable mismatch.
        return QStringLiteral("(no failure)");
    }
};

TEST_F(FoldersTest, FreeNamesAreNumberedBeforeTheExtensionOrAtTheEnd)
{
    const QString folder = inWorkingCopy("books");
    // One request: the wanted name, the files already in the folder, and the file name the answer
    // must end in.
    struct Case {
        QString name;
        QStringList taken;
        QString expected;
    };
    // The number goes before the extension, or at the end when there is none, and counts up past
    // taken names: with chapter.xml and chapter-1.xml present the answer is chapter-2.xml. The
    // last row shows that the folder part of a wanted name is dropped: "../escape.txt" is treated
    // as escape.txt, so the result stays in the given folder.
    const Case cases[] = {
        { "chapter.xml", {}, "chapter.xml" },
        { "chapter.xml", { "chapter.xml" }, "chapter-1.xml" },
        { "chapter.xml", { "chapter.xml", "chapter-1.xml" }, "chapter-2.xml" },
        { "README", { "README" }, "README-1" },
        { "../escape.txt", { "escape.txt" }, "escape-1.txt" },
    };
    for (const Case& c : cases) {
        // Drops the files of the previous case, which would otherwise take names in this one. The
        // first case has nothing taken, so its call runs while the folder does not exist.
        QDir(folder).removeRecursively();
        for (const QString& taken : c.taken)
            touch(folder + "/" + taken);
        EXPECT_EQ(document->folders().uniqueFileNameForFilename(c.name, folder), folder + "/" + c.expected) << c.name.toStdString();
    }
    EXPECT_TRUE(QFileInfo(folder).isDir()) << "a missing folder is made";
}

TEST_F(FoldersTest, NoFreeNameAfterNineThousandNineHundredNinetyNine)
{
    const QString folder = inWorkingCopy("full");
    touch(folder + "/a");
    // Together with the bare "a" this takes 10,000 names, up to and including a-9999. Leaving out
    // a single number would give the search a free name to return.
    for (int n = 1; n <= 9999; ++n)
        touch(folder + QStringLiteral("/a-%1").arg(n));
    // Running out of names is reported by a null string, unlike the folder problems of the next
    // test, which throw.
    EXPECT_TRUE(document->folders().uniqueFileNameForFilename("a", folder).isNull());
}

TEST_F(FoldersTest, FolderProblemsAreProgrammingErrors)
{
    // A file stands where the call expects a folder, so the folder can neither be used nor made.
    touch(inWorkingCopy("plain"));
    EXPECT_EQ(reasonOfFailure([&] { document->folders().uniqueFileNameForFilename("a.txt", inWorkingCopy("plain")); }),
        "Plain file at directory path");
    // Here the parent "no/such" is missing too. Just the last folder of a path is made, which is
    // why "books" in the numbering test works and this does not.
    EXPECT_EQ(reasonOfFailure([&] { document->folders().uniqueFileNameForFilename("a.txt", inWorkingCopy("no/such/parent")); }),
        "Could not create directory");

    // Works because no notes folder has been made yet in this fresh project; a file could not be
    // written over an existing directory. The notes folder has a reason text of its own, different
    // from that of other folders.
    touch(document->folders().notesDirectory());
    EXPECT_EQ(reasonOfFailure([&] { document->folders().uniqueNoteURLWithExtension("xml"); }), "Plain file at notes directory path");
}

TEST_F(FoldersTest, ANotesFolderThatCannotBeMadeIsAProgrammingError)
{
    // Intermediate folders are never made: a working copy whose folder is gone cannot take notes.
    const QString workingCopy = document->temporaryDirectory();
    // Neither "gone" nor "gone/Novel" exists, so making the notes folder would need two missing
    // parents first.
    document->setTemporaryDirectory(outside.filePath("gone/Novel"));
    const QString reason = reasonOfFailure([&] { document->folders().uniqueNoteURLWithExtension("xml"); });
    // Put back before the checks, so that the document ends the test with its real folder whatever
    // they find. The line is reached because reasonOfFailure has already caught the exception.
    document->setTemporaryDirectory(workingCopy);
    EXPECT_EQ(reason, "Could not create notes directory");
    // The refusal must leave no half-made path behind, not even the topmost missing folder.
    EXPECT_FALSE(QFileInfo::exists(outside.filePath("gone")));
}

TEST_F(FoldersTest, NoteNumbersComeFromOneCounterAndSkipTakenFilesAndItems)
{
    // Reading the counter does not use the number up. If it stands at 5, the file takes note-5,
    // the item takes note-6, this project is given note-7, the other one note-8, and the counter
    // ends at 9.
    const int first = ProjectFolders::nextNoteNumber();
    const QString notes = document->folders().notesDirectory();
    // The next number is taken by a file, the one after by an item whose file went missing.
    touch(notes + QStringLiteral("/note-%1.xml").arg(first));
    // The item is entered under the fully encoded file URL, the form in which the model identifies
    // it, and no file is written. A search that looked at the disk alone would hand out this name
    // again and tie a new note to the old item.
    document->model()->createResource(QUrl::fromLocalFile(notes + QStringLiteral("/note-%1.xml").arg(first + 1)).toString(QUrl::FullyEncoded),
        QVNoteClass);

    const QUrl url = document->folders().uniqueNoteURLWithExtension("xml");
    // Two numbers were skipped, one for each kind of clash.
    EXPECT_EQ(url, QUrl::fromLocalFile(notes + QStringLiteral("/note-%1.xml").arg(first + 2)));
    EXPECT_FALSE(QFileInfo::exists(url.toLocalFile())) << "only a name is handed out";

    // Another project goes on from the same counter although its own notes folder is empty.
    DataHome otherHome;
    // Made under its own DataHome, with nothing in common with the first project but the counter,
    // which belongs to ProjectFolders and not to a document.
    auto other = makeEmptyProject<QuorvelDocument>(QStringLiteral("Other"));
    EXPECT_EQ(other->folders().uniqueNoteURLWithExtension("rtf"), QUrl::fromLocalFile(other->folders().notesDirectory() + QStringLiteral("/note-%1.rtf").arg(first + 3)));
    // Skipped numbers are used up as well: four are gone although just two names were handed out.
    EXPECT_EQ(ProjectFolders::nextNoteNumber(), first + 4);
}

TEST_F(FoldersTest, NoNoteOnceTheCounterReachesItsLimit)
{
    // The counter is shared by the tests that run in this process, so it is saved here and
    // restored at the end. Left at its limit it would make later requests for notes fail.
    const int saved = ProjectFolders::nextNoteNumber();
    ProjectFolders::setNextNoteNumber(9999);
    // 9999 is still given out; the limit lies after it.
    EXPECT_EQ(document->folders().uniqueNoteURLWithExtension("xml").fileName(), "note-9999.xml");
    // With the counter at 10000 the answer is an empty URL, not an exception.
    EXPECT_TRUE(document->folders().uniqueNoteURLWithExtension("xml").isEmpty());
    // The first request moved the counter from 9999 to 10000, and the failed one left it there.
    EXPECT_EQ(ProjectFolders::nextNoteNumber(), 10000);
    ProjectFolders::setNextNoteNumber(saved);
}

// makeNoteWithTitle takes its names from the same counter as uniqueNoteURLWithExtension, but also
// writes the file. The notes are read back through textObjects() to show that the project can open
// what was written.
TEST_F(FoldersTest, NewNotesAreReadableTextFilesUnderFreshNoteNames)
{
    const int first = ProjectFolders::nextNoteNumber();
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    // The text carries the attributes of a style from the same sheet that is passed along with it
    // below.
    qv::Ref<qv::AttributedString> content = qv::AttributedString::create(QStringLiteral("The harbour at dawn.\n"),
        sheet->styleForDisplayName(QStringLiteral("Body Text"))->attributes());

    const QUrl filled = document->folders().makeNoteWithTitle(QStringLiteral("Harbour"), content.ptr(), sheet);
    // Title, content and stylesheet may all be missing; the result is still a file that can be
    // read, with a text of length 0.
    const QUrl empty = document->folders().makeNoteWithTitle(QString(), nullptr, nullptr);
    EXPECT_EQ(filled, QUrl::fromLocalFile(document->folders().notesDirectory() + QStringLiteral("/note-%1.xml").arg(first)));
    EXPECT_EQ(empty, QUrl::fromLocalFile(document->folders().notesDirectory() + QStringLiteral("/note-%1.xml").arg(first + 1)));

    qv::Result<ProjectTextObjects::ReadText> filledText = document->textObjects().readURL(filled);
    ASSERT_TRUE(filledText) << filledText.error().message().toStdString();
    EXPECT_EQ(filledText->textStorage->string(), QStringLiteral("The harbour at dawn.\n"));
    qv::Result<ProjectTextObjects::ReadText> emptyText = document->textObjects().readURL(empty);
    ASSERT_TRUE(emptyText) << emptyText.error().message().toStdString();
    EXPECT_EQ(emptyText->textStorage->length(), 0);

    const int saved = ProjectFolders::nextNoteNumber();
    // With no number left there is no name, and so no note: the caller gets an empty URL and has
    // to check for it.
    ProjectFolders::setNextNoteNumber(10000);
    EXPECT_TRUE(document->folders().makeNoteWithTitle(QStringLiteral("None"), nullptr, nullptr).isEmpty());
    ProjectFolders::setNextNoteNumber(saved);
}

TEST_F(FoldersTest, CopiesIntoTheProjectGetFreeNamesAndTheFirstBecomesTheManuscript)
{
    const QString source = outside.filePath("Draft.rtf");
    projecttest::writeFile(source, "{\\rtf1 Once}");
    // Takes the name in the notes folder alone, so the copy made there is numbered while the first
    // copy into the working copy is not.
    touch(document->folders().notesDirectory() + "/Draft.rtf");

    // The second argument picks the destination; the calls further down leave it out and copy into
    // the working-copy folder.
    const QUrl intoNotes = document->folders().importURLToProject(QUrl::fromLocalFile(source), document->folders().notesDirectory());
    EXPECT_EQ(intoNotes, QUrl::fromLocalFile(document->folders().notesDirectory() + "/Draft-1.rtf"));
    EXPECT_EQ(projecttest::readFile(intoNotes.toLocalFile()), "{\\rtf1 Once}");
    EXPECT_TRUE(document->manuscriptURL().isEmpty()) << "only a copy into the working-copy folder names the manuscript";

    ASSERT_TRUE(document->manuscriptURL().isEmpty());
    const QUrl first = document->folders().importURLToProject(QUrl::fromLocalFile(source));
    // The same source again: it gets the next free name and must not take over as manuscript,
    // which stays with the first copy.
    const QUrl second = document->folders().importURLToProject(QUrl::fromLocalFile(source));
    EXPECT_EQ(first, QUrl::fromLocalFile(inWorkingCopy("Draft.rtf")));
    EXPECT_EQ(second, QUrl::fromLocalFile(inWorkingCopy("Draft-1.rtf")));
    EXPECT_EQ(document->manuscriptURL(), first);

    // Sources that cannot be copied, here one that is not a local file and one that does not
    // exist, give an empty URL without throwing.
    EXPECT_TRUE(document->folders().importURLToProject(QUrl("https://example.com/Draft.rtf")).isEmpty());
    EXPECT_TRUE(document->folders().importURLToProject(QUrl::fromLocalFile(outside.filePath("missing.rtf"))).isEmpty());
}

TEST_F(FoldersTest, BookTemplatesUnpackIntoTheirOwnFolderOfBooks)
{
    // One folder serves for both archives: it is zipped once as it is, then again after the two
    // files that mark a book have been added.
    const QString content = outside.filePath("content");
    projecttest::writeFile(content + "/layout/page.txt", "page");
    const QString plain = outside.filePath("Plain.qbt");
    qv::Error error;
    // Has to run before mimetype and contents.json are written, or this archive would count as a
    // book too.
    ASSERT_TRUE(QVWPAdditions::zipItemAtPath(content, plain, &error));
    projecttest::writeFile(content + "/mimetype", "application/urn:quorvl:book");
    projecttest::writeFile(content + "/contents.json", R"({"format": "PDF"})");
    const QString archive = outside.filePath("Novel.qvbook");
    ASSERT_TRUE(QVWPAdditions::zipItemAtPath(content, archive, &error));

    // An archive that does not say it is a book is refused before a folder is made for it.
    EXPECT_TRUE(document->folders().importBookTemplateToProject(QUrl::fromLocalFile(plain), &error).isEmpty());
    // The message names the archive, so the user can tell which one was refused.
    EXPECT_TRUE(error.localizedDescription().contains("Plain.qbt")) << error.localizedDescription().toStdString();
    EXPECT_FALSE(QFileInfo::exists(inWorkingCopy("books/Plain")));

    // The folder is named after the archive without its extension, Novel.qvbook becoming
    // books/Novel, and is numbered like a file when that name is taken. The returned URL ends in a
    // slash, as it names a folder.
    const QUrl first = document->folders().importBookTemplateToProject(QUrl::fromLocalFile(archive), &error);
    const QUrl second = document->folders().importBookTemplateToProject(QUrl::fromLocalFile(archive), &error);
    EXPECT_EQ(first, QUrl::fromLocalFile(inWorkingCopy("books/Novel/")));
    EXPECT_EQ(second, QUrl::fromLocalFile(inWorkingCopy("books/Novel-1/")));
    // Checked in the second folder, to show that the numbered import unpacked its own contents,
    // subfolders included.
    EXPECT_EQ(projecttest::readFile(inWorkingCopy("books/Novel-1/layout/page.txt")), "page");
}

TEST_F(FoldersTest, ABookTemplateLeadingOutOfItsFolderIsRefused)
{
    const QString archive = outside.filePath("Evil.zip");
    ASSERT_TRUE(::writeFile(archive, buildZip({ { "good.txt", "fine" }, { "../../escaped.txt", "bad" } })));
    qv::Error error;
    EXPECT_TRUE(document->folders().importBookTemplateToProject(QUrl::fromLocalFile(archive), &error).isEmpty());
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    // Two steps up from books/Evil is the working copy itself, and one step up is books. Those are
    // the two places looked at here.
    EXPECT_FALSE(QFileInfo::exists(inWorkingCopy("escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists(inWorkingCopy("books/escaped.txt")));

    // An archive that does not exist is answered in the same way, by an empty URL.
    EXPECT_TRUE(document->folders().importBookTemplateToProject(QUrl::fromLocalFile(outside.filePath("none.zip")), &error).isEmpty());
}

// Every path below `root`, relative, sorted.
QStringList treeBelow(const QString& root)
{
    QStringList paths;
    // Hidden and system entries are listed as well, so that leftovers such as dot files show up in
    // the comparison. On Unix the system entries take in special files and broken links.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(root).relativeFilePath(it.next());
    // QDirIterator promises no order, so two listings can be compared just when sorted.
    paths.sort();
    return paths;
}

// A book template may unpack to 256 MiB at most, whatever its archive's ratio would allow: one whose big
// entry claims more is refused as no book template before anything reaches the project.
TEST_F(FoldersTest, ABookTemplateThatWouldUnpackPastItsBudgetIsRefusedAndTheProjectStaysAsItWas)
{
    // 256 shifted left by 20 is 268435456 bytes. The same figure is looked for in the failure
    // reason further down.
    constexpr qint64 budget = qint64(256) << 20;
    // Above the book-template budget but below what the general limits allow for an archive of
    // this size, so that the refusal can be traced to one rule.
    constexpr qint64 claimed = qint64(300) << 20;
    // Incompressible padding makes the archive large enough that its ratio alone would let 300 MiB through.
    QByteArray padding(400 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same bytes on each run and so a steady archive size. The buffer is
    // filled as 32-bit numbers: 409600 bytes are 102400 of them, with no remainder.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(padding.data()), padding.size() / 4);
    // Builds both archives from one recipe, so they differ just in the size that zeros.bin
    // declares. With -1 the entry passes as what it is, 64 KiB, as the last check shows.
    const auto bookTemplate = [&](qint64 declared) {
        return buildZip({ { "mimetype", "application/urn:quorvl:book" }, { "contents.json", R"({"format": "PDF"})" }, { "cover.bin", padding },
            { "zeros.bin", QByteArray(64 * 1024, '\0'), S_IFREG | 0644, declared, true } });
    };
    const QString claims = outside.filePath("Claims.qbt");
    const QString fits = outside.filePath("Fits.qbt");
    ASSERT_TRUE(::writeFile(claims, bookTemplate(claimed)));
    ASSERT_TRUE(::writeFile(fits, bookTemplate(-1)));
    // These two checks guard the fixture, not the import: if the general limits also refused the
    // archive, the test would pass without having tried the book-template budget.
    const qint64 archiveSize = QFileInfo(claims).size();
    ASSERT_LT(archiveSize, 1 << 20) << "the fixture stays small";
    ASSERT_GT(QVWPAdditions::UnpackLimits().budget(archiveSize), quint64(claimed)) << "only the book-template budget refuses it";

    // Taken before the import, so that a folder or file left behind by the refused archive would
    // show as a difference.
    const QStringList before = treeBelow(document->temporaryDirectory());
    qv::Error error;
    EXPECT_TRUE(document->folders().importBookTemplateToProject(QUrl::fromLocalFile(claims), &error).isEmpty());
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("“Claims.qbt” isn’t a book template."));
    // The reason states the limit in bytes, in plain digits without grouping.
    EXPECT_TRUE(error.localizedFailureReason().contains(QString::number(budget))) << error.localizedFailureReason().toStdString();
    EXPECT_EQ(treeBelow(document->temporaryDirectory()), before);

    // The same template holding what it says is a book.
    error = qv::Error();
    EXPECT_EQ(document->folders().importBookTemplateToProject(QUrl::fromLocalFile(fits), &error), QUrl::fromLocalFile(inWorkingCopy("books/Fits/")))
        << error.localizedFailureReason().toStdString();
    EXPECT_EQ(QFileInfo(inWorkingCopy("books/Fits/zeros.bin")).size(), 64 * 1024);
}

TEST_F(FoldersTest, ViewStatesTravelRelativeToTheProjectAndComeBackAbsolute)
{
    // Has no slash at the end, so the paths below add their own. The sibling folder further down
    // depends on this: it is made by adding a letter straight to the folder's name.
    const QString base = QUrl::fromLocalFile(document->temporaryDirectory()).toString();
    auto inside = document->model()->createResource(base + "/notes/scene.xml", QVNoteClass);
    qv::Ref<QXViewState> insideState = document->viewStateStore().viewStateForResource(*inside);
    EXPECT_EQ(insideState.ptr(), document->viewStateStore().viewStateForResource(*inside).ptr()) << "made once, then kept";
    // Compared again after the move, so the cards have to survive being written and read. Their
    // identifier is no location and must come back as it was.
    const qv::ValueArray cards { qv::ValueDictionary { { "identifier", "card-1" }, { "frame", "{{0, 0}, {10, 20}}" } } };
    insideState->setViewItemStates(cards);
    auto elsewhere = document->model()->createResource("file:///elsewhere/outline.xml", QVNoteClass);
    // Asking for the state is enough to create it. The result is dropped, and this state still has
    // to turn up in the file.
    document->viewStateStore().viewStateForResource(*elsewhere);
    // A sibling folder whose name begins with the working copy's is not inside it.
    auto sibling = document->model()->createResource(base + "x/scene.xml", QVNoteClass);
    document->viewStateStore().viewStateForResource(*sibling);

    // Writes the states kept in memory to the settings folder; the checks that follow read the
    // file itself.
    document->viewStateStore().updateViewStatesInTemporaryDirectory();
    ASSERT_EQ(document->viewStateStore().viewStatesPath(), document->settingsDirectory() + "/display-properties.plist");
    const qv::Result<qv::Value> stored = qv::PropertyListSerialization::propertyListWithData(projecttest::readFile(document->viewStateStore().viewStatesPath()));
    ASSERT_TRUE(stored.has_value());
    QStringList identifiers;
    for (const qv::Value& element : stored->toArray())
        identifiers << element.toDictionary().value("identifier").toString();
    identifiers.sort();
    QStringList expected { base + "x/scene.xml", "file:///elsewhere/outline.xml", "notes/scene.xml" };
    expected.sort();
    EXPECT_EQ(identifiers, expected);

    // The file moves with the project: a new working copy reads the states against its own folder.
    DataHome otherHome;
    auto moved = makeEmptyProject<QuorvelDocument>(QStringLiteral("Moved"));
    // Carries the file alone into the other project. It has to be in place before that project is
    // asked for its view states.
    projecttest::writeFile(moved->viewStateStore().viewStatesPath(), projecttest::readFile(document->viewStateStore().viewStatesPath()));
    const QString movedBase = QUrl::fromLocalFile(moved->temporaryDirectory()).toString();
    QuorvelDocument::ViewStates& states = moved->viewStateStore().viewStates();
    EXPECT_EQ(states.size(), 3);
    // The states are keyed by absolute URI, so the relative entry is found under the new folder.
    // The two outside entries keep their old URIs, even the one next to the former working copy.
    const auto movedInside = states.constFind(movedBase + "/notes/scene.xml");
    ASSERT_NE(movedInside, states.constEnd());
    EXPECT_EQ(movedInside.value()->viewItemStates(), cards);
    EXPECT_TRUE(states.contains("file:///elsewhere/outline.xml"));
    EXPECT_TRUE(states.contains(base + "x/scene.xml"));
}

TEST_F(FoldersTest, CardsAndTheWorkingCopyItselfFollowTheProjectIntoANewWorkingCopy)
{
    // Unlike in the test before, the base ends in a slash, because here it is itself the URI of an
    // item: the working-copy folder.
    const QString base = QUrl::fromLocalFile(document->temporaryDirectory()).toString() + "/";
    projecttest::writeFile(inWorkingCopy("chapter.xml"), "<text/>");
    auto folder = document->model()->createResource(base, RDFSeqClass);
    // Three kinds of card: a place inside a file of the project, whose fragment must be kept, the
    // working-copy folder itself, and an identifier that is no file URL and must not be touched.
    const qv::ValueArray cards {
        qv::ValueDictionary { { "identifier", base + "chapter.xml#h1" }, { "zOrder", 1 } },
        qv::ValueDictionary { { "identifier", base }, { "zOrder", 2 } },
        qv::ValueDictionary { { "identifier", "urn:quorvel:cast" }, { "zOrder", 3 } },
    };
    document->viewStateStore().viewStateForResource(*folder)->setViewItemStates(cards);
    document->viewStateStore().updateViewStatesInTemporaryDirectory();

    const qv::Result<qv::Value> stored = qv::PropertyListSerialization::propertyListWithData(projecttest::readFile(document->viewStateStore().viewStatesPath()));
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->toArray().size(), 1);
    const qv::ValueDictionary state = stored->toArray().front().toDictionary();
    EXPECT_EQ(state.value("identifier").toString(), QString()) << "the working copy itself, stored relative";
    QStringList storedCards;
    for (const qv::Value& card : state.value("items").toArray())
        storedCards << card.toDictionary().value("identifier").toString();
    // Not sorted, since the order of the cards within a state has to be kept.
    EXPECT_EQ(storedCards, QStringList({ "chapter.xml#h1", "", "urn:quorvel:cast" }));

    DataHome otherHome;
    auto moved = makeEmptyProject<QuorvelDocument>(QStringLiteral("Moved"));
    projecttest::writeFile(moved->temporaryDirectory() + "/chapter.xml", "<text/>");
    projecttest::writeFile(moved->viewStateStore().viewStatesPath(), projecttest::readFile(document->viewStateStore().viewStatesPath()));
    const QString movedBase = QUrl::fromLocalFile(moved->temporaryDirectory()).toString() + "/";
    const QuorvelDocument::ViewStates& states = moved->viewStateStore().viewStates();
    ASSERT_EQ(states.size(), 1);
    const auto folderState = states.constFind(movedBase);
    // Lists the keys when the lookup fails, which shows at once what the relative identifier was
    // resolved to.
    ASSERT_NE(folderState, states.constEnd()) << states.keys().join(", ").toStdString();
    QStringList readCards;
    for (const qv::Value& card : folderState.value()->viewItemStates())
        readCards << card.toDictionary().value("identifier").toString();
    // The first two cards now point into the new working copy; the third is the same as before.
    EXPECT_EQ(readCards, QStringList({ movedBase + "chapter.xml#h1", movedBase, "urn:quorvel:cast" }));
}

TEST_F(FoldersTest, AnUnreadableViewStateFileGivesNoStatesAndAFailedWriteDoesNotThrow)
{
    // The property list breaks off in the middle of a key, so it cannot be parsed.
    projecttest::writeFile(document->viewStateStore().viewStatesPath(), "<plist><array><dict><key>identifier");
    EXPECT_TRUE(document->viewStateStore().viewStates().isEmpty());

    auto item = document->model()->createResource("file:///a.xml", QVNoteClass);
    // Gives the store something to write, so that the save below really tries.
    document->viewStateStore().viewStateForResource(*item);
    // The settings folder cannot take the file: the save goes on without it.
    QFile::remove(document->viewStateStore().viewStatesPath());
    // A directory at the file's path makes the write fail. The file is removed first because mkdir
    // does not replace an existing one.
    QDir().mkdir(document->viewStateStore().viewStatesPath());
    document->viewStateStore().updateViewStatesInTemporaryDirectory();
    // The failed save must leave what stands at the path alone.
    EXPECT_TRUE(QFileInfo(document->viewStateStore().viewStatesPath()).isDir());
}

// A settings file of the working copy that is a FIFO (a project folder or template can hold anything)
// is passed over at once: the views and the statistics start afresh instead of waiting for a writer.
TEST_F(FoldersTest, SettingsFilesThatAreNotRegularFilesAreSkippedWithoutWaiting)
{
    const QString viewStates = document->viewStateStore().viewStatesPath();
    const QString stats = inWorkingCopy("stats.json");
    // Without a statistics file, setupGoals shows how many daily sessions a fresh start has; the
    // run with the FIFO is measured against that number.
    QFile::remove(stats);
    document->sessions().setupGoals();
    const qsizetype fresh = document->sessions().dailySessions().size();
    for (const QString& path : { viewStates, stats }) {
        QFile::remove(path);
        // Opening a FIFO for reading normally blocks until someone opens it for writing, so a
        // plain read would hang this test instead of failing it. The path is emptied first because
        // mkfifo refuses an existing one.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
    }
    EXPECT_TRUE(document->viewStateStore().viewStates().isEmpty());
    document->sessions().setupGoals();
    EXPECT_EQ(document->sessions().dailySessions().size(), fresh) << "as without a statistics file";
}

} // namespace
