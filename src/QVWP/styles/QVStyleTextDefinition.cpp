// The one-line summary of what a style defines itself, shown by the format inspector and as the tooltip
// of the style list.

#include "QVWP/styles/QVStyle.h"

#include "QVWP/styles/QVStyleStrings.h"
#include "QVWP/styles/QVWPColorExtensions.h"

namespace {

using QVStyleStrings::localized;

QString points(double value)
{
    // Rounds to one decimal and keeps it for whole numbers: 12 gives "12.0 pt" and 13.37 gives
    // "13.4 pt".
    return QString::asprintf("%2.1f pt", value);
}

QString labelled(const char* label, double value)
{
    return localized(label) + QStringLiteral(": ") + points(value);
}

// A value without a case gives a null string, which the caller appends after its label like any
// other name.
QString transformName(qint64 transform)
{
    switch (transform) {
    case QVStyle::TransformNone: return localized("None");
    case QVStyle::TransformLowerCase: return localized("Lower Case");
    case QVStyle::TransformUpperCase: return localized("Upper Case");
    case QVStyle::TransformCapitalized: return localized("Capitalized");
    default: return QString();
    }
}

// Returns the lookup key, not the translated word, so that null can mark an unknown alignment;
// textDefinition then leaves the piece out. The numbering matters: 1 is right and 2 is centred.
const char* alignmentName(qint64 alignment)
{
    switch (alignment) {
    case 0: return "Left";
    case 1: return "Right";
    case 2: return "Centered";
    case 3: return "Justified";
    case 4: return "Natural";
    default: return nullptr;
    }
}

// These are lookup keys too, and the caller translates them. textDefinition filters out
// PaginateNone beforehand, so "Normal" is what it shows for a value that has no case here.
const char* paginationName(qint64 pagination)
{
    switch (pagination) {
    case QVStyle::PaginateSceneHeading: return "Scene Heading";
    case QVStyle::PaginateAction: return "Action";
    case QVStyle::PaginateCharacter: return "Character";
    case QVStyle::PaginateParenthetical: return "Parenthetical";
    case QVStyle::PaginateDialogue: return "Dialog";
    case QVStyle::PaginateShot: return "Shot";
    case QVStyle::PaginateTransition: return "Transition";
    default: return "Normal";
    }
}

} // namespace

// Each getter is read only after its "defines" test, so inherited values stay out of the list.
// Pieces appear in the order of the tests, and the parent's name is put in front at the end. With
// English words, a style under "Body" that sets size 14 and bold gives "Body + 14.0 pt, Bold".
QString QVStyle::textDefinition() const
{
    QString text;
    auto add = [&text](const QString& piece) {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += piece;
    };
    // "Not ..." pieces say nothing for the default style, whose "off" is the plain state.
    auto addSwitch = [&](bool on, const char* onText, const char* offText) {
        if (on)
            add(localized(onText));
        else if (!m_isDefaultStyle)
            add(localized(offText));
    };

    if (definesFont()) {
        // The style can define a font and still get null here; the piece then keeps its label
        // without a family name.
        const qv::RefPtr<qv::Font> own = font();
        add(localized("Font") + QStringLiteral(": ") + (own ? own->familyName() : QString()));
    }
    if (definesFontSize())
        add(points(fontSize()));
    if (definesHasBoldFontWeight())
        addSwitch(hasBoldFontWeight(), "Bold", "Not Bold");
    if (definesHasItalicFontStyle())
        addSwitch(hasItalicFontStyle(), "Italic", "Not Italic");
    if (definesUnderlineStyle())
        addSwitch(underlineStyle() != 0, "Underlined", "Not Underlined");
    if (definesForegroundColor()) {
        const qv::RefPtr<qv::Color> color = foregroundColor();
        // A null colour is described as black. Otherwise the hexadecimal form is used, so pure red
        // reads "Color:#ff0000".
        add(localized("Color") + u':' + (color ? QVWPExtensions::stringValue(*color) : localized("Black")));
    }
    if (definesTextTransform())
        add(localized("Text Transform") + u':' + transformName(textTransform()));
    if (definesHeaderLevel()) {
        // Level 0 means body text, except in the default style, where the number itself is
        // written.
        const qint64 level = headerLevel();
        add(localized("Level") + QStringLiteral(": ")
            + (level != 0 || m_isDefaultStyle ? QString::asprintf(" %lld", static_cast<long long>(level)) : localized("Body Text")));
    }
    if (definesAlignment()) {
        if (const char* name = alignmentName(alignment()))
            add(localized(name));
    }
    if (definesParagraphSpacingBefore() || definesParagraphSpacing()) {
        // Both distances go into one piece, so no comma parts them: 12 before and 6 after give
        // "Spacing Before: 12.0 pt After: 6.0 pt".
        QString spacing = localized("Spacing");
        if (definesParagraphSpacingBefore())
            spacing += u' ' + labelled("Before", paragraphSpacingBefore());
        if (definesParagraphSpacing())
            spacing += u' ' + labelled("After", paragraphSpacing());
        add(spacing);
    }
    if (definesFirstLineHeadIndent())
        add(labelled("First Line", firstLineHeadIndent()));
    if (definesHeadIndent())
        add(labelled("Left", headIndent()));
    if (definesTailIndent())
        add(labelled("Right", tailIndent()));
    if (definesDefaultTabInterval())
        add(labelled("Default Tab Interval", defaultTabInterval()));
    if (definesPaginationStyle() && paginationStyle() != PaginateNone)
        add(localized("Paginate as") + u' ' + localized(paginationName(paginationStyle())));
    // This and the three switches below bypass addSwitch, so their "off" wording is written for
    // the default style as well.
    if (definesPageBreakBefore())
        add(localized(pageBreakBefore() ? "Page Break Before" : "No Page Break Before"));
    if (definesPageBreakAfter())
        add(localized(pageBreakAfter() ? "Page Break After" : "No Page Break After"));
    if (definesKeepWithNext())
        add(localized(keepWithNext() ? "Keep with next" : "No keep with next"));
    if (definesAvoidsWidowsAndOrphans())
        add(localized(avoidsWidowsAndOrphans() ? "Widow/Orphan control" : "No Widow/Orphan control"));

    // Has to come last, since it needs to know whether any piece was added: with none the parent's
    // name stands alone, without " + ". An unnamed parent leaves the text unchanged.
    if (m_parentStyle) {
        const QString parentName = m_parentStyle->displayName();
        if (!parentName.isEmpty())
            text = text.isEmpty() ? parentName : parentName + QStringLiteral(" + ") + text;
    }
    return text;
}
