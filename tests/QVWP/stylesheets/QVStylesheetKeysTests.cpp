/*
 * Checks that a stylesheet tells key-value observers about changes to its styles and page layouts
 * by position, so that a view replaying the notices ends with the same rows as the sheet. A
 * ListFollower takes a first copy of the list, applies the notices that follow to that copy and
 * stores them. The tests then change the sheet and compare the stored notices, and the copy at the
 * end, with what the sheet holds. The follower has to be made after the starting styles are set,
 * or their arrival is recorded too. The last tests cover lists that send no notices, and reading
 * and writing by key.
 */
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/KeyValueObserving.h"

#include <gtest/gtest.h>

namespace {

namespace Option = qv::KeyValueObservingOption;
using Kind = qv::KeyValueChangeKind;

// A change copied out of the callback, with absent parts turned into empty ones. A Setting without
// an index set and a removal of nothing therefore both have empty indexes, and kind is what tells
// them apart.
struct Notice {
    Kind kind;
    std::vector<qint64> indexes;
    qv::ValueArray oldObjects;
    qv::ValueArray newObjects;
};

// Records the notices of a list key and keeps a mirror of the list by replaying them row by row, as an
// outline or table view does.
struct ListFollower {
    // The callback captures this, so a follower must stay where it was built for as long as it
    // observes; a copy or a move would leave the callback writing to the old place.
    ListFollower(QVStylesheet& sheet, const QString& key)
        : mirror(sheet.valueForKey(key).toArray())
        , observation(sheet.observe(key, Option::Old | Option::New, [this](qv::Object&, const qv::KeyValueChange& change) {
            Notice notice { change.kind, change.indexes ? change.indexes->indexes() : std::vector<qint64>(),
                change.oldValue ? change.oldValue->toArray() : qv::ValueArray(),
                change.newValue ? change.newValue->toArray() : qv::ValueArray() };
            replay(notice);
            notices.push_back(notice);
        }))
    {
    }

    // Applies one notice to the mirror. Insertion indexes count in the list as it is after the
    // change, removal indexes in the list as it was before, and this decides the direction of the
    // two loops.
    void replay(const Notice& notice)
    {
        switch (notice.kind) {
        case Kind::Setting:
            mirror = notice.newObjects;
            break;
        case Kind::Insertion:
            // Lowest position first, so that the rows before a position are there when it is
            // reached. With five rows and indexes 5 to 8, row 5 goes in at the end and makes room
            // for row 6.
            for (size_t i = 0; i < notice.indexes.size(); ++i)
                mirror.insert(notice.indexes[i], notice.newObjects.value(qsizetype(i)));
            break;
        case Kind::Removal:
            // Highest position first, because a removal shifts the rows behind it. Taking { 0, 3 }
            // out of A, B, C, A from the front would move the last A to 2 and leave nothing at 3.
            for (auto it = notice.indexes.rbegin(); it != notice.indexes.rend(); ++it)
                mirror.removeAt(*it);
            break;
        case Kind::Replacement:
            // A replacement shifts no rows, so the order makes no difference here.
            for (size_t i = 0; i < notice.indexes.size(); ++i)
                mirror[notice.indexes[i]] = notice.newObjects.value(qsizetype(i));
            break;
        }
    }

