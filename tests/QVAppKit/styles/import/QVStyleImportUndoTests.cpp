/*
 * Tests that importing styles into a sheet is one undoable step that restores the sheet's exact
 * objects, order and links, and that discarded steps free the styles they held. The fixture builds
 * a text's sheet and a file's sheet with some names in common, links the styles in SetUp, and
 * imports between explicit begin and end calls on one undo manager. The first test compares
 * snapshots of raw pointers taken before and after each move. The second watches single styles
 * through weak pointers, so the test itself doesn't keep them alive.
 */
#include "QVAppKit/model/styles/import/QVStyleImportUndo.h"

#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/UndoManager.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using Links = std::tuple<const QVStyle*, const QVStyle*, const QVStyle*, const QVStyle*>;

// The sheet's styles in order, each with its parent, next and tab style.
std::vector<Links> stateOf(const QVStylesheet& sheet)
{
    // Raw pointers compare by identity, so two equal snapshots mean the same style objects in the
    // same order, not just equal copies. The snapshot owns nothing.
    std::vector<Links> state;
    for (const qv::Ref<QVStyle>& style : sheet.styles())
        state.emplace_back(style.ptr(), style->parentStyle().get(), style->nextStyle().get(), style->tabStyle().get());
    return state;
}

// The spacing tells apart styles that share a name in the two sheets, as with "Body Text" at 6 in
// the text and 8 in the file.
qv::Ref<QVStyle> styleIn(QVStylesheet& sheet, const char* displayName, const qv::RefPtr<QVStyle>& parent, double spacingBefore)
{
    qv::Ref<QVStyle> style = qv::make<QVStyle>();
    style->setDisplayName(QString::fromUtf8(displayName));
    style->setStyleName(QVStylesheet::styleNameForDisplayName(style->displayName()));
    style->setParentStyle(parent);
    style->setParagraphSpacingBefore(spacingBefore);
    sheet.addStyle(style);
    return style;
}

// A text's sheet whose styles link to each other, and a file's sheet with other "Body Text" and "Heading"
// and a new "Note" under its "Body Text".
struct StyleImportUndo : ::testing::Test {
    // Members are initialised in the order they are declared, so a sheet has to precede its styles
    // and a parent its children.
    qv::Ref<QVStylesheet> sheet = qv::make<QVStylesheet>();
    qv::Ref<QVStyle> normal = sheet->defaultParagraphStyle();
    qv::Ref<QVStyle> body = styleIn(*sheet, "Body Text", normal, 6);
    qv::Ref<QVStyle> heading = styleIn(*sheet, "Heading", normal, 12);
    // Sits under body, so replacing body also has to move a style that isn't part of the import.
    qv::Ref<QVStyle> quote = styleIn(*sheet, "Quote", body, 3);

    qv::Ref<QVStylesheet> file = qv::make<QVStylesheet>();
    qv::Ref<QVStyle> fileNormal = file->defaultParagraphStyle();
    qv::Ref<QVStyle> fileBody = styleIn(*file, "Body Text", fileNormal, 8);
    qv::Ref<QVStyle> fileHeading = styleIn(*file, "Heading", fileNormal, 18);
    qv::Ref<QVStyle> fileNote = styleIn(*file, "Note", fileBody, 2);

    qv::Ref<qv::UndoManager> undo = qv::make<qv::UndoManager>();

    void SetUp() override
    {
        // Links are set once all the styles exist, because they run in both directions: heading
        // points to quote by its tab style, and quote points back to heading by its next style.
        body->setNextStyle(body);
        heading->setNextStyle(body);
        heading->setTabStyle(quote);
        quote->setNextStyle(heading);
        fileBody->setNextStyle(fileBody);
        fileHeading->setNextStyle(fileBody);
        fileHeading->setTabStyle(fileNote);
        // Groups are opened and closed by hand in these tests, so what counts as one step doesn't
        // depend on the event loop.
        undo->setGroupsByEvent(false);
    }

    void import(bool replaceDuplicates)
    {
        undo->beginUndoGrouping();
        const qv::ValueDictionary imported = QVStyleImportUndo::importStyles(*sheet, { fileBody, fileHeading, fileNote }, replaceDuplicates, *undo);
        undo->endUndoGrouping();
        // Body, heading and note are passed in, and fileNormal comes along as the parent of the
        // first two: 3 + 1 = 4.
        EXPECT_EQ(imported.size(), 4) << "the three styles and the file's default they lead to";
    }
};

