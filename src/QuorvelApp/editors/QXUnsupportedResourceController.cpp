/*
 * Stands in for an editor with a centred, word-wrapped label, built when the view is first asked
 * for.
 */
#include "QuorvelApp/editors/QXUnsupportedResourceController.h"

#include "platform/foundation/LocalizedString.h"

#include <QLabel>

QXUnsupportedResourceController::~QXUnsupportedResourceController()
{
    // The QPointer is null if Qt has already deleted the label, for instance along with its parent
    // widget, so it is not deleted twice.
    delete m_view.data();
}

void QXUnsupportedResourceController::setMessage(const QString& message)
{
    m_message = message;
    if (m_view)
        m_view->setText(message.isEmpty() ? qv::localizedString(QStringLiteral("This item cannot be shown here.")) : message);
}

QWidget* QXUnsupportedResourceController::historyContentView()
{
    if (!m_view) {
        m_view = new QLabel;
        m_view->setAlignment(Qt::AlignCenter);
        m_view->setWordWrap(true);
        setMessage(m_message);
    }
    return m_view;
}
