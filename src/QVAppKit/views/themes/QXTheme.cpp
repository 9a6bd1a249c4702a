/*
 * Loads, reads, changes and saves one theme, whose whole state is a dictionary of settings, the
 * folder it lives in and a derived dark-mode flag. The factories fill the dictionary from a
 * bounded, filtered property list or from another theme, then derive the flag. Readers turn stored
 * strings into fonts, colours and image paths at each call. A change goes into the dictionary
 * first; notifyKeyChanged then posts the notice and saves. Image paths stay relative to the theme
 * folder, so the folder must be known before pictures are added or resolved, and they survive a
 * rename of it.
 */
#include "QVAppKit/views/themes/QXTheme.h"

#include "QVAppKit/views/themes/QXThemeImagePreview.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVWP/styles/QVWPColorExtensions.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/foundation/RegularFile.h"
#include "platform/ui/views/NamedColors.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

#include <cmath>

namespace {

// The one colour catalogue whose names colorForKey resolves; a colour stored under another
// catalogue falls back to its "#rrggbb" string.
const QString catalogName = QStringLiteral("System");

// Only what a property list can hold and a theme uses: strings, numbers and booleans of bounded size.
bool isAcceptableSetting(const qv::Value& value)
{
    if (value.isNumber())
        return true;
    // The limit is inclusive and counts UTF-16 units: 4096 pass, 4097 do not.
    return value.kind() == qv::Value::Kind::String && value.toString().size() <= 4096;
}

// `path` lies inside `folder` (both cleaned; links resolved where the files exist).
bool isPathInside(const QString& path, const QString& folder)
{
    // With an empty base the prefix below would be "/" alone, and any absolute path would count as
    // inside.
    if (folder.isEmpty())
        return false;
    auto resolved = [](const QString& p) {
        // canonicalFilePath answers empty for a file that does not exist, so such a path is
        // compared in its cleaned form.
        const QString canonical = QFileInfo(p).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(p) : canonical;
    };
    const QString base = resolved(folder);
    const QString target = resolved(path);
    // The added slash keeps a sibling with the same beginning out: "/t/Blue2/a.png" is not inside
    // "/t/Blue". The folder itself does not count as inside either.
    return target.startsWith(base + u'/');
}

} // namespace

qv::Ref<QXTheme> QXTheme::create() { return qv::make<QXTheme>(); }

// Runs on empty settings, so a factory that fills them afterwards has to derive the flag again.
QXTheme::QXTheme() { deriveDarkMode(); }

QXTheme::~QXTheme() = default;

// Faults of the list as a whole (unreadable, not a dictionary, too many entries) give no theme; a
// single unacceptable setting is dropped with a warning and the others still load.
qv::RefPtr<QXTheme> QXTheme::themeWithContentsOfFile(const QString& folder)
{
    const QString path = folder + QStringLiteral("/theme.plist");
    // A theme folder may come from anyone: a pipe or device in place of the list must not stall the start.
    const qv::Result<QByteArray> data = qv::RegularFile::read(path, MaximumSettingsFileSize);
    if (!data) {
        qWarning().noquote() << QStringLiteral("Theme: cannot read %1 (%2)").arg(path, data.error().localizedDescription());
        return nullptr;
    }
    const qv::Result<qv::Value> list = qv::PropertyListSerialization::propertyListWithData(*data);
    if (!list || list->kind() != qv::Value::Kind::Dictionary) {
        qWarning().noquote() << QStringLiteral("Theme: %1 is not a settings list").arg(path);
        return nullptr;
    }
    // Counted before filtering, so ignored settings use up the limit too: 512 entries load, 513 do
    // not.
    if (list->toDictionary().size() > MaximumSettingsCount) {
        qWarning().noquote() << QStringLiteral("Theme: %1 holds more than %2 settings").arg(path).arg(MaximumSettingsCount);
        return nullptr;
    }
    qv::ValueDictionary settings;
    for (auto it = list->toDictionary().cbegin(); it != list->toDictionary().cend(); ++it) {
        if (isAcceptableSetting(it.value()))
            settings.insert(it.key(), it.value());
        else
            qWarning().noquote() << QStringLiteral("Theme: %1: setting \"%2\" ignored").arg(path, it.key());
    }
    auto theme = create();
    theme->m_settings = std::move(settings);
    theme->m_filename = folder;
    // create() derived the flag without settings; this picks up the appearance choice just loaded.
    theme->deriveDarkMode();
    return theme;
}

