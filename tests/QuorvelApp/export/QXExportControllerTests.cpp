// The export tree and the base step controller: which items will be exported (checked leaves in tree
// order, nothing from folders alone, nothing below a refused folder), the choice recorded as paths in the
// working copy, the items' parent paths and free-form keys, and the base's abstract export.

#include "../document/ProjectTestSupport.h"

#include "QuorvelApp/model/export/ExportErrors.h"
#include "QuorvelApp/model/export/ProjectExport.h"
#include "QuorvelApp/window/export/QXExportController.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include "platform/foundation/Exception.h"

#include <gtest/gtest.h>

namespace {

// Builds a small project from resources, turns it into a tree of export items and checks what
// controllers make of the check marks on that tree. Resources are added under root first;
// ProjectExport then gives the top-level items, the tests set selection states on them, and a
// controller receives the same list through setExportableItems. Items and controllers therefore
// share state: a mark changed on an item shows in the controller's next answer. The last test
// needs no tree and looks at the base controller alone.
class ExportTreeTest : public ::testing::Test {
protected:
    projecttest::DataHome home;
    qv::Ref<QuorvelDocument> document = projecttest::makeEmptyProject<QuorvelDocument>(QStringLiteral("Tide"));
    // Members are initialised in the order they are declared, so the document exists before root
    // asks its model for a resource. What is added under root comes back as the top-level export
    // items.
    qv::Ref<RDFResource> root = document->model()->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);

    // Appends the new resource to parent, or to root when parent is null, so the order of the
    // calls sets the order of siblings.
    qv::Ref<RDFResource> add(const QString& title, const QString& type, RDFResource* parent = nullptr)
    {
        // A folder gets a unique id, while a note gets a path built from its title without spaces:
        // "Chapter 2" becomes notes/Chapter2.xml. The check on projectItems() relies on that form,
        // and two notes whose titles differ only in spaces would share one URI.
        const QString uri = type == RDFSeqClass ? RDFResource::uniqueIDForType(type)
                                                : RDFResource::URIForPath(document->temporaryDirectory() + QStringLiteral("/notes/") + QString(title).remove(u' ') + QStringLiteral(".xml"));
        qv::Ref<RDFResource> item = document->model()->createResource(uri, type);
        item->setTitle(title);
        (parent ? *parent : *root).addItem(item);
        return item;
    }

    // Novel { Part One { Chapter 1, Chapter 2 }, Interlude }, Research { Clipping }, Empty { Unused }, Epilogue
    void buildNovel()
    {
        qv::Ref<RDFResource> novel = add(QStringLiteral("Novel"), RDFSeqClass);
        qv::Ref<RDFResource> partOne = add(QStringLiteral("Part One"), RDFSeqClass, novel.ptr());
        add(QStringLiteral("Chapter 1"), QVNoteClass, partOne.ptr());
        add(QStringLiteral("Chapter 2"), QVNoteClass, partOne.ptr());
        add(QStringLiteral("Interlude"), QVNoteClass, novel.ptr());
        // The inner add runs first, and the folder reference it returns lives until the end of the
        // whole statement, so the raw pointer stays valid during the outer call.
        add(QStringLiteral("Clipping"), QVNoteClass, add(QStringLiteral("Research"), RDFSeqClass).ptr());
        add(QStringLiteral("Unused"), QVNoteClass, add(QStringLiteral("Empty"), RDFSeqClass).ptr());
        add(QStringLiteral("Epilogue"), QVNoteClass);
    }

    // Searches depth first, an item before its children, and returns the first match or null. The
    // pointer is borrowed from the list, which must outlive it.
    static QXExportItem* find(const QList<qv::Ref<QXExportItem>>& items, const QString& title)
    {
        for (const qv::Ref<QXExportItem>& item : items) {
            if (item->title() == title)
                return item.ptr();
            if (QXExportItem* found = find(item->children(), title))
                return found;
        }
        return nullptr;
    }

    // Lists one level only and does not go into children, so on the roots it shows just the top of
    // the tree.
    static QStringList titles(const QList<qv::Ref<QXExportItem>>& items)
    {
        QStringList list;
        for (const qv::Ref<QXExportItem>& item : items)
            list.append(item->title());
        return list;
    }
};

// Refuses the research folder, as a controller for books leaves out what is no manuscript.
class ManuscriptOnlyController final : public QXExportController {
public:
    using QXExportController::QXExportController;
    // Only the folder's own title is refused. Clipping would pass this check itself, so its
    // absence from the result shows that a refused folder also cuts off what lies below it.
    bool canExportItem(const QXExportItem& item) const override { return item.title() != QStringLiteral("Research"); }
};

