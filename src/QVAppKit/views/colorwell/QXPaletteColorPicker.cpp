/*
 * Runs a row of round label buttons whose look is held in two dynamic properties, a diameter and a
 * badge. updateButtonForTag writes them and requests a repaint, and the button's paintEvent turns
 * them into an image through circleImageWithColor. The chosen tag is read afresh from the object
 * each time the view is about to appear; pointer events then alter only the look, while a click
 * changes the tag and reports to the delegate. Tag 0 stands for no choice and matches no button.
 */
#include "QVAppKit/views/colorwell/QXPaletteColorPicker.h"

#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/text/Color.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

const char* const PaletteDiameterProperty = "paletteDiameter";
const char* const PaletteBadgeProperty = "paletteBadge";

// A round label button; it paints its circle and badge as vectors at the current size.
class PaletteButton : public QAbstractButton {
public:
    PaletteButton(QXPaletteColorPicker& picker, int tag, QWidget* parent)
        : QAbstractButton(parent)
        , m_picker(picker)
        , m_tag(tag)
    {
        // The widget is 22 x 22 from the start, large enough for the hover diameter of 20, so
        // growing the circle never moves its neighbours.
        setFixedSize(int(QXPaletteColorPicker::HoverDiameter) + 2, int(QXPaletteColorPicker::HoverDiameter) + 2);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double diameter = property(PaletteDiameterProperty).toDouble();
        // An unset property reads as 0, and circleImageWithColor asserts a diameter above 2, so
        // such a button paints nothing.
        if (diameter <= 2)
            return;
        const int badge = property(PaletteBadgeProperty).toInt();
        const QImage image = QXPaletteColorPicker::circleImageWithColor(QXTheme::systemColorForTag(m_tag), diameter, badge, devicePixelRatioF());
        QPainter painter(this);
        // Centres the circle in the widget: at the resting diameter of 16 it starts at (22 - 16) /
        // 2 = 3 on both axes.
        painter.drawImage(QRectF((width() - diameter) / 2, (height() - diameter) / 2, diameter, diameter), image);
    }
    void enterEvent(QEnterEvent* event) override
    {
        QAbstractButton::enterEvent(event);
        m_picker.pointerEntered(m_tag);
    }
    void leaveEvent(QEvent* event) override
    {
        QAbstractButton::leaveEvent(event);
        m_picker.pointerExited(m_tag);
    }

private:
    // A plain reference, used on every enter and leave, so the picker must outlive its buttons.
    QXPaletteColorPicker& m_picker;
    int m_tag;
};

// The colour of an object's "color" value, or an invalid colour.
QColor labelColorOf(const qv::Object* object)
{
    if (!object)
        return QColor();
    const qv::Value value = object->valueForKey(QStringLiteral("color"));
    if (const auto* color = dynamic_cast<const qv::Color*>(value.objectPointer()))
        return color->toQColor();
    return QColor();
}

} // namespace

void QXPaletteColorPicker::loadView()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("QXPaletteColorPicker"));
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    const QStringList names { QStringLiteral("Red"), QStringLiteral("Orange"), QStringLiteral("Yellow"), QStringLiteral("Green"), QStringLiteral("Blue"),
        QStringLiteral("Purple"), QStringLiteral("Gray") };
    // Tags count from 1 and list positions from 0, hence the tag - 1 here and in the lookups
    // below.
    for (int tag = 1; tag <= 7; ++tag) {
        auto* button = new PaletteButton(*this, tag, content);
        button->setAccessibleName(qv::localizedString(names[tag - 1]));
        button->setToolTip(button->accessibleName());
        QObject::connect(button, &QAbstractButton::clicked, button, [this, tag] { changeColorAction(tag); });
        layout->addWidget(button);
        // The button must be in the list before updateButtonForTag runs, because that method
        // ignores tags beyond the list's size; the other way round the button would have no
        // diameter and stay blank.
        m_buttons.append(button);
        updateButtonForTag(tag, Diameter, NoBadge);
    }
    setView(content);
}

QAbstractButton* QXPaletteColorPicker::buttonForTag(int tag)
{
    // Loading the view first fills m_buttons, so a valid tag finds its button even before the
    // picker has been shown.
    static_cast<void>(view());
    return tag >= 1 && tag <= m_buttons.size() ? m_buttons[tag - 1] : nullptr;
}

