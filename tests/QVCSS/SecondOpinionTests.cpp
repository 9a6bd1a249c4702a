// The tokenizer and the declaration parser checked against a second, independent CSS parser (Python's
// tinycss2) on snippets where the two grammars agree. The test runs when tinycss2 is installed.

#include "CSSTestSupport.h"

#include "QVCSS/AST.h"
#include "QVCSS/Parser.h"
#include "support/TestSourceDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace CSS;

namespace {

// The probe and the reference run share this interpreter, so a module found by the one is there
// for the other.
const char* const kPython = "/usr/bin/python3";

// The cast to unsigned char matters because std::tolower is undefined for negative values, which a
// plain char may hold for non-ASCII bytes.
std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "12PX" as "dimension:12:px".
std::string dimension(const std::string& text)
{
    // The number ends at the first character that is no digit, dot or minus, and only the unit
    // after it is lowered. "-3px" becomes "dimension:-3:px"; the sign comes from the value tree,
    // as the scanner makes '-' a token of its own.
    size_t split = 0;
    while (split < text.size() && (std::isdigit(static_cast<unsigned char>(text[split])) || text[split] == '.' || text[split] == '-'))
        ++split;
    return "dimension:" + text.substr(0, split) + ":" + lower(text.substr(split));
}

// Looks only at the first character and takes the last one to be the matching quote, so the text
// must be a complete string. Escapes inside are left as written.
std::string stripQuotes(const std::string& text)
{
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\''))
        return text.substr(1, text.size() - 2);
    return text;
}

std::string url(const std::string& text)
{
    // Cuts the four characters of "url(" and the closing bracket, five in all, so the text has to
    // be a whole URI token. For "url( \"b c.png\" )" the trimming leaves the quoted name, and the
    // result is "url:b c.png".
    std::string inner = text.substr(4, text.size() - 5);
    const size_t first = inner.find_first_not_of(" \t\r\n\f");
    const size_t last = inner.find_last_not_of(" \t\r\n\f");
    // A URI holding nothing but blanks has no first character to start from and becomes empty.
    inner = first == std::string::npos ? std::string() : inner.substr(first, last - first + 1);
    return "url:" + stripQuotes(inner);
}

// A term of either the tokenizer or the value tree in the flat form.
std::string flatTerm(int type, const std::string& text)
{
    // Both sides of the comparison must use the same prefixes, so a new token type needs a case
    // here. Types with a number and a unit share one form, which leaves the distinction between,
    // say, ANGLE and TIME to the scanner's own tests.
    switch (type) {
    case IDENT: return "ident:" + text;
    case HASH: return "hash:" + text.substr(1);
    case QUOTED: return "string:" + stripQuotes(text);
    case NUMBER: return "number:" + text;
    case PERCENTAGE: return "percentage:" + text.substr(0, text.size() - 1);
    case EMS:
    case EXS:
    case LENGTH:
    case ANGLE:
    case TIME:
    case FREQ:
    case DIMENSION: return dimension(text);
    case URI: return url(text);
    // A scanned function ends in its bracket, as in "rgb(", while other text may come without it;
    // both end up as "function:rgb".
    case FUNCTION: return "function:" + (text.ends_with('(') ? text.substr(0, text.size() - 1) : text);
    // An unmapped type keeps its text, so it appears in the failure message instead of vanishing.
    default: return "unknown:" + text;
    }
}

