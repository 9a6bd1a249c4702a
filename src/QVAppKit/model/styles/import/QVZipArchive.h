#pragma once

// One archive read in place: the list of its members and the bytes of one member, without unpacking
// anything to disk. Project files are such archives; the style import reads the text of one through it.
//
// The archive comes from outside: it is read as unpacking reads it (a regular file, not damaged, no
// member whose name could not be unpacked safely), and a member only up to `MaximumMemberSize` bytes.

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

#include <QStringList>

class QVZipArchive : public qv::Object {
public:
    static constexpr qint64 MaximumMemberSize = qint64(64) << 20;

    QVZipArchive() = default;
    explicit QVZipArchive(QString archivePath)
        : m_archivePath(std::move(archivePath)) { }

    const QString& archivePath() const { return m_archivePath; }
    void setArchivePath(const QString& path) { m_archivePath = path; }

    // The member paths in the archive's order, one per line of a listing that ends in a line break: the
    // last element is an empty string. An error when the archive cannot be read or is damaged.
    [[nodiscard]] qv::Result<QStringList> contents() const;
    // The member's unpacked bytes; empty when the archive has no such member. An error when the archive
    // cannot be read, is damaged, or the member is larger than `MaximumMemberSize`.
    [[nodiscard]] qv::Result<QByteArray> dataFromArchivePath(const QString& member) const;

    QString className() const override { return QStringLiteral("QVZipArchive"); }

private:
    QString m_archivePath;
};
