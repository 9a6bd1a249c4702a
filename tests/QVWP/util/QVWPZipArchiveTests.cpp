/*
 * Tests packing, unpacking and reading zip archives, with most archives built in memory by
 * buildZip so that names, modes, declared sizes and checksums can be made wrong on purpose. Each
 * test writes them into its own scratch folder, runs one of the zip functions and then compares
 * the tree on disk as well as the result, because a refused archive must also leave nothing
 * behind. The later tests cover unpacking into a new folder, reading members in place and working
 * out the unpacked size beforehand under given limits.
 */
#include "ZipFixture.h"
#include "platform/foundation/FileMarks.h"

#include "QVWP/util/QVWPFileManagerAdditions.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace QVWPAdditions;

namespace {

// Every path below `root`, relative, sorted; folders end with "/".
QStringList tree(const QString& root)
{
    QStringList paths;
    // Hidden and System are needed to see leftover dot files, broken links and pipes; without them
    // a stray temporary would go unnoticed. Links to folders are listed but not entered.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // isDir follows links, so the extra test keeps a link to a folder from being shown with a
        // slash as if it were a real folder.
        paths << QDir(root).relativeFilePath(it.filePath()) + (it.fileInfo().isDir() && !it.fileInfo().isSymLink() ? "/" : "");
    }
    // The iterator promises no order, and the tests compare whole lists.
    paths.sort();
    return paths;
}

// Every test gets a fresh directory, which is deleted with all its contents when the fixture is
// destroyed.
class ZipArchive : public ::testing::Test {
protected:
    QTemporaryDir scratch;
    QString path(const QString& name) const { return scratch.filePath(name); }
};

} // namespace

TEST_F(ZipArchive, FolderRoundTripKeepsTheMemberLayout)
{
    QDir().mkpath(path("source/sub"));
    // An empty folder has no file to imply it, so it survives the round trip only if it is stored
    // as an entry itself.
    QDir().mkpath(path("source/empty"));
    ASSERT_TRUE(writeFile(path("source/a.txt"), "alpha"));
    ASSERT_TRUE(writeFile(path("source/sub/b.txt"), QByteArray(200000, 'b')));
    ASSERT_TRUE(QFile::link(path("source/a.txt"), path("source/link.txt")));

    qv::Error error;
    ASSERT_TRUE(zipItemAtPath(path("source"), path("out.zip"), &error)) << error.message().toStdString();
    QDir().mkpath(path("target"));
    ASSERT_TRUE(unzipItemAtPath(path("out.zip"), path("target"), &error)) << error.message().toStdString();

    EXPECT_EQ(tree(path("target")), (QStringList { "a.txt", "empty/", "sub/", "sub/b.txt" })) << "the link stays out";
    EXPECT_EQ(readFile(path("target/a.txt")), "alpha");
    EXPECT_EQ(readFile(path("target/sub/b.txt")), QByteArray(200000, 'b'));
    // The temporary archive is written beside the target as ".out.zip." plus a suffix, so a
    // substring filter over the whole scratch folder finds one.
    EXPECT_EQ(tree(path("")).filter(".out.zip").size(), 0) << "no temporary archive left behind";

    // Unpacking again over the same files replaces them.
    ASSERT_TRUE(writeFile(path("target/a.txt"), "changed"));
    ASSERT_TRUE(unzipItemAtPath(path("out.zip"), path("target"), &error));
    EXPECT_EQ(readFile(path("target/a.txt")), "alpha");
}

TEST_F(ZipArchive, ArchivesWithEntriesLeadingOutsideAreRefusedWhole)
{
    // The names climb in different ways: a plain parent step, an absolute path, a path that goes
    // down one level and up two, a backslash as separator and a drive letter.
    const QByteArray names[] = { "../x", "/abs/x", "sub/../../x", "..\\x", "C:/x" };
    for (const QByteArray& name : names) {
        // A folder of its own for each name keeps one case's files out of the next one's listing.
        QTemporaryDir run(path("runXXXXXX"));
        // The destination lies two levels down, so that an entry escaping by one or two steps
        // would still land inside the run folder and show in the tree.
        const QString destination = run.filePath("dest/inner");
        ASSERT_TRUE(writeFile(run.filePath("evil.zip"), buildZip({ { "good.txt", "fine" }, { name, "escaped" } })));
        qv::Error error;
        EXPECT_FALSE(unzipItemAtPath(run.filePath("evil.zip"), destination, &error)) << name.constData();
        EXPECT_EQ(error.code(), 259) << name.constData();
        EXPECT_FALSE(error.localizedFailureReason().isEmpty());
        // The harmless good.txt comes first in the archive, so its absence shows that all names
        // are checked before anything is written. Not even the destination folder may have been
        // made.
        EXPECT_EQ(tree(run.path()), (QStringList { "evil.zip" })) << name.constData() << ": nothing of the archive was written";
        EXPECT_FALSE(QFileInfo::exists("/abs/x"));
    }
}

