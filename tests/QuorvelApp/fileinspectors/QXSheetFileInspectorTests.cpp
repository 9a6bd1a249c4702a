// The kind names of the sheet file inspector, by the item's type and whether it is a piece of a text.

#include "QuorvelApp/editors/fileinspectors/QXSheetFileInspector.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include <gtest/gtest.h>

namespace {

TEST(SheetFileInspector, KindNamesFollowTheTypeThenWhetherTheItemLivesInAText)
{
    qv::Ref<RDFModel> model = qv::make<RDFModel>();
    struct Case {
        QString type;
        bool inText;
        QString kind;
    };
    const Case cases[] = {
        { RDFSeqClass, false, "Folder" },
        { RDFSeqClass, true, "Folder" }, // the type decides before the text does
        { QVNoteClass, false, "Text File" },
        { QVCharacterClass, false, "Character Sheet" },
        { QVPlotPointClass, false, "Plot Sheet" },
        { QVSettingClass, false, "Setting Sheet" },
        { QVSceneSheetClass, false, "Scene Sheet" },
        { QVSectionSheetClass, true, "Section Sheet" },
        { QStringLiteral("urn:example:unregistered"), true, "Section" },
        { QStringLiteral("urn:example:unregistered"), false, "Story Sheet" },
    };
    int number = 0;
    for (const Case& item : cases) {
        qv::Ref<RDFResource> resource = model->createResource(QStringLiteral("urn:test:item%1").arg(++number), item.type);
        EXPECT_EQ(QXSheetFileInspector::kindNameForResource(resource, item.inText), item.kind) << item.type.toStdString();
    }
}

} // namespace
