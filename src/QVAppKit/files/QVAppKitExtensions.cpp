/*
 * Works out the program's data folder and the named folders inside it, making them on demand. No
 * state is kept: each call looks at the disk again and returns either a path or a null string,
 * which callers must check for.
 */
#include "QVAppKit/files/QVAppKitExtensions.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace QVAppKitExtensions {
namespace {

QString processFolder()
{
    // The executable's file name names the folder, so an executable called "editor" gives <data
    // home>/editor; the application name serves only when there is no file name.
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/'
        + (name.isEmpty() ? QCoreApplication::applicationName() : name);
}

QString folderInProcessFolder(const QString& folderName)
{
    const QString parent = processFolder();
    const QString path = parent + u'/' + folderName;
    const QFileInfo info(path);
    if (info.exists() && !info.isDir()) {
        qWarning().noquote() << QStringLiteral("non directory file already exists at %1").arg(path);
        return QString();
    }
    // An existing folder must return here, because mkdir fails on one that is already there.
    if (info.isDir())
        return path;
    // On a first run nothing has made the program's own folder yet: it is made here, the named folder
    // inside it without further intermediate folders.
    if (!QDir().mkpath(parent) || !QDir(parent).mkdir(folderName)) {
        qWarning().noquote() << QStringLiteral("failed to create directory %1").arg(path);
        return QString();
    }
    return path;
}

} // namespace

QString processApplicationSupportFolder()
{
    const QString path = processFolder();
    const QFileInfo info(path);
    if (info.exists() && !info.isDir()) {
        qWarning().noquote() << QStringLiteral("non directory file already exists at %1").arg(path);
        return QString();
    }
    // Unlike the named folders, this one is made with all its missing parents.
    if (!info.isDir() && !QDir().mkpath(path)) {
        qWarning().noquote() << QStringLiteral("failed to create directory %1").arg(path);
        return QString();
    }
    return path;
}

QString processWorkingCopiesFolder() { return folderInProcessFolder(QStringLiteral("WorkingCopies")); }

QString processTemplatesFolder() { return folderInProcessFolder(QStringLiteral("Templates")); }

} // namespace QVAppKitExtensions
