#pragma once

// A project for property lists: characters Mara (shown), Tobin and Tolan, a setting "Tobin" (a title of
// another class), and three fields of characters, their only ones: "age" (text), "allies" (characters)
// and "home" (settings). Titles typed that no item has become new items of the asked type, as the sheet's
// controller makes them.

#include "SheetTestSupport.h"

#include "QVAppKit/editors/sheets/QVPropertyListObjectElement.h"
#include "QVAppKit/editors/sheets/QVResourcePropertyElement.h"

#include "QVRDF/RDFClassDescription.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFVocabulary.h"

namespace sheettest {

inline const QString AgeProperty = QStringLiteral("urn:test#age");
inline const QString AlliesProperty = QStringLiteral("urn:test#allies");
inline const QString HomeProperty = QStringLiteral("urn:test#home");
inline const QString CharacterModule = QStringLiteral("urn:module:character");

class PropertyListModel : public QVSheetModelSource {
public:
    PropertyListModel()
    {
        RDFVocabulary& vocabulary = m_model->vocabulary();
        // Characters have the fixture's fields only, whatever fields the program gives them.
        const qv::RefPtr<RDFClassDescription> programs = vocabulary.classForName(QVCharacterClass);
        auto character = qv::make<RDFClassDescription>(QVCharacterClass, programs->label(), programs->superClass());
        vocabulary.addClass(character);
        const auto describe = [&](qv::Ref<RDFPropertyDescription> description) {
            description->setRdfsDomain(QVCharacterClass);
            vocabulary.addProperty(*description);
            character->addProperty(*description);
        };
        describe(qv::make<RDFDatatypeProperty>(AgeProperty, QStringLiteral("age"), QStringLiteral("Age"), XSStringType));
        describe(qv::make<RDFObjectProperty>(AlliesProperty, QStringLiteral("allies"), QStringLiteral("Allies"), QVCharacterClass));
        describe(qv::make<RDFObjectProperty>(HomeProperty, QStringLiteral("home"), QStringLiteral("Home of the character"), QVSettingClass));
        mara = item(QStringLiteral("urn:mara"), QVCharacterClass, QStringLiteral("Mara"));
        tobin = item(QStringLiteral("urn:tobin"), QVCharacterClass, QStringLiteral("Tobin"));
        tolan = item(QStringLiteral("urn:tolan"), QVCharacterClass, QStringLiteral("Tolan"));
        item(QStringLiteral("urn:tobin-place"), QVSettingClass, QStringLiteral("Tobin"));
    }
    RDFModel* model() const override { return m_model.ptr(); }
    qv::RefPtr<RDFResource> makeResourceOfType(const QString& type) override
    {
        if (!canMake)
            return nullptr;
        made.append(type);
        return qv::RefPtr<RDFResource>(m_model->createResource(QString(), type).ptr());
    }
    void startCompletionTimerAtIndex(qint64 index) override { completionIndexes.append(index); }

    qv::Ref<RDFResource> item(const QString& uri, const QString& type, const QString& title)
    {
        qv::Ref<RDFResource> resource = m_model->createResource(uri, type);
        resource->setTitle(title);
        return resource;
    }
    // The titles of a property's values of Mara, in model order.
    QStringList titles(const QString& property) const
    {
        QStringList list;
        for (const qv::Ref<RDFItem>& value : mara->valuesForProperty(property))
            list.append(dynamic_cast<RDFResource&>(*value).title());
        return list;
    }

    qv::RefPtr<RDFResource> mara;
    qv::RefPtr<RDFResource> tobin;
    qv::RefPtr<RDFResource> tolan;
    QStringList made;
    QList<qint64> completionIndexes;
    bool canMake { true };

private:
    qv::Ref<RDFModel> m_model { qv::make<RDFModel>(QUrl(), RDFVocabulary::defaultVocabulary()->copy()) };
};

// A property list of an item's fields, the default fields in order.
inline QString propertyList(const QString& item, const QStringList& defaults, const QStringList& excluded = {})
{
    QString params = QStringLiteral("<param name='resource' value='%1'/><param name='module' value='%2'/>").arg(item, CharacterModule);
    for (const QString& property : defaults)
        params += QStringLiteral("<param name='default-property' value='%1'/>").arg(property);
    for (const QString& property : excluded)
        params += QStringLiteral("<param name='exclude-property' value='%1'/>").arg(property);
    return QStringLiteral("<p>Fields</p><object id='list' type='application/x-quorvel-control' classid='property-list'>%1</object>").arg(params);
}

inline QVPropertyListObjectElement& listOf(QVXMLStorageDocument& sheet)
{
    auto* list = dynamic_cast<QVPropertyListObjectElement*>(&element(sheet, QStringLiteral("list")));
    if (!list) {
        ADD_FAILURE() << "no property list";
        std::abort();
    }
    return *list;
}

// The properties of a list's rows, in order.
inline QStringList rowProperties(QVPropertyListObjectElement& list)
{
    QStringList properties;
    for (const auto& row : list.rows())
        properties.append(row->propertyURI());
    return properties;
}

} // namespace sheettest
