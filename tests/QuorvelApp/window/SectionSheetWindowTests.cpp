// Section sheets in the real project window: a plot point assigned to a section through its sheet's
// section menu shows in the section sheet's list of plot points, the list's menu makes and unlinks points,
// and the links are back after the project is saved, closed and opened again; the character development
// points set in the section are listed and managed from the sheet's menus.

#include "StorySheetWindowSupport.h"

#include "plugins/CharacterController.h"
#include "plugins/PlotPointController.h"
#include "plugins/SectionController.h"

#include "QVRDF/RDFConstants.h"

namespace {

using windowtest::StorySheetWindowFixture;

class SectionSheetWindowTest : public StorySheetWindowFixture { };

TEST_F(SectionSheetWindowTest, APlotPointAssignedToASectionIsListedOnItsSheetAndSaved)
{
    MainWindowController& window = newActiveProject();

    QString sectionTitle;
    SectionController* section = newStorySheet<SectionController>(window, "Section Sheet", sectionTitle);
    ASSERT_TRUE(section && section->item());
    EXPECT_TRUE(sectionTitle.startsWith("Untitled Section Sheet")) << sectionTitle.toStdString();
    EXPECT_TRUE(sheetText(*section).contains("No plot points yet")) << sheetText(*section).toStdString();
    const qv::RefPtr<RDFResource> sectionItem(section->item());

    QString pointTitle;
    PlotPointController* point = newStorySheet<PlotPointController>(window, "Plot Point", pointTitle);
    ASSERT_TRUE(point && point->item());
    EXPECT_TRUE(pointTitle.startsWith("Untitled Plot Point ")) << pointTitle.toStdString();
    const qv::RefPtr<RDFResource> pointItem(point->item());

    // The section field's menu: nothing to open yet; the list offers "Unassigned" (checked) and the section.
    const qsizetype unassigned = sheetText(*point).indexOf("Unassigned");
    ASSERT_GE(unassigned, 0) << sheetText(*point).toStdString();
    qv::Menu* menu = rightClickSheet(*point, unassigned + 2);
    ASSERT_EQ(menu, point->sectionMenu());
    EXPECT_FALSE(menu->itemWithTag(1)->isEnabled());
    qv::Menu* list = openSubmenu(*menu, "Assign to Section");
    ASSERT_EQ(list, point->sectionListMenu());
    EXPECT_EQ(itemsOf(*list), (QStringList { "Unassigned ✓", sectionTitle }));
    chooseItem(*list, sectionTitle);
    EXPECT_EQ(point->section(), sectionItem.get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheetText(*point).contains(sectionTitle); }, 2000)) << sheetText(*point).toStdString();
    // Open Section is enabled now, and the list checks the section.
    menu = rightClickSheet(*point, sheetText(*point).indexOf(sectionTitle) + 2);
    ASSERT_EQ(menu, point->sectionMenu());
    EXPECT_TRUE(menu->itemWithTag(1)->isEnabled());
    list = openSubmenu(*menu, "Assign to Section");
    ASSERT_TRUE(list);
    EXPECT_EQ(itemsOf(*list), (QStringList { "Unassigned", sectionTitle + " ✓" }));
    saveShot(window, "plot-point-sheet");
    chooseItem(*menu, "Open Section");

    // Open Section showed the section sheet, whose list shows the plot point.
    section = waitForSheetOf<SectionController>(window);
    ASSERT_TRUE(section);
    EXPECT_EQ(section->item(), sectionItem.get());
    EXPECT_TRUE(sheetText(*section).contains(pointTitle)) << sheetText(*section).toStdString();
    EXPECT_FALSE(sheetText(*section).contains("No plot points yet"));

    // The heading's menu acts on no point: it only makes a new one, linked here.
    menu = rightClickSheet(*section, sheetText(*section).indexOf("Plot Points") + 2);
    ASSERT_EQ(menu, &section->plotPointsMenu());
    EXPECT_EQ(itemsOf(*menu), (QStringList { "Open Plot Point (off)", "Remove from Section (off)", "New Plot Point" }));
    chooseItem(*menu, "New Plot Point");
    QStringList listed;
    const qv::Value points = sectionItem->valueForKey("plotPoints");
    for (const qv::Value& each : points.toArray())
        listed.append(each.object<RDFResource>()->title());
    ASSERT_EQ(listed.size(), 2) << listed.join(", ").toStdString();
    EXPECT_EQ(listed.first(), pointTitle);
    const QString madeTitle = listed.last();
    EXPECT_TRUE(madeTitle.startsWith("Untitled Plot Point ")) << madeTitle.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheetText(*section).contains(madeTitle); }, 2000)) << sheetText(*section).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return indexOfTitle(outlineViewOf(window), madeTitle).isValid(); }, 2000)) << "the new point is in the project";
    saveShot(window, "section-sheet");

    // Saved, closed and opened again: both links are back.
    MainWindowController* reopened = saveCloseAndReopen(window, "Plot.quorv");
    ASSERT_TRUE(reopened);
    section = openRow<SectionController>(*reopened, sectionTitle);
    ASSERT_TRUE(section);
    const QString shown = sheetText(*section);
    EXPECT_TRUE(shown.contains(pointTitle) && shown.contains(madeTitle)) << shown.toStdString();

    // Remove from Section on the first point unlinks it; the point stays in the project.
    menu = rightClickSheet(*section, shown.indexOf(pointTitle) + 2);
    ASSERT_EQ(menu, &section->plotPointsMenu());
    EXPECT_EQ(itemsOf(*menu), (QStringList { "Open Plot Point", "Remove from Section", "New Plot Point" }));
    chooseItem(*menu, "Remove from Section");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheetText(*section).contains(pointTitle); }, 2000)) << sheetText(*section).toStdString();
    EXPECT_TRUE(sheetText(*section).contains(madeTitle));
    point = openRow<PlotPointController>(*reopened, pointTitle);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->section(), nullptr);
    EXPECT_TRUE(sheetText(*point).contains("Unassigned")) << sheetText(*point).toStdString();
}

