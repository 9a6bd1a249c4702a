// Outline edits made on the text: ranges of items, new heading paragraphs, moving and removing items
// undoably.

#include "TextObjectFixture.h"

#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"

// Edits a text through its outline: an item or bookmark is looked up by identifier or resource,
// turned into a character range, and that range is moved, removed or given a separator. The tests
// find their items by the text they start with and compare the whole string afterwards, so a
// misplaced character shows. Changes run inside an explicit undo group, and one undo has to take
// back everything done in it. Items are looked up before an edit, while their text is still where
// the test expects it.
class QXStyledTextObjectOutlineEditsTest : public TextObjectFixture {
public:
    qv::RefPtr<RDFResource> root; // the project's item root, where bookmarks go

    // Takes the first occurrence anywhere in the text, so the words passed in must not appear
    // earlier inside another paragraph. Text that is absent fails the test and gives null, which
    // idOf and resourceStartingWith do not expect.
    qv::RefPtr<QVOutline> entryStartingWith(const QString& text) const
    {
        const qint64 at = storage->string().indexOf(text);
        EXPECT_GE(at, 0) << text.toStdString();
        return at >= 0 ? entryAt(at) : nullptr;
    }
    QString idOf(const QString& text) const { return entryStartingWith(text)->identifier(); }
    // The length is that of the string passed in: "Two\n" includes the line break, "Two" leaves it
    // out.
    qv::Range rangeOfText(const QString& text) const { return qv::Range(storage->string().indexOf(text), text.size()); }
    qv::Ref<RDFResource> resourceStartingWith(const QString& text) { return qv::Ref<RDFResource>(*object->resourceForIdentifier(idOf(text))); }

    // A novel: two chapters, the first with two sections of which only the first ends with a separator.
    void openNovel()
    {
        // The sheet has to be in place before the text is opened, because the paragraphs take
        // their styles from it by display name.
        sheet = QVStylesheet::defaultNovelStylesheet();
        open({ { QStringLiteral("Chapter Title"), QStringLiteral("ONE\n") }, { QStringLiteral("Section Text"), QStringLiteral("alpha\n") },
            { QStringLiteral("Section Separator"), QStringLiteral("#\n") }, { QStringLiteral("Section Text"), QStringLiteral("beta\n") },
            { QStringLiteral("Chapter Title"), QStringLiteral("TWO\n") }, { QStringLiteral("Section Text"), QStringLiteral("gamma\n") } });
    }

    // Wraps the change in one undo group, so that a single undo or redo covers all the steps the
    // object takes for it.
    template<typename F>
    void asOneEdit(F&& change)
    {
        undo->beginUndoGrouping();
        change();
        undo->endUndoGrouping();
    }
};

