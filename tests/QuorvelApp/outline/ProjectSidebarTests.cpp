// The project sidebar over a real project in a real window, driven with keys and clicks: the project root
// as its one top row, new items from the keys and where they go, renaming in place with undo, the Delete
// key moving the selection to the trash, duplicating, and the guards of a project whose folder holds
// itself.

#include "OutlineTestSupport.h"

#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QVRDF/RDFContainer.h"
#include "QVRDF/RDFNote.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {

using outlinetest::processEvents;
using outlinetest::rows;

class ProjectSidebar : public outlinetest::SidebarFixture {
protected:
    void SetUp() override
    {
        SidebarFixture::SetUp();
        drafts = folder(QStringLiteral("Drafts"));
        research = folder(QStringLiteral("Research"));
        alice = item(QStringLiteral("Alice"), *research);
        bob = item(QStringLiteral("Bob"), *research);
    }

    qv::RefPtr<RDFResource> drafts;
    qv::RefPtr<RDFResource> research;
    qv::RefPtr<RDFResource> alice;
    qv::RefPtr<RDFResource> bob;

    QLineEdit* editor() { return view().findChild<QLineEdit*>(); }
};

TEST_F(ProjectSidebar, ShowsTheProjectRootAsItsOneTopRow)
{
    show();
    view().expandObject(research.get());
    EXPECT_EQ(rows(view()), (QStringList { "Novel", "  Drafts", "  Research", "    Alice", "    Bob" }));
    // The top container holding the root is no project item, and a second sidebar lists the root once.
    EXPECT_FALSE(root().containsItem(*sidebar->containerResource()));
    auto second = qv::make<QXProjectOutlineController>(*document);
    EXPECT_EQ(sidebar->containerResource()->itemCount(), 1);
    EXPECT_EQ(trashOutline->rootContainer(), &trash());
}

TEST_F(ProjectSidebar, DrawsFoldersTextsAndTheTrashBelow)
{
    qv::Ref<RDFResource> chapter = textFile(QStringLiteral("Chapter One.xml"), { { QStringLiteral("Heading 1"), QStringLiteral("The Harbour\n") }, { QStringLiteral("Body Text"), QStringLiteral("Fog.\n") }, { QStringLiteral("Heading 1"), QStringLiteral("The Storm\n") } }, drafts.get());
    static_cast<RDFNote&>(*chapter).setShowOutline(true);
    document->syncOutlineOfTextAtURL(chapter->URL());
    textFile(QStringLiteral("Chapter Two.xml"), { { QStringLiteral("Body Text"), QStringLiteral("Rain.\n") } }, drafts.get());
    qv::Ref<RDFResource> old = item(QStringLiteral("Old Outline"), root());
    show();
    sidebar->setSelectedObjects({ *old });
    sidebar->deleteOutlineItem();
    sidebar->expandItem(*chapter);
    sidebar->expandItem(*research);
    sidebar->setSelectedObjects({ *chapter });
    processEvents();
    EXPECT_EQ(rows(view()), (QStringList { "Novel", "  Drafts", "    Chapter One", "      The Harbour", "      The Storm", "    Chapter Two", "  Research", "    Alice", "    Bob" }));
    EXPECT_EQ(rows(trashView()), (QStringList { "Old Outline" }));
    // Every item but the headings has an icon.
    EXPECT_FALSE(sidebar->imageForItem(*drafts).isNull());
    EXPECT_FALSE(sidebar->showsIconForItem(*chapter->objectInItemsAtIndex(0)));
    const QString path = outlinetest::renderToPNG(window, QStringLiteral("project-sidebar"));
    EXPECT_FALSE(QImage(path).isNull());
}