TEST_F(StyleImportUndo, AReplacingImportUndoesAndRedoesAsOneStepWithEveryLink)
{
    // Both modes run on the same fixture. Each pass ends undone, so the second starts from the
    // sheet the first one found.
    for (bool replaceDuplicates : { true, false }) {
        SCOPED_TRACE(replaceDuplicates);
        const std::vector<Links> before = stateOf(*sheet);
        import(replaceDuplicates);
        const std::vector<Links> after = stateOf(*sheet);
        // An import that changed nothing would make the undo checks below pass without proving a
        // thing.
        ASSERT_NE(after, before);
        if (replaceDuplicates) {
            const qv::RefPtr<QVStyle> newBody = sheet->styleForDisplayName("Body Text");
            ASSERT_TRUE(newBody);
            EXPECT_NE(newBody.get(), body.ptr());
            EXPECT_EQ(quote->parentStyle(), newBody) << "a style under the replaced one moves under its successor";
            EXPECT_FALSE(sheet->styles().contains(body));
            EXPECT_FALSE(sheet->styles().contains(heading));
        }

        undo->undo();
        EXPECT_EQ(stateOf(*sheet), before);
        EXPECT_EQ(quote->parentStyle(), body);
        EXPECT_EQ(heading->tabStyle(), quote);
        EXPECT_FALSE(undo->canUndo()) << "the import is one step";

        undo->redo();
        // Matching the earlier snapshot means that redo brings back the very objects the import
        // made, not new copies of them.
        EXPECT_EQ(stateOf(*sheet), after);
        undo->undo();
        EXPECT_EQ(stateOf(*sheet), before);
    }
}

// A replaced style that is its own next style is held only by the step that would bring it back; when the
// step goes (and, after an undo, when the redo goes with the imported style) nothing keeps it alive.
TEST_F(StyleImportUndo, StylesOnlyADiscardedStepHeldAreFreed)
{
    // Watches the style without owning it. The block below drops the test's own reference, leaving
    // the sheet and later the undo step to hold it.
    qv::WeakPtr<QVStyle> replaced;
    {
        qv::Ref<QVStyle> aside = styleIn(*sheet, "Aside", body, 4);
        aside->setNextStyle(aside);
        aside->setTabStyle(quote);
        replaced = aside.ptr();
    }
    qv::Ref<QVStyle> fileAside = styleIn(*file, "Aside", fileBody, 9);
    fileAside->setNextStyle(fileAside);

    undo->beginUndoGrouping();
    // The returned dictionary is a temporary that ends with this statement. Keeping just a weak
    // pointer from it leaves the style's life to the sheet and the undo manager.
    const qv::WeakPtr<QVStyle> newcomer = QVStyleImportUndo::importStyles(*sheet, { fileAside }, true, *undo).value("Aside").object<QVStyle>();
    undo->endUndoGrouping();
    ASSERT_TRUE(replaced.get()) << "the step keeps the replaced style for undo";
    ASSERT_TRUE(newcomer.get());
    // The link to itself follows the import: it points to the new style and not to the file's
    // fileAside.
    EXPECT_EQ(newcomer.get()->nextStyle().get(), newcomer.get());

    undo->undo();
    ASSERT_TRUE(replaced.get());
    EXPECT_EQ(replaced.get()->nextStyle().get(), replaced.get()) << "undo gives back its links";
    EXPECT_EQ(replaced.get()->tabStyle(), quote);
    // The import has been undone, so what is discarded here is the redo, the last holder of the
    // imported style.
    undo->removeAllActions();
    // fileAside is still held by the test, so a null here also shows that the sheet had received a
    // copy.
    EXPECT_FALSE(newcomer.get()) << "the imported style went with the redo";
    // Clearing a step must cut links only on styles that left the sheet. This one is back in it
    // and has to keep its own.
    EXPECT_EQ(replaced.get()->nextStyle().get(), replaced.get()) << "styles of the sheet keep their links";
    EXPECT_EQ(body->nextStyle(), body);

    // The same import again, this time without an undo, so the replaced style is now outside the
    // sheet and held by the undo step alone.
    undo->beginUndoGrouping();
    QVStyleImportUndo::importStyles(*sheet, { fileAside }, true, *undo);
    undo->endUndoGrouping();
    ASSERT_TRUE(replaced.get());
    undo->removeAllActions();
    EXPECT_FALSE(replaced.get()) << "the replaced style went with the undo";
}

} // namespace