    qv::ValueArray mirror;
    std::vector<Notice> notices;
    // Declared last, so it is built after the mirror and the notices its callback writes to, and
    // destroyed before them.
    qv::KeyValueObservation observation;
};

// Makes a style with both names, the internal one derived from the display name, as lookups and
// imports may go by either.
qv::Ref<QVStyle> styleNamed(const char* displayName)
{
    auto style = qv::make<QVStyle>();
    style->setDisplayName(QString::fromUtf8(displayName));
    style->setStyleName(QVStylesheet::styleNameForDisplayName(style->displayName()));
    return style;
}

// Gives the bare pointer, so that tests compare the identity of styles and not their contents.
QVStyle* styleAt(const qv::ValueArray& array, qsizetype i)
{
    return array.value(i).object<QVStyle>();
}

TEST(QVStylesheetKeys, AddingAndRemovingStylesAreInsertionsAndRemovalsByIndex)
{
    auto sheet = qv::make<QVStylesheet>();
    auto a = styleNamed("A");
    auto b = styleNamed("B");
    auto c = styleNamed("C");
    // Set before the follower exists: these two rows are in its first copy and cause no notice.
    sheet->setStyles({ a, b });
    ListFollower follower(*sheet, QStringLiteral("styles"));

    sheet->addStyle(c);
    sheet->addStyle(a); // already there: nothing
    sheet->styles().append(a); // edited in place, unannounced: the style stands at 0 and 3
    // No notice told the mirror of the row appended above, so it is added by hand. Otherwise the
    // removal at { 0, 3 } would reach for a row 3 that the mirror lacks.
    follower.mirror.append(a);
    sheet->removeStyle(*a);
    sheet->removeStyle(*a); // absent: announced with no positions

    ASSERT_EQ(follower.notices.size(), 3u);
    EXPECT_EQ(follower.notices[0].kind, Kind::Insertion);
    EXPECT_EQ(follower.notices[0].indexes, (std::vector<qint64> { 2 }));
    EXPECT_EQ(styleAt(follower.notices[0].newObjects, 0), c.ptr());
    EXPECT_EQ(follower.notices[1].kind, Kind::Removal);
    EXPECT_EQ(follower.notices[1].indexes, (std::vector<qint64> { 0, 3 }));
    // One old object is reported for each position, though both are the same style.
    ASSERT_EQ(follower.notices[1].oldObjects.size(), 2);
    EXPECT_EQ(styleAt(follower.notices[1].oldObjects, 1), a.ptr());
    EXPECT_EQ(follower.notices[2].kind, Kind::Removal);
    EXPECT_TRUE(follower.notices[2].indexes.empty());
    EXPECT_EQ(follower.mirror, sheet->valueForKey(QStringLiteral("styles")).toArray());
}

TEST(QVStylesheetKeys, ReplacingIsARemovalThenAnInsertionAtTheEnd)
{
    auto sheet = qv::make<QVStylesheet>();
    auto old = styleNamed("Old");
    auto other = styleNamed("Other");
    sheet->setStyles({ old, other });
    ListFollower follower(*sheet, QStringLiteral("styles"));
    auto replacement = styleNamed("New");
    // The second index counts after the removal: Old leaves row 0, Other moves up to 0, and New
    // comes in at 1.
    sheet->replaceStyle(old, replacement);
    ASSERT_EQ(follower.notices.size(), 2u);
    EXPECT_EQ(follower.notices[0].kind, Kind::Removal);
    EXPECT_EQ(follower.notices[0].indexes, (std::vector<qint64> { 0 }));
    EXPECT_EQ(follower.notices[1].kind, Kind::Insertion);
    EXPECT_EQ(follower.notices[1].indexes, (std::vector<qint64> { 1 }));
    EXPECT_EQ(follower.mirror, sheet->valueForKey(QStringLiteral("styles")).toArray());
}

TEST(QVStylesheetKeys, AnObserverFollowsAnImportRowByRow)
{
    for (bool replace : { false, true }) {
        SCOPED_TRACE(replace);
        auto target = qv::make<QVStylesheet>();
        // Asking for the default paragraph style makes it and puts it in the sheet, so the target
        // starts with three rows: the default, Notes and Tail.
        auto targetDefault = target->defaultParagraphStyle();
        auto targetNotes = styleNamed("Notes");
        targetNotes->setParentStyle(targetDefault);
        targetNotes->setParagraphSpacingBefore(12);
        target->addStyle(targetNotes);
        target->addStyle(styleNamed("Tail"));

        auto source = qv::make<QVStylesheet>();
        auto sourceDefault = source->defaultParagraphStyle();
        auto notes = styleNamed("Notes");
        notes->setParentStyle(sourceDefault);
        // Notes exists in both sheets with different spacing (12 and 24), so the import has a real
        // conflict to settle in either mode.
        notes->setParagraphSpacingBefore(24);
        auto aside = styleNamed("Aside");
        aside->setParentStyle(sourceDefault);
        notes->setNextStyle(aside);
        source->addStyle(notes);
        source->addStyle(aside);

        ListFollower follower(*target, QStringLiteral("styles"));
        const qsizetype before = target->styles().size();
        target->importStyles(source->styles(), replace);
        // The list grows even when Notes is replaced, since Aside has no counterpart in the
        // target.
        EXPECT_GT(target->styles().size(), before);
        EXPECT_FALSE(follower.notices.empty());
        // A whole-list notice would overwrite the mirror and make the comparison below pass
        // without testing a single position.
        for (const Notice& notice : follower.notices)
            EXPECT_NE(notice.kind, Kind::Setting);
        EXPECT_EQ(follower.mirror, target->valueForKey(QStringLiteral("styles")).toArray());
    }
}

// However many styles come in, an observer hears of the replaced ones in one removal at their positions
// and of the added ones in one insertion at the end (the file's styles differ from the text's and bring no
// default style of their own).
TEST(QVStylesheetKeys, AnImportAnnouncesItsRemovalsTogetherAndThenItsAdditions)
{
    // The notices expected for one import mode; kinds[i] and indexes[i] describe the same notice.
    struct Case {
        bool replace;
        std::vector<Kind> kinds;
        std::vector<std::vector<qint64>> indexes;
    };
    // Without replacing, the four incoming styles follow the target's five, at 5 to 8. With
    // replacing, Notes, Aside and Quote leave rows 0, 1 and 3, Tail and Coda close up to 0 and 1,
    // and the four come in at 2 to 5.
    const Case cases[] = {
        { false, { Kind::Insertion }, { { 5, 6, 7, 8 } } },
        { true, { Kind::Removal, Kind::Insertion }, { { 0, 1, 3 }, { 2, 3, 4, 5 } } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.replace);
        auto target = qv::make<QVStylesheet>();
        // Keeps the target's original styles at hand, so that the removed objects can be compared
        // by identity after the import.
        QVStyleList old;
        for (const char* name : { "Notes", "Aside", "Tail", "Quote", "Coda" }) {
            old.append(styleNamed(name));
            target->addStyle(old.last());
        }
        auto source = qv::make<QVStylesheet>();
        for (const char* name : { "Notes", "Aside", "Quote", "Fresh" }) {
            auto style = styleNamed(name);
            // Notes has no parent in either sheet, so the spacing is what sets the incoming one
            // apart from the target's.
            style->setParagraphSpacingBefore(18);
            if (!source->styles().isEmpty())
                style->setParentStyle(source->styles().first());
            source->addStyle(style);
        }
        // Together with the parent links this makes a circle: Aside is based on Notes, and Notes
        // names Aside as its next style.
        source->styles().first()->setNextStyle(source->styles()[1]);

        ListFollower follower(*target, QStringLiteral("styles"));
        target->importStyles(source->styles(), test.replace);
        // An assertion and not an expectation, because the loop below indexes the notices by the
        // expected count.
        ASSERT_EQ(follower.notices.size(), test.kinds.size());
        for (size_t i = 0; i < test.kinds.size(); ++i) {
            EXPECT_EQ(follower.notices[i].kind, test.kinds[i]);
            EXPECT_EQ(follower.notices[i].indexes, test.indexes[i]);
        }
        // The old objects follow the removed rows 0, 1 and 3, so the third of them is old[3],
        // Quote.
        if (test.replace) {
            const qv::ValueArray removed = follower.notices.front().oldObjects;
            ASSERT_EQ(removed.size(), 3);
            EXPECT_EQ(styleAt(removed, 0), old[0].ptr());
            EXPECT_EQ(styleAt(removed, 2), old[3].ptr());
        }
        EXPECT_EQ(follower.mirror, target->valueForKey(QStringLiteral("styles")).toArray());
    }
}

TEST(QVStylesheetKeys, PageLayoutStylesAreAnnouncedByIndex)
{
    auto sheet = qv::make<QVStylesheet>();
    auto first = qv::make<QVPageLayout>();
    auto second = qv::make<QVPageLayout>();
    ListFollower follower(*sheet, QStringLiteral("pageLayoutStyles"));
    sheet->addPageLayoutStyle(first);
    sheet->addPageLayoutStyle(second);
    // Already in the list, so it is not announced: six calls give five notices. The second removal
    // below is announced, but without positions.
    sheet->addPageLayoutStyle(first);
    sheet->removePageLayoutStyle(*first);
    sheet->removePageLayoutStyle(*first);
    sheet->setPageLayoutStyles({ first });

    ASSERT_EQ(follower.notices.size(), 5u);
    const struct {
        Kind kind;
        std::vector<qint64> indexes;
    } expected[] = {
        { Kind::Insertion, { 0 } },
        { Kind::Insertion, { 1 } },
        { Kind::Removal, { 0 } },
        { Kind::Removal, {} },
        { Kind::Setting, {} },
    };
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(follower.notices[i].kind, expected[i].kind) << i;
        EXPECT_EQ(follower.notices[i].indexes, expected[i].indexes) << i;
    }
    // The final Setting has replaced the mirror as a whole, so this checks that notice's new
    // value; the earlier positions are checked in the loop.
    EXPECT_EQ(follower.mirror, sheet->valueForKey(QStringLiteral("pageLayoutStyles")).toArray());
}