double QXPaletteColorPicker::diameterForTag(int tag)
{
    QAbstractButton* button = buttonForTag(tag);
    return button ? button->property(PaletteDiameterProperty).toDouble() : 0;
}

int QXPaletteColorPicker::badgeForTag(int tag)
{
    QAbstractButton* button = buttonForTag(tag);
    return button ? button->property(PaletteBadgeProperty).toInt() : NoBadge;
}

// Every button is reset to the resting diameter, which also drops a hover look left from an
// earlier showing.
void QXPaletteColorPicker::viewWillAppear()
{
    m_selectedTag = int(QXThemeRegistry::currentTheme().tagForThemeColor(labelColorOf(m_object.get())));
    for (int tag = 1; tag <= 7; ++tag)
        updateButtonForTag(tag, Diameter, tag == m_selectedTag ? DotBadge : NoBadge);
}

// The badge previews what a click would do. With tag 3 chosen, entering 3 shows the cross and
// entering 5 shows the dot.
void QXPaletteColorPicker::pointerEntered(int tag) { updateButtonForTag(tag, HoverDiameter, tag == m_selectedTag ? CrossBadge : DotBadge); }

void QXPaletteColorPicker::pointerExited(int tag) { updateButtonForTag(tag, Diameter, tag == m_selectedTag ? DotBadge : NoBadge); }

void QXPaletteColorPicker::changeColorAction(int tag)
{
    const int old = m_selectedTag;
    // A click toggles: with 3 chosen, clicking 3 gives 0 and clicking 5 gives 5.
    m_selectedTag = tag == old ? 0 : tag;
    const QColor color = QXThemeRegistry::currentTheme().themeColorForTag(m_selectedTag);
    // Either tag may be 0 here, when nothing was chosen before or is chosen now;
    // updateButtonForTag ignores it.
    updateButtonForTag(old, Diameter, NoBadge);
    updateButtonForTag(m_selectedTag, Diameter, DotBadge);
    // The delegate is told last, when selectedTag and the buttons already show the new state.
    if (m_delegate)
        m_delegate->makeObjectSetColor(m_object.get(), color);
}

void QXPaletteColorPicker::updateButtonForTag(int tag, double diameter, int badge)
{
    if (tag < 1 || tag > m_buttons.size())
        return;
    QAbstractButton* button = m_buttons[tag - 1];
    button->setProperty(PaletteDiameterProperty, diameter);
    button->setProperty(PaletteBadgeProperty, badge);
    button->update();
}

QImage QXPaletteColorPicker::circleImageWithColor(const QColor& color, double diameter, int badge, double scale)
{
    QV_ASSERT_PARAMETER(diameter > 2);
    if (badge == PlusBadge || badge == CrossBadge)
        QV_ASSERT_PARAMETER(diameter > 10);
    // Rounding up keeps a fractional size from being cut off: 16 points at a scale of 1.3 make
    // 20.8, so 21 pixels.
    QImage image(QSize(int(std::ceil(diameter * scale)), int(std::ceil(diameter * scale))), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is created, so all the drawing below is in points whatever the scale.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = color;
    fill.setAlphaF(0.78f);
    painter.setPen(QPen(color, 1));
    painter.setBrush(fill);
    // The inset of 1 leaves room for the outline, half of whose one-point width lies outside the
    // ellipse.
    painter.drawEllipse(QRectF(1, 1, diameter - 2, diameter - 2));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const double middle = diameter / 2;
    if (badge == DotBadge)
        painter.drawEllipse(QRectF((diameter - 5) / 2, (diameter - 5) / 2, 5, 5));
    if (badge == PlusBadge || badge == CrossBadge) {
        // A plus, or the plus turned into a cross, 10 points across, in white only where the circle is.
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        // Moving the origin to the middle makes the rotation turn about the circle's centre and
        // lets both bars be given symmetrically around zero.
        painter.translate(middle, middle);
        if (badge == CrossBadge)
            painter.rotate(45);
        painter.drawRect(QRectF(-4, -0.9, 8, 1.8));
        painter.drawRect(QRectF(-0.9, -4, 1.8, 8));
    }
    return image;
}
