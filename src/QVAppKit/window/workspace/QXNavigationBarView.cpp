/*
 * Shows a themed strip of tool buttons and turns their clicks into named actions for a weakly held
 * target. Menus pass through replaceMenu, which takes them over, and layoutNow derives the
 * pop-ups' titles and visibility from the menus and selected items. The setters behind those skip
 * layoutNow while m_layoutChanges is above zero, so several can be grouped. Set a menu before its
 * selected item, because setting the menu clears the selection. Colors take a separate path
 * through updateColors, run when the pane's activity, the window's activation or the size changes.
 */
#include "QVAppKit/window/workspace/QXNavigationBarView.h"

#include "QVAppKit/window/workspace/QXSplittableViewController.h"

#include "QVAppKit/themes/QXTheme.h"
#include "QVAppKit/themes/QXThemeRegistry.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/Application.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace {

QToolButton* makeBarButton(QWidget* parent, const QString& toolTip)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    // Without this a click could take the keyboard focus from the text being edited.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(toolTip);
    return button;
}

} // namespace

QXNavigationBarView::QXNavigationBarView(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);

    m_back = makeBarButton(this, qv::localizedString(QStringLiteral("Back")));
    m_back->setArrowType(Qt::LeftArrow);
    // A plain click sends the action; holding the button down opens the history menu.
    m_back->setPopupMode(QToolButton::DelayedPopup);
    connect(m_back, &QToolButton::clicked, this, [this] { send(QStringLiteral("toolbarBack"), m_back); });
    m_forward = makeBarButton(this, qv::localizedString(QStringLiteral("Forward")));
    m_forward->setArrowType(Qt::RightArrow);
    m_forward->setPopupMode(QToolButton::DelayedPopup);
    connect(m_forward, &QToolButton::clicked, this, [this] { send(QStringLiteral("toolbarForward"), m_forward); });
    layout->addWidget(m_back);
    layout->addWidget(m_forward);

    m_resourcePopUp = makeBarButton(this, qv::localizedString(QStringLiteral("Project Item")));
    m_resourcePopUp->setPopupMode(QToolButton::InstantPopup);
    m_resourcePopUp->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_outlinePopUp = makeBarButton(this, qv::localizedString(QStringLiteral("Outline")));
    m_outlinePopUp->setPopupMode(QToolButton::InstantPopup);
    m_outlinePopUp->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Stays hidden until layoutNow finds an outline menu.
    m_outlinePopUp->hide();
    layout->addWidget(m_resourcePopUp);
    layout->addWidget(m_outlinePopUp);
    layout->addStretch(1);

    const QString titles[] = { QStringLiteral("Text"), QStringLiteral("Outline"), QStringLiteral("Storyboard") };
    for (quint64 mode = 0; mode < m_modeButtons.size(); ++mode) {
        QToolButton* button = makeBarButton(this, qv::localizedString(QStringLiteral("View as %1")).arg(qv::localizedString(titles[mode])));
        button->setText(qv::localizedString(titles[mode]));
        button->setCheckable(true);
        // The pane decides the mode; the button only shows it.
        connect(button, &QToolButton::clicked, this, [this, button, mode] {
            // Qt has already toggled the checkable button when clicked arrives, so this puts it
            // back. In mode 0 a click on button 2 shows it off again until setHistoryViewMode(2)
            // is called.
            button->setChecked(m_historyViewMode == mode);
            // Set before sending, since the receiver gets only the button and must read the mode
            // from it.
            button->setProperty("tag", qint64(mode));
            send(QStringLiteral("viewModeAction"), button);
        });
        m_modeButtons[mode] = button;
        layout->addWidget(button);
    }
    setHistoryViewMode(0);
    setCanGoBack(false);
    setCanGoForward(false);
    updateColors();
}

QXNavigationBarView::~QXNavigationBarView() = default;

void QXNavigationBarView::send(const QString& action, QObject* sender)
{
    if (qv::Responder* target = m_target.get())
        static_cast<void>(qv::Application::shared().sendAction(action, target, sender)); // a pane answers all of them
}

// The mode is stored unchecked; 3 or more leaves all three buttons off.
void QXNavigationBarView::setHistoryViewMode(quint64 mode)
{
    m_historyViewMode = mode;
    for (quint64 index = 0; index < m_modeButtons.size(); ++index)
        m_modeButtons[index]->setChecked(index == mode);
}

void QXNavigationBarView::setCanGoBack(bool can)
{
    m_back->setEnabled(can);
}

void QXNavigationBarView::setCanGoForward(bool can)
{
    m_forward->setEnabled(can);
}

void QXNavigationBarView::setIsActive(bool active)
{
    if (active == m_isActive || !m_selectedResourceItem)
        return;
    m_isActive = active;
    updateColors();
    update();
}

void QXNavigationBarView::endLayoutChanges()
{
    // Two begins and two ends count 2, 1, 0, and only the last end lays out. An end without a
    // begin is ignored, as the count never drops below zero.
    if (m_layoutChanges > 0 && --m_layoutChanges == 0)
        layoutNow();
}

void QXNavigationBarView::replaceMenu(QPointer<qv::Menu>& slot, qv::Menu* menu, QToolButton* button)
{
    // Setting the same menu again must stop here, or the menu would be deleted while still in use.
    if (slot == menu)
        return;
    // Deletion is deferred because the old menu may still be handling the event that led here.
    if (slot)
        slot->deleteLater();
    slot = menu;
    // setParent without flags would clear the window flags and turn the popup into an embedded
    // child widget.
    if (menu)
        menu->setParent(this, menu->windowFlags());
    if (button)
        button->setMenu(menu);
}

