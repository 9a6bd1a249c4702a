/*
 * Keeps one button and its menu in step with a text editor that it holds only weakly. A newly
 * shown editor is taken over at once; its later signals go through setNeedsUpdate, which gathers
 * them into one update on the next event-loop turn. The menu is not kept current in between but
 * rebuilt each time it opens, and a choice goes back to the editor.
 */
#include "QuorvelApp/window/inspectors/QXTextStyleToolbar.h"

#include "QuorvelApp/editors/texteditor/QXTextController.h"

#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/textview/TextView.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QTimer>

QXTextStyleToolbar::QXTextStyleToolbar(QWidget* parent)
    : QWidget(parent)
    , m_button(new QToolButton)
{
    setObjectName(QStringLiteral("textStyleToolbar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button->setObjectName(QStringLiteral("styleButton"));
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_button->setAutoRaise(true);
    m_button->setToolTip(qv::localizedString(QStringLiteral("Styles")));
    auto* menu = new QMenu(m_button);
    QObject::connect(menu, &QMenu::aboutToShow, this, [this] { fillMenu(); });
    m_button->setMenu(menu);
    row->addWidget(m_button);
    update();
}

QXTextStyleToolbar::~QXTextStyleToolbar() = default;

void QXTextStyleToolbar::didShowController(qv::Object* shown)
{
    // The window shows nothing: no styles to offer.
    if (!shown) {
        setTextController(nullptr);
        return;
    }
    // Only the panes of this window.
    QWidget* content = nullptr;
    if (auto* client = dynamic_cast<QXHistoryViewControllerClient*>(shown))
        content = client->historyContentView();
    // A view not yet placed, or one in another window, leaves the present editor in place. A pane
    // of this window that shows something other than text does pass; the cast below then gives
    // null and the picker hides.
    if (!content || !content->parentWidget() || content->window() != window())
        return;
    setTextController(dynamic_cast<QXTextController*>(shown));
}

QXTextController* QXTextStyleToolbar::textController() const
{
    return m_controller.get();
}

void QXTextStyleToolbar::setTextController(QXTextController* controller)
{
    // The connections are identified by m_listening. The old editor is disconnected before it is
    // replaced, or its changes would go on refreshing the picker. An editor already destroyed
    // reads as null here.
    if (QXTextController* before = m_controller.get()) {
        before->selectionChanged().disconnect(m_listening.ptr());
        before->typingAttributesChanged().disconnect(m_listening.ptr());
    }
    m_controller = controller;
    if (controller) {
        for (qv::Signal<qv::TextView&>* news : { &controller->selectionChanged(), &controller->typingAttributesChanged() })
            news->connect(m_listening.ptr(), [this](qv::TextView&) { setNeedsUpdate(); });
    }
    update();
}

QStringList QXTextStyleToolbar::styleTitles() const
{
    QXTextController* controller = m_controller.get();
    return controller ? controller->touchBarStyleTitles() : QStringList();
}

QString QXTextStyleToolbar::checkedTitle() const
{
    QXTextController* controller = m_controller.get();
    const QString title = controller ? controller->touchBarStyleTitle() : QString();
    // A title that carries an added "*" is not in the list, so nothing is checked.
    return styleTitles().contains(title) ? title : QString();
}

void QXTextStyleToolbar::chooseStyle(const QString& title)
{
    if (QXTextController* controller = m_controller.get())
        controller->touchBarStyleAction(title);
    setNeedsUpdate();
}

void QXTextStyleToolbar::fillMenu()
{
    QMenu* menu = m_button->menu();
    menu->clear();
    const QString checked = checkedTitle();
    for (const QString& title : styleTitles()) {
        QAction* action = menu->addAction(title);
        action->setCheckable(true);
        action->setChecked(title == checked);
        QObject::connect(action, &QAction::triggered, this, [this, title] { chooseStyle(title); });
    }
}

void QXTextStyleToolbar::setNeedsUpdate()
{
    // Three changes in one turn start one timer, so update runs once for them. Without an editor
    // nothing is scheduled.
    if (m_updatePending || !m_controller.get())
        return;
    m_updatePending = true;
    QTimer::singleShot(0, this, [this] { update(); });
}

// Hides QWidget::update(), which only schedules a repaint, so a call through a QWidget pointer
// does not refresh the picker.
void QXTextStyleToolbar::update()
{
    ++m_updateCount;
    m_updatePending = false;
    QXTextController* controller = m_controller.get();
    setVisible(controller != nullptr);
    m_button->setText(controller ? controller->touchBarStyleTitle() : QString());
}
