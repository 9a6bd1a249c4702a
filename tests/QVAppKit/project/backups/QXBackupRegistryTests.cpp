/*
 * Runs a backup registry against a real temporary folder: copies of project files are saved under
 * time-stamped names and described by an archived log that lies in the same folder. The fixture
 * gives the registry a hand-set clock and counts its change notices. backUp() drives one backup
 * through to its completion and then moves the clock on, so that successive copies get different
 * names. The tests compare three things that must stay in step: the files on disk, the log's
 * entries and the notice count. Entries are looked at after beginEditingBackupLog() has loaded the
 * log.
 */
#include "QVAppKit/window/backups/QXBackupBookmark.h"
#include "QVAppKit/window/backups/QXBackupRegistry.h"

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/ui/document/Document.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// A document whose file is a few bytes; saving may be made to fail.
class BytesDocument final : public qv::Document {
public:
    // project() sets these to the same bytes as the file on disk, so a copy can be compared with
    // the project it came from.
    QByteArray contents { "project contents" };
    bool failWrites { false };

    // Creates or truncates the target and succeeds when write() takes the full length, 16 of 16
    // bytes for the default contents. The type argument plays no part.
    bool writeToURL(const QUrl& url, const QString&, qv::Error* error) override
    {
        // The failure comes before the target is opened, so a failed save leaves no empty file
        // behind for the folder counts to find.
        if (failWrites) {
            qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, 640, QStringLiteral("The disk is full.")));
            return false;
        }
        QFile file(url.toLocalFile());
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    }
};

// A file that is missing or cannot be opened reads as an empty array, just like an empty file.
// Tests that care about the difference ask QFile::exists() or list the folder.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. The parent folder must exist, as opening a file does not make
// folders. A failed ASSERT_TRUE leaves this helper alone: the calling test is marked as failed but
// runs on.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

class BackupRegistryTest : public ::testing::Test {
protected:
    // Removed from disk with its contents when the fixture is destroyed. It is declared before the
    // registry and so outlives it.
    QTemporaryDir home;
    QString backupFolder;
    qv::RefPtr<QXBackupRegistry> registry;
    // The time the registry sees: 14:07:09 and 42 milliseconds, which appears in a copy's name as
    // 14_07_09_042.
    QDateTime now { QDate(2024, 3, 5), QTime(14, 7, 9, 42) };
    // Notices since the start of the test, or since the test last set this to 0 to measure a
    // single step.
    int changes { 0 };

    void SetUp() override
    {
        backupFolder = home.filePath(QStringLiteral("Backup"));
        QDir().mkpath(backupFolder);
        registry = qv::make<QXBackupRegistry>(backupFolder);
        // The lambda reads the member at each call, so a test changes the time of its next backup
        // simply by assigning to it.
        registry->setClock([this] { return now; });
        // Observing this one registry keeps notices of any other out of the count. The callback
        // captures the fixture, so TearDown must remove it, using the same pointer as key.
        qv::NotificationCenter::defaultCenter().addObserver(this, QXBackupRegistryDidChangeNotification, registry.get(),
            [this](const qv::Notification&) { ++changes; });
    }
    void TearDown() override { qv::NotificationCenter::defaultCenter().removeObserver(this); }

    // A saved project file with a document for it.
    qv::Ref<BytesDocument> project(const QString& name, const QByteArray& contents = "project contents")
    {
        auto document = qv::make<BytesDocument>();
        document->contents = contents;
        const QString path = home.filePath(name);
        writeFile(path, contents);
        document->setFileURL(QUrl::fromLocalFile(path));
        document->setFileType(QStringLiteral("com.quorvel.quorvel.document"));
        return document;
    }

    // Returns the error handed to the completion, or nothing on success, so
    // EXPECT_FALSE(backUp(...)) means that the backup worked.
    std::optional<qv::Error> backUp(qv::Document& document, const QString& comment, const QString& identifier = {})
    {
        std::optional<qv::Error> result;
        bool called = false;
        // The completion writes to two locals by reference and therefore has to run before this
        // function returns. Waiting for the pending save sees to that, and the check on the flag
        // proves it.
        registry->backupDocument(
            document, comment, [&](const std::optional<qv::Error>& error) {
                called = true;
                result = error;
            },
            identifier);
        document.waitForPendingSave();
        EXPECT_TRUE(called);
        // Also after a failure the clock moves a minute on. The next copy after 14_07_09_042 is
        // thus named 14_08_09_042 and cannot collide with it.
        now = now.addSecs(60);
        return result;
    }
};

