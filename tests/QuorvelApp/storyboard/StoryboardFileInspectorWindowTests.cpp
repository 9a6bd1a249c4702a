// The file inspector a storyboard supplies in the real project window: chosen by what the board shows,
// not by its selection, and for a heading's board the inspector of the text that holds it.

#include "StoryboardWindowSupport.h"

#include "QuorvelApp/editors/fileinspectors/QXProjectInspector.h"
#include "QuorvelApp/editors/fileinspectors/QXSheetFileInspector.h"
#include "QuorvelApp/editors/fileinspectors/QXTextFileInspector.h"
#include "QuorvelApp/editors/folderview/QXFolderInspector.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QVAppKit/window/inspectors/QXInspectorController.h"

namespace storyboardtest {
namespace {

// A single test builds a folder, a text with two headings and a character sheet, then checks which
// inspector one storyboard controller returns for each. It first selects a card on the folder's
// board, then points the same controller at each item in turn through setRepresentedObject. One
// panel serves every request, so an inspector can be checked by identity as well as by type.
class StoryboardFileInspector : public StoryboardWindow { };

TEST_F(StoryboardFileInspector, TheInspectorFollowsTheShownItemAndAHeadingGetsItsTextsInspector)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Part One"), { QStringLiteral("Opening") });
    qv::Ref<RDFResource> text = novelText(window, QStringLiteral("Crossing"), { QStringLiteral("Arrival"), QStringLiteral("Storm") });
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    QuorvelDocument& project = projectOf(window);
    qv::Ref<QXInspectorController> panel = qv::make<QXInspectorController>();
    // Selecting a card changes nothing: the board's own item decides.
    clickCard(*storyboard, 0);
    // Card 0 stands for the text "Opening", so a choice made by selection would give a text's
    // inspector here, not the folder's.
    EXPECT_TRUE(dynamic_cast<QXFolderInspector*>(storyboard->fileInspectorForController(*panel)));

    qv::Ref<RDFResource> heading = text->items().first();
    // The heading case means something only if the text's first item is a fragment of it, not a
    // text in its own right.
    ASSERT_TRUE(ProjectItemTypes::of(project).resourceIsStyledTextFragment(heading.ptr()));
    qv::RefPtr<RDFResource> root = projectRoot(window);
    ASSERT_TRUE(root);
    qv::Ref<RDFResource> sheet = ProjectItemTypes::of(project).undoableResourceWithType(QVCharacterClass);
    // The pointers are borrowed: the references held above keep the items alive until the loop
    // ends.
    struct Case {
        const char* name;
        RDFResource* shown;
        std::function<bool(qv::ViewController*)> expected;
    };
    // Type alone would not tell whose inspector it is: it must be the panel's own instance and
    // hold the whole text, even when the heading is shown.
    const auto textInspectorOf = [&](qv::ViewController* inspector) {
        auto* file = dynamic_cast<QXTextFileInspector*>(inspector);
        return file && file == panel->textFileInspector() && file->resource() == text.ptr();
    };
    const Case cases[] {
        { "the project's items", root.get(), [](qv::ViewController* inspector) { return dynamic_cast<QXProjectInspector*>(inspector) != nullptr; } },
        { "a folder", folder.ptr(), [](qv::ViewController* inspector) { return dynamic_cast<QXFolderInspector*>(inspector) != nullptr; } },
        { "a text", text.ptr(), textInspectorOf },
        { "a heading of the text", heading.ptr(), textInspectorOf },
        { "a character sheet", sheet.ptr(), [](qv::ViewController* inspector) { return dynamic_cast<QXSheetFileInspector*>(inspector) != nullptr; } },
    };
    for (const Case& test : cases) {
        storyboard->setRepresentedObject(qv::Value(qv::RefPtr<RDFResource>(test.shown)));
        // A null result fails its case and is reported as "none", since dynamic_cast passes null
        // through.
        qv::ViewController* inspector = storyboard->fileInspectorForController(*panel);
        EXPECT_TRUE(test.expected(inspector)) << test.name << ": " << (inspector ? inspector->className().toStdString() : "none");
    }
}

} // namespace
} // namespace storyboardtest
