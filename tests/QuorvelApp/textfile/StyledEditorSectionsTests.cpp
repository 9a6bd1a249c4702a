// A scene heading chosen in the styled editor of a project's text: the editor splits the body section at
// the paragraph, the text's model titles the new section from it, and one undo takes both back.

#include "TextObjectFixture.h"

#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "platform/foundation/UndoManager.h"
#include "platform/ui/textview/TextView.h"

#include <QApplication>

#include <memory>

namespace {

class SceneSplitTest : public TextObjectFixture {
public:
    void SetUp() override
    {
        TextObjectFixture::SetUp();
        sheet = QVStylesheet::defaultScreenplayStylesheet();
    }

    // The editor of the text, sharing its undo manager, showing it in a scrolling view.
    std::unique_ptr<QVStyledPageController> openEditor()
    {
        auto editor = std::make_unique<QVStyledPageController>();
        editor->setForceImmediatePageLayout(true);
        editor->replaceTextStorage(storage);
        editor->setDocumentAttributes(qv::ValueDictionary { { QVStylesheetDocumentAttribute, sheet } });
        editor->setUndoManager(undo);
        auto* scrollView = new QXScalingScrollView;
        scrollView->resize(700, 500);
        editor->setScrollView(scrollView);
        editor->setViewMode(0);
        scrollView->show();
        QApplication::processEvents();
        return editor;
    }

    void chooseStyle(QVStyledPageController& editor, qint64 at, const QString& displayName)
    {
        qv::TextView& view = *editor.firstTextView();
        view.setSelectedRange({ at + 2, 0 });
        undo->beginUndoGrouping();
        editor.applyStyle(*sheet->styleForDisplayName(displayName), view);
        undo->endUndoGrouping();
    }
};

} // namespace

TEST_F(SceneSplitTest, ASceneHeadingInsideABodySectionStartsATitledSectionThatOneUndoRemoves)
{
    open({ { QStringLiteral("Scene Heading"), QStringLiteral("INT. HOUSE - DAY\n") },
        { QStringLiteral("Action"), QStringLiteral("He waits.\n") },
        { QStringLiteral("Action"), QStringLiteral("ext. garden - day\n") },
        { QStringLiteral("Action"), QStringLiteral("He leaves.\n") } });
    const qint64 garden = storage->string().indexOf(QStringLiteral("ext."));
    const qint64 leaves = storage->string().indexOf(QStringLiteral("He leaves"));
    qv::RefPtr<QVOutline> scene = entryAt(0);
    ASSERT_TRUE(scene);
    ASSERT_EQ(entryAt(storage->length() - 1), scene); // one section over the whole text
    auto editor = openEditor();

    chooseStyle(*editor, garden, QStringLiteral("Scene Heading"));

    qv::RefPtr<QVOutline> split = entryAt(garden);
    ASSERT_TRUE(split);
    EXPECT_NE(split, scene);
    EXPECT_NE(split->identifier(), scene->identifier());
    EXPECT_EQ(split->level(), 0);
    EXPECT_EQ(entryAt(leaves), split);
    EXPECT_EQ(entryAt(garden - 1), scene);
    // Titled from the paragraph, upper-cased as the scene heading style shows it; the text stays as typed.
    EXPECT_EQ(split->title(), QStringLiteral("EXT. GARDEN - DAY"));
    EXPECT_EQ(storage->string().mid(garden, 4), QStringLiteral("ext."));
    EXPECT_EQ(scene->title(), QStringLiteral("INT. HOUSE - DAY"));
    editor->ensureEntryRanges();
    EXPECT_NO_THROW(editor->verifyEntries());
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Style Change"));

    undo->undo();
    EXPECT_EQ(entryAt(garden), scene);
    EXPECT_EQ(entryAt(storage->length() - 1), scene);
    EXPECT_EQ(sheet->styleForDisplayName(QStringLiteral("Action")).get(),
        storage->attribute(QVParagraphStyleAttributeName, garden).object<QVStyle>());
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(SceneSplitTest, ASceneHeadingAtTheStartOfASectionMakesNoNewSection)
{
    open({ { QStringLiteral("Scene Heading"), QStringLiteral("INT. HOUSE - DAY\n") },
        { QStringLiteral("Action"), QStringLiteral("He waits.\n") } });
    qv::RefPtr<QVOutline> scene = entryAt(0);
    auto editor = openEditor();

    chooseStyle(*editor, 0, QStringLiteral("Scene Heading"));
    EXPECT_EQ(entryAt(0), scene);
    EXPECT_EQ(entryAt(storage->length() - 1), scene);
    EXPECT_EQ(editor->outlineItems().size(), 1);
}