TEST_F(BackupRegistryTest, TheFirstBackupMakesTheCopyAndAOneEntryLog)
{
    qv::Ref<BytesDocument> novel = project(QStringLiteral("Novel.quorv"));
    // Creating a registry writes no log; the file appears with the first successful backup.
    ASSERT_FALSE(QFile::exists(registry->backupLogURL().toLocalFile()));
    EXPECT_FALSE(backUp(novel, QStringLiteral("before the rewrite")));

    // The name is the date, the time and the milliseconds padded to three digits, joined by
    // underscores and followed by the project's own file name.
    const QString copy = backupFolder + QStringLiteral("/2024_03_05_14_07_09_042_Novel.quorv");
    EXPECT_EQ(readFile(copy), "project contents");
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(registry->beginEditingBackupLog());
    ASSERT_EQ(registry->backupLog().size(), 1);
    const QXBackupCacheItem& entry = *registry->backupLog().first();
    EXPECT_EQ(entry.cachedFileName(), QStringLiteral("2024_03_05_14_07_09_042_Novel.quorv"));
    EXPECT_EQ(entry.comment(), QStringLiteral("before the rewrite"));
    EXPECT_EQ(entry.URL(), novel->fileURL());
    EXPECT_FALSE(novel->isDocumentEdited()); // a save-to leaves the document as it was
    EXPECT_EQ(novel->fileURL(), QUrl::fromLocalFile(home.filePath(QStringLiteral("Novel.quorv"))));
}

// A FIFO in place of the project file or of the log answers at once with an error: nothing waits for a
// writer, and nothing is logged.
TEST_F(BackupRegistryTest, AFifoInPlaceOfTheProjectOrTheLogFailsAtOnce)
{
    const QString fifo = home.filePath(QStringLiteral("Pipe.quorv"));
    // Mode 0600 lets the owner read and write, so the failure below comes from the kind of file
    // and not from its permissions.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(registry->backupFile(QUrl::fromLocalFile(fifo), QStringLiteral("never"), QString()));

    // mkfifo() does not make missing folders, so the log's parent has to be there first.
    QDir().mkpath(QFileInfo(registry->backupLogURL().toLocalFile()).path());
    ASSERT_EQ(::mkfifo(QFile::encodeName(registry->backupLogURL().toLocalFile()).constData(), 0600), 0);
    EXPECT_FALSE(registry->beginEditingBackupLog());
    EXPECT_TRUE(registry->backupLog().isEmpty());
}

TEST_F(BackupRegistryTest, TheLogIsAKeyedArchiveOfEntriesWithTheFourKeys)
{
    qv::Ref<BytesDocument> novel = project(QStringLiteral("Novel.quorv"));
    EXPECT_FALSE(backUp(novel, QStringLiteral("one")));
    const QByteArray log = readFile(registry->backupLogURL().toLocalFile());
    EXPECT_TRUE(log.startsWith("bplist00")); // a binary property list
    // The list names the class that may be unarchived. Entries then come back as QXBackupCacheItem
    // objects, as the check on the first element shows.
    auto root = qv::KeyedUnarchiver::unarchivedValue(log, { QStringLiteral("QXBackupCacheItem") });
    ASSERT_TRUE(root);
    ASSERT_EQ(root->toArray().size(), 1);
    EXPECT_TRUE(root->toArray().first().object<QXBackupCacheItem>());
    // Searching the raw bytes works because a binary property list stores ASCII strings as they
    // are. The last of the five strings is the class name, not a key.
    for (const char* key : { "versionIdentifier", "urlBookmark", "comment", "cachedFileName", "QXBackupCacheItem" })
        EXPECT_TRUE(log.contains(key)) << key;
}

