#pragma once

// Running edit tools (actions that change a text view's text in place) on a text view: with an options
// view, in a sheet on the view's window first; without one, at once. The tool gets one input dictionary:
// the text storage, the text view, the range for the user's change when it is not empty ("RangeValue"),
// and the document attributes when the view's delegate offers them. The tool changes the text through
// the view, whose change path records the undo; its result is not used.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Forward.h"

#include <QPointer>

class QVAction;

// The text view in a tool's input ("NSTextView"): a weak reference, empty once the view is gone.
class QVTextViewReference : public qv::Object {
public:
    explicit QVTextViewReference(qv::TextView* textView);
    qv::TextView* textView() const;
    QString className() const override { return QStringLiteral("QVTextViewReference"); }

private:
    QPointer<QWidget> m_textView;
};

// What a text view's delegate implements to give edit tools the document's attributes (style sheet ...).
class QVDocumentAttributesProvider {
public:
    virtual ~QVDocumentAttributesProvider() = default;
    virtual qv::ValueDictionary documentAttributes() const = 0;
};

namespace QVEditToolHost {

// The menu command: a sheet for a tool with options, else the run at once. A null action does nothing.
void editToolAction(qv::TextView& textView, const qv::RefPtr<QVAction>& action);
void runEditToolAction(qv::TextView& textView, QVAction* action);
// The input the tool is given, from the text view's state now.
qv::ValueDictionary inputForTextView(qv::TextView& textView);

} // namespace QVEditToolHost
