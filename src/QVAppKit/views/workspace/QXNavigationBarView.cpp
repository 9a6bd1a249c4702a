/*
 * Lays out and colours a pane's navigation bar and passes clicks on its buttons to a target. A
 * menu has to be set before its selected entry, because setting a menu clears the entry. Setters
 * that affect the pop-ups lay the bar out at once unless a batch is open; then the outermost
 * `endLayoutChanges` does it once. `layoutNow` copies the selected entries into the pop-ups, and
 * `layoutBar` measures and places them through `fitBar`. Colours take a separate path,
 * `updateThemeColors`, which runs again when the theme, the window's activation or the bar's size
 * changes.
 */
#include "QVAppKit/views/workspace/QXNavigationBarView.h"

#include "QVAppKit/views/workspace/QXNavigationBarControls.h"
#include "QVAppKit/views/workspace/QXSplittableViewController.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeKeys.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/themes/QXUITheme.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/Application.h"

#include <QEvent>
#include <QPainter>
#include <QToolButton>

#include <cmath>

namespace {

// The bar's fixed geometry, in points: back and forward at the left, the three mode buttons at the right.
constexpr int BarHeight = 24;
constexpr int BackX = 4;
constexpr int ChevronButtonWidth = 22;
constexpr int ModeButtonWidth = 24;
constexpr int RightMargin = 4;

QXNavigationBarButton* makeBarButton(QWidget* parent, const QString& toolTip)
{
    auto* button = new QXNavigationBarButton(parent);
    button->setToolTip(toolTip);
    return button;
}

} // namespace

