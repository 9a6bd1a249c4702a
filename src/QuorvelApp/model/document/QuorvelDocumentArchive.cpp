// The project file's zip layout, written from an in-memory copy of the working copy.

#include "QuorvelApp/model/document/QuorvelDocument.h"

#include "QVWP/util/QVWPFileManagerAdditions.h"

#include <QFile>
#include <QFileInfo>

#include <minizip/zip.h>

namespace {

qv::Error archiveError(const QString& description, const QString& reason = {})
{
    return qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteUnknown, description, reason);
}

class ProjectArchiveWriter {
public:
    ProjectArchiveWriter(zipFile zip, const QHash<QString, QDateTime>& dates)
        : m_zip(zip), m_dates(dates) { }

    // A member tree: a folder's own entry, then its children sorted by name; a file as one entry.
    qv::Result<void> addMember(const qv::FileWrapper& wrapper, const QString& path)
    {
        if (wrapper.isDirectory()) {
            if (auto added = addEntry(path + QLatin1Char('/'), path, nullptr); !added)
                return added;
            // The children are kept by name in code-unit order: the order the layout asks for.
            const auto& children = wrapper.fileWrappers();
            for (auto it = children.cbegin(); it != children.cend(); ++it) {
                if (auto added = addMember(it.value(), path + QLatin1Char('/') + it.key()); !added)
                    return added;
            }
            return {};
        }
        if (wrapper.isRegularFile()) {
            const QByteArray contents = wrapper.regularFileContents();
            return addEntry(path, path, &contents);
        }
        return {}; // symbolic links could point anywhere: they stay out of project files
    }

private:
    qv::Result<void> addEntry(const QString& name, const QString& path, const QByteArray* contents)
    {
        const QDateTime modified = m_dates.value(path, QDateTime::currentDateTime()).toLocalTime();
        if (!QVWPAdditions::openZipEntry(m_zip, name, modified, contents != nullptr))
            return qv::failure(archiveError(QStringLiteral("“%1” could not be added to the project file.").arg(name)));
        bool written = true;
        if (contents && !contents->isEmpty())
            written = zipWriteInFileInZip(m_zip, contents->constData(), unsigned(contents->size())) == ZIP_OK;
        const bool closed = zipCloseFileInZip(m_zip) == ZIP_OK;
        if (!written || !closed)
            return qv::failure(archiveError(QStringLiteral("“%1” could not be added to the project file.").arg(name)));
        return {};
    }

    zipFile m_zip;
    const QHash<QString, QDateTime>& m_dates;
};

// The entries an archive of the wrapper's children gets, as ProjectArchiveWriter writes them, and the
// bytes they unpack to.
struct ArchiveTally {
    qint64 entries { 0 };
    quint64 bytes { 0 };

    void add(const qv::FileWrapper& wrapper)
    {
        if (wrapper.isDirectory()) {
            ++entries;
            addChildren(wrapper);
        } else if (wrapper.isRegularFile()) {
            ++entries;
            bytes += quint64(wrapper.regularFileContents().size());
        }
    }
    void addChildren(const qv::FileWrapper& folder)
    {
        const auto& children = folder.fileWrappers();
        for (auto it = children.cbegin(); it != children.cend(); ++it)
            add(it.value());
    }
};

// The file written is a temporary beside the project file: its name would tell the user nothing.
qv::Error limitsError(const QString& reason)
{
    return archiveError(QStringLiteral("The project could not be saved."), QStringLiteral("It would not open again: %1").arg(reason));
}

} // namespace

bool QuorvelDocument::zipFileWrapper(const qv::FileWrapper& wrapper, const QUrl& url, qv::Error* error,
    const QHash<QString, QDateTime>& modificationDates, const QVWPAdditions::UnpackLimits& limits)
{
    // What an open would refuse is refused before a byte is written.
    ArchiveTally tally;
    if (wrapper.isDirectory())
        tally.addChildren(wrapper);
    if (const QString reason = limits.refusalReason(tally.entries, tally.bytes); !reason.isEmpty()) {
        qv::setError(error, limitsError(reason));
        return false;
    }
    zipFile zip = zipOpen64(QFile::encodeName(url.toLocalFile()).constData(), APPEND_STATUS_CREATE);
    if (!zip) {
        qv::setError(error, archiveError(QStringLiteral("The project file “%1” could not be created.").arg(url.fileName())));
        return false;
    }
    if (!wrapper.isDirectory()) {
        zipClose(zip, nullptr);
        qv::setError(error, errorForCode(QuorvelDocumentError::ModifiedWhileSaving));
        return false;
    }
    ProjectArchiveWriter writer(zip, modificationDates);
    const auto& children = wrapper.fileWrappers();
    for (auto it = children.cbegin(); it != children.cend(); ++it) {
        if (qv::Result<void> added = writer.addMember(it.value(), it.key()); !added) {
            zipClose(zip, nullptr);
            qv::setError(error, added.error());
            return false;
        }
    }
    if (zipClose(zip, nullptr) != ZIP_OK) {
        qv::setError(error, archiveError(QStringLiteral("The project file “%1” could not be written.").arg(url.fileName())));
        return false;
    }
    // Deflate never packs past the ratio an open allows; should an archive ever come out so, it fails
    // here rather than at the next open.
    if (const QString reason = limits.refusalReason(tally.entries, tally.bytes, QFileInfo(url.toLocalFile()).size()); !reason.isEmpty()) {
        qv::setError(error, limitsError(reason));
        return false;
    }
    return true;
}
