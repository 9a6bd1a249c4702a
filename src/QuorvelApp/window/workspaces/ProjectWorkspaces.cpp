/*
 * Keeps a project's list of named window arrangements, and captures and restores them. The list is
 * read from the settings folder on first use and then lives in memory; adding, updating, renaming
 * and deleting change only that copy and call the change callback. willUpdateWorkingCopy writes it
 * back to the file. Thumbnails are separate PNG files in the temporary folder, written when a
 * workspace is captured and removed with it unless the caller keeps them. Capturing and restoring
 * both go through projectWindows, whose order pairs saved windows with open ones.
 */
#include "QuorvelApp/window/workspaces/ProjectWorkspaces.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/window/main/MainWindowController.h"
#include "QuorvelApp/window/main/ProjectWindows.h"
#include "QuorvelApp/window/workspaces/WorkspaceList.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/foundation/RegularFile.h"
#include "platform/ui/window/Window.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace {

// Workspaces are small; a file far larger is not one of ours.
constexpr qint64 MaximumWorkspacesFileSize = 8 * 1024 * 1024;

// The folder, made when nothing is there; empty when a file has its name or it cannot be made.
QString folderInWorkingCopy(const QString& workingCopy, const QString& name)
{
    // An empty path must stop here: QDir takes it as the current directory, and the folder would
    // be made there.
    if (workingCopy.isEmpty())
        return QString();
    const QString path = QDir(workingCopy).filePath(name);
    const QFileInfo info(path);
    if (info.exists() && !info.isDir()) {
        qWarning().noquote() << QStringLiteral("WARNING: non directory file already exists at %1").arg(path);
        return QString();
    }
    if (!info.exists() && !QDir().mkpath(path)) {
        qWarning().noquote() << QStringLiteral("WARNING: failed to create directory %1").arg(path);
        return QString();
    }
    return path;
}

} // namespace

ProjectWorkspaces::ProjectWorkspaces(QuorvelDocument& document)
    : m_document(document)
{
}

// One instance per document, made on first request and owned by the document as a component.
ProjectWorkspaces& ProjectWorkspaces::of(QuorvelDocument& document)
{
    if (ProjectWorkspaces* workspaces = document.component<ProjectWorkspaces>())
        return *workspaces;
    auto workspaces = std::make_unique<ProjectWorkspaces>(document);
    // The reference is taken before the move, which leaves the local pointer null; the object
    // itself stays where it is.
    ProjectWorkspaces& added = *workspaces;
    document.addComponent(std::move(workspaces));
    return added;
}

QString ProjectWorkspaces::workspacesPath() const
{
    const QString settings = m_document.settingsDirectory();
    // An empty result means there is no settings folder; load and willUpdateWorkingCopy both test
    // for it.
    return settings.isEmpty() ? QString() : QDir(settings).filePath(QXWorkspacesFileName);
}

QString ProjectWorkspaces::thumbnailDirectory() const { return folderInWorkingCopy(m_document.temporaryDirectory(), QStringLiteral("thumbnails")); }

// The returned reference points into the optional list, so it must not be held across
// projectDidOpen, which discards that list.
const QList<qv::ValueDictionary>& ProjectWorkspaces::workspaces()
{
    if (!m_workspaces)
        load();
    return *m_workspaces;
}

void ProjectWorkspaces::load()
{
    // The list exists from here on, even if nothing can be read. workspaces() can then dereference
    // it, and a failed read is not tried again on each call.
    m_workspaces.emplace();
    const QString path = workspacesPath();
    // A project without the file simply has no workspaces yet, so no warning is logged.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const qv::Result<QByteArray> data = qv::RegularFile::read(path, MaximumWorkspacesFileSize);
    // The path is put together here instead of through thumbnailDirectory(), which would create
    // the folder merely because the list is read.
    const QString thumbnails = QDir(m_document.temporaryDirectory()).filePath(QStringLiteral("thumbnails"));
    std::optional<QList<qv::ValueDictionary>> list = data ? WorkspaceList::read(*data, path, thumbnails) : std::nullopt;
    if (!list) {
        qWarning().noquote() << QStringLiteral("WARNING: the project's workspaces cannot be read; the list starts empty.");
        return;
    }
    *m_workspaces = std::move(*list);
}

// Drops the list so that the next access reads the file again. If nothing was loaded yet, there is
// nothing stale to drop and nobody to tell.
void ProjectWorkspaces::projectDidOpen()
{
    if (!m_workspaces)
        return;
    m_workspaces.reset();
    changed();
}