TEST_F(ProjectSidebar, AHeadingShowsItsTriangleOnlyWithSubheadingsAndTheSelectionIsOneBand)
{
    qv::Ref<RDFResource> chapter = textFile(QStringLiteral("Chapter.xml"),
        { { QStringLiteral("Heading 1"), QStringLiteral("Arrival\n") }, { QStringLiteral("Heading 2"), QStringLiteral("The Quay\n") },
            { QStringLiteral("Body Text"), QStringLiteral("Fog.\n") }, { QStringLiteral("Heading 1"), QStringLiteral("Departure\n") } },
        drafts.get());
    static_cast<RDFNote&>(*chapter).setShowOutline(true);
    document->syncOutlineOfTextAtURL(chapter->URL());
    show();
    view().expandAll();
    processEvents();
    auto* outline = dynamic_cast<QVOutlineView*>(&view());
    ASSERT_TRUE(outline) << "the sidebar's view offers its rows' triangles to the controller";
    const QStringList shown = rows(view());
    const auto rowOf = [&](const QString& title) { return int(shown.indexOf(QRegularExpression(QStringLiteral("^ *") + QRegularExpression::escape(title) + u'$'))); };
    struct Case {
        const char* title;
        bool triangle;
    };
    // "Fog." is the body under "The Quay": a heading row of its own, without children.
    const Case cases[] = { { "Drafts", true }, { "Chapter", true }, { "Arrival", true }, { "The Quay", true }, { "Fog.", false }, { "Departure", false } };
    for (const Case& test : cases) {
        const int row = rowOf(QString::fromUtf8(test.title));
        ASSERT_GE(row, 0) << test.title << " in " << shown.join(u',').toStdString();
        EXPECT_EQ(!outline->frameOfOutlineCellAtRow(row).isEmpty(), test.triangle) << test.title;
    }

    // Two rows selected side by side draw one band: the highlight lightened toward white, with no gap.
    sidebar->setSelectedObjects({ *drafts, chapter });
    view().setFocus();
    processEvents();
    const QImage image = view().viewport()->grab().toImage();
    const QRect draftsRow = view().visualRect(view().itemModel()->indexForObject(outline->itemAtRow(rowOf("Drafts"))));
    const QRect chapterRow = view().visualRect(view().itemModel()->indexForObject(outline->itemAtRow(rowOf("Chapter"))));
    const QRect arrivalRow = view().visualRect(view().itemModel()->indexForObject(outline->itemAtRow(rowOf("Arrival"))));
    ASSERT_FALSE(draftsRow.isEmpty());
    const QColor base = image.pixelColor(6, arrivalRow.center().y());
    const QColor band = image.pixelColor(6, draftsRow.center().y());
    EXPECT_NE(band, base) << "the selected row is drawn with a band";
    EXPECT_EQ(image.pixelColor(6, draftsRow.bottom()), band) << "no gap between the two rows";
    EXPECT_EQ(image.pixelColor(6, chapterRow.top()), band);
    EXPECT_GT(band.lightnessF(), QColor(view().palette().color(QPalette::Window)).lightnessF() - 0.2) << "lightened outside dark mode";
    outlinetest::renderToPNG(window, QStringLiteral("project-sidebar-selection"));
}

