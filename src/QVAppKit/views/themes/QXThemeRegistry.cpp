/*
 * Keeps one theme in force and, beside it, a list of themes that is read from disk on demand. A
 * registry starts with a new default theme and swaps it for the remembered one when that can be
 * loaded, so there is a current theme throughout. Making another theme current replaces the object
 * first, then tells listeners, then records its folder. Until the list has been read, adding a
 * theme changes nothing here, since the later scan looks in the folder itself. Copying a theme
 * picks a name, finds a free folder, writes the settings and brings the pictures, and leaves
 * listing the copy to the caller.
 */
#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include "QVAppKit/model/files/QVAppKitExtensions.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

// The name without a trailing number ("Chapter 12" gives "Chapter").
QString nameWithoutTrailingInteger(const QString& name)
{
    // Trimming after the digits are cut also removes the space before them, so the caller can join
    // a new number with a single space.
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1).isDigit())
        --end;
    return name.left(end).trimmed();
}

} // namespace

QXThemeRegistry::QXThemeRegistry()
    : m_usesProcessThemesFolder(true)
    , m_defaults(qv::UserDefaults::standardUserDefaults())
    , m_current(QXTheme::create())
{
    // Runs once `m_current` holds a default theme, because loading replaces it on success and
    // otherwise leaves it in place.
    loadRememberedTheme();
}

QXThemeRegistry::QXThemeRegistry(QString themesFolder, qv::UserDefaults& defaults)
    : m_themesFolder(std::move(themesFolder))
    , m_defaults(defaults)
    , m_current(QXTheme::create())
{
    // The default theme does not pass through `adopt`, so it is tied to this registry by hand.
    m_current->setRegistry(this);
    loadRememberedTheme();
}

QXThemeRegistry::~QXThemeRegistry() = default;

namespace {

// The registry `sharedRegistry` answers: the program's own, made on first use and kept for the life of the
// process, unless a test or tool has put another in its place.
QXThemeRegistry*& sharedSlot()
{
    // Null means that no registry has been chosen yet. The slot is returned by reference so that
    // callers can assign to it.
    static QXThemeRegistry* slot = nullptr;
    return slot;
}

QXThemeRegistry*& programRegistry()
{
    // Kept apart from the slot so that clearing a replacement brings the same program registry
    // back and does not build a second one.
    static QXThemeRegistry* registry = nullptr;
    return registry;
}

} // namespace

QXThemeRegistry& QXThemeRegistry::sharedRegistry()
{
    QXThemeRegistry*& slot = sharedSlot();
    if (!slot) {
        QXThemeRegistry*& own = programRegistry();
        if (!own)
            own = new QXThemeRegistry(); // kept for the life of the process
        slot = own;
    }
    return *slot;
}

QXThemeRegistry* QXThemeRegistry::replaceSharedRegistry(QXThemeRegistry* registry)
{
    // Nothing is deleted here. Passing the returned pointer back later, even when it is null,
    // restores the earlier state.
    QXThemeRegistry* previous = sharedSlot();
    sharedSlot() = registry;
    return previous;
}

qv::Ref<QXTheme> QXThemeRegistry::adopt(qv::Ref<QXTheme> theme)
{
    // Themes are tied to a registry that has a folder of its own; the program's registry hands
    // them back unchanged.
    if (!m_usesProcessThemesFolder)
        theme->setRegistry(this);
    return theme;
}

void QXThemeRegistry::loadRememberedTheme()
{
    // `absolutePath` gives the parent folder, so the theme must lie directly in the Themes folder.
    // For a folder "/t/Themes/", cleaned to "/t/Themes", the path "/t/Themes/A.quorveltheme" is
    // accepted.
    const QString path = m_defaults->stringForKey(QXThemeCurrentThemePathKey);
    // Only a theme of this registry's own Themes folder is taken (the defaults store may be shared).
    const QString folder = themesFolder();
    if (!path.isEmpty() && (folder.isEmpty() || QFileInfo(path).absolutePath() != QDir::cleanPath(folder))) {
        qWarning().noquote() << QStringLiteral("Themes: the remembered theme %1 is not in the Themes folder; the default theme is used").arg(path);
    } else if (!path.isEmpty()) {
        if (qv::RefPtr<QXTheme> theme = QXTheme::themeWithContentsOfFile(path)) {
            m_current = adopt(qv::Ref<QXTheme>(*theme));
            return;
        }
        qWarning().noquote() << QStringLiteral("Themes: the remembered theme %1 cannot be loaded; the default theme is used").arg(path);
    }
    // Reached unless a theme was loaded, so a path that was refused or failed is not tried again
    // at the next start.
    m_defaults->removeObject(QXThemeCurrentThemePathKey);
}

void QXThemeRegistry::rememberCurrentThemePath(const QString& path) { m_defaults->setObject(path, QXThemeCurrentThemePathKey); }

void QXThemeRegistry::setCurrentTheme(qv::Ref<QXTheme> theme)
{
    // Compares objects, not folders or names. Setting the theme already in force sends no notice.
    if (theme.ptr() == m_current.ptr())
        return;
    m_current = std::move(theme);
    // Posted after the swap, so a listener that asks for the current theme gets the new one.
    qv::NotificationCenter::defaultCenter().post(QXThemeDidChangeNotification, this, { { QXThemeChangedKeyKey, QXThemeAllKeysChangedKey } });
    if (!m_current->filename().isEmpty())
        rememberCurrentThemePath(m_current->filename());
}

