// Splitting a text at an index and merging texts: a split followed by a merge of the two parts gives
// back the text, its styles and its markers.

#include "ItemsTestSupport.h"

#include "../../QVWP/textobjects/TestTextView.h"

#include "QuorvelApp/model/items/ProjectTextSplitMerge.h"

#include "QVWP/textobjects/QXTextMarker.h"

namespace {

using itemstest::titles;

// Cuts project texts in two and merges texts into one, checking what happens to the characters,
// styles, markers, titles, places and undo steps. The helpers flatten a text's styles and marker
// runs into string lists taken before an operation and compared after it. Edits go through step(),
// and a cut also needs a view on the text's own storage, which can refuse the change. Both
// operations return the resulting item, or null when nothing was made, so the tests assert the
// result before dereferencing it.
class SplitMergeTest : public itemstest::ProjectFixture {
protected:
    // Bound before SetUp runs, so the base class constructor must already have created the
    // document.
    ProjectTextSplitMerge& splitMerge = ProjectTextSplitMerge::of(*document);

    // Each character's paragraph style, as display names.
    static QStringList styles(const qv::AttributedString& text)
    {
        QStringList names;
        // One entry per character, so a style boundary that moves by a single character makes the
        // lists differ.
        for (qint64 i = 0; i < text.length(); ++i) {
            // Names are compared rather than QVStyle pointers, so two texts may hold different
            // style objects and still match.
            const auto* style = text.attributesAtIndex(i).value(QVParagraphStyleAttributeName).object<QVStyle>();
            names << (style ? style->displayName() : QStringLiteral("(none)"));
        }
        return names;
    }
    // The marker runs: "type@range".
    static QStringList markerRuns(const qv::AttributedString& text)
    {
        QStringList runs;
        // Ranges are positions in the whole text, so a marker that survives a merge but is not
        // shifted to its new place shows up as a difference. The identifier is left out: a marker
        // returning with another identifier would still match.
        text.enumerateAttribute(QXTextMarkerAttributeName, qv::Range(0, text.length()), 0, [&](const qv::Value& value, qv::Range run, bool&) {
            if (const auto* marker = value.object<QXTextMarker>())
                runs << QStringLiteral("%1@%2").arg(marker->textMarkerType()).arg(run.toString());
        });
        return runs;
    }
    void addMarker(QXStyledTextObject& text, const QString& identifier, quint64 type, qv::Range range)
    {
        // The marker's own range and the range of the attribute are given the same value, and the
        // type is set before the marker enters the storage.
        qv::Ref<QXTextMarker> marker = QXTextMarker::textMarkerWithIdentifier(identifier, range);
        marker->setTextMarkerType(type);
        step([&] { text.textStorage()->addAttribute(QXTextMarkerAttributeName, marker, range); });
    }
    qv::RefPtr<RDFResource> split(RDFResource& item, qint64 index, bool allowed = true)
    {
        qv::Ref<QXStyledTextObject> text = textOf(item);
        // The view works on the item's own storage, so the cut made through it shortens the item's
        // text. It lives only for this call.
        TestTextView view(qv::RefPtr<qv::TextStorage>(text->textStorage().get()));
        view.allowsChanges = allowed;
        qv::RefPtr<RDFResource> made;
        step([&] { made = splitMerge.splitStyledTextObject(text, index, view); });
        return made;
    }
};

TEST_F(SplitMergeTest, SplittingAndMergingBackGivesTheTextStylesAndMarkers)
{
    qv::Ref<RDFResource> bookmarks = folder("Bookmarks");
    // Gives the folder a preferred type other than text; the later title lists show that the new
    // items land beside the old text in the root.
    bookmarks->addValue(model.createLiteral(QVBookmarkClass), QVPreferredItemTypeProperty);
    item("Before", root());
    qv::Ref<RDFResource> text = textFile("story.xml", { { "Heading 1", "Arrival\n" }, { "Body Text", "It rained all day.\n" }, { "Heading 1", "The Storm\n" }, { "Body Text", "Thunder rolled in.\n" } });
    item("After", root());
    qv::Ref<QXStyledTextObject> original = textOf(text);
    // The paragraphs are 8, 19, 10 and 19 characters long, so this range covers "rained" in the
    // second one and the bookmark at 37 covers "Thunder" in the fourth. The cut falls at 8 + 19 =
    // 27, leaving one marker on either side. In the second part the bookmark sits at 37 - 27 = 10,
    // and the merge has to move it back to 37.
    addMarker(original, original->uniqueCommentID(), QXTextMarker::Comment, qv::Range(11, 6));
    addMarker(original, original->uniqueBookmarkID(), QXTextMarker::Bookmark, qv::Range(37, 7));
    // The string, styles and markers are recorded now because the split changes this same storage.
    const QString string = original->textStorage()->string();
    const QStringList stylesBefore = styles(*original->textStorage());
    const QStringList markersBefore = markerRuns(*original->textStorage());
    const qint64 index = string.indexOf("The Storm");

    qv::RefPtr<RDFResource> rest = split(text, index);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->title(), "The Storm");
    EXPECT_EQ(titles(root().items()), QStringList({ "Bookmarks", "Before", "story", "The Storm", "After" }));
    EXPECT_EQ(textOf(text)->textStorage()->string(), string.left(index));
    EXPECT_EQ(textOf(*rest)->textStorage()->string(), string.mid(index));

