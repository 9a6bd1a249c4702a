/*
 * Tests the helpers that apply, convert, compare and look up paragraph styles, and those that find
 * outline entries, markers and spans. The fixture supplies a base style with two children, and its
 * helpers create styled text and add font traits by hand. Several lookups return the attribute
 * objects themselves and write the range they found into them, so a later lookup can change what
 * an earlier result reports. The closing test counts attribute reads to keep lookups around the
 * selection from scanning the whole text.
 */
#include "QVWP/additions/QVWPTextAdditions.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QVTextSpan.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/FontManager.h"
#include "QVWP/storage/TextTestSupport.h"
#include "QVWP/textobjects/TestTextView.h"
#include "QVWP/additions/QVWPParagraphStyleAdditions.h"

#include <gtest/gtest.h>

using namespace QVWPAdditions;

namespace {

// Gives each test fresh child styles under the default style. The base must be declared before
// them, because their initialisers call child(), which reads it.
class TextAdditionsTest : public ::testing::Test {
protected:
    qv::Ref<QVStyle> base = QVStyle::defaultParagraphStyle();
    qv::Ref<QVStyle> body = child(QStringLiteral("Body"));
    qv::Ref<QVStyle> heading = child(QStringLiteral("Heading"));

    // Makes a new object on every call, so two styles with the same name are still different
    // styles.
    qv::Ref<QVStyle> child(const QString& name)
    {
        auto style = qv::make<QVStyle>();
        style->setDisplayName(name);
        style->setParentStyle(base);
        return style;
    }

    // A storage of `text` whose whole text has `style` applied.
    qv::Ref<qv::TextStorage> styled(const QString& text, const QVStyle& style)
    {
        auto storage = qv::TextStorage::create(text);
        applyStyle(*storage, style, { 0, storage->length() });
        return storage;
    }

    // Text without a font counts as lacking the trait, so a false result alone does not prove that
    // a font is there.
    static bool has(const qv::AttributedString& text, qint64 index, quint64 trait)
    {
        auto* font = text.attribute(qv::FontAttributeName, index).object<qv::Font>();
        return font && (qv::FontManager::sharedFontManager().traitsOfFont(*font) & trait);
    }

