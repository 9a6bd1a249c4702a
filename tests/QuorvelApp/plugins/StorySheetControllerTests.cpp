// The sheet page controllers over the program's own pages: the character sheet shows and edits its
// character, the word count reaches the item only when it changes, a section page makes the section it
// names, and the character's development points are added, moved, assigned and deleted.

#include "../items/ItemsTestSupport.h"

#include "QuorvelApp/model/plugins/ProjectPlugins.h"
#include "plugins/CharacterController.h"
#include "plugins/PlotPointController.h"
#include "plugins/SectionController.h"
#include "plugins/StorySheetPlugin.h"

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/sheets/QVPropertyListObjectElement.h"
#include "QVRDF/RDFQuorvelObject.h"
#include "QVWP/storage/QVXMLStorage.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/MenuItem.h"

namespace {

using itemstest::ProjectFixture;
using itemstest::statements;

class StorySheetControllerTest : public ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        // The project has been read: its plug-ins hold its model.
        ProjectPlugins::of(*document).updatePlugins();
    }
    StorySheetPlugin& plugin(const char* name)
    {
        const auto& all = ProjectPlugins::of(*document).plugins();
        const auto found = all.constFind(QString::fromUtf8(name));
        if (found == all.cend())
            throw std::runtime_error(std::string("no plug-in ") + name);
        return dynamic_cast<StorySheetPlugin&>(*found.value());
    }
    template<typename T = StorySheetController>
    qv::Ref<T> sheetOf(const RDFResource& item, const char* pluginName)
    {
        StorySheetPlugin& owner = plugin(pluginName);
        qv::RefPtr<qv::Object> made = owner.controllerForURL(owner.urlForResource(item));
        auto* controller = dynamic_cast<T*>(made.get());
        EXPECT_TRUE(controller);
        return *controller;
    }
    // What opening a menu does: its delegate fills it, then each item is validated.
    static void openMenu(qv::Menu& menu)
    {
        if (menu.delegate())
            menu.delegate()->menuNeedsUpdate(menu);
        menu.update();
    }
    static QString text(const StorySheetController& controller)
    {
        return controller.xmlDocument() && controller.xmlDocument()->textStorage() ? controller.xmlDocument()->textStorage()->string() : QString();
    }
    qv::Ref<RDFResource> character(const QString& title)
    {
        qv::Ref<RDFResource> made = model.createResource(QString(), QVCharacterClass);
        made->setTitle(title);
        return made;
    }
};

TEST_F(StorySheetControllerTest, TheCharacterSheetShowsItsCharacterAndItsEditsReachTheModel)
{
    qv::Ref<RDFResource> anna = character("Anna Quell");
    anna->setValueForKey(QStringLiteral("Keeps the lighthouse."), QStringLiteral("summary"));
    qv::Ref<CharacterController> sheet = sheetOf<CharacterController>(anna, "character");
    EXPECT_EQ(sheet->item(), anna.ptr());
    EXPECT_EQ(sheet->representedObject().objectPointer(), anna.ptr());
    const QString shown = text(sheet);
    for (const char* part : { "Name", "Anna Quell", "Description", "Keeps the lighthouse.", "Physical Description" })
        EXPECT_TRUE(shown.contains(QString::fromUtf8(part))) << part << " in " << shown.toStdString();
    // The physical description: a row for each of the character's five fields, in order.
    const auto found = sheet->xmlDocument()->nodesForXPath("//*[@id='fields']");
    ASSERT_TRUE(found && found->size() == 1);
    auto* fields = dynamic_cast<QVPropertyListObjectElement*>(found->front().ptr());
    ASSERT_TRUE(fields);
    QStringList rows;
    for (const auto& row : fields->rows())
        rows << row->propertyURI().mid(QuorvelNamespace.size());
    EXPECT_EQ(rows, QStringList({ "age", "gender", "eyeColor", "hairColor", "build" }));
    EXPECT_EQ(fields->resource(), anna.ptr());

    // Typing into the name field: the field's text replaced as the text view replaces it.
    qv::TextStorage& storage = *sheet->xmlDocument()->textStorage();
    const qsizetype at = storage.string().indexOf("Anna Quell");
    ASSERT_GE(at, 0);
    storage.replaceCharactersInRange(qv::Range(at + 4, 6), QStringLiteral(" Marrow"));
    EXPECT_EQ(anna->title(), "Anna Marrow");
    EXPECT_EQ(sheet->sheetTitle(), "Anna Marrow");

    // A sheet whose URL names no item shows its page unfilled; no URL empties the controller.
    qv::Ref<CharacterController> nobody = qv::make<CharacterController>();
    nobody->setModel(document->model());
    nobody->setUrl(QUrl("chrome:/global/content/Character.html?id=urn:nobody"));
    EXPECT_FALSE(nobody->item());
    EXPECT_EQ(nobody->sheetTitle(), qv::localizedString("Character"));
    EXPECT_TRUE(nobody->xmlDocument()) << "the page loads all the same";
    sheet->setUrl(QUrl());
    EXPECT_FALSE(sheet->item());
    EXPECT_FALSE(sheet->xmlDocument());
}

