/*
 * Keeps the computed attributes of an element in step with the paths they name.
 * templatedAttributesForElement collects the bindings, and setAttributes gives each a controller
 * observed by this template. Processing hands the context and path to the controllers, whose
 * changes come back through observeValueForKeyPath, where the attribute is written. The children
 * are then handed to the delegate with the same context.
 */
#include "QVAppKit/editors/sheets/QVAttributeTemplate.h"

#include "QVAppKit/editors/sheets/QVKeyPathController.h"
#include "QVAppKit/editors/sheets/QVSheetKeyValues.h"
#include "QVAppKit/editors/sheets/QVTemplateDelegate.h"

#include "QVXML/QVXMLAttr.h"
#include "QVXML/QVXMLElement.h"

namespace {
// The address of this constant marks the template's own observations; its value is never read.
const int BindingContext = 0;
}

QVAttributeTemplate::QVAttributeTemplate(QVXMLElement& element, QVTemplateDelegate* delegate, std::vector<QVAttributeBinding> attributes)
    : QVTemplate(element, delegate)
{
    setAttributes(std::move(attributes));
}

QVAttributeTemplate::~QVAttributeTemplate()
{
    stopObservingAttributes();
}

std::optional<QString> QVAttributeTemplate::selectPathForAttribute(const QVXMLNode& attribute)
{
    const auto* attr = dynamic_cast<const QVXMLAttr*>(&attribute);
    const QString value = attr ? attr->value() : attribute.nodeValue();
    // Three characters is the shortest match: "{a}" gives "a", while "{}" and "x{a}" give none.
    // For "{a/b}", five characters long, mid(1, 3) gives "a/b".
    if (value.size() < 3 || !value.startsWith(QLatin1Char('{')) || !value.endsWith(QLatin1Char('}')))
        return std::nullopt;
    return value.mid(1, value.size() - 2);
}

std::vector<QVAttributeBinding> QVAttributeTemplate::templatedAttributesForElement(const QVXMLElement& element)
{
    std::vector<QVAttributeBinding> bindings;
    for (const qv::Ref<QVXMLNode>& attribute : element.attributes()) {
        if (std::optional<QString> path = selectPathForAttribute(*attribute))
            bindings.push_back({ attribute->nodeName(), attribute->namespaceURI(), *path, nullptr });
    }
    return bindings;
}

void QVAttributeTemplate::stopObservingAttributes()
{
    for (const QVAttributeBinding& binding : m_attributes) {
        // Bindings fresh from templatedAttributesForElement have no controller yet. The key and
        // context must be the ones given to addObserver in setAttributes.
        if (binding.controller)
            binding.controller->removeObserver(*this, QVPathController::Key::arrangedObjects, &BindingContext);
    }
}

void QVAttributeTemplate::setAttributes(std::vector<QVAttributeBinding> attributes)
{
    // The old controllers must lose their observer while m_attributes still lists them; after the
    // move they can't be reached from here.
    stopObservingAttributes();
    m_attributes = std::move(attributes);
    for (QVAttributeBinding& binding : m_attributes) {
        // A controller passed in with a binding is replaced, so no two bindings share one and a
        // notification can be traced to its attribute.
        binding.controller = qv::make<QVKeyPathController>();
        binding.controller->addObserver(*this, QVPathController::Key::arrangedObjects, qv::KeyValueObservingOption::New, &BindingContext);
    }
}

void QVAttributeTemplate::processUsingContext(const QVPathContext& context)
{
    for (const QVAttributeBinding& binding : m_attributes) {
        binding.controller->setPathContext(context);
        binding.controller->setPath(binding.selectPath);
    }
    // The controllers are set before this check, so attributes are bound even when there is no
    // delegate to process the children.
    qv::RefPtr<QVXMLElement> target = targetElement();
    QVTemplateDelegate* templateDelegate = delegate();
    if (!target || !templateDelegate)
        return;
    for (const qv::Ref<QVXMLNode>& child : target->childNodes()) {
        if (auto* element = dynamic_cast<QVXMLElement*>(child.ptr()))
            templateDelegate->processTemplates(*element, context);
    }
}

void QVAttributeTemplate::observeValueForKeyPath(const QString& keyPath, qv::Object* object, const qv::KeyValueChange& change, const void* context)
{
    // Notifications registered under another context belong to the base class.
    if (context != &BindingContext) {
        QVTemplate::observeValueForKeyPath(keyPath, object, change, context);
        return;
    }
    qv::RefPtr<QVXMLElement> target = targetElement();
    if (!target)
        return;
    for (const QVAttributeBinding& binding : m_attributes) {
        if (binding.controller.get() != object)
            continue;
        const qv::ValueArray& values = binding.controller->arrangedObjects();
        // With values "a", "b" the attribute becomes "b". With no values it is set to an empty
        // string, not removed.
        const QString value = values.isEmpty() ? QString() : qvsheets::textDescription(values.last());
        if (binding.namespaceURI.isEmpty())
            target->setAttribute(binding.name, value);
        else
            target->setAttribute(binding.name, binding.namespaceURI, value);
    }
}
