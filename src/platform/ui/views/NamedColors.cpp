/*
 * Answers colours by name from a table of small functions, each picking a role of the application
 * palette or a fixed shade. namedColor finds the function and runs it with the current palette and
 * the answer of isDarkAppearance. Only the table is kept between calls, never a colour, so callers
 * that store a result must ask again after a palette change.
 */
#include "platform/ui/views/NamedColors.h"

#include <QApplication>
#include <QHash>
#include <QPalette>

#include <functional>

namespace qv {

bool isDarkAppearance()
{
    // A window grey of 50 has lightness about 0.2 and counts as dark; 240 gives about 0.94 and
    // counts as light. Exactly 0.5 is light.
    return QApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

namespace {

QColor withAlpha(QColor color, double alpha)
{
    // Replaces the colour's alpha rather than scaling it; the parameter is a copy, so the caller's
    // colour is untouched.
    color.setAlphaF(float(alpha));
    return color;
}

using Maker = std::function<QColor(const QPalette&, bool dark)>;

const QHash<QString, Maker>& table()
{
    // Built once, on the first lookup. The entries read the palette only when called, so building
    // the table fixes no colour. The entries that read Highlight name the Active group, so they do
    // not vary with the palette's current group. A new name needs only a new entry here.
    static const QHash<QString, Maker> makers = {
        { "windowBackgroundColor", [](const QPalette& p, bool) { return p.color(QPalette::Window); } },
        { "controlBackgroundColor", [](const QPalette& p, bool) { return p.color(QPalette::Base); } },
        { "textBackgroundColor", [](const QPalette& p, bool) { return p.color(QPalette::Base); } },
        { "textColor", [](const QPalette& p, bool) { return p.color(QPalette::Text); } },
        { "labelColor", [](const QPalette& p, bool) { return p.color(QPalette::WindowText); } },
        { "secondaryLabelColor", [](const QPalette& p, bool) { return withAlpha(p.color(QPalette::WindowText), 0.55); } },
        { "tertiaryLabelColor", [](const QPalette& p, bool) { return withAlpha(p.color(QPalette::WindowText), 0.26); } },
        { "separatorColor", [](const QPalette& p, bool dark) { return dark ? p.color(QPalette::Light) : p.color(QPalette::Mid); } },
        { "gridColor", [](const QPalette& p, bool dark) { return dark ? p.color(QPalette::Dark).lighter(130) : p.color(QPalette::Midlight); } },
        { "headerColor", [](const QPalette& p, bool) { return p.color(QPalette::Mid); } },
        { "selectedContentBackgroundColor", [](const QPalette& p, bool) { return p.color(QPalette::Active, QPalette::Highlight); } },
        { "unemphasizedSelectedContentBackgroundColor", [](const QPalette& p, bool dark) { return dark ? QColor(70, 70, 70) : QColor(220, 220, 220); } },
        { "selectedTextColor", [](const QPalette& p, bool) { return p.color(QPalette::HighlightedText); } },
        { "linkColor", [](const QPalette& p, bool) { return p.color(QPalette::Link); } },
        { "controlAccentColor", [](const QPalette& p, bool) { return p.color(QPalette::Active, QPalette::Highlight); } },
        { "findHighlightColor", [](const QPalette&, bool dark) { return dark ? QColor(178, 140, 0) : QColor(255, 255, 0); } },
    };
    return makers;
}

} // namespace

QColor namedColor(const QString& name)
{
    const auto it = table().constFind(name);
    // Names must match exactly, including case; callers can test the result with isValid().
    if (it == table().cend())
        return {};
    return (*it)(QApplication::palette(), isDarkAppearance());
}

} // namespace qv
