/*
 * Pins down how style sheet text turns into rules, selectors, declarations and value trees, and
 * what becomes of text that is wrong. Three outcomes are kept apart: a stray token between rules
 * ends the sheet but keeps the rules before it, a syntax error yields no sheet and a message on
 * stderr, and an unsupported property is dropped with a warning on stdout. Whole sheets go through
 * the local helper, while single declaration blocks and raw value trees call the parser directly.
 * Limits on nesting and text length are checked as well.
 */
#include "CSSTestSupport.h"

#include "QVCSS/AST.h"
#include "QVCSS/Parser.h"
#include "QVCSS/Property.h"
#include "QVCSS/Stylesheet.h"

using namespace CSS;

namespace {

SharedPtr<Stylesheet> parse(std::string_view text)
{
    // The pointer is empty after a syntax error, so a caller has to check it before reading any
    // rules.
    return SharedPtr<Stylesheet>(Parser::Parse(text));
}

} // namespace

TEST(CSSParser, EmptyTextIsAnEmptySheet)
{
    SharedPtr<Stylesheet> sheet = parse("");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->styleRules.empty());
    EXPECT_EQ(sheet->origin, Stylesheet::Author);
}

TEST(CSSParser, TheFourRuleKinds)
{
    // The charset rule and the <!-- and --> markers leave no rule behind. Both imports stand
    // before the first style rule, because an @import after one ends the sheet.
    SharedPtr<Stylesheet> sheet = parse("@charset \"utf-8\";\n<!-- @import \"a.css\" print, screen; @import url(b.css);\n"
                                        "p { color: red }\n@media print, screen { h1 { color: blue } }\n"
                                        "@page :first { margin-top: 1in }\n-->");
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->importRules.size(), 2u);
    // The href is the raw token, with its quotes or url( ) still around it.
    EXPECT_EQ(sheet->importRules[0]->href, "\"a.css\"");
    EXPECT_EQ(sheet->importRules[0]->media, (std::vector<std::string> { "print", "screen" }));
    EXPECT_EQ(sheet->importRules[1]->href, "url(b.css)");
    // The h1 rule is held by its media rule and is not counted here, so only the p rule remains.
    ASSERT_EQ(sheet->styleRules.size(), 1u);
    ASSERT_EQ(sheet->mediaRules.size(), 1u);
    EXPECT_EQ(sheet->mediaRules[0]->media, (std::vector<std::string> { "print", "screen" }));
    EXPECT_EQ(sheet->mediaRules[0]->rules.size(), 1u);
    ASSERT_EQ(sheet->pageRules.size(), 1u);
    EXPECT_EQ(sheet->pageRules[0]->Declaration()->length(), 1u);
}

TEST(CSSParser, OtherAtRulesAndStrayTokensEndTheSheet)
{
    struct Case {
        const char* text;
        size_t rules;
    };
    // The first four rows put something unexpected after a complete rule. That is no error:
    // parsing stops there and keeps what it has, so "p{color:red} } q{color:blue}" gives 1 rule
    // and q is lost. The last row has nothing in the way and gives 2.
    const Case cases[] = {
        { "p{color:red} @font-face{} q{color:blue}", 1 },
        { "p{color:red} } q{color:blue}", 1 },
        { "p{color:red} ; q{color:blue}", 1 },
        { "p{color:red} @import \"x\"; q{color:blue}", 1 },
        { "p{color:red} q{color:blue}", 2 },
    };
    for (const Case& item : cases) {
        SharedPtr<Stylesheet> sheet = parse(item.text);
        ASSERT_TRUE(sheet) << item.text;
        EXPECT_EQ(sheet->styleRules.size(), item.rules) << item.text;
    }
}

TEST(CSSParser, SyntaxErrorsAbandonTheSheet)
{
    // In these texts the error lies within a rule, and then the whole sheet is lost, not just the
    // rule at fault. Each must also leave a message on stderr.
    for (const char* text : { "a ~ b {color:red}", "p {color:red", "p /**/{color:red}", "p {color: }", "p, {color:red}",
             "p[x=] {}", "p:1 {}", "@media {}", "@media print { @page {} }", "p { color: red !important x }" }) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(parse(text)) << text;
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(error.starts_with("CSS Parse Error before token ")) << text << ": " << error;
    }
    testing::internal::CaptureStderr();
    parse("a ~ b {color:red}");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CSS Parse Error before token ~\n");
}

TEST(CSSParser, SelectorListsAndEmptyDeclarations)
{
    SharedPtr<Stylesheet> sheet = parse("h1, h2 { color: red;; }");
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->styleRules.size(), 1u);
    EXPECT_EQ(sheet->styleRules[0]->Selectors().size(), 2u);
    // The second ";" makes an empty declaration, which is allowed and adds no entry.
    EXPECT_EQ(sheet->styleRules[0]->Declaration()->length(), 1u);
}

