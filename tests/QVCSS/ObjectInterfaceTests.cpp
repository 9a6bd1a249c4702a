/*
 * Drives the Qt-style object interface of the style sheet engine from end to end: sheet text or a
 * file URL becomes a sheet, a resolver takes in its rules, and resolving an XML element yields a
 * style whose lengths, colour, font and text attributes are checked. Rules have to be processed
 * before an element is resolved, and a parent's style has to exist before it can be handed to its
 * child. Failing input is covered too: text that does not parse, a missing file and a font family
 * that is not installed.
 */
#include "QVCSS/QVCSSStyle.h"
#include "QVCSS/QVCSSStyleResolver.h"
#include "QVCSS/QVCSSStyleSheet.h"

#include "QVXML/QVXMLDocument.h"
#include "QVXML/QVXMLElement.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

qv::Ref<QVXMLDocument> document(const char* xml)
{
    // A null result becomes an exception because the return type cannot hold null and ASSERT_TRUE
    // cannot be used in a function that returns a value.
    qv::RefPtr<QVXMLDocument> parsed = QVXMLDocument::createWithData(QByteArray(xml), QUrl(), {});
    if (!parsed)
        throw std::runtime_error("no document");
    return parsed.releaseNonNull();
}

qv::RefPtr<QVXMLNode> child(const QVXMLNode& node, int index)
{
    return node.childAtIndex(static_cast<quint64>(index));
}

} // namespace

TEST(QVCSSObjects, SheetsResolversAndStyles)
{
    qv::RefPtr<QVCSSStyleSheet> sheet = QVCSSStyleSheet::styleSheetWithString(
        QStringLiteral("body { font-family: Liberation Serif; font-size: 14pt; color: red } p.x { margin-left: 1in; font-style: italic }"));
    ASSERT_TRUE(sheet);
    qv::Ref<QVXMLDocument> doc = document("<body><p class='x'>text</p></body>");
    qv::RefPtr<QVCSSStyle> paragraph;
    {
        auto resolver = qv::make<QVCSSStyleResolver>();
        resolver->processRulesFromStyleSheet(*sheet);
        qv::RefPtr<QVCSSStyle> body = resolver->resolveStyle(*doc->documentElement(), nullptr);
        ASSERT_TRUE(body);
        // The paragraph declares only a margin and a font style, so the family, size and colour
        // checked below can reach it only through the body style passed as parent.
        paragraph = resolver->resolveStyle(*child(*doc->documentElement(), 0), body.get());
    }
    // The style outlives its resolver.
    ASSERT_TRUE(paragraph);
    // One inch is 72 points, so 1in comes back as 72 in points.
    EXPECT_EQ(paragraph->marginLeft(), (QVCSSLength { 72, QVCSSLengthPoints }));
    EXPECT_EQ(paragraph->fontFamily(), QStringLiteral("Liberation Serif"));
    EXPECT_FLOAT_EQ(paragraph->fontSize(), 14);
    EXPECT_EQ(paragraph->fontStyle(), QVCSSFontStyleItalic);
    EXPECT_EQ(paragraph->width(), (QVCSSLength { 0, QVCSSLengthAuto }));
    EXPECT_DOUBLE_EQ(paragraph->color()->redComponent(), 1.0);
    EXPECT_EQ(paragraph->color()->colorSpace(), qv::Color::Space::DeviceRGB);
    EXPECT_EQ(paragraph->font()->familyName(), QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(paragraph->font()->traits() & qv::FontTrait::Italic);
    EXPECT_TRUE(paragraph->attributes().contains(qv::ParagraphStyleAttributeName));
    EXPECT_TRUE(paragraph->description().contains(qv::FontAttributeName));
}

TEST(QVCSSObjects, UnparsableAndMissingSheets)
{
    testing::internal::CaptureStderr();
    EXPECT_FALSE(QVCSSStyleSheet::styleSheetWithString(QStringLiteral("a ~ b {}")));
    testing::internal::GetCapturedStderr();

    qv::Error error;
    EXPECT_FALSE(QVCSSStyleSheet::styleSheetWithContentsOfURL(QUrl::fromLocalFile(QStringLiteral("/no/such/sheet.css")), &error));
    EXPECT_EQ(error.code(), 260);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sheet.css"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("@import url(http://example.com/x.css); p { color: blue; background-color: url(http://example.com/y.png) }");
    // Closing flushes QFile's buffer; without it the sheet could be read back empty or cut short.
    file.close();
    testing::internal::CaptureStdout();
    qv::RefPtr<QVCSSStyleSheet> sheet = QVCSSStyleSheet::styleSheetWithContentsOfURL(QUrl::fromLocalFile(path), &error);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(sheet);
}

TEST(QVCSSObjects, FontsOfUninstalledFamiliesFallBackToTheUserFont)
{
    qv::RefPtr<QVCSSStyleSheet> sheet = QVCSSStyleSheet::styleSheetWithString(QStringLiteral("p { font-family: Nowhere Sans; font-size: 17pt; }"));
    auto resolver = qv::make<QVCSSStyleResolver>();
    resolver->processRulesFromStyleSheet(*sheet);
    qv::Ref<QVXMLDocument> doc = document("<p/>");
    qv::RefPtr<QVCSSStyle> style = resolver->resolveStyle(*doc->documentElement(), nullptr);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->font()->familyName(), qv::Font::userFontOfSize(17)->familyName());
    EXPECT_DOUBLE_EQ(style->font()->pointSize(), 17);
    // The fallback belongs to font() alone: the attributes hold no font entry for an uninstalled
    // family, so a reader of the attributes must cope with its absence.
    EXPECT_FALSE(style->attributes().contains(qv::FontAttributeName));
}