TEST(QVStylesheetKeys, OtherListsAreNotAnnounced)
{
    auto sheet = qv::make<QVStylesheet>();
    int notices = 0;
    // Both observations are kept in variables to the end of the test, so that a count of zero
    // cannot come from an observer that has gone.
    auto o1 = sheet->observe(QStringLiteral("listStyles"), 0, [&](qv::Object&, const qv::KeyValueChange&) { ++notices; });
    auto o2 = sheet->observe(QStringLiteral("graphicStyles"), 0, [&](qv::Object&, const qv::KeyValueChange&) { ++notices; });
    sheet->addListStyle(qv::make<QVListStyle>());
    sheet->addGraphicStyle(QVGraphicStyle::defaultGraphicStyle());
    // Finds the style added above and makes no second one, which is why the count below is 1.
    sheet->defaultGraphicStyle();
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(sheet->valueForKey(QStringLiteral("listStyles")).toArray().size(), 1);
    EXPECT_EQ(sheet->valueForKey(QStringLiteral("graphicStyles")).toArray().size(), 1);
}

TEST(QVStylesheetKeys, ValuesByKey)
{
    auto sheet = qv::make<QVStylesheet>();
    auto a = styleNamed("A");
    // Values that are not styles are left out.
    sheet->setValueForKey(qv::ValueArray { qv::Value(a), qv::Value(QStringLiteral("x")), qv::Value(qv::make<QVPageLayout>()) },
        QStringLiteral("styles"));
    ASSERT_EQ(sheet->styles().size(), 1);
    EXPECT_EQ(sheet->styles()[0].ptr(), a.ptr());
    // A key path through a list collects the value of its elements into an array.
    EXPECT_EQ(sheet->valueForKeyPath(QStringLiteral("styles.displayName")), qv::Value(qv::ValueArray { QStringLiteral("A") }));

    int heard = 0;
    auto observation = sheet->observe(QStringLiteral("displayName"), 0, [&](qv::Object&, const qv::KeyValueChange&) { ++heard; });
    sheet->setValueForKey(QStringLiteral("Novel"), QStringLiteral("displayName"));
    EXPECT_EQ(sheet->displayName(), QStringLiteral("Novel"));
    // A write by key must be heard once, not once for the access by key and again for the setter.
    EXPECT_EQ(heard, 1);
}

} // namespace
