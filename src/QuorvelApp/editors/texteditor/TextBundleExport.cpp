#include "QuorvelApp/editors/texteditor/TextBundleExport.h"

#include "QVWP/textobjects/QXMarkerIcon.h"

#include "platform/foundation/FileReplacement.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/MutableAttributedString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace TextBundleExport {

namespace {

qv::Error writeError(const QString& reason, const QString& path)
{
    return qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteUnknown, QStringLiteral("The TextBundle could not be written."), QStringLiteral("%1 (%2)").arg(reason, path));
}

QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Removes what a path names: a link or a file itself, a folder with everything in it (links inside are
// removed, not followed).
void removeItem(const QString& path)
{
    const QFileInfo item(path);
    if (item.isDir() && !item.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// The bits of a new folder: a new file's (0666 less the umask), searchable where readable.
mode_t newFolderMode()
{
    const mode_t file = mode_t(qv::FileReplacement::newFileMode());
    return file | ((file & 0444) >> 2);
}

} // namespace

qv::Ref<qv::AttributedString> textWithoutMarkerIcons(const qv::AttributedString& text)
{
    qv::Ref<qv::MutableAttributedString> copy = text.mutableCopy();
    // From the end, so that the places still to look at do not move.
    for (qint64 index = copy->length() - 1; index >= 0; --index) {
        if (QXMarkerIcon::isMarkerIconAt(*copy, index))
            copy->deleteCharactersInRange({ index, 1 });
    }
    return copy;
}

qv::Result<void> writeReplacing(const qv::FileWrapper& bundle, const QString& path)
{
    const QFileInfo target(path);
    const QString destination = target.absoluteFilePath();
    QTemporaryDir fresh(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!fresh.isValid())
        return qv::failure(writeError(fresh.errorString(), target.absolutePath()));
    if (qv::Result<void> written = bundle.writeToPath(fresh.path()); !written)
        return written; // the new folder goes with `fresh`
    if (::chmod(QFile::encodeName(fresh.path()).constData(), newFolderMode()) != 0)
        return qv::failure(writeError(systemReason(), fresh.path()));
    const QByteArray from = QFile::encodeName(fresh.path());
    const QByteArray to = QFile::encodeName(destination);
    const bool exists = target.exists() || target.isSymLink();
    if (!exists) {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0)
            return qv::failure(writeError(systemReason(), destination));
        fresh.setAutoRemove(false);
        qv::FileReplacement::syncFolderOf(destination);
        return {};
    }
    // One step where the file system can swap two names; else the old one is moved aside first and put
    // back if the new one cannot take its place.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
        fresh.setAutoRemove(false);
        qv::FileReplacement::syncFolderOf(destination);
        removeItem(fresh.path()); // now the old bundle
        return {};
    }
    QTemporaryDir aside(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".old.XXXXXX"));
    if (!aside.isValid())
        return qv::failure(writeError(aside.errorString(), target.absolutePath()));
    const QString old = aside.path() + QStringLiteral("/old");
    const QByteArray oldName = QFile::encodeName(old);
    if (::rename(to.constData(), oldName.constData()) != 0)
        return qv::failure(writeError(systemReason(), destination));
    if (::rename(from.constData(), to.constData()) != 0) {
        const qv::Error failed = writeError(systemReason(), destination);
        ::rename(oldName.constData(), to.constData());
        return qv::failure(failed);
    }
    fresh.setAutoRemove(false);
    qv::FileReplacement::syncFolderOf(destination);
    return {}; // `aside` takes the old bundle with it
}

} // namespace TextBundleExport
