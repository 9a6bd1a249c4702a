#include "QVWP/storage/QVStyledTextStorage.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "platform/foundation/Exception.h"
#include "QVWP/storage/TextTestSupport.h"

#include <gtest/gtest.h>

namespace {

class StyledTextStorageTest : public ::testing::Test {
protected:
    qv::Ref<QVStyle> a = qv::make<QVStyle>();
    qv::Ref<QVStyle> b = qv::make<QVStyle>();

    // A storage over `text` whose characters carry the styles named in `pattern` ('A', 'B', or '.' for none),
    // made without processing so the paragraphs are not yet fixed.
    qv::Ref<QVStyledTextStorage> storage(const QString& text, const QString& pattern)
    {
        auto string = qv::MutableAttributedString::create(text);
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            if (pattern[i] != u'.')
                string->addAttribute(QVParagraphStyleAttributeName, pattern[i] == u'A' ? a : b, { i, 1 });
        }
        return qv::make<QVStyledTextStorage>(string.ptr());
    }

    // One letter per character: A, B, D (a default paragraph style) or '.' (none).
    QString pattern(const qv::AttributedString& text)
    {
        QString letters;
        for (qint64 i = 0; i < text.length(); ++i) {
            auto* style = text.attribute(QVParagraphStyleAttributeName, i).object<QVStyle>();
            letters += !style ? u'.' : style == a.ptr() ? u'A'
                : style == b.ptr()                      ? u'B'
                : style->isDefaultStyle()               ? u'D'
                                                        : u'?';
        }
        return letters;
    }
};

TEST_F(StyledTextStorageTest, GivesEveryParagraphOfTheRangeOneStyle)
{
    struct Case {
        const char* text;
        const char* before;
        qv::Range range;
        const char* after;
    };
    const Case cases[] = {
        { "abcd\n", "ABBBB", { 0, 5 }, "AAAAA" }, // the first character's style wins
        { "abcd\n", "..BBB", { 2, 1 }, "BBBBB" }, // unstyled start: the style after it
        { "abcd\n", "....B", { 0, 5 }, "DDDDD" }, // a style only on the newline: default
        { "abcd\n", ".....", { 0, 0 }, "DDDDD" }, // no style at all: default (an empty range still fixes)
        { "abcd\n", "...B.", { 0, 5 }, "DDDDD" }, // one styled character with nothing after it: default
        { "ab\ncd\nef", "AB.BBBA.", { 0, 6 }, "AAABBBA." }, // paragraph by paragraph, only those of the range
        { "ab\ncd\nef", "AB.BBBA.", { 7, 1 }, "AB.BBBAA" }, // a last paragraph without terminator
        { "abc", "AAA", { 0, 3 }, "AAA" }, // already uniform
        { "ab\ncd\nef\n", "AAAAABBBB", { 0, 9 }, "AAAAAABBB" }, // a style running on into the next paragraph
        { "ab\r\ncd\n", "AAABBBB", { 0, 7 }, "AAAABBB" }, // the LF of CR LF belongs to the paragraph before
        { "ab\ncd\nef", "AAA..BBB", { 0, 8 }, "AAADDDBB" }, // an unstyled paragraph between styled ones
        { "ab\ncd\nef", "ABA..BBB", { 4, 0 }, "ABADDDBB" }, // an empty range fixes its paragraph only
    };
    for (const Case& c : cases) {
        auto text = storage(QString::fromUtf8(c.text), QString::fromUtf8(c.before));
        text->fixParagraphStyleAttributeInRange(c.range);
        EXPECT_EQ(pattern(*text), QString::fromUtf8(c.after)) << c.text << " " << c.before;
    }
}

TEST_F(StyledTextStorageTest, ParagraphsWithoutStyleShareOneDefaultStyle)
{
    auto text = storage(QStringLiteral("one\ntwo\n"), QStringLiteral("........"));
    text->fixParagraphStyleAttributeInRange({ 0, 8 });
    auto* first = text->attribute(QVParagraphStyleAttributeName, 0).object<QVStyle>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isDefaultStyle());
    EXPECT_EQ(text->attribute(QVParagraphStyleAttributeName, 5).object<QVStyle>(), first);
    qv::Range run;
    text->attribute(QVParagraphStyleAttributeName, 0, &run, { 0, 8 });
    EXPECT_EQ(run, (qv::Range { 0, 8 }));
}

TEST_F(StyledTextStorageTest, RefusesARangePastTheEndAndIgnoresAnEmptyText)
{
    auto empty = QVStyledTextStorage::create();
    empty->fixParagraphStyleAttributeInRange({ 0, 0 });
    EXPECT_EQ(empty->length(), 0);

    auto text = storage(QStringLiteral("abc"), QStringLiteral("A.."));
    for (const qv::Range range : { qv::Range { 2, 5 }, qv::Range { 4, 0 }, qv::Range { qv::NotFound, 1 } }) {
        try {
            text->fixParagraphStyleAttributeInRange(range);
            ADD_FAILURE() << "no exception for " << range.toString().toStdString();
        } catch (const qv::Exception& exception) {
            EXPECT_EQ(exception.name(), QString::fromLatin1(qv::ExceptionName::InternalInconsistency));
            EXPECT_EQ(exception.reason(), QStringLiteral("Range out of bounds in fixParagraphStyleAttributeInRange:"));
        }
    }
    EXPECT_EQ(pattern(*text), QStringLiteral("A.."));
}

TEST_F(StyledTextStorageTest, FixesEveryProcessedEditUnlessSuppressed)
{
    auto text = storage(QStringLiteral("first\nsecond\n"), QStringLiteral("AAAAAABBBBBBB"));
    text->beginEditing();
    text->setAttributes({}, { 0, 2 }); // unstyled start of the first paragraph
    text->addAttribute(QVParagraphStyleAttributeName, a, { 8, 2 }); // a stray style inside the second
    text->endEditing();
    EXPECT_EQ(pattern(*text), QStringLiteral("AAAAAABBBBBBB"));

    text->setSuppressParagraphStyleFixing(true);
    text->setAttributes({}, { 0, 6 });
    EXPECT_EQ(pattern(*text), QStringLiteral("......BBBBBBB"));
    EXPECT_FALSE(text->isInFontSetChanged());
}

TEST_F(StyledTextStorageTest, TypingKeepsParagraphsUniformAndCounted)
{
    auto text = storage(QStringLiteral("ab\n"), QStringLiteral("AAA"));
    text->replaceCharactersInRange({ 3, 0 }, QStringLiteral("new words\nmore"));
    EXPECT_EQ(text->wordCount(), 3); // the two words typed, and "more"; "ab" was never counted
    EXPECT_EQ(pattern(*text), QStringLiteral("AAAAAAAAAAAAAAAAA"));
}

} // namespace
