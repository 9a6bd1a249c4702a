#include "QuorvelApp/model/resources/ProjectItemIcons.h"

#include "QuorvelApp/model/resources/ChromeResolver.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeKeys.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/themes/QXUITheme.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFResource.h"

#include "platform/foundation/RegularFile.h"
#include "platform/ui/views/StandardIcons.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QStyle>
#include <QUrl>

namespace {

// The desktop theme's icon of a name, else the toolkit's standard one.
QIcon themed(const char* name, QStyle::StandardPixmap fallback)
{
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    if (!icon.isNull())
        return icon;
    return qv::standardIcon(fallback);
}

// An icon file is a few kilobytes; anything far larger is not one of ours.
constexpr qint64 MaximumIconFileSize = 1 << 20;

// The picture of item types, by its name: the program's own (drawn from "icons/<name>.svg" in its
// resource folder at the sizes views ask for) or the desktop theme's, else the toolkit's standard one,
// which also stands in for a program picture that is missing or unreadable.
struct TypePicture {
    const char* name;
    bool ownFile; // the program's own picture first
    const char* themed;
    QStyle::StandardPixmap standard;
};

constexpr TypePicture TypePictures[] = {
    { "Section", true, "x-office-presentation", QStyle::SP_FileDialogInfoView },
    { "Characters", true, "avatar-default", QStyle::SP_DialogHelpButton },
    { "Plot", true, "go-jump", QStyle::SP_ArrowForward },
    { "Setting", true, "go-home", QStyle::SP_DriveNetIcon },
    { "bookmark-new", false, "bookmark-new", QStyle::SP_DialogYesButton },
    { "mail-message", false, "mail-message", QStyle::SP_MessageBoxInformation },
    { "image-x-generic", false, "image-x-generic", QStyle::SP_FileIcon },
    { "application-pdf", false, "application-pdf", QStyle::SP_FileDialogDetailedView },
    { "folder", false, "folder", QStyle::SP_DirIcon },
    { "format-justify-left", false, "format-justify-left", QStyle::SP_FileDialogListView },
};

QIcon programPicture(const QString& name)
{
    const std::optional<QUrl> url = ChromeResolver(ChromeResolver::installedResourcesFolder()).resolveURL(QUrl(QStringLiteral("chrome:/global/content/icons/%1.svg").arg(name)));
    if (!url || !url->isLocalFile())
        return {};
    qv::Result<QByteArray> contents = qv::RegularFile::read(url->toLocalFile(), MaximumIconFileSize);
    if (!contents)
        return {};
    QIcon icon;
    // Up to the size of a photo on a storyboard.
    for (const int side : { 16, 32, 64, 128 }) {
        QBuffer buffer(&*contents);
        QImageReader reader(&buffer, "svg");
        reader.setScaledSize(QSize(side, side));
        if (const QImage image = reader.read(); !image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QIcon typePicture(const QString& name)
{
    for (const TypePicture& picture : TypePictures) {
        if (name != QLatin1StringView(picture.name))
            continue;
        if (QIcon own = picture.ownFile ? programPicture(name) : QIcon(); !own.isNull())
            return own;
        return themed(picture.themed, picture.standard);
    }
    return {};
}

} // namespace

const ProjectItemIcons& ProjectItemIcons::shared()
{
    static ProjectItemIcons icons;
    return icons;
}

ProjectItemIcons::ProjectItemIcons()
{
    build();
    qv::NotificationCenter::defaultCenter().addObserver(this, QXThemeDidChangeNotification, nullptr, [this](const qv::Notification& notification) {
        themeDidChange(notification);
    });
}

ProjectItemIcons::~ProjectItemIcons()
{
    qv::NotificationCenter::defaultCenter().removeObserver(this);
}

void ProjectItemIcons::themeDidChange(const qv::Notification& notification)
{
    const QString key = notification.userInfo.value(QXThemeChangedKeyKey).toString();
    if (key == QXThemeTextFileImageNameKey || key == QXThemeTextFileWithOutlineImageNameKey || key == QXThemeAllKeysChangedKey)
        build();
}

void ProjectItemIcons::build()
{
    ++m_buildCount;
    m_byURI.clear();
    m_byType.clear();
    m_unmadeByType.clear();
    m_byInterfaceIcon.clear();
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    m_byURI.insert(QStringLiteral("urn:quorvel:projectItems"), themed("folder-documents", QStyle::SP_DirHomeIcon));
    m_byURI.insert(QStringLiteral("urn:quorvel:manuscript"), QXUITheme::imageOfTextFileIcon(theme.textFileWithOutlineImageName()));
    m_byType.insert(QVNoteClass, QXUITheme::imageOfTextFileIcon(theme.textFileImageName()));
    // Pictures read from files, each at several sizes, are made when a type of theirs is first asked for:
    // a window shows few of the kinds.
    const std::pair<const QString&, const char*> pictures[] = {
        { QVSceneSheetClass, "Section" },
        { QVSectionSheetClass, "Section" },
        { QVCharacterClass, "Characters" },
        { QVPlotPointClass, "Plot" },
        { QVSettingClass, "Setting" },
        { QVBookmarkClass, "bookmark-new" },
        { QVAnnotationClass, "mail-message" },
        { QVImageClass, "image-x-generic" },
        { QVBookClass, "application-pdf" },
        { RDFSeqClass, "folder" },
        { TextOutlineItemsKey, "format-justify-left" },
    };
    for (const auto& [type, picture] : pictures)
        m_unmadeByType.insert(type, QString::fromLatin1(picture));
    // The program's own icons that items name as their interface icon.
    m_byInterfaceIcon.insert(QStringLiteral("chrome:/global/content/Manuscript.icns"), QXUITheme::imageOfTextFileIcon(QStringLiteral("Manuscript")));
    m_byInterfaceIcon.insert(QStringLiteral("chrome:/global/content/Notebook.icns"), QXUITheme::imageOfTextFileIcon(QStringLiteral("Notebook")));
}

QIcon ProjectItemIcons::iconForType(const QString& type) const
{
    if (const auto unmade = m_unmadeByType.constFind(type); unmade != m_unmadeByType.cend()) {
        const QString picture = *unmade;
        const QIcon icon = typePicture(picture);
        // Every type of the picture takes the same icon.
        for (auto entry = m_unmadeByType.begin(); entry != m_unmadeByType.end();) {
            if (*entry != picture) {
                ++entry;
                continue;
            }
            m_byType.insert(entry.key(), icon);
            entry = m_unmadeByType.erase(entry);
        }
    }
    return m_byType.value(type);
}

QImage ProjectItemIcons::resourceImageForType(const QString& type) const
{
    return iconForType(type).pixmap(ResourceImageSide, ResourceImageSide).toImage();
}

QIcon ProjectItemIcons::iconForResource(const RDFResource& resource, bool isTextFile, bool isTextFragment) const
{
    const QString own = resource.valueForKey(QStringLiteral("interfaceIcon")).toString();
    if (const auto builtIn = m_byInterfaceIcon.constFind(own); !own.isEmpty() && builtIn != m_byInterfaceIcon.cend())
        return *builtIn;
    if (!own.isEmpty()) {
        const QUrl url(own);
        const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
        // Only a plain file is read: a pipe or a device named by project data must not block the view.
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            const QPixmap picture(path);
            if (!picture.isNull())
                return QIcon(picture);
        }
    }
    if (const auto byURI = m_byURI.constFind(resource.stringValue()); byURI != m_byURI.cend())
        return *byURI;
    if (isTextFile) {
        const bool showsOutline = resource.valueForKey(QStringLiteral("showOutline")).toBool();
        const QIcon text = showsOutline ? m_byURI.value(QStringLiteral("urn:quorvel:manuscript")) : iconForType(QVNoteClass);
        if (!text.isNull())
            return text;
    }
    const QString type = resource.resourceType();
    if (type != QVBookmarkClass && type != QVAnnotationClass && isTextFragment)
        return iconForType(TextOutlineItemsKey);
    return iconForType(type);
}
