/*
 * Writes one sample document to RTF with QVRTFWriter, reads the bytes back with readRTF and
 * compares the result with what went in. Sample builds the whole input in its constructor: styled
 * text, nested lists, a picture and a master page whose header holds a page-number field. Its
 * attributes() then hands over the document-level part that the writer takes beside the text. The
 * comparison starts with the plain text, because every later check takes an index from the
 * original and uses it on the copy. Paragraphs, character runs, picture, page layout and style
 * sheet follow in that order.
 */
#include "QVWP/converters/rtf/QVRTFWriter.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/StyledTextBuilder.h"
#include "QVWP/converters/rtf/QVRTFDocument.h"
#include "QVWP/converters/rtf/RTFTestSupport.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/textobjects/QVPageNumberField.h"

#include "platform/text/Color.h"

#include <gtest/gtest.h>

namespace {

struct Sample {
    StyledTextBuilder builder;
    // The lists are members so that several items can share one object. "first" and "second" both
    // name bullets, and "nested" names bullets and inner, outermost first.
    qv::Ref<qv::TextList> bullets = qv::TextList::create(QStringLiteral("{disc}"));
    qv::Ref<qv::TextList> inner = qv::TextList::create(QStringLiteral("{circle}"));
    qv::Ref<qv::TextList> numbers = qv::TextList::create(QStringLiteral("{decimal}."));
    qv::Ref<QVMasterPage> master = qv::make<QVMasterPage>(qv::make<QVPageLayout>());

    Sample()
    {
        StyledTextBuilder& b = builder;
        const auto body = b.attributes("Body Text");
        auto link = body;
        link.insert(qv::LinkAttributeName, QUrl(QStringLiteral("https://example.com/x?y=1#z")));
        auto underlined = body;
        underlined.insert(qv::UnderlineStyleAttributeName, qint64(1));
        auto colored = body;
        colored.insert(qv::ForegroundColorAttributeName, qv::Color::colorWithDeviceRed(1, 0, 0));

        // Braces delimit groups in RTF and the accented letters lie outside ASCII, so this heading
        // only survives if both are escaped on writing and restored on reading.
        b.paragraph("Heading 1", QStringLiteral("Chapter \u00c9t\u00e9 {1}"));
        b.paragraph({ { QStringLiteral("Plain "), body }, { QStringLiteral("bold"), StyledTextBuilder::withTrait(body, qv::FontTrait::Bold) },
            { QStringLiteral(" and "), body }, { QStringLiteral("italic"), StyledTextBuilder::withTrait(body, qv::FontTrait::Italic) },
            { QStringLiteral(", "), body }, { QStringLiteral("under"), underlined }, { QStringLiteral(" "), body }, { QStringLiteral("red"), colored },
            { QStringLiteral(" see "), body }, { QStringLiteral("the site"), link }, { QStringLiteral(". \u041f\u0440\u0438\u0432\u0435\u0442 \u6771\u4eac \U0001F600"), body } });
        b.paragraph("Heading 2", QStringLiteral("Lists"));
        b.listItem({ bullets }, 1, QStringLiteral("first"));
        b.listItem({ bullets, inner }, 1, QStringLiteral("nested"));
        b.listItem({ bullets }, 2, QStringLiteral("second"));
        b.paragraph("Body Text", QStringLiteral("between"));
        b.listItem({ numbers }, 1, QStringLiteral("one"));
        b.listItem({ numbers }, 2, QStringLiteral("two"));
        auto centred = body;
        // The record is copied before it is changed, because body and the paragraphs already added
        // refer to the shared one. Setting the indents on that would alter them too.
        auto record = centred.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>()->mutableCopy();
        record->setAlignment(2);
        record->setHeadIndent(36);
        // RTF stores the first-line indent relative to the left indent, so this 54 travels as 18
        // and has to be added to the head indent of 36 again when read.
        record->setFirstLineHeadIndent(54);
        record->setParagraphSpacingBefore(6);
        record->setLineHeightMultiple(1.5);
        centred.insert(qv::ParagraphStyleAttributeName, qv::Value(record));
        b.paragraph({ { QStringLiteral("centred"), centred } });
        // The picture has 20 x 10 pixels but is shown at 40 x 20 points. With different sizes, the
        // checks can tell a kept display size from one recomputed from the pixels.
        b.text->appendAttributedString(*StyledTextBuilder::picture(QStringLiteral("scene.png"), QSize(20, 10), QSizeF(40, 20), body));
        b.text->appendString(QStringLiteral("\n"), body);

        master->setName(QStringLiteral("Standard"));
        QVPageLayout& layout = *master->pageLayout();
        layout.setPageSize(QSizeF(595, 842));
        layout.setLeftMargin(72);
        layout.setRightMargin(60);
        layout.setTopMargin(30);
        layout.setBottomMargin(30);
        layout.setContentTopMargin(80);
        layout.setContentBottomMargin(70);
        auto header = qv::MutableAttributedString::create(QStringLiteral("Page "), body);
        auto pageAttributes = body;
        // The field sits on the single character "1", which is the text it shows. "Page " takes
        // the indexes 0 to 4, so the field is looked for at index 5 after reading.
        pageAttributes.insert(QVTextSpanAttributeName, qv::make<QVPageNumberField>(1));
        header->appendString(QStringLiteral("1"), pageAttributes);
        master->setHeader(header);
        master->setHasHeaders(true);
    }

