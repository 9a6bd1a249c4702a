/*
 * Gives a Qt text widget a child object that performs the edit actions on it by name. The lookup
 * function returns the existing child or makes one, so building the chain again and again adds no
 * further objects. The child settles at construction which of three editor pointers applies, and
 * both its handlers and its validation test them in the same order: line edit, text edit, plain
 * text edit.
 */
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
        // A spin box has no edit functions such as cut or paste itself, so its inner line edit
        // takes the actions.
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
            m_line = spin->findChild<QLineEdit*>();
        else
            m_line = qobject_cast<QLineEdit*>(widget);
        m_text = qobject_cast<QTextEdit*>(widget);
        m_plain = qobject_cast<QPlainTextEdit*>(widget);
        // The three editor classes have no common base with these functions, so each generic
        // lambda is compiled once per editor type.
        add(QStringLiteral("undo"), [](auto& edit) { edit.undo(); });
        add(QStringLiteral("redo"), [](auto& edit) { edit.redo(); });
        add(QStringLiteral("cut"), [](auto& edit) { edit.cut(); });
        add(QStringLiteral("copy"), [](auto& edit) { edit.copy(); });
        add(QStringLiteral("paste"), [](auto& edit) { edit.paste(); });
        add(QStringLiteral("selectAll"), [](auto& edit) { edit.selectAll(); });
        // Registered apart from the others because only QLineEdit has del(); the two text edits
        // remove the selection through their cursor, which does nothing when none is selected.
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
        // With all three pointers null, both this and the selection test come out false.
        const bool readOnly = m_line ? m_line->isReadOnly() : m_text ? m_text->isReadOnly()
                                                                     : m_plain && m_plain->isReadOnly();
        const bool hasSelection = m_line ? m_line->hasSelectedText()
            : m_text                     ? m_text->textCursor().hasSelection()
                                         : m_plain && m_plain->textCursor().hasSelection();
        // Copying leaves the text unchanged, so a read-only editor allows it, unlike cut and
        // delete.
        if (action == u"copy")
            return hasSelection;
        if (action == u"cut" || action == u"delete")
            return hasSelection && !readOnly;
        if (action == u"paste")
            return !readOnly;
        // The line edit keeps its own undo state, while for the text edits the document holds it.
        if (action == u"undo")
            return m_line ? m_line->isUndoAvailable() : m_text ? m_text->document()->isUndoAvailable()
                                                               : m_plain && m_plain->document()->isUndoAvailable();
        if (action == u"redo")
            return m_line ? m_line->isRedoAvailable() : m_text ? m_text->document()->isRedoAvailable()
                                                               : m_plain && m_plain->document()->isRedoAvailable();
        return true;
    }

private:
    // `perform` is called with whichever of the three editors the widget is. (A generic lambda, not
    // pointers to member functions: calls through those to Qt's slots went wrong in the sanitizer build.)
    template<typename Perform>
    void add(const QString& action, Perform perform)
    {
        addActionHandler(action, [this, perform](QObject*) {
            if (m_line)
                perform(*m_line);
            else if (m_text)
                perform(*m_text);
            else if (m_plain)
                perform(*m_plain);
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
        // The class declares no Q_OBJECT, so qobject_cast could not tell it apart; dynamic_cast
        // can.
        if (auto* responder = dynamic_cast<QtEditResponder*>(child))
            return responder;
    }
    // The widget becomes the parent and deletes the responder along with itself.
    return new QtEditResponder(widget);
}

} // namespace qv
