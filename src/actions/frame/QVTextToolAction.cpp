/*
 * Hands each entry that has a text storage to one tool function, in input order, with its range,
 * storage and optional text view. Entries without a storage are skipped, not treated as errors,
 * and the run ends with a value whatever the tools answered.
 */
#include "actions/frame/QVTextToolAction.h"

#include "QVAppKit/editors/actions/QVEditToolHost.h"
#include "QVWP/actions/QVActionInput.h"

#include "platform/ui/textview/TextView.h"

QVTextToolAction::QVTextToolAction(qv::Ref<QVActionBundle> bundle, Tool tool, bool answersProcessed)
    : QVAction(std::move(bundle)), m_tool(tool), m_answersProcessed(answersProcessed) { }

QVTextViewInterface* QVTextToolAction::textView(const qv::ValueDictionary& entry)
{
    const auto* reference = entry.value(QVActionTextViewKey).object<QVTextViewReference>();
    return reference ? dynamic_cast<QVTextViewInterface*>(reference->textView()) : nullptr;
}

std::optional<qv::Value> QVTextToolAction::runWithInput(const qv::Value& input, qv::Error* error)
{
    const qv::ValueArray entries = QVActionInput::entries(input, true);
    qv::ValueArray processed;
    for (const qv::Value& entry : entries) {
        qv::TextStorage* storage = QVActionInput::textStorage(entry);
        if (!storage)
            continue;
        const qv::ValueDictionary dictionary = entry.toDictionary();
        // A tool's own failure is not the action's: it changed what it could.
        static_cast<void>(m_tool(QVActionInput::range(dictionary, storage->length()), *storage, textView(dictionary), error));
        processed.append(entry);
    }
    // With three entries of which one has no storage, `processed` holds two and `entries` still
    // all three.
    return qv::Value(m_answersProcessed ? processed : entries);
}
