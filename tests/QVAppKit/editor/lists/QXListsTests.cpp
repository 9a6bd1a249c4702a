// List items in a text view: where the insertion point stands in an item, and renumbering a list's
// markers through the view (undoable, a refusing view keeps its text).

#include "QVAppKit/editors/editor/lists/QXLists.h"

#include "platform/ui/textview/TextViewTestSupport.h"

#include "platform/foundation/UndoManager.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextList.h"

namespace {

// A text view whose paragraphs are added one at a time, each in the lists given (outermost first).
struct ListText {
    qv::test::ShownTextView shown;
    // Items belong together because their styles hold this same TextList object, not because their
    // markers look alike. The format writes 1 as "1.".
    qv::Ref<qv::TextList> numbers = qv::TextList::create(QStringLiteral("{decimal}."));
    qv::Ref<qv::TextList> bullets = qv::TextList::create(QStringLiteral("{disc}"));

    qv::TextView& view() const { return *shown.view; }
    qv::TextStorage& storage() const { return *shown.view->textStorage(); }

    // Appends `text` and a line feed; returns the paragraph's start.
    qint64 add(const QString& text, const qv::TextListList& lists = {})
    {
        const qint64 start = storage().length();
        // Copied first, since the default style is shared and must not take on these lists.
        auto style = qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
        style->setTextLists(lists);
        const qv::ValueDictionary attributes { { qv::FontAttributeName, qv::test::monoFont() }, { qv::ParagraphStyleAttributeName, qv::Value(style) } };
        storage().replaceCharactersInRange({ start, 0 }, text + QLatin1Char('\n'), attributes);
        return start;
    }
    QString text() const { return storage().string(); }
};

// Records the changes the view is asked for and refuses those at the given locations.
struct RefusingDelegate : qv::TextViewDelegate {
    QList<qv::Range> asked;
    QList<qint64> refusedLocations;
    bool textViewShouldChangeTextInRanges(qv::TextView&, const QList<qv::Range>& ranges, const std::optional<QStringList>&) override
    {
        // Refusals go by where the change starts in the text as it is at that moment, so an
        // earlier rewrite that alters the length shifts the location to refuse.
        asked.append(ranges.first());
        return !refusedLocations.contains(ranges.first().location);
    }
};

} // namespace

// The marker is all from the paragraph's start through its second tab. Tab, "3.", tab makes 4
// characters; "Milk", tab, "and", tab makes 9. With fewer than two tabs the range is empty and
// stands at the paragraph's start.
TEST(QXLists, MarkerRangeRunsThroughTheSecondTab)
{
    struct Case {
        QString paragraph;
        qv::Range expected; // relative to the paragraph's start
    };
    const Case cases[] = {
        { QStringLiteral("\t3.\tMilk\n"), { 0, 4 } },
        { QStringLiteral("\t3.\tMilk\tand\tbread\n"), { 0, 4 } }, // later tabs stay text
        { QStringLiteral("Milk\tand\tbread\n"), { 0, 9 } }, // from the start, whatever comes before
        { QStringLiteral("\tMilk\n"), { 0, 0 } }, // one tab: no marker
        { QStringLiteral("Milk\n"), { 0, 0 } },
        { QStringLiteral("\n"), { 0, 0 } },
    };
    for (const Case& c : cases) {
        ListText list;
        list.add(QStringLiteral("before"));
        const qint64 start = list.add(c.paragraph.chopped(1));
        // The tabs of this next paragraph would complete a marker for the case with one tab if the
        // search ran past the paragraph's end.
        list.add(QStringLiteral("\tafter\t"));
        const qv::Range paragraph = list.storage().paragraphRangeForRange({ start, 0 });
        EXPECT_EQ(QXLists::markerRangeInRange(list.storage(), paragraph), (qv::Range { start + c.expected.location, c.expected.length }))
            << c.paragraph.toStdString();
    }
}