    // Takes the font at the start of the range and sets its converted form over the whole range.
    // There has to be a font at that place, and the range should hold only one, as other fonts in
    // it would be replaced.
    static void giveTrait(qv::TextStorage& storage, qv::Range range, quint64 trait)
    {
        auto* font = storage.attribute(qv::FontAttributeName, range.location).object<qv::Font>();
        storage.addAttribute(qv::FontAttributeName, qv::FontManager::sharedFontManager().convertFontToHaveTrait(*font, trait), range);
    }
};

TEST_F(TextAdditionsTest, ListsStylesInOrderOfFirstAppearance)
{
    auto text = styled(QStringLiteral("aaa bbb ccc ddd"), *body);
    applyStyle(*text, *heading, { 4, 3 });
    applyStyle(*text, *base, { 12, 3 });
    // Four runs but three styles: the body style covers 0 to 4 and 7 to 12 and is listed once.
    EXPECT_EQ(stylesInRange(*text, { 0, 15 }).size(), 3);
    // The range starts inside the heading word, so the heading comes first although the body style
    // appears earlier in the text.
    auto styles = stylesInRange(*text, { 5, 10 });
    ASSERT_EQ(styles.size(), 3);
    EXPECT_EQ(styles[0].ptr(), heading.ptr());
    EXPECT_EQ(styles[1].ptr(), body.ptr());
    EXPECT_EQ(styles[2].ptr(), base.ptr());
    ASSERT_EQ(stylesInRange(*text, { 5, 0 }).size(), 1); // an empty range gives the style at its location
    EXPECT_TRUE(stylesInRange(*text, { qv::NotFound, 0 }).isEmpty());
    // 15 is the length of the text, so there is no character there to take a style from.
    EXPECT_TRUE(stylesInRange(*text, { 15, 0 }).isEmpty());

    auto inUse = stylesInUse(*text);
    ASSERT_EQ(inUse.size(), 3);
    EXPECT_EQ(inUse[0].ptr(), body.ptr());
    EXPECT_TRUE(usesStyle(*text, *heading));
    // Styles are compared by identity, not by name or content.
    EXPECT_FALSE(usesStyle(*text, *child(QStringLiteral("Body")))); // an equal but different style
    EXPECT_EQ(rangesOfStyle(*text, *body), (QList<qv::Range> { { 0, 4 }, { 7, 5 } }));
}

TEST_F(TextAdditionsTest, ConvertingKeepsLocalFormatting)
{
    auto text = styled(QStringLiteral("plain slanted plain"), *body);
    giveTrait(*text, { 6, 7 }, qv::FontTrait::Italic);
    // The size has to be set before the conversion, which works with the style as it is at that
    // moment.
    heading->setFontSize(18);
    convertTextWithStyle(*text, *body, *heading);
    // One range over all 19 characters: the italic word has its own font but does not split the
    // range of the style.
    EXPECT_EQ(rangesOfStyle(*text, *heading), (QList<qv::Range> { { 0, 19 } }));
    EXPECT_TRUE(has(*text, 8, qv::FontTrait::Italic));
    EXPECT_FALSE(has(*text, 2, qv::FontTrait::Italic));
    // Checks the text after the word as well, to show that the italic did not spread.
    EXPECT_FALSE(has(*text, 16, qv::FontTrait::Italic));
    EXPECT_EQ(text->attribute(qv::FontAttributeName, 2).object<qv::Font>()->pointSize(), 18.0);
    EXPECT_FALSE(usesStyle(*text, *body));
}

TEST_F(TextAdditionsTest, ApplyingAStyleKeepsOnlyTraitsGivenByHand)
{
    // A word made bold by hand under a style that is not bold keeps its bold when asked to.
    auto text = styled(QStringLiteral("a strong word"), *body);
    giveTrait(*text, { 2, 6 }, qv::FontTrait::Bold);
    text->addAttribute(qv::UnderlineStyleAttributeName, 1, { 9, 4 });
    // With this mask both the bold at 2 to 8 and the underline at 9 to 13 survive the new style.
    applyStyle(*text, *heading, 1 | 4, { 0, 13 });
    EXPECT_TRUE(has(*text, 3, qv::FontTrait::Bold));
    EXPECT_FALSE(has(*text, 0, qv::FontTrait::Bold));
    EXPECT_EQ(text->attribute(qv::UnderlineStyleAttributeName, 10).toInteger(), 1);
    // The heading is applied to the bold word too; keeping the trait does not mean skipping the
    // text.
    EXPECT_TRUE(text->attribute(QVParagraphStyleAttributeName, 3).object<QVStyle>() == heading.ptr());

    // Under a bold old style the bold came from the style, so it goes.
    auto bold = child(QStringLiteral("Bold"));
    // Must come before styled(), which applies the style as it is then. Otherwise the text would
    // not be bold to begin with.
    bold->setHasBoldFontWeight(true);
    auto boldText = styled(QStringLiteral("a strong word"), *bold);
    // The letter at 3 is bold in both cases; what differs is whether the old style explains it.
    applyStyle(*boldText, *heading, 1, { 0, 13 });
    EXPECT_FALSE(has(*boldText, 3, qv::FontTrait::Bold));

    // Without the mask nothing local survives.
    auto again = styled(QStringLiteral("a strong word"), *body);
    giveTrait(*again, { 2, 6 }, qv::FontTrait::Bold);
    applyStyle(*again, *heading, { 0, 13 });
    EXPECT_FALSE(has(*again, 3, qv::FontTrait::Bold));

    // A piece without attributes starts from the user font and the default paragraph record.
    auto bare = qv::TextStorage::create(QStringLiteral("bare"));
    // Only the two middle letters are styled, and the check at 0 shows that the text outside the
    // range stays bare.
    applyStyle(*bare, *heading, { 1, 2 });
    EXPECT_NE(bare->attribute(qv::FontAttributeName, 1).object<qv::Font>(), nullptr);
    EXPECT_TRUE(bare->attribute(qv::FontAttributeName, 0).isNull());
}

TEST_F(TextAdditionsTest, TellsWhereFormattingDiffersFromTheStyle)
{
    auto text = styled(QStringLiteral("plain bold"), *body);
    giveTrait(*text, { 6, 4 }, qv::FontTrait::Bold);
    // An empty range at the end makes this an insertion: the text grows from 10 to 14 characters,
    // and the new ones have no style.
    text->replaceCharactersInRange({ 10, 0 }, *qv::AttributedString::create(QStringLiteral(" raw")));
    EXPECT_FALSE(attributesDifferFromStyleDefinitionAtLocation(*text, 2));
    EXPECT_TRUE(attributesDifferFromStyleDefinitionAtLocation(*text, 7));
    EXPECT_FALSE(attributesDifferFromStyleDefinitionAtLocation(*text, 11)); // no style there
    // A location at the end of the text counts as differing, whereas unstyled text inside it does
    // not.
    EXPECT_TRUE(attributesDifferFromStyleDefinitionAtLocation(*text, text->length()));
}

TEST_F(TextAdditionsTest, TransformsTextUnderTransformingStyles)
{
    auto upper = child(QStringLiteral("Upper"));
    upper->setTextTransform(QVStyle::TransformUpperCase);
    auto capital = child(QStringLiteral("Capital"));
    capital->setTextTransform(QVStyle::TransformCapitalized);
    auto text = styled(QStringLiteral("the end. straße a tale of two"), *body);
    applyStyle(*text, *upper, { 0, 7 });
    // "straße" is the hard case: its upper case form has seven letters instead of six, so
    // everything after it moves.
    applyStyle(*text, *upper, { 9, 6 });
    applyStyle(*text, *capital, { 16, 13 });
    applyStyleTransformToText(*text);
    EXPECT_EQ(text->string(), QStringLiteral("THE END. STRASSE A Tale Of Two"));
    // The style started at 16 and is now found at 17, still 13 characters long, so attributes have
    // to move along with the longer text.
    EXPECT_EQ(rangesOfStyle(*text, *capital), (QList<qv::Range> { { 17, 13 } }));

    // Text already in its transform is left alone: no edit at all.
    struct Counter : qv::TextStorageDelegate {
        int edits = 0;
        void textStorageDidProcessEditing(qv::TextStorage&, quint64 mask, qv::Range, qint64) override { edits += (mask & 2) ? 1 : 0; }
    } counter;
    // Set only after the first transform, so that its edits are not counted.
    text->setDelegate(&counter);
    applyStyleTransformToText(*text);
    // The counter is destroyed before the storage, which would otherwise keep a pointer to a dead
    // object.
    text->setDelegate(nullptr);
    EXPECT_EQ(counter.edits, 0);
}

TEST_F(TextAdditionsTest, FindsOutlineEntriesAndMarkers)
{
    auto text = qv::TextStorage::create(QStringLiteral("Chapter One\nText here\nChapter Two\n"));
    // Created with an empty range; the lookups below fill in the real one.
    auto one = QVOutline::entryWithRange({}, 1);
    one->setIdentifier(QStringLiteral("h1"));
    auto two = QVOutline::entryWithRange({}, 1);
    two->setIdentifier(QStringLiteral("h2"));
    text->addAttribute(QVOutlineElementAttributeName, one, { 0, 11 });
    text->addAttribute(QVOutlineElementAttributeName, two, { 22, 11 });
    text->addAttribute(QVOutlineElementAttributeName, one, { 12, 4 }); // a second stretch of the same entry

    // The range would end at 43, but the text has only 34 characters, so the search must stop at
    // the end of the text.
    auto entries = outlineEntriesInRange(*text, { 3, 40 });
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].ptr(), one.ptr());
    // The same object is listed once for each stretch it covers, unlike styles, which are listed
    // once.
    EXPECT_EQ(entries[1].ptr(), one.ptr());
    EXPECT_EQ(entries[2].ptr(), two.ptr());
    EXPECT_EQ(two->range(), (qv::Range { 22, 11 }));
    EXPECT_EQ(one->range(), (qv::Range { 12, 4 })); // the last stretch reported
    EXPECT_EQ(outlineEntriesInRange(*text, { 3, 5 }).first()->range(), (qv::Range { 3, 5 })); // clipped to the range

    EXPECT_EQ(rangeOfIdentifier(*text, QStringLiteral("h2")), (qv::Range { 22, 11 }));
    // An unknown identifier gives NotFound with length 0.
    EXPECT_EQ(rangeOfIdentifier(*text, QStringLiteral("h3")), (qv::Range { qv::NotFound, 0 }));

    auto marker = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("m"), { 12, 4 });
    text->addAttribute(QXTextMarkerAttributeName, marker, { 12, 4 });
    EXPECT_EQ(rangeOfMarker(*text, *marker), (qv::Range { 12, 4 }));
    // The marker object still exists, but the answer depends on the attributes in the text, so it
    // is no longer found.
    text->removeAttribute(QXTextMarkerAttributeName, { 0, text->length() });
    EXPECT_EQ(rangeOfMarker(*text, *marker), (qv::Range { qv::NotFound, 0 }));
}