QXNavigationBarView::QXNavigationBarView(QWidget* parent)
    : QWidget(parent)
{
    m_back = makeBarButton(this, qv::localizedString(QStringLiteral("Back")));
    m_back->setImageSize(QSize(12, 15));
    // A click goes one step; holding the button down opens the history menu instead.
    m_back->setPopupMode(QToolButton::DelayedPopup);
    connect(m_back, &QToolButton::clicked, this, [this] { send(QStringLiteral("toolbarBack"), m_back); });
    m_forward = makeBarButton(this, qv::localizedString(QStringLiteral("Forward")));
    m_forward->setImageSize(QSize(12, 15));
    m_forward->setPopupMode(QToolButton::DelayedPopup);
    connect(m_forward, &QToolButton::clicked, this, [this] { send(QStringLiteral("toolbarForward"), m_forward); });
    // One pixel less than the bar's height, which keeps the line along the bottom edge uncovered.
    m_back->setGeometry(BackX, 0, ChevronButtonWidth, BarHeight - 1);
    m_forward->setGeometry(BackX + ChevronButtonWidth, 0, ChevronButtonWidth, BarHeight - 1);

    m_resourcePopUp = new QXNavigationPopUp(this);
    m_resourcePopUp->setToolTip(qv::localizedString(QStringLiteral("Project Item")));
    m_outlinePopUp = new QXNavigationPopUp(this);
    m_outlinePopUp->setToolTip(qv::localizedString(QStringLiteral("Outline")));
    m_outlinePopUp->hide();
    // QRect's right() is the last pixel inside, so one more gives 48, the same left edge
    // `layoutBar` uses.
    m_resourcePopUp->setGeometry(m_forward->geometry().right() + 1, 0, 0, BarHeight - 1);
    m_outlinePopUp->setGeometry(m_forward->geometry().right() + 1, 0, 0, BarHeight - 1);

    // The index is the mode's number, so this order must match the images in `updateThemeColors`.
    const QString titles[] = { QStringLiteral("Text"), QStringLiteral("Outline"), QStringLiteral("Storyboard") };
    for (quint64 mode = 0; mode < m_modeButtons.size(); ++mode) {
        QXNavigationBarButton* button = makeBarButton(this, qv::localizedString(QStringLiteral("View as %1")).arg(qv::localizedString(titles[mode])));
        button->setAccessibleName(qv::localizedString(titles[mode]));
        button->setCheckable(true);
        // The pane decides the mode; the button only shows it.
        connect(button, &QToolButton::clicked, this, [this, button, mode] {
            // Qt has already toggled the button by now, so its state is put back. Clicking mode 1
            // while mode 0 is shown leaves button 1 off until `setHistoryViewMode(1)` is called.
            button->setChecked(m_historyViewMode == mode);
            // All three buttons send the same action; the tag says which mode was clicked.
            button->setProperty("tag", qint64(mode));
            send(QStringLiteral("viewModeAction"), button);
        });
        m_modeButtons[mode] = button;
    }
    // Needs the three buttons made above, as it goes through them all.
    setHistoryViewMode(0);
    setCanGoBack(false);
    setCanGoForward(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    resize(sizeHint());
    updateThemeColors();
    // The callback captures the bar itself, so the destructor has to remove the observer.
    qv::NotificationCenter::defaultCenter().addObserver(this, QXThemeDidChangeNotification, nullptr,
        [this](const qv::Notification& notice) { themeDidChange(notice.userInfo.value(QXThemeChangedKeyKey).toString()); });
}

QXNavigationBarView::~QXNavigationBarView()
{
    qv::NotificationCenter::defaultCenter().removeObserver(this);
}

QSize QXNavigationBarView::sizeHint() const
{
    // 4 + 44 + 72 + 4 leaves 120 points for the pop-ups, 244 in all.
    return QSize(BackX + 2 * ChevronButtonWidth + 3 * ModeButtonWidth + RightMargin + 120, BarHeight);
}

void QXNavigationBarView::send(const QString& action, QObject* sender)
{
    // Without a living target the click does nothing.
    if (qv::Responder* target = m_target.get())
        static_cast<void>(qv::Application::shared().sendAction(action, target, sender)); // a pane answers all of them
}

void QXNavigationBarView::setHistoryViewMode(quint64 mode)
{
    // A mode beyond the last button leaves all of them off.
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
    // Without a selected project entry the call is ignored, whichever way it would switch.
    // `updateHistoryUI` therefore sets the entry first.
    if (active == m_isActive || !m_selectedResourceItem)
        return;
    m_isActive = active;
    beginLayoutChanges();
    updateThemeColors();
    endLayoutChanges();
}

void QXNavigationBarView::endLayoutChanges()
{
    // Batches nest, and only the end that brings the count to zero lays out. An end without a
    // beginning is ignored.
    if (m_layoutChanges > 0 && --m_layoutChanges == 0)
        layoutNow();
}

void QXNavigationBarView::replaceMenu(QPointer<qv::Menu>& slot, qv::Menu* menu, QToolButton* button)
{
    // Setting the same menu again must not delete it.
    if (slot == menu)
        return;
    // Deleted later, since the old menu may still be delivering the choice that led to its
    // replacement.
    if (slot)
        slot->deleteLater();
    slot = menu;
    // The bar becomes the menu's owner. The window flags are passed along because setParent
    // without them would turn the pop-up window into a plain child widget.
    if (menu)
        menu->setParent(this, menu->windowFlags());
    if (button)
        button->setMenu(menu);
}

void QXNavigationBarView::setResourceMenu(qv::Menu* menu)
{
    replaceMenu(m_resourceMenu, menu, m_resourcePopUp);
    // The entry belonged to the menu before, so it is forgotten without touching its mark.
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
    // The old mark goes first, so selecting the same entry again still leaves it on.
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
    // A new title changes the pop-up's natural width, so the whole bar is laid out again.
    if (!m_layoutChanges)
        layoutNow();
}

void QXNavigationBarView::setOutlineMenu(qv::Menu* menu)
{
    replaceMenu(m_outlineMenu, menu, m_outlinePopUp);
    // As with the project menu, the caller has to select an entry after this call.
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
    // Two points smaller than the bar's font but at least 8: 13 gives 11 and 9 gives 8. A font
    // sized in pixels reports -1 and also gets 8.
    if (menu)
        menu->setFont(QFont(font().family(), std::max(8, font().pointSize() - 2)));
    // No layout follows, because the button's width doesn't depend on its menu.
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
    // Titles and icon go in before `layoutBar`, which measures them. Without a selected entry the
    // title is empty. The outline pop-up is given no icon.
    m_resourcePopUp->setTitle(popUpTitle(m_selectedResourceItem));
    m_resourcePopUp->setIcon(m_selectedResourceItem ? m_selectedResourceItem->icon() : QIcon());
    m_resourcePopUp->setShowsArrows(m_shouldShowArrows);
    m_outlinePopUp->setTitle(popUpTitle(m_selectedOutlineItem));
    layoutBar();
    update();
}

QXNavigationBarView::Fit QXNavigationBarView::fitBar(double W, double L, double R, double P, double O)
{
    // Shares out the width W between the left buttons L, the right buttons R and the natural
    // widths P and O of the two pop-ups. With L 48, R 76, P 100 and O 80, everything is shown in
    // full above 304.
    if (W > L + P + O + R)
        return { P, O, L, R };
    // The outline pop-up shrinks first: at 300 it gets 300 - 224 = 76. It needs more than 14
    // points to appear at all.
    if (W > L + P + R + 14)
        return { P, W - (L + P + R), L, R };
    // The project pop-up now takes all the room between the buttons: 76 points at a width of 200.
    if (W > L + R + 14)
        return { W - (L + R), 0, L, R };
    // Above 124 both groups of buttons remain without pop-ups; above 48 only back and forward do.
    // At 48 or less nothing is shown.
    if (W > L + R)
        return { 0, 0, L, R };
    if (W > L)
        return { 0, 0, L, 0 };
    return {};
}

double QXNavigationBarView::naturalWidth(const QXNavigationPopUp& popUp)
{
    // 28 is the pop-up's leading 8 plus trailing 20, so the two must change together. A title of
    // 50.3 with an image of 16 gives 67 + 28 = 95, which leaves 51 for the title, enough to draw
    // it uncut.
    return std::ceil(popUp.contentWidth()) + 28;
}

void QXNavigationBarView::layoutBar()
{
    ++m_layoutCount;
    const double W = width();
    const double L = BackX + 2 * ChevronButtonWidth;
    const double R = 3 * ModeButtonWidth + RightMargin;
    // A pop-up without a menu takes no room.
    const double P = m_resourceMenu ? naturalWidth(*m_resourcePopUp) : 0;
    const double O = m_outlineMenu ? naturalWidth(*m_outlinePopUp) : 0;
    const Fit fit = fitBar(W, L, R, P, O);

    // Leaves the bottom line free, and stays at least 1 however low the bar gets.
    const int barHeight = std::max(1, height() - 1);
    m_resourcePopUp->setGeometry(int(L), 0, int(fit.resource), barHeight);
    m_outlinePopUp->setGeometry(int(L + fit.resource), 0, int(fit.outline), barHeight);
    // Having a menu isn't enough: `fitBar` may have left the pop-up no width.
    m_resourcePopUp->setVisible(m_resourceMenu && fit.resource > 0);
    m_outlinePopUp->setVisible(m_outlineMenu && fit.outline > 0);
    m_back->setGeometry(BackX, 0, ChevronButtonWidth, barHeight);
    m_forward->setGeometry(BackX + ChevronButtonWidth, 0, ChevronButtonWidth, barHeight);
    m_back->setVisible(fit.left > 0);
    m_forward->setVisible(fit.left > 0);
    for (quint64 mode = 0; mode < m_modeButtons.size(); ++mode) {
        // In a bar 300 wide the buttons start at 224, 248 and 272, ending 4 points before the
        // edge.
        m_modeButtons[mode]->setGeometry(int(W - R) + int(mode) * ModeButtonWidth, 0, ModeButtonWidth, barHeight);
        m_modeButtons[mode]->setVisible(fit.right > 0);
    }
}

bool QXNavigationBarView::ancestorIsSplit() const
{
    for (const QWidget* view = parentWidget(); view; view = view->parentWidget()) {
        // The nearest splittable controller decides; those further out are not asked.
        if (const auto* node = dynamic_cast<const QXSplittableViewController*>(qv::ViewController::controllerOfView(view)))
            return node->isSplit();
    }
    return false;
}

bool QXNavigationBarView::isDimmed() const
{
    // In an inactive window every pane is dimmed. In the active one a pane is dimmed only when it
    // is split off and not the active pane, so a lone pane stays bright.
    return !isActiveWindow() || (ancestorIsSplit() && !m_isActive);
}

QColor QXNavigationBarView::currentTextColor() const
{
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    QColor color = theme.darkMode() ? theme.headerBarButtonColor() : QXUITheme::navButtonColor9();
    if (isDimmed())
        color.setAlphaF(color.alphaF() * 0.5);
    return color;
}

void QXNavigationBarView::updateThemeColors()
{
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    m_backgroundColor = theme.headerBarColor();
    m_iconColor = theme.headerBarButtonColor();
    m_selectedColor = theme.headerBarSelectedButtonColor();
    if (isDimmed()) {
        m_iconColor.setAlphaF(0.5);
        m_selectedColor.setAlphaF(0.45);
    }
    // The images have their colour drawn in, so a new colour means making them anew.
    m_back->setImage(QXNavigationBarImages::imageOfBackButtonWithColor(m_iconColor));
    m_forward->setImage(QXNavigationBarImages::imageOfForwardButtonWithColor(m_iconColor));
    const QColor text = currentTextColor();
    m_resourcePopUp->setArrowsImage(QXNavigationBarImages::imageOfSeparatorWithColor(text));
    using ModeImage = QIcon (*)(const QColor&);
    const ModeImage images[] = { &QXUITheme::imageOfTextModeButton10WithNavIconColor, &QXUITheme::imageOfOutlineModeButton10WithNavIconColor,
        &QXUITheme::imageOfGridModeButton10WithNavIconColor };
    for (quint64 mode = 0; mode < m_modeButtons.size(); ++mode) {
        m_modeButtons[mode]->setImage(images[mode](m_iconColor));
        m_modeButtons[mode]->setAlternateImage(images[mode](m_selectedColor));
    }
    m_resourcePopUp->setTitleColor(text);
    m_outlinePopUp->setTitleColor(text);
    update();
}

void QXNavigationBarView::themeDidChange(const QString& key)
{
    // Changes to other single keys are passed over; the bar's colours are fetched again only for
    // these two.
    if (key == QXThemeAllKeysChangedKey || key == QXThemeDarkModeKey)
        updateThemeColors();
}

bool QXNavigationBarView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Its window became or stopped being the active one (children hear of it through these).
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate || event->type() == QEvent::ActivationChange)
        updateThemeColors();
    return handled;
}

void QXNavigationBarView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The titles haven't changed, only the width, so `layoutNow` isn't needed.
    layoutBar();
    // A split or a closed pane resizes the panes and may change whether this one is dimmed.
    updateThemeColors();
}

void QXNavigationBarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The background was stored by `updateThemeColors`, while the border colour is read from the
    // theme at each painting.
    painter.fillRect(rect(), m_backgroundColor);
    // A one-pixel line along the bottom edge parts the bar from the content.
    painter.fillRect(QRect(0, height() - 1, width(), 1), QXThemeRegistry::currentTheme().headerBarBorderColor());
}
