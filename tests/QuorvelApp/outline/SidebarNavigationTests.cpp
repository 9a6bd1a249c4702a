// What the sidebar tells its window and where it puts what the user brings in: one navigation per click
// that changes the selection, none for reveals or while the focus is elsewhere; the import target by the
// selection; the text-file headings switch; the expanded rows kept in the workspace; the search results in
// place of the outline.

#include "OutlineTestSupport.h"

#include "QVRDF/RDFNote.h"

#include "platform/ui/menu/MenuItem.h"

#include <QLineEdit>

namespace {

using outlinetest::processEvents;
using outlinetest::rows;

// The root holds Part One and then Notes; Part One holds the text file Chapter, whose single
// heading, Arrival, is its first item. The import indexes and row numbers in the tests below
// follow from this order.
class SidebarNavigation : public outlinetest::SidebarFixture {
protected:
    void SetUp() override
    {
        SidebarFixture::SetUp();
        part = folder(QStringLiteral("Part One"));
        text = textFile(QStringLiteral("Chapter.xml"), { { QStringLiteral("Heading 1"), QStringLiteral("Arrival\n") }, { QStringLiteral("Body Text"), QStringLiteral("The ship came in.\n") } }, part.get());
        static_cast<RDFNote&>(*text).setShowOutline(true);
        // The sync gives the text its heading item, which the tests fetch with
        // objectInItemsAtIndex(0).
        document->syncOutlineOfTextAtURL(text->URL());
        notes = item(QStringLiteral("Notes"), root());
    }

    // Returns everything the host has recorded since the test began, so the sizes compared below
    // are running totals. Pending events are handled first because a navigation may still be on
    // its way.
    QStringList navigated()
    {
        processEvents();
        return host->navigated;
    }

