// The counted-items outline: folders switch their whole subtree, parents follow as on, off or mixed,
// Space switches the selected rows, other kinds of items are never touched, and changes of a folder's
// members rebuild the tree with one reload per turn of the event loop.

#include "../document/ProjectTestSupport.h"

#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/editors/itemchooser/QXCountedItemsChooser.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include "platform/ui/itemviews/ItemViewModel.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Exercises an outline in which texts are switched in or out of a project's word count, using one
// small project built afresh for each test. SetUp fills the project's item list, recalculates the
// session's count and has the chooser build its tree of items over the same resources. The tests
// then switch items by call, key or click and compare the flag stored on a resource, the state of
// the tree items and the session's word count.
const QString Counted = QStringLiteral("includeInProjectWordCount");

class CountedItemsTest : public ::testing::Test {
protected:
    // Members are constructed in the order written: home comes first and so outlives the document,
    // and the document has to exist before the resources below, which are created in its model.
    projecttest::DataHome home;
    qv::Ref<QuorvelDocument> document = projecttest::makeEmptyProject<QuorvelDocument>(QStringLiteral("Novel"));
    qv::Ref<QXCountedItemsChooser> chooser = qv::make<QXCountedItemsChooser>();

    // Part One { Chapter 1 (300), Drafts { Draft A (50), Draft B (70) } }, Prologue (40) counted,
    // Pictures { a picture } with its own flag set.
    qv::Ref<RDFResource> partOne = folder(QStringLiteral("urn:test:part"), QStringLiteral("Part One"));
    qv::Ref<RDFResource> chapter = text(QStringLiteral("urn:test:chapter"), QStringLiteral("Chapter 1"), 300);
    qv::Ref<RDFResource> drafts = folder(QStringLiteral("urn:test:drafts"), QStringLiteral("Drafts"));
    qv::Ref<RDFResource> draftA = text(QStringLiteral("urn:test:draftA"), QStringLiteral("Draft A"), 50);
    qv::Ref<RDFResource> draftB = text(QStringLiteral("urn:test:draftB"), QStringLiteral("Draft B"), 70);
    qv::Ref<RDFResource> prologue = text(QStringLiteral("urn:test:prologue"), QStringLiteral("Prologue"), 40);
    qv::Ref<RDFResource> pictures = folder(QStringLiteral("urn:test:pictures"), QStringLiteral("Pictures"));
    qv::Ref<RDFResource> picture = document->model()->createResource(QStringLiteral("urn:test:picture"), QVImageClass);

    qv::Ref<RDFResource> folder(const QString& uri, const QString& title)
    {
        qv::Ref<RDFResource> made = document->model()->createResource(uri, RDFSeqClass);
        made->setTitle(title);
        return made;
    }
    qv::Ref<RDFResource> text(const QString& uri, const QString& title, int words)
    {
        qv::Ref<RDFResource> made = document->model()->createResource(uri, QVNoteClass);
        made->setTitle(title);
        made->addValue(document->model()->createLiteral(QString::number(words)), QVWordCountProperty);
        return made;
    }
    // Reads the flag from the resource, not from the tree, so it shows whether a switch was really
    // written through.
    static bool counts(const RDFResource& resource) { return resource.valueForKey(Counted).toBool(); }
    // The resource must be in the current tree, as the result of find is dereferenced unchecked;
    // use find itself where absence is possible. Items are replaced on a rebuild, so look one up
    // again after a folder's members change rather than keep the reference.
    QXExportItem& itemOf(const RDFResource& resource) { return *find(*chooser->rootItem(), resource); }
    // Searches depth first and matches by the resource's address, so equal titles cannot be mixed
    // up. Null means that neither the item nor its subtree stands for the resource.
    static QXExportItem* find(QXExportItem& item, const RDFResource& resource)
    {
        if (&item.resource() == &resource)
            return &item;
        for (const qv::Ref<QXExportItem>& child : item.children())
            if (QXExportItem* found = find(child, resource))
                return found;
        return nullptr;
    }

