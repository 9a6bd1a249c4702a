/*
 * Parses selectors through the ordinary style sheet parser and checks their weight and which
 * elements they match. Matching runs on libxml2 trees: the tests look an element up by its id and
 * ask the selector about that one node. XML and HTML documents are both used, since they treat the
 * case of names differently.
 */
#include "CSSTestSupport.h"

#include "QVCSS/Parser.h"
#include "QVCSS/Stylesheet.h"

using namespace CSS;
using namespace CSSTest;

namespace {

// Wraps the text in an empty rule and returns the first selector of the first rule, so a comma
// list would be cut to its first entry. The result is null if no rule came out, which callers
// working through a table assert on before using it.
SharedPtr<Selector> selector(const std::string& text)
{
    SharedPtr<Stylesheet> sheet = Parser::Parse(text + " {}");
    if (!sheet || sheet->styleRules.empty())
        return nullptr;
    return sheet->styleRules[0]->Selectors()[0];
}

} // namespace

TEST(CSSSelector, Specificity)
{
    struct Case {
        const char* text;
        uint16_t specificity;
    };
    // An id counts 1024, a class or attribute 32, an element name or pseudo-class 1, and "*" and
    // combinators nothing. So "p.a.b" is 1 + 32 + 32 = 65 and "#a #b .c" is 2 * 1024 + 32 = 2080.
    const Case cases[] = {
        { "*", 0 },
        { "p", 1 },
        { "div p", 2 },
        { "p.a", 33 },
        { "#x", 1024 },
        { "p.a.b", 65 },
        { "*.a", 32 },
        { "p#x", 1025 },
        { "p[title]", 33 },
        { "p:hover", 2 },
        { "ul > li + li", 3 },
        { "#a #b .c", 2080 },
    };
    for (const Case& item : cases) {
        SharedPtr<Selector> parsed = selector(item.text);
        ASSERT_TRUE(parsed) << item.text;
        EXPECT_EQ(parsed->Specificity(), item.specificity) << item.text;
    }
    // 0x8000 equals 32 ids, far above any selector in the table.
    EXPECT_EQ(SimpleSelector::StyleAttributeSpecificity(), 0x8000);
}

TEST(CSSSelector, Matching)
{
    // The tab and the newline are written as character references because an XML parser turns
    // literal ones in attribute values into spaces.
    Document document = parseXML(R"(<root>
  <P id="upper"/>
  <p id="words" class="b a"/>
  <p id="tab" class="a&#9;b"/>
  <p id="newline" class="a&#10;b"/>
  <p id="en" lang="en"/>
  <p id="enUS" lang="en-US"/>
  <p id="enGB" lang=" en-GB"/>
  <p id="english" lang="english"/>
  <p id="fren" lang="fr-en"/>
  <p id="blank" lang="  " class=""/>
  <a id="link" href="http://example.com/a.png" title="x"/>
  <h1 id="h1"/><!-- a comment -->text<p id="afterH1"/>
  <ul><ol><li id="nestedLi"/></ol><li id="childLi"/></ul>
  <x id="X"/><x id="xx"/>
  <a><b><c><b><q id="deep"/></b></c></b></a>
</root>)");
    ASSERT_TRUE(document);
    struct Case {
        const char* selector;
        const char* element;
        bool matches;
    };
    // A tab separates class names but a newline does not. The |= operator skips a leading blank
    // and needs a whole value or a following hyphen, so " en-GB" matches "en" and "english" does
    // not. An empty string after ^= or *= matches nothing.
    const Case cases[] = {
        { "p", "upper", false },
        { "P", "upper", true },
        { ".a", "words", true },
        { ".a", "tab", true },
        { ".a", "newline", false },
        { "[class~=a]", "words", true },
        { ".a", "blank", false },
        { "[lang|=en]", "en", true },
        { "[lang|=en]", "enUS", true },
        { "[lang|=en]", "enGB", true },
        { "[lang|=en]", "english", false },
        { "[lang|=en]", "fren", false },
        { "[lang|=en]", "blank", false },
        { "[lang]", "blank", true },
        { "[lang]", "link", false },
        { "[lang=en]", "en", true },
        { "[lang=EN]", "en", false },
        { "[href^=http]", "link", true },
        { "[href^=\"\"]", "link", false },
        { "[href$='.png']", "link", true },
        { "[href$=jpg]", "link", false },
        { "[href*=example]", "link", true },
        { "[href*=\"\"]", "link", false },
        { "h1 + p", "afterH1", true },
        { "h1 + p", "words", false },
        { "ul > li", "nestedLi", false },
        { "ul > li", "childLi", true },
        { "ul li", "nestedLi", true },
        { "root > ul > ol > li", "nestedLi", true },
        { "#X", "X", true },
        { "#x", "X", false },
        { "x#x", "xx", false },
        { "p:first-child", "words", false },
        { "p:before", "words", false },
        { "*", "words", true },
        { "q", "deep", true },
        // Greedy: the nearest b is not a child of an a, and the farther b is not tried.
        { "a > b q", "deep", false },
        { "a > b > c q", "deep", true },
        { "nothere q", "deep", false },
    };
    // The two assertions stop at a selector that does not parse or an id that is missing, before
    // either pointer is used.
    for (const Case& item : cases) {
        SharedPtr<Selector> parsed = selector(item.selector);
        ASSERT_TRUE(parsed) << item.selector;
        xmlNode* node = elementWithID(document, item.element);
        ASSERT_TRUE(node) << item.element;
        EXPECT_EQ(parsed->Match(node), item.matches) << item.selector << " on " << item.element;
    }
}

TEST(CSSSelector, HTMLDocumentsCompareNamesWithoutCase)
{
    // The element is found by selectors in both cases, whereas in the XML document above "p" does
    // not match a P element.
    Document html = parseHTML("<html><body><P id=\"p\">x</P></body></html>");
    ASSERT_TRUE(html);
    EXPECT_TRUE(selector("P")->Match(elementWithID(html, "p")));
    EXPECT_TRUE(selector("p")->Match(elementWithID(html, "p")));
}

TEST(CSSSelector, DefaultAttributesOfTheDTDAreSeen)
{
    const std::string xml = R"(<!DOCTYPE r [<!ATTLIST e kind CDATA "fixed">]><r><e id="e"/></r>)";
    // The element carries only an id in the text, so a match on kind can come only from the DTD.
    // XML_PARSE_DTDATTR asks libxml2 to add such defaults to the tree.
    Document document(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_DTDATTR));
    ASSERT_TRUE(document);
    EXPECT_TRUE(selector("[kind=fixed]")->Match(elementWithID(document, "e")));
}
