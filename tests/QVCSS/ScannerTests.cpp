/*
 * Feeds short CSS snippets to the shared scan helper and compares the whole list of tokens, type
 * and text together, with what is expected. A change in how blanks, comments or escapes are split
 * therefore shows up as a differing list. The later tests cover strings and comments that are
 * never closed, first for their exact tokens and then at a size where rescanning would be too
 * slow.
 */
#include "CSSTestSupport.h"

using namespace CSS;
using CSSTest::scan;
using CSSTest::Tokens;

TEST(CSSScanner, Tokens)
{
    struct Case {
        const char* text;
        Tokens tokens;
    };
    const Case cases[] = {
        { "  {", { { LBRACE, "  {" } } },
        { "a b", { { IDENT, "a" }, { S, " " }, { IDENT, "b" } } },
        { "a , b", { { IDENT, "a" }, { COMMA, " ," }, { S, " " }, { IDENT, "b" } } },
        { "a\n>b+c", { { IDENT, "a" }, { GREATER, "\n>" }, { IDENT, "b" }, { PLUS, "+" }, { IDENT, "c" } } },
        { "@IMPORT @Page @media @charset\"x\"", { { IMPORT_SYM, "@IMPORT" }, { S, " " }, { PAGE_SYM, "@Page" }, { S, " " }, { MEDIA_SYM, "@media" }, { S, " " }, { CHARSET_SYM, "@charset" }, { QUOTED, "\"x\"" } } },
        { "@font-face", { { '@', "@" }, { IDENT, "font-face" } } },
        { "!\t\n IMPORTANT", { { IMPORTANT_SYM, "!\t\n IMPORTANT" } } },
        { "!/**/important", { { '!', "!" }, { IDENT, "important" } } },
        { "12em 12s 12in3 12PX 5% 3 1.5 1.2.3", { { EMS, "12em" }, { S, " " }, { TIME, "12s" }, { S, " " }, { DIMENSION, "12in3" }, { S, " " }, { LENGTH, "12PX" }, { S, " " }, { PERCENTAGE, "5%" }, { S, " " }, { NUMBER, "3" }, { S, " " }, { NUMBER, "1.5" }, { S, " " }, { NUMBER, "1.2" }, { NUMBER, ".3" } } },
        { "90deg 1grad 2ms 3Hz 4khz 5ex 6foo", { { ANGLE, "90deg" }, { S, " " }, { ANGLE, "1grad" }, { S, " " }, { TIME, "2ms" }, { S, " " }, { FREQ, "3Hz" }, { S, " " }, { FREQ, "4khz" }, { S, " " }, { EXS, "5ex" }, { S, " " }, { DIMENSION, "6foo" } } },
        { "url(a b)", { { FUNCTION, "url(" }, { IDENT, "a" }, { S, " " }, { IDENT, "b" }, { ')', ")" } } },
        { "url( x.png ) URL('y z')", { { URI, "url( x.png )" }, { S, " " }, { URI, "URL('y z')" } } },
        { "#-x #1 #_a #", { { HASH, "#-x" }, { S, " " }, { HASH, "#1" }, { S, " " }, { HASH, "#_a" }, { S, " " }, { '#', "#" } } },
        { "-x -1 -->", { { '-', "-" }, { IDENT, "x" }, { S, " " }, { '-', "-" }, { NUMBER, "1" }, { S, " " }, { CDC, "-->" } } },
        { "<!--~=|=^=$=*=", { { CDO, "<!--" }, { INCLUDES, "~=" }, { DASHMATCH, "|=" }, { PREFIXMATCH, "^=" }, { SUFFIXMATCH, "$=" }, { CONTAINSMATCH, "*=" } } },
        { "a/* c */b", { { IDENT, "a" }, { IDENT, "b" } } },
        { "\"a'b\" 'c\\'d'", { { QUOTED, "\"a'b\"" }, { S, " " }, { QUOTED, "'c\\'d'" } } },
        { "\\\t", { { '\\', "\\" }, { S, "\t" } } },
        { "a\\{b", { { IDENT, "a\\{b" } } },
        { "\\41 x", { { IDENT, "\\41 x" } } },
        { "rgb(1,2)", { { FUNCTION, "rgb(" }, { NUMBER, "1" }, { COMMA, "," }, { NUMBER, "2" }, { ')', ")" } } },
        { ";:}.*[]=/~", { { ';', ";" }, { ':', ":" }, { '}', "}" }, { '.', "." }, { '*', "*" }, { '[', "[" }, { ']', "]" }, { '=', "=" }, { '/', "/" }, { '~', "~" } } },
    };
    // The snippet is printed on failure, as the table has no other label for its rows.
    for (const Case& item : cases)
        EXPECT_EQ(scan(item.text), item.tokens) << item.text;
    EXPECT_TRUE(scan("").empty());
}

TEST(CSSScanner, UnclosedStringsAndCommentsScanAsTheirPieces)
{
    // With no closing quote the quote falls back to a one-character token, and scanning resumes
    // right after it.
    EXPECT_EQ(scan("\"ab"), (Tokens { { '"', "\"" }, { IDENT, "ab" } }));
    // A bare newline ends the attempt at a string, so both quotes come out as single characters.
    EXPECT_EQ(scan("'a\nb'"), (Tokens { { '\'', "'" }, { IDENT, "a" }, { S, "\n" }, { IDENT, "b" }, { '\'', "'" } }));
    EXPECT_EQ(scan("/* x"), (Tokens { { '/', "/" }, { '*', "*" }, { S, " " }, { IDENT, "x" } }));
}

// Inputs that would take quadratic time in a naive scanner finish (the test would time out otherwise)
// and yield exactly one token per opening piece.
TEST(CSSScanner, PathologicalInputsScanInLinearTime)
{
    std::string comments;
    for (int i = 0; i < 200000; ++i)
        comments += "/*a";
    const Tokens commentTokens = scan(comments);
    EXPECT_EQ(commentTokens.size(), 600000u);

    // Neighbouring quotes pair up into 100000 empty strings, and the trailing x adds one more
    // token.
    std::string quotes(200000, '"');
    quotes += "x";
    EXPECT_EQ(scan(quotes).size(), 100001u);

    // The backslash stands right before the next "url(", and no closing bracket ever comes, so
    // each attempt at a URI must be given up.
    std::string urls;
    for (int i = 0; i < 50000; ++i)
        urls += "url(a\\";
    EXPECT_FALSE(scan(urls).empty());
}
