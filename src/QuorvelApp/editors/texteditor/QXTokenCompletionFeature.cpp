/*
 * Offers a token span's own titles as completions while the user types in it, and reports the
 * highlighted or accepted title back to that span. startsCompletion takes the span from the view's
 * typing attributes and keeps it in m_textSpanBeingCompleted. The other methods work on that span;
 * while it is null they offer no titles, let the insertion go ahead and do nothing after it. The
 * final didInsertCompletion call ends the session by clearing the span.
 */
#include "QuorvelApp/editors/texteditor/QXTokenCompletionFeature.h"

#include "QuorvelApp/editors/texteditor/QXTextController.h"

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/editor/styled/QVCompletionFeature.h"

#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVKVOTokenSpan.h"

#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QDebug>

namespace {

// Completion movements of the text view.
constexpr int ReturnMovement = 16;
constexpr int TabMovement = 17;
constexpr int BacktabMovement = 18;
constexpr int RightMovement = 20;
constexpr int CancelMovement = 23;

// The run of the text that carries the span, found from the insertion point (or the character before
// it); (NotFound, 0) when the span is not there.
qv::Range rangeOfSpan(const qv::TextView& view, const QVTextSpan& span)
{
    const qv::TextStorage* text = view.textStorage();
    if (!text || text->length() == 0)
        return { qv::NotFound, 0 };
    const qint64 caret = view.selectedRange().location;
    // Just after the span's last character the caret's own index no longer carries the span, so
    // the character before is tried too. With length 5 and caret 5, index 5 is skipped and index 4
    // is looked up.
    for (qint64 index : { caret, caret - 1 }) {
        if (index < 0 || index >= text->length())
            continue;
        qv::Range run;
        // Compared by identity: another span with the same titles does not match.
        if (text->attribute(QVTextSpanAttributeName, index, &run, { 0, text->length() }).objectPointer() == &span)
            return run;
    }
    return { qv::NotFound, 0 };
}

QStringList titlesOf(const qv::ValueArray& items)
{
    QStringList titles;
    for (const qv::Value& item : items) {
        if (qv::Object* object = item.objectPointer())
            titles.append(object->valueForKey(QStringLiteral("title")).toString());
    }
    return titles;
}

} // namespace

QXTokenCompletionFeature::QXTokenCompletionFeature(QXTextEditorContext& editor)
    : m_text(editor)
{
}

bool QXTokenCompletionFeature::startsCompletion(qv::TextView& view, qv::Range range, const QString& string)
{
    if (!m_text.isMainTextView(view) || string.size() != 1 || m_text.completion().isCompleting())
        return false;
    auto* span = view.typingAttributes().value(QVTextSpanAttributeName).object<QVKVOTokenSpan>();
    if (!span)
        return false;
    // The title typed so far: from after the last white space before the change.
    const QString text = m_text.textStorage().string();
    qint64 start = std::clamp<qint64>(range.location, 0, text.size());
    while (start > 0 && !text.at(start - 1).isSpace())
        --start;
    // The typed character is appended by hand because the prefix is cut from the text before the
    // change. With "Red, Bl" and "u" typed at 7, the scan stops at 5, after the space, and the
    // prefix is "Blu". Only white space ends the scan, so "Red,Bl" would give "Red,Blu".
    const QString prefix = text.mid(start, std::clamp<qint64>(range.location, 0, text.size()) - start) + string;
    const std::optional<qv::ValueArray> candidates = span->completionsForPrefix(prefix);
    if (!candidates || candidates->isEmpty())
        return false;
    m_textSpanBeingCompleted = qv::RefPtr<QVKVOTokenSpan>(span);
    span->setIsAutocompleting(true);
    return true;
}

std::optional<QStringList> QXTokenCompletionFeature::completions(qv::TextView& view, const QStringList&, qv::Range range)
{
    if (!m_textSpanBeingCompleted)
        return std::nullopt;
    const qv::TextStorage* text = view.textStorage();
    // A range that no longer fits the text gives an empty list, as distinct from nullopt, which
    // means that no span is being completed.
    if (!text || range.location < 0 || range.end() > text->length())
        return QStringList();
    const std::optional<qv::ValueArray> candidates = m_textSpanBeingCompleted->completionsForPrefix(text->string().mid(range.location, range.length));
    return candidates ? titlesOf(*candidates) : QStringList();
}

bool QXTokenCompletionFeature::shouldInsertCompletion(QXRolloverTextView&, const QString&, qv::Range, int movement, bool)
{
    if (!m_textSpanBeingCompleted || movement != RightMovement)
        return true;
    // Right arrow keeps what was typed: the highlighted title is not taken.
    m_textSpanBeingCompleted->setIsAutocompleting(false);
    m_textSpanBeingCompleted->setPendingCompletion(QString());
    m_text.completion().stopCompletionTimer();
    return false;
}

void QXTokenCompletionFeature::didInsertCompletion(QXRolloverTextView& view, const QString& word, qv::Range, int movement, bool isFinal)
{
    // The local reference keeps the span alive until the end of the block, even after the member
    // is cleared.
    if (qv::RefPtr<QVKVOTokenSpan> span = m_textSpanBeingCompleted) {
        const qv::Range spanRange = rangeOfSpan(view, *span);
        if (!isFinal) {
            // Set before validating, so that the span already holds the highlighted title when it
            // validates its range.
            span->setPendingCompletion(word);
            if (spanRange.location != qv::NotFound)
                span->validateEditingInRange(spanRange, view);
        } else {
            // Both resets come before the validation, which therefore runs on a span that is no
            // longer completing. Return, Tab and Backtab validate; Cancel only resets.
            span->setIsAutocompleting(false);
            span->setPendingCompletion(QString());
            if (movement == ReturnMovement || movement == TabMovement || movement == BacktabMovement) {
                if (spanRange.location != qv::NotFound)
                    span->validateEditingInRange(spanRange, view);
            } else if (movement != CancelMovement) {
                qDebug().noquote() << QStringLiteral("movement = %1").arg(movement);
            }
            m_textSpanBeingCompleted = nullptr;
        }
    }
}
