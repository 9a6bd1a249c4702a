#include "QVWP/stylesheets/QVStylesheet.h"

#include "QVWP/formatters/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

qv::Ref<QVStyle> childOf(const qv::Ref<QVStyle>& parent, const char* displayName)
{
    qv::Ref<QVStyle> style = qv::make<QVStyle>();
    style->setDisplayName(QString::fromUtf8(displayName));
    style->setStyleName(QVStylesheet::styleNameForDisplayName(style->displayName()));
    style->setParentStyle(parent);
    return style;
}

// A target sheet holding a default and "Notes" (12 pt before); a source sheet with its own default and a
// differing "Notes" (24 pt before) whose next style is "Aside".
struct ImportFixture : ::testing::Test {
    qv::Ref<QVStylesheet> target = qv::make<QVStylesheet>();
    qv::Ref<QVStylesheet> source = qv::make<QVStylesheet>();
    qv::Ref<QVStyle> targetDefault = target->defaultParagraphStyle();
    qv::Ref<QVStyle> targetNotes = childOf(targetDefault, "Notes");
    qv::Ref<QVStyle> sourceDefault = source->defaultParagraphStyle();
    qv::Ref<QVStyle> sourceNotes = childOf(sourceDefault, "Notes");
    qv::Ref<QVStyle> sourceAside = childOf(sourceDefault, "Aside");

    void SetUp() override
    {
        targetNotes->setParagraphSpacingBefore(12);
        target->addStyle(targetNotes);
        sourceNotes->setParagraphSpacingBefore(24);
        sourceNotes->setNextStyle(sourceAside);
        source->addStyle(sourceNotes);
        source->addStyle(sourceAside);
    }
};

TEST_F(ImportFixture, EqualStylesAreReusedAndNewOnesAdded)
{
    const qv::ValueDictionary map = target->importStyles({ sourceAside }, false);
    // The source default equals the target's, so it maps onto it; "Aside" is new and is added.
    EXPECT_EQ(map.value(QStringLiteral("Default_20_Style")).object<QVStyle>(), targetDefault.ptr());
    const qv::RefPtr<QVStyle> aside = target->styleForName(QStringLiteral("Aside"));
    ASSERT_TRUE(aside);
    EXPECT_NE(aside.get(), sourceAside.ptr());
    EXPECT_EQ(map.value(QStringLiteral("Aside")).object<QVStyle>(), aside.get());
    EXPECT_EQ(aside->parentStyle().get(), targetDefault.ptr());
    EXPECT_FALSE(target->properties().contains(QStringLiteral("importStyleMap")));

    // Importing it again finds the equal style and adds nothing.
    const qsizetype count = target->styles().size();
    target->importStyles({ sourceAside }, false);
    EXPECT_EQ(target->styles().size(), count);
}

TEST_F(ImportFixture, ANameInUseIsMadeUniqueWithoutReplacing)
{
    const qv::ValueDictionary map = target->importStyles({ sourceNotes }, false);
    const qv::RefPtr<QVStyle> imported = target->styleForDisplayName(QStringLiteral("Notes 2"));
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->styleName(), QStringLiteral("Notes_20_2"));
    EXPECT_EQ(imported->paragraphSpacingBefore(), 24);
    EXPECT_EQ(map.value(QStringLiteral("Notes")).object<QVStyle>(), imported.get());
    EXPECT_EQ(target->styleForName(QStringLiteral("Notes")).get(), targetNotes.ptr());
    // The sheet's existing style of the source's name takes the mapped next style; the copy keeps the
    // link it was copied with.
    const qv::RefPtr<QVStyle> aside = target->styleForName(QStringLiteral("Aside"));
    ASSERT_TRUE(aside);
    EXPECT_EQ(targetNotes->nextStyle().get(), aside.get());
    EXPECT_EQ(imported->nextStyle().get(), sourceAside.ptr());
}

TEST_F(ImportFixture, ReplacingPutsTheCopyInPlaceOfTheOldStyle)
{
    qv::Ref<QVStyle> follower = childOf(targetDefault, "Follower");
    follower->setNextStyle(targetNotes);
    target->addStyle(follower);

    target->importStyles({ sourceNotes }, true);
    const qv::RefPtr<QVStyle> notes = target->styleForName(QStringLiteral("Notes"));
    ASSERT_TRUE(notes);
    EXPECT_NE(notes.get(), targetNotes.ptr());
    EXPECT_EQ(notes->paragraphSpacingBefore(), 24);
    EXPECT_EQ(follower->nextStyle().get(), notes.get());
    EXPECT_EQ(notes->nextStyle().get(), target->styleForName(QStringLiteral("Aside")).get());
    EXPECT_FALSE(target->styles().contains(targetNotes));
}

