/*
 * Builds a style name in one pass over the display name's UTF-16 units, copying those allowed at
 * their position and escaping the rest.
 */
#include "QVWP/styles/QVStyleName.h"

namespace QVStyleName {

namespace {

// Letters in the broad sense: every letter and combining-mark category, as a name may carry accents
// written as separate marks.
bool isLetter(QChar c)
{
    switch (c.category()) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

bool isAlphanumeric(QChar c)
{
    switch (c.category()) {
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return isLetter(c);
    }
}

void appendEscaped(QString& name, QChar c)
{
    // The hex is not padded, so a tab becomes "_9_". A character outside the basic plane is two
    // surrogate units, each escaped separately: U+1F600 gives "_d83d__de00_".
    name += u'_';
    name += QString::number(c.unicode(), 16);
    name += u'_';
}

} // namespace

QString styleNameForDisplayName(const QString& displayName)
{
    if (displayName.isEmpty())
        return {};
    QString name;
    // Room for a few escapes without reallocating: a space grows from one unit to four, so two
    // spaces add six.
    name.reserve(displayName.size() + 8);
    for (qsizetype i = 0; i < displayName.size(); ++i) {
        const QChar c = displayName.at(i);
        const bool keep = i == 0 ? (isLetter(c) || c == u'_')
                                 : (isAlphanumeric(c) || c == u'.' || c == u'-' || c == u'_');
        if (keep)
            name += c;
        else
            appendEscaped(name, c);
    }
    return name;
}

} // namespace QVStyleName
