// What the commands of the story sheets' menus change is kept, as for every other edit of a project. Each
// command runs alone on a saved project, chosen from the sheet's own context menus as a writer chooses it:
// the window is marked edited, Edit ▸ Undo takes the whole change back (and the mark with it), Edit ▸
// Redo makes it again, Quit asks before it closes the project, and after File ▸ Save, closing and opening
// the project again the change is there.

#include "StorySheetWindowSupport.h"

#include "plugins/CharacterController.h"
#include "plugins/PlotPointController.h"
#include "plugins/SectionController.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFVocabulary.h"

#include <QPlainTextEdit>

#include <algorithm>
#include <functional>

namespace {

using windowtest::StorySheetWindowFixture;

const QString CharacterModule = QStringLiteral("urn:quorvel:sheet:character");
const QString AgeProperty = QuorvelNamespace + QStringLiteral("age");
const QString BuildProperty = QuorvelNamespace + QStringLiteral("build");
const QString ScarProperty = QVQuorvelExtensionsNamespace + QStringLiteral("scar");
const QString AllyProperty = QVQuorvelExtensionsNamespace + QStringLiteral("ally");

class SheetCommandsKeptWindowTest;

// One command: what the project needs before it is saved (beyond three characters, Anna, Tobin and Wren,
// a section sheet, Harbour, and a plot point, Storm), and the command as the writer gives it.
struct SheetCommand {
    const char* name;
    std::function<void(SheetCommandsKeptWindowTest&, MainWindowController&)> prepare;
    std::function<void(SheetCommandsKeptWindowTest&, MainWindowController&)> run;
};

void PrintTo(const SheetCommand& command, std::ostream* out)
{
    *out << command.name;
}

class SheetCommandsKeptWindowTest : public StorySheetWindowFixture, public ::testing::WithParamInterface<SheetCommand> {
public:
    // What the commands below reach for.
    using StorySheetWindowFixture::chooseItem;
    using StorySheetWindowFixture::clickOK;
    using StorySheetWindowFixture::fieldMenuOf;
    using StorySheetWindowFixture::openRow;
    using StorySheetWindowFixture::openSubmenu;
    using StorySheetWindowFixture::rightClickSheet;
    using StorySheetWindowFixture::sheetText;
    using StorySheetWindowFixture::waitForPanel;

    static RDFModel& modelOf(MainWindowController& window) { return *window.quorvelDocument()->model(); }
    static qv::Ref<RDFResource> named(MainWindowController& window, const QString& type, const QString& title)
    {
        const RDFResourceList found = modelOf(window).resourcesOfType(type, title);
        EXPECT_EQ(found.size(), 1) << title.toStdString();
        return found.isEmpty() ? modelOf(window).createResource(QString()) : found.first();
    }
    static qv::Ref<RDFResource> character(MainWindowController& window, const QString& title) { return named(window, QVCharacterClass, title); }
    static qv::Ref<RDFResource> harbour(MainWindowController& window) { return named(window, QVSectionSheetClass, QStringLiteral("Harbour")); }

