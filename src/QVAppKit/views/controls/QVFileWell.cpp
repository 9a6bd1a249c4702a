/*
 * Screens drags by their content and leaves the decision to a delegate. The Qt event handlers only
 * translate: draggingEntered and performDragOperation hold the rules and can be called directly
 * with the data.
 */
#include "QVAppKit/views/controls/QVFileWell.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace {

// One URL that is not local refuses the whole drag. The empty test is needed because all_of is
// true for an empty list.
bool carriesFiles(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    return !urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace

QVFileWell::QVFileWell(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
}

Qt::DropAction QVFileWell::draggingEntered(const QMimeData& data)
{
    QVFileWellDelegate* delegate = m_delegate.get();
    return delegate && carriesFiles(data) ? delegate->fileWellDraggingEntered(*this, data) : Qt::IgnoreAction;
}

bool QVFileWell::performDragOperation(const QMimeData& data)
{
    QVFileWellDelegate* delegate = m_delegate.get();
    // The content is tested again at the drop, and the delegate is not asked when the test fails.
    return delegate && carriesFiles(data) && delegate->fileWellPerformDragOperation(*this, data);
}

void QVFileWell::dragEnterEvent(QDragEnterEvent* event)
{
    const Qt::DropAction action = event->mimeData() ? draggingEntered(*event->mimeData()) : Qt::IgnoreAction;
    // An operation the drag source does not offer is refused too, for example a link when only
    // copying is possible.
    if (action == Qt::IgnoreAction || !(event->possibleActions() & action)) {
        event->ignore();
        return;
    }
    // The action is set before a plain accept, since acceptProposedAction would put the proposed
    // action back.
    event->setDropAction(action);
    event->accept();
}

void QVFileWell::dragMoveEvent(QDragMoveEvent* event)
{
    // The answer of the enter holds while the drag stays inside.
    event->accept();
}

void QVFileWell::dropEvent(QDropEvent* event)
{
    if (event->mimeData() && performDragOperation(*event->mimeData()))
        event->accept();
    else
        event->ignore();
}
