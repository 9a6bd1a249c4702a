#pragma once

// The base of the text-tool actions that apply one tool of `QXTextTools` to each text dictionary: over
// "RangeValue" when given, else the whole text; through "NSTextView" when given (so the change is
// undoable), else straight into the storage. A single dictionary stands for an array of one. The tools'
// own results are not reported. Leading-tab actions answer a new array of the dictionaries they
// processed; the others answer their input.

#include "QVWP/actions/QVAction.h"
#include "QVWP/textobjects/QVTextViewInterface.h"

class QVTextToolAction : public QVAction {
public:
    using Tool = bool (*)(qv::Range range, qv::TextStorage& storage, QVTextViewInterface* view, qv::Error* error);

    QVTextToolAction(qv::Ref<QVActionBundle> bundle, Tool tool, bool answersProcessed);

    std::optional<qv::Value> runWithInput(const qv::Value& input, qv::Error* error) override;

    // The view an entry's changes go through: the text view of "NSTextView" when it is still there and
    // takes part in the change protocol; null otherwise.
    static QVTextViewInterface* textView(const qv::ValueDictionary& entry);

private:
    Tool m_tool;
    bool m_answersProcessed;
};