TEST_F(StorySheetControllerTest, TheWordCountIsWrittenOnlyWhenItChanged)
{
    qv::Ref<RDFResource> anna = character("Anna");
    qv::Ref<StorySheetController> sheet = sheetOf(anna, "character");
    ASSERT_TRUE(anna->valueForProperty(QVWordCountProperty)) << "the first showing writes the count";
    struct Case {
        const char* name;
        std::optional<QString> stored;
        qint64 count;
        QString written;
    };
    const Case cases[] = {
        { "no count yet", std::nullopt, 12, "12" },
        { "a different count", QStringLiteral("7"), 12, "12" },
        { "the same count", QStringLiteral("12"), 12, "12" },
        { "a count that is no number", QStringLiteral("many"), 0, "0" },
    };
    for (const Case& each : cases) {
        if (const qv::RefPtr<RDFItem> old = anna->valueForProperty(QVWordCountProperty))
            anna->removeValue(*old, QVWordCountProperty);
        if (each.stored)
            anna->setValueForKey(*each.stored, QStringLiteral("wordCount"));
        const QStringList before = statements(model);
        sheet->setWordCount(each.count);
        EXPECT_EQ(sheet->wordCount(), each.count) << each.name;
        ASSERT_TRUE(anna->valueForProperty(QVWordCountProperty)) << each.name;
        EXPECT_EQ(anna->valueForProperty(QVWordCountProperty)->stringValue(), each.written) << each.name;
        if (each.stored == each.written) {
            EXPECT_EQ(statements(model), before) << each.name << ": nothing is written";
        }
    }
}

TEST_F(StorySheetControllerTest, ASectionPageNamingNoItemMakesThatSectionSheet)
{
    StorySheetPlugin& manuscript = plugin("manuscript");
    const QString uri = QStringLiteral("urn:quorvel:section:harbour");
    ASSERT_FALSE(model.findResource(uri));
    qv::RefPtr<qv::Object> made = manuscript.controllerForURL(QUrl("chrome:/global/content/Scene.html?id=" + uri));
    auto* sheet = dynamic_cast<StorySheetController*>(made.get());
    ASSERT_TRUE(sheet);
    const qv::RefPtr<RDFResource> section = model.findResource(uri);
    ASSERT_TRUE(section);
    EXPECT_EQ(section->resourceType(), QVSectionSheetClass);
    EXPECT_EQ(sheet->item(), section.get());
    EXPECT_EQ(sheet->sheetTitle(), qv::localizedString("Untitled Section"));
}

