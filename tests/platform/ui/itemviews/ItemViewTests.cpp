/*
 * Exercises outline and table views over a tree controller, then the pasteboard that their drags
 * and the clipboard use. Model items announce each change to their children with its index, the
 * controller arranges them, and the view's item model turns that into rows. The tests change the
 * model or act on the view with keys, clicks and drops, then compare titles at the other end. Most
 * steps depend on those before them, since rows shift and a plain model index does not follow its
 * item. The pasteboard tests share the one general pasteboard, so they clear it before writing.
 */
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/KeyValueObserving.h"
#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/itemviews/Pasteboard.h"

#include "platform/ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

using namespace uitest;

namespace {

// A project item: a title and an ordered list of children, observable as a to-many key.
class Item : public qv::Object {
public:
    explicit Item(QString title = {}, qint64 words = 0)
        : m_title(std::move(title)), m_words(words) { }
    QString title() const { return m_title; }
    void setTitle(const QString& title)
    {
        changeValueForKey(QStringLiteral("title"), [&] { m_title = title; });
    }
    qint64 words() const { return m_words; }
    qv::ValueArray children() const { return m_children; }
    bool isLeaf() const { return false; }

    // A negative position, the default, means append: with two children, -1 becomes 2. The size is
    // read before the insertion, so it is the index the new child gets.
    qv::Ref<Item> add(const QString& title, qint64 words = 0, qsizetype at = -1)
    {
        auto item = qv::make<Item>(title, words);
        insert(item, at < 0 ? m_children.size() : at);
        return item;
    }
    void insert(const qv::Ref<Item>& item, qsizetype at)
    {
        // The two notices must enclose the change and name the same kind, index and key. They tell
        // observers which row is new, so a view can add it and keep its selection and expansion.
        // The position may run from 0 to the child count, the latter appending.
        willChange(qv::KeyValueChangeKind::Insertion, qv::IndexSet(at), QStringLiteral("children"));
        m_children.insert(at, qv::Value(item));
        didChange(qv::KeyValueChangeKind::Insertion, qv::IndexSet(at), QStringLiteral("children"));
    }
    void removeAt(qsizetype at)
    {
        // The index counts in the array as it is before the removal, so it must name an existing
        // child. The first notice goes out while that child is still in place.
        willChange(qv::KeyValueChangeKind::Removal, qv::IndexSet(at), QStringLiteral("children"));
        m_children.removeAt(at);
        didChange(qv::KeyValueChangeKind::Removal, qv::IndexSet(at), QStringLiteral("children"));
    }
    // Returns a plain pointer that passes no ownership. The index must be in range, and the cast
    // relies on insert() accepting nothing but Items.
    Item* childAt(qsizetype at) const { return static_cast<Item*>(m_children[at].objectPointer()); }

    const qv::KeyTable& keyTable() const override
    {
        // Built once on first use, on top of the base class's table. The title validator trims
        // before it tests, so "   " is refused just like "". It stands beside the setter, not in
        // it: a direct setTitle() call takes an empty title without complaint.
        static const qv::KeyTable table = qv::KeyTableBuilder<Item>(qv::Object::keyTable())
                                              .property("title", &Item::title, &Item::setTitle)
                                              .readOnly("words", &Item::words)
                                              .readOnly("children", &Item::children)
                                              .validator("title", [](const Item&, qv::Value& value, qv::Error*) { return !value.toString().trimmed().isEmpty(); })
                                              .build();
        return table;
    }

private:
    QString m_title;
    qint64 m_words;
    qv::ValueArray m_children;
};

// Reads column 0 of one level, the roots unless a parent is given, and does not descend. Rows come
// in arranged order, so the result also shows the effect of a sort or filter.
QStringList titles(const qv::OutlineView& view, const QModelIndex& parent = {})
{
    QStringList result;
    const QAbstractItemModel* model = view.model();
    for (int row = 0; row < model->rowCount(parent); ++row)
        result.append(model->index(row, 0, parent).data().toString());
    return result;
}

QStringList titlesOf(const QList<qv::Object*>& objects)
{
    QStringList result;
    for (qv::Object* object : objects)
        result.append(static_cast<Item*>(object)->title());
    return result;
}

// A project with two parts, the first with two chapters, shown in an outline.
struct OutlineFixture {
    // Declaration order matters: members are initialised from top to bottom, so a parent must
    // stand above the children added to it. The view comes last and is therefore destroyed first,
    // before the controller and items it shows.
    qv::Ref<Item> project = qv::make<Item>(QStringLiteral("Project"));
    qv::Ref<Item> partOne = project->add(QStringLiteral("Part One"), 5200);
    qv::Ref<Item> chapterOne = partOne->add(QStringLiteral("Chapter 1"), 3100);
    qv::Ref<Item> chapterTwo = partOne->add(QStringLiteral("Chapter 2"), 2100);
    qv::Ref<Item> partTwo = project->add(QStringLiteral("Part Two"), 0);
    qv::Ref<qv::TreeController> controller = qv::make<qv::TreeController>();
    qv::OutlineView view;