    // The new sheet of the card, its item titled as asked.
    template<typename Controller>
    void make(MainWindowController& window, const QString& card, const QString& title)
    {
        Controller* sheet = nullptr;
        QString made;
        sheet = newStorySheet<Controller>(window, card, made);
        ASSERT_TRUE(sheet && sheet->item()) << card.toStdString();
        sheet->item()->setTitle(title);
    }
    // A development point of Anna's, added last as her sheet adds it, with its summary and, when one is
    // given, its section.
    void addPoint(MainWindowController& window, const QString& summary, RDFResource* section)
    {
        CharacterController* sheet = annasSheet(window);
        ASSERT_TRUE(sheet);
        qv::RefPtr<RDFResource> point = sheet->addCharacterPoint(nullptr);
        ASSERT_TRUE(point);
        point->setValueForKey(summary, QStringLiteral("summary"));
        if (section)
            point->addValue(*section, QVSectionProperty);
    }
    // Anna's sheet, and its field list.
    CharacterController* annasSheet(MainWindowController& window) { return openRow<CharacterController>(window, QStringLiteral("Anna")); }
    QVPropertyListObjectElement* annasFields(MainWindowController& window)
    {
        CharacterController* sheet = annasSheet(window);
        QVPropertyListObjectElement* fields = sheet ? fieldsOf(*sheet) : nullptr;
        EXPECT_TRUE(fields && fields->properties());
        return fields && fields->properties() ? fields : nullptr;
    }
    // The value menu of Anna's Ally row, from a right click on the linked title.
    qv::Menu* allyValueMenu(MainWindowController& window, const QString& title)
    {
        CharacterController* sheet = annasSheet(window);
        QVPropertyElement* ally = sheet ? rowOf(*sheet, AllyProperty) : nullptr;
        EXPECT_TRUE(ally);
        if (!ally)
            return nullptr;
        const qsizetype at = sheetText(*sheet).indexOf(title, ally->valueRange().location);
        EXPECT_GE(at, 0) << sheetText(*sheet).toStdString();
        qv::Menu* menu = rightClickSheet(*sheet, at + 1);
        EXPECT_TRUE(menu && menu->objectName() == "propertyListValueMenu");
        return menu;
    }
    // Where the character sheet shows its n-th point ("In <section>").
    static qsizetype pointLine(CharacterController& sheet, int n)
    {
        const QString text = sheetText(sheet);
        qsizetype at = text.indexOf("Development Points");
        for (int i = 0; i <= n && at >= 0; ++i)
            at = text.indexOf("In ", at + 1);
        EXPECT_GE(at, 0) << text.toStdString();
        return at;
    }

    // The story as the project holds it, read by titles so that it reads the same after reopening: each
    // character's fields, field values and development points in their order (summary and section), the characters'
    // template, the project's own fields and each plot point's section.
    static QString story(MainWindowController& window)
    {
        RDFModel& model = modelOf(window);
        const auto titleOf = [](const qv::Ref<RDFItem>& value) {
            const auto* resource = dynamic_cast<const RDFResource*>(value.ptr());
            return resource ? resource->title() : value->stringValue();
        };
        const auto labelOf = [&](const RDFResource& property) {
            const qv::RefPtr<RDFPropertyDescription> description = model.vocabulary().propertyForName(property.stringValue());
            return description ? description->label() : property.stringValue();
        };
        const auto sorted = [&](const QString& type) {
            RDFResourceList items = model.resourcesOfType(type);
            std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a->title() < b->title(); });
            return items;
        };
        const qv::RefPtr<RDFResource> module = model.findResource(CharacterModule);
        QStringList lines;
        for (const qv::Ref<RDFResource>& character : sorted(QVCharacterClass)) {
            lines << "character " + character->title();
            const QList<qv::Ref<RDFItem>> lists = module ? module->valuesForProperty(QVPropertiesProperty) : QList<qv::Ref<RDFItem>>();
            for (const qv::Ref<RDFItem>& value : lists) {
                const auto* list = dynamic_cast<const RDFResource*>(value.ptr());
                if (!list || list->valueForProperty(QVResourceProperty).get() != character.ptr())
                    continue;
                for (const qv::Ref<RDFResource>& field : list->items()) {
                    QStringList values;
                    for (const qv::Ref<RDFItem>& each : character->valuesForProperty(field->stringValue()))
                        values << titleOf(each);
                    // A field's linked items come back from the file as a set.
                    values.sort();
                    lines << "  field " + labelOf(field) + ": " + values.join(", ");
                }
            }
            for (const qv::Ref<RDFItem>& value : character->valuesForProperty(QVCharacterPointProperty)) {
                const auto* point = dynamic_cast<const RDFResource*>(value.ptr());
                const qv::RefPtr<RDFItem> section = point ? point->valueForProperty(QVSectionProperty) : nullptr;
                lines << "  point " + (point ? point->valueForKey("summary").toString() : QString()) + " in " + (section ? titleOf(qv::Ref<RDFItem>(*section)) : "no section");
            }
        }
        const qv::RefPtr<RDFItem> saved = module ? module->valueForProperty(QVDefaultPropertiesProperty) : nullptr;
        if (const auto* templateList = dynamic_cast<const RDFResource*>(saved.get())) {
            QStringList fields;
            for (const qv::Ref<RDFResource>& field : templateList->items())
                fields << labelOf(field);
            lines << "template " + fields.join(", ");
        }
        for (const qv::Ref<RDFPropertyDescription>& property : model.vocabulary().properties()) {
            if (property->name().startsWith(QVQuorvelExtensionsNamespace))
                lines << "own field " + property->label();
        }
        for (const qv::Ref<RDFResource>& point : sorted(QVPlotPointClass)) {
            const qv::RefPtr<RDFItem> section = point->valueForProperty(QVSectionProperty);
            lines << "plot point " + point->title() + " in " + (section ? titleOf(qv::Ref<RDFItem>(*section)) : "no section");
        }
        return lines.join('\n');
    }
};

