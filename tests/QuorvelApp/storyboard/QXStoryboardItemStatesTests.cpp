// Card states inside a view state: frames in their stored form, the later of two states winning, and
// keys set on a card that has no state yet; the look-ups follow the stored list as it is read, replaced
// and set, and the list keeps its stored form.

#include "QuorvelApp/editors/storyboard/QXStoryboardItemStates.h"

#include <gtest/gtest.h>

namespace {

using namespace QXStoryboardItemStates;

TEST(QXStoryboardItemStates, FramesReadBackAndMalformedFramesAreNone)
{
    const QRectF frame(1.5, 2.25, 100, 80);
    EXPECT_EQ(stringFromFrame(frame), QStringLiteral("{{1.5, 2.25}, {100, 80}}"));
    EXPECT_EQ(frameFromString(stringFromFrame(frame)), frame);
    EXPECT_EQ(frameFromString(QStringLiteral(" { {-3,4} , {5, 6} } ")), QRectF(-3, 4, 5, 6));

    struct Bad {
        const char* text;
    };
    for (const Bad& bad : { Bad { "" }, Bad { "{1, 2, 3, 4}" }, Bad { "{{1, 2}, {3}}" }, Bad { "{{a, 2}, {3, 4}}" },
             Bad { "{{1, 2}, {-3, 4}}" }, Bad { "{{1e400, 2}, {3, 4}}" }, Bad { "{{1, 2}, {3, 4}} tail" } })
        EXPECT_FALSE(frameFromString(QString::fromLatin1(bad.text))) << bad.text;

    // A card larger than the largest is made that large, proportions and place kept.
    struct Large {
        const char* text;
        QRectF expected;
    };
    const double side = MaximumStackSide;
    for (const Large& large : { Large { "{{0, 0}, {9000, 9000}}", QRectF(0, 0, side, side) },
             Large { "{{7, 8}, {216000, 216}}", QRectF(7, 8, side, side * 216 / 216000) },
             Large { "{{0, 0}, {1, 1e300}}", QRectF(0, 0, side * 1e-300, side) } })
        EXPECT_EQ(frameFromString(QString::fromLatin1(large.text)), large.expected) << large.text;
    EXPECT_EQ(boundedFrame(QRectF(3, 4, 2 * side, side)), QRectF(3, 4, side, side / 2));
    EXPECT_EQ(boundedFrame(QRectF(3, 4, side, 10)), QRectF(3, 4, side, 10)) << "the largest itself stays";
}

TEST(QXStoryboardItemStates, TheLaterOfTwoStatesWinsAndSettingAKeyMakesOrChangesOneState)
{
    qv::Ref<QXViewState> state = QXViewState::viewStateWithIdentifier(QStringLiteral("urn:folder"));
    auto card = [](const char* identifier, const char* frame) {
        qv::ValueDictionary item;
        item.insert(IdentifierKey, QString::fromLatin1(identifier));
        item.insert(FrameKey, QString::fromLatin1(frame));
        return qv::Value(item);
    };
    state->setViewItemStates({ card("urn:a", "{{0, 0}, {1, 1}}"), qv::Value(QStringLiteral("not a card")), card("urn:a", "{{5, 5}, {2, 2}}") });
    EXPECT_EQ(itemState(*state, QStringLiteral("urn:a")).value(FrameKey).toString(), QStringLiteral("{{5, 5}, {2, 2}}"));
    EXPECT_TRUE(itemState(*state, QStringLiteral("urn:b")).isEmpty());

    // The later one changes; the earlier stays as it was and both are kept.
    setItemValue(*state, QStringLiteral("urn:a"), FrameKey, QStringLiteral("{{9, 9}, {3, 3}}"));
    ASSERT_EQ(state->viewItemStates().size(), 3);
    EXPECT_EQ(state->viewItemStates()[0].toDictionary().value(FrameKey).toString(), QStringLiteral("{{0, 0}, {1, 1}}"));
    EXPECT_EQ(itemState(*state, QStringLiteral("urn:a")).value(FrameKey).toString(), QStringLiteral("{{9, 9}, {3, 3}}"));

    // A card without a state gets one holding its identifier and the key only.
    setItemValue(*state, QStringLiteral("urn:b"), RepresentationKey, QStringLiteral("com.quorvel.stackView.container.note"));
    ASSERT_EQ(state->viewItemStates().size(), 4);
    const qv::ValueDictionary made = itemState(*state, QStringLiteral("urn:b"));
    EXPECT_EQ(made.size(), 2);
    EXPECT_EQ(made.value(RepresentationKey).toString(), QStringLiteral("com.quorvel.stackView.container.note"));
    EXPECT_FALSE(made.contains(FrameKey));
}

TEST(QXStoryboardItemStates, LookUpsFollowTheStoredListAsItIsReadReplacedAndSet)
{
    auto card = [](const qv::Value& identifier, const char* frame) {
        qv::ValueDictionary item;
        if (!identifier.isNull())
            item.insert(IdentifierKey, identifier);
        item.insert(FrameKey, QString::fromLatin1(frame));
        return qv::Value(item);
    };
    const qv::ValueArray stored { card(QStringLiteral("urn:a"), "{{1, 1}, {1, 1}}"), qv::Value(QStringLiteral("not a card")),
        card(QStringLiteral("urn:b"), "{{2, 2}, {2, 2}}"), card(QStringLiteral("urn:a"), "{{3, 3}, {3, 3}}"), card(qv::Value(), "{{4, 4}, {4, 4}}"),
        card(qv::Value(qint64(7)), "{{5, 5}, {5, 5}}") };
    qv::ValueDictionary form;
    form.insert(QStringLiteral("identifier"), QStringLiteral("urn:folder"));
    form.insert(QStringLiteral("items"), stored);
    qv::Ref<QXViewState> state = QXViewState::viewStateWithDictionary(form, QUrl());

    const auto frameOf = [&](const QString& identifier) { return itemState(*state, identifier).value(FrameKey).toString(); };
    struct Expected {
        const char* identifier;
        const char* frame; // empty: no state
    };
    const auto check = [&](std::initializer_list<Expected> cases) {
        for (const Expected& expected : cases)
            EXPECT_EQ(frameOf(QString::fromLatin1(expected.identifier)), QString::fromLatin1(expected.frame)) << expected.identifier;
    };
    // A card without an identifier, or with one that is no string, counts as the empty identifier.
    check({ { "urn:a", "{{3, 3}, {3, 3}}" }, { "urn:b", "{{2, 2}, {2, 2}}" }, { "", "{{5, 5}, {5, 5}}" }, { "urn:c", "" } });

    // A set changes the later state in its place; the list keeps its order, its other entries and its
    // stored form (what is no card was left out as it was read).
    setItemValue(*state, QStringLiteral("urn:a"), RepresentationKey, QStringLiteral("com.quorvel.stackView.container.note"));
    setItemValue(*state, QStringLiteral("urn:b"), FrameKey, QStringLiteral("{{6, 6}, {6, 6}}"));
    qv::ValueArray expectedItems = stored;
    expectedItems.removeAt(1);
    qv::ValueDictionary laterA = expectedItems[2].toDictionary();
    laterA.insert(RepresentationKey, QStringLiteral("com.quorvel.stackView.container.note"));
    expectedItems[2] = qv::Value(laterA);
    qv::ValueDictionary b = expectedItems[1].toDictionary();
    b.insert(FrameKey, QStringLiteral("{{6, 6}, {6, 6}}"));
    expectedItems[1] = qv::Value(b);
    qv::ValueDictionary written;
    state->encodeWithDictionary(written, QUrl());
    EXPECT_EQ(written.value(QStringLiteral("items")).toArray(), expectedItems);
    check({ { "urn:a", "{{3, 3}, {3, 3}}" }, { "urn:b", "{{6, 6}, {6, 6}}" } });

    // A new list replaces what the look-ups find; a card new to it is appended once and then changed in
    // place.
    state->setViewItemStates({ card(QStringLiteral("urn:c"), "{{7, 7}, {7, 7}}") });
    check({ { "urn:a", "" }, { "urn:b", "" }, { "", "" }, { "urn:c", "{{7, 7}, {7, 7}}" } });
    setItemValue(*state, QStringLiteral("urn:d"), FrameKey, QStringLiteral("{{8, 8}, {8, 8}}"));
    setItemValue(*state, QStringLiteral("urn:d"), FrameKey, QStringLiteral("{{9, 9}, {9, 9}}"));
    setItemValue(*state, QStringLiteral("urn:c"), FrameKey, QStringLiteral("{{0, 0}, {1, 1}}"));
    ASSERT_EQ(state->viewItemStates().size(), 2);
    EXPECT_EQ(state->viewItemStates()[1].toDictionary().value(IdentifierKey).toString(), QStringLiteral("urn:d"));
    check({ { "urn:c", "{{0, 0}, {1, 1}}" }, { "urn:d", "{{9, 9}, {9, 9}}" } });
}

} // namespace