// Settings are copied but pictures are not: relative image paths in the copy resolve only once
// copyImagesOf has filled the new folder. The mode is derived from the copied choice rather than
// taken from the source's current flag.
qv::Ref<QXTheme> QXTheme::themeWithTheme(const QXTheme& source, const QString& filename, const QString& displayName)
{
    auto theme = create();
    theme->m_settings = source.m_settings;
    theme->m_settings.insert(QXThemeDisplayNameKey, displayName.isEmpty() ? qv::localizedString(QStringLiteral("My Theme")) : displayName);
    theme->m_filename = filename;
    // The copy asks the same registry for its folder as its source does.
    theme->m_registry = source.m_registry;
    theme->deriveDarkMode();
    return theme;
}

// The registry is held by plain pointer and not owned, so one that was set must outlive the theme.
QXThemeRegistry& QXTheme::registry() const { return m_registry ? *m_registry : QXThemeRegistry::sharedRegistry(); }

// A name stored as something other than a string reads like a missing one here, whereas
// isDefaultTheme looks only at whether the key is present.
QString QXTheme::displayName() const
{
    const qv::Value name = m_settings.value(QXThemeDisplayNameKey);
    if (name.kind() == qv::Value::Kind::String)
        return name.toString();
    return qv::localizedString(QStringLiteral("Default Theme"));
}

qv::Result<void> QXTheme::setDisplayName(const QString& name)
{
    if (name == displayName())
        return {};
    if (m_filename.isEmpty()) {
        // Stored before the notice because the save inside notifyKeyChanged makes the folder name
        // from displayName().
        m_settings.insert(QXThemeDisplayNameKey, name);
        notifyKeyChanged(QXThemeDisplayNameKey);
        return {};
    }
    // A saved theme moves, with its pictures, to a folder named after its new name. Whether that folder
    // can be made is known before anything changes: a name that cannot be one leaves the theme as it was.
    const QString oldFolder = m_filename;
    const QString newFolder = registry().uniqueFilenameForDisplayName(name);
    // Making the folder and removing it again tests the name against the real file system. The
    // removal must succeed as well, since the rename below needs the name to be free.
    const bool canMove = !newFolder.isEmpty() && QDir().mkdir(newFolder) && QDir().rmdir(newFolder);
    // Shared by both ways to fail, before and after the name was changed, so that they log and
    // answer alike.
    const auto refused = [&] {
        qWarning().noquote() << QStringLiteral("WARNING: Theme: cannot rename %1 to \"%2\"").arg(oldFolder, name);
        return qv::failure(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteUnknown,
            qv::localizedString(QStringLiteral("The theme could not be renamed.")),
            qv::localizedString(QStringLiteral("A theme folder named after \"%1\" cannot be made. The theme keeps its name.")).arg(name)));
    };
    if (!canMove)
        return refused();
    const QString oldName = displayName();
    m_settings.insert(QXThemeDisplayNameKey, name);
    // Posted directly, not through notifyKeyChanged, which would save at once into the folder
    // about to move. At this point filename() still gives the old folder.
    qv::NotificationCenter::defaultCenter().post(QXThemeDidChangeNotification, this, { { QXThemeChangedKeyKey, QXThemeDisplayNameKey } });
    if (!QDir().rename(oldFolder, newFolder)) {
        // The rename can still fail after the test succeeded. The old name goes back and a second
        // notice lets observers that took up the new name read it again.
        m_settings.insert(QXThemeDisplayNameKey, oldName);
        qv::NotificationCenter::defaultCenter().post(QXThemeDidChangeNotification, this, { { QXThemeChangedKeyKey, QXThemeDisplayNameKey } });
        return refused();
    }
    m_filename = newFolder;
    // The remembered path would otherwise still name the folder that has just moved away.
    if (QXThemeRegistry& themes = registry(); &themes.theme() == this)
        themes.rememberCurrentThemePath(newFolder);
    // Raised before the save, which clears it on success; after a failed save it still shows that
    // the file lags behind the settings.
    m_hasUnsavedChanges = true;
    (void)writeToFile(newFolder); // logs why it could not; the folder, its pictures and the old settings stay
    return {};
}