// The plot point's section list: "Unassigned", then the titled sections by order (untitled ones left
// out), the current choice checked, rebuilt without duplicates each time it opens; Open Section carries
// the assigned section only.
TEST_F(StorySheetControllerTest, ThePlotPointsSectionListOffersUnassignedThenTheSectionsByOrder)
{
    const auto section = [&](const char* title, qint64 order) {
        qv::Ref<RDFResource> made = model.createResource(QString(), QVSectionSheetClass);
        if (*title)
            made->setTitle(QString::fromUtf8(title));
        dynamic_cast<RDFQuorvelObject&>(*made).setOrder(order);
        return made;
    };
    section("Three", 3);
    section("One", 1);
    qv::Ref<RDFResource> two = section("Two", 2);
    section("", 0);
    qv::Ref<RDFResource> point = model.createResource(QString(), QVPlotPointClass);
    qv::Ref<PlotPointController> sheet = sheetOf<PlotPointController>(point, "plot");
    ASSERT_TRUE(sheet->sectionMenu() && sheet->sectionListMenu());
    qv::Menu& list = *sheet->sectionListMenu();
    const auto shown = [&] {
        openMenu(list);
        QStringList items;
        for (qv::MenuItem* item : list.items())
            items.append(item->title() + (item->state() == qv::ControlState::On ? " ✓" : ""));
        return items;
    };
    const auto choose = [&](const QString& title) {
        qv::MenuItem* item = list.itemWithTitle(title);
        ASSERT_TRUE(item && item->isEnabled());
        item->trigger();
    };
    const auto openSection = [&] {
        openMenu(*sheet->sectionMenu());
        return sheet->sectionMenu()->itemWithTag(1);
    };

    EXPECT_EQ(shown(), (QStringList { "Unassigned ✓", "One", "Two", "Three" }));
    EXPECT_FALSE(openSection()->isEnabled());
    choose("Two");
    EXPECT_EQ(sheet->section(), two.ptr());
    EXPECT_EQ(shown(), (QStringList { "Unassigned", "One", "Two ✓", "Three" }));
    EXPECT_TRUE(openSection()->isEnabled());
    EXPECT_EQ(openSection()->representedObject().objectPointer(), two.ptr());
    choose("Unassigned");
    EXPECT_EQ(sheet->section(), nullptr);
    EXPECT_TRUE(point->valuesForProperty(QVSectionProperty).isEmpty());
    EXPECT_EQ(shown(), (QStringList { "Unassigned ✓", "One", "Two", "Three" }));
}

