/*
 * Takes a path that must exist and offers it to one handler after another: a replacement revealer
 * if set, else the file manager on the session bus where D-Bus is built in, else the desktop's URL
 * opener with the enclosing folder. The replacement lives in one function-local static that both
 * public functions share.
 */
#include "platform/ui/workspace/Workspace.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#ifdef QV_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#endif

namespace qv::Workspace {

namespace {

Revealer& revealer()
{
    static Revealer current;
    return current;
}

#ifdef QV_HAVE_DBUS
const QString FileManagerService = QStringLiteral("org.freedesktop.FileManager1");

bool showItemThroughFileManagerService(const QUrl& file)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    if (!names)
        return false;
    // A service that is not running but that the bus can start counts as offered, since the call
    // itself starts it.
    const bool offered = names->isServiceRegistered(FileManagerService).value()
        || names->activatableServiceNames().value().contains(FileManagerService);
    if (!offered)
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(FileManagerService, QStringLiteral("/org/freedesktop/FileManager1"), FileManagerService, QStringLiteral("ShowItems"));
    call << QStringList { file.toString() } << QString();
    // Not waited for: the file manager may take its time to start.
    return bus.send(call);
}
#endif

} // namespace

bool revealFile(const QString& path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists())
        return false;
    // A replacement's answer is final: when it says false, neither the bus nor the folder is
    // tried.
    if (revealer())
        return revealer()(file.absoluteFilePath());
#ifdef QV_HAVE_DBUS
    // True means only that the message was queued.
    if (showItemThroughFileManagerService(QUrl::fromLocalFile(file.absoluteFilePath())))
        return true;
#endif
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
}

void setRevealer(Revealer replacement) { revealer() = std::move(replacement); }

} // namespace qv::Workspace