TEST(CSSParser, SelectorParts)
{
    SharedPtr<Stylesheet> sheet = parse("div > p.a[lang|=en][title='x y'] + *#main:hover, :nth-child( odd) {}");
    ASSERT_TRUE(sheet);
    const auto& selectors = sheet->styleRules[0]->Selectors();
    ASSERT_EQ(selectors.size(), 2u);
    // Head() is the rightmost element of the selector and Left() walks back towards its start. A
    // combinator is stored on the element to its right: "+" on *, ">" on p, and None on div, which
    // has nothing to its left. Next() instead follows the conditions on one element, in the order
    // written.
    const TypeSelector* head = selectors[0]->Head();
    EXPECT_EQ(head->ElementName(), "*");
    EXPECT_EQ(head->GetCombinator(), TypeSelector::AdjacentSibling);
    ASSERT_TRUE(dynamic_cast<IDSelector*>(head->Next()));
    EXPECT_EQ(static_cast<IDSelector*>(head->Next())->Name(), "#main");
    EXPECT_TRUE(dynamic_cast<PseudoElement*>(head->Next()->Next()));
    const TypeSelector* p = head->Left();
    EXPECT_EQ(p->ElementName(), "p");
    EXPECT_EQ(p->GetCombinator(), TypeSelector::Child);
    auto* cls = dynamic_cast<AttributeListSelector*>(p->Next());
    ASSERT_TRUE(cls);
    // A class condition is stored as an attribute selector on "class", so IsClass() is what tells
    // .a from a written attribute condition.
    EXPECT_TRUE(cls->IsClass());
    EXPECT_EQ(cls->Name(), "class");
    EXPECT_TRUE(dynamic_cast<AttributeHyphenSelector*>(p->Next()->Next()));
    auto* title = dynamic_cast<AttributeValueSelector*>(p->Next()->Next()->Next());
    ASSERT_TRUE(title);
    // The quotes are gone from an attribute value, unlike from an import's href.
    EXPECT_EQ(title->Value(), "x y");
    EXPECT_EQ(p->Left()->ElementName(), "div");
    EXPECT_EQ(p->Left()->GetCombinator(), TypeSelector::None);
    auto* pseudo = dynamic_cast<PseudoElement*>(selectors[1]->Head()->Next());
    ASSERT_TRUE(pseudo);
    EXPECT_EQ(pseudo->Name(), "");
}

TEST(CSSParser, ImportantAndWarnings)
{
    // Two of the four declarations survive: foo is no known property and margin-left does not take
    // em. Blanks and tabs between "!" and "important" do no harm.
    SharedPtr<Stylesheet> sheet = parse("p { color: red ! \t important; foo: bar; margin-left: 1em; width: 10px }");
    ASSERT_TRUE(sheet);
    MutableStyleDeclaration* block = sheet->styleRules[0]->Declaration();
    ASSERT_EQ(block->length(), 2u);
    EXPECT_EQ(block->item(0), "color");
    EXPECT_TRUE(block->propertyAtIndex(0)->IsImportant());
    EXPECT_EQ(block->item(1), "width");
    EXPECT_FALSE(block->propertyAtIndex(1)->IsImportant());

    testing::internal::CaptureStdout();
    MutableStyleDeclaration other;
    // An unsupported property still counts as success; only the warning shows that nothing was
    // stored. The warning rebuilds the value from its tree, which is why the comma is missing from
    // it.
    EXPECT_TRUE(Parser::ParseStyleDeclaration("foo: bar baz, 'q' / 2", other));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: Unsupported property foo or invalid value \"bar baz'q'/2\"\n");
}

TEST(CSSParser, DeclarationBlocks)
{
    MutableStyleDeclaration block;
    EXPECT_TRUE(Parser::ParseStyleDeclaration(" color: red", block));
    // The leading space leaves the block empty although the call reports success, so a true result
    // does not prove that a declaration was stored.
    EXPECT_EQ(block.length(), 0u);
    EXPECT_TRUE(Parser::ParseStyleDeclaration("color: red;", block));
    EXPECT_EQ(block.length(), 1u);
    // What follows the last declaration without a ";" is ignored.
    EXPECT_TRUE(Parser::ParseStyleDeclaration("color: blue } width: 1px", block));
    // Parsing adds to the block it is given and does not replace a property of the same name:
    // color: red and color: blue are now both entries.
    EXPECT_EQ(block.length(), 2u);
    testing::internal::CaptureStderr();
    // A missing value is a syntax error and returns false, unlike a value that the property merely
    // does not support.
    EXPECT_FALSE(Parser::ParseStyleDeclaration("color: ;", block));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}