TEST_F(StorySheetControllerTest, DevelopmentPointsAreAddedMovedAssignedAndDeletedUndoably)
{
    qv::Ref<RDFResource> anna = character("Anna");
    qv::Ref<CharacterController> sheet = sheetOf<CharacterController>(anna, "character");
    const auto summaries = [&] {
        QStringList list;
        for (const auto& point : sheet->characterPoints())
            list << point->valueForKey("summary").toString();
        return list;
    };

    // The first point of a character without points is appended.
    qv::RefPtr<RDFResource> first = sheet->addCharacterPoint(nullptr);
    ASSERT_TRUE(first);
    first->setValueForKey(QStringLiteral("arrives"), QStringLiteral("summary"));
    sheet->addCharacterPoint(nullptr)->setValueForKey(QStringLiteral("doubts"), QStringLiteral("summary"));
    sheet->addCharacterPoint(nullptr)->setValueForKey(QStringLiteral("leaves"), QStringLiteral("summary"));
    EXPECT_EQ(summaries(), QStringList({ "arrives", "doubts", "leaves" }));

    // After the second of three: the new point is the third.
    qv::Ref<RDFResource> second = sheet->characterPoints()[1];
    sheet->addCharacterPoint(second.ptr())->setValueForKey(QStringLiteral("decides"), QStringLiteral("summary"));
    EXPECT_EQ(summaries(), QStringList({ "arrives", "doubts", "decides", "leaves" }));

    // Up is refused on the first point, down on the last; a middle one swaps with its neighbour.
    const QList<qv::Ref<RDFResource>> points = sheet->characterPoints();
    EXPECT_FALSE(sheet->canMoveCharacterPoint(points.first(), -1));
    EXPECT_FALSE(sheet->canMoveCharacterPoint(points.last(), +1));
    EXPECT_FALSE(sheet->canMoveCharacterPoint(anna, +1)) << "not a point of the character";
    EXPECT_TRUE(sheet->canMoveCharacterPoint(points[1], -1));
    EXPECT_TRUE(sheet->canMoveCharacterPoint(points[1], +1));
    EXPECT_FALSE(sheet->moveCharacterPoint(points.first(), -1));
    EXPECT_TRUE(sheet->moveCharacterPoint(points[1], +1));
    EXPECT_EQ(summaries(), QStringList({ "arrives", "decides", "doubts", "leaves" }));
    EXPECT_TRUE(sheet->moveCharacterPoint(points[1], -1));
    EXPECT_TRUE(sheet->moveCharacterPoint(points[1], -1));
    EXPECT_EQ(summaries(), QStringList({ "doubts", "arrives", "decides", "leaves" }));

    // Sections to assign, by their order; a point's section set and cleared.
    qv::Ref<RDFResource> late = model.createResource(QString(), QVSectionClass);
    late->setTitle("Storm");
    late->addValue(model.createLiteral(QStringLiteral("3"), QString(), XSIntegerType), QVOrderProperty);
    qv::Ref<RDFResource> early = model.createResource(QString(), QVSectionClass);
    early->setTitle("Harbour");
    early->addValue(model.createLiteral(QStringLiteral("1"), QString(), XSIntegerType), QVOrderProperty);
    QStringList sectionTitles;
    for (const auto& section : sheet->sections())
        sectionTitles << section->title();
    EXPECT_EQ(sectionTitles, QStringList({ "Harbour", "Storm" }));
    sheet->assignSection(*first, late.ptr());
    sheet->assignSection(*first, early.ptr());
    EXPECT_EQ(first->valuesForProperty(QVSectionProperty).size(), 1) << "a point has one section";
    EXPECT_EQ(first->valueForProperty(QVSectionProperty).get(), early.ptr());

    // Deleting a point and undoing brings it back with its section.
    const QStringList before = statements(model);
    step([&] { sheet->deleteCharacterPoint(*first); });
    EXPECT_EQ(summaries(), QStringList({ "doubts", "decides", "leaves" }));
    undo.undo();
    EXPECT_EQ(statements(model), before);
    EXPECT_EQ(first->valueForProperty(QVSectionProperty).get(), early.ptr());

    sheet->assignSection(*first, nullptr);
    EXPECT_FALSE(first->valueForProperty(QVSectionProperty)) << "Unassigned";
}

TEST_F(StorySheetControllerTest, LinksNavigateAndAClosedSheetLeavesNoUndoForItsText)
{
    qv::Ref<RDFResource> anna = character("Anna");
    qv::RefPtr<StorySheetController> sheet(sheetOf(anna, "character").ptr());
    QXRolloverTextView view;
    const std::pair<qv::Value, bool> links[] = {
        { qv::Value(QStringLiteral("chrome:/global/content/Setting.html?id=urn:x")), true },
        { qv::Value(QUrl("https://example.org/")), true },
        { qv::Value(qint64(3)), false },
        { qv::Value(), false },
    };
    for (const auto& [link, followed] : links)
        EXPECT_EQ(sheet->qvTextViewClickedOnLink(view, link, 0), followed) << link.toString().toStdString();

    // An edit of the sheet's text recorded as the text view records it, and one of something else.
    qv::TextStorage* text = sheet->xmlDocument()->textStorage().get();
    int undone = 0;
    step([&] { undo.registerUndo(text, [&] { ++undone; }); });
    step([&] { undo.registerUndo(anna.ptr(), [&] { undone += 10; }); });
    sheet = nullptr;
    undo.undo();
    EXPECT_EQ(undone, 10) << "the other action stays";
    EXPECT_FALSE(undo.canUndo()) << "none reaches the closed sheet's text";
}

} // namespace

