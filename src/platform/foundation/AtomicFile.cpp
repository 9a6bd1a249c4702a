#include "platform/foundation/AtomicFile.h"

#include "platform/foundation/FileReplacement.h"
#include "platform/foundation/LocalizedString.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace qv::AtomicFile {

namespace {

// The platform's file-writing codes, which callers show and test against.
constexpr qint64 FileNoSuchFileError = 4;
constexpr qint64 FileWriteUnknownError = 512;
constexpr qint64 FileWriteNoPermissionError = 513;

Error writeError(const QString& path, const QSaveFile& file)
{
    QFileInfo info(path);
    qint64 code = FileWriteUnknownError;
    if (!info.absoluteDir().exists())
        code = FileNoSuchFileError;
    else if (file.error() == QFileDevice::PermissionsError)
        code = FileWriteNoPermissionError;
    return Error(ErrorDomain::Cocoa, code,
        localizedString(QStringLiteral("The file \u201C%1\u201D couldn\u2019t be saved.")).arg(info.fileName()),
        file.errorString());
}

} // namespace

Result<void> write(const QString& path, const Writer& writer)
{
    QSaveFile file(path);
    // Never fall back to writing the target in place: that is exactly the half-written file we avoid.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return failure(writeError(path, file));
    Result<void> written = writer(file);
    if (!written) {
        file.cancelWriting();
        return failure(written.error());
    }
    if (file.error() != QFileDevice::NoError) {
        Error error = writeError(path, file);
        file.cancelWriting();
        return failure(error);
    }
    // The file is synced to disk before the rename (QSaveFile does that); the new name after it.
    if (!file.commit())
        return failure(writeError(path, file));
    FileReplacement::syncFolderOf(path);
    return {};
}

Result<void> write(const QString& path, const QByteArray& contents)
{
    return write(path, [&](QIODevice& out) -> Result<void> {
        if (out.write(contents) != contents.size())
            return failure(Error(ErrorDomain::Cocoa, FileWriteUnknownError,
                localizedString(QStringLiteral("The file \u201C%1\u201D couldn\u2019t be saved.")).arg(QFileInfo(path).fileName()),
                out.errorString()));
        return {};
    });
}

} // namespace qv::AtomicFile
