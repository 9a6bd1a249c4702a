#pragma once

// The shared font panel and colour panel: floating, non-modal panels whose changes travel the
// responder chain of the main window.
//
// A change in the font panel sends "changeFont" (sender: the panel's dialog); the responder that takes
// it asks `FontPanel::shared().convertFont(itsFont)` for the font to apply, which keeps what the user
// did not touch. The colour panel sends "changeColor" and answers `color()`, unless a colour well is
// active: then the well takes the colour instead (ColorWell.h).

#include <QColor>
#include <QFont>
#include <QPointer>

#include <functional>

class QColorDialog;
class QFontDialog;

namespace qv {

class ColorWell;

class FontPanel {
public:
    static FontPanel& shared();

    void orderFront();
    bool isVisible() const;
    // Shows the font of the selection; `isMultiple` when the selection holds several.
    void setPanelFont(const QFont& font, bool isMultiple);
    QFont panelFont() const;
    // The font to use in place of `font` after the user's change: family, style and size from the
    // panel, the rest (kerning, letter spacing ...) from `font`.
    QFont convertFont(const QFont& font) const;

    QFontDialog* dialog();

private:
    FontPanel() = default;
    QPointer<QFontDialog> m_dialog;
    bool m_updating { false };
};

class ColorPanel {
public:
    static ColorPanel& shared();

    void orderFront();
    bool isVisible() const;
    QColor color() const;
    void setColor(const QColor& color);
    bool showsAlpha() const;
    void setShowsAlpha(bool shows);

    // The well that takes the panel's colours, or null (the chain's "changeColor" then).
    ColorWell* activeWell() const;
    void setActiveWell(ColorWell* well);

    QColorDialog* dialog();

private:
    ColorPanel() = default;
    void colorDidChange(const QColor& color);

    QPointer<QColorDialog> m_dialog;
    QPointer<ColorWell> m_activeWell;
    bool m_updating { false };
};

} // namespace qv
