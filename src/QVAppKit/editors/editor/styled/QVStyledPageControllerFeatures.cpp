// The text views' delegate calls the styled editor hands to its features, in the order they were added.

#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/editor/styled/QVCompletionFeature.h"
// The page controller hands out its scroll view through a guarded pointer, which needs the whole class.
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVTextSpan.h"
#include "QVWP/textobjects/QVTextViewInterface.h"

#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QApplication>
#include <QMenu>

namespace {

// The span being edited at the typing attributes, with its range in the text; null without one.
QVTextSpan* spanBeingEdited(const qv::TextView& view, qv::Range* range)
{
    auto* span = view.typingAttributes().value(QVTextSpanAttributeName).object<QVTextSpan>();
    const qv::TextStorage* storage = view.textStorage();
    if (!span || !span->isEditing() || !storage)
        return nullptr;
    // The span's run holds the insertion point or ends right at it.
    const qint64 length = storage->length();
    const qint64 location = std::clamp<qint64>(view.selectedRange().location, 0, length);
    for (qint64 index : { location, location - 1 }) {
        if (index < 0 || index >= length)
            continue;
        qv::Range run { qv::NotFound, 0 };
        if (storage->attribute(QVTextSpanAttributeName, index, &run, { 0, length }).object<QVTextSpan>() == span) {
            *range = run;
            return span;
        }
    }
    return nullptr;
}

} // namespace

// Commands and keys ---------------------------------------------------------------------------------------

bool QVStyledPageController::textViewDoCommandBySelector(qv::TextView& view, const QString& selector)
{
    for (const auto& feature : m_features) {
        if (feature->doCommand(view, selector))
            return true;
    }
    if (selector == QLatin1String("insertBacktab:")) {
        qv::Range range { qv::NotFound, 0 };
        QVTextSpan* span = spanBeingEdited(view, &range);
        auto* spanView = dynamic_cast<QVTextViewInterface*>(&view);
        return span && spanView && span->insertBacktabInRange(range, *spanView);
    }
    return QVPageController::textViewDoCommandBySelector(view, selector);
}

bool QVStyledPageController::qvTextViewPerformKeyEquivalent(QXRolloverTextView& view, QKeyEvent* event)
{
    for (const auto& feature : m_features) {
        if (feature->performKeyEquivalent(view, event))
            return true;
    }
    return performStyleKeyEquivalent(event);
}

void QVStyledPageController::beep() { QApplication::beep(); }

// Clicks ----------------------------------------------------------------------------------------------------

bool QVStyledPageController::textViewClickedOnCell(qv::TextView& view, qint64 characterIndex)
{
    for (const auto& feature : m_features) {
        if (feature->clickedOnCell(view, characterIndex, 1))
            return true;
    }
    return false;
}

bool QVStyledPageController::textViewDoubleClickedOnCell(qv::TextView& view, qint64 characterIndex)
{
    for (const auto& feature : m_features) {
        if (feature->clickedOnCell(view, characterIndex, 2))
            return true;
    }
    return false;
}

bool QVStyledPageController::qvTextViewClickedOnLink(QXRolloverTextView& view, const qv::Value& link, qint64 characterIndex)
{
    for (const auto& feature : m_features) {
        if (feature->clickedOnLink(view, link, characterIndex))
            return true;
    }
    return QVPageController::qvTextViewClickedOnLink(view, link, characterIndex);
}

bool QVStyledPageController::qvTextViewDoMouseDown(QXRolloverTextView& view, QMouseEvent* event)
{
    for (const auto& feature : m_features) {
        if (feature->mouseDown(view, event))
            return true;
    }
    return false;
}

// Text changes and the selection --------------------------------------------------------------------------