TEST_P(SheetCommandsKeptWindowTest, MarksTheProjectEditedIsOneUndoStepAndIsSaved)
{
    const SheetCommand& command = GetParam();
    MainWindowController& window = newActiveProject();
    for (const char* name : { "Anna", "Tobin", "Wren" })
        make<CharacterController>(window, "Character", name);
    make<SectionController>(window, "Section Sheet", "Harbour");
    make<PlotPointController>(window, "Plot Point", "Storm");
    if (command.prepare)
        command.prepare(*this, window);
    ASSERT_FALSE(HasFatalFailure());
    chooseMenuItem(window, "saveDocument");
    answerSavePanel(window.window(), scratch.filePath(QStringLiteral("Story.quorv")));
    waitForSave(*window.quorvelDocument());
    QCoreApplication::processEvents();
    ASSERT_FALSE(window.window()->isWindowModified());
    const QString before = story(window);

    command.run(*this, window);
    ASSERT_FALSE(HasFatalFailure());
    closeMenus();
    const QString after = story(window);
    ASSERT_NE(after.toStdString(), before.toStdString()) << "the command changed nothing";
    EXPECT_TRUE(window.window()->isWindowModified()) << "the title shows the project edited";

    chooseMenuItem(window, "undo");
    EXPECT_EQ(story(window).toStdString(), before.toStdString()) << "Undo takes the whole change back";
    EXPECT_FALSE(window.window()->isWindowModified()) << "the command was one step";
    chooseMenuItem(window, "redo");
    EXPECT_EQ(story(window).toStdString(), after.toStdString());
    EXPECT_TRUE(window.window()->isWindowModified());
    quitAsksAndIsCancelled(window);
    ASSERT_FALSE(HasFatalFailure()) << "the project is closed";

    MainWindowController* reopened = saveCloseAndReopenFromRecent(window);
    ASSERT_TRUE(reopened);
    // As Anna's sheet lists her points.
    ASSERT_TRUE(annasSheet(*reopened));
    EXPECT_EQ(story(*reopened).toStdString(), after.toStdString()) << "after saving and opening again";
}

// The preparations: a field list without Build, a field of the project's own, characters as allies, a
// saved template, points on the character sheet and in the section.
void withoutBuild(SheetCommandsKeptWindowTest& test, MainWindowController& window)
{
    QVPropertyListObjectElement* fields = test.annasFields(window);
    ASSERT_TRUE(fields);
    fields->properties()->removeItem(SheetCommandsKeptWindowTest::modelOf(window).createResource(BuildProperty));
}

void withScar(SheetCommandsKeptWindowTest& test, MainWindowController& window)
{
    QVPropertyListObjectElement* fields = test.annasFields(window);
    ASSERT_TRUE(fields);
    ASSERT_EQ(fields->addCustomField(QStringLiteral("Scar"), QString(), XSStringType), std::optional<QString>(ScarProperty));
}

void withTobinAsAlly(SheetCommandsKeptWindowTest& test, MainWindowController& window)
{
    QVPropertyListObjectElement* fields = test.annasFields(window);
    ASSERT_TRUE(fields);
    ASSERT_EQ(fields->addCustomField(QStringLiteral("Ally"), QString(), QVCharacterClass), std::optional<QString>(AllyProperty));
    SheetCommandsKeptWindowTest::character(window, "Anna")->addValue(SheetCommandsKeptWindowTest::character(window, "Tobin"), AllyProperty);
}

