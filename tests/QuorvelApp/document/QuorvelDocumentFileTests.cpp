// The project file and its working copy: opening, saving, the archive's layout, closing, and the errors.

#include "ProjectTestSupport.h"

#include "QuorvelApp/shell/app/WorkingCopySalvage.h"
#include "QVRDF/RDFConstants.h"

#include <QFileDevice>
#include <QRegularExpression>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <sys/stat.h>

namespace {

using namespace projecttest;

struct ArchiveEntry {
    QString name;
    // Stays at -1 only until the entry's header has been read; no zip method has that number.
    int method { -1 };
    QDateTime modified;
    QByteArray data;
};

// Every entry of a zip archive in the order stored, read with minizip.
std::vector<ArchiveEntry> readArchive(const QString& path)
{
    // An archive that cannot be opened gives an empty list, the same as one without entries. Tests
    // notice this when they look up a name they expect.
    std::vector<ArchiveEntry> entries;
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return entries;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info {};
        char name[1024] = {};
        unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0);
        ArchiveEntry entry;
        entry.name = QString::fromUtf8(name);
        entry.method = int(info.compression_method);
        const tm_unz& date = info.tmu_date;
        // minizip counts months from 0 and gives the full year, while QDate counts months from 1.
        // May arrives as 4 and becomes 5.
        entry.modified = QDateTime(QDate(int(date.tm_year), int(date.tm_mon) + 1, int(date.tm_mday)),
            QTime(int(date.tm_hour), int(date.tm_min), int(date.tm_sec)));
        if (unzOpenCurrentFile(zip) == UNZ_OK) {
            char buffer[4096];
            // Reads until the count is 0 at the end or negative on an error. Longer entries take
            // several rounds: 5000 bytes need at least two with this 4096-byte buffer.
            for (int count; (count = unzReadCurrentFile(zip, buffer, sizeof(buffer))) > 0;)
                entry.data.append(buffer, count);
            unzCloseCurrentFile(zip);
        }
        entries.push_back(entry);
    }
    unzClose(zip);
    return entries;
}

// Gives the position in stored order, or -1 when the name is absent. The comparison is exact and
// case-sensitive, and folders are listed with their trailing slash, so "notes" would not find
// "notes/".
qsizetype indexOfEntry(const std::vector<ArchiveEntry>& entries, const QString& name)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name == name)
            return qsizetype(i);
    }
    return -1;
}

class ProjectFileTest : public ::testing::Test {
protected:
    DataHome home;
    QTemporaryDir files;
    QString path(const QString& name) const { return files.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    // A saved project "Novel.quorv" with one titled item in its story model.
    void saveNovel(const QString& name = QStringLiteral("Novel.quorv"))
    {
        // An ASSERT that fails in here leaves only this helper, not the test that called it. The
        // test then goes on and fails where it opens the missing file.
        auto document = makeEmptyProject();
        qv::Ref<RDFResource> item = document->model()->createResource(QStringLiteral("urn:quorvel:test:item"), QVCharacterClass);
        item->setTitle(QStringLiteral("Ada"));
        std::optional<qv::Error> error = saveDocument(document, url(name));
        ASSERT_FALSE(error) << error->message().toStdString();
        document->close();
    }
};

TEST_F(ProjectFileTest, EachOpeningGetsItsOwnPrivateWorkingCopyNamedAfterTheFile)
{
    saveNovel();
    // Both documents stay open at once, so the second opening has to find a name for its folder
    // while the first one's is taken.
    auto first = openProject(url(QStringLiteral("Novel.quorv")));
    auto second = openProject(url(QStringLiteral("Novel.quorv")));
    ASSERT_TRUE(first && second);
    const QString workingCopies = QVAppKitExtensions::processWorkingCopiesFolder();
    for (const QString& folder : { first->temporaryDirectory(), second->temporaryDirectory() }) {
        const QFileInfo info(folder);
        EXPECT_EQ(info.absolutePath(), workingCopies);
        // The folder's name is the file's base name and six letters or digits, such as
        // "NovelAb12Cd". The anchors refuse anything before or after that.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Novel[A-Za-z0-9]{6}$")).match(info.fileName()).hasMatch()) << info.fileName().toStdString();
        struct stat status { };
        ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &status), 0);
        // The mask drops the file type bits and keeps the nine permission bits. 0700 leaves group
        // and others with nothing, so the folder's contents are closed to them whatever the modes
        // of the files inside.
        EXPECT_EQ(status.st_mode & 0777, 0700u) << "only the owner may read a working copy";
    }
    EXPECT_NE(first->temporaryDirectory(), second->temporaryDirectory());
    EXPECT_EQ(first->fileURL(), url(QStringLiteral("Novel.quorv")));
    EXPECT_EQ(first->calls, second->calls);
    // Only the last two calls are pinned down, so earlier steps may change without breaking this
    // test. The check before it still requires both openings to make the same calls.
    EXPECT_EQ(first->calls.mid(first->calls.size() - 2), QStringList({ "setupImageMap", "setupGoals" }));
}