TEST_F(ImportFixture, TheSourceDefaultBecomesAChildOfTheTargetDefault)
{
    sourceDefault->setFontSize(20);
    target->importStyles({ sourceDefault }, false);
    const qv::RefPtr<QVStyle> imported = target->styleForDisplayName(QStringLiteral("Imported Default Style 1"));
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->styleName(), QStringLiteral("Imported_20_Default_20_Style_20_1"));
    EXPECT_EQ(imported->parentStyle().get(), targetDefault.ptr());
    EXPECT_FALSE(imported->isDefaultStyle());
    EXPECT_EQ(imported->fontSize(), 20);
    EXPECT_EQ(target->defaultParagraphStyle().ptr(), targetDefault.ptr());

    // A second import of a differing default gets a display name made unique.
    sourceDefault->setFontSize(22);
    target->importStyles({ sourceDefault }, false);
    EXPECT_TRUE(target->styleForDisplayName(QStringLiteral("Imported Default Style 1 2")));
}

TEST_F(ImportFixture, CharacterStylesAreNotImported)
{
    qv::Ref<QVStyle> emphasis = childOf(sourceDefault, "Emphasis");
    emphasis->setStyleType(QVStyle::TextType);
    const qsizetype count = target->styles().size();
    target->importStyles({ emphasis, sourceAside }, false);
    EXPECT_FALSE(target->styleForName(QStringLiteral("Emphasis")));
    EXPECT_TRUE(target->styleForName(QStringLiteral("Aside")));
    EXPECT_EQ(target->styles().size(), count + 1);
}

// Three source styles named "Notes", each with other spacing, into a sheet that holds "Notes" (linked to by
// "Follower") and "Notes 3": each import sees the styles the ones before it added or replaced.
TEST_F(ImportFixture, EachStyleOfAnImportSeesWhatTheStylesBeforeItAddedOrReplaced)
{
    qv::Ref<QVStyle> follower = childOf(targetDefault, "Follower");
    follower->setNextStyle(targetNotes);
    target->addStyle(follower);
    target->addStyle(childOf(targetDefault, "Notes 3"));
    QVStyleList notes;
    for (double spacing : { 24, 30, 36 }) {
        qv::Ref<QVStyle> copy = childOf(sourceDefault, "Notes");
        copy->setParagraphSpacingBefore(spacing);
        notes.append(copy);
    }

    // Kept: numbered past the names taken by the sheet and by the import itself.
    const qv::Ref<QVStylesheet> kept = target->copy();
    kept->importStyles(notes, false);
    const struct {
        const char* displayName;
        const char* styleName;
        double spacing;
    } expected[] = { { "Notes", "Notes", 12 }, { "Notes 2", "Notes_20_2", 24 }, { "Notes 4", "Notes_20_4", 30 }, { "Notes 5", "Notes_20_5", 36 } };
    for (const auto& style : expected) {
        const qv::RefPtr<QVStyle> found = kept->styleForDisplayName(QString::fromLatin1(style.displayName));
        ASSERT_TRUE(found) << style.displayName;
        EXPECT_EQ(found->styleName(), QString::fromLatin1(style.styleName));
        EXPECT_EQ(found->paragraphSpacingBefore(), style.spacing) << style.displayName;
    }

    // Replaced: each newcomer replaces the one before it, and the link to the first follows each time.
    const qsizetype count = target->styles().size();
    const qv::ValueDictionary map = target->importStyles(notes, true);
    EXPECT_EQ(target->styles().size(), count);
    const qv::RefPtr<QVStyle> last = target->styleForName(QStringLiteral("Notes"));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->paragraphSpacingBefore(), 36);
    EXPECT_EQ(target->styles().last().ptr(), last.get());
    EXPECT_EQ(map.value(QStringLiteral("Notes")).object<QVStyle>(), last.get());
    EXPECT_EQ(follower->nextStyle().get(), last.get());
    qsizetype named = 0;
    for (const qv::Ref<QVStyle>& style : target->styles())
        named += style->styleName() == QStringLiteral("Notes") ? 1 : 0;
    EXPECT_EQ(named, 1);
}

TEST(Stylesheet, CollectingAStyleFamilyStopsAtCycles)
{
    qv::Ref<QVStyle> a = qv::make<QVStyle>();
    qv::Ref<QVStyle> b = qv::make<QVStyle>();
    qv::Ref<QVStyle> c = qv::make<QVStyle>();
    a->setParentStyle(b);
    a->setNextStyle(c);
    b->setTabStyle(a);
    c->setNextStyle(c);
    QVStyleList all;
    QVStylesheet::addStylesForStyle(a, all);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].ptr(), a.ptr());
    EXPECT_EQ(all[1].ptr(), b.ptr());
    EXPECT_EQ(all[2].ptr(), c.ptr());
    QVStylesheet::addStylesForStyle(nullptr, all);
    EXPECT_EQ(all.size(), 3);
    // Break the cycles the test made.
    a->setParentStyle(nullptr);
    b->setTabStyle(nullptr);
    c->setNextStyle(nullptr);
}

} // namespace