TEST_F(ZipArchive, SymbolicLinkMembersAreSkipped)
{
    QDir().mkpath(path("outside"));
    // A link member holds its target path as data. Were it created, the next entry,
    // link/inner.txt, would be written through it into the folder outside.
    ASSERT_TRUE(writeFile(path("links.zip"), buildZip({
                                                 { "link", path("outside").toUtf8(), S_IFLNK | 0777 },
                                                 { "link/inner.txt", "inside" },
                                                 { "fifo", "", S_IFIFO | 0644 },
                                             })));
    qv::Error error;
    ASSERT_TRUE(unzipItemAtPath(path("links.zip"), path("dest"), &error)) << error.message().toStdString();
    // With the link skipped, "link" is made as an ordinary folder to hold inner.txt, and the pipe
    // member is left out as well.
    EXPECT_EQ(tree(path("dest")), (QStringList { "link/", "link/inner.txt" }));
    EXPECT_FALSE(QFileInfo(path("dest/link")).isSymLink());
    EXPECT_TRUE(tree(path("outside")).isEmpty());
}

TEST_F(ZipArchive, ALinkAlreadyInTheDestinationDoesNotLeadEntriesOut)
{
    QDir().mkpath(path("outside"));
    QDir().mkpath(path("dest"));
    // Here the links are in the destination before unpacking starts, so the names in the archive
    // look harmless and only the state of the disk gives them away.
    ASSERT_TRUE(QFile::link(path("outside"), path("dest/escape")));
    ASSERT_TRUE(writeFile(path("outside/victim.txt"), "precious"));
    ASSERT_TRUE(QFile::link(path("outside/victim.txt"), path("dest/victim.txt")));

    ASSERT_TRUE(writeFile(path("through-folder.zip"), buildZip({ { "escape/x.txt", "bad" } })));
    qv::Error error;
    // The entry's parent folder is a link, so creating x.txt would write into the outside folder.
    EXPECT_FALSE(unzipItemAtPath(path("through-folder.zip"), path("dest"), &error));
    EXPECT_EQ(tree(path("outside")), (QStringList { "victim.txt" }));

    ASSERT_TRUE(writeFile(path("over-link.zip"), buildZip({ { "victim.txt", "overwritten" } })));
    // This time the last component is the link; opening it for writing would empty the file it
    // points to.
    EXPECT_FALSE(unzipItemAtPath(path("over-link.zip"), path("dest"), &error));
    EXPECT_EQ(readFile(path("outside/victim.txt")), "precious");
}

TEST_F(ZipArchive, FailuresOfTheDestinationAndTheArchive)
{
    ASSERT_TRUE(writeFile(path("plain"), "x"));
    ASSERT_TRUE(writeFile(path("ok.zip"), buildZip({ { "a.txt", "a" } })));
    qv::Error error;
    EXPECT_FALSE(unzipItemAtPath(path("ok.zip"), path("plain"), &error));
    // This must stay the first use of the error object, since the calls below fill it in and it is
    // not cleared between them.
    EXPECT_TRUE(error.domain().isEmpty()) << "a plain file as destination is refused without an error";

    ASSERT_TRUE(writeFile(path("junk.zip"), "this is not a zip archive"));
    EXPECT_FALSE(unzipItemAtPath(path("junk.zip"), path("d1"), &error));
    EXPECT_FALSE(error.domain().isEmpty());
    EXPECT_FALSE(unzipItemAtPath(path("missing.zip"), path("d2"), &error));
    // A missing archive gives 260, while one that exists but cannot be accepted gives 259 in the
    // other tests; callers can tell the two apart.
    EXPECT_EQ(error.code(), 260);

    QByteArray damaged = buildZip({ { "a.txt", "abcdef" } });
    // A local zip header has 30 fixed bytes, then the five of "a.txt", so the data starts at 35
    // and index 37 turns the c of "abcdef" into X. This works only while the member is stored
    // uncompressed.
    damaged[30 + 5 + 2] = 'X'; // inside the stored data: the checksum no longer matches
    ASSERT_TRUE(writeFile(path("damaged.zip"), damaged));
    EXPECT_FALSE(unzipItemAtPath(path("damaged.zip"), path("d3"), &error));
    // The bytes are written before the checksum can be judged, so the file has to be taken away
    // again on a mismatch.
    EXPECT_TRUE(tree(path("d3")).isEmpty()) << "no partial file of a damaged archive";

    EXPECT_FALSE(zipItemAtPath(path("no-such-folder"), path("new.zip"), &error));
    EXPECT_EQ(error.code(), 260);
    // A source that cannot be read must not leave an empty archive under the target name.
    EXPECT_FALSE(QFileInfo::exists(path("new.zip")));
}