TEST_F(ExportTreeTest, ItemsToExportAreTheCheckedLeavesInTreeOrderAndFoldersAloneGiveNothing)
{
    buildNovel();
    const QList<qv::Ref<QXExportItem>> roots = ProjectExport::of(*document).rootExportItems();
    ASSERT_EQ(titles(roots), QStringList({ QStringLiteral("Novel"), QStringLiteral("Research"), QStringLiteral("Empty"), QStringLiteral("Epilogue") }));
    // The marks are set in reverse tree order, so the expected order can come only from the tree
    // and not from the order of checking.
    for (const char* title : { "Epilogue", "Clipping", "Chapter 2", "Chapter 1" })
        find(roots, QString::fromUtf8(title))->setSelectionState(QXExportItem::On);
    // A folder that is on while its children are off contributes nothing, and neither does the folder.
    find(roots, QStringLiteral("Empty"))->setSelectionState(QXExportItem::On);
    // Mixed on the folder does not hide the leaves below it: both chapters are exported, while
    // Interlude, still off, is not.
    find(roots, QStringLiteral("Novel"))->setSelectionState(QXExportItem::Mixed);

    qv::Ref<QXExportController> all = qv::make<QXExportController>(document.ptr());
    all->setExportableItems(roots);
    EXPECT_EQ(titles(all->itemsToExport()), QStringList({ QStringLiteral("Chapter 1"), QStringLiteral("Chapter 2"), QStringLiteral("Clipping"), QStringLiteral("Epilogue") }));

    qv::Ref<ManuscriptOnlyController> manuscript = qv::make<ManuscriptOnlyController>(document.ptr());
    manuscript->setExportableItems(roots);
    EXPECT_EQ(titles(manuscript->itemsToExport()), QStringList({ QStringLiteral("Chapter 1"), QStringLiteral("Chapter 2"), QStringLiteral("Epilogue") }));

    // Read afresh: a later check mark counts at once.
    find(roots, QStringLiteral("Chapter 1"))->setSelectionState(QXExportItem::Off);
    // Interlude follows Part One inside Novel, so it must come out between Chapter 2 and Epilogue.
    find(roots, QStringLiteral("Interlude"))->setSelectionState(QXExportItem::On);
    EXPECT_EQ(titles(manuscript->itemsToExport()), QStringList({ QStringLiteral("Chapter 2"), QStringLiteral("Interlude"), QStringLiteral("Epilogue") }));

    const qv::Ref<QXExportSettings> settings = manuscript->currentSettings();
    EXPECT_EQ(settings->projectItems(), QStringList({ QStringLiteral("notes/Chapter2.xml"), QStringLiteral("notes/Interlude.xml"), QStringLiteral("notes/Epilogue.xml") }));
}

TEST_F(ExportTreeTest, TheTreeFollowsTheProjectWithParentPathsAndLeavesOutTheTrash)
{
    buildNovel();
    qv::Ref<RDFResource> trash = document->model()->createResource(QStringLiteral("urn:quorvel:trash"), RDFSeqClass);
    trash->addItem(document->model()->createResource(RDFResource::uniqueIDForType(QVNoteClass), QVNoteClass));
    const QList<qv::Ref<QXExportItem>> roots = ProjectExport::of(*document).rootExportItems();
    // The four are Novel, Research, Empty and Epilogue. The trash lives in the same model but was
    // not added to root, and would make a fifth.
    EXPECT_EQ(roots.size(), 4);

    QXExportItem* chapter = find(roots, QStringLiteral("Chapter 1"));
    ASSERT_TRUE(chapter);
    // The path joins the titles of the ancestors from the top down and leaves out the item's own
    // title, so a top-level item has an empty one.
    EXPECT_EQ(chapter->parentPath(), QStringLiteral("Novel/Part One"));
    EXPECT_EQ(find(roots, QStringLiteral("Interlude"))->parentPath(), QStringLiteral("Novel"));
    EXPECT_EQ(roots.first()->parentPath(), QString());
    EXPECT_EQ(chapter->selectionState(), QXExportItem::Off);
    EXPECT_FALSE(roots.first()->isLeaf());
    EXPECT_TRUE(chapter->isLeaf());
}

TEST_F(ExportTreeTest, AnItemKeepsUnknownKeysAndReplacedChildrenLoseTheirParent)
{
    qv::Ref<RDFResource> folder = add(QStringLiteral("Novel"), RDFSeqClass);
    folder->setValueForKey(QStringLiteral("A storm at sea."), QStringLiteral("summary"));
    qv::Ref<QXExportItem> item = ProjectExport::of(*document).exportItemForResource(folder);
    EXPECT_EQ(item->summary(), QStringLiteral("A storm at sea."));

    item->setValueForKey(true, QStringLiteral("isExpanded"));
    EXPECT_TRUE(item->valueForKey(QStringLiteral("isExpanded")).toBool());
    EXPECT_TRUE(item->properties().value(QStringLiteral("isExpanded")).toBool());
    // Setting an empty value removes the key altogether instead of storing an empty entry.
    item->setValueForKey(qv::Value(), QStringLiteral("isExpanded"));
    EXPECT_FALSE(item->properties().contains(QStringLiteral("isExpanded")));

    qv::Ref<QXExportItem> old = qv::make<QXExportItem>(add(QStringLiteral("Old"), QVNoteClass, folder.ptr()));
    qv::Ref<QXExportItem> fresh = qv::make<QXExportItem>(add(QStringLiteral("New"), QVNoteClass, folder.ptr()));
    item->setChildren({ old });
    EXPECT_EQ(old->parent(), item.ptr());
    // The variable old still holds the replaced item, so its parent must be cleared; otherwise its
    // path would go on naming Novel.
    item->setChildren({ fresh });
    EXPECT_EQ(old->parent(), nullptr);
    EXPECT_EQ(old->parentPath(), QString());
    EXPECT_EQ(fresh->parentPath(), QStringLiteral("Novel"));
}

TEST_F(ExportTreeTest, TheBaseControllerHasNoExportOfItsOwn)
{
    qv::Ref<QXExportController> controller = qv::make<QXExportController>(document.ptr());
    EXPECT_FALSE(controller->wantsDirectoryURL());
    EXPECT_TRUE(controller->preferredFilename().isNull());
    // The two abstract exports fail differently: this one throws, while the export to a directory
    // returns an error in its result.
    EXPECT_THROW(static_cast<void>(controller->exportToURL(QStringLiteral("/tmp/out.rtf"))), qv::Exception);
    qv::Result<void> folder = controller->exportToDirectory(document->temporaryDirectory());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().code(), ExportErrors::UnsupportedDestination);
}

} // namespace