    OutlineFixture()
    {
        // The binding is to the project's children, so the two parts are the root rows and the
        // project itself has none.
        controller->bindContent(*project, QStringLiteral("children"));
        view.bind(controller, { { "title", "Title", "title", true }, { "words", "Words", "words", false } });
        view.resize(360, 240);
        showAndActivate(&view);
    }
};

TEST(OutlineView, FollowsInsertionsAndRemovalsAndKeepsItsSelection)
{
    OutlineFixture fixture;
    EXPECT_EQ(titles(fixture.view), (QStringList { "Part One", "Part Two" }));
    fixture.view.expandObject(fixture.partOne.ptr());
    fixture.view.selectObjects({ fixture.chapterTwo.ptr() });
    renderToPNG(&fixture.view, QStringLiteral("outline-view"));

    // Going in at 0 moves the selected Chapter 2 from row 1 to row 2. A selection kept by row
    // number would now point at Chapter 1.
    fixture.partOne->add(QStringLiteral("Prologue"), 400, 0);
    fixture.project->add(QStringLiteral("Front Matter"), 0, 0);
    // Looked up after both insertions, because Part One has moved from row 0 to row 1 and an index
    // taken earlier would name the wrong row. It stays usable below: the root removed later is at
    // row 2, behind it.
    const QModelIndex partOne = fixture.view.itemModel()->indexForObject(fixture.partOne.ptr());
    EXPECT_EQ(titles(fixture.view), (QStringList { "Front Matter", "Part One", "Part Two" }));
    EXPECT_EQ(titles(fixture.view, partOne), (QStringList { "Prologue", "Chapter 1", "Chapter 2" }));
    EXPECT_EQ(titlesOf(fixture.view.selectedObjects()), QStringList { "Chapter 2" });
    EXPECT_TRUE(fixture.view.isObjectExpanded(fixture.partOne.ptr()));

    fixture.project->removeAt(2); // Part Two
    EXPECT_EQ(titles(fixture.view), (QStringList { "Front Matter", "Part One" }));
    EXPECT_EQ(titlesOf(fixture.view.selectedObjects()), QStringList { "Chapter 2" });

    fixture.partOne->removeAt(2); // the selected chapter
    // Unlike the array controller's default, the tree does not select a neighbour when the
    // selected item goes.
    EXPECT_TRUE(fixture.view.selectedObjects().isEmpty());
    EXPECT_EQ(titles(fixture.view, partOne), (QStringList { "Prologue", "Chapter 1" }));
}

TEST(OutlineView, ATitleChangedElsewhereRepaintsItsRow)
{
    OutlineFixture fixture;
    fixture.view.expandObject(fixture.partOne.ptr());
    const qv::Ref<Item> added = fixture.partOne->add(QStringLiteral("Epilogue"));
    QList<QPair<QString, int>> changed;
    QObject::connect(fixture.view.itemModel(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
        // Equal corners mean that one cell is reported and not a whole row. The column recorded
        // next is 0 each time, so the words cell is left alone.
        EXPECT_EQ(from, to);
        changed.append({ from.data().toString(), from.column() });
    });

    // A root, a child loaded when its parent opened and a child added later: each row hears of its title.
    fixture.partTwo->setTitle(QStringLiteral("Part Three"));
    fixture.chapterOne->setTitle(QStringLiteral("Opening"));
    added->setTitle(QStringLiteral("Afterword"));
    const QList<QPair<QString, int>> expected { { "Part Three", 0 }, { "Opening", 0 }, { "Afterword", 0 } };
    EXPECT_EQ(changed, expected);

    // A removed item is no longer followed.
    const qv::Ref<Item> chapterTwo = fixture.chapterTwo;
    // The children are Chapter 1, now titled "Opening", then Chapter 2 and the added one, so index
    // 1 takes out Chapter 2. The three notices counted so far must stay three after its title
    // changes.
    fixture.partOne->removeAt(1);
    chapterTwo->setTitle(QStringLiteral("Gone"));
    EXPECT_EQ(changed.size(), 3);
}

TEST(OutlineView, SortingAndFilteringKeepSelectionAndExpansionByObject)
{
    OutlineFixture fixture;
    fixture.view.expandObject(fixture.partOne.ptr());
    fixture.view.selectObjects({ fixture.chapterOne.ptr(), fixture.partTwo.ptr() });
    // Ascending by words, on each level: Part Two with 0 comes before Part One with 5200, and
    // Chapter 2 with 2100 before Chapter 1 with 3100.
    fixture.controller->setSortDescriptors({ { QStringLiteral("words"), true } });
    EXPECT_EQ(titles(fixture.view), (QStringList { "Part Two", "Part One" }));
    const QModelIndex partOne = fixture.view.itemModel()->indexForObject(fixture.partOne.ptr());
    EXPECT_EQ(titles(fixture.view, partOne), (QStringList { "Chapter 2", "Chapter 1" }));
    EXPECT_TRUE(fixture.view.isObjectExpanded(fixture.partOne.ptr()));
    QStringList selected = titlesOf(fixture.view.selectedObjects());
    // Sorted by title so that the check does not depend on the order in which the view lists its
    // selection.
    selected.sort();
    EXPECT_EQ(selected, (QStringList { "Chapter 1", "Part Two" }));

    // A sorted level takes new children in order.
    fixture.partOne->add(QStringLiteral("Interlude"), 100);
    // Interlude was appended to the content, but its 100 words put it ahead of 2100 and 3100.
    EXPECT_EQ(titles(fixture.view, fixture.view.itemModel()->indexForObject(fixture.partOne.ptr())), (QStringList { "Interlude", "Chapter 2", "Chapter 1" }));

    // Part Two has 0 words and drops out, taking its part of the selection with it. Part One and
    // its three children have more than 0 and stay.
    fixture.controller->setFilterPredicate([](const qv::Object& object) { return static_cast<const Item&>(object).words() != 0; });
    EXPECT_EQ(titles(fixture.view), QStringList { "Part One" });
    EXPECT_EQ(titlesOf(fixture.view.selectedObjects()), QStringList { "Chapter 1" });

    // The filter taken off: every item is back, and a level kept through the changes still follows its
    // item as it did before them.
    fixture.controller->setFilterPredicate({});
    EXPECT_EQ(titles(fixture.view), (QStringList { "Part Two", "Part One" }));
    // With 50 words this must come before Interlude's 100, which shows that the level both hears
    // of the insertion and still sorts it.
    fixture.partOne->add(QStringLiteral("Epilogue"), 50);
    EXPECT_EQ(titles(fixture.view, fixture.view.itemModel()->indexForObject(fixture.partOne.ptr())), (QStringList { "Epilogue", "Interlude", "Chapter 2", "Chapter 1" }));
    EXPECT_TRUE(fixture.view.isObjectExpanded(fixture.partOne.ptr()));
}

TEST(OutlineView, EditsATitleInPlaceThroughItsValidation)
{
    OutlineFixture fixture;
    const QModelIndex partTwo = fixture.view.itemModel()->indexForObject(fixture.partTwo.ptr());
    // F2 edits the current item, so one has to be set before the key is sent.
    fixture.view.setCurrentIndex(partTwo);
    QTest::keyClick(&fixture.view, Qt::Key_F2);
    // Qt makes an item editor a child of the viewport, so it is searched for there. A null result
    // means that editing never began.
    auto* editor = fixture.view.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // With everything selected, the typed text replaces the old title and is not added to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Part Two: The Return"));
    QTest::keyClick(editor, Qt::Key_Return);
    processEvents(); // the delegate commits on the next turn of the event loop
    EXPECT_EQ(fixture.partTwo->title(), QStringLiteral("Part Two: The Return"));

    // An empty title is refused and the old one stays.
    fixture.view.editObject(fixture.partTwo.ptr(), 0);
    // Searched for again because the earlier edit has ended and its editor may not be used any
    // more.
    editor = fixture.view.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->clear();
    QTest::keyClick(editor, Qt::Key_Return);
    // The commit has to be given its turn here too. Otherwise the old title would still be there
    // simply because nothing had been tried yet.
    processEvents();
    EXPECT_EQ(fixture.partTwo->title(), QStringLiteral("Part Two: The Return"));

    // The words column is not editable.
    EXPECT_FALSE(fixture.view.model()->flags(partTwo.siblingAtColumn(1)) & Qt::ItemIsEditable);
}

TEST(OutlineView, SelectsSeveralRowsWithTheModifierKeys)
{
    OutlineFixture fixture;
    const QRect first = fixture.view.visualRect(fixture.view.itemModel()->indexForObject(fixture.partOne.ptr()));
    const QRect second = fixture.view.visualRect(fixture.view.itemModel()->indexForObject(fixture.partTwo.ptr()));
    QTest::mouseClick(fixture.view.viewport(), Qt::LeftButton, {}, first.center());
    // The plain click before this selects Part One alone; with Control held, this one adds Part
    // Two and keeps the first.
    QTest::mouseClick(fixture.view.viewport(), Qt::LeftButton, Qt::ControlModifier, second.center());
    EXPECT_EQ(titlesOf(fixture.view.selectedObjects()), (QStringList { "Part One", "Part Two" }));
}

TEST(TableView, ShowsAFlatListOfItsContent)
{
    auto project = qv::make<Item>();
    project->add(QStringLiteral("Alice"), 3);
    project->add(QStringLiteral("Bob"), 1);
    auto controller = qv::make<qv::TreeController>();
    controller->setChildrenKeyPath(QString());
    controller->bindContent(*project, QStringLiteral("children"));
    // Descending by words: Alice with 3, then Bob with 1. Carol, added later with 2, has to land
    // between them and not at the end.
    controller->setSortDescriptors({ { QStringLiteral("words"), false } });
    qv::TableView table;
    // A column's own name and its key path are separate: the column "name" reads the key "title",
    // and "scenes" reads "words".
    table.bind(controller, { { "name", "Name", "title", true }, { "scenes", "Scenes", "words", false } });
    table.resize(300, 160);
    table.show();
    EXPECT_EQ(titles(table), (QStringList { "Alice", "Bob" }));
    // Items can have children, but in a flat list a row must not offer any to expand.
    EXPECT_FALSE(table.model()->hasChildren(table.itemModel()->indexForObject(project->childAt(0))));
    project->add(QStringLiteral("Carol"), 2);
    EXPECT_EQ(titles(table), (QStringList { "Alice", "Carol", "Bob" }));
    renderToPNG(&table, QStringLiteral("table-view"));
}

// Drags items as a property list of titles; a drop inserts new items with those titles, or one item per
// file dropped from the file manager.
struct TitleDragDelegate : qv::ItemViewDragDelegate {
    // Held by reference and not owned, so the root must outlive the delegate. Drops that name no
    // parent item go to it.
    Item& root;
    explicit TitleDragDelegate(Item& root)
        : root(root) { }
    QStringList draggedTypes() const override { return { QStringLiteral("com.quorvel.test-item-titles") }; }
    bool writeItems(const QList<qv::Object*>& items, qv::Pasteboard& pasteboard) override
    {
        // Titles are all that is written. A dropped item is therefore a new one with 0 words and
        // no children, and the dragged one is not touched.
        qv::ValueArray titles;
        for (qv::Object* item : items)
            titles.append(static_cast<Item*>(item)->title());
        return pasteboard.setPropertyList(titles, draggedTypes().first());
    }
    bool acceptDrop(const qv::Pasteboard& pasteboard, qv::Object* parent, qsizetype childIndex) override
    {
        // A null parent stands for the top level of the view, which is the root item here.
        Item& target = parent ? static_cast<Item&>(*parent) : root;
        // A negative index gives no place among the children, so the drop appends. Otherwise it is
        // the position that the first new item takes.
        qsizetype at = childIndex < 0 ? target.children().size() : childIndex;
        QStringList names;
        // The list of titles wins if the data has one; file URLs are read only without it. Of a
        // URL just the last part is used, so a path ending in "Notes/Research.rtf" gives
        // "Research.rtf".
        if (const std::optional<qv::Value> titles = pasteboard.propertyListForType(draggedTypes().first())) {
            for (const qv::Value& title : titles->toArray())
                names.append(title.toString());
        } else {
            for (const QUrl& url : pasteboard.URLs())
                names.append(url.fileName());
        }
        // Moving the position on with each item keeps the dragged order: two titles dropped at 1
        // land at 1 and 2. With a fixed position they would come out reversed.
        for (const QString& name : names)
            target.add(name, 0, at++);
        // Data with neither titles nor files adds nothing, and the drop is reported as not
        // accepted.
        return !names.isEmpty();
    }
};

TEST(OutlineView, ADragWithACustomTypeBetweenTwoViewsLandsWhereDropped)
{
    OutlineFixture source;
    auto shelf = qv::make<Item>(QStringLiteral("Shelf"));
    shelf->add(QStringLiteral("Idea A"));
    shelf->add(QStringLiteral("Idea B"));
    auto controller = qv::make<qv::TreeController>();
    controller->bindContent(*shelf, QStringLiteral("children"));
    qv::OutlineView target;
    target.bind(controller, { { "title", "", "title", true } });
    // Each delegate gets the root of its own view, so a drop on the target adds to the shelf and
    // not to the source's project.
    TitleDragDelegate sourceDelegate(*source.project);
    TitleDragDelegate targetDelegate(*shelf);
    source.view.setDragDelegate(&sourceDelegate);
    target.setDragDelegate(&targetDelegate);
    // The source is 360 wide, so a shift of 380 puts the target beside it with no overlap that
    // could catch the drop.
    target.setGeometry(source.view.geometry().translated(380, 0));
    target.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&target));

    // The dragged data carries the type as an application/x- MIME type.
    const QModelIndex partTwo = source.view.itemModel()->indexForObject(source.partTwo.ptr());
    // The model creates the data and leaves it to the caller to delete, hence the owning pointer.
    std::unique_ptr<QMimeData> data(source.view.model()->mimeData({ partTwo }));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("application/x-com.quorvel.test-item-titles")));

    // Drag "Part Two" and drop it between the two ideas.
    const QRect from = source.view.visualRect(partTwo);
    // Idea B is row 1. One pixel below its top edge counts as the gap above it and not as the item
    // itself, so the drop arrives with child index 1.
    const QRect ideaB = target.visualRect(target.itemModel()->indexForObject(shelf->childAt(1)));
    dragItems(&source.view, from.center(), target.viewport(), QPoint(ideaB.center().x(), ideaB.top() + 1));
    EXPECT_EQ(titles(target), (QStringList { "Idea A", "Part Two", "Idea B" }));
    EXPECT_EQ(titles(source.view), (QStringList { "Part One", "Part Two" })) << "a copy: the source keeps its item";
}

