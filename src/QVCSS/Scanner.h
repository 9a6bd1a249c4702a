#pragma once

// The tokenizer of style sheets and declaration blocks: a longest-match scanner whose rules follow the
// lexical grammar of CSS 2.1 with the attribute operators of CSS 3 selectors. Token texts are handed on
// exactly as written. Every byte sequence scans, in time linear in its length.

#include <cstddef>
#include <string>
#include <string_view>

namespace CSS {

enum Token : int {
    END_OF_INPUT = 0,
    S = 257,
    CDO = 258,
    CDC = 259,
    INCLUDES = 260,
    DASHMATCH = 261,
    LBRACE = 262,
    PLUS = 263,
    GREATER = 264,
    COMMA = 265,
    QUOTED = 266,
    IDENT = 267,
    HASH = 268,
    IMPORT_SYM = 269,
    PAGE_SYM = 270,
    MEDIA_SYM = 271,
    CHARSET_SYM = 272,
    IMPORTANT_SYM = 273,
    EMS = 274,
    EXS = 275,
    LENGTH = 276,
    ANGLE = 277,
    TIME = 278,
    FREQ = 279,
    DIMENSION = 280,
    PERCENTAGE = 281,
    NUMBER = 282,
    URI = 283,
    FUNCTION = 284,
    PREFIXMATCH = 285,
    SUFFIXMATCH = 286,
    CONTAINSMATCH = 287,
};

class Scanner {
public:
    Scanner() = default;

    // Replaces the input and rewinds to its start.
    void SetString(std::string_view text);
    // The next token's number (0 at the end); its text stays available until the next call.
    int NextToken();
    std::string_view TokenText() const { return m_tokenText; }
    size_t TokenLength() const { return m_tokenText.size(); }

private:
    // Each returns the length of its rule's longest match at `at`, or 0.
    size_t MatchComment(size_t at);
    size_t MatchString(size_t at) const;
    size_t MatchName(size_t at, bool identifier) const;
    size_t MatchNumber(size_t at) const;
    size_t MatchURL(size_t at) const;
    size_t MatchImportant(size_t at) const;
    int ScanNumeric(size_t at, size_t* length) const;
    int ScanIdentifierStart(size_t at, size_t* length) const;

    std::string m_text;
    size_t m_position { 0 };
    std::string_view m_tokenText;
    // No comment closes at or after this offset (known once a search has failed); keeps scanning linear.
    size_t m_noCommentEndFrom { std::string::npos };
};

} // namespace CSS
