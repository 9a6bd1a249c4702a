/*
 * Fills a target element with copies of the template elements, one set for each value the path
 * controller arranges, or with one copy of the default element when there are no values.
 * updateTargetElement picks how the change reaches the document, and rebuildCopies empties the
 * target and adds the copies. Old copies leave the delegate before they leave the tree, and a new
 * copy is in the tree before the delegate processes it.
 */
#include "QVAppKit/editors/sheets/QVForEachTemplate.h"

#include "QVAppKit/editors/sheets/QVTemplateDelegate.h"
#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"

#include "QVXML/QVXMLElement.h"

void QVForEachTemplate::updateTargetElement()
{
    qv::RefPtr<QVXMLElement> target = targetElement();
    // Without a target or a controller the old copies stay as they are.
    if (!target || !pathController())
        return;
    // A shown sheet flows the new copies once, all together: flowed one by one, each copy and each of its
    // bound values would reflow the whole sheet, and the rebuild would grow with the square of the copies.
    qv::RefPtr<QVXMLDocument> owner = target->ownerDocument();
    if (auto* document = dynamic_cast<QVXMLStorageDocument*>(owner.get()))
        document->changeInOneFlow([&] { rebuildCopies(*target); });
    else
        rebuildCopies(*target);
}

void QVForEachTemplate::rebuildCopies(QVXMLElement& target)
{
    if (QVTemplateDelegate* templateDelegate = delegate()) {
        for (const qv::Ref<QVXMLNode>& child : target.childNodes()) {
            if (auto* element = dynamic_cast<QVXMLElement*>(child.ptr()))
                templateDelegate->removeTemplates(*element);
        }
    }
    target.removeChildren();

    const qv::ValueArray values = pathController()->arrangedObjects();
    const QVPathContext context = pathController()->pathContext();
    auto add = [&](const QVXMLNode& node, const QVPathContext& copyContext) {
        qv::Ref<QVXMLNode> copy = node.copyNode(true);
        target.appendChild(copy);
        QVTemplateDelegate* templateDelegate = delegate();
        if (!templateDelegate)
            return;
        if (auto* element = dynamic_cast<QVXMLElement*>(copy.ptr()))
            templateDelegate->processTemplates(*element, copyContext);
        templateDelegate->templateDidAddNode(*this, copy);
    };
    if (!values.isEmpty()) {
        for (const qv::Value& value : values) {
            // Each value starts from a fresh copy of the controller's context, so nothing set for
            // one value reaches the next.
            QVPathContext repetition = context;
            repetition.contextObject = value;
            for (const qv::Ref<QVXMLNode>& node : templateElements())
                add(node, repetition);
        }
    } else if (QVXMLElement* defaultContent = defaultElement()) {
        // The default copy is processed with contextObject left as the controller gave it.
        add(*defaultContent, context);
    }
}