TEST(OutlineView, TakesFilesDroppedFromTheFileManager)
{
    OutlineFixture fixture;
    TitleDragDelegate delegate(*fixture.project);
    fixture.view.setDragDelegate(&delegate);
    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(QStringLiteral("/home/writer/Notes/Research.rtf")) });
    const QRect partTwo = fixture.view.visualRect(fixture.view.itemModel()->indexForObject(fixture.partTwo.ptr()));
    // Just inside the bottom edge of the last row means the gap after it, so the new item becomes
    // root 2. The data holds URLs and no titles, which takes the delegate's second branch.
    const QPoint at(partTwo.center().x(), partTwo.bottom() - 1);
    EXPECT_TRUE(dropData(fixture.view.viewport(), at, files));
    EXPECT_EQ(titles(fixture.view), (QStringList { "Part One", "Part Two", "Research.rtf" }));
}

TEST(Pasteboard, CarriesTypesAsMimeTypesOverTheClipboard)
{
    qv::Pasteboard& general = qv::Pasteboard::general();
    // Clearing returns the new change count, and the general pasteboard reports that same number
    // until it is changed again.
    const qint64 count = general.clearContents();
    EXPECT_EQ(general.changeCount(), count);
    general.setString(QStringLiteral("Chapter 1"));
    // Adds a second form of the contents beside the string. Both must be readable afterwards, as
    // neither write clears what the other left.
    general.setPropertyList(qv::ValueArray { qv::Value(QStringLiteral("a")), qv::Value(qint64(2)) }, QStringLiteral("com.quorvel.quorvel.style-runs"));
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    ASSERT_NE(clipboard, nullptr);
    EXPECT_EQ(clipboard->text(), QStringLiteral("Chapter 1"));
    EXPECT_TRUE(clipboard->hasFormat(QStringLiteral("application/x-com.quorvel.quorvel.style-runs")));
    // Types are listed in the order in which they were written, under their own names and without
    // the MIME prefix seen on the clipboard.
    EXPECT_EQ(general.types(), (QStringList { "public.utf8-plain-text", "com.quorvel.quorvel.style-runs" }));
    // The wanted types are tried in order. There is no "public.rtf" here, so the second one is the
    // answer.
    EXPECT_EQ(general.availableTypeFromArray({ "public.rtf", "com.quorvel.quorvel.style-runs" }), QStringLiteral("com.quorvel.quorvel.style-runs"));
    const std::optional<qv::Value> list = general.propertyListForType(QStringLiteral("com.quorvel.quorvel.style-runs"));
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->toArray().size(), 2);

    // Data of the type that is no property list reads as none, not as garbage.
    general.setData(QByteArray("not a plist"), QStringLiteral("com.quorvel.quorvel.style-runs"));
    EXPECT_FALSE(general.propertyListForType(QStringLiteral("com.quorvel.quorvel.style-runs")).has_value());
    // A type that is not there gives no value at all, which a caller can tell from an empty
    // string.
    EXPECT_EQ(general.stringForType(QStringLiteral("public.rtf")), std::nullopt);
}