// The resource's URI is derived from the text's path inside the first working copy. The reopened
// project lives in another folder, so the test looks the resource up under a URI built from the
// new path; a lookup that succeeds means the model was moved along with the files.
TEST_F(ProjectFileTest, AProjectMovedElsewhereResolvesItsFilesInsideTheNewWorkingCopy)
{
    {
        auto document = makeEmptyProject(QStringLiteral("Book"));
        const QString text = document->temporaryDirectory() + "/chapter.xml";
        writeFile(text, "<text/>");
        document->setManuscriptURL(QUrl::fromLocalFile(text));
        document->model()->createResource(RDFResource::URIForPath(text), QVNoteClass)->setTitle(QStringLiteral("Chapter"));
        ASSERT_FALSE(saveDocument(document, url(QStringLiteral("Book.quorv"))));
        document->close();
    }
    QDir().mkdir(path(QStringLiteral("elsewhere")));
    // This also covers the unchecked mkdir above: without the folder the rename fails.
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("Book.quorv")), path(QStringLiteral("elsewhere/Moved.quorv"))));

    auto reopened = openProject(url(QStringLiteral("elsewhere/Moved.quorv")));
    ASSERT_TRUE(reopened);
    // Each of these has to lie inside the new working copy. A URL kept from the first one would
    // point into a folder that was removed on closing.
    for (const QUrl& file : { reopened->contentsURL(), reopened->modelURL(), reopened->preferencesURL(), reopened->manuscriptURL() })
        EXPECT_TRUE(reopened->containsPath(file.toLocalFile())) << file.toString().toStdString();
    EXPECT_EQ(reopened->manuscriptURL().fileName(), QStringLiteral("chapter.xml"));
    EXPECT_EQ(readFile(reopened->manuscriptURL().toLocalFile()), QByteArray("<text/>"));
    const QString textURI = RDFResource::URIForPath(reopened->temporaryDirectory() + "/chapter.xml");
    qv::RefPtr<RDFResource> text = reopened->model()->findResource(textURI);
    ASSERT_TRUE(text) << "the text's resource moved with the model";
    EXPECT_EQ(text->title(), QStringLiteral("Chapter"));
}

// The three files are deleted from the working copy before the save. If they exist afterwards the
// save must have written them, which comparing contents could not show for a project that has not
// changed.
TEST_F(ProjectFileTest, SavingAnUntouchedProjectRewritesTheModelsSettingsAndManifest)
{
    saveNovel();
    auto document = openProject(url(QStringLiteral("Novel.quorv")));
    ASSERT_TRUE(document);
    const QString folder = document->temporaryDirectory();
    const QStringList rewritten = { "contents.rdf", "story.rdf", "settings/print-info.archive" };
    for (const QString& name : rewritten)
        ASSERT_TRUE(QFile::remove(folder + "/" + name)) << name.toStdString();
    // Drops the calls recorded while opening, so the list compared below holds only those of the
    // save.
    document->calls.clear();

    // Checked before the save: deleting the files by hand does not count as an update of the
    // working copy.
    EXPECT_FALSE(document->temporaryFileUpdated());
    ASSERT_FALSE(saveDocument(*document, url(QStringLiteral("Novel.quorv"))));
    for (const QString& name : rewritten)
        EXPECT_TRUE(QFileInfo::exists(folder + "/" + name)) << name.toStdString();
    EXPECT_EQ(document->calls, QStringList({ "updateGoalsInModel", "updateWorkspaces", "updateViewStates" }));
    EXPECT_FALSE(QFileInfo::exists(folder + "/preferences.rdf")) << "preferences are never written";
    const auto entries = readArchive(path(QStringLiteral("Novel.quorv")));
    for (const QString& name : rewritten)
        EXPECT_GE(indexOfEntry(entries, name), 0) << name.toStdString();
}