    // The master page is filed under "Standard", the same name it was given in the constructor,
    // and the test looks it up again by that key. The insertion goes into a local dictionary that
    // is returned by value.
    qv::ValueDictionary attributes()
    {
        qv::ValueDictionary attributes = builder.documentAttributes();
        attributes.insert(QVMasterPagesKey, qv::ValueDictionary { { QStringLiteral("Standard"), qv::Value(master) } });
        return attributes;
    }
};

// A missing font counts as a missing trait, so the caller gets false and no null access. The bit
// test is true as soon as one bit of the mask is set.
bool hasTrait(const qv::AttributedString& text, qint64 index, quint64 trait)
{
    auto* font = text.attribute(qv::FontAttributeName, index).object<qv::Font>();
    return font && (font->traits() & trait);
}

TEST(QVRTFRoundTripTests, ReadingWhatWasWrittenKeepsTheText)
{
    Sample sample;
    const qv::ValueDictionary attributes = sample.attributes();
    std::optional<QByteArray> rtf = QVRTFWriter::dataFromAttributedString(*sample.builder.text, &attributes);
    ASSERT_TRUE(rtf);
    RTFRead read = readRTF(*rtf);
    ASSERT_TRUE(read.ok()) << read.error.localizedFailureReason().toStdString();
    const qv::AttributedString& original = *sample.builder.text;
    const qv::AttributedString& copy = *read.storage;
    // This has to stop the test on failure: with differing texts, the indexes below would point at
    // other characters in the copy.
    ASSERT_EQ(copy.string(), original.string());

    // Paragraph styles by name, and the paragraph records.
    for (qint64 index = 0; index < original.length();) {
        const qv::Range paragraph = original.paragraphRangeForRange({ index, 0 });
        auto* before = original.attribute(QVParagraphStyleAttributeName, index).object<QVStyle>();
        auto* after = copy.attribute(QVParagraphStyleAttributeName, index).object<QVStyle>();
        ASSERT_TRUE(before && after) << index;
        // Styles are compared by name, since the copy was built from bytes and holds style objects
        // of its own.
        EXPECT_EQ(after->displayName(), before->displayName()) << index;
        auto* recordBefore = original.attribute(qv::ParagraphStyleAttributeName, index).object<qv::ParagraphStyle>();
        auto* recordAfter = copy.attribute(qv::ParagraphStyleAttributeName, index).object<qv::ParagraphStyle>();
        EXPECT_EQ(recordAfter->alignment(), recordBefore->alignment()) << index;
        EXPECT_EQ(recordAfter->headIndent(), recordBefore->headIndent()) << index;
        EXPECT_EQ(recordAfter->firstLineHeadIndent(), recordBefore->firstLineHeadIndent()) << index;
        EXPECT_EQ(recordAfter->paragraphSpacingBefore(), recordBefore->paragraphSpacingBefore()) << index;
        EXPECT_EQ(recordAfter->paragraphSpacing(), recordBefore->paragraphSpacing()) << index;
        EXPECT_EQ(recordAfter->lineHeightMultiple(), recordBefore->lineHeightMultiple()) << index;
        EXPECT_EQ(recordAfter->headerLevel(), recordBefore->headerLevel()) << index;
        // Equal sizes are required before the loop below indexes both lists with the same level.
        ASSERT_EQ(recordAfter->textLists().size(), recordBefore->textLists().size()) << index;
        for (qsizetype level = 0; level < recordBefore->textLists().size(); ++level)
            EXPECT_EQ(recordAfter->textLists()[level]->markerFormat(), recordBefore->textLists()[level]->markerFormat()) << index;
        // The end of this paragraph is the start of the next, so each one is checked once, at its
        // first character.
        index = paragraph.end();
    }

    // Character formatting and links.
    const QString text = original.string();
    // Finds the first occurrence, in UTF-16 units. A word looked up here must not appear earlier
    // in the sample, or the check would land on the wrong run.
    const auto at = [&](const char* word) { return text.indexOf(QString::fromUtf8(word)); };
    EXPECT_TRUE(hasTrait(copy, at("bold"), qv::FontTrait::Bold));
    EXPECT_FALSE(hasTrait(copy, at("Plain"), qv::FontTrait::Bold));
    EXPECT_TRUE(hasTrait(copy, at("italic"), qv::FontTrait::Italic));
    EXPECT_EQ(copy.attribute(qv::UnderlineStyleAttributeName, at("under")).toInteger(), 1);
    // The underline must stay on its own run and not spread to the text before it.
    EXPECT_TRUE(copy.attribute(qv::UnderlineStyleAttributeName, at("Plain")).isNull());
    auto* red = copy.attribute(qv::ForegroundColorAttributeName, at("red")).object<qv::Color>();
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->toQColor(), QColor(255, 0, 0));
    qv::Range linkRange;
    EXPECT_EQ(copy.attribute(qv::LinkAttributeName, at("the site"), &linkRange).toUrl(), QUrl(QStringLiteral("https://example.com/x?y=1#z")));
    // "the site" has 8 characters. An exact range shows that the link took in neither the space
    // before it nor the full stop after it.
    EXPECT_EQ(linkRange, (qv::Range { at("the site"), 8 }));
    // RTF counts font sizes in half points, so 16 points travel as 32.
    EXPECT_EQ(copy.attribute(qv::FontAttributeName, at("Chapter")).object<qv::Font>()->pointSize(), 16);

