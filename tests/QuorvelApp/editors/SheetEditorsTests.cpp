// The editor factory shows story sheets through their plug-ins: an item of a plug-in's type gets the
// plug-in's page controller for its sheet, with the item as represented object; a kind of item no
// plug-in serves keeps the placeholder.

#include "../items/ItemsTestSupport.h"

#include "QuorvelApp/editors/factory/ProjectEditors.h"
#include "QuorvelApp/editors/factory/QXUnsupportedResourceController.h"
#include "QuorvelApp/model/plugins/ProjectPlugins.h"
#include "plugins/StorySheetController.h"

#include "QVAppKit/views/workspace/QXViewController.h"
#include "QVWP/storage/QVXMLStorage.h"

namespace {

class SheetEditorsTest : public itemstest::ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        // The project has been read: its plug-ins hold its model.
        ProjectPlugins::of(*document).updatePlugins();
    }
};

TEST_F(SheetEditorsTest, EachSheetItemGetsItsPluginsControllerAndOtherItemsThePlaceholder)
{
    ProjectEditors& editors = ProjectEditors::of(*document);
    const std::pair<QString, QString> cases[] = {
        { QVCharacterClass, "CharacterController" },
        { QVSettingClass, "SettingController" },
        { QVPlotPointClass, "PlotPointController" },
        { QVSectionSheetClass, "SectionController" },
        { QVSceneSheetClass, "SectionController" },
        { QVBookmarkClass, "QXUnsupportedResourceController" },
    };
    for (const auto& [type, controllerClass] : cases) {
        qv::Ref<RDFResource> item = model.createResource(QString(), type);
        item->setTitle("Harbour");
        qv::Ref<QXViewController> editor = editors.viewControllerWithResource(item, 0);
        EXPECT_EQ(editor->className(), controllerClass) << type.toStdString();
        if (auto* sheet = dynamic_cast<StorySheetController*>(editor.ptr())) {
            EXPECT_EQ(editor->representedObject().objectPointer(), item.ptr()) << type.toStdString();
            EXPECT_EQ(sheet->item(), item.ptr()) << type.toStdString();
            ASSERT_TRUE(sheet->xmlDocument()) << "the page of " << type.toStdString() << " loads";
            EXPECT_TRUE(sheet->xmlDocument()->textStorage()->string().contains("Harbour")) << type.toStdString();
            EXPECT_EQ(&sheet->undoManager(), &document->undoManager()) << "typing is undone with the project";
        }
    }
}

} // namespace
