#pragma once

// The block of fields on a story sheet: one property row per field of the shown project item, in a
// two-column text table whose label column is as wide as the widest label. Which fields an item shows,
// and in which order, is the item's field list: an rdf:Seq of property resources stored in the model,
// hung on the sheet module (module -> properties -> list, list -> resource -> item) and made from the
// module's saved template or, without one, from the sheet's "default-property" parameters the first time
// the item is shown.
//
// Parameters: "resource" (the URI of the shown item), "default-property" and "exclude-property"
// (repeatable property URIs), "module" (the sheet module's URI). The field commands (show, add, remove,
// custom fields, save as template, reset defaults, new value items) act on the selected row; each is one
// undo step of the sheet's model source. The rows are rebuilt when the field list changes and when the
// model is given another vocabulary (a field's label may have changed).
//
// Programming errors: "Unexpected change to _properties", "Unexpected change to keyPath %1".

#include "QVAppKit/editors/sheets/QVObjectElement.h"
#include "QVAppKit/editors/sheets/QVPropertyElement.h"

#include <functional>
#include <memory>

class QVPropertyListMenus;
class QVSheetCommandTarget;
class QVSheetModelEdit;
class RDFModel;

class QVPropertyListObjectElement : public QVObjectElement, public QVPropertyRowOwner {
public:
    explicit QVPropertyListObjectElement(xmlNodePtr node);
    QVPropertyListObjectElement(const QString& qualifiedName, const QString& uri);
    ~QVPropertyListObjectElement() override;
    QString className() const override { return QStringLiteral("QVPropertyListObjectElement"); }

    void doLoad() override;
    void doUnload() override;
    // Reads the list's parameters (repeatable ones in document order) and follows the "resource" item.
    void parseListParams();

    RDFModel* model() const;
    RDFResource* resource() const { return m_resource.get(); }
    void setResource(RDFResource* resource);
    RDFResource* properties() const { return m_properties.get(); }
    void setProperties(RDFResource* properties);
    const QStringList& defaultProperties() const { return m_defaultProperties; }
    const QStringList& excludedProperties() const { return m_excludedProperties; }
    const QString& moduleURI() const { return m_moduleURI; }
    qv::RefPtr<QVTextTable> table() const override { return qv::RefPtr<QVTextTable>(m_table.ptr()); }
    QList<qv::Ref<QVPropertyElement>> rows() const;

    // The module resource (made when missing), the item's field list (made when missing), the factory
    // list of the "default-property" parameters.
    qv::Ref<RDFResource> moduleResource() const;
    qv::Ref<RDFResource> propertiesForResource(RDFResource& item);
    QList<qv::Ref<RDFResource>> factoryProperties() const;
    // The fields the menus offer: the item's class's properties (and the conflict property when it is a
    // default property), by label, less the excluded ones.
    QList<qv::Ref<RDFResource>> allowedProperties() const;

    // The row of a character index becomes the selected row.
    void selectRowAtIndex(qint64 index);
    QVPropertyElement* selectedRow() const { return m_selectedRow.get(); }
    bool shouldChangeTextInRange(qv::Range, const QString&, QVSheetCommandTarget&) override { return true; }

    // The menus and panels (made on first need); the field menu of a row's label or the value menu of a
    // linked value for a right click, the field menu for a click on a row's label.
    QVPropertyListMenus& menus();
    qv::Menu* contextMenuForIndex(qint64 index) override;
    bool clickedAtIndex(qint64 index, int clickCount, QVSheetCommandTarget& target) override;

    // Field commands (QVPropertyListCommands.cpp), acting on the selected row.
    enum class Command { RemoveProperty,
        ResetDefaults,
        OpenResource,
        RemoveResource,
        EditProperty,
        Other };
    // Whether a command is enabled; `representedObject` is the value menu's item.
    bool validateCommand(Command command, RDFResource* representedObject = nullptr) const;
    void showItem(RDFResource& property);
    void addItem(RDFResource& property);
    void removeProperty();
    void assignResource(RDFResource& value);
    // Takes the linked value out of the selected row's property.
    void removeResource(RDFResource& value);
    // A new item of the type assigned to the selected row; logged with a beep when none can be made.
    void newResource(const QString& type, QVSheetCommandTarget& target);
    // Creates a custom field after the selected row; its name, or none (no type, no label, no class).
    std::optional<QString> addCustomField(const QString& label, const QString& comment, const QString& type);
    void editCustomField(const QString& label, const QString& comment);
    void saveAsTemplate();
    void resetDefaults();

    void observeValueForKeyPath(const QString& keyPath, qv::Object* object, const qv::KeyValueChange& change, const void* context) override;

private:
    void updateChildren();
    // Runs a command's change as one undo step of the sheet's model source; nothing runs without one.
    void performEdit(const char* actionName, const std::function<void(QVSheetModelEdit&)>& change);
    void assignResource(RDFResource& value, QVSheetModelEdit& edit);
    void followVocabulary(RDFModel* model);
    qsizetype indexOfSelectedProperty() const;

    qv::Ref<QVTextTable> m_table { qv::make<QVTextTable>(2) };
    qv::RefPtr<RDFResource> m_resource;
    qv::RefPtr<RDFResource> m_properties;
    QStringList m_defaultProperties;
    QStringList m_excludedProperties;
    QString m_moduleURI;
    qv::RefPtr<QVPropertyElement> m_selectedRow;
    bool m_updatingChildren { false };
    std::unique_ptr<QVPropertyListMenus> m_menus;
    const RDFModel* m_followedModel { nullptr };
};