// The page's script names the character sheet's menus and the items they act on: with only a menu both
// remembered items are cleared (the points menu then acts on nothing), a point and a section fill them,
// and the section list checks the section named; choosing a section assigns it to the point named.
TEST_F(StorySheetControllerTest, TheCharacterSheetsScriptCallsNameTheItemsItsMenusActOn)
{
    qv::Ref<RDFResource> anna = character("Anna");
    qv::Ref<CharacterController> sheet = sheetOf<CharacterController>(anna, "character");
    qv::Ref<RDFResource> first = *sheet->addCharacterPoint(nullptr);
    qv::Ref<RDFResource> last = *sheet->addCharacterPoint(nullptr);
    qv::Ref<RDFResource> storm = model.createResource(QString(), QVSectionSheetClass);
    storm->setTitle("Storm");
    const auto call = [&](const qv::ValueArray& arguments) { (void)sheet->invokeUndefinedMethodFromWebScript(QStringLiteral("popUpContextMenu"), arguments); };
    const auto enabled = [&](qv::Menu& menu) {
        openMenu(menu);
        QStringList items;
        for (qv::MenuItem* item : menu.items()) {
            if (!item->isSeparator() && !item->action().isEmpty() && item->isEnabled())
                items.append(item->title());
        }
        return items;
    };

    call({ qv::Value(QStringLiteral("pointsMenu")), qv::Value(first->stringValue()), qv::Value(storm->stringValue()) });
    EXPECT_EQ(sheet->currentMenuResource(), first.ptr());
    EXPECT_EQ(enabled(sheet->pointsMenu()), (QStringList { "Add Point", "Delete Point", "Move Down" }));
    call({ qv::Value(QStringLiteral("pointsMenu")), qv::Value(last->stringValue()) });
    EXPECT_EQ(enabled(sheet->pointsMenu()), (QStringList { "Add Point", "Delete Point", "Move Up" }));
    EXPECT_EQ(sheet->currentMenuResource2(), nullptr);
    call({ qv::Value(QStringLiteral("pointsMenu")) });
    EXPECT_EQ(sheet->currentMenuResource(), nullptr);
    EXPECT_EQ(enabled(sheet->pointsMenu()), QStringList { "Add Point" });

    // The section menu of the last point, its section named: Open Section on, the section checked.
    last->addValue(storm, QVSectionProperty);
    call({ qv::Value(QStringLiteral("sectionMenu")), qv::Value(storm->stringValue()), qv::Value(last->stringValue()) });
    EXPECT_EQ(enabled(*sheet->sectionMenu()), QStringList { "Open Section" });
    openMenu(*sheet->sectionListMenu());
    QStringList shown;
    for (qv::MenuItem* item : sheet->sectionListMenu()->items())
        shown.append(item->title() + (item->state() == qv::ControlState::On ? " ✓" : ""));
    EXPECT_EQ(shown, (QStringList { "Unassigned", "Storm ✓" }));
    sheet->sectionListMenu()->itemWithTitle("Unassigned")->trigger();
    EXPECT_TRUE(last->valuesForProperty(QVSectionProperty).isEmpty());
    EXPECT_TRUE(first->valuesForProperty(QVSectionProperty).isEmpty());
}