TEST(Pasteboard, PromisedURLsAreListedAtOnceAndMadeOnceWhenFirstRead)
{
    int made = 0;
    const QList<QUrl> files { QUrl::fromLocalFile(QStringLiteral("/tmp/promised/Harbour.png")) };
    // The counter is captured by reference so that the test sees each call, and the list by value
    // so that the provider carries its own copy.
    const auto provider = [&made, files] {
        ++made;
        return files;
    };
    qv::Pasteboard drag;
    ASSERT_TRUE(drag.setPromisedURLs(provider));
    EXPECT_TRUE(drag.canReadType(qv::PasteboardTypeFileURL));
    // Ownership of the data passes to the caller. The promise goes with it and is still unmade at
    // this point.
    std::unique_ptr<QMimeData> data(drag.takeMimeData());
    EXPECT_TRUE(data->hasUrls());
    EXPECT_TRUE(data->formats().contains(QStringLiteral("text/uri-list")));
    EXPECT_EQ(made, 0) << "listing the types makes nothing";
    // This first read of the URLs calls the provider. The byte form below is built from the kept
    // result, which is why the count ends at 1 and not 2.
    EXPECT_EQ(data->urls(), files);
    // In a text/uri-list each line ends in CRLF, the last one included.
    EXPECT_EQ(data->data(QStringLiteral("text/uri-list")), QByteArray("file:///tmp/promised/Harbour.png\r\n"));
    EXPECT_EQ(made, 1) << "made once, kept for every later reader";

    // Over a drag's data nothing can be promised.
    qv::Pasteboard over(data.get());
    EXPECT_FALSE(over.setPromisedURLs(provider));

    // The clipboard keeps the promise open until something reads it.
    qv::Pasteboard& general = qv::Pasteboard::general();
    // The cast drops the returned change count on purpose, as nothing here needs it.
    static_cast<void>(general.clearContents());
    ASSERT_TRUE(general.setPromisedURLs(provider));
    // Still 1: neither the refused promise above nor the one just accepted has called the
    // provider.
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(QApplication::clipboard()->mimeData());
    EXPECT_EQ(QApplication::clipboard()->mimeData()->urls(), files);
    // A new promise has its own result to make, so the same provider runs a second time.
    EXPECT_EQ(made, 2);
}

} // namespace
