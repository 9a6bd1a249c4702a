/*
 * Checks how attributed text becomes CSS declarations and XHTML. Attribute dictionaries with a
 * known font and paragraph style form the baseline; tests change single attributes over chosen
 * ranges and look for the exact markup that results. The text goes through the HTML writer into an
 * in-memory XML document, and the output is also given to xmllint where that is installed. The
 * declaration test works one level lower and reads the CSS properties directly.
 */
#include "QVCSS/QVCSSStyleDeclaration.h"
#include "QVCSS/QVHTMLWriter.h"

#include "QVXML/QVXMLWriter.h"

#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextList.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The plain look that the tests build on. In the output, text with just these attributes becomes a
// bare paragraph without a style.
qv::ValueDictionary baseAttributes()
{
    qv::ValueDictionary attributes;
    attributes.insert(qv::FontAttributeName, qv::Value(qv::Font::userFontOfSize(12)));
    attributes.insert(qv::ParagraphStyleAttributeName, qv::Value(qv::ParagraphStyle::defaultParagraphStyle()));
    return attributes;
}

// The base attributes with a paragraph style that belongs to the given lists, outermost first; two
// lists mean an item at the second level.
qv::ValueDictionary listAttributes(const qv::TextListList& lists)
{
    qv::ValueDictionary attributes = baseAttributes();
    // The default style is shared, so a mutable copy is changed instead, and a copy of that goes
    // into the dictionary.
    qv::Ref<qv::MutableParagraphStyle> paragraph = qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
    paragraph->setTextLists(lists);
    attributes.insert(qv::ParagraphStyleAttributeName, qv::Value(paragraph->copy()));
    return attributes;
}

// The body the writer makes for `text`, wrapped in an XHTML document as a caller would.
QString xhtml(const qv::AttributedString& text, const QUrl& base = {})
{
    qv::RefPtr<QVXMLWriter> writer = QVXMLWriter::writerToMemory();
    writer->startElement(QStringLiteral("html"), QString(), QStringLiteral("http://www.w3.org/1999/xhtml"));
    writer->startElement(QStringLiteral("body"));
    auto encoder = qv::make<QVHTMLWriter>();
    encoder->setBaseURL(base);
    // The encoder writes into the element that is open at this point, the body, and the two calls
    // below close body and then html.
    encoder->encodeAttributedString(text, *writer);
    writer->endElement();
    writer->endElement();
    // Output still held back by the writer has to be flushed before the data is read.
    writer->flush();
    return QString::fromUtf8(writer->XMLData());
}

// Whether xmllint reads the text as well-formed XML (true when xmllint is not installed).
bool wellFormed(const QString& xml)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        return true;
    QProcess process;
    process.start(xmllint, { QStringLiteral("--noout"), QStringLiteral("-") });
    process.write(xml.toUtf8());
    // xmllint reads from standard input because of the "-" argument; closing the channel tells it
    // that the text is complete, and without that it would wait for more.
    process.closeWriteChannel();
    // Running past 30 seconds counts as not well formed, just like a nonzero exit code.
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

} // namespace

