// New section and scene sheets of the project: numbered from the second one on, each type on its own
// counter (apart from the manuscript plug-in's), and left out of every container.

#include "ItemsTestSupport.h"

#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "plugins/StorySheetPlugin.h"

namespace {

class SectionSheetTitlesTest : public itemstest::ProjectFixture {
protected:
    ProjectItemTypes& types = ProjectItemTypes::of(*document);
    void SetUp() override
    {
        ProjectFixture::SetUp();
        ProjectItemTypes::setNextSectionSheetNumber(1);
        ProjectItemTypes::setNextSceneSheetNumber(1);
    }
};

TEST_F(SectionSheetTitlesTest, TheFirstSheetHasNoNumberAndEachTypeCountsOnItsOwn)
{
    struct Step {
        QString type;
        const char* title;
    };
    const qint64 pluginSections = StorySheetPlugin::nextTitleNumber("Untitled Section Sheet");
    const Step steps[] = {
        { QVSectionSheetClass, "Untitled Section Sheet" },
        { QVSceneSheetClass, "Untitled Scene Sheet" },
        { QVSectionSheetClass, "Untitled Section Sheet 2" },
        { QVSectionSheetClass, "Untitled Section Sheet 3" },
        { QVSceneSheetClass, "Untitled Scene Sheet 2" },
    };
    const qint64 rootItems = root().itemCount();
    for (const Step& step : steps) {
        const qv::Ref<RDFResource> sheet = types.undoableResourceWithType(step.type);
        EXPECT_EQ(sheet->title(), step.title);
        EXPECT_EQ(sheet->resourceType(), step.type);
    }
    EXPECT_EQ(root().itemCount(), rootItems) << "no container receives them";
    EXPECT_EQ(StorySheetPlugin::nextTitleNumber("Untitled Section Sheet"), pluginSections) << "the plug-in's counter is apart";

    // The sheet of an item added from a file is one of these too, titled as asked.
    const qv::Ref<RDFResource> fromFile = types.resourceWithURL(QUrl(), QVSceneSheetClass, "Harbour", QString(), QUrl());
    EXPECT_EQ(fromFile->title(), "Harbour");
    EXPECT_EQ(types.sceneSheetForResource()->title(), "Untitled Scene Sheet 4");
}

} // namespace