TEST_F(BackupRegistryTest, ListingShowsOnlyTheProjectsBackupsOldestFirstWithTheirComments)
{
    qv::Ref<BytesDocument> novel = project(QStringLiteral("Novel.quorv"));
    qv::Ref<BytesDocument> play = project(QStringLiteral("Play.quorv"));
    // The newer backup is made first, so the order of making is the reverse of the order expected.
    // The clock gives 6 March 9:00 to this one, 9:01 to the play, and 5 March 9:00 to the last.
    now = QDateTime(QDate(2024, 3, 6), QTime(9, 0));
    EXPECT_FALSE(backUp(novel, QStringLiteral("later")));
    EXPECT_FALSE(backUp(play, QStringLiteral("the play")));
    now = QDateTime(QDate(2024, 3, 5), QTime(9, 0));
    EXPECT_FALSE(backUp(novel, QStringLiteral("earlier")));

    QList<qv::Ref<QXBackupInfo>> listed = registry->backupsForURL(novel->fileURL());
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0]->comment(), QStringLiteral("earlier"));
    EXPECT_EQ(listed[1]->comment(), QStringLiteral("later"));
    EXPECT_LT(listed[0]->date(), listed[1]->date());
    EXPECT_EQ(registry->backupsForURL(play->fileURL()).size(), 1);
}

TEST_F(BackupRegistryTest, AnEntryWithoutCommentListsWithTheEmptyString)
{
    qv::Ref<BytesDocument> novel = project(QStringLiteral("Novel.quorv"));
    EXPECT_FALSE(backUp(novel, QStringLiteral("x")));
    ASSERT_TRUE(registry->beginEditingBackupLog());
    // Changes the loaded entry in place. didUpdateBackupLog() followed by endEditingBackupLog()
    // carries the change to the file, and the next beginEditingBackupLog() reads it back.
    registry->backupLog().first()->setComment(std::nullopt);
    registry->didUpdateBackupLog();
    ASSERT_TRUE(registry->endEditingBackupLog());
    ASSERT_TRUE(registry->beginEditingBackupLog());
    EXPECT_FALSE(registry->backupLog().first()->comment()); // archived as null, read back as absent
    QList<qv::Ref<QXBackupInfo>> listed = registry->backupsForURL(novel->fileURL());
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0]->comment(), QString(""));
}

TEST_F(BackupRegistryTest, AnEntryWhoseCopyIsGoneStaysInTheLogButIsNotListed)
{
    qv::Ref<BytesDocument> novel = project(QStringLiteral("Novel.quorv"));
    EXPECT_FALSE(backUp(novel, QStringLiteral("gone")));
    EXPECT_FALSE(backUp(novel, QStringLiteral("kept")));
    QList<qv::Ref<QXBackupInfo>> listed = registry->backupsForURL(novel->fileURL());
    ASSERT_EQ(listed.size(), 2);
    // Listing runs oldest first, so index 0 is the copy commented "gone". It is deleted directly
    // on disk, without telling the registry.
    ASSERT_TRUE(QFile::remove(listed[0]->version().url.toLocalFile()));
    listed = registry->backupsForURL(novel->fileURL());
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0]->comment(), QStringLiteral("kept"));
    ASSERT_TRUE(registry->beginEditingBackupLog());
    // Listing leaves out entries without a copy but does not drop them from the log, which still
    // holds two.
    EXPECT_EQ(registry->backupLog().size(), 2);
}

TEST_F(BackupRegistryTest, AMovedProjectKeepsItsBackupsAndTheLogLearnsTheNewPlaceOnce)
{
    qv::Ref<BytesDocument> novel = project(QStringLiteral("Novel.quorv"));
    const QString identifier = QStringLiteral("6F1C2A4E-0000-4000-8000-00000000AB12");
    EXPECT_FALSE(backUp(novel, QStringLiteral("one"), identifier));
    EXPECT_FALSE(backUp(novel, QStringLiteral("two"), identifier));
    const QString moved = home.filePath(QStringLiteral("Renamed.quorv"));
    // After the rename nothing stands at the path the bookmarks recorded, so the identifier given
    // with both backups is what links them to the new place.
    ASSERT_TRUE(QFile::rename(novel->fileURL().toLocalFile(), moved));

    changes = 0;
    QList<qv::Ref<QXBackupInfo>> listed = registry->backupsForURL(QUrl::fromLocalFile(moved), identifier);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[1]->comment(), QStringLiteral("two"));
    EXPECT_EQ(changes, 1); // stale bookmarks renewed: one write, one notice
    EXPECT_EQ(registry->backupsForURL(QUrl::fromLocalFile(moved), identifier).size(), 2);
    EXPECT_EQ(changes, 1); // nothing stale any more
    // Without the identifier another project at the new place would not claim them.
    EXPECT_EQ(registry->backupsForURL(QUrl::fromLocalFile(moved)).size(), 2); // renewed bookmarks name the path
}