TEST(QVCSSStyleDeclaration, FromAttributes)
{
    qv::ValueDictionary attributes;
    // Even an empty dictionary gives a full set of defaults for font and decoration, but no
    // colour.
    qv::Ref<QVCSSMutableStyleDeclaration> none = QVCSSMutableStyleDeclaration::styleDeclarationFromAttributes(attributes);
    EXPECT_EQ(none->propertyValue(QStringLiteral("font-family")), QStringLiteral("Helvetica"));
    EXPECT_EQ(none->propertyValue(QStringLiteral("font-size")), QStringLiteral("12px"));
    EXPECT_EQ(none->propertyValue(QStringLiteral("text-decoration")), QStringLiteral("none"));
    EXPECT_TRUE(none->propertyValue(QStringLiteral("color")).isNull());

    qv::Ref<qv::MutableParagraphStyle> paragraph = qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
    paragraph->setHeadIndent(10);
    paragraph->setFirstLineHeadIndent(30);
    paragraph->setParagraphSpacingBefore(4);
    paragraph->setAlignment(2);
    attributes.insert(qv::ParagraphStyleAttributeName, qv::Value(paragraph->copy()));
    qv::RefPtr<qv::Font> serif = qv::FontManager::sharedFontManager().fontWithFamily(QStringLiteral("Liberation Serif"), qv::FontTrait::Bold, 9, 14);
    // Stops the test here if the font is not available, since the font checks below would mean
    // nothing.
    ASSERT_TRUE(serif);
    attributes.insert(qv::FontAttributeName, qv::Value(serif));
    attributes.insert(qv::UnderlineStyleAttributeName, qv::Value(qint64(1)));
    attributes.insert(qv::ForegroundColorAttributeName, qv::Value(qv::Color::colorWithCalibratedRed(1.0, 0.5, 0.0)));
    qv::Ref<QVCSSMutableStyleDeclaration> block = QVCSSMutableStyleDeclaration::styleDeclarationFromAttributes(attributes);
    EXPECT_EQ(block->propertyValue(QStringLiteral("margin-left")), QStringLiteral("10.000000px"));
    EXPECT_EQ(block->propertyValue(QStringLiteral("margin-top")), QStringLiteral("4.000000px"));
    // CSS counts the first line's indent from the margin, so it is the difference of the two: 30 -
    // 10 = 20.
    EXPECT_EQ(block->propertyValue(QStringLiteral("text-indent")), QStringLiteral("20.000000px"));
    EXPECT_EQ(block->propertyValue(QStringLiteral("text-align")), QStringLiteral("center"));
    EXPECT_EQ(block->propertyValue(QStringLiteral("font-family")), QStringLiteral("'Liberation Serif'"));
    // A size taken from a font is written with six decimals, unlike the "12px" used when there is
    // no font.
    EXPECT_EQ(block->propertyValue(QStringLiteral("font-size")), QStringLiteral("14.000000px"));
    EXPECT_EQ(block->propertyValue(QStringLiteral("font-weight")), QStringLiteral("bold"));
    EXPECT_EQ(block->propertyValue(QStringLiteral("font-style")), QStringLiteral("normal"));
    EXPECT_EQ(block->propertyValue(QStringLiteral("text-decoration")), QStringLiteral("underline"));
    // The half green component is cut, not rounded: 0.5 * 255 = 127.5 becomes 127, which is 7f.
    EXPECT_EQ(block->propertyValue(QStringLiteral("color")), QStringLiteral("#ff7f00"));

    // The argument is the declaration that loses properties; the receiver is what it is compared
    // with. The bold weight differs from the default and stays.
    none->removeDuplicatePropertiesFromStyle(block.ptr());
    EXPECT_TRUE(block->propertyValue(QStringLiteral("line-height")).isNull());
    EXPECT_FALSE(block->propertyValue(QStringLiteral("font-weight")).isNull());
    block->setProperty(QStringLiteral("font-weight"), QStringLiteral("normal"));
    EXPECT_EQ(block->propertyValue(QStringLiteral("font-weight")), QStringLiteral("normal"));
    // A null declaration must be accepted and do nothing.
    none->removeDuplicatePropertiesFromStyle(nullptr);
}

