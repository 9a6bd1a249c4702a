/*
 * Feeds small XML documents, as raw bytes, to the XMLSafety functions and compares their answers
 * with tables of expected results. Two questions are asked of a document: whether its prolog
 * declares entities, and whether its elements nest too deeply. Each has a thorough answer
 * (checkDeclarations, parseNestsTooDeeply) and a quick one (prologIsPlain, scannedNestingDepth)
 * that may decline to answer. The randomised tests damage documents and hold the quick answer to
 * the thorough one: a prolog called plain must not be refused, and a depth found within the limit
 * must not be too deep for the parse.
 */
#include "platform/foundation/XMLSafety.h"

#include "support/HostileXMLPrologs.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

#include <optional>
#include <random>

using namespace qv;
using XMLSafety::PrologVerdict;

namespace {

// Re-encodes UTF-8 text as little-endian UTF-16 behind a byte order mark. Only the bytes change:
// an encoding named in the XML declaration stays as the caller spelled it, so callers that want
// one write "UTF-16" themselves.
QByteArray utf16(const QByteArray& utf8)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(QString::fromUtf8(utf8));
}

// A prolog fragment to be put in front of a root element. Entity b is ten references to the
// ten-character a, so one &b; stands for 100 characters. That is small enough that the refusals
// below rest on the declarations and not on the size of the expansion.
const QByteArray Subset = R"(<!DOCTYPE r [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>)";

// The verdict depends on what is declared, not on what is used: a document that never refers to
// its entity is refused like one that does. References such as &amp; and &#65; need no declaration
// and are accepted.
TEST(XMLSafety, EveryEntityDeclarationIsRefusedWhereverTheParserMeetsIt)
{
    // Refused and Unreadable are kept apart: the first is for a prolog that declares an entity or
    // has an error hiding what follows, the second for input that gives no complete prolog, such
    // as plain words, nothing at all, or a document type cut off in the middle.
    const struct {
        const char* name;
        QByteArray data;
        PrologVerdict verdict;
    } cases[] = {
        { "plain document", "<?xml version=\"1.0\"?><r a=\"&amp;&#65;\">&lt;text&gt;</r>", PrologVerdict::Accepted },
        { "document type without entities", "<!DOCTYPE r [<!ELEMENT r ANY>]><r/>", PrologVerdict::Accepted },
        { "declarations spelled in a comment only", "<!-- <!DOCTYPE r [<!ENTITY a \"x\">]> --><r>&amp;</r>", PrologVerdict::Accepted },
        { "declarations spelled in text only", "<r>&lt;!DOCTYPE r [&lt;!ENTITY a \"x\"&gt;]&gt;</r>", PrologVerdict::Accepted },
        { "internal entity", Subset + "<r>&b;</r>", PrologVerdict::Refused },
        { "entity used only in an attribute", Subset + "<r x=\"&b;&b;&b;\"/>", PrologVerdict::Refused },
        { "entity never used", Subset + "<r/>", PrologVerdict::Refused },
        { "external entity", "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>", PrologVerdict::Refused },
        { "external parameter entity", "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file:///etc/passwd\"> %p;]><r/>", PrologVerdict::Refused },
        { "unparsed entity", "<!DOCTYPE r [<!NOTATION n SYSTEM \"n\"><!ENTITY u SYSTEM \"u\" NDATA n>]><r/>", PrologVerdict::Refused },
        // A decoy document type in a comment or a processing instruction before the real one.
        { "decoy in a comment", "<!-- <!DOCTYPE r> -->" + Subset + "<r>&b;</r>", PrologVerdict::Refused },
        { "decoy in a processing instruction", "<?pi <!DOCTYPE r>?>" + Subset + "<r>&b;</r>", PrologVerdict::Refused },
        { "UTF-16", utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + Subset + "<r>&b;</r>"), PrologVerdict::Refused },
        { "UTF-16 plain document", utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>fine</r>"), PrologVerdict::Accepted },
        // An error libxml2 reads on after: the check cannot see past it, so the document is refused.
        { "declaration after a colon in a notation's name", "<!DOCTYPE r [<!NOTATION n:m SYSTEM \"n\"><!ENTITY e \"x\">]><r>&e;</r>", PrologVerdict::Refused },
        { "undeclared prefix on the root, after the prolog", "<a:r/>", PrologVerdict::Accepted },
        { "not XML", "just words", PrologVerdict::Unreadable },
        { "empty", "", PrologVerdict::Unreadable },
        { "unterminated document type", "<!DOCTYPE r [<!ENTITY", PrologVerdict::Unreadable },
    };
    for (const auto& c : cases) {
        const XMLSafety::PrologCheck check = XMLSafety::checkDeclarations(c.data);
        EXPECT_EQ(int(check.verdict), int(c.verdict)) << c.name << ": " << check.reason.toStdString();
        // Both kinds of failure must explain themselves; an accepted document is not asked for a
        // reason.
        if (c.verdict != PrologVerdict::Accepted) {
            EXPECT_FALSE(check.reason.isEmpty()) << c.name;
        }
    }
}

