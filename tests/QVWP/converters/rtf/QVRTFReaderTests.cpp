/*
 * Tests the RTF reader from its control word table up to finished text, attributes and page
 * layout. Most tests pass a short RTF literal to readRTF, which returns the text storage, the
 * document attributes and any error together, and then look up attributes by character index.
 * Those indexes count characters of the resulting text, not of the RTF source, so changing a
 * literal shifts them. Colours are tested on QVRTFDocument directly because the colour table
 * belongs to it. Broken input has two outcomes: structural faults fail with code 101, while input
 * that merely stops early keeps its text and is flagged as truncated.
 */
#include "QVWP/converters/rtf/QVRTFControlTable.h"
#include "QVWP/converters/rtf/QVRTFDocument.h"
#include "QVWP/converters/rtf/RTFTestSupport.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVPageNumberField.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/TextTab.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cstring>

namespace {

// For tests that care about characters alone. A failed read is reported with its source and
// reason, and the text is still returned for the caller's comparison.
QString plainTextOfRTF(const char* rtf)
{
    RTFRead read = readRTF(QByteArray(rtf));
    EXPECT_TRUE(read.ok()) << rtf << " " << read.error.localizedFailureReason().toStdString();
    return read.text();
}

TEST(QVRTFControlTableTests, FindsExactWordsOnly)
{
    // Symbols such as the apostrophe, the asterisk and the brace are looked up in the same table
    // as ordinary words.
    for (const char* word : { "par", "pict", "listtemplateid", "i", "'", "*", "~", "{", "\\", "line", "cell", "nestcell", "row", "intbl", "annotation", "nonshppict", "operator" }) {
        const QVRTFControlWord* record = QVRTFControlTable_Find(word, unsigned(std::strlen(word)));
        ASSERT_NE(record, nullptr) << word;
        EXPECT_STREQ(record->name, word);
    }
    // The lookup is case-sensitive and must match the full length: "pars" begins with a known word
    // but is not one. The byte 0xE9 lies outside ASCII and is negative where char is signed, so it
    // must not upset a lookup that computes with characters.
    EXPECT_EQ(QVRTFControlTable_Find("PAR", 3), nullptr);
    EXPECT_EQ(QVRTFControlTable_Find("", 0), nullptr);
    EXPECT_EQ(QVRTFControlTable_Find("pars", 4), nullptr);
    EXPECT_EQ(QVRTFControlTable_Find("listoverridetables", 18), nullptr);
    EXPECT_EQ(QVRTFControlTable_Find("rows", 4), nullptr);
    EXPECT_EQ(QVRTFControlTable_Find("lin\xe9", 4), nullptr);
    // Every record is found under its own name and token numbers are unique.
    unsigned count = 0;
    const QVRTFControlWord* records = QVRTFControlTable_Records(&count);
    // Adding or removing a control word means updating this count.
    EXPECT_EQ(count, 188u);
    QSet<int> tokens;
    for (unsigned i = 0; i < count; ++i) {
        // Comparing addresses, not names, also catches duplicates: if two records shared a name,
        // the lookup could return just one of them and the other would fail.
        EXPECT_EQ(QVRTFControlTable_Find(records[i].name, unsigned(std::strlen(records[i].name))), &records[i]);
        EXPECT_FALSE(tokens.contains(records[i].token)) << records[i].name;
        tokens.insert(records[i].token);
    }
}

TEST(QVRTFReaderTests, TokensAndCharacters)
{
    struct Case {
        const char* rtf;
        QString expected;
    };
    const Case cases[] = {
        { "", QString() },
        { "{\\rtf1 a\\par b}", "a\nb" },
        { "{\\rtf1 a\\\nb\r\nc}", "a\nbc" },
        { "{\\rtf1 a}trailing \\'zz", "a" },
        { "{\\rtf1 \\tab x\\~y\\emdash\\lquote\\{\\}\\\\}", QString::fromUtf8("\tx\u00a0y\u2014\u2018{}\\") },
        { "{\\rtf1{\\fonttbl{\\f0 Times;}}\\f0 caf\\'e9}", QString::fromUtf8("café") },
        { "{\\rtf1{\\fonttbl{\\f1\\fcharset128 MS Mincho;}}\\f1 \\'82\\'a0}", QString::fromUtf8("\u3042") },
        { "{\\rtf1 \\u8220 x\\u8221\\'94.}", QString::fromUtf8("\u201c\u201d.") },
        { "{\\rtf1 \\uc2\\u8220\\'93\\'94 y}", QString::fromUtf8("\u201c y") },
        { "{\\rtf1 \\u-4064?}", QString(QChar(0xF020)) },
        { "{\\rtf1 {\\*\\unknownword hidden}shown}", "shown" },
        { "{\\rtf1 {\\unknownword kept}\\line\\page .}", QString::fromUtf8("kept\u2028.") },
        { "{\\rtf1 a{\\footnote note}{\\info{\\title T}}b}", "ab" },
        { "{\\rtf1\\ansi\\ansicpg1251 \xc0\\'c0}", QString::fromUtf8("\u0410\u00c0") },
        { "{\\rtf1 {\\upr{ansi}{\\*\\ud{\\u955 x}}}.}", QString::fromUtf8("\u03bb.") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(plainTextOfRTF(c.rtf), c.expected) << c.rtf;
}

TEST(QVRTFReaderTests, StructuralFaultsFailTheRead)
{
    for (const char* rtf : { "plain text", "{\\rtf1 \\'g1}", "{\\rtf1 \\bin4 xxxx}", "{\\rtf1 {\\footnote \\bin2 xx}}", "{\\rtf1 {\\ud x}}" }) {
        RTFRead read = readRTF(QByteArray(rtf));
        EXPECT_FALSE(read.ok()) << rtf;
        EXPECT_EQ(read.error.code(), 101) << rtf;
        EXPECT_EQ(read.error.localizedDescription(), QStringLiteral("The file is corrupted or is not an RTF file.")) << rtf;
    }
}

TEST(QVRTFReaderTests, TruncatedInputKeepsWhatWasRead)
{
    // The inputs stop in plain text, in a hex escape, after a minus sign and inside a colour
    // table. The unfinished piece is dropped and the text before it is kept, so a read like this
    // counts as successful.
    for (const char* rtf : { "{\\rtf1 {\\b bold\\par} plain te", "{\\rtf1 one\\par two\\'e", "{\\rtf1 one\\par two\\li-", "{\\rtf1 one\\par two{\\colortbl;\\red2" }) {
        RTFRead read = readRTF(QByteArray(rtf));
        ASSERT_TRUE(read.ok()) << rtf;
        EXPECT_TRUE(read.text().startsWith(QStringLiteral("bold\n plain te")) || read.text().startsWith(QStringLiteral("one\ntwo"))) << rtf;
        EXPECT_TRUE(read.attributes.value(QVRTFTruncatedDocumentAttribute).toBool()) << rtf;
    }
    // A complete document lacks the attribute altogether, so callers can test for its presence.
    EXPECT_FALSE(readRTF("{\\rtf1 whole}").attributes.contains(QVRTFTruncatedDocumentAttribute));
    // Cut inside the very first word: nothing to read, and nothing thrown.
    for (const char* rtf : { "\\", "\\'4", "\\b-" }) {
        // Although these do not start with an RTF header, they end before the first word is
        // complete, so they count as empty and not as corrupt.
        RTFRead read = readRTF(QByteArray(rtf));
        EXPECT_TRUE(read.ok()) << rtf;
        EXPECT_TRUE(read.text().isEmpty()) << rtf;
    }
}

TEST(QVRTFReaderTests, HostileInputStaysBounded)
{
    // Nesting far deeper than the limit, a huge fallback count, an endless name and a giant parameter.
    QByteArray deep = "{\\rtf1 a" + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "b}";
    // The "x" lies beyond the depth limit and is dropped. Closing braces must still be counted for
    // groups that were not kept, or the "b" after them would be lost or end up at the wrong level.
    EXPECT_EQ(readRTF(deep).text(), QStringLiteral("ab"));
    // The count is the largest 32-bit signed value. The "x" is consumed as fallback, and skipping
    // must end with the group instead of running on.
    EXPECT_EQ(plainTextOfRTF("{\\rtf1 \\uc2147483647\\u65 x}"), QStringLiteral("A"));
    // The overlong name counts as an unknown word, and the space after it is its delimiter, so
    // just "z" remains.
    EXPECT_EQ(readRTF("{\\rtf1 \\" + QByteArray(5000, 'q') + " z}").text(), QStringLiteral("z"));
    // Both numbers exceed 64-bit or 32-bit range. The test asks that the text survive, not that
    // the size or indent have a particular value.
    EXPECT_EQ(plainTextOfRTF("{\\rtf1 \\fs99999999999999999999 \\li-99999999999999 big}"), QStringLiteral("big"));
    QByteArray fields = "{\\rtf1 ";
    // Opens 2000 fields without a group around any of them; the read merely has to finish
    // successfully.
    for (int i = 0; i < 2000; ++i)
        fields += "\\field";
    EXPECT_TRUE(readRTF(fields + "x}").ok());
    // Unbalanced braces inside destinations are absorbed by the group bookkeeping.
    EXPECT_TRUE(readRTF("{\\rtf1 {\\fonttbl}}}}} x}").ok());
}

TEST(QVRTFReaderTests, ColorTableAndColors)
{
    auto document = qv::make<QVRTFDocument>();
    // The lone semicolon at the start of the table is an entry of its own, index 0, so the table
    // has two colours and red is index 1. \cf9 points past the end.
    ASSERT_TRUE(document->initWithData("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}{\\cf1 red}\\cf9 plain}", nullptr));
    ASSERT_EQ(document->colorTable().size(), 2);
    EXPECT_EQ(document->colorAtIndex(1)->redComponent(), 1.0);
    EXPECT_EQ(document->colorAtIndex(0)->redComponent(), 0.0);
    EXPECT_EQ(document->colorAtIndex(2), nullptr);
    const auto& body = *document->textStorage();
    EXPECT_TRUE(body.attribute(qv::ForegroundColorAttributeName, 0).object<qv::Color>()->isEqual(*document->colorAtIndex(1)));
    // The text is "redplain", so index 4 lies in "plain". An index outside the table leaves no
    // colour attribute, rather than a black or a leftover red one.
    EXPECT_TRUE(body.attribute(qv::ForegroundColorAttributeName, 4).isNull());
}

// The reference points into the storage held by the read result, so that result must outlive it.
// The index must fall on text that has a paragraph style, since the lookup is dereferenced without
// a check.
const qv::ParagraphStyle& paragraphAt(const RTFRead& read, qint64 index)
{
    return *read.storage->attribute(qv::ParagraphStyleAttributeName, index).object<qv::ParagraphStyle>();
}

TEST(QVRTFReaderTests, ParagraphFormatting)
{
    RTFRead read = readRTF("{\\rtf1 \\li720\\fi-360 a\\par\\pard\\fi-360\\li720 b\\par\\pard\\sl-240 c\\par\\pard\\sl360\\slmult1 d\\par"
                           "\\pard\\ri1440\\qc e\\par\\pard\\tqc\\tx2880\\tx100 f\\par\\pard{\\pard\\qr g\\par}h}");
    ASSERT_TRUE(read.ok());
    const QString t = read.text();
    // Finds a paragraph by the first occurrence of its letter, so the letters in the sample must
    // stay distinct.
    const auto at = [&](const char* s) -> const qv::ParagraphStyle& { return paragraphAt(read, t.indexOf(QLatin1String(s))); };
    EXPECT_EQ(at("a").headIndent(), 36);
    EXPECT_EQ(at("a").firstLineHeadIndent(), 18);
    EXPECT_EQ(at("b").headIndent(), 36);
    EXPECT_EQ(at("b").firstLineHeadIndent(), 18);
    EXPECT_EQ(at("c").minimumLineHeight(), 12);
    EXPECT_EQ(at("c").maximumLineHeight(), 12);
    EXPECT_EQ(at("d").lineHeightMultiple(), 1.5);
    EXPECT_EQ(at("d").minimumLineHeight(), 0);
    // The tail indent is not the 72 points that \ri1440 stands for, but a positive position of
    // 360.
    EXPECT_EQ(at("e").tailIndent(), 360);
    EXPECT_EQ(at("e").alignment(), 2);
    // The source sets the stop at 2880 twips before the one at 100, yet the result is sorted by
    // location: 5 points, then 144. \tqc applies to the \tx that follows it.
    ASSERT_EQ(at("f").tabStops().size(), 2);
    EXPECT_EQ(at("f").tabStops()[0]->location(), 5);
    EXPECT_EQ(at("f").tabStops()[1]->tabStopType(), qv::TextTab::Center);
    EXPECT_EQ(at("f").tabStops()[1]->location(), 144);
    EXPECT_EQ(at("g").alignment(), 1);
    EXPECT_EQ(at("h").alignment(), at("a").alignment()); // the group's \pard\qr ended with it
}

TEST(QVRTFReaderTests, CharacterFormatting)
{
    // The text runs together as "bolditalicunderlinesizeplain": bold starts at 0, italic at 4,
    // under at 10, line at 15, size at 19. The indexes below depend on these offsets. \fs counts
    // half points, so 25 means 12.5.
    RTFRead read = readRTF("{\\rtf1 {\\b bold}{\\i italic}{\\ul under\\ulnone line}{\\fs25 size}\\b0 plain}");
    ASSERT_TRUE(read.ok());
    const auto font = [&](qint64 i) { return read.storage->attribute(qv::FontAttributeName, i).object<qv::Font>(); };
    EXPECT_TRUE((font(0)->traits() & qv::FontTrait::Bold));
    EXPECT_FALSE((font(0)->traits() & qv::FontTrait::Italic));
    EXPECT_TRUE((font(4)->traits() & qv::FontTrait::Italic));
    EXPECT_EQ(read.storage->attribute(qv::UnderlineStyleAttributeName, 10).toInteger(), 1);
    EXPECT_TRUE(read.storage->attribute(qv::UnderlineStyleAttributeName, 15).isNull());
    EXPECT_EQ(font(20)->pointSize(), 12.5);
    EXPECT_FALSE((font(read.text().indexOf(QLatin1String("plain")))->traits() & qv::FontTrait::Bold));
}

TEST(QVRTFReaderTests, FieldsBecomeLinksAndPageNumbers)
{
    // The body becomes "site text 9", with "site" at 0, "text" at 5 and "9" at 10. An address that
    // is not a URL keeps its result text but gets no link. PAGEREF is not a page number field, so
    // its "9" stays ordinary text.
    RTFRead read = readRTF("{\\rtf1 {\\field{\\*\\fldinst{ HYPERLINK \"https://example.com/a?b=1\" }}{\\fldrslt{\\ul site}}} "
                           "{\\field{\\*\\fldinst HYPERLINK \"not a url\"}{\\fldrslt text}} "
                           "{\\field{\\*\\fldinst PAGEREF x}{\\fldrslt 9}}"
                           "{\\header {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}\\par}}");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.text(), QStringLiteral("site text 9"));
    EXPECT_EQ(read.storage->attribute(qv::LinkAttributeName, 0).toUrl(), QUrl(QStringLiteral("https://example.com/a?b=1")));
    EXPECT_TRUE(read.storage->attribute(qv::LinkAttributeName, 5).isNull());
    EXPECT_TRUE(read.storage->attribute(QVTextSpanAttributeName, 10).isNull());
    EXPECT_TRUE(read.attributes.value(QStringLiteral("hasLinks")).toBool());

    // Header text does not enter the body; it is found on the master page named "Standard" in the
    // document attributes.
    auto* page = read.attributes.value(QVMasterPagesKey).toDictionary().value(QStringLiteral("Standard")).object<QVMasterPage>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->header());
    EXPECT_TRUE(page->hasHeaders());
    // The \par that ends the header leaves no newline in the stored string.
    EXPECT_EQ(page->header()->string(), QStringLiteral("3"));
    auto* field = page->header()->attribute(QVTextSpanAttributeName, 0).object<QVPageNumberField>();
    ASSERT_NE(field, nullptr);
    // The field object holds 4 although the displayed result is 3, so the number and the header's
    // text differ by one.
    EXPECT_EQ(field->pageNumber(), 4);
    // A link with an empty address must not set hasLinks, which would otherwise announce links
    // that the text does not contain.
    EXPECT_FALSE(readRTF("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"\"}{\\fldrslt x}}}").attributes.contains(QStringLiteral("hasLinks")));
}

TEST(QVRTFReaderTests, PageLayoutAndSelection)
{
    // Page sizes and margins are divided by 20 as well: 11900 by 16840 twips is 595 by 842 points,
    // margins of 1440, 1000 and 1800 give 72, 50 and 90, and \headery500 gives 25.
    RTFRead read = readRTF("{\\rtf1\\paperw11900\\paperh16840\\margl1440\\margr1000\\margt1800\\margb1440\\headery500\\nisusselectstart2\\nisusselectlength1 text}");
    ASSERT_TRUE(read.ok());
    auto* page = read.attributes.value(QVMasterPagesKey).toDictionary().value(QStringLiteral("Standard")).object<QVMasterPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pageLayout()->pageWidth(), 595);
    EXPECT_EQ(page->pageLayout()->pageHeight(), 842);
    EXPECT_EQ(read.attributes.value(NSLeftMarginDocumentAttribute).toDouble(), 72);
    EXPECT_EQ(read.attributes.value(NSRightMarginDocumentAttribute).toDouble(), 50);
    EXPECT_EQ(read.attributes.value(NSTopMarginDocumentAttribute).toDouble(), 90);
    EXPECT_EQ(page->pageLayout()->headerSpacing(), 25);
    // The selection is nested two dictionaries deep and stored as a string of location and length,
    // so start 2 and length 1 read "{2, 1}".
    EXPECT_EQ(read.attributes.value(QXSettingsDocumentAttribute).toDictionary().value(QStringLiteral("documentSettings")).toDictionary().value(QStringLiteral("selectedRange")).toString(),
        QStringLiteral("{2, 1}"));
    // A default read has the default page and no selection.
    RTFRead plain = readRTF("{\\rtf1 x}");
    EXPECT_EQ(plain.attributes.value(NSLeftMarginDocumentAttribute).toDouble(), 90);
    EXPECT_EQ(plain.attributes.value(NSTopMarginDocumentAttribute).toDouble(), 72);
    EXPECT_FALSE(plain.attributes.contains(QXSettingsDocumentAttribute));
    // The paper words without digits give a US Letter page: 8.5 by 11 inches.
    RTFRead letter = readRTF("{\\rtf1\\paperw11900\\paperh16840\\paperw\\paperh x}");
    auto* letterPage = letter.attributes.value(QVMasterPagesKey).toDictionary().value(QStringLiteral("Standard")).object<QVMasterPage>();
    ASSERT_NE(letterPage, nullptr);
    EXPECT_EQ(letterPage->pageLayout()->pageWidth(), 612);
    EXPECT_EQ(letterPage->pageLayout()->pageHeight(), 792);
}

} // namespace
