#pragma once

// The recursive-descent parser of style sheets and declaration blocks, one token of look-ahead over the
// scanner. A syntax error abandons the whole text; a declaration the property layer rejects is dropped with
// a warning and parsing goes on.
//
// Every input is outside text, so the parser is bounded: texts above MaximumTextLength and values nested
// deeper than MaximumNestingDepth are syntax errors, and nothing recurses along the length of a text.

#include "QVCSS/Scanner.h"
#include "QVCSS/Shared.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>
#include <string>
#include <string_view>

namespace CSS {

class AST;
class MutableStyleDeclaration;
class MediaRule;
class PageRule;
class Selector;
class StyleRule;
class Stylesheet;

class ParseError : public std::exception {
public:
    explicit ParseError(std::string message)
        : m_message(std::move(message)) { }
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

// One declaration as written, before its property validates it.
struct ParsedDeclaration {
    std::string name;
    bool important { false };
    std::shared_ptr<AST> value;
};

class Parser {
public:
    static constexpr size_t MaximumTextLength = 8 * 1024 * 1024;
    static constexpr int MaximumNestingDepth = 32;

    // A new sheet (count 0) or none when the text has a syntax error (reported on standard error).
    static SharedPtr<Stylesheet> Parse(std::string_view text);
    // Adds the valid declarations of `text` to `block`; false on a syntax error.
    static bool ParseStyleDeclaration(std::string_view text, MutableStyleDeclaration& block);
    // The declarations of a declaration block text as written, none validated; false on a syntax error.
    static bool ParseDeclarationList(std::string_view text, std::vector<ParsedDeclaration>& declarations);

private:
    explicit Parser(std::string_view text);

    [[noreturn]] void error();
    void Advance();
    void SkipWhite();
    void Require(int token);
    void ReadToken(std::string& into);
    bool StartsRuleSet() const;

    void ParseSheet(Stylesheet& sheet);
    void ParseImport(Stylesheet& sheet);
    void ParseMedium(std::string& into);
    void ParseMediaRule(Stylesheet& sheet);
    void ParsePageRule(Stylesheet& sheet);
    void ParseRuleSet(StyleRule& rule);
    void ParseDeclarations(MutableStyleDeclaration& block);
    void ParseSelector(Selector& selector);
    void ParseCompound(Selector& selector, int combinator);
    void ParseAttribute(class TypeSelector& compound);
    void ParsePseudo(class TypeSelector& compound);
    void ParseDeclaration(MutableStyleDeclaration& block);
    void ParseExpression(AST& parent);
    void ParseTerm(AST& node);
    void ParseFunction(AST& node);

    Scanner m_scanner;
    int m_token { 0 };
    int m_depth { 0 };
    // When set, declarations are collected here instead of being validated into their block.
    std::vector<ParsedDeclaration>* m_collected { nullptr };
    // The order of the next property this parse makes: later declarations win ties.
    int32_t m_nextPropertyOrder { 0 };
};

} // namespace CSS