// The section sheet's character development points: the characters menu lists the characters by title
// (an untitled one as "Unnamed Character", none twice however often it opens) and adds a point for the one
// chosen, after its others and set in this section; the page lists it with its character; the character
// list of a point checks its character and gives the point to the one chosen; a point taken out of the
// section stays with its character.
TEST_F(StorySheetControllerTest, TheSectionSheetsCharacterPointsAreAddedReassignedAndRemovedFromItsMenus)
{
    qv::Ref<RDFResource> storm = model.createResource(QString(), QVSectionSheetClass);
    storm->setTitle("Storm");
    qv::Ref<RDFResource> tobin = character("Tobin");
    qv::Ref<RDFResource> anna = character("Anna");
    qv::Ref<RDFResource> nameless = character(QString());
    qv::Ref<RDFResource> earlier = model.createResource(QString(), QVCharacterPointClass);
    anna->addValue(earlier, QVCharacterPointProperty);
    qv::Ref<SectionController> sheet = sheetOf<SectionController>(storm, "manuscript");
    SectionCharacterPoints& points = sheet->characterPoints();
    EXPECT_TRUE(text(sheet).contains("No development points yet")) << text(sheet).toStdString();
    const auto call = [&](const char* menu, const qv::Value& point) { (void)sheet->invokeUndefinedMethodFromWebScript(QStringLiteral("popUpContextMenu"), { qv::Value(QString::fromUtf8(menu)), point }); };
    const auto shown = [&](qv::Menu& menu) {
        openMenu(menu);
        QStringList items;
        for (qv::MenuItem* item : menu.items()) {
            if (!item->isSeparator())
                items.append(item->title() + (item->state() == qv::ControlState::On ? " ✓" : "") + (item->isEnabled() ? "" : " (off)"));
        }
        return items;
    };

    // The heading's menu names no point: only adding is on.
    call("characterPointsMenu", qv::Value(QStringLiteral("none")));
    EXPECT_EQ(shown(points.characterPointsMenu()), QStringList { "Remove from Section (off)" }) << "and the submenu Add Development Point";
    EXPECT_EQ(qv::Menu::submenuOfItem(points.characterPointsMenu().actions().last()), &points.charactersMenu());
    ASSERT_EQ(sheet->menuNamed("charactersMenu"), &points.charactersMenu());
    EXPECT_EQ(shown(points.charactersMenu()), (QStringList { "Unnamed Character", "Anna", "Tobin" }));
    EXPECT_EQ(shown(points.charactersMenu()), (QStringList { "Unnamed Character", "Anna", "Tobin" }));
    points.charactersMenu().itemWithTitle("Anna")->trigger();
    const QList<qv::Ref<RDFItem>> annas = anna->valuesForProperty(QVCharacterPointProperty);
    ASSERT_EQ(annas.size(), 2);
    EXPECT_EQ(annas.first().ptr(), earlier.ptr());
    auto* made = dynamic_cast<RDFResource*>(annas.last().ptr());
    ASSERT_TRUE(made);
    const qv::Ref<RDFResource> point(*made);
    EXPECT_TRUE(point->hasResourceType(QVCharacterPointClass));
    EXPECT_EQ(point->valueForProperty(QVSectionProperty).get(), storm.ptr());
    EXPECT_TRUE(text(sheet).contains("Anna")) << text(sheet).toStdString();
    EXPECT_FALSE(text(sheet).contains("No development points yet"));

    // The point's character: Open Character carries it; the list checks it and moves the point.
    call("characterResourceMenu", qv::Value(point->stringValue()));
    EXPECT_EQ(shown(points.characterResourceMenu()), QStringList { "Open Character" }) << "and the submenu Change Character";
    EXPECT_EQ(qv::Menu::submenuOfItem(points.characterResourceMenu().actions().last()), &points.characterResourceListMenu());
    EXPECT_EQ(points.characterResourceMenu().itemWithTag(1)->representedObject().objectPointer(), anna.ptr());
    EXPECT_EQ(shown(points.characterResourceListMenu()), (QStringList { "Unnamed Character", "Anna ✓", "Tobin" }));
    points.characterResourceListMenu().items().first()->trigger();
    EXPECT_EQ(SectionCharacterPoints::characterOfPoint(point), nameless.ptr());
    EXPECT_EQ(anna->valuesForProperty(QVCharacterPointProperty).size(), 1);
    EXPECT_EQ(shown(points.characterResourceListMenu()), (QStringList { "Unnamed Character ✓", "Anna", "Tobin" }));

    // Taken out of the section, the point stays with its character.
    call("characterPointsMenu", qv::Value(point->stringValue()));
    EXPECT_EQ(shown(points.characterPointsMenu()), QStringList { "Remove from Section" });
    points.characterPointsMenu().itemWithTag(1)->trigger();
    EXPECT_FALSE(point->valueForProperty(QVSectionProperty));
    EXPECT_EQ(SectionCharacterPoints::characterOfPoint(point), nameless.ptr());
    EXPECT_TRUE(text(sheet).contains("No development points yet")) << text(sheet).toStdString();
}
