/*
 * Resolves a chrome: URL in steps that can each end with no answer: resolveURL splits the decoded
 * path, checks the part and refuses "..", packageFolder turns the package name into a folder, and
 * findResource looks there for an existing file. The file's real place is tested last, by
 * isInside, because a symbolic link cannot be seen in the URL's text. After construction only the
 * package table changes, so it alone is guarded by the lock.
 */
#include "QuorvelApp/model/resources/ChromeResolver.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

const QString chromeScheme = QStringLiteral("chrome");
const QString globalPackage = QStringLiteral("global");

// The default extension of a part; empty for a part that is none of the three.
QString defaultExtension(const QString& part)
{
    const QString lower = part.toLower();
    if (lower == u"content")
        return QStringLiteral("html");
    if (lower == u"skin")
        return QStringLiteral("css");
    if (lower == u"locale")
        return QStringLiteral("dtd");
    return {};
}

bool isInside(const QString& path, const QString& folder)
{
    // The canonical path has links and ".." worked out, and is empty for a folder that does not
    // exist; without the emptiness test, the prefix would shrink to "/" and match every absolute
    // path.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    // The added slash keeps a sibling out: "/a/global-old/x" starts with "/a/global" but not with
    // "/a/global/".
    return !canonicalFolder.isEmpty() && QFileInfo(path).canonicalFilePath().startsWith(canonicalFolder + u'/');
}

} // namespace

QString ChromeResolver::installedResourcesFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quorvel"));
}

bool ChromeResolver::isChromeURL(const QUrl& url) { return url.scheme().compare(chromeScheme, Qt::CaseInsensitive) == 0; }

ChromeResolver::ChromeResolver(QString globalFolder, QStringList languages)
    : m_globalFolder(std::move(globalFolder))
    , m_languages(std::move(languages))
{
}

void ChromeResolver::registerPackage(const QString& name, const QString& folder)
{
    QWriteLocker locker(&m_lock);
    // A second registration under the same name, in any case, replaces the first folder.
    m_packages.insert(name.toLower(), folder);
}

std::optional<QString> ChromeResolver::packageFolder(const QString& package) const
{
    // Answered before the table is read, so a plug-in registered as "global" never takes the
    // program's place.
    if (package.compare(globalPackage, Qt::CaseInsensitive) == 0)
        return m_globalFolder;
    QReadLocker locker(&m_lock);
    const auto found = m_packages.constFind(package.toLower());
    if (found == m_packages.cend())
        return std::nullopt;
    return *found;
}

QString ChromeResolver::findResource(const QString& folder, const QString& relativePath) const
{
    // With the languages "en" and "fr", "a.html" is tried as "a.html", "en.lproj/a.html" and
    // "fr.lproj/a.html", and the first hit wins.
    QStringList candidates { folder + u'/' + relativePath };
    for (const QString& language : m_languages)
        candidates << folder + u'/' + language + QStringLiteral(".lproj/") + relativePath;
    for (const QString& candidate : std::as_const(candidates)) {
        // A folder of that name, or a link leading outside, is passed over and the next candidate
        // is tried.
        if (QFileInfo(candidate).isFile() && isInside(candidate, folder))
            return candidate;
    }
    return {};
}

std::optional<QUrl> ChromeResolver::resolveURL(const QUrl& url) const
{
    if (!isChromeURL(url))
        return url;
    // Decoded first, so that an encoded "/" or ".." is judged like a written one.
    const QStringList components = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    // "chrome:/global" names no part and gives nothing.
    if (components.size() < 2)
        return std::nullopt;
    const QString extension = defaultExtension(components[1]);
    if (extension.isEmpty())
        return std::nullopt;
    for (const QString& component : components) {
        if (component == u".." || component.contains(QChar(0))) {
            qWarning().noquote() << QStringLiteral("WARNING: refused chrome: URL leaving its package: %1").arg(url.toString());
            return std::nullopt;
        }
    }
    // The package is named without regard to case, so the file it names is found in lower case.
    const QString fileName = components.size() == 2 ? components[0].toLower() + u'.' + extension
                                                    : components.mid(2).join(u'/');
    // For "chrome:/global/content/icons/Plot.svg" the file name is "icons/Plot.svg". An unknown
    // package leaves the path empty, so it ends in the same warning as a missing file.
    const std::optional<QString> folder = packageFolder(components[0]);
    const QString path = folder ? findResource(*folder, fileName) : QString();
    if (path.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Can't find url %1").arg(fileName);
        return std::nullopt;
    }
    return QUrl::fromLocalFile(path);
}
