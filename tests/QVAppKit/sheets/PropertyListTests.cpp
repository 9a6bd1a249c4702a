// The property list of a sheet: the field list stored per item on the sheet module, rows rebuilt from
// it, and the field commands (custom fields, templates, resets).

#include "PropertyListTestSupport.h"
#include "SheetFieldTestSupport.h"

#include "QVAppKit/editors/sheets/QVPropertyListFields.h"

#include <QTest>

using namespace sheettest;

namespace {

qv::Ref<EditableFieldSheet> showItem(PropertyListModel& model, const QString& item, const QStringList& defaults, const QStringList& excluded = {})
{
    qv::Ref<EditableFieldSheet> sheet = parseFields(page(propertyList(item, defaults, excluded)));
    sheet->setController(&model);
    sheet->setDisplayElement(*sheet->body());
    return sheet;
}

QStringList uris(const RDFResourceList& items)
{
    QStringList list;
    for (const auto& item : items)
        list.append(item->stringValue());
    return list;
}

} // namespace

// Showing an item the first time writes its field list (the default fields in order) on the module with
// a link back to the item; showing it again finds that list; another item gets a list of its own.
TEST(PropertyList, FieldListsAreStoredPerItemOnTheModule)
{
    PropertyListModel model;
    const QStringList defaults { HomeProperty, AgeProperty };
    qv::Ref<EditableFieldSheet> first = showItem(model, QStringLiteral("urn:mara"), defaults);
    qv::RefPtr<RDFResource> module = model.model()->findResource(CharacterModule);
    ASSERT_TRUE(module);
    ASSERT_EQ(module->valuesForProperty(QVPropertiesProperty).size(), 1);
    auto& list = dynamic_cast<RDFResource&>(*module->valueForProperty(QVPropertiesProperty));
    EXPECT_TRUE(list.hasResourceType(RDFSeqClass));
    EXPECT_EQ(list.valueForProperty(QVResourceProperty).get(), model.mara.get());
    EXPECT_EQ(uris(list.items()), defaults);
    EXPECT_EQ(rowProperties(listOf(*first)), defaults);

    qv::Ref<EditableFieldSheet> again = showItem(model, QStringLiteral("urn:mara"), { AgeProperty });
    EXPECT_EQ(module->valuesForProperty(QVPropertiesProperty).size(), 1);
    EXPECT_EQ(rowProperties(listOf(*again)), defaults);

    qv::Ref<EditableFieldSheet> other = showItem(model, QStringLiteral("urn:tobin"), { AgeProperty });
    EXPECT_EQ(module->valuesForProperty(QVPropertiesProperty).size(), 2);
    EXPECT_EQ(rowProperties(listOf(*other)), QStringList { AgeProperty });
}

// Field commands: add after the selected row, show another field in its place, remove (disabled with
// one row); the rows follow the field list.
TEST(PropertyList, FieldCommandsChangeTheFieldList)
{
    PropertyListModel model;
    qv::Ref<EditableFieldSheet> sheet = showItem(model, QStringLiteral("urn:mara"), { AgeProperty });
    QVPropertyListObjectElement& list = listOf(*sheet);
    EXPECT_FALSE(list.validateCommand(QVPropertyListObjectElement::Command::RemoveProperty));
    list.selectRowAtIndex(list.rows().at(0)->editableRange().location);
    ASSERT_NE(list.selectedRow(), nullptr);
    list.addItem(*model.model()->createResource(HomeProperty));
    EXPECT_EQ(rowProperties(list), (QStringList { AgeProperty, HomeProperty }));
    EXPECT_TRUE(list.validateCommand(QVPropertyListObjectElement::Command::RemoveProperty));
    list.selectRowAtIndex(list.rows().at(1)->editableRange().location);
    list.showItem(*model.model()->createResource(AlliesProperty));
    EXPECT_EQ(rowProperties(list), (QStringList { AgeProperty, AlliesProperty }));
    list.selectRowAtIndex(list.rows().at(0)->labelRange().location);
    list.removeProperty();
    EXPECT_EQ(rowProperties(list), QStringList { AlliesProperty });
}

// Allowed fields: the class's properties by label, less the excluded ones.
TEST(PropertyList, AllowedFieldsLeaveOutExcludedOnes)
{
    PropertyListModel model;
    qv::Ref<EditableFieldSheet> sheet = showItem(model, QStringLiteral("urn:mara"), { AgeProperty }, { AlliesProperty });
    const QStringList allowed = uris(listOf(*sheet).allowedProperties());
    EXPECT_TRUE(allowed.contains(AgeProperty));
    EXPECT_TRUE(allowed.contains(HomeProperty));
    EXPECT_FALSE(allowed.contains(AlliesProperty));
    EXPECT_LT(allowed.indexOf(AgeProperty), allowed.indexOf(HomeProperty));
}

// Reset defaults is disabled until a template was saved; new items start from the template; a reset
// gives template and item the factory fields.
TEST(PropertyList, TemplatesAndResets)
{
    PropertyListModel model;
    qv::Ref<EditableFieldSheet> sheet = showItem(model, QStringLiteral("urn:mara"), { AgeProperty });
    QVPropertyListObjectElement& list = listOf(*sheet);
    EXPECT_FALSE(list.validateCommand(QVPropertyListObjectElement::Command::ResetDefaults));
    list.addItem(*model.model()->createResource(HomeProperty));
    list.saveAsTemplate();
    EXPECT_TRUE(list.validateCommand(QVPropertyListObjectElement::Command::ResetDefaults));
    qv::Ref<EditableFieldSheet> other = showItem(model, QStringLiteral("urn:tobin"), { AgeProperty });
    EXPECT_EQ(rowProperties(listOf(*other)), (QStringList { AgeProperty, HomeProperty }));
    list.resetDefaults();
    EXPECT_EQ(rowProperties(list), QStringList { AgeProperty });
    auto& saved = dynamic_cast<RDFResource&>(*model.model()->findResource(CharacterModule)->valueForProperty(QVDefaultPropertiesProperty));
    EXPECT_EQ(uris(saved.items()), QStringList { AgeProperty });
    EXPECT_EQ(rowProperties(listOf(*other)), (QStringList { AgeProperty, HomeProperty }));
}