TEST(CSSParser, ValueTrees)
{
    std::vector<ParsedDeclaration> declarations;
    ASSERT_TRUE(Parser::ParseDeclarationList("font: italic 12pt/1.2 \"A B\", -x; margin: -3px url(a.png) counter(c, decimal) #fff", declarations));
    ASSERT_EQ(declarations.size(), 2u);
    EXPECT_EQ(declarations[0].name, "font");
    EXPECT_EQ(declarations[0].value->GetChildrenString(), "italic 12pt/1.2 \"A B\"-x");
    // Terms and operators alternate as siblings, so two NextSibling() steps lead from one term to
    // the next, past the operator between them. The minus sign is part of the length's own text.
    const AST* term = declarations[1].value->FirstChild();
    EXPECT_EQ(term->type, LENGTH);
    EXPECT_EQ(term->text, "-3px");
    term = term->NextSibling()->NextSibling();
    EXPECT_EQ(term->type, URI);
    term = term->NextSibling()->NextSibling();
    EXPECT_EQ(term->type, FUNCTION);
    EXPECT_EQ(term->text, "counter");
    // A function's arguments are its children, while its name is its own text.
    EXPECT_EQ(term->FirstChild()->text, "c");
    term = term->NextSibling()->NextSibling();
    EXPECT_EQ(term->type, HASH);
    EXPECT_EQ(term->text, "#fff");
}

TEST(CSSParser, ValueTreeStrings)
{
    AST root;
    EXPECT_EQ(root.GetChildrenString(), "");
    AST* a = root.AddChild();
    a->type = IDENT;
    a->text = "a";
    root.AddChild()->type = AST::CommaOperator;
    AST* b = root.AddChild();
    b->type = IDENT;
    b->text = "b";
    // A comma prints as nothing, so the terms run together. The same middle node is then
    // relabelled to show that a space and a slash do print.
    EXPECT_EQ(root.GetChildrenString(), "ab");
    root.FirstChild()->NextSibling()->type = AST::SpaceOperator;
    EXPECT_EQ(root.GetChildrenString(), "a b");
    root.FirstChild()->NextSibling()->type = AST::SlashOperator;
    EXPECT_EQ(root.GetChildrenString(), "a/b");
}

// Outside text cannot exhaust the stack or run away: deep nesting is an error, long inputs are linear.
TEST(CSSParser, BoundedOnHostileInput)
{
    std::string deep = "p { width: ";
    for (int i = 0; i < 100000; ++i)
        deep += "f(";
    testing::internal::CaptureStderr();
    // The 100000 unclosed calls must end in an ordinary parse failure and not in a stack overflow.
    EXPECT_FALSE(parse(deep));
    testing::internal::GetCapturedStderr();

    std::string nested = "p { content: ";
    // Nesting of exactly the maximum depth is still accepted, so the limit is inclusive. Only the
    // sheet is checked here, not whether content accepts such a value.
    for (int i = 0; i < Parser::MaximumNestingDepth; ++i)
        nested += "f(";
    nested += "x";
    for (int i = 0; i < Parser::MaximumNestingDepth; ++i)
        nested += ")";
    nested += " }";
    testing::internal::CaptureStdout();
    EXPECT_TRUE(parse(nested));
    testing::internal::GetCapturedStdout();

    std::string longValue = "p { font-family: ";
    for (int i = 0; i < 200000; ++i)
        longValue += "a ";
    longValue += "}";
    SharedPtr<Stylesheet> sheet = parse(longValue);
    ASSERT_TRUE(sheet);
    // All 200000 words belong to one font-family value, hence a single declaration.
    EXPECT_EQ(sheet->styleRules[0]->Declaration()->length(), 1u);

    std::string longSelector = "p";
    for (int i = 0; i < 100000; ++i)
        longSelector += " > a.b[c]";
    longSelector += " {}";
    EXPECT_TRUE(parse(longSelector));

    testing::internal::CaptureStderr();
    // One character over the limit is refused, even if the text is nothing but spaces, which shows
    // that length alone decides.
    EXPECT_FALSE(parse(std::string(Parser::MaximumTextLength + 1, ' ')));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}

TEST(CSSParser, OrderNumbersRestartWithEveryParse)
{
    SharedPtr<Stylesheet> first = parse("p { color: red; width: 1px }");
    SharedPtr<Stylesheet> second = parse("p { width: 2px }");
    // Counting starts at 0, so width, the second declaration, has order 1. The second sheet begins
    // at 0 again, which means that numbers from different sheets overlap and do not tell which
    // sheet came first.
    EXPECT_EQ(first->styleRules[0]->Declaration()->propertyAtIndex(1)->Order(), 1);
    EXPECT_EQ(second->styleRules[0]->Declaration()->propertyAtIndex(0)->Order(), 0);
}
