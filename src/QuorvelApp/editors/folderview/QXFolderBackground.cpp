// The folder view's background (part of QXFolderController): the theme's page background, in full screen
// its full-screen page background (a colour, or a picture tiled), only for the window that is full
// screen; theme changes repaint it, its button bar and renew the cards' icons.

#include "QuorvelApp/editors/folderview/QXFolderController.h"

#include "QVAppKit/editors/editor/rollover/QVPageColors.h"
#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeKeys.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/themes/views/QXThemedBackgroundView.h"

#include "platform/foundation/NotificationCenter.h"

#include <QScrollArea>

void QXFolderController::observeTheme()
{
    auto& center = qv::NotificationCenter::defaultCenter();
    center.addObserver(this, QXThemeDidChangeNotification, nullptr, [this](const qv::Notification& notification) {
        // An icon choice (the theme's, or an item's own from the file inspector) reaches the cards shown.
        refreshCardIcons();
        updateBarBackground();
        const QString key = notification.userInfo.value(QXThemeChangedKeyKey).toString();
        if (key.isEmpty() || key == QXThemeAllKeysChangedKey || key == QXThemeDarkModeKey || key.contains(QStringLiteral("pageBackground"), Qt::CaseInsensitive))
            updateBackground();
    });
}

void QXFolderController::setIsInFullScreenMode(bool inFullScreen)
{
    if (inFullScreen == isInFullScreenMode())
        return;
    QXViewController::setIsInFullScreenMode(inFullScreen);
    updateBackground();
}

QBrush QXFolderController::backgroundBrush() const
{
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    if (isInFullScreenMode())
        return QVPageColors::brush(theme.fullScreenPageBackgroundShouldUseImage(), theme.fullScreenPageBackgroundImagePath(), theme.fullScreenPageBackgroundColor());
    return QVPageColors::brush(theme.pageBackgroundShouldUseImage(), theme.pageBackgroundImagePath(), theme.pageBackgroundColor());
}

void QXFolderController::updateBackground()
{
    if (!m_scrollArea)
        return;
    QPalette colors = m_scrollArea->palette();
    colors.setBrush(QPalette::Window, backgroundBrush());
    m_scrollArea->setPalette(colors);
    m_scrollArea->viewport()->setAutoFillBackground(true);
    m_scrollArea->viewport()->update();
}

void QXFolderController::updateBarBackground()
{
    if (!m_barBackground)
        return;
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    m_barBackground->setBorderColor(theme.statusBorderColor());
    m_barBackground->setBorderMask(QXBorderTop);
    m_barBackground->setBackgroundGradient(theme.statusBarGradient());
    m_barBackground->update();
}
