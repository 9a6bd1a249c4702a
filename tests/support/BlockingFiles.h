#pragma once

// Files a careless read never finishes with: a named pipe with no writer (opening it waits for good), a
// link to the zero device (it reads without end), and a regular file larger than a reader's bound (sparse,
// so it takes no room). Each is made at the path given, which is answered.

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace testsupport {

inline QString namedPipe(const QString& path)
{
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
    return path;
}

inline QString linkToZeroDevice(const QString& path)
{
    EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)) << path.toStdString();
    return path;
}

inline QString sparseFile(const QString& path, qint64 size)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size)) << path.toStdString();
    return path;
}

} // namespace testsupport
