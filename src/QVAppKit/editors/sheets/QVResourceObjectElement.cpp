/*
 * Shows the title of one model item as linked text and keeps it current. updateParams finds two
 * objects: the resource the parameter names, observed for the key path, and the object reached
 * through that path, observed for its title. A change under the key path picks another observed
 * object; a title change only redraws the text. Without a key path both are the same item. An
 * observer has to be removed under the key it was added with, which fixes the order of steps here.
 */
#include "QVAppKit/editors/sheets/QVResourceObjectElement.h"

#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFItem.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"

#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"

#include <QCoreApplication>
#include <QtDebug>

namespace {
const QString TitleKey = QStringLiteral("title");
}

QVResourceObjectElement::QVResourceObjectElement(xmlNodePtr node)
    : QVObjectElement(node)
{
}

QVResourceObjectElement::QVResourceObjectElement(const QString& qualifiedName, const QString& uri)
    : QVObjectElement(qualifiedName, uri)
{
}

QVResourceObjectElement::~QVResourceObjectElement()
{
    if (m_listening)
        removeListener(this, QVXMLAttrModifiedEvent, false);
    removeObserver();
    if (m_observedObject)
        m_observedObject->removeObserver(*this, TitleKey);
}

void QVResourceObjectElement::doLoad()
{
    QVObjectElement::doLoad();
    updateParams();
    m_defaultContent = innerAttributedString();
    // Loading again after an unload must not add a second listener: doUnload leaves it in place,
    // and the destructor takes it off.
    if (!m_listening) {
        addListener(this, QVXMLAttrModifiedEvent, false);
        m_listening = true;
    }
}

void QVResourceObjectElement::doUnload()
{
    QVObjectElement::doUnload();
    setLoaded(false);
    // removeObserver works from m_resource and the key path, so it runs before the resource is
    // dropped.
    removeObserver();
    m_resource = nullptr;
    // No new text: the element is out of the flow.
    if (m_observedObject)
        m_observedObject->removeObserver(*this, TitleKey);
    m_observedObject = nullptr;
}

void QVResourceObjectElement::updateParams()
{
    // The old observer goes before the parameters are read: removal uses the current key path, and
    // under a new path the old registration would stay behind.
    removeObserver();
    parseParams();
    m_propertyKeyPath = paramWithName(QStringLiteral("property-keypath")).value_or(QString());
    if (const std::optional<QString> uri = paramWithName(QStringLiteral("resource"))) {
        QVXMLStorageDocument* document = storageDocument();
        RDFModel* model = document && document->controller() ? document->controller()->model() : nullptr;
        if (!model)
            qWarning().noquote() << QStringLiteral("%1 No Model. Controller is probably not set.").arg(printDescription());
        m_resource = model ? model->findResource(*uri) : nullptr;
        updateObservedObject();
    }
    addObserver();
}

void QVResourceObjectElement::updateObservedObject()
{
    if (m_resource && !m_propertyKeyPath.isEmpty())
        setObservedObject(m_resource->valueForKeyPath(m_propertyKeyPath).object<RDFResource>());
    else
        setObservedObject(m_resource.get());
}

void QVResourceObjectElement::addObserver()
{
    // With an empty key path the item is observed for its title here and again by
    // setObservedObject. Each pair of calls adds and removes its own registration, so neither may
    // be left out.
    if (m_resource)
        m_resource->addObserver(*this, m_propertyKeyPath.isEmpty() ? TitleKey : m_propertyKeyPath);
}

void QVResourceObjectElement::removeObserver()
{
    if (m_resource)
        m_resource->removeObserver(*this, m_propertyKeyPath.isEmpty() ? TitleKey : m_propertyKeyPath);
}

void QVResourceObjectElement::setObservedObject(RDFResource* object)
{
    if (m_observedObject)
        m_observedObject->removeObserver(*this, TitleKey);
    m_observedObject = qv::RefPtr<RDFResource>(object);
    if (m_observedObject)
        m_observedObject->addObserver(*this, TitleKey);
    updateContentFromObservedObject();
}

void QVResourceObjectElement::observeValueForKeyPath(const QString& keyPath, qv::Object* object, const qv::KeyValueChange&, const void*)
{
    // The key path is tested first because the resource may also be the observed object; a change
    // of its title then falls through to the last branch.
    if (object == m_resource.get() && !m_propertyKeyPath.isEmpty() && keyPath == m_propertyKeyPath)
        updateObservedObject();
    else if (object == m_resource.get() && m_propertyKeyPath.isEmpty())
        setObservedObject(m_resource.get());
    else if (object == m_observedObject.get())
        updateContentFromObservedObject();
}

void QVResourceObjectElement::updateContentFromObservedObject()
{
    if (m_observedObject) {
        const qv::RefPtr<RDFItem> title = m_observedObject->valueForProperty(QVTitleProperty);
        const QString text = title ? title->stringValue() : QCoreApplication::translate("QVResourceObjectElement", "Untitled Resource");
        qv::Ref<qv::MutableAttributedString> content = qv::MutableAttributedString::create(text, styleAttributes());
        content->addAttribute(qv::LinkAttributeName, qv::Value(m_observedObject->stringValue()), { 0, content->length() });
        showContent(content);
        return;
    }
    // Without an item the text serves as its own link value, so "Unassigned" links to the string
    // "Unassigned". The default text is copied because it is used again whenever the item goes
    // missing.
    if (m_defaultContent) {
        qv::Ref<qv::MutableAttributedString> content = m_defaultContent->mutableCopy();
        content->addAttribute(qv::LinkAttributeName, qv::Value(content->string()), { 0, content->length() });
        showContent(content);
        return;
    }
    const QString unassigned = QCoreApplication::translate("QVResourceObjectElement", "Unassigned");
    qv::Ref<qv::MutableAttributedString> content = qv::MutableAttributedString::create(unassigned, styleAttributes());
    content->addAttribute(qv::LinkAttributeName, qv::Value(unassigned), { 0, content->length() });
    showContent(content);
}

void QVResourceObjectElement::handleEvent(QVXMLEvent& event)
{
    // Only the attribute event is registered, so another one is a programming error. Attribute
    // changes on elements other than param are ignored.
    if (event.eventID() != QVXMLAttrModifiedEvent)
        qv::failAssertion(QStringLiteral("%1 received unexpected event %2").arg(printDescription(), event.className()), __FILE__, __LINE__);
    auto* target = dynamic_cast<QVXMLElement*>(event.target());
    if (target && target->localName() == QLatin1String("param"))
        updateParams();
}