// Custom fields: names from labels, made unique within the class; reserved keys re-keyed; a story class
// type makes an object property (a resource row); only custom fields can be edited.
TEST(PropertyList, CustomFields)
{
    const struct {
        QString label;
        QString name;
        QString key;
    } names[] = {
        { QStringLiteral("eye colour"), QStringLiteral("eyeColour"), QStringLiteral("eyeColour") },
        { QStringLiteral("eye colour"), QStringLiteral("eyeColour1"), QStringLiteral("eyeColour1") },
        { QStringLiteral("Eye Colour"), QStringLiteral("eyeColour2"), QStringLiteral("eyeColour2") },
        { QStringLiteral("TITLE"), QStringLiteral("title"), QStringLiteral("exTitle") },
    };
    PropertyListModel model;
    qv::Ref<EditableFieldSheet> sheet = showItem(model, QStringLiteral("urn:mara"), { AgeProperty });
    QVPropertyListObjectElement& list = listOf(*sheet);
    list.selectRowAtIndex(list.rows().at(0)->editableRange().location);
    EXPECT_FALSE(list.validateCommand(QVPropertyListObjectElement::Command::EditProperty));
    for (const auto& c : names) {
        SCOPED_TRACE(c.label.toStdString());
        // The rows are rebuilt after each field: select the first again.
        list.selectRowAtIndex(list.rows().at(0)->editableRange().location);
        const std::optional<QString> name = list.addCustomField(c.label, QStringLiteral("a note"), XSStringType);
        ASSERT_TRUE(name);
        EXPECT_EQ(*name, QVQuorvelExtensionsNamespace + c.name);
        qv::RefPtr<RDFPropertyDescription> description = model.model()->vocabulary().propertyForName(*name);
        ASSERT_TRUE(description);
        EXPECT_EQ(description->key(), c.key);
        EXPECT_EQ(description->label(), c.label);
        EXPECT_FALSE(description->isObjectProperty());
    }
    // Inserted right after the selected row.
    EXPECT_EQ(list.rows().at(1)->propertyURI(), QVQuorvelExtensionsNamespace + QStringLiteral("title"));
    EXPECT_FALSE(list.addCustomField(QStringLiteral(" - "), QString(), XSStringType));
    EXPECT_FALSE(list.addCustomField(QString(), QString(), XSStringType));

    list.selectRowAtIndex(list.rows().at(0)->editableRange().location);
    const std::optional<QString> rival = list.addCustomField(QStringLiteral("rival"), QString(), QVCharacterClass);
    ASSERT_TRUE(rival);
    EXPECT_TRUE(model.model()->vocabulary().propertyForName(*rival)->isObjectProperty());
    EXPECT_EQ(list.rows().at(1)->className(), QStringLiteral("QVResourcePropertyElement"));

    list.selectRowAtIndex(list.rows().at(1)->editableRange().location);
    EXPECT_TRUE(list.validateCommand(QVPropertyListObjectElement::Command::EditProperty));
    list.editCustomField(QStringLiteral("Arch rival"), QStringLiteral("the worst"));
    EXPECT_EQ(model.model()->vocabulary().propertyForName(*rival)->label(), QStringLiteral("Arch rival"));
}

// The type chooser leaves out the 14 names and offers string; help tags 1000-1003.
TEST(PropertyList, CustomFieldTypesAndHelpAnchors)
{
    EXPECT_EQ(QVPropertyListFields::excludedTypeNames().size(), 14);
    PropertyListModel model;
    const QStringList types = QVPropertyListFields::customFieldTypes(model.model()->vocabulary());
    for (const QString& excluded : QVPropertyListFields::excludedTypeNames())
        EXPECT_FALSE(types.contains(excluded)) << excluded.toStdString();
    EXPECT_TRUE(types.contains(QVCharacterClass));
    EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));

    const std::pair<int, const char*> anchors[] = { { 1000, "adding-custom-fields" }, { 1001, "saving-fields-as-template" }, { 1002, "resetting-default-fields" }, { 1003, "editing-fields" } };
    for (const auto& [tag, anchor] : anchors)
        EXPECT_EQ(QVPropertyListFields::helpAnchorForTag(tag), QString::fromLatin1(anchor));
    EXPECT_FALSE(QVPropertyListFields::helpAnchorForTag(1004));
}

// A new value item: assigned to the selected row; when none can be made, logged with a beep.
TEST(PropertyList, NewValueItems)
{
    PropertyListModel model;
    qv::Ref<EditableFieldSheet> sheet = showItem(model, QStringLiteral("urn:mara"), { HomeProperty });
    QVPropertyListObjectElement& list = listOf(*sheet);
    list.selectRowAtIndex(list.rows().at(0)->editableRange().location);
    SheetCommandRecorder target;
    list.newResource(QVSettingClass, target);
    EXPECT_EQ(model.mara->valuesForProperty(HomeProperty).size(), 1);
    EXPECT_EQ(target.beeps, 0);
    model.canMake = false;
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Couldn't create new resource of type:%1").arg(QVSettingClass)));
    list.newResource(QVSettingClass, target);
    EXPECT_EQ(target.beeps, 1);
    EXPECT_EQ(model.mara->valuesForProperty(HomeProperty).size(), 1);
}
