#include "CSSTestSupport.h"

#include "QVCSS/Parser.h"
#include "QVCSS/Property.h"
#include "QVCSS/Style.h"
#include "QVCSS/StyleResolver.h"

#include "platform/foundation/Exception.h"

using namespace CSS;
using namespace CSSTest;

namespace {

SharedPtr<StyleResolver> resolverWith(const std::vector<const char*>& sheets)
{
    SharedPtr<StyleResolver> resolver = make<StyleResolver>();
    for (const char* text : sheets)
        resolver->ProcessRules(SharedPtr<Stylesheet>(Parser::Parse(text)));
    return resolver;
}

} // namespace

TEST(CSSResolver, CascadeOrder)
{
    Document document = parseXML(R"(<r id="r"><p id="plain"/><p id="styled" style="color: #0000ff"/><p id="x" class="x"/>
        <p id="twice" style="color: #00ff00; color: #0000ff"/><p id="bad" style="color: red; width: ;"/></r>)");
    struct Case {
        std::vector<const char*> sheets;
        const char* element;
        CSSColor color;
    };
    const Case cases[] = {
        // The later of two equal rules of one sheet wins.
        { { "p { color: red } p { color: lime }" }, "plain", 0xFF00FF00u },
        // Specificity before order.
        { { "r p { color: red } p { color: lime }" }, "plain", 0xFFFF0000u },
        // The style attribute beats ordinary author rules ...
        { { "#styled { color: red }" }, "styled", 0xFF0000FFu },
        // ... and loses to important ones.
        { { "p { color: red !important }" }, "styled", 0xFFFF0000u },
        // A rule competes with its first matching selector: "p" (1), so the later "p" rule wins.
        { { "p, p.x { color: red } p { color: lime }" }, "x", 0xFF00FF00u },
        { { "p.x, p { color: red } p { color: lime }" }, "x", 0xFFFF0000u },
        // Rules inside a media rule never apply.
        { { "@media print { p { color: red } }" }, "plain", 0xFF000000u },
        // The first of two declarations of a block is the one that competes.
        { { "p { color: red; color: lime }" }, "plain", 0xFFFF0000u },
        // The entries of a style attribute compete one by one, so there the later one wins.
        { {}, "twice", 0xFF0000FFu },
        // A style attribute with a syntax error adds nothing.
        { {}, "bad", 0xFF000000u },
        // Order numbers restart per sheet: the declaration further down its own sheet wins.
        { { "p { width: 1pt } p { color: red }", "p { color: lime }" }, "plain", 0xFFFF0000u },
        // Important declarations of one sheet beat later normal ones.
        { { "p { color: red !important }", "p { color: lime }" }, "plain", 0xFFFF0000u },
    };
    for (const Case& item : cases) {
        testing::internal::CaptureStderr();
        SharedPtr<StyleResolver> resolver = resolverWith(item.sheets);
        SharedPtr<Style> style = resolver->ResolveStyle(elementWithID(document, item.element), nullptr);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(style->GetColor(), item.color) << item.element << " with " << (item.sheets.empty() ? "" : item.sheets.front());
    }
}

// A shorthand's parts compete where the shorthand stands, so the later of a shorthand and a longhand wins.
TEST(CSSResolver, ShorthandsTakeTheirPlaceInTheCascade)
{
    Document document = parseXML(R"(<r id="r"><p id="plain"/></r>)");
    struct Case {
        const char* sheet;
        float marginLeft, marginTop, fontSize;
    };
    const Case cases[] = {
        { "p { margin-left: 5pt } p { margin: 0pt }", 0, 0, 12 },
        { "p { margin: 0pt } p { margin-left: 5pt }", 5, 0, 12 },
        { "p { margin-left: 5pt } p { margin: 1pt 2pt 3pt 4pt }", 4, 1, 12 },
        { "p { margin-top: 9pt } p { margin: 1pt } p { margin-left: 7pt }", 7, 1, 12 },
        { "p { font-size: 20pt } p { font: 14pt Times }", 0, 0, 14 },
        { "p { font: 14pt Times } p { font-size: 20pt }", 0, 0, 20 },
        // Importance still outranks order.
        { "p { margin-left: 5pt !important } p { margin: 0pt }", 5, 0, 12 },
    };
    for (const Case& item : cases) {
        SharedPtr<StyleResolver> resolver = resolverWith({ "p { font-size: 12pt }", item.sheet });
        SharedPtr<Style> style = resolver->ResolveStyle(elementWithID(document, "plain"), nullptr);
        EXPECT_FLOAT_EQ(style->GetMarginLeft().value, item.marginLeft) << item.sheet;
        EXPECT_FLOAT_EQ(style->GetMarginTop().value, item.marginTop) << item.sheet;
        EXPECT_FLOAT_EQ(style->GetFontSize(), item.fontSize) << item.sheet;
    }
}

