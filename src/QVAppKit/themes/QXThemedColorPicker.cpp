/*
 * Fills a popover with a row of base colours, a block of lighter and darker mixes of them, and two
 * buttons, then passes the user's choice to a colour well. loadView builds everything and records
 * the swatches and buttons, so the accessors ask for the view before reading those members. A
 * swatch click and the default-colour button both end in pick, which informs the well and then
 * closes the popover; the other button activates the well instead. The popover itself is known
 * only between popoverWillShow and popoverDidClose, and closing does nothing outside that span.
 */
#include "QVAppKit/themes/QXThemedColorPicker.h"

#include "QVAppKit/colorwell/QXColorWell.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/text/Color.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int PickerSwatchSize = 18;
constexpr int PickerVariationSteps = 3; // lighter ones above the base colour's row, darker ones below

const char* const PickerSwatchColorProperty = "swatchColor";

// One colour square; the border darkens under the mouse and shows the keyboard focus.
class PickerColorSwatch : public QAbstractButton {
public:
    // The swatch copies its colour and also publishes it as a dynamic property, since code outside
    // this file sees swatches only as QAbstractButton and cannot reach m_color.
    PickerColorSwatch(const QColor& color, QWidget* parent)
        : QAbstractButton(parent)
        , m_color(color)
    {
        setFixedSize(PickerSwatchSize, PickerSwatchSize);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        // Hover tracking makes Qt repaint the swatch when the mouse enters or leaves; paintEvent
        // reads underMouse and would otherwise keep a stale border.
        setAttribute(Qt::WA_Hover);
        setProperty(PickerSwatchColorProperty, color);
        setToolTip(color.name(QColor::HexRgb));
        setAccessibleName(color.name(QColor::HexRgb));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // An 18 x 18 swatch leaves a margin of one pixel, so the filled square is 16 x 16.
        const QRect square = rect().adjusted(1, 1, -1, -1);
        painter.fillRect(square, m_color);
        const bool emphasised = underMouse() || hasFocus();
        painter.setPen(emphasised ? palette().color(QPalette::Highlight) : QColor(0, 0, 0, 60));
        // A one-pixel pen draws a rectangle one pixel wider and taller than its size, so the
        // outline is given 15 x 15 to land on the outermost pixels of the 16 x 16 fill.
        painter.drawRect(square.adjusted(0, 0, -1, -1));
    }

private:
    QColor m_color;
};

} // namespace

// The well may be null: pick and showAllColors test it, and then merely close the popover.
void QXThemedColorPicker::setColorWell(QXColorWell* well)
{
    m_colorWell = well;
}

// The order fixes the columns: loadView uses a colour's index here as its column in both the base
// row and the block of variations.
QList<QColor> QXThemedColorPicker::systemColors()
{
    // Red, orange, yellow, green, mint, teal, cyan, blue, indigo, purple, pink, brown, grey, black.
    return {
        QColor(0xff, 0x3b, 0x30), QColor(0xff, 0x95, 0x00), QColor(0xff, 0xcc, 0x00), QColor(0x28, 0xcd, 0x41),
        QColor(0x00, 0xc7, 0xbe), QColor(0x59, 0xad, 0xc4), QColor(0x55, 0xbe, 0xf0), QColor(0x00, 0x7a, 0xff),
        QColor(0x58, 0x56, 0xd6), QColor(0xaf, 0x52, 0xde), QColor(0xff, 0x2d, 0x55), QColor(0xa2, 0x84, 0x5e),
        QColor(0x8e, 0x8e, 0x93), QColor(0x00, 0x00, 0x00)
    };
}

// Returns twice PickerVariationSteps colours, six here, whichever branch runs, so the columns of
// the grid have equal height. The base colour itself is not among them. Alpha is not carried over:
// the mixes are opaque.
QList<QColor> QXThemedColorPicker::variationsOfColor(const QColor& color)
{
    // Mixed towards white above and towards black below, in equal steps. Black has nothing darker: its
    // column is a ramp of greys from nearly white down to nearly black.
    auto mix = [](const QColor& from, const QColor& to, double amount) {
        // An amount of 0 gives `from` and 1 gives `to`. For example, a green channel of 59 mixed
        // 0.6 towards white becomes 59 + 196 * 0.6, about 177.
        return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * amount),
            float(from.greenF() + (to.greenF() - from.greenF()) * amount),
            float(from.blueF() + (to.blueF() - from.blueF()) * amount));
    };
    QList<QColor> variations;
    if (color.lightness() == 0) {
        // The white share falls from 0.78 to 0.13 in steps of 0.13, so the channels run from about
        // 199 down to about 33.
        for (int step = 2 * PickerVariationSteps; step >= 1; --step)
            variations.append(mix(color, Qt::white, 0.13 * step));
        return variations;
    }
    // The white shares are 0.6, 0.4 and 0.2, so the lightest is on top; the loop below continues
    // with black shares of 0.2, 0.4 and 0.6, which puts the darkest at the bottom.
    for (int step = PickerVariationSteps; step >= 1; --step)
        variations.append(mix(color, Qt::white, 0.2 * step));
    for (int step = 1; step <= PickerVariationSteps; ++step)
        variations.append(mix(color, Qt::black, 0.2 * step));
    return variations;
}

// Lists the base colours first, then the variations column by column. With 14 bases and 6
// variations each there are 98 swatches, and the variation at a given column and row has index 14
// + 6 * column + row.
QList<QAbstractButton*> QXThemedColorPicker::swatches()
{
    // Asking for the view comes first because loadView is what fills m_swatches.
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

    // Creates a swatch under the grid's own widget and appends it to m_swatches, so the order of
    // the calls is the order swatches() reports. The click handler captures the colour by value,
    // because the reference points into a list that is gone once loadView returns. The swatch is
    // also the connection's context, so the connection ends with it.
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

    // The variations have a grid of their own, in which row 0 is the lightest mix; the layout's
    // spacing separates it from the base row.
    auto* variationsBox = new QWidget(content);
    auto* variationsGrid = new QGridLayout(variationsBox);
    variationsGrid->setContentsMargins(0, 0, 0, 0);
    variationsGrid->setSpacing(2);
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
    // The view is handed over last, when the swatches and both button pointers are already in
    // place.
    setView(content);
}

void QXThemedColorPicker::pickColor(const QColor& color)
{
    pick(qv::Color::colorWithQColor(color));
}

// Passes on the text colour object as it is, without the trip through QColor that pickColor makes.
void QXThemedColorPicker::pickDefaultColor()
{
    pick(qv::Color::textColor());
}

// The well hears of the colour before the popover closes. Closing stays the last step, so no
// member is used after the popover has begun to go.
void QXThemedColorPicker::pick(const qv::Ref<qv::Color>& color)
{
    if (m_colorWell)
        m_colorWell->paletteDidSetColor(color);
    closePopover();
}

// Activates the well and sends it no colour, so its present colour is untouched by this step.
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
    // The comparison keeps the late close of an earlier popover from clearing the pointer to one
    // shown since.
    if (m_popover == &popover)
        m_popover = nullptr;
}

void QXThemedColorPicker::closePopover()
{
    if (m_popover)
        m_popover->close();
}