// Zip libraries that store permissions without the file-type bits: other unzip tools take such entries
// as plain files, and so do we (a project repacked that way opens).
TEST_F(ZipArchive, EntriesWithoutFileTypeBitsArePlainFilesOrFolders)
{
    ZipMember folder { "notes/", "", 0755 };
    ASSERT_TRUE(writeFile(path("repacked.zip"), buildZip({
                                                    { "story.rdf", "<rdf/>", 0644 },
                                                    folder,
                                                    { "notes/note-1.fodt", "note", 0600 },
                                                    { "plain", "no mode at all", 0 },
                                                })));
    qv::Error error;
    ASSERT_TRUE(unzipItemAtPath(path("repacked.zip"), path("dest"), &error)) << error.message().toStdString();
    // With no type bits to go by, the trailing slash alone makes "notes/" a folder. The member
    // with mode 0 still comes out as a file.
    EXPECT_EQ(tree(path("dest")), (QStringList { "notes/", "notes/note-1.fodt", "plain", "story.rdf" }));
    EXPECT_EQ(readFile(path("dest/story.rdf")), "<rdf/>");
    EXPECT_EQ(readFile(path("dest/notes/note-1.fodt")), "note");
}

TEST_F(ZipArchive, UnpackingStaysWithinItsLimits)
{
    qv::Error error;
    // 1 GiB of zeros declared by a 1 KB archive: refused before a byte is written.
    ZipMember bomb { "zeros", QByteArray(1 << 20, '\0'), S_IFREG | 0644, qint64(1) << 30, true };
    ASSERT_TRUE(writeFile(path("bomb.zip"), buildZip({ { "story.rdf", "<rdf/>" }, bomb })));
    // Guards the test's own premise: the archive must really be tiny for the declared 1 GiB to be
    // out of proportion.
    ASSERT_LT(QFileInfo(path("bomb.zip")).size(), 4096);
    EXPECT_FALSE(unzipItemAtPath(path("bomb.zip"), path("d1"), &error));
    EXPECT_EQ(error.code(), 259);
    EXPECT_TRUE(error.localizedFailureReason().contains(QStringLiteral("more than"))) << error.localizedFailureReason().toStdString();
    // story.rdf precedes the bomb and is harmless, so finding it would mean that sizes were
    // checked entry by entry while writing.
    EXPECT_FALSE(QFileInfo::exists(path("d1/story.rdf")));

    // The packing ratio counts whatever the archive's size: 8 MiB of zeros really deflated, against a
    // floor of 1 MiB and a ratio narrower than deflate's.
    UnpackLimits small;
    small.ratioFloor = 1 << 20;
    // Zeros deflate to roughly a thousandth of their size, far past a ratio of 100, and the 8 MiB
    // lie well above the 1 MiB floor, so the ratio rule applies.
    small.maximumRatio = 100;
    ZipMember packed { "zeros", QByteArray(8 << 20, '\0'), S_IFREG | 0644, -1, true };
    ASSERT_TRUE(writeFile(path("packed.zip"), buildZip({ packed })));
    EXPECT_FALSE(unzipItemAtPath(path("packed.zip"), path("d2"), small, &error));
    EXPECT_EQ(error.code(), 259);
    // Deflate's own best ratio is always allowed: within the default limits, and against the same small
    // floor, the archive unpacks.
    small.maximumRatio = UnpackLimits().maximumRatio;
    // The floor is still 1 MiB here; only the ratio has changed, so the same archive passing now
    // shows that the ratio caused the refusal above.
    ASSERT_TRUE(unzipItemAtPath(path("packed.zip"), path("d3"), small, &error)) << error.message().toStdString();
    EXPECT_EQ(QFileInfo(path("d3/zeros")).size(), 8 << 20);
    ASSERT_TRUE(unzipItemAtPath(path("packed.zip"), path("d3b"), &error)) << error.message().toStdString();

    // An entry that unpacks to more than it declares stops at what it declared and is damaged.
    ZipMember liar { "liar", QByteArray(1 << 20, 'x'), S_IFREG | 0644, 100, true };
    // The member holds 1 MiB but declares 100 bytes. A limit on declared sizes alone would let it
    // through, so the count has to be enforced while inflating too.
    ASSERT_TRUE(writeFile(path("liar.zip"), buildZip({ liar })));
    EXPECT_FALSE(unzipItemAtPath(path("liar.zip"), path("d4"), &error));
    EXPECT_FALSE(QFileInfo::exists(path("d4/liar")));

    // Too many entries.
    std::vector<ZipMember> many;
    // Eleven entries are just one more than the limit of ten set below.
    for (int i = 0; i < 11; ++i)
        many.push_back({ QByteArray("f") + QByteArray::number(i), "x" });
    ASSERT_TRUE(writeFile(path("many.zip"), buildZip(many)));
    UnpackLimits tenEntries;
    tenEntries.maximumEntries = 10;
    EXPECT_FALSE(unzipItemAtPath(path("many.zip"), path("d5"), tenEntries, &error));
    EXPECT_TRUE(error.localizedFailureReason().contains(QStringLiteral("10 entries"))) << error.localizedFailureReason().toStdString();
    // Nothing is written, though the first ten entries alone would be within the limit.
    EXPECT_TRUE(tree(path("d5")).isEmpty());
}