TEST_F(TextAdditionsTest, CollectsSpansInAndNextToARange)
{
    // "[one][two] x [three]" with spans over the bracketed runs.
    auto text = qv::TextStorage::create(QStringLiteral("[one][two] x [three]"));
    qv::Ref<QVTextSpan> one = qv::make<QVTextSpan>();
    qv::Ref<QVTextSpan> two = qv::make<QVTextSpan>();
    qv::Ref<QVTextSpan> three = qv::make<QVTextSpan>();
    text->addAttribute(QVTextSpanAttributeName, one, { 0, 5 });
    text->addAttribute(QVTextSpanAttributeName, two, { 5, 5 });
    text->addAttribute(QVTextSpanAttributeName, three, { 13, 7 });

    // At the very start there is no character before the caret, and only the span that begins
    // there is found.
    auto spans = textSpansInOrAdjacentToRange(*text, { 0, 0 });
    ASSERT_EQ(spans.size(), 1);
    EXPECT_EQ(spans[0].ptr(), one.ptr());
    EXPECT_EQ(one->range(), (qv::Range { 0, 5 }));

    // The two ends of a non-empty range are treated differently: a span ending at its start
    // counts, one starting at its end does not.
    spans = textSpansInOrAdjacentToRange(*text, { 10, 3 }); // "[two]" ends at its start, "[three]" starts at its end
    ASSERT_EQ(spans.size(), 1);
    EXPECT_EQ(spans[0].ptr(), two.ptr());

    spans = textSpansInOrAdjacentToRange(*text, { 7, 8 });
    ASSERT_EQ(spans.size(), 2);
    EXPECT_EQ(spans[0].ptr(), two.ptr());
    EXPECT_EQ(spans[1].ptr(), three.ptr());
    // The range searched ends at 15, yet the span reports its full extent up to 20. Outline
    // entries, by contrast, are clipped.
    EXPECT_EQ(three->range(), (qv::Range { 13, 7 }));

    spans = textSpansInOrAdjacentToRange(*text, { 5, 0 }); // a caret between two spans: both
    ASSERT_EQ(spans.size(), 2);
    EXPECT_TRUE(textSpansInOrAdjacentToRange(*text, { 20, 0 }).size() == 1); // at the end: the span before
    // Spans are looked up under the given attribute name only, so those stored under another name
    // do not appear.
    EXPECT_TRUE(textSpansForAttribute(*text, QVTextSpanPartAttributeName, { 0, 20 }).isEmpty());
}

