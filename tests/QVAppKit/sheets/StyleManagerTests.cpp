#include "SheetTestSupport.h"

#include "QVAppKit/sheets/QVCSSStyleManager.h"
#include "QVAppKit/sheets/QVParagraphElement.h"

#include "QVCSS/QVCSSStyle.h"
#include "QVCSS/QVCSSStyleResolver.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"

#include <QFile>
#include <QTemporaryDir>

using namespace sheettest;

// The head's linked sheet (a chrome: URL, mapped by the resolver) and its style element both count; of two
// equally specific declarations the one later in its own sheet wins, whichever sheet holds it.
TEST(SheetStyleManager, LinkedSheetThroughResolverThenStyleElement)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile css(folder.filePath(QStringLiteral("sheet.css")));
    ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    css.write("p { margin-left: 10pt } h1 { margin-top: 7pt }");
    css.close();
    QList<QUrl> asked;
    const QVCSSStyleSheet::URLResolver resolver = [&](const QUrl& url) -> std::optional<QUrl> {
        asked.append(url);
        if (url.scheme() == QStringLiteral("chrome"))
            return QUrl::fromLocalFile(folder.filePath(url.path().section(QLatin1Char('/'), -1)));
        return std::nullopt;
    };
    const QByteArray data = page(QStringLiteral("<h1 id='h'>T</h1><p id='p'>x</p>"),
        QStringLiteral("<style>h2 { margin-left: 1pt } p { margin-left: 20pt }</style><link rel='stylesheet' href='chrome:/sheets/sheet.css'/>"));
    auto document = QVXMLStorageDocument::documentWithData(data, QUrl::fromLocalFile(folder.filePath(QStringLiteral("s.xhtml"))), resolver);
    ASSERT_TRUE(document.has_value());
    qv::Ref<QVXMLStorageDocument> sheet = *document;
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QUrl(QStringLiteral("chrome:/sheets/sheet.css")));
    sheet->setDisplayElement(*sheet->body());
    EXPECT_EQ(paragraphOf(element(*sheet, QStringLiteral("p"))).headIndent(), 20);
    EXPECT_EQ(paragraphOf(element(*sheet, QStringLiteral("h"))).paragraphSpacingBefore(), 7);
}

// Without link or style the resolver is empty and every element gets the default style; a link the
// resolver cannot map adds nothing and breaks nothing.
TEST(SheetStyleManager, EmptyHeadAndUnreadableLinkGiveDefaults)
{
    for (const QString& head : { QString(), QStringLiteral("<link href='chrome:/nowhere.css'/>") }) {
        qv::Ref<QVXMLStorageDocument> sheet = showBody(QStringLiteral("<p id='p'>x</p>"), head);
        auto* manager = dynamic_cast<QVCSSStyleManager*>(sheet->styleManager().get());
        ASSERT_NE(manager, nullptr);
        qv::RefPtr<QVCSSStyle> style = manager->resolveStyleForElement(element(*sheet, QStringLiteral("p")));
        ASSERT_TRUE(style);
        EXPECT_EQ(style->marginLeft().value, 0) << head.toStdString();
        EXPECT_EQ(style->pageBreakAfter(), QVCSSPageBreakAfterAuto);
    }
}

// Resolving caches the ancestors' styles (the root's with no parent style) but not the element's own; two
// calls give two distinct, equal styles.
TEST(SheetStyleManager, CachesAncestorsOnly)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(QStringLiteral("<p id='p'>x</p>"), QStringLiteral("<style>p { margin-left: 5pt }</style>"));
    qv::Ref<QVCSSStyleManager> manager = QVCSSStyleManager::styleManagerForXMLDocument(*sheet);
    QVXMLStorageElement& paragraph = element(*sheet, QStringLiteral("p"));
    qv::RefPtr<QVCSSStyle> first = manager->resolveStyleForElement(paragraph);
    qv::RefPtr<QVCSSStyle> second = manager->resolveStyleForElement(paragraph);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->marginLeft(), second->marginLeft());
    EXPECT_EQ(first->marginLeft().value, 5);
    EXPECT_FALSE(manager->styleForElement(paragraph));
    EXPECT_TRUE(manager->styleForElement(*sheet->body()));
    EXPECT_TRUE(manager->styleForElement(*sheet->documentElement()));
}

// A storage document made without data has no style manager, and its elements no computed style; the
// abstract manager reports the subclass responsibility.
TEST(SheetStyleManager, DocumentWithoutDataHasNoManager)
{
    qv::Ref<QVXMLStorageDocument> sheet = QVXMLDocument::create<QVXMLStorageDocument>();
    EXPECT_FALSE(sheet->styleManager());
    auto paragraph = QVXMLElement::elementWithQualifiedName<QVParagraphElement>(QStringLiteral("p"), XHTMLNamespace);
    EXPECT_FALSE(paragraph->style());
    auto base = qv::make<QVStyleManager>();
    EXPECT_EQ(assertionReason([&] { (void)base->resolveStyle(*paragraph); }), QStringLiteral("Subclass responsibility"));
}
