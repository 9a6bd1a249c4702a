/*
 * Writes an archive to disk, unpacks it on construction, and lets tests look up its entries by
 * their path inside the book.
 */
#pragma once

// Opening the ePub archives the writer returns: the entries unpacked into a temporary folder, read as text.

#include "QVWP/util/QVWPFileManagerAdditions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

struct UnpackedEPub {
    // The folder is deleted with this object, so paths taken from it must not outlive it.
    std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
    QString archivePath;

    explicit UnpackedEPub(const QByteArray& data)
    {
        archivePath = folder->filePath(QStringLiteral("book.epub"));
        QFile file(archivePath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        // The bytes must be on disk before the unzip reads them.
        file.close();
        qv::Error error;
        EXPECT_TRUE(QVWPAdditions::unzipItemAtPath(archivePath, folder->filePath(QStringLiteral("book")), &error)) << error.message().toStdString();
    }

    QString path(const QString& name) const { return folder->filePath(QStringLiteral("book/") + name); }
    bool exists(const QString& name) const { return QFile::exists(path(name)); }
    QString text(const QString& name) const
    {
        QFile file(path(name));
        // A missing entry records a failure and yields empty text.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return QString::fromUtf8(file.readAll());
    }
    QStringList files(const QString& folderName) const
    {
        // Sorted by name, so lists compare the same on any file system.
        return QDir(path(folderName)).entryList(QDir::Files, QDir::Name);
    }
};