// A storage that counts how often its runs are read.
class CountingStorage : public qv::TextStorage {
public:
    using qv::TextStorage::TextStorage;
    // Counts a read and leaves the work to the base class. An override hides the base's other
    // overloads of the same name, which the using line below brings back.
    qv::ValueDictionary attributesAtIndex(qint64 index, qv::Range* effectiveRange = nullptr) const override
    {
        ++reads;
        return qv::TextStorage::attributesAtIndex(index, effectiveRange);
    }
    using qv::TextStorage::attributesAtIndex;
    // Mutable because the counting happens in a const method.
    mutable int reads = 0;
};

TEST(TextAdditionsCost, LookupsAroundTheSelectionReadOnlyNearbyRuns)
{
    // 4,000 runs and no span or marker: asked on every change of the selection, the lookups must not
    // walk the text from end to end.
    auto runs = qv::MutableAttributedString::create(QString(16000, u'x'));
    // Each step marks two characters and leaves two bare. The value differs every time, so
    // neighbouring runs cannot be merged into fewer.
    for (qint64 i = 0; i < 16000; i += 4)
        runs->addAttribute(QStringLiteral("k"), i, { i, 2 });
    auto text = qv::make<CountingStorage>(*runs);
    TestTextView view(text);
    view.userChangeRange = { 8000, 3 };
    // Creating the storage and the view may already have read runs, so counting starts here.
    text->reads = 0;
    EXPECT_TRUE(textSpansInOrAdjacentToRange(*text, { 8000, 0 }).isEmpty());
    EXPECT_TRUE(textSpansInOrAdjacentToRange(*text, { 6000, 12 }).isEmpty());
    EXPECT_EQ(rangeForUserCommentChange(view), (qv::Range { 8000, 3 }));
    // The limit is for the three lookups together. A walk over thousands of runs would go far
    // beyond it.
    EXPECT_LT(text->reads, 60);

    // With a span and a marker there, their runs are still found whole.
    auto span = qv::make<QVTextSpan>();
    // The span ends right at the caret and crosses five runs of two characters each, so its range
    // has to be joined from all of them.
    text->addAttribute(QVTextSpanAttributeName, span, { 7990, 10 });
    text->addAttribute(QXTextMarkerAttributeName, QXTextMarker::textMarkerWithIdentifier(QStringLiteral("m"), {}), { 8003, 20 });
    ASSERT_EQ(textSpansInOrAdjacentToRange(*text, { 8000, 0 }).size(), 1);
    EXPECT_EQ(span->range(), (qv::Range { 7990, 10 }));
    // The change range ends at 8003, where the marker begins, and the marker runs to 8023:
    // together 23 characters from 8000.
    EXPECT_EQ(rangeForUserCommentChange(view), (qv::Range { 8000, 23 }));
}

} // namespace