// These documents must come out as Refused exactly. Unreadable would fail here too, although it
// also keeps a document from being accepted.
TEST(XMLSafety, DeclarationsBehindErrorsAreRefused)
{
    for (const hostilexml::Case& c : hostilexml::cases("r", "<r>@</r>")) {
        const XMLSafety::PrologCheck check = XMLSafety::checkDeclarations(c.document);
        EXPECT_EQ(int(check.verdict), int(PrologVerdict::Refused)) << c.name << ": " << check.reason.toStdString();
        EXPECT_FALSE(check.reason.isEmpty()) << c.name;
    }
}

TEST(XMLSafety, RefusalNamesTheEntityAndAnExternalSubsetIsNoted)
{
    // Subset declares a before b and the root uses neither, so the name in the reason comes from
    // the first declaration. The reason puts it in curly quotation marks, which keeps the test
    // from matching a stray letter "a" in the wording.
    const XMLSafety::PrologCheck refused = XMLSafety::checkDeclarations(Subset + "<r/>");
    EXPECT_TRUE(refused.reason.contains(QStringLiteral("\u201Ca\u201D"))) << refused.reason.toStdString();

    // An external subset is reported beside the verdict and does not change it: with no entity
    // declared in the document itself the answer is still Accepted, so a caller that cares must
    // look at the flag as well. The identifier names standard input, which could block if it were
    // opened.
    const XMLSafety::PrologCheck external = XMLSafety::checkDeclarations("<!DOCTYPE r SYSTEM \"/dev/stdin\"><r/>");
    EXPECT_EQ(int(external.verdict), int(PrologVerdict::Accepted));
    EXPECT_TRUE(external.namesExternalSubset);
    // A document type without a system identifier leaves the flag unset, so the flag follows the
    // identifier and not the mere presence of a DOCTYPE.
    EXPECT_FALSE(XMLSafety::checkDeclarations("<!DOCTYPE r><r/>").namesExternalSubset);
}

// A false answer is no refusal, it only means that the prolog needs the full check. A comment
// before the root is not plain, for example, yet the first table has such a document accepted.
TEST(XMLSafety, APlainPrologIsKnownWithoutTheCheck)
{
    // The plain rows share one shape: either the root's tag at the very first byte, or a version
    // 1.0 declaration with optional UTF-8 encoding and standalone parts in that order, then
    // optional white space and the root. White space is fine after a declaration but not at the
    // start of the document.
    const struct {
        const char* name;
        QByteArray document;
        bool plain;
    } cases[] = {
        { "our texts' declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<office:document/>", true },
        { "lower-case encoding, single quotes", "<?xml version='1.0' encoding='utf-8'?><r/>", true },
        { "version alone, spaces around", "<?xml  version = \"1.0\"  ?>\r\n\t<r>", true },
        { "no declaration", "<r a=\"1\"/>", true },
        { "a malformed root after a plain declaration", "<?xml version=\"1.0\"?><r a=>", true },
        { "another encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>", false },
        { "UTF-16", utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>"), false },
        { "a byte order mark", "\xef\xbb\xbf<r/>", false },
        { "version 1.1", "<?xml version=\"1.1\"?><r/>", false },
        { "pieces out of order", "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><r/>", false },
        { "an unknown standalone value", "<?xml version=\"1.0\" standalone=\"maybe\"?><r/>", false },
        { "a comment", "<?xml version=\"1.0\"?><!-- c --><r/>", false },
        { "a processing instruction", "<?pi x?><r/>", false },
        { "a look-alike processing instruction", "<?xml-stylesheet href=\"s\"?><r/>", false },
        { "a document type", "<!DOCTYPE r><r/>", false },
        { "an entity", Subset + "<r>&b;</r>", false },
        { "text first", "x<r/>", false },
        { "white space first", " <r/>", false },
        { "empty", "", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XMLSafety::prologIsPlain(c.document), c.plain) << c.name;
        // Only this direction is promised. Unreadable is let through, because a plain prolog may
        // be followed by a malformed root such as <r a=>, which the quick answer does not judge.
        if (c.plain) {
            const XMLSafety::PrologCheck check = XMLSafety::checkDeclarations(c.document);
            EXPECT_NE(int(check.verdict), int(PrologVerdict::Refused)) << c.name;
            EXPECT_FALSE(check.namesExternalSubset) << c.name;
        }
    }
    // Calling one of these plain would contradict the check, which refuses them all in the test
    // above.
    for (const hostilexml::Case& c : hostilexml::cases("r", "<r>@</r>"))
        EXPECT_FALSE(XMLSafety::prologIsPlain(c.document)) << c.name;
}

// Plain prologs damaged at random places: whatever the quick answer still calls plain, the check must not
// refuse.
TEST(XMLSafety, NoPrologCalledPlainIsRefusedByTheCheck)
{
    const QByteArray prologs[] = { "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n", "<?xml version='1.0'?>", "" };
    // The pieces are markup characters, whole declarations, a reference to character zero and a
    // byte that is not valid UTF-8. The empty piece makes a cut that only deletes.
    const QByteArray damage[] = { "<", "?", "!", ":", "\"", "'", " ", "=", "<!DOCTYPE r>", "<?a:b?>", "<!ENTITY e \"x\">", "&#0;", "\xff", "" };
    // The fixed seed makes a failing document come up again on the next run.
    std::mt19937 random(1218);
    // Gives a number from 0 to count - 1, so count must be above zero. The document's size meets
    // that: its root part alone has 17 bytes, and two cuts take away at most four.
    const auto pick = [&](int count) { return int(random() % unsigned(count)); };
    int plain = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray document = prologs[pick(std::size(prologs))] + "<r a=\"1\"><b/></r>";
        const int cuts = 1 + pick(2);
        for (int cut = 0; cut < cuts; ++cut)
            document.replace(pick(int(document.size())), pick(3), damage[pick(std::size(damage))]);
        // Nothing is promised about a prolog that is not called plain, so such documents are left
        // out and not counted.
        if (!XMLSafety::prologIsPlain(document))
            continue;
        ++plain;
        const XMLSafety::PrologCheck check = XMLSafety::checkDeclarations(document);
        ASSERT_NE(int(check.verdict), int(PrologVerdict::Refused)) << document.toStdString() << ": " << check.reason.toStdString();
        ASSERT_FALSE(check.namesExternalSubset) << document.toStdString();
    }
    // Without this the test would pass if prologIsPlain always said no. More than 300 of the 3000
    // rounds, over a tenth, have to reach the comparison.
    EXPECT_GT(plain, 300);
}

