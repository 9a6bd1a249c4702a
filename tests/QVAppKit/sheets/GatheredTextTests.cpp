#include "QVAppKit/editors/sheets/QVGatheredText.h"
#include "QVAppKit/editors/sheets/QVParagraphStyleRuns.h"

#include "QVWP/storage/QVXMLStorage.h"

#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachment.h"

#include <gtest/gtest.h>

#include <random>

namespace {

const QString Mark = QStringLiteral("Mark");

qv::ValueDictionary marked(qint64 value)
{
    return { { Mark, value } };
}

qv::Ref<qv::ParagraphStyle> indented(double indent)
{
    qv::Ref<qv::MutableParagraphStyle> style = qv::MutableParagraphStyle::create();
    style->setHeadIndent(indent);
    return style;
}

// What a list or a cell does to its paragraphs, in small: a style indented once more, up to a limit;
// runs without a style, or at the limit, are left alone.
qv::RefPtr<qv::ParagraphStyle> indentMore(const qv::ParagraphStyle* style)
{
    if (!style || style->headIndent() >= 3)
        return nullptr;
    return qv::RefPtr<qv::ParagraphStyle>(indented(style->headIndent() + 1));
}

// Each run's length and attributes, equal neighbours joined.
std::vector<std::pair<qint64, qv::ValueDictionary>> runsOf(const qv::AttributedString& text)
{
    std::vector<std::pair<qint64, qv::ValueDictionary>> runs;
    for (qv::RunArray::Run& run : text.runsInRange({ 0, text.length() }))
        runs.emplace_back(run.length, std::move(run.attributes));
    return runs;
}

// The runs a walk gives over a range are the clipped runs the look-ups give, in order.
void expectWalkMatchesLookups(const qv::AttributedString& text, qv::Range range)
{
    std::vector<std::pair<qv::Range, qv::ValueDictionary>> walked, looked;
    text.forEachRun(range, [&](qv::Range run, const qv::ValueDictionary& attributes) { walked.push_back({ run, attributes }); });
    for (qint64 i = range.location; i < range.end();) {
        qv::Range run;
        const qv::ValueDictionary attributes = text.attributesAtIndex(i, &run);
        ASSERT_TRUE(run.contains(i));
        const qv::Range clipped = qv::Range::intersection(run, range);
        looked.push_back({ clipped, attributes });
        i = clipped.end();
    }
    EXPECT_EQ(walked, looked) << "walk over " << range.location << "+" << range.length;
}

} // namespace

