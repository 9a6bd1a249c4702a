// Keys and input methods of the text view.

#include "platform/ui/textview/TextView.h"

#include "platform/text/TextStorage.h"
#include "platform/ui/textview/CompletionPopup.h"
#include "platform/ui/textview/TextViewKeyBindings.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

#include <algorithm>

namespace qv {

// Whether the key would insert its text. It doesn't look at whether the view can be edited, so
// callers test that themselves. Alt is not ruled out, since it can be part of typing a character.
bool TextView::typesText(const QKeyEvent& key)
{
    // Control characters come as commands.
    const QString text = key.text();
    return !text.isEmpty() && !(key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        && std::none_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool TextView::event(QEvent* event)
{
    // The view's own bindings win over the window's shortcuts while it has the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt send the key on as an ordinary press instead of firing a
        // shortcut. Bound keys are claimed even in a view that can't be edited; plain typing only
        // when it can.
        if (!TextViewKeyBindings::selectorForKeyEvent(*key).isEmpty()
            || (m_editable && typesText(*key))) {
            event->accept();
            return true;
        }
    }
    // Tab and Shift-Tab are the view's commands while it can be edited (a tab character, or what the
    // delegate makes of them), not the window's focus chain; with Control or Alt they are left to the window.
    if (event->type() == QEvent::KeyPress && m_editable) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Called directly because QWidget's own event handling would use Tab to move the
            // focus.
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// Offers the key in a fixed order: key equivalents, the visible completion list, the key bindings,
// typing, then the base class. The list comes before the bindings so that it can take keys that
// are also bound to commands.
void TextView::keyPressEvent(QKeyEvent* event)
{
    if (performKeyEquivalent(event)) {
        event->accept();
        return;
    }
    if (m_completion && m_completion->isVisible() && m_completion->handleKey(event->key())) {
        event->accept();
        return;
    }
    const QString selector = TextViewKeyBindings::selectorForKeyEvent(*event);
    if (!selector.isEmpty()) {
        doCommandBySelector(selector);
        event->accept();
        return;
    }
    if (m_editable && typesText(*event)) {
        insertText(event->text());
        if (m_completion && m_completion->isVisible())
            m_completion->showCompletions(); // the list follows the partial word
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// One event may carry both a commit and new preedit text, so the commit is handled first and the
// new composition then starts after it.
void TextView::inputMethodEvent(QInputMethodEvent* event)
{
    if (!m_editable || !m_storage) {
        event->ignore();
        return;
    }
    if (!event->commitString().isEmpty() || (event->preeditString().isEmpty() && hasMarkedText())) {
        if (event->replacementLength() > 0 && !hasMarkedText()) {
            // The replacement start is relative to the cursor: with the selection at 10, start -3
            // and length 3 replace the range at 7. The range is clipped because the change
            // protocol refuses one that passes the end of the text.
            const qint64 at = selectedRange().location + event->replacementStart();
            insertText(event->commitString(), Range { std::max<qint64>(0, at), event->replacementLength() }.clippedToLength(m_storage->length()));
        } else if (!event->commitString().isEmpty()) {
            // Any marked text is taken out by insertText itself, which puts the committed text in
            // its place as typing.
            insertText(event->commitString());
        } else {
            setMarkedText(QString(), 0); // composition cancelled
        }
    }
    if (!event->preeditString().isEmpty()) {
        // The caret stands at the end of the preedit text unless the input method sends a cursor
        // attribute; setMarkedText clamps it to the text.
        qint64 caret = event->preeditString().size();
        for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
            if (attribute.type == QInputMethodEvent::Cursor)
                caret = attribute.start;
        }
        setMarkedText(event->preeditString(), caret);
    }
    event->accept();
}

QVariant TextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (!m_storage)
        return QAbstractScrollArea::inputMethodQuery(query);
    const Range range = selectedRange();
    // The paragraph at the selection's start is the surrounding text, and the positions below
    // count from its beginning. With a paragraph at 100 and a selection at 104 of length 3, the
    // anchor is 4 and the cursor 7.
    const Range paragraph = m_storage->paragraphRangeForRange({ range.location, 0 });
    switch (query) {
    case Qt::ImEnabled:
        return m_editable;
    case Qt::ImCursorRectangle: {
        QRectF caret = insertionRectForCharacterIndex(range.location);
        // Qt expects the rectangle in the widget's coordinates, so the viewport's offset is added.
        return viewportRectFromView(caret).translated(viewport()->pos()).toRect();
    }
    case Qt::ImSurroundingText:
        return m_storage->string().mid(paragraph.location, paragraph.length);
    case Qt::ImCursorPosition:
        return int(range.end() - paragraph.location);
    case Qt::ImAnchorPosition:
        return int(range.location - paragraph.location);
    case Qt::ImCurrentSelection:
        return m_storage->string().mid(range.location, range.length);
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    case Qt::ImFont:
        return font();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

} // namespace qv
