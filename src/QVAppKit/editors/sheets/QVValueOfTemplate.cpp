/*
 * Keeps an element's content and a path's value in step, in both directions. A change of the model
 * comes in through updateTargetElement, a change of the text through handleEvent, and each would
 * set off the other. Two flags, each raised for the length of one direction, break that circle.
 */
#include "QVAppKit/editors/sheets/QVValueOfTemplate.h"

#include "QVAppKit/editors/sheets/QVSheetKeyValues.h"

#include "QVXML/QVXMLElement.h"

#include "platform/foundation/Exception.h"

#include <QScopedValueRollback>

QVValueOfTemplate::QVValueOfTemplate(QVXMLElement& element, QVTemplateDelegate* delegate)
    : QVTemplate(element, delegate)
{
    element.addListener(this, QVXMLSubtreeModifiedEvent, false);
}

QVValueOfTemplate::~QVValueOfTemplate()
{
    // The element may be gone by now. The arguments repeat those of the constructor's addListener,
    // so that the same registration is removed.
    if (qv::RefPtr<QVXMLElement> target = targetElement())
        target->removeListener(this, QVXMLSubtreeModifiedEvent, false);
}

void QVValueOfTemplate::updateTargetElement()
{
    qv::RefPtr<QVXMLElement> target = targetElement();
    if (m_editing || !target || !pathController())
        return;
    // Rewriting the content modifies the subtree, and without this flag that event would write the
    // shown text straight back to the model.
    QScopedValueRollback updating(m_updating, true);
    const qv::ValueArray values = pathController()->arrangedObjects();
    if (!values.isEmpty()) {
        target->setInnerXML(qvsheets::textDescription(values.last()));
        return;
    }
    // The children must go first, or the authored content would join the old value.
    target->removeChildren();
    restoreTemplateElements(*target);
}

void QVValueOfTemplate::handleEvent(QVXMLEvent& event)
{
    qv::RefPtr<QVXMLElement> target = targetElement();
    if (event.eventID() != QVXMLSubtreeModifiedEvent || m_updating || !target || !pathController())
        return;
    // Writing the value can bring an update back to this template; the flag keeps that update from
    // replacing the content while it is being edited. The rollback also clears it when the write
    // throws.
    QScopedValueRollback editing(m_editing, true);
    // A listener runs inside the document's event dispatch: a model that refuses the value is logged.
    try {
        pathController()->setPathValue(target->innerText());
    } catch (const qv::Exception& exception) {
        qWarning("Sheet value \"%s\" was not written: %s", qUtf8Printable(selectPath().value_or(QString())), qUtf8Printable(exception.reason()));
    }
}
