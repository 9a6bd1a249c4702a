/*
 * Reads the archive afresh on each call, keeping no state but its path, and adapts the results of
 * the zip functions to this class's conventions.
 */
#include "QVAppKit/model/styles/import/QVZipArchive.h"

#include "QVWP/util/QVWPFileManagerAdditions.h"

qv::Result<QStringList> QVZipArchive::contents() const
{
    qv::Result<QStringList> names = QVWPAdditions::zipEntryNames(m_archivePath);
    if (!names)
        return names;
    names->append(QString());
    return names;
}

qv::Result<QByteArray> QVZipArchive::dataFromArchivePath(const QString& member) const
{
    qv::Result<QByteArray> data = QVWPAdditions::dataOfZipEntry(m_archivePath, member, MaximumMemberSize);
    // Code and domain are both compared, since error codes have meaning only within their domain.
    if (!data && data.error().code() == qv::CocoaError::FileNoSuchFile && data.error().domain() == qv::ErrorDomain::Cocoa)
        return QByteArray();
    return data;
}