// A model check: the edits a flow makes (mostly appends and changes near the end, now and then anywhere)
// leave the gathered text with the characters and attributes an attributed string has after the same
// edits, read through every primitive.
TEST(SheetGatheredText, RandomEditsMatchAnAttributedString)
{
    for (const unsigned seed : { 1u, 7u, 42u }) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto gathered = QVGatheredText::create();
        auto model = qv::MutableAttributedString::create();
        const auto both = [&](const auto& edit) {
            edit(*gathered);
            edit(*model);
        };
        for (int step = 0; step < 600; ++step) {
            const qint64 length = model->length();
            // Most edits fall at or just before the end, as a flow's do.
            qint64 location = length ? qint64(random() % (length + 1)) : 0;
            if (step % 4 != 0)
                location = length - qint64(random() % std::min<qint64>(length + 1, 6));
            const qint64 span = length - location ? qint64(random() % std::min<qint64>(length - location + 1, 12)) : 0;
            const qv::Range range { location, span };
            const qint64 value = qint64(random() % 3);
            const QString letters(int(random() % 5), QChar(u'a' + char16_t(value)));
            // Two styles equal but not the same, and a third.
            static const qv::Ref<qv::ParagraphStyle> styles[] = { indented(0), indented(0), indented(2) };
            switch (random() % 9) {
            case 0:
            case 1:
                both([&](qv::MutableAttributedString& text) { text.replaceCharactersInRange({ length, 0 }, letters, marked(value)); });
                break;
            case 2:
                both([&](qv::MutableAttributedString& text) { text.replaceCharactersInRange(range, letters, marked(value)); });
                break;
            case 3:
                // New characters take the attributes of their place.
                both([&](qv::MutableAttributedString& text) { text.replaceCharactersInRange(range, letters.isEmpty() ? QStringLiteral("\n") : letters); });
                break;
            case 4:
                both([&](qv::MutableAttributedString& text) { text.deleteCharactersInRange(range); });
                break;
            case 5:
                if (value == 2)
                    both([&](qv::MutableAttributedString& text) { text.removeAttribute(Mark, range); });
                else
                    both([&](qv::MutableAttributedString& text) { text.addAttribute(Mark, value, range); });
                break;
            case 6: {
                const std::vector<qv::RunArray::Run> runs { { 2, marked(value) }, { 0, marked(1) }, { 1, marked(value) }, { 3, {} } };
                both([&](qv::MutableAttributedString& text) { text.replaceCharactersWithRuns(range, QStringLiteral("xyzuvw"), runs); });
                break;
            }
            case 7: {
                // A text node's UTF-8 appended as it decodes: accents, a pair of surrogates, a leading
                // byte-order mark.
                static const QByteArray pieces[] = { "ab", "\xC3\xA9t\xC3\xA9", "\xF0\x9F\x98\x80!", "\xEF\xBB\xBFz" };
                const QByteArray& bytes = pieces[random() % 4];
                ASSERT_EQ(gathered->appendUTF8(bytes, marked(value)), QString::fromUtf8(bytes).size());
                model->replaceCharactersInRange({ length, 0 }, QString::fromUtf8(bytes), marked(value));
                break;
            }
            case 8: {
                // Paragraph styles set, then changed run by run as lists and cells change them: the
                // gathered text changes its runs in place, the attributed string through addAttribute.
                const qv::Ref<qv::ParagraphStyle>& style = styles[random() % 3];
                if (value == 0)
                    both([&](qv::MutableAttributedString& text) { text.addAttribute(qv::ParagraphStyleAttributeName, style, range); });
                else
                    both([&](qv::MutableAttributedString& text) { QVParagraphStyleRuns::change(text, range, indentMore); });
                break;
            }
            }
            ASSERT_EQ(gathered->string(), model->string()) << "step " << step;
            ASSERT_EQ(runsOf(*gathered), runsOf(*model)) << "step " << step;
            const qint64 from = gathered->length() ? qint64(random() % gathered->length()) : 0;
            expectWalkMatchesLookups(*gathered, { from, gathered->length() - from });
        }
    }
}

// Text appended in the attributes of the run before it joins that run; taking the text hands over the
// characters and runs and leaves it empty.
TEST(SheetGatheredText, AppendingJoinsEqualRunsAndTakingEmptiesIt)
{
    auto gathered = QVGatheredText::create();
    gathered->appendString(QStringLiteral("one "), marked(1));
    gathered->appendString(QStringLiteral("two"), marked(1));
    gathered->appendString(QStringLiteral("\n"), marked(2));
    ASSERT_EQ(gathered->runs().size(), 2u);
    EXPECT_EQ(gathered->runs()[0].length, 7);

    auto [text, runs] = gathered->take();
    EXPECT_EQ(text, QStringLiteral("one two\n"));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].length, 1);
    EXPECT_TRUE(runs[1].attributes == marked(2));
    EXPECT_EQ(gathered->length(), 0);
    EXPECT_TRUE(gathered->runs().empty());
}

// A text in attributes equal to its run's but of another dictionary joins the run however often it comes;
// once the run's attributes change, that text no longer joins it.
TEST(SheetGatheredText, EqualDictionariesJoinUntilTheRunChanges)
{
    const qv::ValueDictionary kept { { qv::ParagraphStyleAttributeName, indented(1) } };
    const qv::ValueDictionary alike { { qv::ParagraphStyleAttributeName, indented(1) } };
    ASSERT_FALSE(kept.isSharedWith(alike));
    auto gathered = QVGatheredText::create();
    gathered->appendString(QStringLiteral("a"), kept);
    gathered->appendString(QStringLiteral("b"), alike);
    gathered->appendString(QStringLiteral("c"), alike);
    ASSERT_EQ(gathered->runs().size(), 1u);

    gathered->changeParagraphStyles({ 0, 3 }, indentMore);
    gathered->appendString(QStringLiteral("d"), alike);
    ASSERT_EQ(gathered->runs().size(), 2u);
    EXPECT_EQ(gathered->runs()[0].length, 3);
    EXPECT_EQ(gathered->runs()[0].attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>()->headIndent(), 2);
    EXPECT_TRUE(gathered->runs()[1].attributes == alike);

    gathered->setAttributes(marked(1), { 0, 4 });
    gathered->appendString(QStringLiteral("e"), alike);
    ASSERT_EQ(gathered->runs().size(), 2u);
    EXPECT_EQ(gathered->runs()[1].length, 1);
}

