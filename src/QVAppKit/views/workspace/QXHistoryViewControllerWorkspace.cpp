// An editor pane's own dictionary in the window's workspace, which the editing area's saved split tree
// keeps for each pane and which a split copies into its new pane.

#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "QVAppKit/views/workspace/QXHistoryViewControllerClient.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerDelegate.h"
#include "QVRDF/RDFResource.h"
#include "QVAppKit/views/workspace/QXViewController.h"

#include <QDir>

namespace {

const QString IsNavBarHiddenKey = QStringLiteral("isNavBarHidden");
const QString IsInFullScreenModeKey = QStringLiteral("isInFullScreenMode");
const QString CurrentURLKey = QStringLiteral("currentURL");
const QString ViewAsKey = QStringLiteral("viewAs");
const QString PageModeKey = QStringLiteral("pageMode");
const QString ZoomFactorKey = QStringLiteral("zoomFactor");
const QString GridZoomFactorKey = QStringLiteral("gridZoomFactor");
const QString ActiveControllerKey = QStringLiteral("activeController");

const QStringList ViewModeNames { QStringLiteral("text"), QStringLiteral("outline"), QStringLiteral("storyboard") };
const QStringList PageModeNames { QStringLiteral("normal"), QStringLiteral("oneUp"), QStringLiteral("twoUp") };

bool isInside(const QString& path, const QString& folder)
{
    const QString base = QDir::cleanPath(folder);
    return !base.isEmpty() && (path == base || path.startsWith(base + u'/'));
}

// A folder item (a book) is named with its trailing slash, which a cleaned path loses.
QString folderMark(const QString& path)
{
    return path.endsWith(u'/') && path != u"/" ? QStringLiteral("/") : QString();
}

// A file inside the working copy by its path there (the fragment kept), so the workspace still names it
// when the project opens into another folder; any other URL whole.
QString storedURL(const QUrl& url, const QString& workingCopy)
{
    if (!url.isLocalFile() || !isInside(QDir::cleanPath(url.toLocalFile()), workingCopy))
        return url.toString(QUrl::FullyEncoded);
    QUrl relative;
    relative.setPath(QDir(workingCopy).relativeFilePath(url.toLocalFile()) + folderMark(url.path()));
    relative.setFragment(url.fragment());
    return relative.toString(QUrl::FullyEncoded);
}

// The stored URL back; a relative path resolves inside the working copy, and one that leads out of it
// names nothing.
QUrl restoredURL(const QString& stored, const QString& workingCopy)
{
    const QUrl url(stored);
    if (!url.isRelative())
        return url;
    if (workingCopy.isEmpty())
        return {};
    const QString path = QDir::cleanPath(QDir(workingCopy).filePath(url.path()));
    if (!isInside(path, workingCopy))
        return {};
    QUrl file = QUrl::fromLocalFile(path + folderMark(url.path()));
    file.setFragment(url.fragment());
    return file;
}

double singlePrecision(const qv::Value& value)
{
    return double(float(value.toDouble()));
}

} // namespace

void QXHistoryViewController::encodeWorkspace(qv::ValueDictionary& workspace)
{
    QXViewController* shown = selectedViewController();
    if (QXHistoryViewControllerClient* client = selectedClient())
        client->updateStateForHistoryViewController(*this);
    workspace.insert(IsNavBarHiddenKey, m_navigationBarContainer && m_navigationBarContainer->isHidden());
    workspace.insert(IsInFullScreenModeKey, m_isInFullScreenMode);
    if (const QUrl url = currentURL(); !url.isEmpty()) {
        QXHistoryViewControllerDelegate* source = delegate();
        workspace.insert(CurrentURLKey, storedURL(url, source ? source->temporaryDirectory() : QString()));
    }
    if (m_historyViewMode < quint64(ViewModeNames.size()))
        workspace.insert(ViewAsKey, ViewModeNames[qsizetype(m_historyViewMode)]);
    if (m_viewMode < quint64(PageModeNames.size()))
        workspace.insert(PageModeKey, PageModeNames[qsizetype(m_viewMode)]);
    workspace.insert(ZoomFactorKey, zoomFactor());
    workspace.insert(GridZoomFactorKey, m_gridZoomFactor);
    if (shown) {
        qv::ValueDictionary state;
        shown->encodeWorkspace(state);
        workspace.insert(ActiveControllerKey, state);
    }
}

void QXHistoryViewController::decodeWorkspace(const qv::ValueDictionary& workspace)
{
    view();
    setSelectedIndex(-1);
    if (m_navigationBarContainer)
        m_navigationBarContainer->setHidden(workspace.value(IsNavBarHiddenKey).toBool());
    setIsInFullScreenMode(workspace.value(IsInFullScreenModeKey).toBool());
    if (const qsizetype mode = ViewModeNames.indexOf(workspace.value(ViewAsKey).toString()); mode >= 0)
        setHistoryViewMode(quint64(mode));
    if (const qsizetype mode = PageModeNames.indexOf(workspace.value(PageModeKey).toString()); mode >= 0)
        m_viewMode = quint64(mode);
    if (workspace.contains(ZoomFactorKey)) {
        if (const double zoom = singlePrecision(workspace.value(ZoomFactorKey)); zoom > 0 && std::isfinite(zoom))
            setZoomFactor(zoom);
    }
    if (workspace.contains(GridZoomFactorKey)) {
        if (const double zoom = singlePrecision(workspace.value(GridZoomFactorKey)); zoom > 0 && std::isfinite(zoom))
            m_gridZoomFactor = zoom;
    }
    QXHistoryViewControllerDelegate* source = delegate();
    if (!source || !workspace.contains(CurrentURLKey))
        return;
    // Only an item of the project is shown again: restoring never opens a web page or a file outside.
    const QUrl url = restoredURL(workspace.value(CurrentURLKey).toString(), source->temporaryDirectory());
    if (url.isEmpty() || !representedObjectForURL(url, m_historyViewMode))
        return;
    navigate(url);
    QXViewController* shown = selectedViewController();
    if (shown && workspace.value(ActiveControllerKey).kind() == qv::Value::Kind::Dictionary)
        shown->decodeWorkspace(workspace.value(ActiveControllerKey).toDictionary());
}