    // The picture.
    auto* attachment = copy.attribute(qv::AttachmentAttributeName, text.indexOf(QChar(0xFFFC))).object<qv::TextAttachment>();
    ASSERT_NE(attachment, nullptr);
    EXPECT_EQ(attachment->fileWrapper()->preferredFilename(), QStringLiteral("scene.png"));
    EXPECT_EQ(attachment->attachmentCell()->cellSize(), QSizeF(40, 20));
    // Decoding the stored bytes gives the pixel size, 20 x 10, independent of the 40 x 20 cell
    // checked above.
    EXPECT_EQ(QImage::fromData(attachment->fileWrapper()->regularFileContents()).size(), QSize(20, 10));

    // Page layout and the header with its page-number field.
    auto* page = read.attributes.value(QVMasterPagesKey).toDictionary().value(QStringLiteral("Standard")).object<QVMasterPage>();
    ASSERT_NE(page, nullptr);
    const QVPageLayout& layout = *page->pageLayout();
    EXPECT_EQ(layout.pageSize(), QSizeF(595, 842));
    EXPECT_EQ(layout.leftMargin(), 72);
    EXPECT_EQ(layout.rightMargin(), 60);
    EXPECT_EQ(layout.contentTopMargin(), 80);
    EXPECT_EQ(layout.contentBottomMargin(), 70);
    // The sample sets no spacing under this name. The 30 expected here, and for the footer, equals
    // the top and bottom margins it did set.
    EXPECT_EQ(layout.headerSpacing(), 30);
    EXPECT_EQ(layout.footerSpacing(), 30);
    ASSERT_TRUE(page->header());
    EXPECT_EQ(page->header()->string(), QStringLiteral("Page 1"));
    EXPECT_NE(page->header()->attribute(QVTextSpanAttributeName, 5).object<QVPageNumberField>(), nullptr);

    // The style sheet: names, parents and outline levels.
    auto* sheet = read.attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
    ASSERT_NE(sheet, nullptr);
    qv::RefPtr<QVStyle> heading = sheet->styleForDisplayName(QStringLiteral("Heading 1"));
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->outlineLevel(), 1);
    ASSERT_TRUE(heading->parentStyle());
    EXPECT_TRUE(heading->parentStyle()->isDefaultStyle());
}

} // namespace