// In these cases listStart holds just when the range ends no later than the marker does. { first +
// 1, 3 } ends at 4, the marker's end, and counts; { first + 3, 3 } ends at 6, in the text, and
// does not.
TEST(QXLists, CheckInListTellsWhereTheInsertionPointStands)
{
    ListText list;
    const qint64 first = list.add(QStringLiteral("\t1.\tMilk"), { list.numbers });
    const qint64 empty = list.add(QStringLiteral("\t2.\t"), { list.numbers });
    const qint64 plain = list.add(QStringLiteral("Shopping done."));
    // One past the last line feed, where no character carries a paragraph style: not in a list,
    // yet at the start of an empty item and at the list's end.
    const qint64 end = list.storage().length();

    struct Case {
        const char* what;
        qv::Range range;
        bool inList, listStart, emptyItem, atListEnd;
        qv::Range marker;
    };
    const Case cases[] = {
        { "at the item's start", { first, 0 }, true, true, false, false, { first, 4 } },
        { "inside the marker", { first + 2, 0 }, true, true, false, false, { first, 4 } },
        { "right after the marker", { first + 4, 0 }, true, true, false, false, { first, 4 } },
        { "selection over the marker", { first + 1, 3 }, true, true, false, false, { first, 4 } },
        { "in the item's text", { first + 5, 0 }, true, false, false, false, { first, 4 } },
        { "selection from the marker into the text", { first + 3, 3 }, true, false, false, false, { first, 4 } },
        { "an item of only its marker", { empty + 4, 0 }, true, true, true, false, { empty, 4 } },
        { "a paragraph in no list", { plain + 3, 0 }, false, false, false, false, { plain, 0 } },
        { "after the last line feed", { end, 0 }, false, true, true, true, { end, 0 } },
    };
    for (const Case& c : cases) {
        const QXListItemPosition position = QXLists::checkInList(list.view(), c.range);
        EXPECT_EQ(position.inList, c.inList) << c.what;
        EXPECT_EQ(position.listStart, c.listStart) << c.what;
        EXPECT_EQ(position.emptyListItem, c.emptyItem) << c.what;
        EXPECT_EQ(position.atListEnd, c.atListEnd) << c.what;
        EXPECT_EQ(position.markerRange, c.marker) << c.what;
    }
}

TEST(QXLists, RenumberingRewritesOnlyTheWrongMarkersAndIsOneUndoableChangeEach)
{
    ListText list;
    list.add(QStringLiteral("Groceries"));
    const qint64 first = list.add(QStringLiteral("\t1.\tMilk"), { list.numbers });
    list.add(QStringLiteral("\t3.\tBread"), { list.numbers });
    list.add(QStringLiteral("\t4.\tEggs\tsix of them"), { list.numbers });
    list.add(QStringLiteral("Done."));
    const QString before = list.text();
    RefusingDelegate delegate;
    list.view().setDelegate(&delegate);

    QXLists::reformatListAtIndex(list.view(), first + 6);

    EXPECT_EQ(list.text(), QStringLiteral("Groceries\n\t1.\tMilk\n\t2.\tBread\n\t3.\tEggs\tsix of them\nDone.\n"));
    // The first item takes 9 characters with its line feed, so + 11 is the dot of the new "2.".
    EXPECT_EQ(delegate.asked.size(), 2); // "1." was already right
    // The new markers keep their paragraphs' list.
    const auto* style = list.storage().attribute(qv::ParagraphStyleAttributeName, first + 11).object<qv::ParagraphStyle>();
    ASSERT_TRUE(style);
    EXPECT_EQ(style->textLists().last().ptr(), list.numbers.ptr());

    qv::UndoManager* undo = list.view().undoManager();
    ASSERT_TRUE(undo);
    // Undone until nothing is left, so the check does not depend on how many steps the two
    // rewrites made. What add() wrote is not among them.
    while (undo->canUndo())
        undo->undo();
    EXPECT_EQ(list.text(), before);
    // The delegate is declared after the list and so is destroyed before it; the view must let go
    // of it first.
    list.view().setDelegate(nullptr);
}

