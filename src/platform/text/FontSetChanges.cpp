#include "platform/text/FontSetChanges.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RegularFile.h"
#include "platform/text/FontCatalog.h"

#include <fontconfig/fontconfig.h>

#include <QDir>
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStandardPaths>

namespace qv {

namespace {

// Font files are far smaller; a larger one is not handed to Qt.
constexpr qint64 MaximumFontFileSize = qint64(64) << 20;
constexpr int SettleMilliseconds = 500;

// The folders fontconfig reads, and the user's font folders even before they exist (their parents are
// watched then, so the first font installed there is seen).
QStringList fontFolders()
{
    QStringList folders;
    if (FcInit()) {
        FcStrList* list = FcConfigGetFontDirs(nullptr);
        while (FcChar8* dir = list ? FcStrListNext(list) : nullptr)
            folders.append(QString::fromUtf8(reinterpret_cast<const char*>(dir)));
        if (list)
            FcStrListDone(list);
    }
    folders.append(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/fonts"));
    folders.append(QDir::homePath() + QStringLiteral("/.fonts"));
    QStringList watched;
    for (const QString& folder : folders) {
        const QString existing = QDir(folder).exists() ? folder : QFileInfo(folder).absolutePath();
        if (QDir(existing).exists() && !watched.contains(existing))
            watched.append(existing);
    }
    return watched;
}

} // namespace

FontSetWatcher::FontSetWatcher(QObject* parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        refresh();
        watchFontFolders(); // new folders may have come with the fonts
    });
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_settle.start(); });
    watchFontFolders();
}

void FontSetWatcher::watchFontFolders()
{
    const QStringList folders = fontFolders();
    const QStringList watched = m_watcher->directories();
    for (const QString& folder : folders) {
        if (!watched.contains(folder))
            m_watcher->addPath(folder);
    }
}

void FontSetWatcher::refresh()
{
    const QStringList familiesBefore = FontCatalog::system().familyNames();
    const QStringList added = FontCatalog::reloadSystem();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Qt read the fonts once at start; new files are drawn once it is given them.
        for (const QString& file : added) {
            if (const Result<QByteArray> data = RegularFile::read(file, MaximumFontFileSize))
                static_cast<void>(QFontDatabase::addApplicationFontFromData(*data));
        }
    }
    if (FontCatalog::system().familyNames() != familiesBefore)
        NotificationCenter::defaultCenter().post(FontSetDidChangeNotification);
}

} // namespace qv
