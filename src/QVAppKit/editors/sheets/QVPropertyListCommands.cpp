// The field commands of a property list: they change the shown item's field list, the module's
// template, the item's values or the vocabulary; the rows follow the field list. Each command that
// changes the model is one undo step of the sheet's model source (QVSheetModelEdit), which marks the
// project edited; the vocabulary is changed by giving the model a changed copy.

#include "QVAppKit/editors/sheets/QVPropertyListObjectElement.h"

#include "QVAppKit/editors/sheets/QVPropertyListFields.h"
#include "QVAppKit/editors/sheets/QVPropertyListMenus.h"
#include "QVAppKit/editors/sheets/QVSheetCommandTarget.h"
#include "QVAppKit/editors/sheets/QVSheetModelEdit.h"
#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"

#include "QVRDF/RDFClassDescription.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"
#include "QVRDF/RDFVocabulary.h"

#include "platform/foundation/LocalizedString.h"

#include <QtDebug>

bool QVPropertyListObjectElement::validateCommand(Command command, RDFResource* representedObject) const
{
    switch (command) {
    case Command::RemoveProperty:
        // One field has to remain, so the command needs at least two child nodes.
        return childNodes().size() > 1;
    case Command::ResetDefaults:
        // Needs a template saved on the module; resetDefaults refills that template rather than
        // removing it, so the command stays available afterwards.
        return bool(moduleResource()->valueForProperty(QVDefaultPropertiesProperty));
    case Command::OpenResource:
    case Command::RemoveResource:
        return representedObject != nullptr;
    case Command::EditProperty:
        // addCustomField puts its names into this namespace; fields named outside it cannot be
        // edited.
        return m_selectedRow && m_selectedRow->propertyURI().startsWith(QVQuorvelExtensionsNamespace);
    case Command::Other:
        return true;
    }
    return true;
}

QVPropertyListMenus& QVPropertyListObjectElement::menus()
{
    if (!m_menus)
        m_menus = std::make_unique<QVPropertyListMenus>(*this);
    return *m_menus;
}

// Chooses the menu by what lies at the index: the value menu over a resource value, the field menu
// over the label, none over literal text or outside a row. The row is selected first because the
// field commands work on m_selectedRow.
qv::Menu* QVPropertyListObjectElement::contextMenuForIndex(qint64 index)
{
    QVPropertyListMenus& shown = menus();
    selectRowAtIndex(index);
    if (!m_selectedRow)
        return nullptr;
    const qv::Range value = m_selectedRow->valueRange();
    if (!m_selectedRow->propertyValueIsLiteral() && index >= value.location && index < value.end()) {
        shown.updateValueMenuForIndex(index);
        return &shown.valueMenu();
    }
    const qv::Range label = m_selectedRow->labelRange();
    if (index >= label.location && index < label.end())
        return &shown.fieldMenu();
    return nullptr;
}

bool QVPropertyListObjectElement::clickedAtIndex(qint64 index, int clickCount, QVSheetCommandTarget& target)
{
    if (clickCount != 1)
        return false;
    QVPropertyListMenus& shown = menus();
    selectRowAtIndex(index);
    // Without a row the location is NotFound, and the test below ends the call the same way as for
    // a click outside the label. A label at 10 with length 2 takes clicks at 10 and 11.
    const qv::Range label = m_selectedRow ? m_selectedRow->labelRange() : qv::Range { qv::NotFound, 0 };
    if (label.location == qv::NotFound || index < label.location || index >= label.end())
        return false;
    shown.setWindow(target.windowForSheet());
    target.popUpMenu(shown.fieldMenu());
    return true;
}

// Gives the place of the selected row's property in the field list. No row, no property, no list
// and a property that is not listed all give -1, so callers need just one test.
qsizetype QVPropertyListObjectElement::indexOfSelectedProperty() const
{
    if (!m_selectedRow || !m_selectedRow->property() || !m_properties)
        return -1;
    const qint64 index = m_properties->indexOfItem(*m_selectedRow->property());
    return index == qv::NotFound ? -1 : qsizetype(index);
}

// Runs the change inside an edit of the sheet's model source; with no document or controller
// nothing happens. The callbacks capture their caller's locals by reference, so they have to
// finish before performModelEdit returns, and newResource relies on this when it reads its result.
void QVPropertyListObjectElement::performEdit(const char* actionName, const std::function<void(QVSheetModelEdit&)>& change)
{
    QVXMLStorageDocument* document = storageDocument();
    if (QVSheetModelSource* source = document ? document->controller() : nullptr)
        source->performModelEdit(qv::localizedString(QString::fromUtf8(actionName)), change);
}

