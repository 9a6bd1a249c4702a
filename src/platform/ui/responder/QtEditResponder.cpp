#include "platform/ui/responder/QtEditResponder.h"

#include "platform/ui/responder/UserInterfaceItem.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace qv {

namespace {

class QtEditResponder : public QObject, public Responder {
public:
    explicit QtEditResponder(QWidget* widget)
        : QObject(widget), m_widget(widget)
    {
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
            m_line = spin->findChild<QLineEdit*>();
        else
            m_line = qobject_cast<QLineEdit*>(widget);
        m_text = qobject_cast<QTextEdit*>(widget);
        m_plain = qobject_cast<QPlainTextEdit*>(widget);
        add(QStringLiteral("undo"), &QLineEdit::undo, &QTextEdit::undo, &QPlainTextEdit::undo);
        add(QStringLiteral("redo"), &QLineEdit::redo, &QTextEdit::redo, &QPlainTextEdit::redo);
        add(QStringLiteral("cut"), &QLineEdit::cut, &QTextEdit::cut, &QPlainTextEdit::cut);
        add(QStringLiteral("copy"), &QLineEdit::copy, &QTextEdit::copy, &QPlainTextEdit::copy);
        add(QStringLiteral("paste"), &QLineEdit::paste, &QTextEdit::paste, &QPlainTextEdit::paste);
        add(QStringLiteral("selectAll"), &QLineEdit::selectAll, &QTextEdit::selectAll, &QPlainTextEdit::selectAll);
        addActionHandler(QStringLiteral("delete"), [this](QObject*) {
            if (m_line)
                m_line->del();
            else if (m_text)
                m_text->textCursor().removeSelectedText();
            else if (m_plain)
                m_plain->textCursor().removeSelectedText();
        });
    }

    bool validateUserInterfaceItem(UserInterfaceItem& item) override
    {
        const QString action = item.action();
        const bool readOnly = m_line ? m_line->isReadOnly() : m_text ? m_text->isReadOnly()
                                                                     : m_plain && m_plain->isReadOnly();
        const bool hasSelection = m_line ? m_line->hasSelectedText()
            : m_text                     ? m_text->textCursor().hasSelection()
                                         : m_plain && m_plain->textCursor().hasSelection();
        if (action == u"copy")
            return hasSelection;
        if (action == u"cut" || action == u"delete")
            return hasSelection && !readOnly;
        if (action == u"paste")
            return !readOnly;
        if (action == u"undo")
            return m_line ? m_line->isUndoAvailable() : m_text ? m_text->document()->isUndoAvailable()
                                                               : m_plain && m_plain->document()->isUndoAvailable();
        if (action == u"redo")
            return m_line ? m_line->isRedoAvailable() : m_text ? m_text->document()->isRedoAvailable()
                                                               : m_plain && m_plain->document()->isRedoAvailable();
        return true;
    }

private:
    template<typename L, typename T, typename P>
    void add(const QString& action, L line, T text, P plain)
    {
        addActionHandler(action, [this, line, text, plain](QObject*) {
            if (m_line)
                (m_line->*line)();
            else if (m_text)
                (m_text->*text)();
            else if (m_plain)
                (m_plain->*plain)();
        });
    }

    QPointer<QWidget> m_widget;
    QLineEdit* m_line { nullptr };
    QTextEdit* m_text { nullptr };
    QPlainTextEdit* m_plain { nullptr };
};

} // namespace

Responder* qtEditResponderForWidget(QWidget* widget)
{
    const bool served = qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget)
        || qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget);
    if (!served)
        return nullptr;
    // A QObject child with no object name of its own: found again by its class.
    for (QObject* child : widget->children()) {
        if (auto* responder = dynamic_cast<QtEditResponder*>(child))
            return responder;
    }
    return new QtEditResponder(widget);
}

} // namespace qv