bool ProjectWorkspaces::willUpdateWorkingCopy(qv::Error* error)
{
    const QString path = workspacesPath();
    // Having nowhere to write is not a failure, so the update may go on.
    if (path.isEmpty())
        return true;
    const QDir base = QFileInfo(path).absoluteDir();
    qv::ValueArray stored;
    // The loop works on its own copy of each entry, because the path is changed for the file only;
    // the list in memory keeps the path that deleting a thumbnail needs. With settings in
    // /w/settings and the picture at /w/tmp/thumbnails/workspace.png, the file gets
    // "../tmp/thumbnails/workspace.png".
    for (qv::ValueDictionary workspace : workspaces()) {
        const QString thumbnail = workspace.value(ThumbnailPathKey).toString();
        if (!thumbnail.isEmpty())
            workspace.insert(ThumbnailPathKey, base.relativeFilePath(thumbnail));
        stored.append(workspace);
    }
    const qv::Result<QByteArray> data = qv::PropertyListSerialization::dataWithPropertyList(stored, qv::PropertyListFormat::Xml);
    // An error from serializing is passed on in the same result type, so the check below covers
    // both steps.
    const qv::Result<void> written = data ? qv::AtomicFile::write(path, *data) : qv::Result<void>(std::unexpected(data.error()));
    if (!written) {
        qv::setError(error, written.error());
        return false;
    }
    return true;
}

// Tries workspace.png, then workspace-1.png up to workspace-9999.png. An empty result means all
// are taken, and the workspace is then stored without a picture. The name is not reserved: the
// caller has to write the file before asking for another.
QString ProjectWorkspaces::uniqueThumbnailName(const QString& folder)
{
    const QString first = QStringLiteral("workspace.png");
    if (!QFileInfo::exists(QDir(folder).filePath(first)))
        return first;
    for (int number = 1; number <= 9999; ++number) {
        const QString candidate = QStringLiteral("%1-%2.%3").arg(QStringLiteral("workspace")).arg(number).arg(QStringLiteral("png"));
        if (!QFileInfo::exists(QDir(folder).filePath(candidate)))
            return candidate;
    }
    return QString();
}

