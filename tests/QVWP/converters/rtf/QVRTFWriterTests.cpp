/*
 * Writes styled text to RTF with QVRTFWriter and compares the bytes with literal fragments, so a
 * changed space or word order in the output can fail a test. The input is either one plain
 * attributed string or paragraphs put together by a StyledTextBuilder, whose document attributes
 * some tests pass along as well. Two tests also feed the bytes to readRTF and expect the same text
 * back, which ties the writer to the importer. QVRTFDWriter has one test, for the choice between a
 * single file and a folder.
 */
#include "QVWP/converters/rtf/QVRTFWriter.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/StyledTextBuilder.h"
#include "QVWP/converters/rtf/QVStyleRTFAdditions.h"
#include "QVWP/converters/rtf/RTFTestSupport.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/textobjects/QVPageNumberField.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"

#include <gtest/gtest.h>

namespace {

// A failed write is recorded with EXPECT_TRUE because ASSERT macros return without a value and so
// cannot be used in a function that returns one. The caller goes on with empty bytes: its checks
// for present words fail too, but checks for absent words would pass.
QByteArray write(const qv::AttributedString& text, const qv::ValueDictionary* attributes = nullptr)
{
    std::optional<QByteArray> rtf = QVRTFWriter::dataFromAttributedString(text, attributes);
    EXPECT_TRUE(rtf.has_value());
    return rtf.value_or(QByteArray());
}

// The attributes here belong to the characters of the string. No document attributes are passed
// on, so the output has only the minimal frame.
QByteArray writePlain(const QString& content, const qv::ValueDictionary& attributes = {})
{
    return write(*qv::AttributedString::create(content, attributes));
}

TEST(QVRTFWriterTests, TextIsEscapedIntoSevenBits)
{
    struct Case {
        QString text;
        QByteArray expected;
    };
    const Case cases[] = {
        { QStringLiteral("caf\u00e9"), "caf\\u233\\'8e" },
        { QStringLiteral("\u041f"), "\\u1055\\'3f" },
        { QStringLiteral("{a}\\b"), "\\{a\\}\\\\b" },
        { QStringLiteral("a\tb\nc"), "a\\tab b\\par " },
        { QStringLiteral("\u201cq\u201d \u2014 \u2022"), "\\ldblquote q\\rdblquote  \\emdash  \\bullet " },
        { QStringLiteral("\uF020"), "\\u-4064\\'3f" },
        { QString(QChar(0x01)), "\\'01" },
    };
    for (const Case& c : cases) {
        const QByteArray rtf = writePlain(c.text);
        EXPECT_TRUE(rtf.contains(c.expected)) << rtf.constData();
        // The cast matters where char is signed: a byte such as 0x8e would be negative there and
        // pass the comparison unnoticed.
        for (char byte : rtf)
            EXPECT_LT(static_cast<unsigned char>(byte), 0x80);
        // And it reads back as the same text.
        EXPECT_EQ(readRTF(rtf).text(), c.text) << rtf.constData();
    }
}

TEST(QVRTFWriterTests, DocumentFrameWithoutAttributes)
{
    const QByteArray rtf = writePlain(QStringLiteral("x"));
    // The colour table opens with an empty entry, the lone semicolon, which is the automatic
    // colour 0. Black therefore has index 1.
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\mac\\ansicpg10000\\cocoartf824\\cocoasubrtf440\n{\\colortbl;\\red0\\green0\\blue0;}\n")) << rtf.constData();
    EXPECT_FALSE(rtf.contains("\\fonttbl"));
    EXPECT_FALSE(rtf.contains("\\stylesheet"));
    EXPECT_FALSE(rtf.contains("\\info"));
    EXPECT_TRUE(rtf.endsWith("}"));
}

TEST(QVRTFWriterTests, RunsWriteOnlyWhatChanged)
{
    StyledTextBuilder builder;
    auto red = builder.attributes("Body Text");
    red.insert(qv::ForegroundColorAttributeName, qv::Color::colorWithDeviceRed(1, 0, 0));
    // Blue starts as a copy of red, so the two runs differ in colour alone and any other word
    // between them would be a repeated one.
    auto blue = red;
    blue.insert(qv::ForegroundColorAttributeName, qv::Color::colorWithDeviceRed(0, 0, 1));
    builder.paragraph({ { QStringLiteral("red"), red }, { QStringLiteral("blue"), blue } });
    builder.paragraph({ { QStringLiteral("again"), blue } });
    const qv::ValueDictionary attributes = builder.documentAttributes();
    const QByteArray rtf = write(*builder.text, &attributes);
    // The table below gives automatic 0, black 1, red 2 and blue 3. Going from red to blue first
    // resets the colour with \cf0 and then selects \cf3.
    EXPECT_TRUE(rtf.contains("\\cf0\\cf3 blue")) << rtf.constData();
    // The next paragraph has the same formatting: no words, only its text.
    EXPECT_TRUE(rtf.contains("\nagain")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"));
}

TEST(QVRTFWriterTests, StyleSheetNumbersAndNames)
{
    StyledTextBuilder builder;
    // This style gets no display name, so the sheet must list it under a name made from its
    // number, as checked below with " style" and the number.
    auto unnamed = qv::make<QVStyle>();
    builder.sheet->addStyle(unnamed);
    auto character = qv::make<QVStyle>();
    character->setStyleType(QVStyle::TextType);
    character->setDisplayName(QStringLiteral("Emphasis"));
    builder.sheet->addStyle(character);
    builder.paragraph("Heading 1", QStringLiteral("Title"));
    const qv::ValueDictionary attributes = builder.documentAttributes();
    const QByteArray rtf = write(*builder.text, &attributes);
    // Numbers are asked for instead of written out here. The default paragraph style has 0, so a
    // heading with a number above 0 can be told apart from it.
    const qint64 heading = QVStyleRTFAdditions::styleNumber(*builder.style("Heading 1"));
    EXPECT_GT(heading, 0);
    EXPECT_EQ(QVStyleRTFAdditions::styleNumber(*builder.sheet->defaultParagraphStyle()), 0);
    EXPECT_TRUE(rtf.contains("{\\stylesheet\n{")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("Heading 1;}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\*\\cs" + QByteArray::number(QVStyleRTFAdditions::styleNumber(*character)))) << rtf.constData();
    EXPECT_TRUE(rtf.contains(" style" + QByteArray::number(QVStyleRTFAdditions::styleNumber(*unnamed)) + ";}")) << rtf.constData();
    // The closing backslash keeps a short number from matching the start of a longer one, as \s1
    // would match in \s12.
    EXPECT_TRUE(rtf.contains("\\s" + QByteArray::number(heading) + "\\")) << rtf.constData();
    EXPECT_TRUE(rtf.contains(" Title\\par")) << rtf.constData();
}

TEST(QVRTFWriterTests, FieldsLinksAndPages)
{
    StyledTextBuilder builder;
    auto link = builder.attributes("Body Text");
    // The space and the quote must come out as %20 and %22. A bare quote would end the quoted
    // address inside the field instruction.
    link.insert(qv::LinkAttributeName, QStringLiteral("https://example.com/a b\"c"));
    auto field = qv::make<QVPageNumberField>(1);
    // The lower-case roman format has to add a format switch to PAGE. The second page field keeps
    // its default format and must give the bare word. The backslash of the switch is doubled in
    // the output because RTF escapes it.
    field->setNumFormat(QStringLiteral("i"));
    auto page = builder.attributes("Body Text");
    page.insert(QVTextSpanAttributeName, qv::Value(field));
    auto plainPage = builder.attributes("Body Text");
    plainPage.insert(QVTextSpanAttributeName, qv::make<QVPageNumberField>(1));
    builder.paragraph({ { QStringLiteral("site"), link }, { QStringLiteral(" "), builder.attributes("Body Text") }, { QStringLiteral("ii"), page },
        { QStringLiteral(" "), builder.attributes("Body Text") }, { QStringLiteral("3"), plainPage } });
    qv::ValueDictionary attributes = builder.documentAttributes();
    const QByteArray rtf = write(*builder.text, &attributes);
    EXPECT_TRUE(rtf.contains("{\\field{\\*\\fldinst { HYPERLINK \"https://example.com/a%20b%22c\" }}{\\fldrslt ")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("PAGE \\\\* roman \\\\* MERGEFORMAT}}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains(" PAGE }}")) << rtf.constData();

    // A default page has no page words; another page has them.
    EXPECT_FALSE(rtf.contains("\\paperw"));
    EXPECT_FALSE(rtf.contains("\\margl"));
    auto master = qv::make<QVMasterPage>(qv::make<QVPageLayout>());
    // RTF measures in twips, twenty to a point: 595 x 842 points become 11900 x 16840, the left
    // margin of 72 becomes 1440 and the top and bottom margins of 36 become 720. The right margin
    // of 90 is 1800, which RTF assumes by default, and the expected line ends right after the left
    // margin.
    master->pageLayout()->setPageSize(QSizeF(595, 842));
    master->pageLayout()->setLeftMargin(72);
    master->pageLayout()->setRightMargin(90);
    master->pageLayout()->setTopMargin(36);
    master->pageLayout()->setContentTopMargin(72);
    master->pageLayout()->setBottomMargin(36);
    master->pageLayout()->setContentBottomMargin(72);
    attributes.insert(QVMasterPagesKey, qv::ValueDictionary { { QStringLiteral("Standard"), qv::Value(master) } });
    // The range covers 500 characters from position 1, while the five runs hold nine, so no
    // selection word may be written.
    attributes.insert(QXSettingsDocumentAttribute, qv::ValueDictionary { { QStringLiteral("documentSettings"), qv::ValueDictionary { { QStringLiteral("selectedRange"), QStringLiteral("{1, 500}") } } } });
    const QByteArray paged = write(*builder.text, &attributes);
    EXPECT_TRUE(paged.contains("\\paperw11900\\paperh16840\\margl1440\n")) << paged.constData();
    EXPECT_TRUE(paged.contains("\\headery720\\footery720"));
    EXPECT_FALSE(paged.contains("\\nisusselectstart")); // past the end of the text
}

// A link or a page field met after other runs of a paragraph is one field from where it starts to where
// it ends, over runs of different styles, and the runs between and after are plain text again.
TEST(QVRTFWriterTests, AFieldAmongRunsHoldsExactlyItsOwnRuns)
{
    StyledTextBuilder builder;
    const qv::ValueDictionary plain = builder.attributes("Body Text");
    qv::ValueDictionary underlined = plain;
    underlined.insert(qv::UnderlineStyleAttributeName, 1);
    qv::ValueDictionary link = plain;
    link.insert(qv::LinkAttributeName, QStringLiteral("https://example.com/"));
    // Both link runs have an equal address but differ in underline. The writer must join them by
    // address, giving one HYPERLINK, and not open a new field when the style changes.
    qv::ValueDictionary underlinedLink = underlined;
    underlinedLink.insert(qv::LinkAttributeName, QStringLiteral("https://example.com/"));
    qv::ValueDictionary page = plain;
    page.insert(QVTextSpanAttributeName, qv::make<QVPageNumberField>(1));
    builder.paragraph({ { QStringLiteral("one "), plain }, { QStringLiteral("two "), underlined }, { QStringLiteral("three "), plain },
        { QStringLiteral("four "), link }, { QStringLiteral("five"), underlinedLink }, { QStringLiteral(" six "), underlined },
        { QStringLiteral("7"), page }, { QStringLiteral(" eight"), plain } });
    const QByteArray rtf = write(*builder.text);
    const qsizetype linkStart = rtf.indexOf("HYPERLINK");
    ASSERT_GE(linkStart, 0) << rtf.constData();
    EXPECT_EQ(rtf.count("HYPERLINK"), 1) << rtf.constData();
    EXPECT_EQ(rtf.count("PAGE"), 1) << rtf.constData();
    EXPECT_LT(rtf.indexOf("three "), linkStart);
    // The instruction group itself ends with "}}", so the search first moves on to the result
    // group. The next "}}" after that closes the result and the field together.
    const qsizetype linkEnd = rtf.indexOf("}}", rtf.indexOf("{\\fldrslt ", linkStart));
    const QByteArray result = rtf.mid(linkStart, linkEnd - linkStart);
    EXPECT_TRUE(result.contains("four ") && result.contains("five")) << result.constData();
    // " six " is underlined like "five" before it, so only the end of the link can close the field
    // here.
    EXPECT_FALSE(result.contains("six")) << result.constData();
    const qsizetype pageStart = rtf.indexOf("PAGE");
    EXPECT_LT(rtf.indexOf(" six "), pageStart);
    const QByteArray pageResult = rtf.mid(pageStart, rtf.indexOf("}}", rtf.indexOf("{\\fldrslt ", pageStart)) - pageStart);
    EXPECT_TRUE(pageResult.contains("7")) << pageResult.constData();
    EXPECT_FALSE(pageResult.contains("eight")) << pageResult.constData();
}

TEST(QVRTFWriterTests, InformationValuesCannotBreakTheStructure)
{
    const qv::ValueDictionary attributes {
        { NSTitleDocumentAttribute, QStringLiteral("A}{\\par evil") },
        { NSAuthorDocumentAttribute, QStringLiteral("Zo\u00eb") },
        { NSKeywordsDocumentAttribute, qv::ValueArray { QStringLiteral("one"), QStringLiteral("two") } },
    };
    const QByteArray rtf = write(*qv::AttributedString::create(QStringLiteral("body")), &attributes);
    // Braces and backslashes of the title are escaped, so its \par stays text and the group stays
    // balanced. The author's U+00EB is 235 with Mac Roman byte 91, and each keyword is followed by
    // a space.
    EXPECT_TRUE(rtf.contains("{\\info {\\title A\\}\\{\\\\par evil}{\\author Zo\\u235\\'91}{\\keywords one two }}")) << rtf.constData();
    // Only the body comes back: the information group must not leak into the text.
    EXPECT_EQ(readRTF(rtf).text(), QStringLiteral("body"));
}

TEST(QVRTFWriterTests, PicturesAreWrittenInline)
{
    StyledTextBuilder builder;
    builder.text->appendAttributedString(*StyledTextBuilder::picture(QString(), QSize(8, 4), QSizeF(16, 8), builder.attributes("Body Text")));
    const QByteArray rtf = write(*builder.text);
    // The pixel size 8 x 4 is written as it is, and the shown size of 16 x 8 points becomes 320 x
    // 160 twips. The hex data starts with the first four bytes of the PNG signature.
    EXPECT_TRUE(rtf.contains("{\\*\\shppict {\\pict {\\*\\nisusfilename __unnamed_file_0} \\picw8 \\pich4 \\picwgoal320 \\pichgoal160 \\pngblip 89504e47")) << rtf.constData();
}

TEST(QVRTFWriterTests, RTFDHoldsTheTextInAFolderOnlyWithAttachments)
{
    auto plain = qv::AttributedString::create(QStringLiteral("x"));
    // Without attachments the RTF is one regular file. A picture in the text turns the result into
    // a folder, with the RTF inside under the name TXT.rtf.
    auto file = QVRTFDWriter::fileWrapperFromAttributedString(*plain, nullptr);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->isRegularFile());
    StyledTextBuilder builder;
    builder.text->appendAttributedString(*StyledTextBuilder::picture(QStringLiteral("a.png"), QSize(2, 2), QSizeF(2, 2), builder.attributes("Body Text")));
    auto folder = QVRTFDWriter::fileWrapperFromAttributedString(*builder.text, nullptr);
    ASSERT_TRUE(folder);
    ASSERT_TRUE(folder->isDirectory());
    EXPECT_TRUE(folder->fileWrappers().contains(QStringLiteral("TXT.rtf")));
}

} // namespace