// Rewrites the scanner's tokens in the flat form of the reference. Where the scanner folds several
// pieces into one token, that token is taken apart again, so one token can add up to three
// entries.
std::vector<std::string> flatTokens(std::string_view text)
{
    std::vector<std::string> out;
    for (const auto& [token, tokenText] : CSSTest::scan(text)) {
        switch (token) {
        case S:
            out.push_back("ws");
            break;
        case LBRACE:
        case PLUS:
        case GREATER:
        case COMMA:
            // More than one character means that blanks were folded in front of the sign: "  {"
            // becomes "ws" and "literal:{", while "{" alone gives just the literal.
            if (tokenText.size() > 1)
                out.push_back("ws");
            out.push_back("literal:" + tokenText.substr(tokenText.size() - 1));
            break;
        case IMPORT_SYM:
        case PAGE_SYM:
        case MEDIA_SYM:
        case CHARSET_SYM:
            out.push_back("at:" + lower(tokenText.substr(1)));
            break;
        case IMPORTANT_SYM:
            out.push_back("literal:!");
            // "!important" is exactly 10 characters long, so a longer token has blanks after the
            // mark. The last 9 characters are the word itself, kept in the case it was written in:
            // "! important" gives "literal:!", "ws" and "ident:important".
            if (tokenText.size() > 10)
                out.push_back("ws");
            out.push_back("ident:" + tokenText.substr(tokenText.size() - 9));
            break;
        case CDO:
        case CDC:
        case INCLUDES:
        case DASHMATCH:
        case PREFIXMATCH:
        case SUFFIXMATCH:
        case CONTAINSMATCH:
            out.push_back("literal:" + tokenText);
            break;
        default:
            // Single-character tokens use the character's own code as their type, which is below
            // 256; named tokens go through flatTerm.
            out.push_back(token < 256 ? "literal:" + tokenText : flatTerm(token, tokenText));
        }
    }
    return out;
}

// Appends the children of a value node in document order and calls itself for function arguments.
// The closing bracket has no node of its own and is added after them: counter(chapter) gives
// "function:counter", "ident:chapter" and "literal:)".
void flatValue(const AST& parent, std::vector<std::string>& out)
{
    for (const AST* node = parent.FirstChild(); node; node = node->NextSibling()) {
        // Blanks between terms are not part of the comparison for declaration values, unlike for
        // tokens.
        if (node->type == AST::SpaceOperator)
            continue;
        if (node->type == AST::CommaOperator && node->text.empty()) {
            out.push_back("literal:,");
        } else if (node->type == AST::SlashOperator && node->text.empty()) {
            out.push_back("literal:/");
        } else if (node->type == FUNCTION) {
            out.push_back(flatTerm(FUNCTION, node->text));
            flatValue(*node, out);
            out.push_back("literal:)");
        } else {
            out.push_back(flatTerm(node->type, node->text));
        }
    }
}

// An entry that is no JSON string turns into an empty one, which never equals an entry of ours and
// so fails the comparison.
std::vector<std::string> strings(const QJsonArray& array)
{
    std::vector<std::string> out;
    for (const QJsonValue& value : array)
        out.push_back(value.toString().toStdString());
    return out;
}

// All three conditions are needed: the wait fails if the interpreter cannot start or takes over 30
// seconds, the exit status tells a crash apart, and a failed import gives a nonzero exit code.
bool tinycss2Available()
{
    QProcess probe;
    probe.start(QString::fromLatin1(kPython), { QStringLiteral("-c"), QStringLiteral("import tinycss2") });
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

} // namespace

