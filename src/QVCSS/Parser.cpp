/*
 * Turns style sheet or declaration text into rule objects and properties by recursive descent. The
 * three static entry points each build a short-lived Parser, call Advance() once to load the first
 * token, and turn exceptions into a null or false result. The parse methods start with m_token on
 * their first unread token and leave it on the first one they did not consume. A declaration's
 * value is built as an AST, then either handed over as it is through m_collected or validated by a
 * property and added to the block.
 */
#include "QVCSS/Parser.h"

#include "QVCSS/AST.h"
#include "QVCSS/Property.h"
#include "QVCSS/Selector.h"
#include "QVCSS/StyleDeclaration.h"
#include "QVCSS/Stylesheet.h"

#include <cstdio>
#include <memory>

namespace CSS {

Parser::Parser(std::string_view text)
{
    // The size is checked before the scanner gets the text; exactly 8388608 bytes still pass. The
    // entry points construct the parser inside their try blocks because of this throw.
    if (text.size() > MaximumTextLength)
        throw ParseError("CSS Parse Error: text longer than " + std::to_string(MaximumTextLength) + " bytes");
    m_scanner.SetString(text);
}

void Parser::error()
{
    throw ParseError("CSS Parse Error before token " + std::string(m_scanner.TokenText()));
}

void Parser::Advance()
{
    m_token = m_scanner.NextToken();
}

void Parser::SkipWhite()
{
    while (m_token == S)
        Advance();
}

void Parser::Require(int token)
{
    if (m_token != token)
        error();
}

void Parser::ReadToken(std::string& into)
{
    // The text has to be taken before Advance() moves the scanner on. Appending keeps what the
    // caller already put there, such as the minus sign from ParseTerm().
    into += m_scanner.TokenText();
    Advance();
}

// These are exactly the tokens ParseCompound() can begin with. The two sets have to change
// together, or a valid rule ends the sheet or fails.
bool Parser::StartsRuleSet() const
{
    return m_token == '*' || m_token == '.' || m_token == ':' || m_token == '[' || m_token == IDENT || m_token == HASH;
}

SharedPtr<Stylesheet> Parser::Parse(std::string_view text)
{
    SharedPtr<Stylesheet> sheet = make<Stylesheet>();
    try {
        Parser parser(text);
        parser.Advance();
        parser.ParseSheet(*sheet);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        // The partly filled sheet is dropped here, so callers never see a rule whose parsing broke
        // off.
        return nullptr;
    }
    return sheet;
}

bool Parser::ParseStyleDeclaration(std::string_view text, MutableStyleDeclaration& block)
{
    try {
        Parser parser(text);
        parser.Advance();
        parser.ParseDeclaration(block);
        while (parser.m_token == ';') {
            parser.Advance();
            parser.SkipWhite();
            parser.ParseDeclaration(block);
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        // Declarations added before the error stay in the block.
        return false;
    }
    return true;
}

bool Parser::ParseDeclarationList(std::string_view text, std::vector<ParsedDeclaration>& declarations)
{
    // ParseDeclaration() needs a block argument but returns before using it while m_collected is
    // set.
    MutableStyleDeclaration unused;
    try {
        Parser parser(text);
        parser.m_collected = &declarations;
        parser.Advance();
        parser.ParseDeclaration(unused);
        while (parser.m_token == ';') {
            parser.Advance();
            parser.SkipWhite();
            parser.ParseDeclaration(unused);
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return false;
    }
    return true;
}

void Parser::ParseSheet(Stylesheet& sheet)
{
    if (m_token == CHARSET_SYM) {
        Advance();
        SkipWhite();
        Require(QUOTED);
        Advance();
        SkipWhite();
        Require(';');
        Advance();
    }
    while (m_token == S || m_token == CDO || m_token == CDC)
        Advance();
    // Imports count only here: an IMPORT_SYM after the first rule falls through to the last branch
    // below and ends the sheet.
    while (m_token == IMPORT_SYM) {
        ParseImport(sheet);
        while (m_token == S || m_token == CDO || m_token == CDC)
            Advance();
    }
    for (;;) {
        if (StartsRuleSet()) {
            SharedPtr<StyleRule> rule = make<StyleRule>();
            sheet.styleRules.push_back(rule);
            ParseRuleSet(*rule);
        } else if (m_token == S || m_token == CDO || m_token == CDC) {
            Advance();
        } else if (m_token == PAGE_SYM) {
            ParsePageRule(sheet);
        } else if (m_token == MEDIA_SYM) {
            ParseMediaRule(sheet);
        } else {
            // Anything else, the end included, ends the sheet; what was parsed stays.
            return;
        }
    }
}

void Parser::ParseImport(Stylesheet& sheet)
{
    Require(IMPORT_SYM);
    SharedPtr<ImportRule> rule = make<ImportRule>();
    sheet.importRules.push_back(rule);
    Advance();
    SkipWhite();
    if (m_token == QUOTED || m_token == URI) {
        ReadToken(rule->href);
        SkipWhite();
    }
    // An import may name no medium and then adds none to the list; ParseMediaRule() demands at
    // least one.
    if (m_token == IDENT) {
        rule->media.emplace_back();
        ParseMedium(rule->media.back());
        while (m_token == COMMA) {
            Advance();
            SkipWhite();
            rule->media.emplace_back();
            ParseMedium(rule->media.back());
        }
    }
    Require(';');
    Advance();
    SkipWhite();
}

void Parser::ParseMedium(std::string& into)
{
    Require(IDENT);
    ReadToken(into);
    SkipWhite();
}

void Parser::ParseMediaRule(Stylesheet& sheet)
{
    Require(MEDIA_SYM);
    SharedPtr<MediaRule> rule = make<MediaRule>();
    sheet.mediaRules.push_back(rule);
    Advance();
    SkipWhite();
    rule->media.emplace_back();
    ParseMedium(rule->media.back());
    while (m_token != LBRACE) {
        Require(COMMA);
        Advance();
        SkipWhite();
        rule->media.emplace_back();
        ParseMedium(rule->media.back());
    }
    Advance();
    SkipWhite();
    // Only rule sets may stand inside; a nested media or page rule fails the '}' check below and
    // with it the whole sheet.
    while (StartsRuleSet()) {
        SharedPtr<StyleRule> inner = make<StyleRule>();
        rule->rules.push_back(inner);
        ParseRuleSet(*inner);
    }
    Require('}');
    Advance();
    SkipWhite();
}

void Parser::ParsePageRule(Stylesheet& sheet)
{
    Require(PAGE_SYM);
    SharedPtr<PageRule> rule = make<PageRule>();
    sheet.pageRules.push_back(rule);
    Advance();
    SkipWhite();
    if (m_token == ':') {
        Advance();
        Require(IDENT);
        Advance();
    }
    Require(LBRACE);
    ParseDeclarations(*rule->Declaration());
}

void Parser::ParseRuleSet(StyleRule& rule)
{
    SharedPtr<Selector> selector = make<Selector>();
    rule.Selectors().push_back(selector);
    ParseSelector(*selector);
    // The loop ends only at LBRACE, which is where ParseDeclarations() has to start.
    while (m_token != LBRACE) {
        Require(COMMA);
        Advance();
        SkipWhite();
        selector = make<Selector>();
        rule.Selectors().push_back(selector);
        ParseSelector(*selector);
    }
    ParseDeclarations(*rule.Declaration());
}

void Parser::ParseDeclarations(MutableStyleDeclaration& block)
{
    // At the opening brace.
    Advance();
    SkipWhite();
    ParseDeclaration(block);
    // Each pass consumes one ';', and a missing '}' fails in Require() at the end of the text, so
    // the loop cannot run on. An empty block and a ';' before '}' work because ParseDeclaration()
    // returns at once on a token other than IDENT.
    while (m_token != '}') {
        Require(';');
        Advance();
        SkipWhite();
        ParseDeclaration(block);
    }
    Advance();
    SkipWhite();
}

void Parser::ParseSelector(Selector& selector)
{
    ParseCompound(selector, TypeSelector::None);
    // Whitespace is itself a combinator, so an S token commits the parser to another compound: ".a
    // .b" gives .a with None, then .b with Descendant.
    while (m_token == S || m_token == PLUS || m_token == GREATER) {
        const int combinator = m_token == S ? TypeSelector::Descendant
            : m_token == GREATER            ? TypeSelector::Child
                                            : TypeSelector::AdjacentSibling;
        Advance();
        SkipWhite();
        ParseCompound(selector, combinator);
    }
}

void Parser::ParseCompound(Selector& selector, int combinator)
{
    // The combinator ties this compound to the one written before it. "*" stays as the element
    // name when none is written, as in ".a".
    auto* compound = new TypeSelector("*", static_cast<TypeSelector::Combinator>(combinator));
    selector.Prepend(compound);
    if (m_token == '*' || m_token == IDENT) {
        std::string name;
        ReadToken(name);
        compound->SetElementName(std::move(name));
    } else if (!(m_token == '.' || m_token == ':' || m_token == '[' || m_token == HASH)) {
        error();
    }
    for (;;) {
        if (m_token == '.') {
            Advance();
            Require(IDENT);
            compound->Append(new AttributeListSelector("class", std::string(m_scanner.TokenText()), true));
            Advance();
        } else if (m_token == ':') {
            ParsePseudo(*compound);
        } else if (m_token == '[') {
            ParseAttribute(*compound);
        } else if (m_token == HASH) {
            compound->Append(new IDSelector(std::string(m_scanner.TokenText())));
            Advance();
        } else {
            return;
        }
    }
}

void Parser::ParseAttribute(TypeSelector& compound)
{
    Advance();
    SkipWhite();
    Require(IDENT);
    std::string name;
    ReadToken(name);
    SkipWhite();
    // 0 means no operator was found, so the selector gets the attribute's name and an empty value.
    int operation = 0;
    std::string value;
    if (m_token == '=' || m_token == INCLUDES || m_token == DASHMATCH || m_token == PREFIXMATCH || m_token == SUFFIXMATCH
        || m_token == CONTAINSMATCH) {
        operation = m_token;
        Advance();
        SkipWhite();
        if (m_token == IDENT) {
            value = m_scanner.TokenText();
        } else if (m_token == QUOTED) {
            const std::string_view quoted = m_scanner.TokenText();
            // The token text still has its quotes: abc in quotes is 5 characters, and substr(1, 3)
            // leaves abc.
            value = quoted.substr(1, quoted.size() - 2);
        } else {
            error();
        }
        Advance();
        SkipWhite();
    }
    Require(']');
    // No SkipWhite() follows, because whitespace after ']' is a descendant combinator that
    // ParseSelector() has to see.
    Advance();
    // The selector is created only after ']' was checked, so no error() can strike between the
    // allocation and Append().
    SimpleSelector* selector = nullptr;
    switch (operation) {
    case 0: selector = new AttributeNameSelector(std::move(name), std::move(value)); break;
    case '=': selector = new AttributeValueSelector(std::move(name), std::move(value)); break;
    case INCLUDES: selector = new AttributeListSelector(std::move(name), std::move(value), false); break;
    case DASHMATCH: selector = new AttributeHyphenSelector(std::move(name), std::move(value)); break;
    case PREFIXMATCH: selector = new AttributePrefixSelector(std::move(name), std::move(value)); break;
    case SUFFIXMATCH: selector = new AttributeSuffixSelector(std::move(name), std::move(value)); break;
    default: selector = new AttributeSubstringSelector(std::move(name), std::move(value)); break;
    }
    compound.Append(selector);
}

void Parser::ParsePseudo(TypeSelector& compound)
{
    Require(':');
    Advance();
    std::string name;
    if (m_token == IDENT) {
        ReadToken(name);
    } else if (m_token == FUNCTION) {
        Advance();
        SkipWhite();
        Require(IDENT);
        Advance();
        Require(')');
        Advance();
    } else {
        error();
    }
    compound.Append(new PseudoElement(std::move(name)));
}

void Parser::ParseDeclaration(MutableStyleDeclaration& block)
{
    // No name means an empty declaration, as between two ';'. The token is left for the caller to
    // judge.
    if (m_token != IDENT)
        return;
    std::string name;
    ReadToken(name);
    SkipWhite();
    Require(':');
    Advance();
    SkipWhite();
    // Shared ownership lets a collected declaration keep its value after the parser is gone.
    auto tree = std::make_shared<AST>();
    AST& root = *tree;
    ParseExpression(root);
    bool important = false;
    if (m_token == IMPORTANT_SYM) {
        Advance();
        SkipWhite();
        important = true;
    }
    if (m_collected) {
        m_collected->push_back({ name, important, tree });
        return;
    }
    SharedPtr<Property> property = PropertyFactory::MakeProperty(name);
    // A rejected property uses up its number too; only the rising order counts. If a shorthand
    // with two parts gets 3, the parts get 4 and 5 and the next declaration 6.
    property->SetOrder(m_nextPropertyOrder++);
    property->SetImportant(important);
    if (property->validate(&root)) {
        // A shorthand's parts stand in its place in the cascade: each takes the next order of this parse,
        // so a shorthand further down overrides an earlier longhand of one of its parts.
        if (property->isShorthandProperty()) {
            for (const SharedPtr<Property>& part : static_cast<ShorthandProperty&>(*property).propertyList())
                part->SetOrder(m_nextPropertyOrder++);
        }
        block.addProperty(property);
    } else
        std::printf("Warning: Unsupported property %s or invalid value \"%s\"\n", name.c_str(), root.GetChildrenString().c_str());
}

void Parser::ParseExpression(AST& parent)
{
    // Terms and operators alternate: "1px solid, red" becomes 1px, SpaceOperator, solid,
    // CommaOperator, red. A value with no term, or with a trailing comma, is a syntax error in
    // ParseTerm().
    ParseTerm(*parent.AddChild());
    for (;;) {
        switch (m_token) {
        case COMMA:
        case QUOTED:
        case IDENT:
        case HASH:
        case EMS:
        case EXS:
        case LENGTH:
        case ANGLE:
        case TIME:
        case FREQ:
        case PERCENTAGE:
        case NUMBER:
        case URI:
        case FUNCTION:
        case '/':
        case '-':
            break;
        default:
            return;
        }
        AST& operation = *parent.AddChild();
        if (m_token == COMMA) {
            operation.type = AST::CommaOperator;
            Advance();
            SkipWhite();
        } else if (m_token == '/') {
            operation.type = AST::SlashOperator;
            Advance();
            SkipWhite();
        } else {
            // No token is consumed for a space operator: the current one, '-' included, already
            // belongs to the next term.
            operation.type = AST::SpaceOperator;
        }
        ParseTerm(*parent.AddChild());
    }
}

void Parser::ParseTerm(AST& node)
{
    bool minus = false;
    // A '-' token must touch its term, since an S token after it is an error; '-' and 5px join to
    // "-5px".
    if (m_token == '-') {
        Advance();
        minus = true;
    }
    switch (m_token) {
    case NUMBER:
    case PERCENTAGE:
    case LENGTH:
    case EMS:
    case EXS:
    case ANGLE:
    case TIME:
    case FREQ:
    case QUOTED:
    case IDENT:
    case URI:
        node.type = m_token;
        node.text = minus ? "-" : "";
        ReadToken(node.text);
        SkipWhite();
        return;
    case FUNCTION:
        ParseFunction(node);
        return;
    case HASH:
        node.type = HASH;
        ReadToken(node.text);
        SkipWhite();
        return;
    default:
        error();
    }
}

void Parser::ParseFunction(AST& node)
{
    // Functions are the only recursion in a value, so this count bounds the stack: 32 nested
    // levels pass, the 33rd is an error.
    if (m_depth >= MaximumNestingDepth)
        error();
    node.type = FUNCTION;
    const std::string_view text = m_scanner.TokenText();
    // Drops the opening parenthesis that ends the token text: "rgb(" becomes "rgb".
    node.text = text.substr(0, text.size() - 1);
    Advance();
    SkipWhite();
    ++m_depth;
    ParseExpression(node);
    --m_depth;
    Require(')');
    Advance();
    SkipWhite();
}

} // namespace CSS