bool QVStyledPageController::textViewShouldChangeTextInRanges(qv::TextView& view, const QList<qv::Range>& ranges,
    const std::optional<QStringList>& replacements)
{
    // The features first: an edit check refuses before the links act on the change (they may rewrite
    // what is typed).
    bool allowed = true;
    for (size_t index = 0; allowed && index < m_features.size(); ++index)
        allowed = m_features[index]->shouldChangeText(view, ranges, replacements);
    allowed = allowed && QVPageController::textViewShouldChangeTextInRanges(view, ranges, replacements);
    // The owner's own programmatic edits are not typing.
    if (internalUpdate == 0)
        tellFeatures([&](QVEditorFeature& feature) { feature.textChangeDecided(view, ranges, replacements, allowed); });
    return allowed;
}

QList<qv::Range> QVStyledPageController::textViewWillChangeSelection(qv::TextView& view, const QList<qv::Range>&, const QList<qv::Range>& proposed)
{
    tellFeatures([&](QVEditorFeature& feature) { feature.selectionWillChange(view, proposed); });
    return proposed;
}

// Completion ----------------------------------------------------------------------------------------------

bool QVStyledPageController::textViewShouldStartCompletionTimer(qv::TextView& view, qv::Range range, const QString& string)
{
    for (const auto& feature : m_features) {
        if (feature->startsCompletion(view, range, string))
            return true;
    }
    return completion().shouldStartTimer(view, range, string);
}

QStringList QVStyledPageController::textViewCompletions(qv::TextView& view, const QStringList& words, qv::Range range, qint64*)
{
    for (const auto& feature : m_features) {
        if (std::optional<QStringList> own = feature->completions(view, words, range))
            return *own;
    }
    return completion().completions(view, words, range);
}

bool QVStyledPageController::qvTextViewShouldInsertCompletion(QXRolloverTextView& view, const QString& word, qv::Range range, int movement, bool isFinal)
{
    for (const auto& feature : m_features) {
        if (!feature->shouldInsertCompletion(view, word, range, movement, isFinal))
            return false;
    }
    return true;
}

std::optional<qv::Range> QVStyledPageController::rangeForUserCompletionForTextView(QXRolloverTextView& view)
{
    return completion().rangeForUserCompletion(view);
}

void QVStyledPageController::qvTextViewDidInsertCompletion(QXRolloverTextView& view, const QString& word, qv::Range range, int movement, bool isFinal)
{
    tellFeatures([&](QVEditorFeature& feature) { feature.didInsertCompletion(view, word, range, movement, isFinal); });
    if (isFinal)
        completion().stopCompletionTimer();
}

// Pasteboard ----------------------------------------------------------------------------------------------

QStringList QVStyledPageController::customWritablePasteboardTypesForTextView(QXRolloverTextView&)
{
    QStringList types;
    tellFeatures([&types](QVEditorFeature& feature) { types += feature.writablePasteboardTypes(); });
    return types;
}

bool QVStyledPageController::qvTextViewWriteSelectionToPasteboard(QXRolloverTextView& view, QMimeData& data)
{
    tellFeatures([&](QVEditorFeature& feature) { feature.writeSelection(view, data); });
    return false; // the view writes its own types beside these
}

QStringList QVStyledPageController::customReadablePasteboardTypesForTextView(QXRolloverTextView&)
{
    QStringList types;
    tellFeatures([&types](QVEditorFeature& feature) { types += feature.readablePasteboardTypes(); });
    return types;
}

void QVStyledPageController::applyCustomTypesFromPasteboard(QXRolloverTextView& view, const QMimeData& data, qv::Range range, qv::MutableAttributedString& text)
{
    tellFeatures([&](QVEditorFeature& feature) { feature.applyCustomTypes(view, data, range, text); });
}

bool QVStyledPageController::qvTextViewAcceptsDrop(QXRolloverTextView& view, const QMimeData& data, qint64 characterIndex)
{
    for (const auto& feature : m_features) {
        if (!feature->acceptsDrop(view, data, characterIndex))
            return false;
    }
    return true;
}

bool QVStyledPageController::qvTextViewReadSelectionFromPasteboard(QXRolloverTextView& view, const QMimeData& data, qv::Range range)
{
    for (const auto& feature : m_features) {
        if (feature->readSelection(view, data, range))
            return true;
    }
    return false;
}
