/*
 * Holds a text copy of one model value and uses it to keep model and view in step. Model changes
 * are read into the copy and written to the storage by updateRange, while user edits go from the
 * storage to the model. Both directions compare with the copy first, so equal text causes no
 * write.
 */
#include "QVWP/textobjects/QVKVOPlainTextSpan.h"

#include "QVWP/util/QVWPStringAdditions.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/KeyValueCoding.h"

static const qv::ClassRegistration<QVKVOPlainTextSpan> QVKVOPlainTextSpanRegistration(QStringLiteral("QVKVOPlainTextSpan"));

void QVKVOPlainTextSpan::valueForKeyPathDidChange()
{
    m_text = objectValue() ? objectValue()->valueForKeyPath(keyPath()).toString() : QString();
}

void QVKVOPlainTextSpan::didChangeTextInRange(qv::Range range, QVTextViewInterface& textView)
{
    qv::TextStorage* storage = textView.textStorage();
    if (!storage || range.location < 0 || range.length < 0 || range.end() > storage->length())
        return;
    QString edited = storage->string().mid(range.location, range.length);
    if (!allowMultipleLines())
        edited = QVWPAdditions::stringByDeletingNewlines(edited);
    // Trimming removes the paragraph break along with any white space around the value: " note \n"
    // becomes "note".
    if (isBlock() && edited.endsWith(u'\n'))
        edited = edited.trimmed();
    if (edited == m_text || !objectValue())
        return;
    internally([&] { objectValue()->setValueForKeyPath(edited, keyPath()); });
}

void QVKVOPlainTextSpan::updateRange(qv::Range range, QVTextViewInterface& textView)
{
    if (!needsUpdate() || internalUpdate() != 0)
        return;
    qv::TextStorage* storage = textView.textStorage();
    // A block run of {10, 6} has the content {10, 5}, which leaves its paragraph break in place.
    // The lower bound keeps an empty run from getting the length -1.
    const qv::Range content { range.location, std::max<qint64>(0, range.length - (isBlock() ? 1 : 0)) };
    if (storage && content.location >= 0 && content.end() <= storage->length() && storage->string().mid(content.location, content.length) != m_text) {
        internally([&] {
            if (textView.shouldChangeTextInRange(content, m_text)) {
                storage->replaceCharactersInRange(content, m_text);
                textView.didChangeText();
            }
        });
    }
    setNeedsUpdate(false);
}