TEST(XMLSafety, OnlyThePrologIsRead)
{
    // Whatever follows the root's start tag is the real parser's business: even a malformed rest.
    EXPECT_EQ(int(XMLSafety::checkDeclarations("<r><unclosed>").verdict), int(PrologVerdict::Accepted));
}

// Elements nested `depth` deep (the root counts), with empty elements beside them on the way.
QByteArray nested(int depth)
{
    // For depth 3 this gives <a><b/><a><b/><c/></a></a>: two open elements, with <c/> as the third
    // level. Each <b/> lies one below its parent and so never exceeds depth. Depth 1 is <c/>
    // alone, the smallest depth it can build.
    return QByteArray("<a><b/>").repeated(depth - 1) + QByteArray("<c/>") + QByteArray("</a>").repeated(depth - 1);
}

// The limit itself is still allowed. The answer is about depth alone: malformed or empty input
// that stays shallow gives false, while 5000 unclosed elements are too deep even though the
// document never ends properly.
TEST(XMLSafety, NestingDeeperThanTheLimitIsFoundAndNothingShallowerIs)
{
    const struct {
        const char* name;
        QByteArray document;
        bool tooDeep;
    } cases[] = {
        { "at the limit", nested(XMLSafety::MaximumElementDepth), false },
        { "one past it", nested(XMLSafety::MaximumElementDepth + 1), true },
        { "far past it", nested(100000), true },
        { "deep and unclosed", QByteArray("<a>").repeated(5000), true },
        { "shallow and malformed", "<a><b></a>", false },
        { "not XML", "just text", false },
        { "empty", "", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XMLSafety::nestsTooDeeply(c.document), c.tooDeep) << c.name;
        // The parse is asked directly as well, so that the two functions are held to the same
        // answer on every row.
        EXPECT_EQ(XMLSafety::parseNestsTooDeeply(c.document), c.tooDeep) << c.name;
    }
}