TEST_F(ProjectSidebar, KeyEquivalentsAddItemsWhereTheSelectionSays)
{
    show();
    // Ctrl+/ with a leaf selected: a folder right after it, in its parent, named in place.
    view().expandObject(research.get());
    click(*alice);
    key(Qt::Key_Slash, Qt::ControlModifier);
    ASSERT_EQ(research->itemCount(), 3);
    qv::Ref<RDFResource> made = research->objectInItemsAtIndex(1);
    EXPECT_EQ(made->resourceType(), RDFSeqClass);
    ASSERT_EQ(sidebar->selectedObjects().size(), 1) << rows(view()).join(u'|').toStdString();
    EXPECT_EQ(sidebar->selectedObjects().first().ptr(), made.ptr());
    ASSERT_NE(editor(), nullptr) << "the new item's title is open for typing";
    QTest::keyClick(editor(), Qt::Key_Escape);

    // Undo moves the new folder to the trash; redo brings it back.
    undoStep();
    EXPECT_FALSE(research->containsItem(*made));
    EXPECT_TRUE(trash().containsItem(*made));
    redoStep();
    EXPECT_TRUE(research->containsItem(*made));

    // Ctrl+Return on a folder: an item of the folder's kind at its top.
    click(*drafts);
    drafts->setValueForKey(QVCharacterClass, QStringLiteral("preferredItemType"));
    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(drafts->itemCount(), 1);
    EXPECT_EQ(drafts->objectInItemsAtIndex(0)->resourceType(), QVCharacterClass);
    if (editor())
        QTest::keyClick(editor(), Qt::Key_Escape);

    // Shift or Alt with the chord is no key equivalent.
    const qint64 before = root().itemCount() + drafts->itemCount() + research->itemCount();
    key(Qt::Key_Slash, Qt::ControlModifier | Qt::ShiftModifier);
    key(Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(root().itemCount() + drafts->itemCount() + research->itemCount(), before);
}

TEST_F(ProjectSidebar, NothingIsInsertedBesideTheProjectRoot)
{
    show();
    // With the root selected (or nothing), a new folder goes into the root, never next to it.
    view().clearSelection();
    sidebar->addFolder();
    EXPECT_EQ(root().itemCount(), 3);
    EXPECT_EQ(sidebar->containerResource()->itemCount(), 1);
    const QXOutlinePlacement afterRoot = sidebar->parentForInsertingObject(*alice, &root());
    EXPECT_EQ(afterRoot.parent.get(), &root());
    EXPECT_EQ(sidebar->parentOfObject(root()).get(), &root()) << "the root is its own parent";
    const QXOutlinePlacement best = sidebar->bestParentForInsertingResource(*alice, nullptr);
    EXPECT_EQ(best.parent.get(), &root());
}

TEST_F(ProjectSidebar, ReturnRenamesInPlaceAndUndoRestoresTheTitle)
{
    show();
    click(*drafts);
    key(Qt::Key_Return);
    QLineEdit* field = editor();
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("First Draft"));
    {
        // The Return that commits the title is not taken as a second rename.
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) { warnings << message; });
        QTest::keyClick(field, Qt::Key_Return);
        processEvents();
        qInstallMessageHandler(previous);
        EXPECT_FALSE(warnings.contains(QStringLiteral("edit: editing failed"))) << warnings.join(u'\n').toStdString();
    }
    EXPECT_FALSE(editor() && editor()->isVisible()) << "the field closes with its title";
    EXPECT_EQ(drafts->title(), QStringLiteral("First Draft"));
    EXPECT_TRUE(rows(view()).contains(QStringLiteral("  First Draft")));
    undoStep();
    EXPECT_EQ(drafts->title(), QStringLiteral("Drafts"));
    redoStep();
    EXPECT_EQ(drafts->title(), QStringLiteral("First Draft"));
}

// A title too long for the row opens for renaming from its first letter, all of it selected so that
// typing replaces it.
TEST_F(ProjectSidebar, ALongTitleOpensForRenamingFromItsStartAllSelected)
{
    const QString title = QStringLiteral("The Lighthouse Keeper's Daughter, Second Draft, Blurb Trade Book");
    drafts->setTitle(title);
    show();
    click(*drafts);
    key(Qt::Key_Return);
    QLineEdit* field = editor();
    ASSERT_NE(field, nullptr);
    ASSERT_GT(field->fontMetrics().horizontalAdvance(title), field->contentsRect().width()) << "the title is longer than its field";
    static_cast<void>(field->grab()); // painted as on the screen, where the field scrolls to its cursor
    EXPECT_EQ(field->selectedText(), title);
    EXPECT_EQ(field->cursorPosition(), 0);
    EXPECT_LT(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), field->contentsRect().left() + 8) << "the start is in sight";
    QTest::keyClicks(field, QStringLiteral("Tides"));
    QTest::keyClick(field, Qt::Key_Return);
    processEvents();
    EXPECT_EQ(drafts->title(), QStringLiteral("Tides"));
}

TEST_F(ProjectSidebar, DeleteMovesTheSelectionToTheTrashAndUndoBringsItBack)
{
    show();
    view().expandObject(research.get());
    click(*alice);
    click(*bob, Qt::ControlModifier);
    key(Qt::Key_Delete);
    EXPECT_EQ(research->itemCount(), 0);
    EXPECT_EQ(itemstest::titles(trash().items()), (QStringList { "Alice", "Bob" }));
    EXPECT_EQ(rows(trashView()), (QStringList { "Alice", "Bob" }));
    EXPECT_TRUE(sidebar->selectedObjects().isEmpty());
    undoStep();
    EXPECT_EQ(itemstest::titles(research->items()), (QStringList { "Alice", "Bob" }));
    EXPECT_EQ(trash().itemCount(), 0);

    // With nothing selected the key goes on to the view and nothing is trashed.
    view().clearSelection();
    key(Qt::Key_Delete);
    EXPECT_EQ(trash().itemCount(), 0);
}

