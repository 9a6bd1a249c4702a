#include "QVAppKit/model/files/QVAppKitExtensions.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

namespace QVAppKitExtensions {
namespace {

QString processFolder()
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/'
        + (name.isEmpty() ? QCoreApplication::applicationName() : name);
}

// A folder that must exist at `path`; made by `make` when missing. Logged and null when it cannot be had.
QString ensureFolder(const QString& path, const std::function<bool()>& make)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isDir()) {
        qWarning().noquote() << QStringLiteral("non directory file already exists at %1").arg(path);
        return QString();
    }
    if (info.isDir())
        return path;
    if (!make()) {
        qWarning().noquote() << QStringLiteral("failed to create directory %1").arg(path);
        return QString();
    }
    return path;
}

QString processApplicationSupportFolderPath()
{
    const QString path = processFolder();
    return ensureFolder(path, [&] { return QDir().mkpath(path); });
}

// A subfolder of the program's own folder; on a first run the program's folder is made first, the named
// folder inside it without further intermediate folders.
QString folderInProcessFolder(const QString& folderName)
{
    const QString parent = processApplicationSupportFolderPath();
    if (parent.isNull())
        return QString();
    return ensureFolder(parent + u'/' + folderName, [&] { return QDir(parent).mkdir(folderName); });
}

} // namespace

QString processApplicationSupportFolder() { return processApplicationSupportFolderPath(); }

QString processBackupFolder() { return folderInProcessFolder(QStringLiteral("Backup")); }

QString processThemesFolder() { return folderInProcessFolder(QStringLiteral("Themes")); }

QString processWorkingCopiesFolder() { return folderInProcessFolder(QStringLiteral("WorkingCopies")); }

QString processTemplatesFolder() { return folderInProcessFolder(QStringLiteral("Templates")); }

QString temporaryPathWithFileNameTemplate(const QString& nameTemplate)
{
    if (nameTemplate.isEmpty() || nameTemplate.contains(u'/'))
        return QString();
    // One private folder per process: names chosen in it cannot be taken by anyone else meanwhile.
    static QTemporaryDir privateFolder(QDir::tempPath() + u'/'
        + QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral("-XXXXXX"));
    if (!privateFolder.isValid())
        return QString();
    qsizetype stem = nameTemplate.size();
    while (stem > 0 && nameTemplate[stem - 1] == u'X')
        --stem;
    const qsizetype count = nameTemplate.size() - stem;
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    for (int attempt = 0; attempt < 1000; ++attempt) {
        QString name = nameTemplate.left(stem);
        for (qsizetype i = 0; i < count; ++i)
            name += letters[QRandomGenerator::global()->bounded(int(letters.size()))];
        const QString path = privateFolder.path() + u'/' + name;
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
        if (count == 0)
            break;
    }
    return QString();
}

} // namespace QVAppKitExtensions
