// The program's own editors by kind, and the services the program hands its documents carry them whatever
// the standard makers are.

#include "QuorvelApp/model/document/DocumentServices.h"
#include "QuorvelApp/shell/app/ApplicationServices.h"
#include "QuorvelApp/shell/app/ProgramEditorMakers.h"

#include <gtest/gtest.h>

namespace {

// A kind without an editor is answered with a null pointer, as for SheetEditor and Unsupported.
// For a kind that has one, the pointer is not enough: the callable behind it must be set too, or
// the failure would only show when the maker is called.
TEST(ProgramEditorMakersTest, TheProgramMakesTextImageOutlineFolderStoryboardAndBookEditors)
{
    using K = QXEditorKind;
    struct Case {
        K kind;
        bool made;
    };
    const Case cases[] = {
        { K::TextEditor, true },
        { K::FolderView, true },
        { K::ImageViewer, true },
        { K::OutlineEditor, true },
        { K::PDFEditionEditor, true },
        { K::SheetEditor, false },
        { K::ResourceStoryboard, true },
        { K::TextStoryboard, true },
        { K::Storyboard, true },
        { K::Unsupported, false },
    };
    const std::shared_ptr<const EditorMakers> program = ProgramEditorMakers::shared();
    for (const Case& c : cases) {
        const EditorMakers::Maker* maker = program->editorMaker(c.kind);
        EXPECT_EQ(maker != nullptr, c.made) << int(c.kind);
        if (maker) {
            EXPECT_TRUE(*maker) << int(c.kind);
        }
    }
}

TEST(ProgramEditorMakersTest, TheApplicationsServicesCarryTheProgramsEditorsWhateverTheStandardOnes)
{
    // The standard makers are shared by the whole process, so the earlier ones are kept and put
    // back at the end. EXPECT failures do not leave the test early, so that last step is still
    // reached.
    const std::shared_ptr<const EditorMakers> previous = DocumentServices::standardEditorMakers();
    DocumentServices::setStandardEditorMakers(nullptr);
    ApplicationServices services;
    DocumentServices plain;
    // Pointers are compared, so the services must hand out the shared instance's own maker, not a
    // copy.
    EXPECT_EQ(services.editorMaker(QXEditorKind::TextEditor), ProgramEditorMakers::shared()->editorMaker(QXEditorKind::TextEditor));
    EXPECT_EQ(plain.editorMaker(QXEditorKind::TextEditor), nullptr) << "plain services have only the standard makers";

    ProgramEditorMakers::install();
    // These services were made before the install and still find the maker, so the standard ones
    // are looked up at each call.
    EXPECT_EQ(plain.editorMaker(QXEditorKind::FolderView), ProgramEditorMakers::shared()->editorMaker(QXEditorKind::FolderView));
    DocumentServices::setStandardEditorMakers(previous);
}

} // namespace
