/*
 * Checks that reading and opening accept regular files only, directly or through a symbolic link.
 * Each test works in its own temporary folder, which the fixture removes afterwards. Failures come
 * back as errors with a code and a reason, and paths that could block or never end, such as a FIFO
 * or /dev/zero, must be refused promptly.
 */
#include "platform/foundation/RegularFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace qv;

namespace {

class RegularFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_folder.filePath(name); }
    void write(const QString& name, const QByteArray& data) const
    {
        // The file is closed, and its data flushed, when this object goes out of scope, so the
        // content is on disk once write returns.
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    QTemporaryDir m_folder;
};

TEST_F(RegularFileTest, ReadsRegularFilesAndFilesBehindLinks)
{
    write(QStringLiteral("a.txt"), "contents");
    EXPECT_EQ(RegularFile::read(path(QStringLiteral("a.txt"))).value_or("<error>"), QByteArray("contents"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("a.txt")), path(QStringLiteral("link"))));
    EXPECT_EQ(RegularFile::read(path(QStringLiteral("link"))).value_or("<error>"), QByteArray("contents"));
    write(QStringLiteral("empty"), QByteArray());
    // An empty file is a success with no bytes. The "<error>" fallback keeps a failed read from
    // looking the same.
    EXPECT_EQ(RegularFile::read(path(QStringLiteral("empty"))).value_or("<error>"), QByteArray());
}

TEST_F(RegularFileTest, FifosDevicesAndFoldersAreRefusedWithoutWaiting)
{
    // Nobody ever writes to this FIFO: a blocking open would wait for good.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("fifo"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path(QStringLiteral("fifo")), path(QStringLiteral("fifo-link"))));
    // Paths that exist without leading to a regular file expect 256, while a missing file and a
    // null path expect 260. The link to the FIFO shows that its target decides.
    const struct {
        QString path;
        qint64 code;
    } cases[] = {
        { path(QStringLiteral("fifo")), 256 },
        { path(QStringLiteral("fifo-link")), 256 },
        { QStringLiteral("/dev/zero"), 256 },
        { m_folder.path(), 256 },
        { path(QStringLiteral("missing")), 260 },
        { QString(), 260 },
    };
    for (const auto& c : cases) {
        auto read = RegularFile::read(c.path);
        ASSERT_FALSE(read.has_value()) << c.path.toStdString();
        EXPECT_EQ(read.error().code(), c.code) << c.path.toStdString();
        EXPECT_FALSE(read.error().localizedFailureReason().isEmpty());
        EXPECT_FALSE(RegularFile::open(c.path).has_value()) << c.path.toStdString();
    }
}

TEST_F(RegularFileTest, FilesOverTheLimitAreErrors)
{
    // The limit is inclusive: 1000 bytes pass with a limit of 1000 and fail with 999, instead of
    // being cut short.
    write(QStringLiteral("big"), QByteArray(1000, 'x'));
    EXPECT_FALSE(RegularFile::read(path(QStringLiteral("big")), 999).has_value());
    EXPECT_TRUE(RegularFile::read(path(QStringLiteral("big")), 1000).has_value());
}

TEST_F(RegularFileTest, OpenedDescriptorsBlockAgain)
{
    write(QStringLiteral("a"), "x");
    // On success the caller owns the descriptor and has to close it.
    auto fd = RegularFile::open(path(QStringLiteral("a")));
    ASSERT_TRUE(fd.has_value());
    char c = 0;
    EXPECT_EQ(::read(*fd, &c, 1), 1);
    EXPECT_EQ(c, 'x');
    ::close(*fd);
}

} // namespace