QImage ProjectWorkspaces::workspaceThumbnail(MainWindowController& window)
{
    qv::Window* shown = window.window();
    if (!shown)
        return QImage();
    const QImage snapshot = shown->grab().toImage();
    if (snapshot.isNull() || snapshot.height() == 0)
        return QImage();
    // The picture is scaled to a height of 128 with its proportions kept. A 1600 by 1000 window
    // gives a width of 204.8 and a canvas of 214 by 135, the extra 9 and 7 leaving room for the
    // shadow.
    const double width = 128.0 * snapshot.width() / snapshot.height();
    QImage canvas(QSize(qRound(width + 9), 128 + 7), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A soft shadow below the picture.
    for (int blur = 4; blur >= 1; --blur) {
        // Four faint rectangles lie over one another, from the widest and lowest to the narrowest,
        // so the shadow is darkest where all overlap and fades outwards. The lowest ends at 132.5,
        // inside the canvas height of 135.
        painter.fillRect(QRectF(4.5 - blur / 2.0, 2.5 + blur / 2.0, width + blur, 128), QColor(0, 0, 0, 18));
    }
    painter.drawImage(QRectF(4.5, 0.0, width, 128), snapshot);
    return canvas;
}

qv::ValueDictionary ProjectWorkspaces::encodeWorkspace(MainWindowController& window, bool includeThumbnail)
{
    qv::ValueArray windows;
    for (MainWindowController* each : projectWindows(window)) {
        qv::ValueDictionary windowWorkspace;
        each->encodeWorkspace(windowWorkspace);
        windows << qv::Value(windowWorkspace);
    }
    // projectWindows never returns an empty list, so first() is valid. The full-screen state and
    // the picture come from this window, which need not be the one passed in.
    MainWindowController& main = *projectWindows(window).first();
    qv::ValueDictionary workspace;
    workspace.insert(WindowsKey, windows);
    workspace.insert(FullScreenKey, main.window() && main.window()->isInFullScreen());
    if (includeThumbnail) {
        const QImage thumbnail = workspaceThumbnail(main);
        const QString folder = thumbnailDirectory();
        const QString name = folder.isEmpty() ? QString() : uniqueThumbnailName(folder);
        QByteArray png;
        QBuffer buffer(&png);
        // The PNG is encoded in memory first, so the file is written in one atomic step and an
        // encoding failure leaves no file behind.
        if (!thumbnail.isNull() && !name.isEmpty() && buffer.open(QIODevice::WriteOnly) && thumbnail.save(&buffer, "PNG")) {
            const QString path = QDir(folder).filePath(name);
            // The path is kept even when the write fails: the menu then shows the item without picture.
            static_cast<void>(qv::AtomicFile::write(path, png));
            workspace.insert(ThumbnailPathKey, path);
        }
    }
    return workspace;
}

// Returns false, with nothing touched, only when a window list is present but yields no usable
// window. A workspace with no window list at all still applies its full-screen state and counts as
// restored.
bool ProjectWorkspaces::decodeWorkspace(MainWindowController& window, const qv::ValueDictionary& workspace)
{
    const QList<MainWindowController*> open = projectWindows(window);
    const qv::Value saved = workspace.value(WindowsKey);
    const bool hasWindows = saved.kind() == qv::Value::Kind::Array;
    const QList<qv::ValueDictionary> windows = hasWindows ? SavedWorkspace::windows(saved.toArray()) : QList<qv::ValueDictionary> {};
    if (hasWindows && windows.isEmpty()) {
        qWarning().noquote() << QStringLiteral("WARNING: the workspace lists no window; the project's windows stay as they are.");
        return false;
    }
    qv::Window* shown = open.first()->window();
    const bool fullScreen = workspace.value(FullScreenKey).toBool();
    // The window offers a toggle, so it is called only when the saved state differs from the
    // present one.
    if (shown && fullScreen != shown->isInFullScreen())
        shown->toggleFullScreen();
    if (!hasWindows)
        return true;
    // The open windows take the saved ones in order; windows beyond them close and missing ones open.
    for (qsizetype index = 0; index < open.size(); ++index) {
        if (index < windows.size())
            open[index]->decodeWorkspace(windows[index]);
        else if (qv::Window* extra = open[index]->window())
            extra->close();
    }
    // With one window open and three saved, the loop above restores index 0 and this one opens
    // windows for 1 and 2. With three open and two saved, the third was closed above and this loop
    // does not run.
    for (qsizetype index = open.size(); index < windows.size(); ++index)
        ProjectWindows::openAnotherWindow(m_document).decodeWorkspace(windows[index]);
    return true;
}

QList<MainWindowController*> ProjectWorkspaces::projectWindows(MainWindowController& window) const
{
    QList<MainWindowController*> windows = ProjectWindows::windowsForDocument(m_document);
    // The given window stands in when none is listed for the document, which is what lets callers
    // use first() unchecked.
    return windows.isEmpty() ? QList<MainWindowController*> { &window } : windows;
}

qsizetype ProjectWorkspaces::addWorkspace(MainWindowController& window)
{
    // Called for its effect: it loads the list, so that m_workspaces may be dereferenced below.
    // The other editing methods begin the same way.
    workspaces();
    qv::ValueDictionary workspace = encodeWorkspace(window, true);
    workspace.insert(NameKey, qv::localizedString("New Workspace"));
    m_workspaces->append(workspace);
    changed();
    // The new entry is at the end, and its index lets the caller go on with it. Names are not made
    // unique.
    return m_workspaces->size() - 1;
}

void ProjectWorkspaces::updateWorkspace(qsizetype index, MainWindowController& window)
{
    workspaces();
    if (index < 0 || index >= m_workspaces->size())
        return;
    const qv::ValueDictionary old = m_workspaces->at(index);
    // Encoding comes before the old picture is removed: while that file exists,
    // uniqueThumbnailName passes over its name.
    qv::ValueDictionary workspace = encodeWorkspace(window, true);
    const QString name = old.value(NameKey).toString();
    // A fresh capture has no name, so the old one is carried over.
    workspace.insert(NameKey, name.isEmpty() ? qv::localizedString("Untitled Workspace") : name);
    const QString oldThumbnail = old.value(ThumbnailPathKey).toString();
    if (!oldThumbnail.isEmpty())
        QFile::remove(oldThumbnail);
    (*m_workspaces)[index] = workspace;
    changed();
}

void ProjectWorkspaces::renameWorkspace(qsizetype index, const QString& name)
{
    workspaces();
    if (index < 0 || index >= m_workspaces->size())
        return;
    (*m_workspaces)[index].insert(NameKey, name);
    changed();
}

// With keepThumbnail the entry goes but its PNG stays on disk.
void ProjectWorkspaces::deleteWorkspace(qsizetype index, bool keepThumbnail)
{
    workspaces();
    if (index < 0 || index >= m_workspaces->size())
        return;
    // The path is read before removeAt, after which the index means the following entry.
    const QString thumbnail = m_workspaces->at(index).value(ThumbnailPathKey).toString();
    if (!keepThumbnail && !thumbnail.isEmpty())
        QFile::remove(thumbnail);
    m_workspaces->removeAt(index);
    changed();
}

// Restoring changes windows, not the list, so the change callback is not called.
void ProjectWorkspaces::selectWorkspace(qsizetype index, MainWindowController& window)
{
    if (index < 0 || index >= workspaces().size())
        return;
    // A workspace without a usable window leaves the windows as they are; the decoding says so in the log.
    static_cast<void>(decodeWorkspace(window, workspaces().at(index)));
}

// Called after the list has been altered, so a callback that asks for workspaces() sees the new
// state. Having no callback set is fine.
void ProjectWorkspaces::changed()
{
    if (m_changed)
        m_changed();
}
