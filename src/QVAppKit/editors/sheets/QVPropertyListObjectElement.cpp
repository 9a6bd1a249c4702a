/*
 * Builds one row for each field of a model item and keeps the rows in step with the model. Loading
 * reads the param children, follows the model's vocabulary notifications and looks up the item;
 * setResource then finds or makes the item's field list, and setProperties observes it. These
 * calls, like later changes of the list or the vocabulary, end in updateChildren, which throws the
 * children away and builds the rows again. Rows, selection and label width are derived: the field
 * list in the model decides what is shown.
 */
#include "QVAppKit/editors/sheets/QVPropertyListObjectElement.h"

#include "QVAppKit/editors/sheets/QVPropertyListMenus.h"
#include "QVAppKit/editors/sheets/QVResourcePropertyElement.h"
#include "QVAppKit/editors/sheets/QVSheetModelEdit.h"
#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"

#include "QVRDF/RDFClassDescription.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"
#include "QVRDF/RDFVocabulary.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

static const QString ItemsKey = QStringLiteral("items");

QVPropertyListObjectElement::QVPropertyListObjectElement(xmlNodePtr node)
    : QVObjectElement(node)
{
    setIsBlock(true);
}

QVPropertyListObjectElement::QVPropertyListObjectElement(const QString& qualifiedName, const QString& uri)
    : QVObjectElement(qualifiedName, uri)
{
    setIsBlock(true);
}

QVPropertyListObjectElement::~QVPropertyListObjectElement()
{
    // The vocabulary callback captures this element, so it has to be off the center before the
    // element is gone. The list's observer goes for the same reason.
    followVocabulary(nullptr);
    if (m_properties)
        m_properties->removeObserver(*this, ItemsKey);
}

RDFModel* QVPropertyListObjectElement::model() const
{
    QVXMLStorageDocument* document = storageDocument();
    return document && document->controller() ? document->controller()->model() : nullptr;
}

void QVPropertyListObjectElement::doLoad()
{
    // The parameters go when the rows are built: read them first.
    parseListParams();
    QVObjectElement::doLoad();
    RDFModel* items = model();
    followVocabulary(items);
    const std::optional<QString> item = paramWithName(QStringLiteral("resource"));
    setResource(items && item ? items->findResource(*item).get() : nullptr);
}

void QVPropertyListObjectElement::doUnload()
{
    // No vocabulary change may rebuild rows from here on. The rows stay in the tree and are
    // unloaded one by one, after the element itself is marked unloaded.
    followVocabulary(nullptr);
    QVObjectElement::doUnload();
    setLoaded(false);
    for (const qv::Ref<QVPropertyElement>& row : rows())
        row->doUnload();
}

void QVPropertyListObjectElement::followVocabulary(RDFModel* items)
{
    // The same model again changes nothing, so a second load adds no second observer. Null only
    // ends the following of the earlier model.
    if (m_followedModel == items)
        return;
    qv::NotificationCenter& center = qv::NotificationCenter::defaultCenter();
    if (m_followedModel)
        center.removeObserver(this, QVSheetVocabularyDidChangeNotification, m_followedModel);
    m_followedModel = items;
    // Labels come from the vocabulary: the rows are made again with the labels it gives now.
    if (items) {
        center.addObserver(this, QVSheetVocabularyDidChangeNotification, items, [this](const qv::Notification&) {
            if (xmlNode())
                updateChildren();
        });
    }
}

void QVPropertyListObjectElement::parseListParams()
{
    QStringList defaults;
    QStringList excluded;
    for (const qv::Ref<QVXMLNode>& child : childNodes()) {
        const auto* param = dynamic_cast<const QVXMLElement*>(child.ptr());
        if (!param || param->localName() != QLatin1String("param") || param->namespaceURI() != XHTMLNamespace)
            continue;
        const QString name = param->getAttribute(QStringLiteral("name"));
        const QString value = param->getAttribute(QStringLiteral("value"));
        if (name == QLatin1String("default-property"))
            defaults.append(value);
        else if (name == QLatin1String("exclude-property"))
            excluded.append(value);
        else if (name == QLatin1String("module"))
            m_moduleURI = value;
    }
    // A list rebuilt without its parameters keeps what it read.
    if (!defaults.isEmpty())
        m_defaultProperties = defaults;
    if (!excluded.isEmpty())
        m_excludedProperties = excluded;
}

