#include "SheetTestSupport.h"

#include "QVAppKit/editors/sheets/QVCSSStyleManager.h"
#include "QVAppKit/editors/sheets/QVParagraphElement.h"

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

// Elements share a computed style only when it is bound to be the same: the same parent style, the same
// matching rules (a sibling selector tells the first paragraph from the next ones) and no style attribute.
// What they share is what each would have been given on its own.
TEST(SheetStyleManager, AlikeElementsShareOneStyle)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(
        QStringLiteral("<p id='a'>1</p><p id='b'>2</p><p id='c'>3</p><p id='x' class='x'>4</p>"
                       "<p id='s' style='margin-left: 4pt'>5</p><p id='t' style='margin-left: 4pt'>6</p>"
                       "<div><p id='inner'>7</p></div>"),
        QStringLiteral("<style>p + p { margin-top: 2pt } .x { margin-left: 3pt } div { margin-left: 8pt; font-size: 20pt }</style>"));
    auto style = [&](const char* identifier) { return element(*sheet, QString::fromLatin1(identifier)).style(); };
    ASSERT_TRUE(style("a") && style("b"));

    EXPECT_NE(style("a").get(), style("b").get());
    EXPECT_EQ(style("a")->marginTop().value, 0);
    EXPECT_EQ(style("b").get(), style("c").get());
    EXPECT_EQ(style("b")->marginTop().value, 2);

    EXPECT_NE(style("x").get(), style("c").get());
    EXPECT_EQ(style("x")->marginLeft().value, 3);
    EXPECT_EQ(style("x")->marginTop().value, 2);

    EXPECT_NE(style("s").get(), style("t").get());
    EXPECT_NE(style("s").get(), style("c").get());
    EXPECT_EQ(style("s")->marginLeft().value, 4);
    EXPECT_EQ(style("t")->marginLeft().value, 4);

    // Below another parent style the same rules give another style: the font size is inherited.
    EXPECT_NE(style("inner").get(), style("a").get());
    EXPECT_EQ(style("inner")->fontSize(), 20);
    EXPECT_NE(style("a")->fontSize(), 20);

    // Each equals the style resolved for the element alone.
    auto* manager = dynamic_cast<QVCSSStyleManager*>(sheet->styleManager().get());
    ASSERT_NE(manager, nullptr);
    for (const char* identifier : { "a", "c", "x", "s", "inner" }) {
        qv::RefPtr<QVCSSStyle> alone = manager->resolveStyleForElement(element(*sheet, QString::fromLatin1(identifier)));
        ASSERT_TRUE(alone);
        EXPECT_EQ(alone->marginLeft(), style(identifier)->marginLeft()) << identifier;
        EXPECT_EQ(alone->marginTop(), style(identifier)->marginTop()) << identifier;
        EXPECT_EQ(alone->fontSize(), style(identifier)->fontSize()) << identifier;
    }
}