bool QXTheme::isDefaultTheme() const { return !m_settings.contains(QXThemeDisplayNameKey); }

QString QXTheme::version() const { return m_settings.value(QXThemeVersionKey).toString(); }

// Empty without a theme folder, as the suffix alone would name "/images" at the root of the file
// system.
QString QXTheme::imagesFolder() const { return m_filename.isEmpty() ? QString() : m_filename + QStringLiteral("/images"); }

bool QXTheme::writeToFile(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    // An ordinary file of that name is left alone and the save refused.
    if (info.exists() && !info.isDir())
        return false;
    if (!info.exists() && !QDir().mkdir(folder)) {
        qWarning().noquote() << QStringLiteral("Theme: cannot make the folder %1").arg(folder);
        return false;
    }
    // Taken over as soon as the folder exists, before the list is written. If writing then fails,
    // the theme still belongs to this folder and hasUnsavedChanges() keeps its value.
    m_filename = folder;
    m_settings.insert(QXThemeVersionKey, QXThemeVersion);
    const auto data = qv::PropertyListSerialization::dataWithPropertyList(m_settings, qv::PropertyListFormat::Xml);
    if (!data)
        return false;
    if (!qv::AtomicFile::write(folder + QStringLiteral("/theme.plist"), *data)) {
        qWarning().noquote() << QStringLiteral("Theme: cannot write %1/theme.plist").arg(folder);
        return false;
    }
    m_hasUnsavedChanges = false;
    return true;
}

// Saves whatever the unsaved flag says. If the registry yields no folder, writeToFile refuses the
// empty path and the flag stays as it was.
void QXTheme::syncUnsavedChanges()
{
    if (m_filename.isEmpty()) {
        QXThemeRegistry& themes = registry();
        m_filename = themes.uniqueFilenameForDisplayName(displayName());
        if (&themes.theme() == this && !m_filename.isEmpty())
            themes.rememberCurrentThemePath(m_filename);
    }
    (void)writeToFile(m_filename);
}

// The caller must have changed the dictionary, and any derived flag, beforehand, because observers
// read the theme in answer to the notice.
void QXTheme::notifyKeyChanged(const QString& key)
{
    qv::NotificationCenter::defaultCenter().post(QXThemeDidChangeNotification, this, { { QXThemeChangedKeyKey, key } });
    m_hasUnsavedChanges = true;
    syncUnsavedChanges();
}

// Generic access.

qv::RefPtr<qv::Font> QXTheme::fontForKey(const QString& key) const
{
    const qv::Value name = m_settings.value(key + QStringLiteral("Name"));
    const qv::Value size = m_settings.value(key + QStringLiteral("Size"));
    // Half a font is no font: name and size must both be present.
    if (name.isNull() || size.isNull())
        return nullptr;
    // setFontForKey writes the size as text, such as "12.000000", but a list may also hold a plain
    // number. Text that is no number, such as "12pt", becomes 0 and is refused below.
    const double points = size.kind() == qv::Value::Kind::String ? size.toString().toDouble() : size.toDouble();
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(points > 0.0 && points <= 1000.0))
        return nullptr;
    return qv::Font::fontWithName(name.toString(), points);
}