    qv::RefPtr<RDFResource> merged;
    // The order of the list is the order of the joined text.
    step([&] { merged = splitMerge.mergeTextResources({ text, *rest }); });
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->title(), "Merged Files");
    EXPECT_EQ(titles(root().items()), QStringList({ "Bookmarks", "Before", "Merged Files", "After" }));
    // The merged texts are moved to the trash, in their order, rather than deleted.
    EXPECT_EQ(titles(trash().items()), QStringList({ "story", "The Storm" }));
    const qv::Ref<QXStyledTextObject> whole = textOf(*merged);
    EXPECT_EQ(whole->textStorage()->string(), string);
    EXPECT_EQ(styles(*whole->textStorage()), stylesBefore);
    EXPECT_EQ(markerRuns(*whole->textStorage()), markersBefore);
    EXPECT_EQ(whole->markers().size(), 2);
}

TEST_F(SplitMergeTest, TheNewItemIsTitledByItsFirstParagraphElseAfterTheOldItem)
{
    struct Case {
        const char* name;
        QString file;
        // Index 0 moves all 15 characters and leaves an empty text behind. Index 8 is just past
        // "Arrival\n", so the new text begins with an empty paragraph that offers no title, and
        // the old title with "-2" is used.
        qint64 index;
        QString expectedTitle;
        QString expectedOld;
    };
    const Case cases[] = {
        { "at the start: the whole text moves", "start.xml", 0, "Arrival", "" },
        { "before an empty paragraph", "empty.xml", 8, "story-2", "Arrival\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qv::Ref<RDFResource> text = textFile(c.file, { { "Heading 1", "Arrival\n" }, { "Body Text", "\n" }, { "Body Text", "Rain.\n" } });
        // textFile titles an item after its file name, so without this line the second case would
        // fall back on "empty" instead of "story".
        text->setTitle("story");
        const QString string = textOf(text)->textStorage()->string();
        qv::RefPtr<RDFResource> rest = split(text, c.index);
        ASSERT_TRUE(rest);
        EXPECT_EQ(rest->title(), c.expectedTitle);
        EXPECT_EQ(textOf(text)->textStorage()->string(), c.expectedOld);
        EXPECT_EQ(textOf(*rest)->textStorage()->string(), string.mid(c.index));
    }
}

TEST_F(SplitMergeTest, UndoingASplitTakesTheNewItemOutAndARefusedCutMakesNone)
{
    qv::Ref<RDFResource> text = textFile("story.xml", { { "Body Text", "One.\n" }, { "Body Text", "Two.\n" } });
    // "One.\n" is five characters long, so the cut falls exactly between the paragraphs.
    qv::RefPtr<RDFResource> rest = split(text, 5);
    ASSERT_TRUE(rest);
    undo.undo();
    EXPECT_EQ(titles(root().items()), QStringList({ "story" }));

    EXPECT_EQ(textOf(text)->textStorage()->string(), "One.\n") << "the cut itself is the view's to undo";
    // The view refuses the change, so the result is null, and neither the item list nor the text
    // may differ from before.
    EXPECT_FALSE(split(text, 2, false));
    EXPECT_EQ(titles(root().items()), QStringList({ "story" }));
    EXPECT_EQ(textOf(text)->textStorage()->string(), "One.\n");
}

TEST_F(SplitMergeTest, MergingTakesTheFirstPlaceAndUndoBringsTheTextsBack)
{
    qv::Ref<RDFResource> part = folder("Part");
    qv::Ref<RDFResource> a = textFile("a.xml", { { "Body Text", "Alpha.\n" } }, part.ptr());
    qv::Ref<RDFResource> b = textFile("b.xml", { { "Heading 1", "Beta\n" } }, part.ptr());
    qv::Ref<RDFResource> c = textFile("c.xml", { { "Body Text", "Gamma.\n" } });
    // Only the middle text shows its outline, so the merged value can't come from merely copying
    // the first or the last one. The casts are unchecked and rely on textFile having made RDFNote
    // items.
    static_cast<RDFNote&>(*b).setShowOutline(true);
    static_cast<RDFNote&>(*a).setShowOutline(false);
    static_cast<RDFNote&>(*c).setShowOutline(false);
    const QStringList before = itemstest::statements(model);

    qv::RefPtr<RDFResource> merged;
    step([&] { merged = splitMerge.mergeTextResources({ a, b, c }); });
    ASSERT_TRUE(merged);
    EXPECT_EQ(titles(part->items()), QStringList({ "Merged Files" }));
    EXPECT_EQ(titles(trash().items()), QStringList({ "a", "b", "c" }));
    EXPECT_TRUE(static_cast<RDFNote&>(*merged).showOutline()) << "one of the texts shows its outline";
    // The parts already end in a line break, and the merge adds no separator of its own.
    EXPECT_EQ(textOf(*merged)->textStorage()->string(), "Alpha.\nBeta\nGamma.\n");
    EXPECT_EQ(textOf(*merged)->stylesheet(), textOf(a)->stylesheet());
    EXPECT_TRUE(merged->URL().toLocalFile().startsWith(document->folders().notesDirectory()));

    // One undo reverts the whole merge, returning texts to two different containers: a and b to
    // the folder, c to the end of the root.
    undo.undo();
    EXPECT_EQ(titles(part->items()), QStringList({ "a", "b" }));
    EXPECT_EQ(titles(root().items()).last(), "c");
    EXPECT_TRUE(trash().items().isEmpty());
}

TEST_F(SplitMergeTest, MergingNeedsTwoItemsStartingWithAText)
{
    qv::Ref<RDFResource> a = textFile("a.xml", { { "Body Text", "Alpha.\n" } });
    qv::Ref<RDFResource> person = item("Anna", root());
    // An empty list, a single text and a list whose first item is no text are refused with null.
    // In the last case the text in second place doesn't help.
    EXPECT_FALSE(splitMerge.mergeTextResources({}));
    EXPECT_FALSE(splitMerge.mergeTextResources({ a }));
    EXPECT_FALSE(splitMerge.mergeTextResources({ person, a }));
}

} // namespace