TEST_F(BackupRegistryTest, RemovingStopsAtTheFirstVersionThatCannotBeRemoved)
{
    qv::Ref<BytesDocument> novel = project(QStringLiteral("Novel.quorv"));
    for (const char* comment : { "first", "second", "third" })
        EXPECT_FALSE(backUp(novel, QString::fromLatin1(comment)));
    QList<qv::Ref<QXBackupInfo>> listed = registry->backupsForURL(novel->fileURL());
    ASSERT_EQ(listed.size(), 3);
    // The second copy cannot be removed: a folder with contents stands in its place.
    const QString second = listed[1]->version().url.toLocalFile();
    ASSERT_TRUE(QFile::remove(second));
    ASSERT_TRUE(QDir().mkpath(second + QStringLiteral("/inside")));

    qv::Error error;
    // Versions go in the order given: the first copy and its entry are removed, the second fails,
    // and the third is not tried. The log is left with two of three entries, matching what still
    // stands in the folder.
    EXPECT_FALSE(registry->deleteVersions(listed, &error));
    EXPECT_EQ(error.code(), 513);
    EXPECT_FALSE(QFile::exists(listed[0]->version().url.toLocalFile()));
    EXPECT_TRUE(QFile::exists(listed[2]->version().url.toLocalFile()));
    ASSERT_TRUE(registry->beginEditingBackupLog());
    QStringList names;
    for (const auto& item : registry->backupLog())
        names.append(*item->comment());
    EXPECT_EQ(names, (QStringList { QStringLiteral("second"), QStringLiteral("third") }));
}

TEST_F(BackupRegistryTest, RemovingNothingReadsAndPostsNothing)
{
    // A log that cannot be unarchived is planted here. deleteVersions() still succeeds, which
    // shows that an empty list is answered without needing the log.
    writeFile(registry->backupLogURL().toLocalFile(), "not an archive");
    changes = 0;
    qv::Error error;
    EXPECT_TRUE(registry->deleteVersions({}, &error));
    EXPECT_EQ(changes, 0);
}

TEST_F(BackupRegistryTest, AFailedSaveMakesNoEntry)
{
    qv::Ref<BytesDocument> novel = project(QStringLiteral("Novel.quorv"));
    novel->failWrites = true;
    std::optional<qv::Error> error = backUp(novel, QStringLiteral("x"));
    ASSERT_TRUE(error);
    // The entry is added after the copy has been saved, so a failed save does not even create the
    // log.
    EXPECT_FALSE(QFile::exists(registry->backupLogURL().toLocalFile()));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(QDir(backupFolder).entryList(QDir::Files).size(), 0);
}

TEST_F(BackupRegistryTest, WithoutABackupFolderEveryBackupFailsWithError5)
{
    // A null path stands for having no backup folder at all.
    auto homeless = qv::make<QXBackupRegistry>(QString());
    qv::Ref<BytesDocument> novel = project(QStringLiteral("Novel.quorv"));
    std::optional<qv::Error> result;
    // There is no wait here: the refusal reaches the completion during the call itself, so the
    // result is already set on the next line.
    homeless->backupDocument(novel, QStringLiteral("x"), [&](const std::optional<qv::Error>& error) { result = error; });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->code(), 5);
    EXPECT_EQ(result->domain(), qv::ErrorDomain::Quorvel);
    EXPECT_TRUE(homeless->backupsForURL(novel->fileURL()).isEmpty());
}

// Logs written by anyone: none may make a backup lose the log's entries, delete outside the folder or crash.
TEST_F(BackupRegistryTest, AnUnreadableLogIsNeverWrittenOver)
{
    qv::Ref<BytesDocument> novel = project(QStringLiteral("Novel.quorv"));
    // Each case gets further than the one before: no property list at all, a bare header, a good
    // archive whose root is no list, and a list whose element is no entry.
    const QByteArray hostile[] = {
        QByteArray("garbage"),
        QByteArray("bplist00"),
        *qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(QStringLiteral("a string, not a list"))),
        *qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(qv::ValueArray { qv::Value(QStringLiteral("not an entry")) })),
    };
    for (const QByteArray& log : hostile) {
        SCOPED_TRACE(log.left(16).toStdString());
        writeFile(registry->backupLogURL().toLocalFile(), log);
        // The copy is saved before the log turns out to be unreadable, so the registry has to
        // delete that copy again as well as report the error.
        std::optional<qv::Error> error = backUp(novel, QStringLiteral("x"));
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->localizedFailureReason().contains(QXBackupLogFileName));
        EXPECT_EQ(readFile(registry->backupLogURL().toLocalFile()), log);
        EXPECT_EQ(QDir(backupFolder).entryList(QDir::Files).size(), 1); // the log alone: the copy went again
        EXPECT_TRUE(registry->backupsForURL(novel->fileURL()).isEmpty());
    }
}

