#pragma once

// The colour picker a themed colour well opens in a popover: a row of ten base colours, a grid of
// lighter and darker variations of them, a "Default Color" choice and a way on to the colour
// panel ("Show Colors…").
//
// Picking a swatch sends the well `paletteDidSetColor` with the swatch's colour and closes the popover;
// "Default Color" sends the text colour of the desktop and closes; "Show Colors…" activates the well (the
// colour panel opens for it, and only it) and closes. As the popover's delegate the picker keeps the
// popover it is shown in, to close it.

#include "QVAppKit/views/colorwell/QXColorWell.h"
#include "platform/text/Color.h"
#include "platform/ui/popover/Popover.h"
#include "platform/ui/window/ViewController.h"

#include <QColor>
#include <QList>
#include <QPointer>

class QAbstractButton;
class QPushButton;
class QXColorWell;

class QXThemedColorPicker : public qv::ViewController, public qv::PopoverDelegate {
public:
    static qv::Ref<QXThemedColorPicker> create() { return qv::make<QXThemedColorPicker>(); }

    // The well to report to, held weakly.
    QXColorWell* colorWell() const { return m_colorWell; }
    void setColorWell(QXColorWell* well);

    // The ten base colours of the first row: white, black, red, brown, orange, yellow, green, blue, purple,
    // pink. Under each, five variations of its HSL lightness, lightest first: white darkens by 5 % to 50 %,
    // black lightens by 50 % to 5 %, the colours lighten by 80, 60 and 40 % of the way to white and darken
    // by 25 and 50 % of the way to black.
    static QList<QColor> systemColors();
    static QList<double> variationSteps(int column);
    static QColor colorForColorAdjustedByPercent(const QColor& color, double percent);
    static QList<QColor> variationsOfColor(const QColor& color);

    // The swatch buttons (each has its colour in the "swatchColor" property), for keyboard use and tests.
    QList<QAbstractButton*> swatches();
    QPushButton* defaultColorButton();
    QPushButton* showColorsButton();

    void pickColor(const QColor& color);
    void pickDefaultColor();
    void showAllColors();

    void popoverWillShow(qv::Popover& popover) override;
    void popoverDidClose(qv::Popover& popover) override;

    QString className() const override { return QStringLiteral("QXThemedColorPicker"); }

protected:
    void loadView() override;

private:
    void pick(const qv::Ref<qv::Color>& color);
    void closePopover();

    QPointer<QXColorWell> m_colorWell;
    qv::Popover* m_popover { nullptr }; // the popover showing this picker, which owns it
    QList<QAbstractButton*> m_swatches;
    QPushButton* m_defaultColorButton { nullptr };
    QPushButton* m_showColorsButton { nullptr };
};
