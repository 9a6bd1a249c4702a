#pragma once

// Maps chrome: URLs to the files the program ships: chrome:/package/part/file-path.
//
// - The scheme is "chrome" in any case; host, query and fragment play no part.
// - package: "global" (any case) is the program's own resource folder; any other name is looked up,
//   lower-cased, among the plug-in packages registered here (none are, so far).
// - part: "content", "skin" or "locale" (any case); with no file named, the file is the package name in
//   lower case with "html", "css" or "dtd" ("chrome:/global/skin" names "global.css").
// - file-path: the third and later path components, as written, joined again (folders allowed).
// - The file is looked up in the package folder, then in its "<language>.lproj" folders, in the order of
//   the given languages.
//
// The file must stay inside its package folder: a path with a ".." component (written plainly or
// percent-encoded) is refused, and so is a file that a symbolic link places outside the folder.
//
// A URL that is not chrome: comes back unchanged; one that does not resolve gives nothing. "Can't find
// url %@" is logged with the file name when the package or the file is missing.
//
// Safe to call from any thread: the package table is read under a lock.

#include <QHash>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class ChromeResolver {
public:
    // The program's installed resource folder: <executable folder>/../share/quorvel. The build copies
    // resources/chrome there, so the build tree and an installed program answer alike.
    static QString installedResourcesFolder();
    static bool isChromeURL(const QUrl& url);

    explicit ChromeResolver(QString globalFolder, QStringList languages = {});

    const QString& globalFolder() const { return m_globalFolder; }
    // A plug-in's package: its lower-cased name and the folder of its resources.
    void registerPackage(const QString& name, const QString& folder);

    std::optional<QUrl> resolveURL(const QUrl& url) const;

private:
    std::optional<QString> packageFolder(const QString& package) const;
    QString findResource(const QString& folder, const QString& relativePath) const;

    QString m_globalFolder;
    QStringList m_languages;
    mutable QReadWriteLock m_lock;
    QHash<QString, QString> m_packages;
};
