/*
 * Builds a modal sheet around an action's options view and ends it with a Cancel or OK response. A
 * placeholder fills the view's place until replaceActionView swaps in the real one; callers set
 * the action first, then its view, then show the window.
 */
#include "QVAppKit/editors/actions/QVActionController.h"

#include "QVWP/actions/QVAction.h"

#include "platform/ui/panels/Sheet.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QVActionController::QVActionController()
{
    m_window = new QDialog;
    auto* layout = new QVBoxLayout(m_window);
    m_titleLabel = new QLabel;
    QFont font = m_titleLabel->font();
    font.setBold(true);
    m_titleLabel->setFont(font);
    layout->addWidget(m_titleLabel);
    m_actionView = new QWidget; // placeholder until the action's view comes
    m_actionView->setFixedSize(300, 120);
    layout->addWidget(m_actionView);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, m_window, [this] { cancel(); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, m_window, [this] { doIt(); });
    layout->activate();
    m_window->adjustSize(); // as small as its content; options views change it by their difference
}

QVActionController::~QVActionController()
{
    // The options view belongs to the action: it leaves the sheet before the sheet goes.
    if (m_actionView && m_action && m_actionView == m_action->view())
        m_actionView->setParent(nullptr);
    delete m_window;
}

// The title is updated even for a null action, which empties it. A real action is opened and given
// this controller as its host before it prepares its options.
void QVActionController::setAction(const qv::RefPtr<QVAction>& action)
{
    m_action = action;
    m_titleLabel->setText(actionTitle());
    if (!action)
        return;
    action->opened();
    action->setWorkflowController(this);
    action->prepareForAssistant();
}

QString QVActionController::actionTitle() const
{
    return m_action ? m_action->bundle().name : QString();
}

void QVActionController::replaceActionView(QWidget* view)
{
    const QSize oldSize = m_actionView ? m_actionView->size() : QSize();
    const QSize newSize = view ? view->size() : QSize();
    const QRect frame = m_window->geometry();
    auto* layout = static_cast<QVBoxLayout*>(m_window->layout());
    if (view) {
        // Fixing the size keeps the layout from stretching the view, so the size difference used
        // below stays exact. replaceWidget hands back the old layout item, not the widget, and the
        // caller has to delete it.
        view->setFixedSize(newSize);
        if (m_actionView)
            delete layout->replaceWidget(m_actionView, view);
        else
            layout->insertWidget(1, view);
    }
    if (m_actionView && m_actionView != view) {
        m_actionView->hide();
        // A view owned by the current action is only hidden; the placeholder has no other owner
        // and is deleted.
        if (!m_action || m_actionView != m_action->view())
            m_actionView->deleteLater();
    }
    m_actionView = view;
    layout->activate();
    // Replacing the 300 by 120 placeholder with a view of 420 by 200 makes the window 120 wider
    // and 80 taller, with its top left corner unmoved.
    m_window->setGeometry(QRect(frame.topLeft(), frame.size() + (newSize - oldSize)));
}

void QVActionController::cancel()
{
    qv::endSheet(m_window, qv::ModalResponseCancel);
}

void QVActionController::doIt()
{
    qv::endSheet(m_window, qv::ModalResponseOK);
}