QList<qv::Ref<QVPropertyElement>> QVPropertyListObjectElement::rows() const
{
    QList<qv::Ref<QVPropertyElement>> found;
    for (const qv::Ref<QVXMLNode>& child : childNodes()) {
        if (auto* row = dynamic_cast<QVPropertyElement*>(child.ptr()))
            found.append(qv::Ref<QVPropertyElement>(*row));
    }
    return found;
}

// The item and its field list ------------------------------------------------------------------------

void QVPropertyListObjectElement::setResource(RDFResource* resource)
{
    // The old list goes first, so no rebuild pairs the new item with the fields of the previous
    // one.
    if (m_resource)
        setProperties(nullptr);
    m_resource = qv::RefPtr<RDFResource>(resource);
    if (m_resource)
        setProperties(propertiesForResource(*m_resource).ptr());
    else
        updateChildren();
}

void QVPropertyListObjectElement::setProperties(RDFResource* properties)
{
    if (m_properties)
        m_properties->removeObserver(*this, ItemsKey);
    m_properties = qv::RefPtr<RDFResource>(properties);
    if (m_properties)
        m_properties->addObserver(*this, ItemsKey);
    updateChildren();
}

qv::Ref<RDFResource> QVPropertyListObjectElement::moduleResource() const
{
    RDFModel* items = model();
    // Asserted here for the whole chain: propertiesForResource and factoryProperties use model()
    // afterwards without a check.
    QV_ASSERT(items, QStringLiteral("Model property not set in owner document"));
    return items->createResource(m_moduleURI);
}

QList<qv::Ref<RDFResource>> QVPropertyListObjectElement::factoryProperties() const
{
    QList<qv::Ref<RDFResource>> list;
    for (const QString& uri : m_defaultProperties)
        list.append(model()->createResource(uri));
    return list;
}

qv::Ref<RDFResource> QVPropertyListObjectElement::propertiesForResource(RDFResource& item)
{
    // Each list points back at its item through QVResourceProperty, and the item is matched by
    // identity. The first matching list wins; values that are not resources are skipped.
    qv::Ref<RDFResource> module = moduleResource();
    for (const qv::Ref<RDFItem>& value : module->valuesForProperty(QVPropertiesProperty)) {
        auto* list = dynamic_cast<RDFResource*>(value.ptr());
        qv::RefPtr<RDFItem> owner = list ? list->valueForProperty(QVResourceProperty) : nullptr;
        if (owner.get() == &item)
            return qv::Ref<RDFResource>(*list);
    }
    // The new list is tied to the module and the item, so the next call finds it instead of making
    // another.
    qv::Ref<RDFResource> list = model()->createResource(QString(), RDFSeqClass);
    module->addValue(*list, QVPropertiesProperty);
    list->addValue(item, QVResourceProperty);
    // The template's entries go into the item's own list, so later edits of that list leave the
    // template alone. A template beats the default parameters even when it is empty: with defaults
    // A and B and a template holding only B, a new item starts with B.
    qv::RefPtr<RDFItem> savedTemplate = module->valueForProperty(QVDefaultPropertiesProperty);
    auto* templateList = dynamic_cast<RDFResource*>(savedTemplate.get());
    (void)list->setItems(templateList ? templateList->items() : RDFResourceList(factoryProperties()));
    return list;
}