void QVPropertyListObjectElement::showItem(RDFResource& property)
{
    const qsizetype index = indexOfSelectedProperty();
    // An index of 0 or more also means that m_properties is set, so the list is not tested again.
    if (index < 0 || m_properties->containsItem(property))
        return;
    performEdit("Show Field", [&](QVSheetModelEdit& edit) {
        edit.watch(m_properties.get());
        (void)m_properties->replaceItemAtIndex(index + 1, property);
    });
}

// Puts the field after the selected one, or at the end when none is selected: with index 2 it goes
// to 3, without a selection in a list of five it goes to 5.
void QVPropertyListObjectElement::addItem(RDFResource& property)
{
    const qsizetype index = indexOfSelectedProperty();
    if (!m_properties || m_properties->containsItem(property))
        return;
    performEdit("Add Field", [&](QVSheetModelEdit& edit) {
        edit.watch(m_properties.get());
        (void)m_properties->insertItem(property, index < 0 ? m_properties->itemCount() : index + 1);
    });
}

void QVPropertyListObjectElement::removeProperty()
{
    if (indexOfSelectedProperty() < 0)
        return;
    // Held by a reference of its own, because the rows follow the list: taking the field out can
    // take away the selected row and its hold on the property.
    const qv::Ref<RDFResource> property(*m_selectedRow->property());
    performEdit("Remove Field", [&](QVSheetModelEdit& edit) {
        edit.watch(m_properties.get());
        m_properties->removeItem(property);
    });
}

void QVPropertyListObjectElement::assignResource(RDFResource& value)
{
    // The value already shown is turned away here, so choosing it again makes no undo step.
    if (!m_selectedRow || !m_resource || value.stringValue().isEmpty() || m_selectedRow->propertyValue() == &value)
        return;
    performEdit("Assign", [&](QVSheetModelEdit& edit) { assignResource(value, edit); });
}

// Works within an edit that is already open, so newResource can make and assign an item in one
// step. The caller has to have checked m_selectedRow and m_resource. A shown value is replaced;
// with none the new one is added.
void QVPropertyListObjectElement::assignResource(RDFResource& value, QVSheetModelEdit& edit)
{
    const QString property = m_selectedRow->propertyURI();
    edit.watch(m_resource.get());
    if (RDFItem* current = m_selectedRow->propertyValue())
        m_resource->replaceValue(current, property, &value);
    else
        m_resource->addValue(value, property);
}

void QVPropertyListObjectElement::removeResource(RDFResource& value)
{
    if (!m_selectedRow || !m_resource)
        return;
    const QString property = m_selectedRow->propertyURI();
    performEdit("Remove", [&](QVSheetModelEdit& edit) {
        edit.watch(m_resource.get());
        m_resource->removeValue(value, property);
    });
}

void QVPropertyListObjectElement::newResource(const QString& type, QVSheetCommandTarget& target)
{
    QVXMLStorageDocument* document = storageDocument();
    QVSheetModelSource* controller = document ? document->controller() : nullptr;
    if (!controller || !m_selectedRow || !m_resource)
        return;
    // The new item and its assignment are one step: undo takes both back.
    bool made = false;
    performEdit("New Item", [&](QVSheetModelEdit& edit) {
        qv::RefPtr<RDFResource> item = controller->makeResourceOfType(type);
        if (!item)
            return;
        made = true;
        edit.noteMade(item.get());
        assignResource(*item, edit);
    });
    if (!made) {
        qWarning().noquote() << QStringLiteral("Couldn't create new resource of type:%1").arg(type);
        target.beep();
    }
}