void QXTheme::setFontForKey(const qv::Font* font, const QString& key)
{
    // A missing or nameless font leaves the stored one in place; unlike a null colour, it does not
    // remove the setting.
    if (!font || font->fontName().isEmpty())
        return;
    m_settings.insert(key + QStringLiteral("Name"), font->fontName());
    m_settings.insert(key + QStringLiteral("Size"), QString::asprintf("%f", font->pointSize()));
}

QString QXTheme::colorString(const qv::Color& color)
{
    const qv::RefPtr<qv::Color> rgb = color.colorUsingColorSpace(qv::Color::Space::CalibratedRGB);
    // A colour that cannot be expressed in RGB is stored as white.
    if (!rgb)
        return QStringLiteral("#ffffff");
    // Truncated, with a hair of tolerance so that a component read from "#80" writes back as "#80".
    auto byte = [](double component) { return int(std::clamp(std::floor(component * 255.0 + 1e-6), 0.0, 255.0)); };
    // Each component takes two digits, so 10 gives "0a". Truncation shows in 0.231: times 255 it
    // is 58.9, stored as 58, "3a". The tolerance matters where 128/255 times 255 comes out just
    // below 128 and would drop to "7f".
    return QString::asprintf("#%2.2x%2.2x%2.2x", byte(rgb->redComponent()), byte(rgb->greenComponent()), byte(rgb->blueComponent()));
}

// The named colour wins over the stored string, because it follows the theme's mode while the
// string is frozen at the moment of writing. An unknown name falls through to the string.
qv::RefPtr<qv::Color> QXTheme::colorForKey(const QString& key) const
{
    const QString catalog = m_settings.value(catalogNameKeyForKey(key)).toString();
    const QString name = m_settings.value(colorNameKeyForKey(key)).toString();
    if (!catalog.isEmpty() && !name.isEmpty() && catalog == catalogName) {
        const QColor named = interfaceColor(name);
        if (named.isValid())
            return qv::Color::colorWithCatalogName(catalog, name, named);
    }
    const qv::Value stored = m_settings.value(key);
    if (stored.kind() != qv::Value::Kind::String)
        return nullptr;
    return QVWPExtensions::colorWithStringValue(stored.toString());
}

void QXTheme::setColorForKey(const qv::Color* color, const QString& key)
{
    // The three keys go together; a name left behind would bring the removed colour back through
    // colorForKey.
    if (!color) {
        m_settings.remove(key);
        m_settings.remove(catalogNameKeyForKey(key));
        m_settings.remove(colorNameKeyForKey(key));
        return;
    }
    // Written for named colours as well, as the value to use when the name cannot be resolved.
    m_settings.insert(key, colorString(*color));
    if (color->colorSpace() == qv::Color::Space::Catalog) {
        m_settings.insert(catalogNameKeyForKey(key), color->catalogNameComponent());
        m_settings.insert(colorNameKeyForKey(key), color->colorNameComponent());
    } else {
        // Names of an earlier catalogue colour must go, or colorForKey would prefer them to the
        // string just written.
        m_settings.remove(catalogNameKeyForKey(key));
        m_settings.remove(colorNameKeyForKey(key));
    }
}