QList<qv::Ref<RDFResource>> QVPropertyListObjectElement::allowedProperties() const
{
    QList<qv::Ref<RDFPropertyDescription>> descriptions;
    qv::RefPtr<RDFClassDescription> owner = m_resource ? m_resource->rdfClassDescription() : nullptr;
    if (owner)
        descriptions = owner->properties();
    const QString conflict = QuorvelNamespace + QStringLiteral("conflict");
    const bool listed = std::any_of(descriptions.begin(), descriptions.end(), [&](const qv::Ref<RDFPropertyDescription>& d) { return d->name() == conflict; });
    // The conflict field is added only when the sheet has it as a default and the class does not
    // bring it already, so this step never doubles it.
    if (m_defaultProperties.contains(conflict) && !listed) {
        if (qv::RefPtr<RDFPropertyDescription> description = model()->vocabulary().propertyDescriptionForName(conflict))
            descriptions.append(qv::Ref<RDFPropertyDescription>(*description));
    }
    // Stable, so fields with equal labels keep the order they were collected in.
    std::stable_sort(descriptions.begin(), descriptions.end(), [](const auto& a, const auto& b) { return a->label() < b->label(); });
    QList<qv::Ref<RDFResource>> allowed;
    for (const qv::Ref<RDFPropertyDescription>& description : descriptions) {
        if (!m_excludedProperties.contains(description->name()))
            allowed.append(model()->createResource(description->name()));
    }
    return allowed;
}

// Rows -----------------------------------------------------------------------------------------------

void QVPropertyListObjectElement::updateChildren()
{
    // Rows are unloaded while still attached, and the selection is cleared because it would keep a
    // removed row alive.
    for (const qv::Ref<QVPropertyElement>& row : rows())
        row->doUnload();
    m_selectedRow = nullptr;
    removeChildren();
    if (!m_properties)
        return;
    double widest = 0;
    RDFModel* items = model();
    qint64 index = 0;
    for (const qv::Ref<RDFResource>& property : m_properties->items()) {
        // A field the vocabulary does not know gets a plain row, as does one that is not an object
        // property.
        qv::RefPtr<RDFPropertyDescription> description = items->vocabulary().propertyForName(property->stringValue());
        qv::Ref<QVPropertyElement> row = description && description->isObjectProperty()
            ? qv::Ref<QVPropertyElement>(qv::make<QVResourcePropertyElement>(QStringLiteral("property"), XHTMLNamespace))
            : qv::make<QVPropertyElement>(QStringLiteral("property"), XHTMLNamespace);
        row->setResource(m_resource.get());
        row->setProperty(property.ptr());
        row->setRowIndex(index++);
        appendChild(*row);
        if (!isLoaded())
            row->doLoad();
        widest = std::max(widest, row->labelWidth());
    }
    // The widest label is known only after the last row is made, hence the second pass: labels of
    // 40, 72 and 55 give each row a cell of 72.
    for (const qv::Ref<QVPropertyElement>& row : rows())
        row->setLabelCellWidth(widest);
}

void QVPropertyListObjectElement::selectRowAtIndex(qint64 index)
{
    m_selectedRow = nullptr;
    // Climbs from the node at the character to the nearest enclosing row. Reaching this element
    // first, as for text outside the rows, leaves nothing selected.
    for (qv::RefPtr<QVXMLNode> node = nodeContainingLocation(quint32(index)); node; node = node->parentNode()) {
        if (auto* row = dynamic_cast<QVPropertyElement*>(node.get())) {
            m_selectedRow = qv::RefPtr<QVPropertyElement>(row);
            return;
        }
        if (node.get() == this)
            return;
    }
}

void QVPropertyListObjectElement::observeValueForKeyPath(const QString& keyPath, qv::Object* object, const qv::KeyValueChange&, const void*)
{
    if (!xmlNode())
        return;
    if (object == m_properties.get()) {
        QV_ASSERT(keyPath == ItemsKey, QStringLiteral("Unexpected change to _properties"));
        updateChildren();
        return;
    }
    // The field list is the only object this class registers for here, so a call for another
    // object is a programming error.
    qv::failAssertion(QStringLiteral("Unexpected change to keyPath %1").arg(keyPath), __FILE__, __LINE__);
}