// The section sheet's character development points, from its menus as the writer opens them: the
// heading's menu adds a point for a character chosen from the characters submenu, the page lists it as
// "<character>: <summary>", a right click on the character gives the point to another character, one on
// the point takes it out of the section (it stays with its character), and the summary typed on the line
// is the point's.
TEST_F(SectionSheetWindowTest, CharacterPointsAreAddedReassignedAndRemovedFromTheSectionSheetsMenus)
{
    MainWindowController& window = newActiveProject();
    const QString anna = newStorySheetTitle<CharacterController>(window, "Character");
    const QString tobin = newStorySheetTitle<CharacterController>(window, "Character");
    ASSERT_FALSE(anna.isEmpty() || tobin.isEmpty());
    QString sectionTitle;
    SectionController* section = newStorySheet<SectionController>(window, "Section Sheet", sectionTitle);
    ASSERT_TRUE(section && section->item());
    SectionCharacterPoints& points = section->characterPoints();
    EXPECT_TRUE(sheetText(*section).contains("No development points yet")) << sheetText(*section).toStdString();

    // The heading's menu names no point; its submenu adds one for the character chosen.
    qv::Menu* menu = rightClickSheet(*section, sheetText(*section).indexOf("Character Development Points") + 2);
    ASSERT_EQ(menu, &points.characterPointsMenu());
    EXPECT_EQ(itemsOf(*menu), QStringList { "Remove from Section (off)" });
    qv::Menu* characters = openSubmenu(*menu, "Add Development Point");
    ASSERT_EQ(characters, &points.charactersMenu());
    // The menus list characters by title: "New Character 10" comes before "New Character 9".
    const bool annaFirst = anna < tobin;
    EXPECT_EQ(itemsOf(*characters), annaFirst ? (QStringList { anna, tobin }) : (QStringList { tobin, anna }));
    chooseItem(*characters, tobin);
    const qv::Value listed = section->item()->valueForKey("characterPoints");
    ASSERT_EQ(listed.toArray().size(), 1);
    const qv::Ref<RDFResource> point(*listed.toArray().first().object<RDFResource>());
    EXPECT_EQ(SectionCharacterPoints::characterOfPoint(point)->title(), tobin);
    const QString prompt = "What changes for them here?";
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheetText(*section).contains(tobin + ": " + prompt); }, 2000)) << sheetText(*section).toStdString();

    // The point's character: the list checks it and gives the point to the one chosen.
    menu = rightClickSheet(*section, sheetText(*section).indexOf(tobin + ": ") + 2);
    ASSERT_EQ(menu, &points.characterResourceMenu());
    EXPECT_EQ(itemsOf(*menu), QStringList { "Open Character" });
    qv::Menu* list = openSubmenu(*menu, "Change Character");
    ASSERT_EQ(list, &points.characterResourceListMenu());
    EXPECT_EQ(itemsOf(*list), annaFirst ? (QStringList { anna, tobin + " ✓" }) : (QStringList { tobin + " ✓", anna }));
    chooseItem(*list, anna);
    EXPECT_EQ(SectionCharacterPoints::characterOfPoint(point)->title(), anna);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheetText(*section).contains(anna + ": " + prompt); }, 2000)) << sheetText(*section).toStdString();

    // The summary typed over the line's prompt is the point's.
    qv::TextView* view = textViewOfPane(window.currentEditor());
    ASSERT_TRUE(view);
    view->setSelectedRange({ sheetText(*section).indexOf(prompt), prompt.size() });
    QTest::keyClicks(view, "learns to sail");
    QCoreApplication::processEvents();
    EXPECT_EQ(point->valueForKey("summary").toString(), "learns to sail");
    saveShot(window, "section-sheet-character-points");

    // Out of the section: the line goes, the point stays with its character.
    menu = rightClickSheet(*section, sheetText(*section).indexOf("learns to sail") + 2);
    ASSERT_EQ(menu, &points.characterPointsMenu());
    EXPECT_EQ(itemsOf(*menu), QStringList { "Remove from Section" });
    chooseItem(*menu, "Remove from Section");
    EXPECT_FALSE(point->valueForProperty(QVSectionProperty));
    EXPECT_EQ(SectionCharacterPoints::characterOfPoint(point)->title(), anna);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheetText(*section).contains("No development points yet"); }, 2000)) << sheetText(*section).toStdString();
}

} // namespace
