// The fixed chrome colours and gradients of a theme and its colour labels. None is stored; the ones that
// depend on dark mode read it at each call.

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXUITheme.h"
#include "QVWP/styles/QVWPColorExtensions.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// The level is a fraction from 0 to 1. An 8-bit grey has to be divided by 255.0 and not by 255,
// because 165 / 255 in integers is 0 and would give black.
QColor white(double level) { return QColor::fromRgbF(float(level), float(level), float(level)); }
QColor rgb255(int red, int green, int blue) { return QColor(red, green, blue); }

// Pairs two renderings of one label: the integers give the pale theme colour, and `system` gives
// the saturated one.
struct LabelColor {
    int red, green, blue;
    QColor system;
};

// Tags 1 to 7: red, orange, yellow, green, blue, purple, grey.
const std::array<LabelColor, 7>& labelColors()
{
    // The position is the tag less one, so reordering the entries would change which colour a
    // stored tag stands for.
    static const std::array<LabelColor, 7> labels { {
        { 250, 192, 187, QColor(255, 59, 48) },
        { 247, 222, 186, QColor(255, 149, 0) },
        { 245, 239, 184, QColor(255, 204, 0) },
        { 208, 222, 166, QColor(40, 205, 65) },
        { 191, 220, 255, QColor(0, 122, 255) },
        { 216, 195, 224, QColor(175, 82, 222) },
        { 217, 217, 217, QColor(142, 142, 147) },
    } };
    return labels;
}

} // namespace

QColor QXTheme::statusBorderColor() const { return white(165 / 255.0); }

QXThemeGradient QXTheme::headerBarGradient() const
{
    // Both stops are the same grey, so the dark gradient counts as uniform and paints as a flat
    // colour.
    if (m_darkMode)
        return QXThemeGradient(white(90 / 255.0), white(90 / 255.0));
    return lightHeaderBarGradient();
}

QXThemeGradient QXTheme::lightHeaderBarGradient() const { return QXThemeGradient(Qt::white, Qt::white); }

QColor QXTheme::headerBarBorderColor() const
{
    return m_darkMode ? interfaceColor(QStringLiteral("separatorColor")) : QColor(0xd5, 0xd5, 0xd5);
}

QColor QXTheme::headerBarActiveBorderColor() const
{
    // In dark mode the active and inactive borders are the same separator colour. The light values
    // are HSV fractions: a hue of 0.623 is about 224 degrees, a blue.
    return m_darkMode ? headerBarBorderColor() : QColor::fromHsvF(0.623f, 0.195f, 0.743f);
}

QColor QXTheme::headerBarInactiveBorderColor() const
{
    return m_darkMode ? headerBarBorderColor() : QColor::fromHsvF(0.618f, 0.1f, 0.78f);
}

QColor QXTheme::headerBarColor() const { return interfaceColor(QStringLiteral("controlBackgroundColor")); }

QColor QXTheme::headerBarButtonColor() const { return m_darkMode ? QColor(Qt::white) : QXUITheme::navButtonColor9(); }

QColor QXTheme::headerBarSelectedButtonColor() const { return interfaceColor(QStringLiteral("controlAccentColor")); }

QColor QXTheme::activeSplitViewHighlightColor() const
{
    // This comes from the user defaults and not from the theme's own settings, so switching themes
    // leaves it alone. Text that yields no colour gives white.
    const QString text = qv::UserDefaults::standardUserDefaults().stringForKey(QXThemeActiveSplitViewHighlightColorKey);
    if (const qv::RefPtr<qv::Color> color = QVWPExtensions::colorWithStringValue(text))
        return color->toQColor();
    return Qt::white;
}

QXThemeGradient QXTheme::commentGradient() const
{
    // The first colour comes back at 0.75, so the band starts at c1, lightens to c3 a quarter of
    // the way along, returns to c1 and ends on c2.
    const QColor c1 = rgb255(234, 208, 87), c2 = rgb255(253, 211, 102), c3 = rgb255(244, 225, 131);
    return QXThemeGradient(QGradientStops { { 0.0, c1 }, { 0.25, c3 }, { 0.75, c1 }, { 1.0, c2 } });
}

QColor QXTheme::commentHighlightColor() const { return rgb255(255, 245, 178); }

QColor QXTheme::padBackgroundColor() const { return rgb255(254, 249, 198); }

QXThemeGradient QXTheme::inspectorPaneHeaderGradient() const
{
    // In dark mode the gradient has no stops, so `drawInRect` paints nothing and the caller's own
    // background stays visible.
    if (m_darkMode)
        return QXThemeGradient();
    return QXThemeGradient(QGradientStops { { 0.0, white(0.969) }, { 1.0, white(0.969) } });
}

QColor QXTheme::inspectorPaneHeaderBackgroundColor() const { return white(0.969); }

QColor QXTheme::projectViewFooterBorderColor() const { return rgb255(168, 178, 190); }

// Unlike an empty gradient this one has two stops, so `isNull` is false although its colours are
// fully transparent.
QXThemeGradient QXTheme::projectViewFooterGradient() const { return QXThemeGradient(Qt::transparent, Qt::transparent); }

QColor QXTheme::themeColorForTag(qint64 tag) const
{
    // The range check must come before the subtraction below, which would otherwise index outside
    // the seven entries. Tag 0, the "no label" answer of `tagForThemeColor`, ends here as an
    // invalid colour.
    if (tag < 1 || tag > 7)
        return QColor();
    const LabelColor& label = labelColors()[size_t(tag - 1)];
    return rgb255(label.red, label.green, label.blue);
}

QColor QXTheme::systemColorForTag(qint64 tag)
{
    if (tag < 1 || tag > 7)
        return QColor();
    return labelColors()[size_t(tag - 1)].system;
}

qint64 QXTheme::tagForThemeColor(const QColor& color) const
{
    if (!color.isValid())
        return 0;
    // The match is exact and covers the pale colours alone: (191, 220, 255) gives 5, while the
    // system blue (0, 122, 255) gives 0.
    for (qint64 tag = 1; tag <= 7; ++tag)
        if (themeColorForTag(tag) == color)
            return tag;
    return 0;
}

// The named getters go through the tag table, so they return the pale label colours and not the
// system ones.
QColor QXTheme::redColor() const { return themeColorForTag(1); }
QColor QXTheme::orangeColor() const { return themeColorForTag(2); }
QColor QXTheme::yellowColor() const { return themeColorForTag(3); }
QColor QXTheme::greenColor() const { return themeColorForTag(4); }
QColor QXTheme::blueColor() const { return themeColorForTag(5); }
QColor QXTheme::purpleColor() const { return themeColorForTag(6); }
QColor QXTheme::grayColor() const { return themeColorForTag(7); }