    qv::RefPtr<RDFResource> part;
    qv::RefPtr<RDFResource> text;
    qv::RefPtr<RDFResource> notes;
};

TEST_F(SidebarNavigation, AClickThatChangesTheSelectionNavigatesOnce)
{
    show();
    click(*notes);
    // The host receives the URI of the clicked item, and exactly one entry for the click.
    EXPECT_EQ(navigated(), (QStringList { notes->stringValue() }));
    // A second click on the selected row asks again.
    click(*notes);
    EXPECT_EQ(navigated().size(), 2);
    // Revealing selects without navigating.
    view().expandObject(part.get());
    sidebar->revealObject(*part);
    EXPECT_EQ(sidebar->selectedObjects().first().ptr(), part.get());
    EXPECT_EQ(navigated().size(), 2);
    // With the focus outside the sidebar, selection changes send nothing.
    QLineEdit elsewhere(&window);
    // A child added to a window that is already visible stays hidden until shown, and a hidden
    // field couldn't take the focus.
    elsewhere.show();
    elsewhere.setFocus();
    processEvents();
    // The selection really changes here, from Part One to Notes, so the unchanged total is due to
    // the focus alone.
    sidebar->setSelectedObjects({ *notes });
    EXPECT_EQ(navigated().size(), 2);
}

TEST_F(SidebarNavigation, RevealingAHeadingSelectsItsTextWhileHeadingsAreHidden)
{
    show();
    // Fetched from the model rather than from a row, so it stays usable while the outline shows no
    // headings.
    const qv::Ref<RDFResource> heading = text->objectInItemsAtIndex(0);
    sidebar->revealObject(*heading);
    ASSERT_EQ(sidebar->selectedObjects().size(), 1);
    EXPECT_EQ(sidebar->selectedObjects().first().ptr(), heading.ptr());

    sidebar->toggleTextFileOutlines();
    // Hiding works by swapping the key that decides what is a leaf: under this one a text file has
    // no children to show.
    EXPECT_EQ(sidebar->leafKeyPath(), QStringLiteral("isLeafForProjectView"));
    qv::MenuItem toggle(QStringLiteral("Toggle"), QStringLiteral("toggleTextFileOutlines"));
    EXPECT_TRUE(sidebar->validateMenuItem(toggle));
    // Validation rewrites the item's title to name what the next click would do, replacing the
    // placeholder "Toggle".
    EXPECT_EQ(toggle.title(), QStringLiteral("Show Text File Outlines"));
    sidebar->revealObject(*heading);
    ASSERT_EQ(sidebar->selectedObjects().size(), 1);
    // The heading has no row now, so the reveal falls back to the text that contains it.
    EXPECT_EQ(sidebar->selectedObjects().first().ptr(), text.get());
    // Rows are indented by two spaces per level; Arrival lies three levels down, below Novel, Part
    // One and Chapter, hence six spaces.
    EXPECT_FALSE(rows(view()).contains(QStringLiteral("      Arrival")));

    sidebar->toggleTextFileOutlines();
    EXPECT_EQ(sidebar->leafKeyPath(), QStringLiteral("isLeaf"));
    // The title changes only during validation, so it has to be validated again after the second
    // toggle.
    sidebar->validateMenuItem(toggle);
    EXPECT_EQ(toggle.title(), QStringLiteral("Hide Text File Outlines"));
}

TEST_F(SidebarNavigation, ImportsLandWhereTheSelectionSays)
{
    show();
    QTemporaryDir outside;
    const QString path = outside.filePath(QStringLiteral("letter.rtf"));
    projecttest::writeFile(path, "{\\rtf1\\ansi Dear reader.\\par}");
    const QList<QUrl> urls { QUrl::fromLocalFile(path) };
    // Selection and parent are functions so that they are evaluated when their case runs. The
    // lambdas for the parent spell out their return type because a deduced one would drop the
    // reference.
    struct Case {
        const char* name;
        std::function<void()> select;
        std::function<RDFResource&()> parent;
        qint64 index;
    };
    // The root starts with two items, so its end is index 2. Chapter is at index 0 of Part One, so
    // both the text and its heading lead to index 1 there.
    const std::vector<Case> cases {
        { "nothing selected: the end of the root", [&] { sidebar->setSelectedObjects({}); }, [&]() -> RDFResource& { return root(); }, 2 },
        { "a folder: its top", [&] { sidebar->setSelectedObjects({ *part }); }, [&]() -> RDFResource& { return *part; }, 0 },
        { "a text file: just after it", [&] { sidebar->setSelectedObjects({ *text }); }, [&]() -> RDFResource& { return *part; }, 1 },
        { "a heading: just after its text", [&] { sidebar->setSelectedObjects({ text->objectInItemsAtIndex(0) }); }, [&]() -> RDFResource& { return *part; }, 1 },
    };
    for (const Case& c : cases) {
        c.select();
        const qint64 before = c.parent().itemCount();
        sidebar->doImportURLsAtSelection(urls);
        ASSERT_EQ(c.parent().itemCount(), before + 1) << c.name;
        // The count alone would accept any position; fetching by index checks the place, and the
        // new item must also be the only one selected.
        const qv::Ref<RDFResource> added = c.parent().objectInItemsAtIndex(c.index);
        EXPECT_TRUE(added->title().startsWith(QStringLiteral("letter"))) << c.name;
        ASSERT_EQ(sidebar->selectedObjects().size(), 1) << c.name;
        EXPECT_EQ(sidebar->selectedObjects().first().ptr(), added.ptr()) << c.name;
        // Out of the way for the next case.
        c.parent().removeItem(*added);
    }
}

TEST_F(SidebarNavigation, TheWorkspaceKeepsTheExpandedRows)
{
    show();
    view().expandObject(part.get());
    view().expandObject(text.get());
    // Rows: 0 Novel, 1 Part One, 2 Chapter, 3 Arrival, 4 Notes.
    qv::ValueDictionary workspace;
    sidebar->encodeWorkspace(workspace);
    QList<qint64> saved;
    for (const qv::Value& row : workspace.value(QStringLiteral("expandedItems")).toArray())
        saved << row.toInteger();
    // Only the expanded rows are saved, by number: Novel, Part One and Chapter. Arrival and Notes
    // are visible but not expanded.
    EXPECT_EQ(saved, (QList<qint64> { 0, 1, 2 }));

    // A second controller on the same document shows that the expansion comes from the workspace
    // and not from the first outline's state.
    auto restored = qv::make<QXProjectOutlineController>(*document);
    restored->view()->resize(300, 300);
    // Rows beyond the outline and negative ones are passed over.
    workspace.insert(QStringLiteral("expandedItems"), qv::ValueArray { qint64(-1), qint64(0), qint64(1), qint64(2), qint64(40) });
    // The numbers refer to the opened outline: row 2 is Chapter only once rows 0 and 1 are
    // expanded, so they have to be applied from the top down.
    restored->decodeWorkspace(workspace);
    EXPECT_EQ(rows(*restored->outlineView()), rows(view()));
}

TEST_F(SidebarNavigation, SearchResultsTakeTheOutlinesPlaceWhileASearchIsActive)
{
    show();
    ASSERT_TRUE(sidebar->searchViewIsHidden());
    QTest::keyClicks(sidebar->searchField(), QStringLiteral("ship"));
    // The results may come some time after the typing, so the test waits up to five seconds for
    // the search view instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sidebar->searchViewIsHidden(); }, 5000));
    EXPECT_FALSE(view().isVisible());
    sidebar->searchField()->clear();
    processEvents();
    // Clearing the field needs no such wait: one round of events brings the outline back.
    EXPECT_TRUE(sidebar->searchViewIsHidden());
    EXPECT_TRUE(view().isVisible());
}

TEST_F(SidebarNavigation, TheSeparatorShowsOnlyWhenTheOutlineDoesNotFit)
{
    show();
    sidebar->outlineViewBoundsDidChange();
    EXPECT_TRUE(sidebar->projectActionsSeparator()->isHidden());
    for (int n = 0; n < 40; ++n)
        item(QStringLiteral("Item %1").arg(n), root());
    // The new rows must have reached the outline before its height is compared with the space
    // available.
    processEvents();
    sidebar->outlineViewBoundsDidChange();
    EXPECT_FALSE(sidebar->projectActionsSeparator()->isHidden());
}

} // namespace