QString QXThemeRegistry::themesFolder() const
{
    if (m_usesProcessThemesFolder)
        return QVAppKitExtensions::processThemesFolder();
    const QFileInfo info(m_themesFolder);
    // A file standing at the path counts as no folder. A missing folder is created along with its
    // parents, so this call can write to disk although it is const.
    if (m_themesFolder.isEmpty() || (info.exists() && !info.isDir()))
        return QString();
    if (!info.exists() && !QDir().mkpath(m_themesFolder))
        return QString();
    return m_themesFolder;
}

std::optional<QList<qv::Ref<QXTheme>>> QXThemeRegistry::scanThemes()
{
    const QString folder = themesFolder();
    if (folder.isEmpty())
        return std::nullopt;
    QList<qv::Ref<QXTheme>> themes;
    // A theme without a folder cannot be found by walking the disk, so it is listed up front.
    if (m_current->filename().isEmpty())
        themes.append(m_current);
    QDirIterator items(folder, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (items.hasNext()) {
        const QString path = items.next();
        if (QFileInfo(path).suffix() != QXThemeExtension)
            continue;
        // The live object is listed and not a second copy read from disk, so `setCurrentTheme`
        // recognises it as the one in force.
        if (path == m_current->filename()) {
            themes.append(m_current);
        } else if (qv::RefPtr<QXTheme> theme = QXTheme::themeWithContentsOfFile(path)) {
            themes.append(adopt(qv::Ref<QXTheme>(*theme)));
        }
    }
    return themes;
}

QList<qv::Ref<QXTheme>> QXThemeRegistry::availableThemes()
{
    // A scan without a folder leaves the list unset, so the next call tries again. An empty folder
    // gives an empty list, which is kept.
    if (!m_themes)
        m_themes = scanThemes();
    return m_themes ? *m_themes : QList<qv::Ref<QXTheme>>();
}

void QXThemeRegistry::addTheme(qv::Ref<QXTheme> theme)
{
    // With no list read yet the theme is not held here, so it must already be saved in the Themes
    // folder for the first scan to find it.
    if (m_themes)
        m_themes->append(adopt(std::move(theme)));
}

void QXThemeRegistry::deleteTheme(const QXTheme& theme)
{
    // Matches the object itself, so another theme with the same display name stays listed.
    if (m_themes)
        m_themes->removeIf([&](const qv::Ref<QXTheme>& listed) { return listed.ptr() == &theme; });
    if (!theme.filename().isEmpty())
        QDir(theme.filename()).removeRecursively();
}

QString QXThemeRegistry::uniqueFilenameForDisplayName(const QString& name) const
{
    const QString folder = themesFolder();
    if (folder.isEmpty())
        return QString();
    // A display name is free text; as a folder name it keeps to one path component.
    QString safeName = name;
    safeName.replace(u'/', u'-');
    // The underscore keeps the folder from being hidden or nameless: ".draft" becomes "_.draft"
    // and an empty name becomes "_".
    if (safeName.isEmpty() || safeName.startsWith(u'.'))
        safeName.prepend(u'_');
    const QString extension = u'.' + QXThemeExtension;
    if (!QFileInfo::exists(folder + u'/' + safeName + extension))
        return folder + u'/' + safeName + extension;
    // When "Draft.quorveltheme" exists, "Draft-1.quorveltheme" is tried next, and so on. The path
    // is checked but not reserved, so the caller should create it promptly.
    for (int n = 1; n <= 9999; ++n) {
        const QString candidate = folder + u'/' + safeName + u'-' + QString::number(n) + extension;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

QString QXThemeRegistry::uniqueDisplayNameForName(const QString& name)
{
    QStringList names;
    for (const qv::Ref<QXTheme>& theme : availableThemes())
        names.append(theme->displayName());
    if (!names.contains(name))
        return name;
    // Numbering restarts from 1: if "Chapter 12" is taken, "Chapter 1" is tried first and not
    // "Chapter 13".
    const QString base = nameWithoutTrailingInteger(name);
    for (int n = 1; n <= 63; ++n) {
        const QString candidate = QStringLiteral("%1 %2").arg(base).arg(n);
        if (!names.contains(candidate))
            return candidate;
    }
    return name;
}

qv::RefPtr<QXTheme> QXThemeRegistry::themeWithTheme(const QXTheme& source)
{
    const QString name = source.isDefaultTheme() ? qv::localizedString(QStringLiteral("My Theme")) : uniqueDisplayNameForName(source.displayName());
    const QString folder = uniqueFilenameForDisplayName(name);
    if (folder.isEmpty())
        return nullptr;
    qv::Ref<QXTheme> copy = adopt(QXTheme::themeWithTheme(source, folder, name));
    (void)copy->writeToFile(folder);
    // The copy's picture paths are relative to its own folder: the pictures come along.
    static_cast<void>(copy->copyImagesOf(source));
    return copy;
}