TEST_F(ZipArchive, AnArchiveThatIsNoRegularFileIsRefusedWithoutWaiting)
{
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here,
    // so a plain open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.quorv")).constData(), 0600), 0);
    qv::Error error;
    EXPECT_FALSE(unzipItemAtPath(path("pipe.quorv"), path("d1"), &error));
    EXPECT_EQ(error.code(), 259);
    // A device that never ends would keep a reader busy for ever, so the kind of file must be
    // checked before its contents are read.
    EXPECT_FALSE(unzipItemAtPath(QStringLiteral("/dev/zero"), path("d2"), &error));
    EXPECT_FALSE(unzipItemAtPath(scratch.path(), path("d3"), &error));
}

TEST_F(ZipArchive, ZippingRemovesTemporariesOfKilledRunsAndKeepsTheArchivesMode)
{
    QDir().mkpath(path("folder"));
    ASSERT_TRUE(writeFile(path("folder/a.txt"), "a"));
    ASSERT_TRUE(writeFile(path(".out.zip.Xy12Zw"), "partial archive of a killed run"));
    // The mark, not the name, decides what may be removed. The unmarked .out.zip.Mine12 has the
    // same form of name and must survive.
    ASSERT_TRUE(qv::FileMarks::mark(path(".out.zip.Xy12Zw"), qv::FileMarks::Kind::SaveTemporary));
    ASSERT_TRUE(writeFile(path(".out.zip.Mine12"), "a user's file with such a name"));
    ASSERT_TRUE(writeFile(path("out.zip"), "old"));
    // The mode is set explicitly because the umask could otherwise have given the old archive
    // something else. A new temporary is usually private, so after it replaces the old file these
    // read bits remain only if they are carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(path("out.zip")).constData(), 0644), 0);
    qv::Error error;
    ASSERT_TRUE(zipItemAtPath(path("folder"), path("out.zip"), &error)) << error.message().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(".out.zip.Xy12Zw")));
    EXPECT_TRUE(QFileInfo::exists(path(".out.zip.Mine12")));
    EXPECT_EQ(QFileInfo(path("out.zip")).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::ReadOther | QFile::ReadGroup);
}

