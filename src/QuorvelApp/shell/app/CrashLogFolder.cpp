/*
 * Works out the folder for crash logs and lists the logs in it that belong to an application.
 */
#include "QuorvelApp/shell/app/CrashLogFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace CrashLogFolder {

QString path()
{
    QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME counts as unset, as the XDG base directory specification demands.
    if (stateHome.isEmpty() || QDir::isRelativePath(stateHome))
        stateHome = QDir::homePath() + QStringLiteral("/.local/state");
    const QString process = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return stateHome + u'/' + (process.isEmpty() ? QCoreApplication::applicationName() : process)
        + QStringLiteral("/CrashReports");
}

QStringList crashLogPathsForApplicationNamed(const QString& applicationName, const QString& folder)
{
    const QDir root(folder);
    QStringList relative;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The prefix is compared with the path relative to the folder: for "App", "App/1.crash"
        // matches but "old/App.crash" does not. Case counts.
        const QString name = root.relativeFilePath(it.next());
        if (name.startsWith(applicationName))
            relative << name;
    }
    // The walk's own order depends on the file system; sorted, the first new log is the same every time.
    std::sort(relative.begin(), relative.end());
    QStringList paths;
    for (const QString& name : std::as_const(relative))
        paths << root.filePath(name);
    return paths;
}

} // namespace CrashLogFolder
