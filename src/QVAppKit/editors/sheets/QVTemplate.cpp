/*
 * Chooses the template for an element and keeps that element in step with the values of its path.
 * The constructor sets the default element aside, remembers the authored children and reads the
 * select path. processUsingContext then hands context and path to the path controller, and a
 * change of the controller's arranged objects leads to updateTargetElement, which subclasses
 * supply, followed by word to the delegate. The controller must be replaced through
 * setPathController, which keeps adding and removing the observer in balance.
 */
#include "QVAppKit/editors/sheets/QVTemplate.h"

#include "QVAppKit/editors/sheets/QVAttributeTemplate.h"
#include "QVAppKit/editors/sheets/QVForEachTemplate.h"
#include "QVAppKit/editors/sheets/QVKeyPathController.h"
#include "QVAppKit/editors/sheets/QVTemplateDelegate.h"
#include "QVAppKit/editors/sheets/QVValueOfTemplate.h"

#include "QVXML/QVXMLDocument.h"
#include "QVXML/QVXMLElement.h"

namespace {

// Only the address matters: it tells this class's observation from others in
// observeValueForKeyPath.
const int ArrangedObjectsContext = 0;
const QString IdentifierAttribute = QStringLiteral("id");

// The element with this "id": registered identifiers first, then a walk of the tree (sheets are parsed
// without a DTD, so their "id" attributes are not always registered).
qv::RefPtr<QVXMLElement> elementWithIdentifier(QVXMLDocument& document, const QString& identifier)
{
    if (qv::RefPtr<QVXMLElement> found = document.getElementById(identifier))
        return found;
    std::vector<qv::Ref<QVXMLNode>> pending = document.childNodes();
    while (!pending.empty()) {
        qv::Ref<QVXMLNode> node = pending.back();
        pending.pop_back();
        auto* element = dynamic_cast<QVXMLElement*>(node.ptr());
        if (!element)
            continue;
        if (element->hasAttribute(IdentifierAttribute) && element->getAttribute(IdentifierAttribute) == identifier)
            return qv::RefPtr<QVXMLElement>(element);
        std::vector<qv::Ref<QVXMLNode>> children = element->childNodes();
        // Pushed in reverse because the list is popped from its back: children a, b, c are visited
        // as a, b, c, each with its subtree first, so the earliest match under an element wins.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return nullptr;
}

}

qv::RefPtr<QVTemplate> QVTemplate::templateForElement(QVXMLElement& element, QVTemplateDelegate* delegate)
{
    // The template attribute takes precedence: with it present, "{path}" attributes are not looked
    // at here, even when the name is unknown.
    if (element.hasAttribute(TemplateAttribute, QuorvelElementsNamespace)) {
        const QString name = element.getAttribute(TemplateAttribute, QuorvelElementsNamespace);
        if (name == ForEachTemplateName)
            return qv::make<QVForEachTemplate>(element, delegate);
        if (name == ValueOfTemplateName)
            return qv::make<QVValueOfTemplate>(element, delegate);
        qWarning("Warning: Couldn't create template for template class %s", qUtf8Printable(name));
        return nullptr;
    }
    std::vector<QVAttributeBinding> attributes = QVAttributeTemplate::templatedAttributesForElement(element);
    if (attributes.empty())
        return nullptr;
    return qv::make<QVAttributeTemplate>(element, delegate, std::move(attributes));
}

QVTemplate::QVTemplate(QVXMLElement& element, QVTemplateDelegate* delegate)
    : m_targetElement(&element)
    , m_delegate(delegate)
{
    // This must come before the children are remembered below. A default element that is a child
    // of this one would otherwise be among them and be repeated with the authored content. Once
    // out of the tree, it is kept by m_defaultElement.
    const QString defaultIdentifier = element.getAttribute(DefaultContentAttribute, QuorvelElementsNamespace);
    if (!defaultIdentifier.isEmpty()) {
        qv::RefPtr<QVXMLDocument> document = element.ownerDocument();
        qv::RefPtr<QVXMLElement> found = document ? elementWithIdentifier(*document, defaultIdentifier) : nullptr;
        if (found) {
            found->removeAttribute(IdentifierAttribute);
            if (qv::RefPtr<QVXMLNode> parent = found->parentNode())
                parent->removeChild(*found);
            m_defaultElement = found;
        }
    }
    m_templateElements = element.childNodes();
    // "select" wins over "select-keypath" and gets no controller here; until one is set,
    // processUsingContext does nothing. With neither attribute the path stays unset, though a
    // key-path controller is still made.
    if (element.hasAttribute(SelectAttribute, QuorvelElementsNamespace)) {
        m_selectPath = element.getAttribute(SelectAttribute, QuorvelElementsNamespace);
    } else {
        if (element.hasAttribute(SelectKeyPathAttribute, QuorvelElementsNamespace))
            m_selectPath = element.getAttribute(SelectKeyPathAttribute, QuorvelElementsNamespace);
        setPathController(qv::make<QVKeyPathController>());
    }
}

QVTemplate::~QVTemplate()
{
    setPathController(nullptr);
}

void QVTemplate::setPathController(qv::RefPtr<QVPathController> controller)
{
    // The old controller may be held elsewhere and outlive this template, so it must stop
    // reporting here before it is let go.
    if (m_pathController)
        m_pathController->removeObserver(*this, QVPathController::Key::arrangedObjects, &ArrangedObjectsContext);
    m_pathController = std::move(controller);
    if (m_pathController)
        m_pathController->addObserver(*this, QVPathController::Key::arrangedObjects, qv::KeyValueObservingOption::New, &ArrangedObjectsContext);
}

void QVTemplate::processUsingContext(const QVPathContext& context)
{
    if (!m_pathController)
        return;
    // Context before path, so that the new path is set against the new context.
    m_pathController->setPathContext(context);
    m_pathController->setPath(m_selectPath);
}

void QVTemplate::observeValueForKeyPath(const QString& keyPath, qv::Object* object, const qv::KeyValueChange& change, const void* context)
{
    if (context == &ArrangedObjectsContext) {
        // The element is rewritten before the delegate hears of it, so the delegate finds the new
        // content.
        updateTargetElement();
        if (QVTemplateDelegate* templateDelegate = delegate())
            templateDelegate->templateDidUpdateTarget(*this);
    } else
        qv::Object::observeValueForKeyPath(keyPath, object, change, context);
}

void QVTemplate::restoreTemplateElements(QVXMLElement& target) const
{
    // Deep copies keep the remembered nodes unchanged for the next rewrite. They are appended:
    // whatever the target already holds stays in front.
    for (const qv::Ref<QVXMLNode>& node : m_templateElements) {
        qv::Ref<QVXMLNode> copy = node->copyNode(true);
        target.appendChild(copy);
    }
}