void QXNavigationBarView::setResourceMenu(qv::Menu* menu)
{
    replaceMenu(m_resourceMenu, menu, m_resourcePopUp);
    // The selection belonged to the previous menu. It is dropped even when the same menu is set
    // again, so the caller has to select an item afterwards.
    m_selectedResourceItem = nullptr;
    if (!m_layoutChanges)
        layoutNow();
}

qv::MenuItem* QXNavigationBarView::selectedResourceMenuItem() const
{
    return m_selectedResourceItem;
}

qv::MenuItem* QXNavigationBarView::selectedOutlineMenuItem() const
{
    return m_selectedOutlineItem;
}

void QXNavigationBarView::setSelectedResourceMenuItem(qv::MenuItem* item)
{
    // Off comes before On so that selecting the same item again leaves it on. A null item just
    // clears the selection and the title.
    if (m_selectedResourceItem)
        m_selectedResourceItem->setState(qv::ControlState::Off);
    m_selectedResourceItem = item;
    if (item)
        item->setState(qv::ControlState::On);
    if (!m_layoutChanges)
        layoutNow();
}

void QXNavigationBarView::setSelectedResourceMenuItemTitle(const QString& title)
{
    if (m_selectedResourceItem)
        m_selectedResourceItem->setTitle(title);
    if (!m_layoutChanges)
        layoutNow();
}

void QXNavigationBarView::setOutlineMenu(qv::Menu* menu)
{
    replaceMenu(m_outlineMenu, menu, m_outlinePopUp);
    m_selectedOutlineItem = nullptr;
    if (!m_layoutChanges)
        layoutNow();
}

void QXNavigationBarView::setSelectedOutlineMenuItem(qv::MenuItem* item)
{
    if (m_selectedOutlineItem)
        m_selectedOutlineItem->setState(qv::ControlState::Off);
    m_selectedOutlineItem = item;
    if (item)
        item->setState(qv::ControlState::On);
    if (!m_layoutChanges)
        layoutNow();
}

void QXNavigationBarView::setSelectedOutlineMenuItemTitle(const QString& title)
{
    if (m_selectedOutlineItem)
        m_selectedOutlineItem->setTitle(title);
    if (!m_layoutChanges)
        layoutNow();
}

void QXNavigationBarView::setBackMenu(qv::Menu* menu)
{
    // Two points smaller than the bar's font but at least 8: 13 gives 11, 9 gives 8. A font sized
    // in pixels reports -1 and also ends at 8.
    if (menu)
        menu->setFont(QFont(font().family(), std::max(8, font().pointSize() - 2)));
    replaceMenu(m_backMenu, menu, m_back);
}

void QXNavigationBarView::setForwardMenu(qv::Menu* menu)
{
    if (menu)
        menu->setFont(QFont(font().family(), std::max(8, font().pointSize() - 2)));
    replaceMenu(m_forwardMenu, menu, m_forward);
}

void QXNavigationBarView::setShouldShowArrows(bool show)
{
    m_shouldShowArrows = show;
    if (!m_layoutChanges)
        layoutNow();
}

void QXNavigationBarView::layoutNow()
{
    const auto popUpTitle = [](qv::MenuItem* item) { return item ? item->title() : QString(); };
    m_resourcePopUp->setText(popUpTitle(m_selectedResourceItem) + (m_shouldShowArrows ? QStringLiteral("  \u203A") : QString()));
    m_resourcePopUp->setIcon(m_selectedResourceItem ? m_selectedResourceItem->icon() : QIcon());
    // Visibility depends on the menu, not on the selected item, so a menu without a selection
    // still shows a button.
    m_resourcePopUp->setVisible(bool(m_resourceMenu));
    m_outlinePopUp->setText(popUpTitle(m_selectedOutlineItem));
    m_outlinePopUp->setVisible(bool(m_outlineMenu));
    layout()->invalidate();
    update();
}

// The nearest splittable controller above the bar decides and outer ones are not asked; without
// one the answer is false.
bool QXNavigationBarView::ancestorIsSplit() const
{
    for (const QWidget* view = parentWidget(); view; view = view->parentWidget()) {
        if (const auto* node = dynamic_cast<const QXSplittableViewController*>(qv::ViewController::controllerOfView(view)))
            return node->isSplit();
    }
    return false;
}

bool QXNavigationBarView::isDimmed() const
{
    // A lone pane in the active window is never dimmed, even if it was not made active.
    return !isActiveWindow() || (ancestorIsSplit() && !m_isActive);
}

void QXNavigationBarView::updateColors()
{
    QPalette colors = palette();
    const QColor base = QXThemeRegistry::currentTheme().pageBackgroundColor();
    colors.setColor(QPalette::Window, m_isActive ? base.lighter(112) : base.lighter(104));
    QColor text = QApplication::palette().color(QPalette::ButtonText);
    if (isDimmed())
        text.setAlphaF(0.5);
    // Active and Inactive get the same color, so isDimmed alone decides the dimming and not Qt's
    // own inactive look. The Disabled group is untouched, which keeps disabled arrows distinct.
    for (const QPalette::ColorRole role : { QPalette::ButtonText, QPalette::WindowText }) {
        colors.setColor(QPalette::Active, role, text);
        colors.setColor(QPalette::Inactive, role, text);
    }
    // Setting an equal palette would only cause needless change events and repaints.
    if (colors != palette())
        setPalette(colors);
}

void QXNavigationBarView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        updateColors();
}

void QXNavigationBarView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateColors();
}

void QXNavigationBarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Uses the Window color that updateColors put in the palette. The border follows the fill,
    // which would otherwise cover it; at height 28 it is row 27.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // A one-pixel line along the bottom edge parts the bar from the content.
    painter.fillRect(QRect(0, height() - 1, width(), 1), QXThemeRegistry::currentTheme().headerBarBorderColor());
}