TEST(QVHTMLWriter, ParagraphsAndSpans)
{
    auto text = qv::MutableAttributedString::create(QStringLiteral("Plain & <bold> word\nSecond"), baseAttributes());
    qv::RefPtr<qv::Font> bold = qv::FontManager::sharedFontManager().fontWithFamily(qv::Font::UserFontFamily, qv::FontTrait::Bold, 9, 12);
    ASSERT_TRUE(bold);
    // Characters 8 to 13 are "<bold>", brackets included, so the escaping is tested inside a span
    // too.
    text->addAttribute(qv::FontAttributeName, qv::Value(bold), qv::Range { 8, 6 });
    // "Second" starts at 20, after the newline at 19. The colour covers the whole paragraph, so it
    // ends up on the p element and not on a span.
    text->addAttribute(qv::ForegroundColorAttributeName, qv::Value(qv::Color::textColor()), qv::Range { 20, 6 });
    const QString xml = xhtml(*text);
    EXPECT_TRUE(wellFormed(xml)) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<p>Plain &amp; <span style=\"font-weight: bold\">&lt;bold&gt;</span> word</p>"))) << xml.toStdString();
    // The system text colour is written as black, the one thing that differs from the base attributes.
    EXPECT_TRUE(xml.contains(QStringLiteral("<p style=\"color: #000000\">Second</p>"))) << xml.toStdString();
}

TEST(QVHTMLWriter, ParagraphStylesAndLinks)
{
    qv::ValueDictionary centred = baseAttributes();
    qv::Ref<qv::MutableParagraphStyle> paragraph = qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
    paragraph->setAlignment(2);
    centred.insert(qv::ParagraphStyleAttributeName, qv::Value(paragraph->copy()));
    auto text = qv::MutableAttributedString::create(QStringLiteral("Title\n"), centred);
    text->appendString(QStringLiteral("see link"), baseAttributes());
    // "Title" and its newline take up 0 to 5, so "see link" starts at 6 and "link" at 10.
    text->addAttribute(qv::LinkAttributeName, qv::Value(QUrl(QStringLiteral("file:///a/b/c.html"))), qv::Range { 10, 4 });
    const QString xml = xhtml(*text, QUrl(QStringLiteral("file:///a/b/")));
    EXPECT_TRUE(wellFormed(xml)) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<p style=\"text-align: center\">Title</p>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<p>see <a href=\"c.html\">link</a></p>"))) << xml.toStdString();
}

TEST(QVHTMLWriter, Lists)
{
    qv::Ref<qv::TextList> bullets = qv::TextList::create(QStringLiteral("{disc}"));
    qv::Ref<qv::TextList> numbers = qv::TextList::create(QStringLiteral("{decimal}."));
    auto text = qv::MutableAttributedString::create();
    // The text holds the marker itself between two tabs. The writer must leave both out, as the
    // list element supplies the marker.
    text->appendString(QStringLiteral("\t•\tone\n"), listAttributes({ bullets }));
    text->appendString(QStringLiteral("\t1.\tinner\n"), listAttributes({ bullets, numbers }));
    text->appendString(QStringLiteral("\t•\ttwo\n"), listAttributes({ bullets }));
    text->appendString(QStringLiteral("after"), baseAttributes());
    const QString xml = xhtml(*text);
    EXPECT_TRUE(wellFormed(xml)) << xml.toStdString();
    // The numbered list is also written as a ul, which is why two are counted.
    EXPECT_EQ(xml.count(QStringLiteral("<ul")), 2) << xml.toStdString();
    EXPECT_EQ(xml.count(QStringLiteral("<li>")), 3) << xml.toStdString();
    EXPECT_FALSE(xml.contains(QStringLiteral("\t"))) << xml.toStdString();
    // The nested numbered list sits between the items of the bulleted one; only it names its marker.
    const QRegularExpression nesting(QStringLiteral(
        "<ul style=\"(?:(?!list-style)[^\"])*\"><li>one</li><ul style=\"[^\"]*list-style-type: decimal[^\"]*\"><li>inner</li></ul><li>two</li></ul>"));
    // The first part of the pattern refuses any "list-style" in the outer list's style, while the
    // inner list must name decimal.
    EXPECT_TRUE(nesting.match(xml).hasMatch()) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<p>after</p>"))) << xml.toStdString();
    EXPECT_EQ(QVHTMLWriter::listStyleForList(*bullets), QStringLiteral("disc"));
    // A marker format without a name in braces has no CSS equivalent here and gives an empty
    // string.
    EXPECT_EQ(QVHTMLWriter::listStyleForList(*qv::TextList::create(QStringLiteral("-"))), QString());
}
