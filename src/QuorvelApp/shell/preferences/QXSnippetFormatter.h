#pragma once

// Checks a snippet's shortcut (its trigger) keystroke by keystroke: no blank, newline, punctuation,
// control or unassigned character, and no shortcut another snippet of the store already has (the snippet
// being edited may keep its own). As a line edit's validator it refuses a rejected keystroke, which is
// then not inserted, and keeps the message for the field to show.

#include "QVAppKit/editors/editor/snippets/QXSnippet.h"

#include "platform/foundation/Object.h"

#include <QValidator>

class QXSnippetController;

class QXSnippetFormatter : public QValidator {
public:
    explicit QXSnippetFormatter(QObject* parent = nullptr);

    // The store whose shortcuts count as taken (unowned).
    void setSnippetController(QXSnippetController* controller) { m_snippetController = controller; }
    // The snippet being edited; its own shortcut does not count as taken.
    void setCurrentSnippet(QXSnippet* snippet) { m_currentSnippet = qv::WeakPtr<QXSnippet>(snippet); }
    QXSnippet* currentSnippet() const { return m_currentSnippet.get(); }

    static bool isIllegalCharacter(QChar character);
    // Whether the partial shortcut may stand; when not, `error` says why.
    bool isPartialStringValid(const QString& partial, QString* error) const;
    const QString& lastError() const { return m_lastError; }

    State validate(QString& input, int& position) const override;

private:
    QXSnippetController* m_snippetController { nullptr };
    qv::WeakPtr<QXSnippet> m_currentSnippet;
    mutable QString m_lastError;
};