// Ranges outside the text are refused as an attributed string refuses them.
TEST(SheetGatheredText, RangesOutsideTheTextAreRangeErrors)
{
    auto gathered = QVGatheredText::create();
    gathered->appendString(QStringLiteral("abc"), marked(1));
    const auto reason = [](const auto& edit) {
        try {
            edit();
        } catch (const qv::Exception& exception) {
            return exception.name();
        }
        return QString();
    };
    EXPECT_EQ(reason([&] { gathered->attributesAtIndex(3); }), QStringLiteral("NSRangeException"));
    EXPECT_EQ(reason([&] { gathered->replaceCharactersInRange({ 2, 2 }, QStringLiteral("x")); }), QStringLiteral("NSRangeException"));
    EXPECT_EQ(reason([&] { gathered->setAttributes(marked(2), { 4, 0 }); }), QStringLiteral("NSRangeException"));
    EXPECT_EQ(gathered->string(), QStringLiteral("abc"));
}

// A gathered text needs no fixing exactly when a storage's own fix-ups, given the same runs, change
// nothing: runs meeting inside a paragraph (a CR and LF are one separator) must hold equal paragraph
// styles, and an attachment must sit on U+FFFC.
TEST(SheetGatheredText, NeedsNoFixingExactlyWhenTheStorageFixesNothing)
{
    const qv::Ref<qv::ParagraphStyle> plain = indented(0), alike = indented(0), deep = indented(5);
    const auto styled = [](const qv::Ref<qv::ParagraphStyle>& style) { return qv::ValueDictionary { { qv::ParagraphStyleAttributeName, style } }; };
    qv::ValueDictionary attached = styled(plain);
    attached.insert(qv::AttachmentAttributeName, qv::TextAttachment::create());
    const QString object(QChar(qv::AttachmentCharacter));
    const struct {
        const char* name;
        std::vector<std::pair<QString, qv::ValueDictionary>> pieces;
        bool needsNoFixing;
    } cases[] = {
        { "two styles in one paragraph", { { QStringLiteral("a"), styled(plain) }, { QStringLiteral("b"), styled(deep) } }, false },
        { "equal styles, not the same", { { QStringLiteral("a"), styled(plain) }, { QStringLiteral("b"), styled(alike) } }, true },
        { "a style per paragraph", { { QStringLiteral("a\n"), styled(plain) }, { QStringLiteral("b"), styled(deep) } }, true },
        { "after a paragraph separator", { { QStringLiteral("a\u2029"), styled(plain) }, { QStringLiteral("b"), styled(deep) } }, true },
        { "after a lone CR", { { QStringLiteral("a\r"), styled(plain) }, { QStringLiteral("b"), styled(deep) } }, true },
        { "between CR and LF", { { QStringLiteral("a\r"), styled(plain) }, { QStringLiteral("\nb"), styled(deep) } }, false },
        { "after CR and LF", { { QStringLiteral("a\r\n"), styled(plain) }, { QStringLiteral("b"), styled(deep) } }, true },
        { "inside a run's paragraph", { { QStringLiteral("a\nb"), styled(plain) }, { QStringLiteral("c"), styled(deep) } }, false },
        { "an attachment on its character", { { QStringLiteral("a"), styled(plain) }, { object, attached } }, true },
        { "an attachment on a letter", { { QStringLiteral("a"), styled(plain) }, { QStringLiteral("x") + object, attached } }, false },
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        auto gathered = QVGatheredText::create();
        for (const auto& [text, attributes] : example.pieces)
            gathered->appendString(text, attributes);
        EXPECT_EQ(gathered->needsNoFixing(), example.needsNoFixing);

        auto storage = QVXMLStorage::create();
        storage->replaceCharactersWithRuns({ 0, 0 }, gathered->string(), std::vector<qv::RunArray::Run>(gathered->runs()));
        bool unchanged = true;
        for (qint64 index = 0; index < gathered->length(); ++index)
            unchanged = unchanged && storage->attributesAtIndex(index) == gathered->attributesAtIndex(index);
        EXPECT_EQ(unchanged, example.needsNoFixing);
    }
}