TEST_F(ZipArchive, UnpackingIntoANewFolderShowsItOnlyWhenWhole)
{
    ZipMember folder { "notes/", "", S_IFDIR | 0755 };
    // The name notes/a.fodt is given twice on purpose; the second entry must replace the first
    // instead of making the unpacking fail.
    ASSERT_TRUE(writeFile(path("ok.zip"), buildZip({ { "contents.rdf", "<rdf/>" }, folder, { "notes/a.fodt", "note" }, { "notes/a.fodt", "later copy" } })));
    qv::Error error;
    // "fresh" does not exist beforehand, while "reserved" is already there as an empty folder, as
    // when a caller claims the name first. Both must end the same way.
    for (const char* name : { "fresh", "reserved" }) {
        SCOPED_TRACE(name);
        const QString destination = path(QStringLiteral("unpacked/") + name);
        QDir().mkpath(path("unpacked"));
        // Wrapped in QByteArray so that the text is compared; two char pointers would be compared
        // by address.
        if (QByteArray(name) == "reserved") {
            ASSERT_TRUE(QDir().mkdir(destination));
        }
        ASSERT_TRUE(unzipItemIntoNewFolder(path("ok.zip"), destination, &error)) << error.message().toStdString();
        EXPECT_EQ(tree(destination), (QStringList { "contents.rdf", "notes/", "notes/a.fodt" }));
        EXPECT_EQ(readFile(destination + "/contents.rdf"), "<rdf/>");
        EXPECT_EQ(readFile(destination + "/notes/a.fodt"), "later copy") << "a name given twice takes the later entry, as before";
        struct stat status { };
        ASSERT_EQ(::stat(QFile::encodeName(destination).constData(), &status), 0);
        // The mask strips the file-type bits. The reserved folder was made with the default mode,
        // so 0700 shows that its permissions are replaced and not inherited.
        EXPECT_EQ(status.st_mode & 0777, 0700u) << "the new folder is private";
    }
    // The work happens in a hidden folder beside the destination with "unpacking" in its name,
    // which has to be gone after success.
    EXPECT_EQ(tree(path("unpacked")).filter(QStringLiteral("unpacking")), QStringList()) << "no hidden folder left beside";
}

TEST_F(ZipArchive, AFailedUnpackingIntoANewFolderLeavesNothing)
{
    // The second entry is damaged (its checksum does not match) after the first was written.
    QByteArray damaged = buildZip({ { "contents.rdf", "<rdf/>" }, { "b.txt", "abcdef" } });
    // The first entry takes 30 header bytes, 12 for its name and 6 for its data, 48 in all. The
    // second adds 30 and 5, so its data starts at 83 and index 85 is the c of "abcdef". Changing
    // either name or the first content moves this offset.
    damaged[(30 + 12 + 6) + 30 + 5 + 2] = 'X';
    ASSERT_TRUE(writeFile(path("damaged.zip"), damaged));
    ASSERT_TRUE(writeFile(path("escaping.zip"), buildZip({ { "contents.rdf", "<rdf/>" }, { "../x", "out" } })));
    ZipMember liar { "liar", QByteArray(1 << 20, 'x'), S_IFREG | 0644, 100, true };
    ASSERT_TRUE(writeFile(path("liar.zip"), buildZip({ { "contents.rdf", "<rdf/>" }, liar })));
    ASSERT_TRUE(writeFile(path("junk.zip"), "this is not a zip archive"));

    // The archives fail at different stages: a missing or unreadable file, a bad name, and damage
    // found only after contents.rdf has been unpacked, which is where cleaning up matters.
    for (const char* archive : { "damaged.zip", "escaping.zip", "liar.zip", "junk.zip", "missing.zip" }) {
        for (bool reserved : { false, true }) {
            SCOPED_TRACE(std::string(archive) + (reserved ? " into a reserved folder" : " into a new one"));
            // The archives lie in the scratch folder itself, so the run folder shows only what the
            // call did to the destination and beside it.
            QTemporaryDir run(path("runXXXXXX"));
            const QString destination = run.filePath("copy");
            if (reserved) {
                ASSERT_TRUE(QDir().mkdir(destination));
            }
            // A new object for each round, so a domain set by an earlier failure cannot satisfy
            // the check below.
            qv::Error error;
            EXPECT_FALSE(unzipItemIntoNewFolder(path(archive), destination, &error));
            EXPECT_FALSE(error.domain().isEmpty());
            // A folder the caller had reserved must remain, empty as before, while one that did
            // not exist must not appear.
            EXPECT_EQ(tree(run.path()), reserved ? QStringList { "copy/" } : QStringList()) << "the destination is as it was, with nothing beside it";
        }
    }
}