TEST(CSSResolver, PriorityWeights)
{
    EXPECT_EQ(SortedPropertyList::Weight(Stylesheet::UserAgent, false), 1u);
    EXPECT_EQ(SortedPropertyList::Weight(Stylesheet::UserAgent, true), 1u);
    EXPECT_EQ(SortedPropertyList::Weight(Stylesheet::User, false), 2u);
    EXPECT_EQ(SortedPropertyList::Weight(Stylesheet::Author, false), 3u);
    EXPECT_EQ(SortedPropertyList::Weight(Stylesheet::Author, true), 4u);
    EXPECT_EQ(SortedPropertyList::Weight(Stylesheet::User, true), 5u);

    // A user sheet's important declaration beats the author's important one; its normal one loses.
    Document document = parseXML("<p id='p'/>");
    SharedPtr<Stylesheet> user = Parser::Parse("p { color: red !important; width: 1pt }");
    user->origin = Stylesheet::User;
    SharedPtr<Stylesheet> author = Parser::Parse("p { color: lime !important; width: 2pt }");
    SharedPtr<StyleResolver> resolver = make<StyleResolver>();
    resolver->ProcessRules(user);
    resolver->ProcessRules(author);
    resolver->ProcessRules(nullptr);
    SharedPtr<Style> style = resolver->ResolveStyle(elementWithID(document, "p"), nullptr);
    EXPECT_EQ(style->GetColor(), 0xFFFF0000u);
    EXPECT_FLOAT_EQ(style->GetWidth().value, 2);
}

TEST(CSSResolver, InheritanceDownTheTree)
{
    Document document = parseXML("<body id='body'><div id='div'><p id='p'>text</p></div></body>");
    SharedPtr<StyleResolver> resolver = resolverWith({ "body { color: red; font-size: 14pt; margin-left: 9pt; text-indent: 3pt }"
                                                       "div { display: block; font-style: italic } p { font-weight: bold }" });
    SharedPtr<Style> body = resolver->ResolveStyle(elementWithID(document, "body"), nullptr);
    SharedPtr<Style> div = resolver->ResolveStyle(elementWithID(document, "div"), body);
    xmlNode* p = elementWithID(document, "p");
    SharedPtr<Style> paragraph = resolver->ResolveStyle(p, div);
    EXPECT_EQ(paragraph->GetColor(), 0xFFFF0000u);
    EXPECT_FLOAT_EQ(paragraph->GetFontSize(), 14);
    EXPECT_EQ(paragraph->GetFontStyle(), QVCSSFontStyleItalic);
    EXPECT_EQ(paragraph->GetFontWeight(), QVCSSFontWeightBold);
    EXPECT_EQ(paragraph->GetTextIndent().value, 3);
    EXPECT_EQ(paragraph->GetMarginLeft().value, 0);
    EXPECT_EQ(paragraph->GetDisplay(), QVCSSDisplayInline);
    EXPECT_EQ(div->GetFontWeight(), QVCSSFontWeightNormal);
    EXPECT_EQ(body->GetFontStyle(), QVCSSFontStyleNormal);

    // A text node takes its parent's inherited values, displayed inline, whatever the rules say.
    SharedPtr<Style> text = resolverWith({ "* { display: block; color: lime }" })->ResolveStyle(p->children, paragraph);
    EXPECT_EQ(text->GetColor(), 0xFFFF0000u);
    EXPECT_EQ(text->GetDisplay(), QVCSSDisplayInline);
    EXPECT_FLOAT_EQ(text->GetFontSize(), 14);

    // Without a parent the defaults of a new default style.
    SharedPtr<Style> alone = resolverWith({})->ResolveStyle(p, nullptr);
    SharedPtr<Style> defaults = StyleResolver::DefaultStyle();
    EXPECT_EQ(alone->GetColor(), 0xFF000000u);
    EXPECT_EQ(alone->GetFontFamily(), defaults->GetFontFamily());
    EXPECT_FLOAT_EQ(alone->GetFontSize(), 12);

    EXPECT_THROW(resolver->ResolveStyle(reinterpret_cast<xmlNode*>(document.get()), nullptr), qv::Exception);
}

// A rule with very many declarations is resolved in time linear in their number (a quadratic search would
// make this test run for minutes); the first declaration of each property still competes.
TEST(CSSResolver, LongBlocksStayLinear)
{
    std::string css = "p { width: 7pt; ";
    for (int i = 0; i < 60000; ++i)
        css += "width: 1pt; ";
    css += "color: red }";
    SharedPtr<StyleResolver> resolver = resolverWith({ css.c_str() });
    Document document = parseXML("<p id='p'/>");
    SharedPtr<Style> style = resolver->ResolveStyle(elementWithID(document, "p"), nullptr);
    EXPECT_FLOAT_EQ(style->GetWidth().value, 7);
    EXPECT_EQ(style->GetColor(), 0xFFFF0000u);
}
