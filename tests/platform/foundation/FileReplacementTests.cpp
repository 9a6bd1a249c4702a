/*
 * Tests replacing a file through a temporary beside it, and clearing away temporaries that earlier
 * saves left behind. A save creates the temporary for a target, writes to its path and commits it;
 * going out of scope without a commit removes it. The cleanup then has to tell abandoned
 * temporaries from running saves and from the user's files, using name, mark, file type and lock.
 * The tests look at the real folder, hidden entries included, so stray files count as failures.
 */
#include "platform/foundation/FileReplacement.h"
#include "platform/foundation/FileMarks.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace qv;

namespace {

class FileReplacementTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_folder.filePath(name); }
    QStringList entries() const { return QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name); }
    void write(const QString& file, const QByteArray& data) const
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(data);
    }
    // Keeps the permission and special bits and drops the file type. A failed stat gives 0, which
    // matches none of the modes expected here.
    static unsigned modeOf(const QString& file)
    {
        struct stat status { };
        return ::stat(QFile::encodeName(file).constData(), &status) == 0 ? unsigned(status.st_mode & 07777) : 0;
    }
    QTemporaryDir m_folder;
};

TEST_F(FileReplacementTest, CommitReplacesTheTargetAndKeepsItsPermissions)
{
    const QString target = path(QStringLiteral("Novel.quorv"));
    write(target, "old");
    // With the common umask 022 a new file would get 0644, so finding 0640 later shows that the
    // old mode was carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    {
        // The inner scope ends the temporary's life before the checks, so the listing also shows
        // that its destructor leaves the committed file alone.
        auto temporary = FileReplacement::Temporary::create(target);
        ASSERT_TRUE(temporary.has_value());
        EXPECT_TRUE(QFileInfo(temporary->path()).fileName().startsWith(QStringLiteral(".Novel.quorv.")));
        write(temporary->path(), "new");
        ASSERT_TRUE(temporary->commit().has_value());
    }
    EXPECT_EQ(modeOf(target), 0640u);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("new"));
    EXPECT_EQ(entries(), QStringList { QStringLiteral("Novel.quorv") });
}

TEST_F(FileReplacementTest, NewFilesGetTheUsersDefaultMode)
{
    // The umask belongs to the whole process, so the old one is put back after the commit. Here
    // 0666 without the bits of 027 gives 0640.
    const mode_t previous = ::umask(027);
    const QString target = path(QStringLiteral("new.quorv"));
    {
        auto temporary = FileReplacement::Temporary::create(target);
        ASSERT_TRUE(temporary.has_value());
        EXPECT_EQ(FileReplacement::newFileMode(), 0640u);
        ASSERT_TRUE(temporary->commit().has_value());
    }
    ::umask(previous);
    EXPECT_EQ(modeOf(target), 0640u);
}

TEST_F(FileReplacementTest, AnUncommittedTemporaryGoesAway)
{
    const QString target = path(QStringLiteral("a.quorv"));
    {
        auto temporary = FileReplacement::Temporary::create(target);
        ASSERT_TRUE(temporary.has_value());
        write(temporary->path(), "half");
    }
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(FileReplacementTest, LeftoversOfKilledSavesGoButLiveSavesAndOtherFilesStay)
{
    const QString target = path(QStringLiteral("My Novel.quorv"));
    write(target, "project");
    // What killed saves leave carries the mark every temporary gets when it is made.
    const QStringList leftovers { QStringLiteral(".My Novel.quorv.a1B2c3"), QStringLiteral(".My Novel.quorv.ZZZZZZ") };
    for (const QString& name : leftovers) {
        write(path(name), "partial archive");
        ASSERT_TRUE(FileMarks::mark(path(name), FileMarks::Kind::SaveTemporary));
    }
    // This temporary dies at the end of the statement, so it leaves no entry for the listing
    // below.
    ASSERT_TRUE(FileMarks::isMarked(FileReplacement::Temporary::create(path(QStringLiteral("other.quorv")))->path(), FileMarks::Kind::SaveTemporary));
    const QStringList others {
        QStringLiteral(".My Novel.quorv.b2C3d4"), // the user's own file of such a name: no mark
        QStringLiteral(".My Novel.quorv.toolong7"), // not our pattern
        QStringLiteral(".Other.quorv.a1B2c3"), // another file's
        QStringLiteral("My Novel.quorv.a1B2c3"), // not hidden
    };
    for (const QString& name : others)
        write(path(name), "keep");
    // With a mark on these two, only their names can keep them from being removed: one belongs to
    // another target, the other has a suffix of eight characters instead of six.
    ASSERT_TRUE(FileMarks::mark(path(QStringLiteral(".Other.quorv.a1B2c3")), FileMarks::Kind::SaveTemporary));
    ASSERT_TRUE(FileMarks::mark(path(QStringLiteral(".My Novel.quorv.toolong7")), FileMarks::Kind::SaveTemporary));
    // Both names have a suffix of the right length, but one is a directory and the other a
    // symbolic link to the project itself.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral(".My Novel.quorv.folder")));
    ASSERT_TRUE(QFile::link(target, path(QStringLiteral(".My Novel.quorv.linkxx"))));

    // A save still running holds its temporary locked.
    auto running = FileReplacement::Temporary::create(target);
    ASSERT_TRUE(running.has_value());

    // Just the two marked leftovers count; running must stay alive across this call so that its
    // lock is still held.
    EXPECT_EQ(FileReplacement::removeLeftovers(target), 2);
    QStringList expected = others;
    expected << QStringLiteral("My Novel.quorv") << QStringLiteral(".My Novel.quorv.folder") << QStringLiteral(".My Novel.quorv.linkxx")
             << QFileInfo(running->path()).fileName();
    // Both lists are sorted the same way, since a directory listing may order names differently
    // from QStringList.
    expected.sort();
    QStringList actual = entries();
    actual.sort();
    EXPECT_EQ(actual, expected);
}

} // namespace
