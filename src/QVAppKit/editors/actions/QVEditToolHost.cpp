/*
 * Collects what an edit tool needs from a text view and runs the tool inside one undo group.
 * `editToolAction` either runs the tool directly or defers the run to the completion of a sheet.
 * In both cases `runEditToolAction` builds the input at the moment of the run, so a tool confirmed
 * in a sheet sees the text and selection as they are then.
 */
#include "QVAppKit/editors/actions/QVEditToolHost.h"

#include "QVAppKit/editors/actions/QVActionController.h"
#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"
#include "QVAppKit/editors/pages/textpages/QVPageController.h"

#include "QVWP/actions/QVAction.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/UndoManager.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/textview/TextView.h"
#include "platform/ui/textview/TextViewDelegate.h"

#include <QDialog>

QVTextViewReference::QVTextViewReference(qv::TextView* textView)
    : m_textView(textView) { }

// The downcast holds because the constructor accepts nothing but a `qv::TextView`. Once the view
// is destroyed the result is null, so callers have to check it.
qv::TextView* QVTextViewReference::textView() const
{
    return static_cast<qv::TextView*>(m_textView.data());
}

namespace QVEditToolHost {

namespace {

// Asks the delegate in order: first as an attributes provider, then as a page controller. A
// delegate that is neither, or none at all, gives an empty dictionary.
qv::ValueDictionary delegateAttributes(qv::TextView& textView)
{
    if (const auto* provider = dynamic_cast<const QVDocumentAttributesProvider*>(textView.delegate()))
        return provider->documentAttributes();
    // The page controllers of the editors keep the document's attributes and, for styled text, its sheet.
    const auto* pages = dynamic_cast<const QVPageController*>(textView.delegate());
    if (!pages)
        return {};
    qv::ValueDictionary attributes = pages->documentAttributes();
    const auto* styled = dynamic_cast<const QVStyledPageController*>(pages);
    // A style sheet already among the document attributes wins; the controller's own is added only
    // when none is there.
    if (styled && styled->stylesheet() && !attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>())
        attributes.insert(QVStylesheetDocumentAttribute, qv::Value(qv::RefPtr<QVStylesheet>(styled->stylesheet())));
    return attributes;
}

} // namespace

qv::ValueDictionary inputForTextView(qv::TextView& textView)
{
    qv::ValueDictionary input { { QVActionTextStorageKey, qv::Value(qv::RefPtr<qv::Object>(textView.textStorage())) },
        { QVActionTextViewKey, qv::Value(qv::make<QVTextViewReference>(&textView)) } };
    const qv::Range range = textView.rangeForUserTextChange();
    // A missing range key tells the tool that nothing is selected: 5 characters at location 12
    // give a range, a bare caret at 12 does not.
    if (range.location != qv::NotFound && range.length > 0)
        input.insert(QVActionRangeKey, range);
    if (const qv::ValueDictionary attributes = delegateAttributes(textView); !attributes.isEmpty())
        input.insert(QVActionDocumentAttributesKey, attributes);
    return input;
}

void runEditToolAction(qv::TextView& textView, QVAction* action)
{
    if (!action)
        return;
    // Every change of one run is one step of Undo.
    qv::UndoManager* undo = textView.undoManager();
    // The text view may have no undo manager; the tool then runs without a group. The same pointer
    // is tested again below, which pairs the begin with its end.
    if (undo)
        undo->beginUndoGrouping();
    action->runWithInput(qv::ValueArray { inputForTextView(textView) }, nullptr);
    if (undo)
        undo->endUndoGrouping();
}

void editToolAction(qv::TextView& textView, const qv::RefPtr<QVAction>& action)
{
    if (!action)
        return;
    QWidget* options = action->view();
    if (!options) {
        runEditToolAction(textView, action.get());
        return;
    }
    auto controller = qv::make<QVActionController>();
    const qv::Value stylesheet = delegateAttributes(textView).value(QVStylesheetDocumentAttribute);
    // Both parameters start out as the document's own sheet; without a sheet neither key is set.
    if (stylesheet.object<QVStylesheet>()) {
        controller->parameters().insert(QStringLiteral("stylesheet"), stylesheet);
        controller->parameters().insert(QStringLiteral("targetStylesheet"), stylesheet);
    }
    controller->setAction(action);
    controller->replaceActionView(options);
    QPointer<qv::TextView> view(&textView);
    // The completion runs after this function has returned, so it holds references to the
    // controller and the action. The text view is held weakly, since it may go away while the
    // sheet is open; the run is then skipped, as it is for any response but OK.
    qv::beginSheet(textView.window(), controller->window(), [controller, action, view](int response) {
        if (response == qv::ModalResponseOK && view)
            runEditToolAction(*view, action.get());
    });
}

} // namespace QVEditToolHost