TEST_F(BackupRegistryTest, CopyNamesFromTheLogStayInsideTheBackupFolder)
{
    qv::Ref<BytesDocument> novel = project(QStringLiteral("Novel.quorv"));
    const QString outside = home.filePath(QStringLiteral("precious.txt"));
    writeFile(outside, "keep me");
    qv::ValueArray entries;
    QList<qv::Ref<QXBackupCacheItem>> items;
    // With the folder at home/Backup, the first name climbs to home/precious.txt and the second
    // gives the same file as an absolute path. The other two name the parent folder and nothing.
    for (const QString& name : { QStringLiteral("../precious.txt"), QString(outside), QStringLiteral(".."), QString() }) {
        auto entry = qv::make<QXBackupCacheItem>();
        entry->setCachedFileName(name);
        // The bookmark is a good one for the project, so the names alone decide whether these
        // entries are listed.
        entry->setUrlBookmark(QXBackupBookmark::bookmarkData(novel->fileURL(), {}));
        entries.append(qv::Value(entry));
        items.append(entry);
    }
    writeFile(registry->backupLogURL().toLocalFile(), *qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(entries)));
    // Matching by bookmark finds all four entries; listing them as backups also needs a copy
    // inside the folder, and there none qualifies.
    EXPECT_EQ(registry->cachedBackupsForURL(novel->fileURL()).size(), 4);
    EXPECT_TRUE(registry->backupsForURL(novel->fileURL()).isEmpty());
    // Deletion is asked for directly, past the listing that filters such names, and must still
    // leave the outside file as it was.
    for (const qv::Ref<QXBackupCacheItem>& item : items)
        registry->deleteCachedItem(item);
    EXPECT_EQ(readFile(outside), "keep me");
}

TEST(BackupBookmark, ResolvesByPathThenByIdentifierElseFails)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.quorv"));
    writeFile(path, "x");
    const QByteArray bookmark = QXBackupBookmark::bookmarkData(QUrl::fromLocalFile(path), QStringLiteral("ID"));
    auto resolved = QXBackupBookmark::resolve(bookmark);
    ASSERT_TRUE(resolved);
    EXPECT_FALSE(resolved->isStale);
    ASSERT_TRUE(QFile::rename(path, folder.filePath(QStringLiteral("b.quorv"))));
    const QUrl moved = QUrl::fromLocalFile(folder.filePath(QStringLiteral("b.quorv")));
    // The recorded path is gone and no other place is offered, so nothing resolves. An offered URL
    // is accepted when its identifier equals the recorded one, and the result is then marked stale
    // so that the bookmark can be renewed.
    EXPECT_FALSE(QXBackupBookmark::resolve(bookmark));
    EXPECT_FALSE(QXBackupBookmark::resolve(bookmark, moved, QStringLiteral("other")));
    resolved = QXBackupBookmark::resolve(bookmark, moved, QStringLiteral("ID"));
    ASSERT_TRUE(resolved);
    EXPECT_TRUE(resolved->isStale);
    EXPECT_EQ(resolved->url, moved);
    // An existing URL is offered with no identifier, and these bookmarks carry none either. Two
    // missing identifiers must not count as a match. The cases are no data, cut-off JSON, a root
    // of the wrong type, a relative path and a path that is a number.
    for (const QByteArray& hostile : { QByteArray(), QByteArray("{"), QByteArray("[]"), QByteArray("{\"path\":\"relative\"}"),
             QByteArray("{\"path\":7}") })
        EXPECT_FALSE(QXBackupBookmark::resolve(hostile, moved, QString())) << hostile.toStdString();
}

} // namespace