TEST_F(QXStyledTextObjectOutlineEditsTest, RangesOfItemsWithAndWithoutChildren)
{
    open({ { QStringLiteral("Body Text"), QStringLiteral("Prologue\n") }, { QStringLiteral("Heading 1"), QStringLiteral("One\n") },
        { QStringLiteral("Body Text"), QStringLiteral("a b\n") }, { QStringLiteral("Heading 2"), QStringLiteral("Two\n") },
        { QStringLiteral("Body Text"), QStringLiteral("c\n") }, { QStringLiteral("Heading 3"), QStringLiteral("Three\n") },
        { QStringLiteral("Body Text"), QStringLiteral("d\n") }, { QStringLiteral("Heading 2"), QStringLiteral("Four\n") },
        { QStringLiteral("Body Text"), QStringLiteral("e\n") }, { QStringLiteral("Heading 1"), QStringLiteral("Five\n") } });
    const QString text = storage->string();
    // Runs from the start of one text up to, but not including, the start of another; an empty
    // second text means the end. For "Two" up to "Four" that is 17 to 31, a length of 14, which
    // takes in "c", the level 3 heading "Three" and "d".
    auto span = [&](const QString& from, const QString& upTo) {
        const qint64 start = text.indexOf(from);
        return qv::Range(start, (upTo.isEmpty() ? text.size() : text.indexOf(upTo)) - start);
    };
    struct Case {
        const char* name;
        QString identifier;
        bool children;
        qv::Range expected;
    };
    const Case cases[] = {
        { "level 2 with children stops at the next level 2", idOf(QStringLiteral("Two")), true, span(QStringLiteral("Two"), QStringLiteral("Four")) },
        { "level 2 alone", idOf(QStringLiteral("Two")), false, rangeOfText(QStringLiteral("Two\n")) },
        { "level 1 with children stops at the next level 1", idOf(QStringLiteral("One")), true, span(QStringLiteral("One"), QStringLiteral("Five")) },
        { "last level 2 runs to the next level 1", idOf(QStringLiteral("Four")), true, span(QStringLiteral("Four"), QStringLiteral("Five")) },
        { "last heading runs to the end", idOf(QStringLiteral("Five")), true, span(QStringLiteral("Five"), QString()) },
        { "body text has no children", idOf(QStringLiteral("a b")), true, rangeOfText(QStringLiteral("a b\n")) },
        { "whole outline", QStringLiteral("outline"), true, qv::Range(0, text.size()) },
        { "unknown identifier", QStringLiteral("idNOSUCH"), true, qv::Range(qv::NotFound, 0) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A range with children ends at the next heading of the same or a higher rank, so "Four"
        // at level 2 stops at "Five" at level 1. Without children even the body text below the
        // heading is left out.
        EXPECT_EQ(object->rangeOfIdentifier(c.identifier, c.children), c.expected);
    }
    // Leaving the second argument out means without children.
    EXPECT_EQ(object->rangeOfIdentifier(idOf(QStringLiteral("Two"))), rangeOfText(QStringLiteral("Two\n")));
}

TEST_F(QXStyledTextObjectOutlineEditsTest, TheWholeOutlineOfAnEmptyTextIsEmpty)
{
    open({});
    // The outline of an empty text is found and has no length, which callers can tell apart from
    // an identifier that does not exist.
    EXPECT_EQ(object->rangeOfIdentifier(QStringLiteral("outline"), true), qv::Range(0, 0));
    EXPECT_EQ(object->rangeOfIdentifier(QStringLiteral("id0"), true), qv::Range(qv::NotFound, 0));
}

TEST_F(QXStyledTextObjectOutlineEditsTest, MovingASectionEndsItWithTheSeparatorInNovelsOnlyAndUndoesExactly)
{
    struct Case {
        const char* name;
        bool screenplay;
        QString destination; // the chapter whose items receive the section, or "outline"
        qint64 index;
        QString expected;
    };
    const Case cases[] = {
        { "to the end of a novel", false, QStringLiteral("outline"), 2, QStringLiteral("ONE\nalpha\n#\nTWO\ngamma\nbeta\n#\n") },
        { "before a section of a novel", false, QStringLiteral("TWO"), 0, QStringLiteral("ONE\nalpha\n#\nTWO\nbeta\n#\ngamma\n") },
        { "to the end of a screenplay", true, QStringLiteral("outline"), 2, QStringLiteral("ONE\nalpha\n#\nTWO\ngamma\nbeta\n") },
        { "into the text file itself, which stands for the whole text", false, QStringLiteral("file"), 0, QStringLiteral("ONE\nalpha\n#\nTWO\ngamma\nbeta\n#\n") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new text, model, object and undo manager, so identifiers and
        // undo steps of one case cannot reach the next.
        storage = QVStyledTextStorage::create();
        model = qv::make<RDFModel>();
        object = qv::make<QXStyledTextObject>();
        undo = qv::make<qv::UndoManager>();
        // The new undo manager needs this setting again, because the groups are opened and closed
        // by hand.
        undo->setGroupsByEvent(false);
        openNovel();
        // Set after opening, so the text is the same novel in all cases and the flag alone decides
        // whether a separator is added.
        object->setIsScreenplay(c.screenplay);
        // A copy with attributes, so the undo is held to restoring styles and entries as well as
        // characters.
        const qv::Ref<qv::AttributedString> before = storage->copy();
        auto beta = resourceStartingWith(QStringLiteral("beta"));
        // For the outline the index counts chapters, so 2 means after "TWO"; for a chapter it
        // counts its sections. With the file as destination the section goes to the end, even
        // though the index is 0.
        auto container = c.destination == QStringLiteral("outline") ? qv::Ref<RDFResource>(*object->outlineResource())
            : c.destination == QStringLiteral("file")               ? qv::Ref<RDFResource>(*file)
                                                                    : resourceStartingWith(c.destination);

        // "beta\n" leaves the end of chapter one, where it had no separator. In a novel it arrives
        // as "beta\n#\n", and the added separator belongs to the same undo step as the move.
        asOneEdit([&] { object->undoableMoveResources({ beta }, *container, c.index); });
        EXPECT_EQ(storage->string(), c.expected);
        const qv::Ref<qv::AttributedString> moved = storage->copy();
        if (c.destination == QStringLiteral("TWO")) {
            ASSERT_FALSE(container->items().isEmpty());
            EXPECT_EQ(container->items().first().ptr(), beta.ptr()); // the section keeps its resource
        }

        undo->undo();
        EXPECT_EQ(storage->string(), before->string());
        // Equal strings would not reveal an entry or style that failed to come back, so the
        // attributes are compared too.
        EXPECT_TRUE(storage->isEqualToAttributedString(*before));
        undo->redo();
        EXPECT_TRUE(storage->isEqualToAttributedString(*moved));
    }
}

TEST_F(QXStyledTextObjectOutlineEditsTest, ItemsMovedTogetherKeepTheirGivenOrder)
{
    open({ { QStringLiteral("Heading 1"), QStringLiteral("A\n") }, { QStringLiteral("Body Text"), QStringLiteral("a\n") },
        { QStringLiteral("Heading 1"), QStringLiteral("B\n") }, { QStringLiteral("Body Text"), QStringLiteral("b\n") },
        { QStringLiteral("Heading 1"), QStringLiteral("C\n") }, { QStringLiteral("Body Text"), QStringLiteral("c\n") } });
    auto outline = object->outlineResource();
    // Index 1 is the place before B in the order A, B, C as it was before the move. Taking C and A
    // out does not shift it: both land before B, in the order of the list and not of the text.
    asOneEdit([&] { object->undoableMoveResources({ resourceStartingWith(QStringLiteral("C\n")), resourceStartingWith(QStringLiteral("A\n")) }, *outline, 1); });
    EXPECT_EQ(storage->string(), QStringLiteral("C\nc\nA\na\nB\nb\n"));
    // The outline's items have to follow the text, not just the characters.
    EXPECT_EQ(titles(*outline), (QStringList { QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B") }));
}

TEST_F(QXStyledTextObjectOutlineEditsTest, ItemsAlreadyAtTheDestinationOrAboveItStayPut)
{
    openNovel();
    const QString text = storage->string();
    struct Case {
        const char* name;
        QString item;
        QString container;
        qint64 index;
    };
    const Case cases[] = {
        { "before itself", QStringLiteral("TWO"), QStringLiteral("outline"), 1 },
        { "after itself", QStringLiteral("ONE"), QStringLiteral("outline"), 1 },
        { "section right after itself", QStringLiteral("alpha"), QStringLiteral("ONE"), 1 },
        { "chapter into its own sections", QStringLiteral("ONE"), QStringLiteral("ONE"), 1 },
    };
    // The cases share one text and one undo manager, which works because none of them may change
    // anything.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto container = c.container == QStringLiteral("outline") ? qv::Ref<RDFResource>(*object->outlineResource()) : resourceStartingWith(c.container);
        asOneEdit([&] { object->undoableMoveResources({ resourceStartingWith(c.item) }, *container, c.index); });
        EXPECT_EQ(storage->string(), text);
        // The group that was opened around the call stayed empty, and an empty group leaves
        // nothing to undo.
        EXPECT_FALSE(undo->canUndo());
    }
}

TEST_F(QXStyledTextObjectOutlineEditsTest, RemovingItemsRemovesTheirText)
{
    // The bookmark made below needs a place for its resource, so the root exists before the marker
    // is put on the text.
    root = model->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
    open({ { QStringLiteral("Heading 1"), QStringLiteral("One\n") }, { QStringLiteral("Body Text"), QStringLiteral("keep mark\n") },
        { QStringLiteral("Heading 1"), QStringLiteral("Two\n") }, { QStringLiteral("Body Text"), QStringLiteral("gone\n") } });
    // Copied before the bookmark is added, so at the end the strings are compared and not the
    // attributes.
    const qv::Ref<qv::AttributedString> original = storage->copy();
    auto bookmark = QXTextMarker::textMarkerWithIdentifier(object->uniqueBookmarkID(), rangeOfText(QStringLiteral("mark")));
    bookmark->setTextMarkerType(QXTextMarker::Bookmark);
    asOneEdit([&] { storage->addAttribute(QXTextMarkerAttributeName, bookmark, rangeOfText(QStringLiteral("mark"))); });
    ASSERT_TRUE(model->findResource(uriOf(bookmark->identifier())));
    // Identifiers of markers resolve to ranges just as those of outline entries do.
    EXPECT_EQ(object->rangeOfIdentifier(bookmark->identifier()), rangeOfText(QStringLiteral("mark")));

    // A bookmark over text: the text goes, and with it marker and resource.
    asOneEdit([&] { object->undoableRemoveResource(*model->findResource(uriOf(bookmark->identifier()))); });
    EXPECT_EQ(storage->string(), QStringLiteral("One\nkeep \nTwo\ngone\n"));
    EXPECT_FALSE(object->markerForIdentifier(bookmark->identifier()));
    EXPECT_FALSE(model->findResource(uriOf(bookmark->identifier())));
    // The test announces no affected markers itself, and the removal leaves no announcement behind
    // that a later edit could act on.
    EXPECT_TRUE(object->affectedMarkers().isEmpty());

    // A heading goes with its children, through the parent's index.
    asOneEdit([&] { object->undoableRemoveResourceFromParent(*object->outlineResource(), 1); });
    EXPECT_EQ(storage->string(), QStringLiteral("One\nkeep \n"));
    EXPECT_EQ(titles(*object->outlineResource()), QStringList { QStringLiteral("One") });

    // Two steps take back the two removals. The group that added the bookmark stays in place,
    // which is why its resource exists again below.
    undo->undo();
    undo->undo();
    EXPECT_EQ(storage->string(), original->string());
    EXPECT_TRUE(model->findResource(uriOf(bookmark->identifier())));
    // The outline has two items again, so index 5 names none and is refused with an exception
    // instead of being ignored.
    EXPECT_THROW(object->undoableRemoveResourceFromParent(*object->outlineResource(), 5), qv::Exception);
}

TEST_F(QXStyledTextObjectOutlineEditsTest, BookmarksWithoutTextLoseOnlyTheirMarkerOrResource)
{
    root = model->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
    open({ { QStringLiteral("Body Text"), QStringLiteral("Some text.\n") } });
    const QString text = storage->string();
    // A marker in the table whose text is gone.
    auto detached = QXTextMarker::textMarkerWithIdentifier(object->uniqueBookmarkID(), qv::Range(0, 0));
    detached->setTextMarkerType(QXTextMarker::Bookmark);
    // Goes into the table alone: no character carries the marker, so its removal has no text to
    // delete.
    asOneEdit([&] { object->addMarker(detached); });
    auto detachedResource = model->findResource(uriOf(detached->identifier()));
    ASSERT_TRUE(detachedResource);
    // A resource without any marker.
    auto orphan = model->createResource(uriOf(QStringLiteral("bookmark999")), QVBookmarkClass);

    // Both removals share one group, so the single undo below covers them together.
    asOneEdit([&] {
        object->undoableRemoveResource(*detachedResource);
        object->undoableRemoveResource(*orphan);
    });
    EXPECT_FALSE(object->markerForIdentifier(detached->identifier()));
    EXPECT_FALSE(model->findResource(uriOf(detached->identifier())));
    EXPECT_FALSE(model->findResource(uriOf(QStringLiteral("bookmark999"))));
    // Neither bookmark covers text, so no characters may go, not even at index 0 where the
    // detached marker's empty range points.
    EXPECT_EQ(storage->string(), text);
    undo->undo();
    EXPECT_TRUE(model->findResource(uriOf(QStringLiteral("bookmark999"))));
}

TEST_F(QXStyledTextObjectOutlineEditsTest, NewHeadingParagraphs)
{
    struct Case {
        const char* name;
        bool novel;
        bool screenplay;
        qint64 level;
        QString title;
        QString text;
        QString separatorStyle; // display name of the separator's style, when one is added
        bool centred;
    };
    const Case cases[] = {
        { "heading from the sheet", false, false, 2, QStringLiteral("Untitled Heading 2"), QStringLiteral("\n"), {}, false },
        { "section from the template", true, false, 0, QStringLiteral("Untitled Section"), QStringLiteral("\n#\n"), QStringLiteral("Section Separator"), false },
        { "chapter from the template", true, false, 1, QStringLiteral("Untitled Chapter"), QStringLiteral("\n"), {}, false },
        { "section without a separator style", false, false, 0, QStringLiteral("Untitled Body Text"), QStringLiteral("\n#\n"), QStringLiteral("Body Text"), true },
        { "screenplay section", false, true, 0, QStringLiteral("Untitled Body Text"), QStringLiteral("\n"), {}, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh text and object for each case, since the sheet, the template and the screenplay
        // flag differ.
        storage = QVStyledTextStorage::create();
        model = qv::make<RDFModel>();
        object = qv::make<QXStyledTextObject>();
        sheet = c.novel ? QVStylesheet::defaultNovelStylesheet() : QVStylesheet::defaultStylesheet();
        open({});
        object->setIsScreenplay(c.screenplay);
        if (c.novel) {
            // The position in the list is the level: 0 is the section, 1 the chapter. The display
            // name goes into the title, "Untitled Section", while the style is named by its
            // internal name with _20_ for the space.
            object->setOutlineTemplate({ qv::ValueDictionary { { QStringLiteral("displayName"), QStringLiteral("Section") }, { QStringLiteral("defaultStyle"), QStringLiteral("Section_20_Text") } },
                qv::ValueDictionary { { QStringLiteral("displayName"), QStringLiteral("Chapter") }, { QStringLiteral("defaultStyle"), QStringLiteral("Chapter_20_Title") } } });
        }
        // Nothing is inserted into the storage yet: the entry carries its paragraph as an
        // attributed string of its own.
        auto entry = object->makeOutlineElementForLevel(c.level);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->level(), c.level);
        EXPECT_EQ(entry->title(), c.title);
        auto resource = resourceOf(*entry);
        ASSERT_TRUE(resource);
        EXPECT_EQ(resource->title(), c.title);
        ASSERT_TRUE(entry->attributedString());
        const qv::AttributedString& text = *entry->attributedString();
        // The title is not part of the text, which is an empty paragraph. At level 0 a separator
        // paragraph follows, except in a screenplay, giving "\n#\n".
        EXPECT_EQ(text.string(), c.text);
        for (qint64 i = 0; i < text.length(); ++i)
            EXPECT_EQ(text.attribute(QVOutlineElementAttributeName, i).object<QVOutline>(), entry.get());
        if (!c.separatorStyle.isEmpty()) {
            // In "\n#\n" index 1 is the separator character, after the line break of the new
            // paragraph itself.
            EXPECT_EQ(text.attribute(QVParagraphStyleAttributeName, 1).object<QVStyle>(), sheet->styleForDisplayName(c.separatorStyle).get());
            const auto* paragraph = text.attribute(qv::ParagraphStyleAttributeName, 1).object<qv::ParagraphStyle>();
            ASSERT_TRUE(paragraph);
            // Both kinds of separator are expected to be centred, the novel's in its Section
            // Separator style and the other in plain Body Text.
            EXPECT_EQ(paragraph->alignment() == qv::TextAlignment::Center, c.centred || c.novel);
        }
        // The carried text refers to its entry: whoever inserts it takes it off the entry, as done here.
        entry->setAttributedString(nullptr);
    }
}

TEST_F(QXStyledTextObjectOutlineEditsTest, MovesAndSeparatorsUndoAsTheirMirrors)
{
    open({ { QStringLiteral("Body Text"), QStringLiteral("first\n") }, { QStringLiteral("Body Text"), QStringLiteral("second") } });
    const QString text = storage->string();
    // A range that does not end its paragraph gets a line break before the separator.
    asOneEdit([&] { EXPECT_EQ(object->addSectionSeparatorToRangeIfNecessary(rangeOfText(QStringLiteral("second"))), 3); });
    EXPECT_EQ(storage->string(), QStringLiteral("first\nsecond\n#\n"));
    // The text now ends with a separator, so nothing is added and the answer is 0. The group stays
    // empty, and the one undo below still reaches the first separator.
    asOneEdit([&] { EXPECT_EQ(object->addSectionSeparatorToRangeIfNecessary(qv::Range(0, storage->length())), 0); });
    // A range that was not found adds nothing and does not throw.
    EXPECT_EQ(object->addSectionSeparatorToRangeIfNecessary(qv::Range(qv::NotFound, 0)), 0);
    // The line break and the separator, the 3 characters counted above, go in one step.
    undo->undo();
    EXPECT_EQ(storage->string(), text);

    // The destination is counted in the text before the move: 12, its end. "first\n" is taken from
    // 0 to 5 and lands behind "second", which has no line break of its own, so the two words join.
    asOneEdit([&] { object->undoableMoveRange(rangeOfText(QStringLiteral("first\n")), storage->length()); });
    EXPECT_EQ(storage->string(), QStringLiteral("secondfirst\n"));
    asOneEdit([&] { object->undoableMoveRange(rangeOfText(QStringLiteral("first")), 0); });
    EXPECT_EQ(storage->string(), QStringLiteral("firstsecond\n"));
    undo->undo();
    undo->undo();
    EXPECT_EQ(storage->string(), text);
    // Position 1 lies inside the range 0 to 2 being moved, so there is no place to put it and the
    // move is refused.
    EXPECT_THROW(object->undoableMoveRange(qv::Range(0, 3), 1), qv::Exception);
    EXPECT_THROW(object->undoableInsertResource(*object->outlineResource(), *file, 0), qv::Exception);
}