QString QXTheme::imagePathForKey(const QString& key) const
{
    const QString stored = m_settings.value(key).toString();
    if (stored.isEmpty())
        return QString();
    if (stored.startsWith(QXThemeBuiltInImagePathPrefix)) {
        // Only a file name of the program's own images; no way out of their folder.
        const QString name = QFileInfo(stored.mid(QXThemeBuiltInImagePathPrefix.size())).fileName();
        // fileName() has already cut off leading folders, so "../../x.png" after the prefix
        // becomes "x.png"; a bare ".." survives that cut and is refused here.
        if (name.isEmpty() || name == QStringLiteral(".."))
            return QString();
        const QString builtIn = builtInImagesFolder() + u'/' + name;
        const QString application = QDir::cleanPath(builtInImagesFolder() + QStringLiteral("/..")) + u'/' + name;
        // Looks in the images folder first, then in its parent. If the file is in neither, the
        // answer is the path in the images folder, so callers must expect a path without a file.
        return !QFileInfo::exists(builtIn) && QFileInfo::exists(application) ? application : builtIn;
    }
    if (m_filename.isEmpty())
        return QString();
    // Cleaned before the test so that ".." steps take effect: "images/../../x.png" in "/t/A"
    // becomes "/t/x.png", which is outside.
    const QString path = QDir::cleanPath(m_filename + u'/' + stored);
    if (!isPathInside(path, m_filename)) {
        qWarning().noquote() << QStringLiteral("Theme: image path \"%1\" lies outside the theme folder %2").arg(stored, m_filename);
        return QString();
    }
    return path;
}

// The inverse of imagePathForKey: shipped images are reduced to prefix and file name, pictures in
// the theme folder to a relative path. The tests compare plain text, so the path must be spelled
// as the folder is.
void QXTheme::setImagePathForKey(const QString& path, const QString& key)
{
    if (path.isEmpty()) {
        m_settings.remove(key);
        return;
    }
    const QString resources = QDir::cleanPath(builtInImagesFolder() + QStringLiteral("/.."));
    // Both places share one stored form, since imagePathForKey searches both for the bare file
    // name.
    if (path.startsWith(builtInImagesFolder() + u'/') || path.startsWith(resources + u'/')) {
        m_settings.insert(key, QXThemeBuiltInImagePathPrefix + QFileInfo(path).fileName());
        return;
    }
    if (!m_filename.isEmpty() && path.startsWith(m_filename + u'/')) {
        // The extra 1 skips the slash: "/t/A/images/p.png" in "/t/A" is stored as "images/p.png"
        // and stays valid when setDisplayName moves the folder.
        m_settings.insert(key, path.mid(m_filename.size() + 1));
        return;
    }
    m_settings.insert(key, path);
}

// Appearance.

bool QXTheme::systemAppearanceIsDark() { return qv::isDarkAppearance(); }

qint64 QXTheme::appAppearance() const { return m_settings.value(QXThemeAppAppearanceKey).toInteger(); }

qint64 QXTheme::fullScreenAppearance() const { return m_settings.value(QXThemeFullScreenAppearanceKey).toInteger(); }

qint64 QXTheme::textEditorAppearance() const { return m_settings.value(QXThemeTextEditorAppearanceKey).toInteger(); }

void QXTheme::writeAppearance(const QString& key, qint64 appearance)
{
    // Out-of-range choices go to the nearest valid one: 7 becomes 2, -1 becomes 0. Nothing is
    // posted here; that is left to the setters.
    m_settings.insert(key, std::clamp<qint64>(appearance, AppearanceNone, AppearanceDark));
}

void QXTheme::setAppAppearance(qint64 appearance)
{
    writeAppearance(QXThemeAppAppearanceKey, appearance);
    updateAppAppearance();
}

void QXTheme::setFullScreenAppearance(qint64 appearance)
{
    writeAppearance(QXThemeFullScreenAppearanceKey, appearance);
    notifyKeyChanged(QXThemeFullScreenAppearanceKey);
}

void QXTheme::setTextEditorAppearance(qint64 appearance)
{
    writeAppearance(QXThemeTextEditorAppearanceKey, appearance);
    notifyKeyChanged(QXThemeTextEditorAppearanceKey);
}

// Sets the mode directly; it holds until deriveDarkMode or updateAppAppearance works it out again
// from the appearance choice.
void QXTheme::setDarkMode(bool dark)
{
    m_darkMode = dark;
    m_settings.insert(QXThemeDarkModeKey, dark);
    notifyKeyChanged(QXThemeDarkModeKey);
}