    void SetUp() override
    {
        qv::RefPtr<RDFResource> root = document->model()->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
        ASSERT_TRUE(root);
        root->addItem(partOne);
        partOne->addItem(chapter);
        partOne->addItem(drafts);
        drafts->addItem(draftA);
        drafts->addItem(draftB);
        root->addItem(prologue);
        root->addItem(pictures);
        pictures->addItem(picture);
        // Flags are written straight to the resources before the chooser is given the document,
        // and the count is then recalculated by hand; it becomes 40, from the prologue alone.
        prologue->setValueForKey(true, Counted);
        pictures->setValueForKey(true, Counted);
        document->sessions().recalculateProjectWordCount();
        chooser->setDocument(document.ptr());
        chooser->buildTreeFromDocument();
        ASSERT_TRUE(chooser->rootItem());
    }
};

TEST_F(CountedItemsTest, TheTreeShowsFoldersAndTextsWithTheirStates)
{
    ASSERT_EQ(chooser->rootItem()->children().size(), 3);
    EXPECT_EQ(itemOf(partOne).selectionState(), QXExportItem::Off);
    EXPECT_EQ(itemOf(prologue).selectionState(), QXExportItem::On);
    EXPECT_TRUE(itemOf(pictures).children().isEmpty()) << "images are not offered";
    EXPECT_EQ(itemOf(pictures).selectionState(), QXExportItem::Off) << "a folder without texts is off, whatever its own flag";
    EXPECT_FALSE(QXCountedItemsChooser::isItemEnabled(itemOf(pictures))) << "and its box is disabled";
    EXPECT_TRUE(QXCountedItemsChooser::isItemEnabled(itemOf(partOne)));
    EXPECT_EQ(chooser->itemCount(), 2u) << "the prologue and the pictures folder's own flag";
    EXPECT_EQ(document->sessions().projectSession()->wordCount(), 40);
}

// The session total follows the switches: 40 + 50 + 70 = 160 after Drafts goes on, 160 + 300 = 460
// once the whole part is on, and 0 when all texts are off.
TEST_F(CountedItemsTest, SwitchingAFolderSwitchesItsSubtreeAndItsParentsFollow)
{
    EXPECT_FALSE(document->isDocumentEdited());
    chooser->setObjectValue(QXExportItem::On, &itemOf(drafts));
    EXPECT_TRUE(document->isDocumentEdited()) << "the change is the project's, kept by its next save";
    EXPECT_TRUE(counts(draftA));
    EXPECT_TRUE(counts(draftB));
    EXPECT_FALSE(counts(chapter));
    EXPECT_EQ(itemOf(partOne).selectionState(), QXExportItem::Mixed);
    EXPECT_EQ(document->sessions().projectSession()->wordCount(), 40 + 50 + 70);

    // A click on the mixed folder switches all its contents on.
    chooser->setObjectValue(QXExportItem::Mixed, &itemOf(partOne));
    // A value of Mixed is taken as On, so a half-set folder is filled rather than cleared; Chapter
    // 1 was the one text in it still off.
    EXPECT_TRUE(counts(chapter));
    EXPECT_EQ(itemOf(partOne).selectionState(), QXExportItem::On);
    EXPECT_EQ(document->sessions().projectSession()->wordCount(), 40 + 300 + 50 + 70);

    // One text going off is enough to turn both levels above it to mixed, since Chapter 1 and
    // Draft A are still on.
    chooser->setObjectValue(QXExportItem::Off, &itemOf(draftB));
    EXPECT_EQ(itemOf(drafts).selectionState(), QXExportItem::Mixed);
    EXPECT_EQ(itemOf(partOne).selectionState(), QXExportItem::Mixed);
    EXPECT_FALSE(counts(draftB));

    // Switching the whole project off never touches the picture's flag.
    chooser->setObjectValue(QXExportItem::Off, nullptr);
    // A null item stands for the whole tree, so the prologue, outside Part One, is switched as
    // well.
    EXPECT_FALSE(counts(prologue));
    EXPECT_FALSE(counts(picture));
    EXPECT_TRUE(counts(pictures)) << "containers keep their own flags; only texts are switched";
    EXPECT_EQ(document->sessions().projectSession()->wordCount(), 0);
}