void withTemplate(SheetCommandsKeptWindowTest& test, MainWindowController& window)
{
    withoutBuild(test, window);
    QVPropertyListObjectElement* fields = test.annasFields(window);
    ASSERT_TRUE(fields);
    fields->saveAsTemplate();
}

void withTwoPoints(SheetCommandsKeptWindowTest& test, MainWindowController& window)
{
    test.addPoint(window, "first", nullptr);
    test.addPoint(window, "second", nullptr);
}

void withStormInHarbour(SheetCommandsKeptWindowTest&, MainWindowController& window)
{
    SheetCommandsKeptWindowTest::named(window, QVPlotPointClass, "Storm")->addValue(SheetCommandsKeptWindowTest::harbour(window), QVSectionProperty);
}

void withAPointInHarbour(SheetCommandsKeptWindowTest& test, MainWindowController& window)
{
    test.addPoint(window, "learns to sail", SheetCommandsKeptWindowTest::harbour(window).ptr());
}

// The item of the menu a right click opened, or of its submenu when one is named.
void chooseFrom(qv::Menu* menu, const QString& submenu, const QString& item)
{
    ASSERT_TRUE(menu);
    if (!submenu.isEmpty())
        menu = SheetCommandsKeptWindowTest::openSubmenu(*menu, submenu);
    ASSERT_TRUE(menu) << submenu.toStdString();
    SheetCommandsKeptWindowTest::chooseItem(*menu, item);
}

// The field menu of a row of Anna's sheet.
qv::Menu* fieldMenu(SheetCommandsKeptWindowTest& test, MainWindowController& window, const QString& row)
{
    CharacterController* sheet = test.annasSheet(window);
    return sheet ? SheetCommandsKeptWindowTest::fieldMenuOf(*sheet, row) : nullptr;
}

// The menu of a right click on the sheet where `text` shows, `offset` characters in.
qv::Menu* menuAt(StorySheetController* sheet, const QString& text, qsizetype offset)
{
    EXPECT_TRUE(sheet);
    const qsizetype at = sheet ? SheetCommandsKeptWindowTest::sheetText(*sheet).indexOf(text) : -1;
    EXPECT_GE(at, 0) << text.toStdString();
    return at >= 0 ? SheetCommandsKeptWindowTest::rightClickSheet(*sheet, at + offset) : nullptr;
}

// The menu of a right click on Anna's n-th development point, `offset` characters into its line.
qv::Menu* pointMenu(SheetCommandsKeptWindowTest& test, MainWindowController& window, int point, qsizetype offset)
{
    CharacterController* sheet = test.annasSheet(window);
    return sheet ? SheetCommandsKeptWindowTest::rightClickSheet(*sheet, SheetCommandsKeptWindowTest::pointLine(*sheet, point) + offset) : nullptr;
}

// The panel the last command opened: the label typed over what it holds, then OK.
void answerFieldPanel(const QString& label)
{
    QDialog* panel = SheetCommandsKeptWindowTest::waitForPanel("propertyFieldPanel");
    ASSERT_TRUE(panel);
    auto* field = panel->findChild<QLineEdit*>("fieldLabel");
    ASSERT_TRUE(field);
    field->selectAll();
    QTest::keyClicks(field, label);
    SheetCommandsKeptWindowTest::clickOK(*panel);
}

void confirm()
{
    QDialog* panel = SheetCommandsKeptWindowTest::waitForPanel("propertyConfirmationPanel");
    ASSERT_TRUE(panel);
    SheetCommandsKeptWindowTest::clickOK(*panel);
}

SectionController* harbourSheet(SheetCommandsKeptWindowTest& test, MainWindowController& window)
{
    return test.openRow<SectionController>(window, QStringLiteral("Harbour"));
}

