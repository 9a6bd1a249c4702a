/*
 * Judges the whole text on each call, not just the typed character: first every character, then
 * whether the store already has a snippet with that trigger. validate wraps this check for the
 * line edit and keeps the message of the latest call.
 */
#include "QuorvelApp/shell/preferences/QXSnippetFormatter.h"

#include "QVAppKit/editors/editor/snippets/QXSnippetController.h"

#include "platform/foundation/LocalizedString.h"

QXSnippetFormatter::QXSnippetFormatter(QObject* parent)
    : QValidator(parent)
{
}

bool QXSnippetFormatter::isIllegalCharacter(QChar character)
{
    // Punctuation includes the hyphen and the underscore, so "a-b" and "a_b" are refused, while a
    // symbol such as "+" passes.
    if (character.isSpace() || character.isPunct())
        return true;
    const QChar::Category category = character.category();
    return category == QChar::Other_Control || category == QChar::Other_NotAssigned;
}

bool QXSnippetFormatter::isPartialStringValid(const QString& partial, QString* error) const
{
    for (const QChar character : partial) {
        if (isIllegalCharacter(character)) {
            if (error)
                *error = qv::localizedString("snippet triggers can't contain spaces.");
            return false;
        }
    }
    if (m_snippetController) {
        const qv::RefPtr<QXSnippet> owner = m_snippetController->snippetForShortcut(partial);
        // Compares objects, not texts; with no current snippet, a trigger found in the store
        // always counts as taken.
        if (owner && owner.get() != m_currentSnippet.get()) {
            if (error)
                *error = qv::localizedString("This trigger is in use by another snippet.");
            return false;
        }
    }
    return true;
}

QValidator::State QXSnippetFormatter::validate(QString& input, int&) const
{
    m_lastError.clear();
    return isPartialStringValid(input, &m_lastError) ? Acceptable : Invalid;
}
