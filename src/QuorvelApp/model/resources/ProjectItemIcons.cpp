#include "QuorvelApp/model/resources/ProjectItemIcons.h"

#include "QuorvelApp/model/resources/ChromeResolver.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeKeys.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/themes/QXUITheme.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFResource.h"

#include "platform/foundation/RegularFile.h"

#include <QApplication>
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
    return QApplication::style() ? QApplication::style()->standardIcon(fallback) : QIcon();
}

// An icon file is a few kilobytes; anything far larger is not one of ours.
constexpr qint64 MaximumIconFileSize = 1 << 20;

// One of the program's own item icons, drawn from "icons/<name>.svg" in its resource folder at the sizes
// views ask for; the fallback when the file is missing or unreadable.
QIcon programIcon(const QString& name, const QIcon& fallback)
{
    const std::optional<QUrl> url = ChromeResolver(ChromeResolver::installedResourcesFolder()).resolveURL(QUrl(QStringLiteral("chrome:/global/content/icons/%1.svg").arg(name)));
    if (!url || !url->isLocalFile())
        return fallback;
    qv::Result<QByteArray> contents = qv::RegularFile::read(url->toLocalFile(), MaximumIconFileSize);
    if (!contents)
        return fallback;
    QIcon icon;
    // Up to the size of a photo on a storyboard.
    for (const int side : { 16, 32, 64, 128 }) {
        QBuffer buffer(&*contents);
        QImageReader reader(&buffer, "svg");
        reader.setScaledSize(QSize(side, side));
        if (const QImage image = reader.read(); !image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon.isNull() ? fallback : icon;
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
    m_byInterfaceIcon.clear();
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    m_byURI.insert(QStringLiteral("urn:quorvel:projectItems"), themed("folder-documents", QStyle::SP_DirHomeIcon));
    m_byURI.insert(QStringLiteral("urn:quorvel:manuscript"), QXUITheme::imageOfTextFileIcon(theme.textFileWithOutlineImageName()));
    // The story-sheet items: the program's own pictures, the plug-ins' images.
    const QIcon sectionSheet = programIcon(QStringLiteral("Section"), themed("x-office-presentation", QStyle::SP_FileDialogInfoView));
    m_byType.insert(QVSceneSheetClass, sectionSheet);
    m_byType.insert(QVSectionSheetClass, sectionSheet);
    m_byType.insert(QVCharacterClass, programIcon(QStringLiteral("Characters"), themed("avatar-default", QStyle::SP_DialogHelpButton)));
    m_byType.insert(QVPlotPointClass, programIcon(QStringLiteral("Plot"), themed("go-jump", QStyle::SP_ArrowForward)));
    m_byType.insert(QVSettingClass, programIcon(QStringLiteral("Setting"), themed("go-home", QStyle::SP_DriveNetIcon)));
    m_byType.insert(QVNoteClass, QXUITheme::imageOfTextFileIcon(theme.textFileImageName()));
    m_byType.insert(QVBookmarkClass, themed("bookmark-new", QStyle::SP_DialogYesButton));
    m_byType.insert(QVAnnotationClass, themed("mail-message", QStyle::SP_MessageBoxInformation));
    m_byType.insert(QVImageClass, themed("image-x-generic", QStyle::SP_FileIcon));
    m_byType.insert(QVBookClass, themed("application-pdf", QStyle::SP_FileDialogDetailedView));
    m_byType.insert(RDFSeqClass, themed("folder", QStyle::SP_DirIcon));
    m_byType.insert(TextOutlineItemsKey, themed("format-justify-left", QStyle::SP_FileDialogListView));
    // The program's own icons that items name as their interface icon.
    m_byInterfaceIcon.insert(QStringLiteral("chrome:/global/content/Manuscript.icns"), QXUITheme::imageOfTextFileIcon(QStringLiteral("Manuscript")));
    m_byInterfaceIcon.insert(QStringLiteral("chrome:/global/content/Notebook.icns"), QXUITheme::imageOfTextFileIcon(QStringLiteral("Notebook")));
}

QImage ProjectItemIcons::resourceImageForType(const QString& type) const
{
    return m_byType.value(type).pixmap(ResourceImageSide, ResourceImageSide).toImage();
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
        const QIcon text = showsOutline ? m_byURI.value(QStringLiteral("urn:quorvel:manuscript")) : m_byType.value(QVNoteClass);
        if (!text.isNull())
            return text;
    }
    const QString type = resource.resourceType();
    if (type != QVBookmarkClass && type != QVAnnotationClass && isTextFragment)
        return m_byType.value(TextOutlineItemsKey);
    return m_byType.value(type);
}
