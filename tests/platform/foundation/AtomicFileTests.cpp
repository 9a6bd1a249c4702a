/*
 * Exercises an atomic file write against a real temporary folder, looking at both the returned
 * result and what is left on disk. Each test gets its own folder from the fixture, so the listings
 * hold nothing from other tests. The usual pattern is to write once, write again or fail, then
 * compare the contents and the directory listing. Data goes in either as a byte array or through a
 * callback that fills the output device and reports its own success or failure.
 */
#include "platform/foundation/AtomicFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

using namespace qv;

namespace {

// An unopenable file yields a marker text, so it can't be mistaken for an empty file in a
// comparison.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class AtomicFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_folder.filePath(name); }
    // Hidden entries are included because a leftover temporary with a leading dot would otherwise
    // escape the checks.
    QStringList entries() const { return QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(AtomicFileTest, WritesAndReplaces)
{
    ASSERT_TRUE(AtomicFile::write(path("a.txt"), QByteArray("first")).has_value());
    EXPECT_EQ(contents(path("a.txt")), "first");
    ASSERT_TRUE(AtomicFile::write(path("a.txt"), QByteArray("second, longer")).has_value());
    EXPECT_EQ(contents(path("a.txt")), "second, longer");
    EXPECT_EQ(entries(), QStringList { QStringLiteral("a.txt") });
}

TEST_F(AtomicFileTest, FailureHalfWayLeavesThePreviousFileIntact)
{
    ASSERT_TRUE(AtomicFile::write(path("doc.xml"), QByteArray("previous contents")).has_value());

    // The callback fails after bytes have already gone out, so a write straight into the target
    // would show up as damaged contents.
    auto result = AtomicFile::write(path("doc.xml"), [](QIODevice& out) -> Result<void> {
        out.write("half of the new ");
        return failure(Error(ErrorDomain::Quorvel, 42, QStringLiteral("ran out of model")));
    });
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code(), 42); // the writer's own error comes back
    EXPECT_EQ(contents(path("doc.xml")), "previous contents");
    EXPECT_EQ(entries(), QStringList { QStringLiteral("doc.xml") }); // no temporary file left behind

    // A first write that fails creates nothing.
    auto fresh = AtomicFile::write(path("new.xml"), [](QIODevice& out) -> Result<void> {
        out.write("partial");
        return failure(Error(ErrorDomain::Quorvel, 1, QStringLiteral("stop")));
    });
    EXPECT_FALSE(fresh.has_value());
    EXPECT_FALSE(QFile::exists(path("new.xml")));
}

TEST_F(AtomicFileTest, UnwritableTargetsAreErrors)
{
    auto noFolder = AtomicFile::write(path("missing/a.txt"), QByteArray("x"));
    ASSERT_FALSE(noFolder.has_value());
    EXPECT_EQ(noFolder.error().domain(), ErrorDomain::Cocoa);
    EXPECT_EQ(noFolder.error().code(), 4);
    EXPECT_FALSE(QDir(path("missing")).exists());

    // An existing directory is a different failure from a missing parent, and it must still be a
    // directory afterwards.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("folder")));
    EXPECT_FALSE(AtomicFile::write(path("folder"), QByteArray("x")).has_value());
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());
}

TEST_F(AtomicFileTest, KeepsPermissionsOfThePreviousFile)
{
    ASSERT_TRUE(AtomicFile::write(path("private"), QByteArray("1")).has_value());
    QFile::setPermissions(path("private"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(AtomicFile::write(path("private"), QByteArray("2")).has_value());
    // Qt also reports the current user's rights in the 0x0700 digit. Masking it out leaves owner,
    // group and other, so 0x6600 compares as 0x6000.
    const int ownerGroupOther = 0x7077;
    EXPECT_EQ(QFile::permissions(path("private")) & ownerGroupOther, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
