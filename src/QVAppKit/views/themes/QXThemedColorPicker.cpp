/*
 * Builds the swatches and buttons when the view is first needed and turns each click into a call
 * on the colour well followed by closing the popover. Swatch clicks and the default button meet in
 * pick(), while showAllColors() activates the well instead of sending it a colour. The well and
 * the popover can each go away first, so both pointers are tested before use. The swatches keep
 * the colours worked out in loadView(), so a later change of appearance does not recolour a view
 * already built.
 */
#include "QVAppKit/views/themes/QXThemedColorPicker.h"

#include "QVAppKit/views/colorwell/QXColorWell.h"
#include "QVAppKit/views/statusbar/QXSmallControls.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/text/Color.h"
#include "platform/ui/views/NamedColors.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int PickerSwatchSize = 18;

const char* const PickerSwatchColorProperty = "swatchColor";

// One colour swatch; a highlight frame shows the pointer over it and the keyboard focus.
class PickerColorSwatch : public QXColorSwatch {
public:
    PickerColorSwatch(const QColor& color, QWidget* parent)
        : QXColorSwatch(parent)
    {
        setColor(color);
        setFixedSize(PickerSwatchSize, PickerSwatchSize);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the swatch when the pointer enters or leaves; paintEvent relies on that
        // to show and remove the frame.
        setAttribute(Qt::WA_Hover);
        setProperty(PickerSwatchColorProperty, color);
        setToolTip(color.name(QColor::HexRgb));
        setAccessibleName(color.name(QColor::HexRgb));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base class paints first so that the frame lies on top of the colour.
        QXColorSwatch::paintEvent(event);
        if (!underMouse() && !hasFocus())
            return;
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Highlight));
        // A one-pixel outline reaches one pixel past the rectangle's width and height. Taking one
        // off each puts the right and bottom edges of an 18 pixel swatch on pixel 17, inside the
        // widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

void QXThemedColorPicker::setColorWell(QXColorWell* well)
{
    m_colorWell = well;
}

QList<QColor> QXThemedColorPicker::systemColors()
{
    // White, black, then the desktop's red, brown, orange, yellow, green, blue, purple and pink in the
    // shades of the current appearance.
    if (qv::isDarkAppearance())
        return { Qt::white, Qt::black, QColor(0xff, 0x45, 0x3a), QColor(0xac, 0x8e, 0x68), QColor(0xff, 0x9f, 0x0a), QColor(0xff, 0xd6, 0x0a),
            QColor(0x32, 0xd7, 0x4b), QColor(0x0a, 0x84, 0xff), QColor(0xbf, 0x5a, 0xf2), QColor(0xff, 0x37, 0x5f) };
    return { Qt::white, Qt::black, QColor(0xff, 0x3b, 0x30), QColor(0xa2, 0x84, 0x5e), QColor(0xff, 0x95, 0x00), QColor(0xff, 0xcc, 0x00),
        QColor(0x28, 0xcd, 0x41), QColor(0x00, 0x7a, 0xff), QColor(0xaf, 0x52, 0xde), QColor(0xff, 0x2d, 0x55) };
}

QList<double> QXThemedColorPicker::variationSteps(int column)
{
    if (column == 0)
        return { -0.05, -0.15, -0.25, -0.35, -0.5 };
    if (column == 1)
        return { 0.5, 0.35, 0.25, 0.15, 0.05 };
    return { 0.8, 0.6, 0.4, -0.25, -0.5 };
}

QColor QXThemedColorPicker::colorForColorAdjustedByPercent(const QColor& color, double percent)
{
    const QColor hsl = color.toHsl();
    const double lightness = hsl.lightnessF();
    // A positive step covers that share of the distance to white, a negative one that share of the
    // distance to black. From lightness 0.4, a step of 0.6 gives 0.4 + 0.6 * 0.6 = 0.76 and a step
    // of -0.25 gives 0.3.
    const double adjusted = percent > 0 ? lightness + (1 - lightness) * percent : lightness + lightness * percent;
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(std::clamp(adjusted, 0.0, 1.0)), hsl.alphaF()).toRgb();
}

QList<QColor> QXThemedColorPicker::variationsOfColor(const QColor& color)
{
    const QList<QColor> bases = systemColors();
    // Relies on white and black being the first two base colours. QColor equality includes alpha,
    // so a translucent white gets the general steps.
    const int column = color == bases[0] ? 0 : color == bases[1] ? 1
                                                                 : 2;
    QList<QColor> variations;
    for (double step : variationSteps(column))
        variations.append(colorForColorAdjustedByPercent(color, step));
    return variations;
}