TEST_F(CountedItemsTest, SpaceSwitchesTheSelectedRowsAfterTheFirst)
{
    QVOutlineView* outline = chooser->setupOutlineView();
    outline->resize(300, 300);
    outline->show();
    // In row order: Chapter 1 (on), Draft A (off), Prologue (on).
    const qv::Ref<RDFResource> rows[] = { chapter, draftA, prologue };
    chooser->setObjectValue(QXExportItem::On, &itemOf(chapter));
    // The objects are handed over in a different order from the rows, so the outcome shows that
    // row order decides: Chapter 1 is first and on, and all three take the opposite of its state.
    outline->selectObjects({ &itemOf(prologue), &itemOf(chapter), &itemOf(draftA) });
    ASSERT_EQ(outline->selectedItems().size(), 3);
    outline->setFocus();
    QTest::keyClick(outline, Qt::Key_Space);
    for (const qv::Ref<RDFResource>& row : rows)
        EXPECT_FALSE(counts(row)) << row->title().toStdString() << ": the first row was on, so all go off";
    QTest::keyClick(outline, Qt::Key_Space);
    for (const qv::Ref<RDFResource>& row : rows)
        EXPECT_TRUE(counts(row)) << row->title().toStdString();

    outline->selectObjects({});
    QVOutlineView& view = *outline;
    // Called directly to see the return value. With no first row there is no state to invert, so
    // the flags stay as the last key press left them.
    EXPECT_TRUE(chooser->qvOutlineViewDoSpace(view)) << "Space with nothing selected is still taken";
    EXPECT_TRUE(counts(prologue));
    EXPECT_EQ(itemOf(partOne).selectionState(), QXExportItem::Mixed) << "Draft B stays off";
}

TEST_F(CountedItemsTest, AClickOnARowsBoxSwitchesIt)
{
    QVOutlineView* outline = chooser->setupOutlineView();
    outline->resize(300, 300);
    outline->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(outline));
    const QRect row = outline->visualRect(outline->itemModel()->indexForObject(&itemOf(prologue)));
    // The point lies 9 pixels in from the row's left edge, over the box rather than the title.
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 9, row.center().y()));
    EXPECT_FALSE(counts(prologue));
    EXPECT_EQ(document->sessions().projectSession()->wordCount(), 0);
    // The disabled box of the pictures folder takes no click.
    const QRect disabled = outline->visualRect(outline->itemModel()->indexForObject(&itemOf(pictures)));
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, QPoint(disabled.left() + 9, disabled.center().y()));
    EXPECT_EQ(itemOf(pictures).selectionState(), QXExportItem::Off);
}

TEST_F(CountedItemsTest, TwoChangesInOneTurnRebuildTwiceAndReloadOnce)
{
    QVOutlineView* outline = chooser->setupOutlineView();
    QSignalSpy resets(outline->itemModel(), &QAbstractItemModel::modelReset);
    // Holding references to the old roots keeps them alive, so a new root cannot be given the same
    // address and pass for an old one in the comparisons below.
    const qv::Ref<QXExportItem> before(*chooser->rootItem());
    qv::Ref<RDFResource> epilogue = text(QStringLiteral("urn:test:epilogue"), QStringLiteral("Epilogue"), 10);
    drafts->addItem(epilogue);
    const qv::Ref<QXExportItem> afterFirst(*chooser->rootItem());
    drafts->removeItem(draftA);
    EXPECT_NE(chooser->rootItem(), before.ptr()) << "each change rebuilds the tree";
    EXPECT_NE(chooser->rootItem(), afterFirst.ptr());
    EXPECT_NE(afterFirst.ptr(), before.ptr());
    EXPECT_TRUE(chooser->needsReload());
    EXPECT_EQ(resets.size(), 0) << "the reload waits for the next turn";
    // Runs the queued reload. Both changes had only marked the outline as needing one, so a single
    // reset covers them.
    projecttest::runDeferredCalls();
    EXPECT_FALSE(chooser->needsReload());
    EXPECT_EQ(resets.size(), 1);
    ASSERT_TRUE(find(*chooser->rootItem(), epilogue));
    EXPECT_FALSE(find(*chooser->rootItem(), draftA));
}

} // namespace