// No value means that the scan will not judge the document, not that the document is bad: a
// comment, a CDATA section or a byte order mark is enough.
TEST(XMLSafety, TheScanFindsTheNestingOfPlainDocumentsAndLeavesTheRestToTheParse)
{
    const QByteArray declared = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    // The rows with a depth hold what could mislead a count of brackets. In t="x/" the slash
    // belongs to the value; taking <a t="x/"> for an empty element would put <b/> at depth 1
    // instead of 2. Likewise the "</a>" and "/>" inside quotes must neither close nor end
    // anything.
    const struct {
        const char* name;
        QByteArray document;
        std::optional<int> depth;
    } cases[] = {
        { "nested with empty elements", nested(40), 40 },
        { "with a declaration", declared + nested(3), 3 },
        { "declared without an encoding", "<?xml version='1.0'?><a><b/></a>", 2 },
        { "tags and slashes inside quoted values", R"(<a t="</a>" u='/>' v=">"><b w="<c>"/><d x='"'></d></a>)", 2 },
        { "a value ending in a slash before the close", R"(<a t="x/"><b/></a>)", 2 },
        { "characters outside ASCII", "<\xc3\xa9l\xc3\xa9ment a=\"\xe2\x80\x9c\"><b/></\xc3\xa9l\xc3\xa9ment>", 2 },
        { "text with '>' and references", "<a>1 &gt; 0 > -1 &amp; <b>x</b></a>", 2 },
        { "another encoding", "<?xml version=\"1.0\" encoding=\"ISO-2022-JP\"?><a/>", std::nullopt },
        { "another version", "<?xml version=\"1.1\"?><a/>", std::nullopt },
        { "a standalone declaration", "<?xml version=\"1.0\" standalone=\"yes\"?><a><b/></a>", 2 },
        { "UTF-16", utf16("<a><b/></a>"), std::nullopt },
        { "a byte order mark", "\xef\xbb\xbf<a/>", std::nullopt },
        { "a comment", "<a><!-- </a> --></a>", std::nullopt },
        { "a CDATA section", "<a><![CDATA[</a>]]></a>", std::nullopt },
        { "a document type", "<!DOCTYPE a><a/>", std::nullopt },
        { "a processing instruction", "<a><?pi </a>?></a>", std::nullopt },
        { "a stray '<'", "<a>< b</a>", std::nullopt },
        { "an unclosed quote", "<a t=\"></a>", std::nullopt },
        { "not XML", "just text", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(XMLSafety::scannedNestingDepth(c.document), c.depth) << c.name;
}

// Documents near the limit, with the things a scan of bytes could miscount (quoted '>', "/>" and tags in
// values, empty elements, text), then damaged at random places: wherever the scan finds a depth within the
// limit, the parse must not find the document too deep.
TEST(XMLSafety, TheScanNeverFindsADocumentShallowerThanTheParseDoes)
{
    std::mt19937 random(1217);
    const auto pick = [&](int count) { return int(random() % unsigned(count)); };
    const QByteArray values[] = { "plain", "a > b", "x/", "</a>", "<b/>", "'", "&amp;" };
    const QByteArray damage[] = { "<", ">", "/", "\"", "'", "<!--", "</a>", "<a>", "/>", "" };
    int scanned = 0;
    for (int round = 0; round < 300; ++round) {
        // Ranges from three below the limit to three above it, so that undamaged documents fall on
        // both sides.
        const int depth = XMLSafety::MaximumElementDepth - 3 + pick(7);
        QByteArray document = pick(2) ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" : "";
        int deepest = depth;
        for (int level = 1; level <= depth; ++level) {
            const QByteArray& value = values[pick(std::size(values))];
            // The value "'" is put in double quotes and all others in single ones. No value
            // contains a double quote, so none ends its own attribute early.
            const char quote = value.contains('\'') ? '"' : '\'';
            document += "<a t=" + QByteArray(1, quote) + value + QByteArray(1, quote) + ">";
            if (pick(3) == 0) {
                document += "<b/>text > more";
                // The empty element is a child of the element just opened. Beside the innermost
                // one it makes the document one level deeper than depth.
                deepest = std::max(deepest, level + 1);
            }
        }
        document += QByteArray("</a>").repeated(depth);
        // Before any damage the scan must give the exact depth, also beyond the limit; declining
        // would fail here.
        ASSERT_EQ(XMLSafety::scannedNestingDepth(document), deepest) << document.toStdString();
        for (int cut = 0; cut < 3; ++cut) {
            // Each cut starts from the undamaged document, so damage does not add up: up to three
            // bytes are replaced by one piece.
            QByteArray damaged = document;
            const qsizetype at = pick(int(damaged.size()));
            damaged.replace(at, pick(4), damage[pick(std::size(damage))]);
            const std::optional<int> found = XMLSafety::scannedNestingDepth(damaged);
            // Only a depth within the limit is a claim that the parse could contradict. No answer,
            // or one above the limit, is passed over.
            if (!found || *found > XMLSafety::MaximumElementDepth)
                continue;
            ++scanned;
            ASSERT_FALSE(XMLSafety::parseNestsTooDeeply(damaged)) << "the scan found " << *found << " in " << damaged.toStdString();
        }
    }
    EXPECT_GT(scanned, 100); // the damaged documents the scan answered for
}

} // namespace