TEST_F(ZipArchive, UnpackingIntoANewFolderRefusesOneThatHoldsAnything)
{
    ASSERT_TRUE(writeFile(path("ok.zip"), buildZip({ { "contents.rdf", "<rdf/>" } })));
    QDir().mkpath(path("held"));
    ASSERT_TRUE(writeFile(path("held/.kept"), "mine"));
    ASSERT_TRUE(writeFile(path("plain"), "a file"));
    QDir().mkpath(path("target"));
    ASSERT_TRUE(QFile::link(path("target"), path("link")));
    // "held" contains only a dot file, which a listing without hidden entries would take for
    // empty. "link" points to an empty folder and is refused all the same, so a link is not
    // followed to its target.
    for (const char* name : { "held", "plain", "link" }) {
        SCOPED_TRACE(name);
        qv::Error error;
        EXPECT_FALSE(unzipItemIntoNewFolder(path("ok.zip"), path(name), &error));
        // All three refusals share the code 516, which differs from the codes for a bad or missing
        // archive.
        EXPECT_EQ(error.code(), 516);
    }
    EXPECT_EQ(readFile(path("held/.kept")), "mine");
    EXPECT_EQ(readFile(path("plain")), "a file");
    EXPECT_TRUE(tree(path("target")).isEmpty());
    EXPECT_EQ(tree(scratch.path()).filter(QStringLiteral("unpacking")), QStringList());
}

// Reading an archive in place (a project's text taken without unpacking the project): the same checks
// as unpacking, and a member read only up to the size asked.
TEST_F(ZipArchive, EntriesAreListedAndReadInPlaceWithinTheirBounds)
{
    ZipMember folder { "texts/", "", S_IFDIR | 0755 };
    ASSERT_TRUE(writeFile(path("project.zip"), buildZip({ { "contents.rdf", "<rdf/>" }, folder, { "texts/one.xml", QByteArray(5000, 'o'), S_IFREG | 0644, -1, true } })));
    qv::Result<QStringList> names = zipEntryNames(path("project.zip"));
    ASSERT_TRUE(names) << names.error().message().toStdString();
    // Folders are listed too and keep their trailing slash, which is how a caller tells them from
    // files.
    EXPECT_EQ(*names, (QStringList { "contents.rdf", "texts/", "texts/one.xml" }));
    // The last argument is the largest size the caller accepts; the 5000 bytes here are far below
    // it.
    qv::Result<QByteArray> text = dataOfZipEntry(path("project.zip"), "texts/one.xml", 1 << 20);
    ASSERT_TRUE(text) << text.error().message().toStdString();
    EXPECT_EQ(*text, QByteArray(5000, 'o'));

    ZipMember liar { "liar", QByteArray(1 << 20, 'x'), S_IFREG | 0644, 100, true };
    QByteArray damaged = buildZip({ { "a.txt", "abcdef" } });
    damaged[30 + 5 + 2] = 'X'; // inside the stored data: the checksum no longer matches
    ASSERT_TRUE(writeFile(path("liar.zip"), buildZip({ liar })));
    ASSERT_TRUE(writeFile(path("damaged.zip"), damaged));
    ASSERT_TRUE(writeFile(path("evil.zip"), buildZip({ { "good.txt", "fine" }, { "../x", "escaped" } })));
    ASSERT_TRUE(writeFile(path("junk.zip"), "this is not a zip archive"));
    // Each row pairs a request with the code it must fail with. The first asks for one byte less
    // than the 5000 the member declares, so the bound is tested right at its edge.
    const struct {
        const char* archive;
        const char* entry;
        qint64 maximum;
        qint64 code;
    } refused[] = {
        { "project.zip", "texts/one.xml", 4999, 259 }, // declared larger than asked
        { "liar.zip", "liar", 1000, 259 }, // unpacks to more than it declared and than asked
        { "damaged.zip", "a.txt", 1000, 259 }, // checksum
        { "evil.zip", "good.txt", 1000, 259 }, // an entry elsewhere leads outside
        { "junk.zip", "a.txt", 1000, 259 },
        { "missing.zip", "a.txt", 1000, 260 },
        { "project.zip", "texts/two.xml", 1000, 4 }, // no such entry
        { "project.zip", "texts/", 1000, 4 }, // a folder is no file entry
        { "project.zip", "../contents.rdf", 1000, 259 }, // not a name inside the archive
        { "project.zip", "/contents.rdf", 1000, 259 },
    };
    for (const auto& [archive, entry, maximum, code] : refused) {
        qv::Result<QByteArray> read = dataOfZipEntry(path(archive), entry, maximum);
        // ASSERT is needed because the next lines read the error, which a successful result does
        // not have.
        ASSERT_FALSE(read) << archive << " " << entry;
        EXPECT_EQ(read.error().code(), code) << archive << " " << entry << ": " << read.error().message().toStdString();
        EXPECT_FALSE(read.error().localizedDescription().isEmpty());
    }
    // One entry leading outside spoils the whole listing, even though no file would be written by
    // it.
    EXPECT_FALSE(zipEntryNames(path("evil.zip")));
    EXPECT_FALSE(zipEntryNames(path("junk.zip")));
}