// Defines a new field on the class of the shown item and lists it, returning its property name, or
// nothing when input or context is incomplete or the label gives no name. The name comes from the
// label and is made unique for the class; the key comes from the finished name, so the order of
// these steps matters.
std::optional<QString> QVPropertyListObjectElement::addCustomField(const QString& label, const QString& comment, const QString& type)
{
    RDFModel* items = model();
    qv::RefPtr<RDFClassDescription> owner = m_resource ? m_resource->rdfClassDescription() : nullptr;
    if (type.isEmpty() || label.isEmpty() || !owner || !items || !m_properties)
        return std::nullopt;
    const std::optional<QString> base = QVPropertyListFields::propertyNameForLabel(label, QVQuorvelExtensionsNamespace);
    if (!base)
        return std::nullopt;
    const QString name = QVPropertyListFields::uniquePropertyName(*base, *owner);
    qv::RefPtr<RDFClassDescription> typeClass = items->vocabulary().classForName(type);
    // A type whose class is a kind of QVQuorvelObjectClass makes an object property. Any other
    // type, including one the vocabulary has no class for, makes a datatype property.
    const bool objectProperty = typeClass && typeClass->isKindOfRDFClass(QVQuorvelObjectClass, items->vocabulary());
    const QString key = QVPropertyListFields::keyForPropertyName(name);
    qv::Ref<RDFPropertyDescription> description = objectProperty
        ? qv::Ref<RDFPropertyDescription>(qv::make<RDFObjectProperty>(name, key, label, type))
        : qv::Ref<RDFPropertyDescription>(qv::make<RDFDatatypeProperty>(name, key, label, type));
    description->setComment(comment);
    description->setDefiningVocabulary(QVQuorvelExtensionsNamespace);
    description->setRdfsDomain(owner->name());
    const qsizetype index = indexOfSelectedProperty();
    // The vocabulary is changed before the list, since the row for the new entry takes its label
    // from there and would otherwise show the bare local name.
    performEdit("Add Custom Field", [&](QVSheetModelEdit& edit) {
        // The vocabulary lists the field by its class too.
        edit.changeVocabulary([&](RDFVocabulary& vocabulary) { vocabulary.addProperty(*description); });
        edit.watch(m_properties.get());
        (void)m_properties->insertItem(*items->createResource(name), index < 0 ? m_properties->itemCount() : index + 1);
    });
    return name;
}

void QVPropertyListObjectElement::editCustomField(const QString& label, const QString& comment)
{
    // validateCommand also makes sure that a row is selected, so m_selectedRow can be used below.
    if (label.isEmpty() || !validateCommand(Command::EditProperty))
        return;
    qv::RefPtr<RDFPropertyDescription> description = m_selectedRow->propertyDescription();
    RDFModel* items = model();
    if (!description || !items)
        return;
    // A key that shadows one of the items' own (a vocabulary made by hand may have one) is re-keyed as a
    // new field's would be.
    const QString key = QVPropertyListFields::unreservedKey(description->key());
    if (description->label() == label && description->comment() == comment && description->key() == key)
        return;
    // A changed copy of the description in a copy of the vocabulary: undo gives the model back the one it had.
    qv::Ref<RDFPropertyDescription> edited = description->isObjectProperty()
        ? qv::Ref<RDFPropertyDescription>(qv::make<RDFObjectProperty>(description->name(), key, label, description->rdfsRange()))
        : qv::Ref<RDFPropertyDescription>(qv::make<RDFDatatypeProperty>(description->name(), key, label, description->rdfsRange()));
    // The name stays, so values stored under it still belong to the field. The remaining
    // attributes are copied by hand; one added to the description later has to be copied here too,
    // or editing a field would drop it.
    edited->setComment(comment);
    edited->setRdfsDomain(description->rdfsDomain());
    edited->setDefiningVocabulary(description->definingVocabulary());
    edited->setToMany(description->isToMany());
    performEdit("Edit Field", [&](QVSheetModelEdit& edit) { edit.changeVocabulary([&](RDFVocabulary& vocabulary) { vocabulary.addProperty(*edited); }); });
}

// Writes the item's fields into the module's template. The first save makes an RDFSeqClass
// resource and attaches it to the module; later saves refill the same one.
void QVPropertyListObjectElement::saveAsTemplate()
{
    if (!m_properties)
        return;
    performEdit("Save Fields as Template", [&](QVSheetModelEdit& edit) {
        qv::Ref<RDFResource> module = moduleResource();
        qv::RefPtr<RDFItem> saved = module->valueForProperty(QVDefaultPropertiesProperty);
        auto* templateList = dynamic_cast<RDFResource*>(saved.get());
        edit.watch(templateList);
        if (!templateList) {
            edit.watch(module.ptr());
            qv::Ref<RDFResource> made = model()->createResource(QString(), RDFSeqClass);
            edit.noteMade(made.ptr());
            module->addValue(*made, QVDefaultPropertiesProperty);
            templateList = made.ptr();
        }
        (void)templateList->setItems(m_properties->items());
    });
}

// Puts the factory fields into both the saved template and the shown item's list, in one step.
// With no template only the item's list changes, and none is made.
void QVPropertyListObjectElement::resetDefaults()
{
    const RDFResourceList factory(factoryProperties());
    performEdit("Reset Fields to Defaults", [&](QVSheetModelEdit& edit) {
        qv::RefPtr<RDFItem> saved = moduleResource()->valueForProperty(QVDefaultPropertiesProperty);
        if (auto* templateList = dynamic_cast<RDFResource*>(saved.get())) {
            edit.watch(templateList);
            (void)templateList->setItems(factory);
        }
        if (m_properties) {
            edit.watch(m_properties.get());
            (void)m_properties->setItems(factory);
        }
    });
}