TEST_F(ProjectSidebar, DeletingHeadingsAndBookmarksRemovesThemFromTheirTexts)
{
    qv::Ref<RDFResource> text = textFile(QStringLiteral("Story.xml"), { { QStringLiteral("Heading 1"), QStringLiteral("Opening\n") }, { QStringLiteral("Body Text"), QStringLiteral("It was late.\n") }, { QStringLiteral("Heading 1"), QStringLiteral("Ending\n") } });
    static_cast<RDFNote&>(*text).setShowOutline(true);
    document->syncOutlineOfTextAtURL(text->URL());
    show();
    const RDFResourceList headings = text->items();
    ASSERT_EQ(itemstest::titles(headings), (QStringList { "Opening", "Ending" }));
    qv::Ref<QXStyledTextObject> story = textOf(*text);

    // Headings alone: they leave the text and nothing is trashed.
    sidebar->setSelectedObjects({ headings[1] });
    sidebar->deleteOutlineItem();
    processEvents();
    EXPECT_FALSE(story->textStorage()->string().contains(QStringLiteral("Ending")));
    EXPECT_EQ(trash().itemCount(), 0);

    // A heading with a folder: the heading leaves its text, the folder goes to the trash.
    sidebar->setSelectedObjects({ headings[0], *drafts });
    sidebar->deleteOutlineItem();
    processEvents();
    EXPECT_FALSE(story->textStorage()->string().contains(QStringLiteral("Opening")));
    EXPECT_EQ(itemstest::titles(trash().items()), (QStringList { "Drafts" }));
    EXPECT_TRUE(text->items().isEmpty());
    // Undo brings the heading back into the text.
    undoStep();
    EXPECT_TRUE(story->textStorage()->string().contains(QStringLiteral("Opening")));
}

TEST_F(ProjectSidebar, DuplicatesTheOutermostChoiceAfterTheLastAndUndoTrashesTheCopies)
{
    show();
    view().expandObject(research.get());
    sidebar->setSelectedObjects({ *research, *alice });
    sidebar->duplicateOutlineItem();
    EXPECT_EQ(itemstest::titles(root().items()), (QStringList { "Drafts", "Research", "Research copy" }));
    const qv::Ref<RDFResource> copy = root().objectInItemsAtIndex(2);
    EXPECT_EQ(itemstest::titles(copy->items()), (QStringList { "Alice copy", "Bob copy" }));
    ASSERT_EQ(sidebar->selectedObjects().size(), 1);
    EXPECT_EQ(sidebar->selectedObjects().first().ptr(), copy.ptr());
    undoStep();
    EXPECT_EQ(itemstest::titles(root().items()), (QStringList { "Drafts", "Research" }));
    EXPECT_TRUE(trash().containsItem(*copy));
}

TEST_F(ProjectSidebar, AFolderThatHoldsItselfDoesNotHangTheOutline)
{
    // The model refuses the edit (and a read breaks such a cycle), so the outline never meets one.
    EXPECT_FALSE(research->addItem(*research));
    show();
    view().expandObject(research.get());
    click(*alice);
    // Walks over the tree end: placement, descent checks, import targets, gathering.
    const QXOutlinePlacement placement = sidebar->bestParentForInsertingResource(*drafts, alice.get());
    EXPECT_TRUE(placement.parent);
    EXPECT_TRUE(sidebar->objectIsDescendentOfObjects(*alice, { *research }));
    EXPECT_FALSE(sidebar->canMoveResources({ *research }, *research, 0));
    sidebar->addFolder();
    EXPECT_EQ(research->itemCount(), 3);
    // Each item once, every container after its contents.
    RDFResourceList gathered;
    QXProjectTrashController::recursiveGatherItemsInContainer(root(), gathered);
    EXPECT_EQ(itemstest::titles(gathered), (QStringList { "Drafts", "Alice", "Untitled Folder", "Bob", "Research" }));
}

TEST_F(ProjectSidebar, AddsNothingWhileTheProjectIsReadOnly)
{
    show();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Locked.quorv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    document->setFileURL(QUrl::fromLocalFile(path));
    if (!sidebar->isReadOnly())
        GTEST_SKIP() << "the file stays writable (running as root)";
    click(*drafts);
    for (const char* action : { "addFolder", "addOutlineItem", "addOutlineGroup", "addTextFile" })
        sidebar->tryToPerform(QString::fromLatin1(action), nullptr);
    key(Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_EQ(root().itemCount(), 2);
    EXPECT_EQ(drafts->itemCount(), 0);
}

} // namespace