const SheetCommand Commands[] = {
    { "ShowField", withoutBuild, [](auto& test, auto& window) { chooseFrom(fieldMenu(test, window, AgeProperty), "Show Field", "Build"); } },
    { "AddField", withoutBuild, [](auto& test, auto& window) { chooseFrom(fieldMenu(test, window, AgeProperty), "Add Field", "Build"); } },
    { "RemoveField", nullptr, [](auto& test, auto& window) { chooseFrom(fieldMenu(test, window, BuildProperty), {}, "Remove Field"); } },
    { "AddCustomField", nullptr, [](auto& test, auto& window) {
         chooseFrom(fieldMenu(test, window, AgeProperty), "Add Field", "Custom...");
         answerFieldPanel("Scar");
     } },
    { "EditField", withScar, [](auto& test, auto& window) {
         chooseFrom(fieldMenu(test, window, ScarProperty), {}, "Edit Field…");
         answerFieldPanel("Old Scar");
     } },
    { "SaveFieldsAsTemplate", withoutBuild, [](auto& test, auto& window) {
         chooseFrom(fieldMenu(test, window, AgeProperty), {}, "Save Fields as Template…");
         confirm();
     } },
    { "ResetFieldsToDefaults", withTemplate, [](auto& test, auto& window) {
         chooseFrom(fieldMenu(test, window, AgeProperty), {}, "Reset Fields to Defaults…");
         confirm();
     } },
    { "AssignValue", withTobinAsAlly, [](auto& test, auto& window) { chooseFrom(test.allyValueMenu(window, "Tobin"), "Assign", "Wren"); } },
    { "NewValue", withTobinAsAlly, [](auto& test, auto& window) { chooseFrom(test.allyValueMenu(window, "Tobin"), "Assign", "New character"); } },
    { "RemoveValue", withTobinAsAlly, [](auto& test, auto& window) { chooseFrom(test.allyValueMenu(window, "Tobin"), {}, "Remove"); } },
    { "AddPoint", nullptr, [](auto& test, auto& window) { chooseFrom(menuAt(test.annasSheet(window), "Development Points", 2), {}, "Add Point"); } },
    { "MoveUp", withTwoPoints, [](auto& test, auto& window) { chooseFrom(pointMenu(test, window, 1, 0), {}, "Move Up"); } },
    { "MoveDown", withTwoPoints, [](auto& test, auto& window) { chooseFrom(pointMenu(test, window, 0, 0), {}, "Move Down"); } },
    { "AssignPointToSection", withTwoPoints, [](auto& test, auto& window) { chooseFrom(pointMenu(test, window, 1, 5), "Assign to Section", "Harbour"); } },
    { "AssignPlotPointToSection", nullptr, [](auto& test, auto& window) {
         chooseFrom(menuAt(test.template openRow<PlotPointController>(window, QStringLiteral("Storm")), "Unassigned", 2), "Assign to Section", "Harbour");
     } },
    { "RemovePlotPointFromSection", withStormInHarbour, [](auto& test, auto& window) { chooseFrom(menuAt(harbourSheet(test, window), "Storm", 2), {}, "Remove from Section"); } },
    { "NewPlotPoint", nullptr, [](auto& test, auto& window) { chooseFrom(menuAt(harbourSheet(test, window), "Plot Points", 2), {}, "New Plot Point"); } },
    { "AddDevelopmentPointInSection", nullptr, [](auto& test, auto& window) {
         chooseFrom(menuAt(harbourSheet(test, window), "Character Development Points", 2), "Add Development Point", "Tobin");
     } },
    { "RemoveDevelopmentPointFromSection", withAPointInHarbour, [](auto& test, auto& window) {
         chooseFrom(menuAt(harbourSheet(test, window), "learns to sail", 2), {}, "Remove from Section");
     } },
    { "ChangeCharacterOfAPointInSection", withAPointInHarbour, [](auto& test, auto& window) {
         chooseFrom(menuAt(harbourSheet(test, window), "Anna: ", 1), "Change Character", "Wren");
     } },
};

INSTANTIATE_TEST_SUITE_P(Commands, SheetCommandsKeptWindowTest, ::testing::ValuesIn(Commands), [](const auto& info) { return std::string(info.param.name); });

} // namespace