TEST(CSSSecondOpinion, TokensAndDeclarationsAgreeWithTinycss2)
{
    // Skipping keeps the suite usable on machines without the module; once the module is found,
    // every later problem is a failure.
    if (!tinycss2Available())
        GTEST_SKIP() << "python3-tinycss2 is not installed";

    // Both parsers must agree on each of these, so a snippet belongs here only where the two
    // grammars give the same pieces.
    const std::vector<std::string> tokenSnippets = {
        "p { color: red }",
        "h1, h2 > em + strong {margin:0}",
        "a[href^='http'][title~=x][lang|=en][src$=\".png\"][alt*=y] {}",
        "#main .note:hover {}",
        "12px 1.5em 3ex 50% 7 .5 90deg 10ms 2s 3hz 4kHz 5foo 12PX",
        "url(a.png) url( \"b c.png\" ) url('d')",
        "rgb(1, 2, 3) counter(item, decimal)",
        "@import \"x.css\" screen; @media print { p {} } @page { margin: 1in }",
        "color: red ! important; width: 1px !important",
        "<!-- p {} -->",
        "/* comment */ a /* another */",
        "\"double 'quoted'\" 'single \"quoted\"'",
        "a:b;c=d/e*f",
        "font: italic bold 12pt/1.2 Times New Roman, serif",
    };
    // These cover signs, nested functions, the importance mark with and without a blank, and an
    // empty declaration between two semicolons.
    const std::vector<std::string> declarationSnippets = {
        "color: red",
        "color: #f00 !important; width: 12px",
        "margin: 1pt 2pt 3pt 4pt",
        "margin: -3px 0",
        "font: italic bold 12pt/1.2 \"Times New Roman\", serif",
        "font-family: Liberation Serif, 'DejaVu Sans', sans-serif",
        "content: \"Chapter \" counter(chapter) \". \"",
        "background-color: url(x.png); line-height: 1.5",
        "text-indent: 2.54cm;; vertical-align: top",
        "unknown-property: a b, c / d",
        "list-style-type: upper-roman ! important",
    };

    // All snippets go to the script in one request, so Python starts just once. Answers are
    // matched to snippets by position, and the order of both arrays must therefore be kept.
    QJsonObject request;
    QJsonArray tokenArray;
    for (const std::string& snippet : tokenSnippets)
        tokenArray.append(QString::fromStdString(snippet));
    QJsonArray declarationArray;
    for (const std::string& snippet : declarationSnippets)
        declarationArray.append(QString::fromStdString(snippet));
    request[QStringLiteral("tokens")] = tokenArray;
    request[QStringLiteral("declarations")] = declarationArray;

    QProcess python;
    python.start(QString::fromLatin1(kPython), { qvtest::sourcePath(QStringLiteral("QVCSS/tinycss2_reference.py")) });
    ASSERT_TRUE(python.waitForStarted());
    python.write(QJsonDocument(request).toJson());
    // Closing the channel signals the end of the input; a script reading until then would
    // otherwise wait until the time limit below.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Output that is not valid JSON gives an empty object, which the size check on the next array
    // turns into a failure.
    const QJsonObject answer = QJsonDocument::fromJson(python.readAllStandardOutput()).object();

    const QJsonArray referenceTokens = answer[QStringLiteral("tokens")].toArray();
    ASSERT_EQ(static_cast<size_t>(referenceTokens.size()), tokenSnippets.size());
    for (size_t i = 0; i < tokenSnippets.size(); ++i)
        EXPECT_EQ(flatTokens(tokenSnippets[i]), strings(referenceTokens[static_cast<int>(i)].toArray())) << tokenSnippets[i];

    const QJsonArray referenceDeclarations = answer[QStringLiteral("declarations")].toArray();
    ASSERT_EQ(static_cast<size_t>(referenceDeclarations.size()), declarationSnippets.size());
    for (size_t i = 0; i < declarationSnippets.size(); ++i) {
        std::vector<ParsedDeclaration> ours;
        ASSERT_TRUE(Parser::ParseDeclarationList(declarationSnippets[i], ours)) << declarationSnippets[i];
        const QJsonArray theirs = referenceDeclarations[static_cast<int>(i)].toArray();
        // The counts have to match before the loop, because it uses one index for both lists.
        ASSERT_EQ(ours.size(), static_cast<size_t>(theirs.size())) << declarationSnippets[i];
        for (size_t j = 0; j < ours.size(); ++j) {
            const QJsonObject reference = theirs[static_cast<int>(j)].toObject();
            EXPECT_EQ(ours[j].name, reference[QStringLiteral("name")].toString().toStdString()) << declarationSnippets[i];
            EXPECT_EQ(ours[j].important, reference[QStringLiteral("important")].toBool()) << declarationSnippets[i];
            std::vector<std::string> value;
            flatValue(*ours[j].value, value);
            EXPECT_EQ(value, strings(reference[QStringLiteral("value")].toArray())) << declarationSnippets[i];
        }
    }
}