QList<QAbstractButton*> QXThemedColorPicker::swatches()
{
    // Called for its side effect: it has loadView() run if the view does not exist yet, and until
    // then the list is empty. The two button getters do the same.
    static_cast<void>(view());
    return m_swatches;
}

QPushButton* QXThemedColorPicker::defaultColorButton()
{
    static_cast<void>(view());
    return m_defaultColorButton;
}

QPushButton* QXThemedColorPicker::showColorsButton()
{
    static_cast<void>(view());
    return m_showColorsButton;
}

void QXThemedColorPicker::loadView()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("QXThemedColorPicker"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);

    // The grid must already be installed on its widget, since that widget becomes the swatch's
    // parent and owner; m_swatches only refers to it. The colour is captured by value because the
    // reference would not outlive the loop.
    auto addSwatch = [this](QGridLayout* grid, const QColor& color, int row, int column) {
        auto* swatch = new PickerColorSwatch(color, grid->parentWidget());
        QObject::connect(swatch, &QAbstractButton::clicked, swatch, [this, color] { pickColor(color); });
        grid->addWidget(swatch, row, column);
        m_swatches.append(swatch);
    };

    const QList<QColor> bases = systemColors();
    auto* baseRow = new QWidget(content);
    auto* baseGrid = new QGridLayout(baseRow);
    baseGrid->setContentsMargins(0, 0, 0, 0);
    baseGrid->setSpacing(2);
    for (int column = 0; column < bases.size(); ++column)
        addSwatch(baseGrid, bases[column], 0, column);
    layout->addWidget(baseRow);

    auto* variationsBox = new QWidget(content);
    auto* variationsGrid = new QGridLayout(variationsBox);
    variationsGrid->setContentsMargins(0, 0, 0, 0);
    variationsGrid->setSpacing(2);
    // Filled column by column, so after the ten base swatches the one at a given row and column
    // has index 10 + 5 * column + row in m_swatches: the second variation of red, column 2, is
    // number 21.
    for (int column = 0; column < bases.size(); ++column) {
        const QList<QColor> variations = variationsOfColor(bases[column]);
        for (int row = 0; row < variations.size(); ++row)
            addSwatch(variationsGrid, variations[row], row, column);
    }
    layout->addWidget(variationsBox);

    auto* buttons = new QHBoxLayout;
    m_defaultColorButton = new QPushButton(qv::localizedString(QStringLiteral("Default Color")), content);
    m_defaultColorButton->setObjectName(QStringLiteral("defaultColorButton"));
    QObject::connect(m_defaultColorButton, &QPushButton::clicked, m_defaultColorButton, [this] { pickDefaultColor(); });
    m_showColorsButton = new QPushButton(qv::localizedString(QStringLiteral("Show Colors…")), content);
    m_showColorsButton->setObjectName(QStringLiteral("showColorsButton"));
    QObject::connect(m_showColorsButton, &QPushButton::clicked, m_showColorsButton, [this] { showAllColors(); });
    buttons->addWidget(m_defaultColorButton);
    buttons->addStretch(1);
    buttons->addWidget(m_showColorsButton);
    layout->addLayout(buttons);
    setView(content);
}

void QXThemedColorPicker::pickColor(const QColor& color)
{
    pick(qv::Color::colorWithQColor(color));
}

void QXThemedColorPicker::pickDefaultColor()
{
    pick(qv::Color::textColor());
}

void QXThemedColorPicker::pick(const qv::Ref<qv::Color>& color)
{
    // The well may have been destroyed while the popover was open. Closing comes last because the
    // popover owns this picker, so no member should be used after it.
    if (m_colorWell)
        m_colorWell->paletteDidSetColor(color);
    closePopover();
}

void QXThemedColorPicker::showAllColors()
{
    if (m_colorWell)
        m_colorWell->activate();
    closePopover();
}

void QXThemedColorPicker::popoverWillShow(qv::Popover& popover)
{
    m_popover = &popover;
}

void QXThemedColorPicker::popoverDidClose(qv::Popover& popover)
{
    // Only the popover currently remembered clears the pointer, so a late close of an earlier one
    // does not detach the picker from its new popover.
    if (m_popover == &popover)
        m_popover = nullptr;
}

void QXThemedColorPicker::closePopover()
{
    if (m_popover)
        m_popover->close();
}
