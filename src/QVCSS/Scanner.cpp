/*
 * Splits a copy of the style sheet into tokens, one per call of NextToken, which looks at the
 * first byte at m_position, asks the rule for that byte for its longest match and moves past it.
 * The Match functions only measure, with 0 for no match; the Scan functions also choose the token
 * number. Names, strings and URLs run through step(), a small automaton that follows several
 * readings of the same bytes at once. A byte no rule accepts becomes a one-byte token numbered by
 * its own value, so the position moves on until the end.
 */
#include "QVCSS/Scanner.h"

#include <algorithm>
#include <cstring>

namespace CSS {

namespace {

bool isHex(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isWhite(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool isPrintable(unsigned char c)
{
    return c >= 0x20 && c <= 0x7E;
}

bool isNonASCII(unsigned char c)
{
    return c >= 128;
}

bool isNameStart(unsigned char c)
{
    return c == '_' || isLetter(c) || isNonASCII(c);
}

// A hyphen may continue a name but not begin an identifier: "-a" scans as '-' and then IDENT,
// while "a-b" is one IDENT.
bool isNameChar(unsigned char c)
{
    return isNameStart(c) || isDigit(c) || c == '-';
}

// Case-insensitive comparison of the text at `at` with a lower-case word.
bool matchesWord(std::string_view text, size_t at, std::string_view word)
{
    // The clamp keeps the unsigned subtraction from wrapping when `at` lies past the end; the
    // check also keeps text[at + i] in range below.
    if (text.size() - std::min(at, text.size()) < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[at + i]);
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        if (c != static_cast<unsigned char>(word[i]))
            return false;
    }
    return true;
}

bool equalsWord(std::string_view text, std::string_view word)
{
    return text.size() == word.size() && matchesWord(text, 0, word);
}

// The states of a body that may hold escapes (identifiers, names, strings, URLs), run as a set so that
// the longest match is found in one pass: an escape may end after 1 to 6 hexadecimal digits, a backslash
// may be a plain character of a string or URL, and so on.
enum : unsigned {
    Complete = 1u << 0, // after a whole character: the body may end here
    Escape = 1u << 1, // just after a backslash
    Hex1 = 1u << 2, // Hex1 << (k - 1): after a backslash and k hexadecimal digits
    AfterCR = 1u << 8, // a string's backslash and carriage return; a line feed may follow
};

enum class Body { Name,
    String,
    URL };

// One step of the body automaton; `plain` tells the characters that stand for themselves.
template<typename Plain>
unsigned step(unsigned states, unsigned char c, Body body, Plain plain)
{
    // Each reading that survives `c` sets its bit in `next`; 0 means none is left. For the name
    // \41 B, the backslash gives Escape, '4' gives Hex1 and Complete, '1' gives the second
    // hexadecimal bit and Complete, the space ends the escape and leaves Complete, and 'B' is
    // plain: 5 bytes in all.
    unsigned next = 0;
    if ((states & Complete) && plain(c))
        next |= Complete;
    if ((states & Complete) && c == '\\')
        next |= Escape;
    if (states & Escape) {
        if (isHex(c))
            next |= Hex1 | Complete;
        if (isPrintable(c) || isNonASCII(c))
            next |= Complete;
        if (body == Body::String && (c == '\n' || c == '\f'))
            next |= Complete;
        if (body == Body::String && c == '\r')
            next |= Complete | AfterCR;
    }
    // The bits run from Hex1 to Hex1 << 5, just below AfterCR. A seventh digit cannot join the
    // escape; in a name it counts as a plain character. One white-space byte after the digits is
    // swallowed with the escape.
    for (unsigned k = 1; k <= 6; ++k) {
        if (!(states & (Hex1 << (k - 1))))
            continue;
        if (k < 6 && isHex(c))
            next |= (Hex1 << k) | Complete;
        if (isWhite(c))
            next |= Complete;
    }
    if ((states & AfterCR) && c == '\n')
        next |= Complete;
    return next;
}

} // namespace

void Scanner::SetString(std::string_view text)
{
    // Tokens are views into this copy, so the caller's buffer may go away, but views of the
    // earlier text end here. The remembered comment offset belongs to the old text and would hide
    // comments in the new one.
    m_text.assign(text);
    m_position = 0;
    m_tokenText = {};
    m_noCommentEndFrom = std::string::npos;
}

size_t Scanner::MatchComment(size_t at)
{
    if (!matchesWord(m_text, at, "/*"))
        return 0;
    const size_t searchFrom = at + 2;
    if (m_noCommentEndFrom != std::string::npos && searchFrom >= m_noCommentEndFrom)
        return 0;
    const size_t end = m_text.find("*/", searchFrom);
    if (end == std::string::npos) {
        m_noCommentEndFrom = searchFrom;
        return 0;
    }
    return end + 2 - at;
}

size_t Scanner::MatchString(size_t at) const
{
    if (at >= m_text.size())
        return 0;
    const unsigned char quote = static_cast<unsigned char>(m_text[at]);
    if (quote != '"' && quote != '\'')
        return 0;
    // A backslash is plain here as well as the start of an escape, so both readings run on. In
    // "a\"b", quotes included, the second quote could close the string after 4 bytes, but read as
    // escaped it leads on to the last one and the result is 6. Without that last quote it would be
    // 4.
    auto plain = [quote](unsigned char c) { return c == '\t' || (isPrintable(c) && c != quote) || isNonASCII(c); };
    unsigned states = Complete;
    size_t longest = 0;
    for (size_t i = at + 1; i < m_text.size() && states; ++i) {
        const unsigned char c = static_cast<unsigned char>(m_text[i]);
        if ((states & Complete) && c == quote)
            longest = i + 1 - at;
        states = step(states, c, Body::String, plain);
    }
    return longest;
}

size_t Scanner::MatchName(size_t at, bool identifier) const
{
    unsigned states = 0;
    size_t longest = 0;
    for (size_t i = at; i < m_text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(m_text[i]);
        // The first byte has its own rule: an identifier needs a name start, while the name after
        // '#' takes any name character, so "#1a" is a HASH but "1a" is a number with a unit.
        if (i == at) {
            if (identifier ? isNameStart(c) : isNameChar(c))
                states = Complete;
            else if (c == '\\')
                states = Escape;
        } else {
            states = step(states, c, Body::Name, isNameChar);
        }
        if (!states)
            break;
        if (states & Complete)
            longest = i + 1 - at;
    }
    return longest;
}

size_t Scanner::MatchNumber(size_t at) const
{
    size_t i = at;
    while (i < m_text.size() && isDigit(static_cast<unsigned char>(m_text[i])))
        ++i;
    // The point joins the number only when a digit follows: "1.5" gives 3, ".5" gives 2, "12."
    // gives 2 and a lone "." gives 0.
    if (i + 1 < m_text.size() && m_text[i] == '.' && isDigit(static_cast<unsigned char>(m_text[i + 1]))) {
        i += 1;
        while (i < m_text.size() && isDigit(static_cast<unsigned char>(m_text[i])))
            ++i;
    }
    return i - at;
}

size_t Scanner::MatchURL(size_t at) const
{
    if (!matchesWord(m_text, at, "url("))
        return 0;
    auto skipWhite = [this](size_t i) {
        while (i < m_text.size() && isWhite(static_cast<unsigned char>(m_text[i])))
            ++i;
        return i;
    };
    // The end of "w )" from `i`, or 0.
    auto closes = [this, &skipWhite](size_t i) -> size_t {
        i = skipWhite(i);
        return i < m_text.size() && m_text[i] == ')' ? i + 1 : 0;
    };
    const size_t body = skipWhite(at + 4);
    size_t longest = 0;
    if (const size_t string = MatchString(body)) {
        if (const size_t end = closes(body + string))
            longest = end - at;
    }
    auto plain = [](unsigned char c) {
        return (isPrintable(c) && c != ' ' && c != '"' && c != '\'' && c != '(' && c != ')') || isNonASCII(c);
    };
    unsigned states = Complete;
    // The closing test comes before the byte is consumed, so "url()" with its empty body gives 5.
    // In "url( a.png )" the test at offset 10 skips the space, finds the parenthesis and gives 12.
    // The loop goes on after a success because that parenthesis may be the second half of an
    // escape in a longer match.
    for (size_t i = body;; ++i) {
        if (states & Complete) {
            if (const size_t end = closes(i))
                longest = std::max(longest, end - at);
        }
        if (i >= m_text.size())
            break;
        states = step(states, static_cast<unsigned char>(m_text[i]), Body::URL, plain);
        if (!states)
            break;
    }
    return longest;
}

size_t Scanner::MatchImportant(size_t at) const
{
    if (at >= m_text.size() || m_text[at] != '!')
        return 0;
    size_t i = at + 1;
    while (i < m_text.size() && isWhite(static_cast<unsigned char>(m_text[i])))
        ++i;
    return matchesWord(m_text, i, "important") ? i + 9 - at : 0;
}

int Scanner::ScanNumeric(size_t at, size_t* length) const
{
    const size_t number = MatchNumber(at);
    if (number == 0)
        return 0;
    const size_t unitAt = at + number;
    if (const size_t unit = MatchName(unitAt, true)) {
        const std::string_view letters = std::string_view(m_text).substr(unitAt, unit);
        static constexpr std::pair<std::string_view, int> kUnits[] = {
            { "em", EMS },
            { "ex", EXS },
            { "px", LENGTH },
            { "cm", LENGTH },
            { "mm", LENGTH },
            { "in", LENGTH },
            { "pt", LENGTH },
            { "pc", LENGTH },
            { "deg", ANGLE },
            { "rad", ANGLE },
            { "grad", ANGLE },
            { "ms", TIME },
            { "s", TIME },
            { "hz", FREQ },
            { "khz", FREQ },
        };
        *length = number + unit;
        // Whole words are compared, so "grad" is not taken for "rad" and the table's order does
        // not matter. A unit written with an escape, or an unknown one as in "3foo", becomes
        // DIMENSION.
        for (const auto& [word, token] : kUnits) {
            if (equalsWord(letters, word))
                return token;
        }
        return DIMENSION;
    }
    if (unitAt < m_text.size() && m_text[unitAt] == '%') {
        *length = number + 1;
        return PERCENTAGE;
    }
    *length = number;
    return NUMBER;
}

int Scanner::ScanIdentifierStart(size_t at, size_t* length) const
{
    const size_t ident = MatchName(at, true);
    if (ident == 0)
        return 0;
    // The URL rule goes first since "url(" also looks like a function; when it finds no complete
    // URL, the text falls back to FUNCTION with the 4 bytes "url(" as its token.
    if (const size_t uri = MatchURL(at)) {
        *length = uri;
        return URI;
    }
    if (at + ident < m_text.size() && m_text[at + ident] == '(') {
        *length = ident + 1;
        return FUNCTION;
    }
    *length = ident;
    return IDENT;
}

int Scanner::NextToken()
{
    for (;;) {
        const size_t at = m_position;
        if (at >= m_text.size()) {
            m_tokenText = {};
            return END_OF_INPUT;
        }
        const std::string_view text(m_text);
        const unsigned char c = static_cast<unsigned char>(text[at]);
        int token = c;
        size_t length = 1;

        auto take = [&](int found, size_t foundLength) {
            token = found;
            length = foundLength;
        };

        if (isWhite(c)) {
            size_t end = at;
            while (end < text.size() && isWhite(static_cast<unsigned char>(text[end])))
                ++end;
            take(S, end - at);
            if (end < text.size()) {
                switch (text[end]) {
                case '{': take(LBRACE, end + 1 - at); break;
                case '+': take(PLUS, end + 1 - at); break;
                case '>': take(GREATER, end + 1 - at); break;
                case ',': take(COMMA, end + 1 - at); break;
                default: break;
                }
            }
        } else if (c == '/') {
            if (const size_t comment = MatchComment(at)) {
                m_position = at + comment;
                continue;
            }
        } else if (c == '<') {
            if (matchesWord(text, at, "<!--"))
                take(CDO, 4);
        } else if (c == '-') {
            if (matchesWord(text, at, "-->"))
                take(CDC, 3);
        } else if ((c == '~' || c == '|' || c == '^' || c == '$' || c == '*') && at + 1 < text.size() && text[at + 1] == '=') {
            take(c == '~' ? INCLUDES : c == '|' ? DASHMATCH
                    : c == '^'                  ? PREFIXMATCH
                    : c == '$'                  ? SUFFIXMATCH
                                                : CONTAINSMATCH,
                2);
        } else if (c == '{') {
            take(LBRACE, 1);
        } else if (c == '+') {
            take(PLUS, 1);
        } else if (c == '>') {
            take(GREATER, 1);
        } else if (c == ',') {
            take(COMMA, 1);
        } else if (c == '"' || c == '\'') {
            if (const size_t string = MatchString(at))
                take(QUOTED, string);
        } else if (c == '#') {
            if (const size_t name = MatchName(at + 1, false))
                take(HASH, name + 1);
        } else if (c == '@') {
            if (matchesWord(text, at, "@import"))
                take(IMPORT_SYM, 7);
            else if (matchesWord(text, at, "@page"))
                take(PAGE_SYM, 5);
            else if (matchesWord(text, at, "@media"))
                take(MEDIA_SYM, 6);
            else if (matchesWord(text, at, "@charset"))
                take(CHARSET_SYM, 8);
        } else if (c == '!') {
            if (const size_t important = MatchImportant(at))
                take(IMPORTANT_SYM, important);
        } else if (isDigit(c) || c == '.') {
            size_t numeric = 0;
            if (const int found = ScanNumeric(at, &numeric))
                take(found, numeric);
        } else if (isNameStart(c) || c == '\\') {
            size_t identifier = 0;
            if (const int found = ScanIdentifierStart(at, &identifier))
                take(found, identifier);
        }

        m_position = at + length;
        m_tokenText = text.substr(at, length);
        return token;
    }
}

} // namespace CSS
