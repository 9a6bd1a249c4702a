#pragma once

// The flat small controls of the themed bars: no bezel of the desktop, only a one-point border on the
// edges of a border mask in the theme's status border colour, the button's image, and a darkening while
// pressed (black at 45 % over the image). A toggle button that is on shows its alternate image, or, without
// one, its background gradient behind the image.
//
// `QXThemedActionButton` pops up its menu just below itself on the press and highlights while it is open.
// `QXThemedPopUpButton` shows its title with the pop-up arrows at the right and a bordered frame.
//
// A button made in code has no border (mask 0, no colour) until one is set; `setThemedDefaults` gives the
// values the interface files give: the status border colour on all four edges.

#include "QVAppKit/views/themes/QXThemeGradient.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMenu>
#include <QPointer>

// The darkening laid over a pressed control: black at 45 %.
inline QColor QXPressedOverlayColor() { return QColor(0, 0, 0, int(0.45 * 255)); }
// A template image (only its shape counts) filled with the colour, at the size and scale factor.
QPixmap QXTemplateImagePixmap(const QIcon& image, const QSize& size, qreal scale, QIcon::Mode mode, const QColor& color);

class QXThemedButton : public QAbstractButton {
public:
    explicit QXThemedButton(QWidget* parent = nullptr);

    unsigned borderMask() const { return m_borderMask; }
    void setBorderMask(unsigned mask);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    QXThemeGradient backgroundGradient() const { return m_backgroundGradient; }
    void setBackgroundGradient(const QXThemeGradient& gradient);
    QIcon alternateIcon() const { return m_alternateIcon; }
    void setAlternateIcon(const QIcon& icon);
    // A template image is drawn as a shape in the theme's header-bar button colour (light in dark mode).
    bool iconIsTemplate() const { return m_iconIsTemplate; }
    void setIconIsTemplate(bool isTemplate);
    // The status border colour on all four edges.
    void setThemedDefaults();

    // The bounds less one point on every edge the mask names.
    QRect drawingRectForBounds(const QRect& bounds) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    unsigned m_borderMask { 0 };
    QColor m_borderColor;
    QXThemeGradient m_backgroundGradient;
    QIcon m_alternateIcon;
    bool m_iconIsTemplate { false };
};

class QXThemedActionButton : public QXThemedButton {
public:
    explicit QXThemedActionButton(QWidget* parent = nullptr);

    QMenu* menu() const { return m_menu; }
    void setMenu(QMenu* menu) { m_menu = menu; }
    // Where the menu opens: the button's bottom-left corner, 3 points lower, in global coordinates.
    QPoint menuPosition() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<QMenu> m_menu;
};

class QXThemedPopUpButton : public QXThemedButton {
public:
    explicit QXThemedPopUpButton(QWidget* parent = nullptr);

    bool shouldShowArrows() const { return m_shouldShowArrows; }
    void setShouldShowArrows(bool show);
    QMenu* menu() const { return m_menu; }
    void setMenu(QMenu* menu) { m_menu = menu; }
    // Where the arrows go: at the right of the drawing rectangle, centred vertically.
    QRectF arrowsRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_shouldShowArrows { true };
    QPointer<QMenu> m_menu;
};