bool QXTheme::wantsDarkMode() const
{
    const qint64 choice = appAppearance();
    // A loaded list is not clamped as the setters' values are, so any number other than 0 and 1
    // counts as dark.
    return choice == AppearanceNone ? systemAppearanceIsDark() : choice != AppearanceLight;
}

// Changes the flag without notice or save, which suits a theme still being built;
// updateAppAppearance is the counterpart for one in use.
void QXTheme::deriveDarkMode() { m_darkMode = wantsDarkMode(); }

void QXTheme::updateAppAppearance()
{
    const bool dark = wantsDarkMode();
    if (dark == m_darkMode)
        return;
    // Set before the notice so that observers asking for colours already get those of the new
    // mode.
    m_darkMode = dark;
    notifyKeyChanged(QXThemeDarkModeKey);
}

QColor QXTheme::interfaceColor(const QString& name) const
{
    // The desktop's colours serve while they agree with this theme's mode; otherwise fixed ones of the mode.
    if (systemAppearanceIsDark() == m_darkMode) {
        const QColor named = qv::namedColor(name);
        if (named.isValid())
            return named;
    }
    struct Pair {
        QColor light, dark;
    };
    // Built once and holding both modes, so a dark theme on a light desktop gets "labelColor" as
    // white with alpha 217, not the desktop's black.
    static const QHash<QString, Pair> fallback = {
        { QStringLiteral("textColor"), { Qt::black, Qt::white } },
        { QStringLiteral("labelColor"), { QColor(0, 0, 0, 217), QColor(255, 255, 255, 217) } },
        { QStringLiteral("textBackgroundColor"), { Qt::white, QColor(30, 30, 30) } },
        { QStringLiteral("windowBackgroundColor"), { QColor(236, 236, 236), QColor(50, 50, 50) } },
        { QStringLiteral("controlBackgroundColor"), { Qt::white, QColor(30, 30, 30) } },
        { QStringLiteral("separatorColor"), { QColor(0, 0, 0, 26), QColor(255, 255, 255, 26) } },
        { QStringLiteral("controlAccentColor"), { QColor(0, 122, 255), QColor(10, 132, 255) } },
        { QStringLiteral("controlTextColor"), { QColor(0, 0, 0, 217), QColor(255, 255, 255, 217) } },
    };
    const auto it = fallback.constFind(name);
    // A name outside the table gets the desktop's colour even if the modes differ, and an invalid
    // colour if the desktop does not know it; colorForKey tests for that.
    if (it == fallback.cend())
        return qv::namedColor(name);
    return m_darkMode ? it->dark : it->light;
}

// Images.

QString QXTheme::builtInImagesFolder()
{
    // A program in "/usr/bin" gives "/usr/share/quorvel/theme-images". The path is cleaned because
    // setImagePathForKey compares it as a text prefix.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quorvel/theme-images"));
}

QStringList QXTheme::builtInImageNames()
{
    return { QStringLiteral("Cork.jpg"), QStringLiteral("Fabric 1.tif"), QStringLiteral("Fabric 2.png"), QStringLiteral("Metal 1.jpg"),
        QStringLiteral("Metal 2.png"), QStringLiteral("Paper 1.png"), QStringLiteral("Paper 2.png"), QStringLiteral("Paper 3.png") };
}

QStringList QXTheme::builtInImagePaths()
{
    QStringList paths;
    for (const QString& name : builtInImageNames()) {
        const QString path = builtInImagesFolder() + u'/' + name;
        // Images that are not installed are left out, so the result can be shorter than the list
        // of names.
        if (QFileInfo::exists(path))
            paths.append(path);
    }
    return paths;
}

