// The project window's look under the current theme, and its columns in full screen.

#include "QuorvelApp/window/main/MainWindowController.h"

#include "QuorvelApp/window/fullscreen/FullScreenTools.h"
#include "QuorvelApp/window/goals/QXGoalsPopover.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeKeys.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"

#include "platform/ui/popover/Popover.h"
#include "platform/ui/views/NamedColors.h"
#include "platform/ui/window/Window.h"

#include <QPalette>

namespace {

// The window's widgets in a mode other than the desktop's: the interface colours of that mode.
QPalette paletteOfMode(bool dark)
{
    QPalette palette;
    const QColor window = dark ? QColor(50, 50, 50) : QColor(236, 236, 236);
    const QColor base = dark ? QColor(30, 30, 30) : QColor(Qt::white);
    const QColor text = dark ? QColor(Qt::white) : QColor(Qt::black);
    const QColor accent = dark ? QColor(10, 132, 255) : QColor(0, 122, 255);
    const QColor dimmed = dark ? QColor(255, 255, 255, 64) : QColor(0, 0, 0, 64);
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::Button, window);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, window);
        palette.setColor(group, QPalette::ToolTipBase, base);
        palette.setColor(group, QPalette::Highlight, accent);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, accent);
        const QColor foreground = group == QPalette::Disabled ? dimmed : text;
        for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText, QPalette::PlaceholderText })
            palette.setColor(group, role, foreground);
        palette.setColor(group, QPalette::Light, window.lighter(130));
        palette.setColor(group, QPalette::Midlight, window.lighter(115));
        palette.setColor(group, QPalette::Mid, window.darker(130));
        palette.setColor(group, QPalette::Dark, window.darker(160));
        palette.setColor(group, QPalette::Shadow, Qt::black);
    }
    return palette;
}

void closeGoalsPopover(MainWindowController& controller)
{
    if (qv::Popover* popover = QXGoalsPopover::popoverOfWindow(controller))
        popover->close();
}

} // namespace

void MainWindowController::observeTheme()
{
    qv::NotificationCenter::defaultCenter().addObserver(this, QXThemeDidChangeNotification, nullptr, [this](const qv::Notification& notice) {
        // Colours of the text or the boards (paper, backgrounds) are their views' business.
        const QString key = notice.userInfo.value(QXThemeChangedKeyKey).toString();
        if (key != QXThemeAllKeysChangedKey && key != QXThemeDarkModeKey && key != QXThemeFullScreenAppearanceKey)
            return;
        closeGoalsPopover(*this);
        if (isWindowLoaded())
            updateAppearance();
    });
}

void MainWindowController::updateAppearance()
{
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    m_darkAppearance = theme.darkMode();
    // In full screen the theme may choose a mode of its own.
    if (const qint64 fullScreen = theme.fullScreenAppearance(); window()->isInFullScreen() && fullScreen != QXTheme::AppearanceNone)
        m_darkAppearance = fullScreen == QXTheme::AppearanceDark;
    // The desktop's own palette while it agrees: it keeps following the desktop.
    if (m_darkAppearance == qv::isDarkAppearance())
        window()->setPalette(QPalette());
    else
        window()->setPalette(paletteOfMode(m_darkAppearance));
    if (auto* status = window()->findChild<QXToolbarStatusView*>())
        status->update();
}

void MainWindowController::windowWillEnterFullScreen(qv::Window&)
{
    m_fullScreenWillChange.send(true);
    closeGoalsPopover(*this);
    // Collapsed in place: the window is about to take the whole screen, its frame stays for afterwards.
    m_sidebarWasCollapsedBeforeFullScreen = isPartCollapsed(MainWindowSidebarPart);
    setPartCollapsed(MainWindowSidebarPart, true, false);
    m_inspectorWasCollapsedBeforeFullScreen = isPartCollapsed(MainWindowInspectorPart);
    setPartCollapsed(MainWindowInspectorPart, true, false);
}

void MainWindowController::windowWillExitFullScreen(qv::Window&)
{
    m_fullScreenWillChange.send(false);
    closeGoalsPopover(*this);
    // Only where the state differs from before: a column shown before comes back, one shown during
    // full screen that was hidden before goes again.
    if (isPartCollapsed(MainWindowSidebarPart) != m_sidebarWasCollapsedBeforeFullScreen)
        setPartCollapsed(MainWindowSidebarPart, m_sidebarWasCollapsedBeforeFullScreen, false);
    if (isPartCollapsed(MainWindowInspectorPart) != m_inspectorWasCollapsedBeforeFullScreen)
        setPartCollapsed(MainWindowInspectorPart, m_inspectorWasCollapsedBeforeFullScreen, false);
}

void MainWindowController::windowDidEnterFullScreen(qv::Window&)
{
    updateAppearance();
    m_fullScreenTools->windowDidEnterFullScreen();
}

void MainWindowController::windowDidExitFullScreen(qv::Window&)
{
    updateAppearance();
    m_fullScreenTools->windowDidExitFullScreen();
}
