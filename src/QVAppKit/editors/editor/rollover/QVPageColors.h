#pragma once

// The colours of a text page from the current theme: the paper (behind the text), the background behind
// the pages, the light or dark look of the editor, and in full screen an alternate colour for all text
// (with the selection and the insertion point in it). Each has a normal and a full-screen variant; the
// variant in force follows the full-screen state, whatever setting changed.
//
// The page controller owns one, points it at what it shows (the text view; in the page modes also the
// page view's paper and the scroll view behind the pages; the rulers, whose pages take the paper colour,
// whose gaps take the page background and whose edge takes the header bar's border colour) and calls it
// when its mode, the full-screen state or the theme changes.

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"

#include <QBrush>
#include <QColor>
#include <QPointer>
#include <QString>

#include <QWidget>
#include <functional>
#include <optional>

class QVRulerView;
class QWidget;
class QXRolloverTextView;

// The theme settings the page colours read.
struct QVPageTheme {
    QColor paperColor { Qt::white };
    bool paperShouldUseImage { false };
    QString paperImagePath;
    QColor fullScreenPaperColor { Qt::white };
    bool fullScreenPaperShouldUseImage { false };
    QString fullScreenPaperImagePath;
    QColor pageBackgroundColor { 0xd7, 0xd7, 0xd7 };
    bool pageBackgroundShouldUseImage { false };
    QString pageBackgroundImagePath;
    QColor fullScreenPageBackgroundColor { 0x30, 0x30, 0x30 };
    bool fullScreenPageBackgroundShouldUseImage { false };
    QString fullScreenPageBackgroundImagePath;
    // None: text keeps its own colours in full screen.
    std::optional<QColor> fullScreenTextColor;
    // 1 light, 2 dark, anything else follows the system.
    int textEditorAppearance { 0 };
    QColor headerBarBorderColor { 0xb0, 0xb0, 0xb0 };
};

class QVPageColors {
public:
    // The key that changed in a theme-change notice, or "all keys changed".
    static inline const QString AllKeysChangedKey = QStringLiteral("QXThemeAllKeysChangedKey");

    QVPageColors() = default;

    const QVPageTheme& theme() const { return m_theme; }
    // Takes new settings without applying them (`themeDidChange` applies what changed).
    void setTheme(const QVPageTheme& theme) { m_theme = theme; }

    // What is coloured. The text view is needed; the rest only in the page modes.
    void setTextView(QXRolloverTextView* view) { m_textView = view; }
    void setScrollView(QWidget* scrollView) { m_scrollView = scrollView; }
    // Where the page view takes its paper and redraws (page modes).
    void setPagePaperHandler(std::function<void(const QBrush&)> handler) { m_pagePaper = std::move(handler); }
    void setPageView(QWidget* pageView) { m_pageView = pageView; }
    // Colours them at once.
    void setRulers(QVRulerView* horizontal, QVRulerView* vertical);
    bool hasMultiplePages() const { return m_hasMultiplePages; }
    void setHasMultiplePages(bool multiple) { m_hasMultiplePages = multiple; }

    bool isInFullScreenMode() const { return m_fullScreen; }
    // A change of state re-applies the full-screen properties.
    void setIsInFullScreenMode(bool fullScreen);

    // A colour setting as it is; an image setting as that image tiled (the colour when it cannot be read).
    static QBrush brush(bool useImage, const QString& imagePath, const QColor& color);
    QBrush paperBrush(bool fullScreen) const;
    QBrush pageBackgroundBrush(bool fullScreen) const;

    void updateAppearance();
    void updatePaperColor(bool fullScreen);
    void updatePageBackground(bool fullScreen);
    void updateRulerColors(bool fullScreen);
    // Follows the controller's own full-screen state (the flag is not used).
    void updateFullScreenTextColor(bool fullScreen);
    void updateFullScreenProperties();
    // The theme's `key` changed (already in `theme()`): re-applies what it touches.
    void themeDidChange(const QString& key);

    // All text, the selection and the insertion point in the attributes' colour; removing puts back the
    // text's own colours, the system selection colour and a black insertion point.
    void applyAlternateTextAttributes(const QColor& color);
    void removeAlternateTextAttributes();

private:
    QVPageTheme m_theme;
    QPointer<QXRolloverTextView> m_textView;
    QPointer<QWidget> m_scrollView;
    QPointer<QWidget> m_pageView;
    QList<QPointer<QVRulerView>> m_rulers;
    std::function<void(const QBrush&)> m_pagePaper;
    bool m_hasMultiplePages { false };
    bool m_fullScreen { false };
};