QStringList QXTheme::availableImagePaths() const
{
    QStringList paths = builtInImagePaths();
    if (m_filename.isEmpty())
        return paths;
    // Entries are not filtered by type: hidden ones and the sub-folders themselves are listed
    // along with the pictures.
    QDirIterator items(imagesFolder(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (items.hasNext())
        paths.append(items.next());
    return paths;
}

// Gives a null image when the file cannot be read within the size limit, has no known dimensions,
// is too large or cannot be decoded.
QImage QXThemeImagePreview(const QString& path, const QSize& size)
{
    const qv::Result<QByteArray> data = qv::RegularFile::read(path, QXTheme::MaximumImageFileSize);
    if (!data)
        return QImage();
    QBuffer buffer;
    buffer.setData(*data);
    QImageReader reader(&buffer);
    // The dimensions are asked for before any pixels are decoded, so a small file that declares a
    // huge picture is turned away without allocating it.
    const QSize full = reader.size();
    if (!full.isValid() || full.isEmpty() || full.width() > QXTheme::MaximumImageSide || full.height() > QXTheme::MaximumImageSide)
        return QImage();
    // Fits the picture into the box, enlarging small ones too. The minimum of 1 rescues extreme
    // shapes: 8000 by 10 into 100 by 100 gives a height of 0, raised to 1. It must be set before
    // read().
    reader.setScaledSize(full.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

QString QXTheme::addImagePath(const QString& path)
{
    // Pictures live beside the settings, so a theme without a folder is saved first to obtain one;
    // that can fail, hence the second test.
    if (m_filename.isEmpty())
        syncUnsavedChanges();
    if (m_filename.isEmpty())
        return QString();
    // A free name is chosen so that a picture already added under the same name is not
    // overwritten. No setting changes here: the caller passes the returned path to an image
    // setter.
    const qv::Result<QString> destination = QVWPAdditions::uniqueFileNameForFilename(QFileInfo(path).fileName(), imagesFolder());
    if (!destination || destination->isEmpty())
        return QString();
    if (!QDir().mkpath(imagesFolder()) || !copyImageFile(path, *destination))
        return QString();
    return *destination;
}

qsizetype QXTheme::copyImagesOf(const QXTheme& source)
{
    const QString from = source.imagesFolder();
    // Both themes need a folder, and the source an images folder; otherwise nothing is copied and
    // the answer is 0.
    if (m_filename.isEmpty() || from.isEmpty() || !QFileInfo(from).isDir() || !QDir().mkpath(imagesFolder()))
        return 0;
    qsizetype copied = 0;
    // Only the pictures themselves: no links (which may lead out of the folder), no sub-folders.
    const QFileInfoList files = QDir(from).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    // Beyond the limit, the first 512 in name order are taken. One that fails to copy is logged
    // and not counted, and the rest go on.
    for (const QFileInfo& file : files.mid(0, MaximumImageCount)) {
        if (copyImageFile(file.filePath(), imagesFolder() + u'/' + file.fileName()))
            ++copied;
    }
    return copied;
}

bool QXTheme::copyImageFile(const QString& source, const QString& destination)
{
    // A named pipe or a device in place of a picture is refused, not waited on.
    const qv::Result<QByteArray> data = qv::RegularFile::read(source, MaximumImageFileSize);
    // A read error is carried over into the write result, so the single branch below reports
    // either failure.
    const qv::Result<void> written = data ? qv::AtomicFile::write(destination, *data) : qv::Result<void>(qv::failure(data.error()));
    if (!written) {
        qWarning().noquote() << QStringLiteral("WARNING: Theme: cannot copy %1 to %2: %3").arg(source, destination, written.error().message());
        return false;
    }
    return true;
}

QStringList QXTheme::builtInIconNames() { return { QStringLiteral("Manuscript"), QStringLiteral("Notebook") }; }

QColor QXTheme::defaultBackgroundColor() const
{
    // The dark shade is fixed and independent of the desktop; the light one goes through
    // interfaceColor and may be the desktop's own.
    return m_darkMode ? QColor::fromRgbF(0.231f, 0.231f, 0.231f) : interfaceColor(QStringLiteral("windowBackgroundColor"));
}