// The names are chosen so that the sort order shows. Capitals come before small letters by
// character code, so B.xml precedes a.xml, and the folder sub sorts among the files by its name,
// directly followed by its own child.
TEST_F(ProjectFileTest, TheArchiveListsFoldersBeforeTheirSortedChildrenWithDeflateAndDates)
{
    auto document = makeEmptyProject();
    const QString folder = document->temporaryDirectory();
    writeFile(folder + "/notes/b.xml", "second");
    writeFile(folder + "/notes/a.xml", "first");
    writeFile(folder + "/notes/sub/c.xml", QByteArray(5000, 'c'));
    writeFile(folder + "/notes/B.xml", "capital");
    // The link points outside the working copy. Following it while packing would put a foreign
    // file's contents into the project.
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), folder + "/notes/link"));
    // Zip entries keep their time in steps of two seconds. The even 10 survives the round trip
    // exactly, where 11 would not.
    const QDateTime stamp(QDate(2020, 5, 6), QTime(7, 8, 10));
    {
        // Qt sets file times only on an open file. The time is set after the contents are written,
        // since writing would change it again, and the block closes the file before the save reads
        // it.
        QFile file(folder + "/notes/a.xml");
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    ASSERT_FALSE(saveDocument(document, url(QStringLiteral("Layout.quorv"))));

    const auto entries = readArchive(path(QStringLiteral("Layout.quorv")));
    const QStringList expectedOrder = { "notes/", "notes/B.xml", "notes/a.xml", "notes/b.xml", "notes/sub/", "notes/sub/c.xml" };
    // Top-level members come in no fixed order; below a folder the order is fixed.
    qsizetype previous = indexOfEntry(entries, expectedOrder.front());
    ASSERT_GE(previous, 0);
    for (const QString& name : expectedOrder.mid(1)) {
        const qsizetype index = indexOfEntry(entries, name);
        ASSERT_GE(index, 0) << name.toStdString();
        // Neighbouring positions are required, not just rising ones. With "notes/" at 5,
        // "notes/B.xml" has to be at 6, so nothing from elsewhere may come between a folder and
        // its children.
        EXPECT_EQ(index, previous + 1) << name.toStdString() << " follows its folder and the names before it";
        previous = index;
    }
    for (const ArchiveEntry& entry : entries) {
        if (!entry.name.endsWith('/')) {
            // Method 8 is deflate in the zip format. Folders, recognised by their trailing slash,
            // hold no data and are left out of this check.
            EXPECT_EQ(entry.method, 8) << entry.name.toStdString();
        }
        // Names have to be relative and free of "..", so that unpacking places each entry below
        // the folder it is given.
        EXPECT_FALSE(entry.name.startsWith('/') || entry.name.contains(QStringLiteral(".."))) << entry.name.toStdString();
    }
    EXPECT_EQ(indexOfEntry(entries, QStringLiteral("notes/link")), -1) << "symbolic links stay out of project files";
    // The loop over the expected order has already asserted that this name and notes/sub/c.xml are
    // present, so -1 cannot reach the cast to size_t here.
    const ArchiveEntry& a = entries[size_t(indexOfEntry(entries, QStringLiteral("notes/a.xml")))];
    EXPECT_EQ(a.modified, stamp);
    EXPECT_EQ(a.data, QByteArray("first"));
    EXPECT_EQ(entries[size_t(indexOfEntry(entries, QStringLiteral("notes/sub/c.xml")))].data, QByteArray(5000, 'c'));
}