// What an archive unpacks to, known before anything is unpacked: the sum of its files' declared sizes
// (links are skipped when unpacking, so they count nothing), refused past the limits as unpacking would
// refuse it; an entry holding more than it declares unpacks only what it declares.
TEST_F(ZipArchive, WhatAnArchiveUnpacksToIsKnownBeforeUnpackingIt)
{
    UnpackLimits limits;
    // The total is lowered to 1 MiB so that a declared size can pass it by a single byte without a
    // large archive.
    limits.maximumTotalSize = 1 << 20;
    limits.ratioFloor = 1 << 20;
    ZipMember link { "link", "target.txt", S_IFLNK | 0777 };
    ZipMember packed { "packed", QByteArray(300000, 'p'), S_IFREG | 0644, -1, true };
    // Only five bytes are stored, but 1048577 are declared, one over the limit; the refusal must
    // come from the declaration alone.
    ZipMember claims { "claims", "small", S_IFREG | 0644, (1 << 20) + 1 };
    ZipMember liar { "liar", QByteArray(2 << 20, 'x'), S_IFREG | 0644, 100, true };
    // The expected sum is 6 bytes for a.txt plus 300000 for the deflated member. The ten bytes of
    // the link's target path and the folder add nothing.
    ASSERT_TRUE(writeFile(path("fits.zip"), buildZip({ { "a.txt", "abcdef" }, link, packed, { "folder/", "", S_IFDIR | 0755 } })));
    ASSERT_TRUE(writeFile(path("claims.zip"), buildZip({ { "a.txt", "abcdef" }, claims })));
    ASSERT_TRUE(writeFile(path("liar.zip"), buildZip({ liar })));
    ASSERT_TRUE(writeFile(path("evil.zip"), buildZip({ { "../x", "escaped" } })));

    const struct {
        const char* archive;
        // One field serves both outcomes: zero or more is the exact sum expected, and a negative
        // value means that the call must fail.
        qint64 size; // -1: refused
        const char* reason;
    } cases[] = {
        { "fits.zip", 6 + 300000, "" },
        { "liar.zip", 100, "" },
        { "claims.zip", -1, "The archive would unpack to more than 1048576 bytes." },
        { "evil.zip", -1, "" },
        { "missing.zip", -1, "" },
    };
    for (const auto& [archive, size, reason] : cases) {
        SCOPED_TRACE(archive);
        qv::Result<quint64> unpacked = unpackedSizeOfZip(path(archive), limits);
        if (size >= 0) {
            ASSERT_TRUE(unpacked) << unpacked.error().localizedFailureReason().toStdString();
            EXPECT_EQ(*unpacked, quint64(size));
            // A size that was accepted has no error to look at, so the checks below are for
            // refusals only.
            continue;
        }
        ASSERT_FALSE(unpacked);
        EXPECT_TRUE(unpacked.error().localizedFailureReason().contains(QString::fromUtf8(reason))) << unpacked.error().localizedFailureReason().toStdString();
        EXPECT_FALSE(unpacked.error().localizedDescription().isEmpty());
    }
    // The listing holds just the four archives written above, with missing.zip never created, so
    // measuring leaves neither output nor temporaries.
    EXPECT_EQ(tree(scratch.path()), (QStringList { "claims.zip", "evil.zip", "fits.zip", "liar.zip" })) << "nothing is unpacked";
    // The liar unpacks no more than it declared (and is damaged).
    qv::Error error;
    EXPECT_FALSE(unzipItemAtPath(path("liar.zip"), path("liar"), limits, &error));
    // A file that does not exist has size 0 for QFileInfo, so this holds both when the damaged
    // file was removed and when it was cut off at its declared 100 bytes.
    EXPECT_LE(QFileInfo(path("liar/liar")).size(), 100);
}