// Vegetables gets 2 and not 4: the two bulleted items have a deeper list as their innermost one,
// so they keep their bullets and are passed over in the count.
TEST(QXLists, NestedItemsAreNeitherNumberedNorCounted)
{
    ListText list;
    const qint64 first = list.add(QStringLiteral("\t1.\tFruit"), { list.numbers });
    list.add(QStringLiteral("\t\u2022\tApples"), { list.numbers, list.bullets });
    list.add(QStringLiteral("\t\u2022\tPears"), { list.numbers, list.bullets });
    list.add(QStringLiteral("\t7.\tVegetables"), { list.numbers });

    QXLists::reformatListAtIndex(list.view(), first);
    EXPECT_EQ(list.text(), QStringLiteral("\t1.\tFruit\n\t\u2022\tApples\n\t\u2022\tPears\n\t2.\tVegetables\n"));
}

TEST(QXLists, ARefusedMarkerKeepsItsTextAndTheNumberingGoesOn)
{
    ListText list;
    const qint64 first = list.add(QStringLiteral("\t1.\tOne"), { list.numbers });
    const qint64 second = list.add(QStringLiteral("\t9.\tTwo"), { list.numbers });
    list.add(QStringLiteral("\t9.\tThree"), { list.numbers });
    RefusingDelegate delegate;
    // The first marker is already right, so nothing shifts and second is still where the refused
    // change starts.
    delegate.refusedLocations = { second };
    list.view().setDelegate(&delegate);

    QXLists::reformatListAtIndex(list.view(), first);
    // The refused item still counts, so the third one gets 3 and not 2.
    EXPECT_EQ(list.text(), QStringLiteral("\t1.\tOne\n\t9.\tTwo\n\t3.\tThree\n"));
    list.view().setDelegate(nullptr);
}

TEST(QXLists, AnItemWithoutAMarkerGetsOneAndTheListsStartingNumberCounts)
{
    ListText list;
    // Numbers run from the list's starting number: 5, 6, 7. "Six" has no tabs and thus an empty
    // marker range, so its marker is put in before the text.
    list.numbers->setStartingItemNumber(5);
    const qint64 first = list.add(QStringLiteral("\t5.\tFive"), { list.numbers });
    list.add(QStringLiteral("Six"), { list.numbers });
    list.add(QStringLiteral("\t1.\tSeven"), { list.numbers });

    QXLists::reformatListAtIndex(list.view(), first);
    EXPECT_EQ(list.text(), QStringLiteral("\t5.\tFive\n\t6.\tSix\n\t7.\tSeven\n"));
}

TEST(QXLists, TheSelectionMovesWithTheTextBehindARewrittenMarker)
{
    ListText list;
    const qint64 first = list.add(QStringLiteral("\t12.\tOne"), { list.numbers });
    const qint64 second = list.add(QStringLiteral("\t13.\tTwo"), { list.numbers });
    // The marker takes 5 characters and the "T" one, so the "w" is at second + 6, which is 15.
    // Both markers lose a digit, so it has to end up at 13.
    list.view().setSelectedRange({ second + 6, 1 }); // the "w"

    QXLists::reformatListAtIndex(list.view(), first);
    ASSERT_EQ(list.text(), QStringLiteral("\t1.\tOne\n\t2.\tTwo\n"));
    EXPECT_EQ(list.text().mid(list.view().selectedRange().location, list.view().selectedRange().length), QStringLiteral("w"));
}

TEST(QXLists, RenumberingOutsideAListOrPastTheEndChangesNothing)
{
    ListText list;
    list.add(QStringLiteral("Plain"));
    // Marked 3 where a renumbering would write 1, so a list touched by mistake would show.
    list.add(QStringLiteral("\t3.\tItem"), { list.numbers });
    const QString before = list.text();
    // 0 and 2 lie in the plain paragraph; the others are the end of the text, a place beyond it
    // and a negative index, none of which stands in an item.
    for (qint64 index : { qint64(0), qint64(2), list.storage().length(), list.storage().length() + 10, qint64(-1) })
        QXLists::reformatListAtIndex(list.view(), index);
    EXPECT_EQ(list.text(), before);
}