TEST_F(ProjectFileTest, ClosingRemovesTheWorkingCopy)
{
    saveNovel();
    auto document = openProject(url(QStringLiteral("Novel.quorv")));
    ASSERT_TRUE(document);
    // The path is copied before closing because the document's own value is null afterwards and
    // could no longer be used to look for the folder.
    const QString folder = document->temporaryDirectory();
    ASSERT_TRUE(QFileInfo(folder).isDir());
    document->close();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(document->temporaryDirectory().isNull());
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Novel.quorv")))) << "the project file stays";
}

// Each case brings about one failure and names its code. The shared checks then require the
// project's error domain, the description that errorForCode gives for that code, and a reason that
// is not empty.
TEST_F(ProjectFileTest, OpeningAndZippingFailuresCarryTheirErrors)
{
    saveNovel();
    QDir().mkdir(path(QStringLiteral("Folder.quorv")));
    struct Case {
        const char* name;
        std::function<bool(qv::Error&)> run;
        qint64 code;
    };
    const Case cases[] = {
        { "a folder in place of a project file", [&](qv::Error& error) {
             return bool(openProject(url(QStringLiteral("Folder.quorv")), &error));
         },
            11 },
        { "no WorkingCopies folder", [&](qv::Error& error) {
             // absolutePath of a folder's QFileInfo is its parent, so this is the folder that
             // contains WorkingCopies. A plain file is put under that name, so no working copy can
             // be made below it. It is removed before returning, or openings after this case would
             // fail as well.
             const QString processFolder = QFileInfo(QVAppKitExtensions::processWorkingCopiesFolder()).absolutePath();
             QDir(processFolder + "/WorkingCopies").removeRecursively();
             writeFile(processFolder + "/WorkingCopies", "a plain file in the way");
             const bool opened = bool(openProject(url(QStringLiteral("Novel.quorv")), &error));
             QFile::remove(processFolder + "/WorkingCopies");
             return opened;
         },
            3 },
        { "a wrapper without a listing", [&](qv::Error& error) {
             // A wrapper around a regular file has no children to list, so zipping stops with code
             // 10 where a folder wrapper would be walked.
             auto file = qv::FileWrapper::createRegularFile("not a folder");
             return QuorvelDocument::zipFileWrapper(file, url(QStringLiteral("Broken.quorv")), &error);
         },
            10 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new error for each case, so a failure that reports nothing cannot pass on the values
        // of the case before.
        qv::Error error;
        EXPECT_FALSE(test.run(error));
        EXPECT_EQ(error.domain(), QStringLiteral("com.quorvel.quorvel.ErrorDomain"));
        EXPECT_EQ(error.code(), test.code);
        EXPECT_EQ(error.localizedDescription(), QuorvelDocument::errorForCode(test.code).localizedDescription());
        EXPECT_FALSE(error.localizedFailureReason().isEmpty());
    }
}

TEST_F(ProjectFileTest, AnArchiveThatIsNoZipFailsWithAnErrorAndLeavesNothingBehind)
{
    writeFile(path(QStringLiteral("Garbage.quorv")), "this is not a zip archive");
    qv::Error error;
    EXPECT_FALSE(openProject(url(QStringLiteral("Garbage.quorv")), &error));
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    // The folder itself may exist, but it has to be empty: whatever the opening set up before it
    // found the archive unreadable must be gone again.
    EXPECT_TRUE(QDir(QVAppKitExtensions::processWorkingCopiesFolder()).isEmpty()) << "a failed opening leaves no working copy behind";
}

// The working copy is written without syncing each file, so it must never be taken for a project left
// open unless it is whole: neither after a failed opening nor after a crash in the middle of one.
TEST_F(ProjectFileTest, AProjectFileDamagedMidWayLeavesNoWorkingCopyToSalvage)
{
    // Two good entries, then one whose stored checksum does not match its data.
    zipFile zip = zipOpen64(QFile::encodeName(path(QStringLiteral("Damaged.quorv"))).constData(), APPEND_STATUS_CREATE);
    ASSERT_TRUE(zip);
    const std::pair<const char*, QByteArray> entries[] = { { "contents.rdf", "<rdf/>" }, { "story.rdf", "<rdf/>" }, { "b.xml", "abcdef" } };
    for (const auto& [name, data] : entries) {
        // The conversion makes this a comparison of contents. Comparing the two char pointers
        // would only compare addresses.
        const bool damaged = QByteArray(name) == "b.xml";
        zip_fileinfo info {};
        // Entries are stored without compression. The last argument turns on raw mode for the
        // damaged one, in which minizip writes the bytes as given and leaves the checksum to the
        // caller.
        ASSERT_EQ(zipOpenNewFileInZip2(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, damaged ? 1 : 0), ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())), ZIP_OK);
        // Closing a raw entry takes the size and checksum from the caller. The size is right and
        // 0x1234 is not the checksum of "abcdef", so the damage shows only when the entry's data
        // has been read and checked.
        ASSERT_EQ(damaged ? zipCloseFileInZipRaw(zip, uLong(data.size()), 0x1234) : zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    qv::Error error;
    EXPECT_FALSE(openProject(url(QStringLiteral("Damaged.quorv")), &error));
    EXPECT_TRUE(error.message().contains(QStringLiteral("b.xml"))) << "the damaged entry is named: " << error.message().toStdString();
    const QString workingCopies = QVAppKitExtensions::processWorkingCopiesFolder();
    // Hidden entries have to be listed too. Unpacking goes through a folder whose name begins with
    // a dot, and a plain listing would miss one left behind.
    const QDir::Filters everything = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    EXPECT_EQ(QDir(workingCopies).entryList(everything), QStringList()) << "nothing of the opening is left";

    // What a crash in the middle of unpacking leaves: the hidden folder beside the reserved name, with
    // the manifest already in it. The next start salvages neither.
    saveNovel();
    auto opened = openProject(url(QStringLiteral("Novel.quorv")));
    ASSERT_TRUE(opened);
    const QString reserved = opened->temporaryDirectory() + QStringLiteral("-reserved");
    ASSERT_TRUE(QDir().mkdir(reserved));
    // For a working copy named "NovelAb12Cd" this gives ".NovelAb12Cd-reserved.unpacking-Ab12Cd",
    // next to the empty folder "NovelAb12Cd-reserved".
    const QString staging = workingCopies + QStringLiteral("/.") + QFileInfo(reserved).fileName() + QStringLiteral(".unpacking-Ab12Cd");
    // The manifest is copied while the project is still open, since closing removes the working
    // copy it comes from.
    writeFile(staging + QStringLiteral("/contents.rdf"), readFile(opened->temporaryDirectory() + QStringLiteral("/contents.rdf")));
    opened->close();
    // The callback only notes the path and reports it back as trashed, so nothing is moved. The
    // returned list and this one both have to be empty: the leftovers are neither salvaged nor
    // thrown away.
    QStringList trashed;
    EXPECT_EQ(WorkingCopySalvage::salvageWorkingCopies(workingCopies, [&](const QString& file) { trashed << file; return std::optional(file); }), QStringList());
    EXPECT_TRUE(trashed.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Novel.quorv")))) << "the project file stays as it was";
}

TEST_F(ProjectFileTest, SavingFailuresAreReportedAndAnUnwritableTextKeepsNothingElseFromBeingSaved)
{
    auto document = makeEmptyProject();
    // Another format writes nothing, and says so.
    std::optional<qv::Error> error = saveDocument(document, url(QStringLiteral("Other.rtf")), qv::SaveOperationType::SaveTo, QStringLiteral("public.rtf"));
    ASSERT_TRUE(error);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Other.rtf"))));

    // An open object that only claims to be a text cannot be written: the save names it, and the rest of
    // the project still reaches the file; the project stays edited, so that nothing is given up.
    writeFile(path(QStringLiteral("Novel.quorv")), "previous project file");
    // It answers with the class name of a text but derives straight from qv::Object, so it has
    // nothing of a text beyond that name.
    struct FakeText : qv::Object {
        QString className() const override { return QStringLiteral("QXStyledTextObject"); }
    };
    const QString textPath = document->temporaryDirectory() + "/open.xml";
    // Open texts are entered under the URI of their path. This one points at open.xml in the
    // working copy, a file that does not exist, and the error is expected to carry that file name.
    document->textObjects().openURLs().insert(RDFResource::URIForPath(textPath), qv::make<FakeText>());
    error = saveDocument(document, url(QStringLiteral("Novel.quorv")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 9);
    EXPECT_TRUE(error->localizedDescription().contains(QStringLiteral("“open.xml”"))) << error->localizedDescription().toStdString();
    EXPECT_FALSE(QFileInfo::exists(textPath)) << "nothing is written in the text's place";
    // The save returned an error although a file was written. Staying edited keeps the document
    // from passing as fully saved while the text's changes exist only in memory.
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(readFile(path(QStringLiteral("Novel.quorv"))).startsWith("PK")) << "the rest of the project is saved";

    // A document without a project has nothing to save.
    auto empty = qv::make<QuorvelDocument>();
    EXPECT_TRUE(saveDocument(empty, url(QStringLiteral("Empty.quorv"))));
}

// What a save writes, an open reads: a large file that packs as well as deflate can pack it (far past
// 100 to 1) is saved and opens again.
TEST_F(ProjectFileTest, AProjectHoldingAFileThatPacksVeryWellSavesAndOpensAgain)
{
    auto document = makeEmptyProject();
    // 80 << 20 is 83886080 bytes. The cast comes before the shift, so the arithmetic is done in 64
    // bits.
    constexpr qint64 size = qint64(80) << 20; // above the floor below which any ratio goes
    writeFile(document->temporaryDirectory() + QStringLiteral("/files/blank.raw"), QByteArray(size, '\0'));
    std::optional<qv::Error> error = saveDocument(document, url(QStringLiteral("Blank.quorv")));
    ASSERT_FALSE(error) << error->message().toStdString() << " " << error->localizedFailureReason().toStdString();
    document->close();
    // For the 83886080 bytes above, the archive may be at most 838860 bytes long. This keeps the
    // test honest: with a weaker ratio, the opening below would not try the case it is meant for.
    EXPECT_LT(QFileInfo(path(QStringLiteral("Blank.quorv"))).size() * 100, size) << "the file packs past 100 to 1";

    qv::Error openError;
    auto opened = openProject(url(QStringLiteral("Blank.quorv")), &openError);
    ASSERT_TRUE(opened) << openError.message().toStdString() << " " << openError.localizedFailureReason().toStdString();
    EXPECT_EQ(QFileInfo(opened->temporaryDirectory() + QStringLiteral("/files/blank.raw")).size(), size);
    opened->close();
}

// The limits are one definition for both ways: a save refuses, before the project file is touched, what
// the next open would refuse, and says why; within the limits, what was saved opens with them.
TEST_F(ProjectFileTest, ASaveBeyondTheLimitsAnOpenAppliesIsRefusedBeforeTheFileIsTouched)
{
    // One document serves all the cases and the fitting save at the end, so a refused save must
    // also leave it able to save again.
    auto document = makeEmptyProject();
    // These 20000 bytes alone exceed the 10000 of the second case, whatever else the project
    // holds, and stay far below the limit used at the end.
    writeFile(document->temporaryDirectory() + QStringLiteral("/files/data.bin"), QByteArray(20000, 'x'));
    writeFile(path(QStringLiteral("Novel.quorv")), "previous project file");
    struct Case {
        const char* name;
        // Changes one field and leaves the others at their defaults, so the reason checked below
        // can only come from that limit.
        std::function<void(QVWPAdditions::UnpackLimits&)> narrow;
        const char* reason;
    };
    const Case cases[] = {
        { "too many entries", [](QVWPAdditions::UnpackLimits& limits) { limits.maximumEntries = 3; }, "more than 3 entries" },
        { "too many bytes", [](QVWPAdditions::UnpackLimits& limits) { limits.maximumTotalSize = 10000; }, "more than 10000 bytes" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QVWPAdditions::UnpackLimits limits;
        test.narrow(limits);
        document->setArchiveLimits(limits);
        std::optional<qv::Error> error = saveDocument(document, url(QStringLiteral("Novel.quorv")));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->localizedDescription(), QStringLiteral("The project could not be saved."));
        EXPECT_TRUE(error->localizedFailureReason().contains(QString::fromUtf8(test.reason))) << error->localizedFailureReason().toStdString();
        EXPECT_EQ(readFile(path(QStringLiteral("Novel.quorv"))), QByteArray("previous project file"));
        // The listing includes hidden files and has to match exactly, so a temporary file beside
        // the target would be caught even if its name began with a dot.
        EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("Novel.quorv") }) << "no temporary stays";

        // The same limits refuse the same project at opening.
        document->setArchiveLimits({});
        ASSERT_FALSE(saveDocument(document, url(QStringLiteral("Wide.quorv"))));
        auto narrow = qv::make<QuorvelDocument>();
        narrow->setArchiveLimits(limits);
        qv::Error openError;
        EXPECT_FALSE(narrow->initWithContentsOfURL(url(QStringLiteral("Wide.quorv")), QVProjectDocumentType, &openError));
        EXPECT_TRUE(openError.localizedFailureReason().contains(QString::fromUtf8(test.reason))) << openError.localizedFailureReason().toStdString();
        // The file has to go before the next case, whose listing of the folder expects Novel.quorv
        // and nothing else.
        QFile::remove(path(QStringLiteral("Wide.quorv")));
    }

    // Within limits that fit, the save goes through and the file opens under the very same limits.
    QVWPAdditions::UnpackLimits fitting;
    // 40 entries and 1048576 bytes: enough for this small project with its 20000-byte file, but
    // still set explicitly so that both the save and the opening work under limits other than the
    // defaults.
    fitting.maximumEntries = 40;
    fitting.maximumTotalSize = 1 << 20;
    document->setArchiveLimits(fitting);
    ASSERT_FALSE(saveDocument(document, url(QStringLiteral("Novel.quorv"))));
    auto reopened = qv::make<QuorvelDocument>();
    reopened->setArchiveLimits(fitting);
    qv::Error openError;
    ASSERT_TRUE(reopened->initWithContentsOfURL(url(QStringLiteral("Novel.quorv")), QVProjectDocumentType, &openError))
        << openError.localizedFailureReason().toStdString();
    reopened->close();
    document->close();
}

TEST_F(ProjectFileTest, AnotherFileBecomesAnUntitledProjectHoldingItAsManuscript)
{
    writeFile(path(QStringLiteral("My Story.rtf")), "{\\rtf1 Hello}");
    auto document = qv::make<RecordingDocument>();
    // Set before initialising, because the import happens inside initWithContentsOfURL. The
    // document made further down leaves it unset and fails to open the same file.
    document->importCopiesFile = true;
    qv::Error error;
    ASSERT_TRUE(document->initWithContentsOfURL(url(QStringLiteral("My Story.rtf")), QStringLiteral("public.rtf"), &error)) << error.message().toStdString();
    // The project is not tied to the file it came from: it has no URL and has the project type
    // instead of the rich text one. Only the working copy's name still recalls the source.
    EXPECT_TRUE(document->fileURL().isEmpty());
    EXPECT_EQ(document->fileType(), QVProjectDocumentType);
    EXPECT_TRUE(QFileInfo(document->temporaryDirectory()).fileName().startsWith(QStringLiteral("My Story")));

    qv::RefPtr<RDFResource> root = document->model()->findResource(QStringLiteral("urn:quorvel:projectItems"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->title(), QStringLiteral("Project"));
    // Asserted before the items are fetched by index, so a missing item ends the test here.
    ASSERT_EQ(root->itemCount(), 2);
    RDFResource& text = root->objectInItemsAtIndex(0);
    RDFResource& images = root->objectInItemsAtIndex(1);
    EXPECT_EQ(text.title(), QStringLiteral("My Story"));
    EXPECT_TRUE(text.hasResourceType(QVNoteClass));
    // Flags are kept in the model as the text "true", so they are compared as strings.
    EXPECT_EQ(text.valueForProperty(QVShowOutlineProperty)->stringValue(), QStringLiteral("true"));
    EXPECT_EQ(text.valueForProperty(QVIncludeInProjectWordCountProperty)->stringValue(), QStringLiteral("true"));
    EXPECT_EQ(images.stringValue(), QStringLiteral("urn:quorvel:images"));
    EXPECT_EQ(images.title(), QStringLiteral("Images"));
    EXPECT_EQ(images.itemCount(), 0);
    EXPECT_EQ(images.valueForProperty(QVIsCategoryProperty)->stringValue(), QStringLiteral("true"));
    EXPECT_EQ(images.valueForProperty(QVPreferredItemTypeProperty)->stringValue(), QVImageClass);
    EXPECT_EQ(document->manuscriptURL().fileName(), QStringLiteral("imported.xml"));
    // The manifest refers to the manuscript by its resource's identifier, which has to be the very
    // item listed under the project's root.
    EXPECT_EQ(document->manifestResource()->valueForProperty(QVManuscriptProperty)->stringValue(), text.stringValue());
    EXPECT_TRUE(document->calls.contains(QStringLiteral("syncOutline:imported.xml")));
    // Two children without any of their own: 2 + 0 = 2. An item added deeper in the tree would
    // change this number.
    EXPECT_EQ(root->countOfDescendents(), 2);

    // Without an importer the file cannot come in: error 3.
    auto plain = qv::make<RecordingDocument>();
    EXPECT_FALSE(plain->initWithContentsOfURL(url(QStringLiteral("My Story.rtf")), QStringLiteral("public.rtf"), &error));
    EXPECT_EQ(error.code(), 3);
}

TEST_F(ProjectFileTest, PrintInformationTravelsInTheSettingsFolder)
{
    auto document = makeEmptyProject();
    // The page is wider than it is high, to agree with the orientation, and the margins come in
    // two different values, so swapped sides would show in the comparison.
    const qv::Ref<qv::DocumentPrintInfo> landscape = qv::make<qv::DocumentPrintInfo>(QSizeF(842, 595), QMarginsF(36, 40, 36, 40), qv::PrintOrientation::Landscape);
    document->setPrintInfo(landscape);
    ASSERT_FALSE(saveDocument(document, url(QStringLiteral("Print.quorv"))));

    // Counting starts after the first document has set and saved its print information, so only
    // the reopening can raise the number. It has to do so exactly once.
    int notices = 0;
    qv::NotificationCenter::defaultCenter().addObserver(this, QXDocumentDidChangePrintInfo, nullptr, [&](const qv::Notification& notification) {
        ++notices;
        // Compared by value: the reopened project builds its own object from the saved settings,
        // so the pointers differ.
        EXPECT_TRUE(qv::objectsEqual(notification.userInfo.value(QStringLiteral("printInfo")).object<qv::Object>(), landscape.ptr()));
    });
    auto reopened = openProject(url(QStringLiteral("Print.quorv")));
    // The observer refers to locals of this test. It is removed before the ASSERT below, which
    // could leave the test early and keep a callback registered with references to variables that
    // are gone.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(reopened->printInfo()->isEqual(landscape));
    EXPECT_EQ(notices, 1);
}

TEST_F(ProjectFileTest, DuplicateBringsTheWorkingCopyUpToDateAndOpensACopy)
{
    saveNovel();
    auto document = openProject<QuorvelDocument>(url(QStringLiteral("Novel.quorv")));
    ASSERT_TRUE(document);
    // The edit is never saved, so at this point it is in the model but not in Novel.quorv. The
    // copy can contain it only if duplicating first writes the model to the working copy.
    addProjectItem(*document, QStringLiteral("urn:quorvel:test:new"), QVSettingClass)->setTitle(QStringLiteral("Harbour"));
    qv::Error error;
    qv::RefPtr<qv::Document> copy = document->duplicateAndReturnError(&error);
    ASSERT_TRUE(copy) << error.message().toStdString();
    // Duplicating returns the general document type. The cast gives access to the model and the
    // working copy, and the check after it confirms that the copy is a project document.
    auto* duplicate = dynamic_cast<QuorvelDocument*>(copy.get());
    ASSERT_NE(duplicate, nullptr);
    EXPECT_TRUE(duplicate->fileURL().isEmpty());
    // The copy needs a folder of its own: closing a document removes its working copy, which would
    // otherwise take the original's files away.
    EXPECT_NE(duplicate->temporaryDirectory(), document->temporaryDirectory());
    qv::RefPtr<RDFResource> added = duplicate->model()->findResource(QStringLiteral("urn:quorvel:test:new"));
    ASSERT_TRUE(added) << "the copy holds the edit made before duplicating";
    EXPECT_EQ(added->title(), QStringLiteral("Harbour"));
    duplicate->close();
}

} // namespace
