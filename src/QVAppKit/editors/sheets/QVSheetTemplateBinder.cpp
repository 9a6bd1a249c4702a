/*
 * Walks an element tree depth first and stops on each branch at the first element that has, or can
 * be given, a template. That template then processes its element with the path context. The
 * element's user data holds the template, while m_bound keeps only weak references to the
 * elements, which the destructor uses to clear them.
 */
#include "QVAppKit/editors/sheets/QVSheetTemplateBinder.h"

#include "QVAppKit/editors/sheets/QVTemplate.h"
#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"

#include <algorithm>

namespace {

std::vector<QVXMLElement*> childElements(QVXMLElement& element, std::vector<qv::Ref<QVXMLNode>>& keep)
{
    // The caller's list holds references to the children, so the raw pointers returned stay valid
    // even if handling one child takes another out of the tree.
    keep = element.childNodes();
    std::vector<QVXMLElement*> elements;
    for (const qv::Ref<QVXMLNode>& child : keep) {
        if (auto* childElement = dynamic_cast<QVXMLElement*>(child.ptr()))
            elements.push_back(childElement);
    }
    return elements;
}

} // namespace

QVSheetTemplateBinder::~QVSheetTemplateBinder()
{
    for (const qv::WeakPtr<QVXMLStorageElement>& bound : m_bound) {
        if (QVXMLStorageElement* element = bound.get())
            element->setUserData(qv::Value(), TemplateKey);
    }
}

void QVSheetTemplateBinder::processTemplates(QVXMLElement& element, const QVPathContext& context)
{
    auto* storageElement = dynamic_cast<QVXMLStorageElement*>(&element);
    if (!storageElement)
        return;
    if (!storageElement->isLoaded())
        storageElement->doLoad();
    if (QVTemplate* bound = storageElement->userDataForKey(TemplateKey).object<QVTemplate>()) {
        // Held for the length of the call, since processing could clear the user data that refers
        // to the template.
        qv::Ref<QVTemplate> keep(*bound);
        bound->processUsingContext(context);
        return;
    }
    if (qv::RefPtr<QVTemplate> made = QVTemplate::templateForElement(element, this)) {
        // Stored before it is processed, so that a walk coming back to this element meanwhile
        // finds this template and does not make a second one.
        storageElement->setUserData(qv::Value(made), TemplateKey);
        // Copies a for-each dropped are gone: they are forgotten whenever the list has doubled, so it stays
        // within twice the sheet's templates without a walk of it for every template bound.
        if (m_bound.size() >= m_forgetGoneAt) {
            std::erase_if(m_bound, [](const qv::WeakPtr<QVXMLStorageElement>& bound) { return !bound.get(); });
            // If 40 of 64 entries are still alive, the next sweep comes at 80; if 10 are, it comes
            // at 64 again.
            m_forgetGoneAt = std::max<size_t>(MinimumForgetGoneAt, 2 * m_bound.size());
        }
        // removeTemplates does not take entries out, so an element bound again can be listed
        // twice; the destructor then merely clears it twice.
        m_bound.emplace_back(storageElement);
        made->processUsingContext(context);
        return;
    }
    std::vector<qv::Ref<QVXMLNode>> keep;
    for (QVXMLElement* child : childElements(element, keep))
        processTemplates(*child, context);
}

void QVSheetTemplateBinder::removeTemplates(QVXMLElement& element)
{
    std::vector<qv::Ref<QVXMLNode>> keep;
    // Unlike processTemplates, this goes on below elements that have a template, because the
    // content under them can have templates of its own.
    for (QVXMLElement* child : childElements(element, keep))
        removeTemplates(*child);
    if (auto* storageElement = dynamic_cast<QVXMLStorageElement*>(&element))
        storageElement->setUserData(qv::Value(), TemplateKey);
}
