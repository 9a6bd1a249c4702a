#include "platform/foundation/XMLSafety.h"

#include "support/HostileXMLPrologs.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

using namespace qv;
using XMLSafety::PrologVerdict;

namespace {

QByteArray utf16(const QByteArray& utf8)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(QString::fromUtf8(utf8));
}

const QByteArray Subset = R"(<!DOCTYPE r [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>)";

TEST(XMLSafety, EveryEntityDeclarationIsRefusedWhereverTheParserMeetsIt)
{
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
        if (c.verdict != PrologVerdict::Accepted)
            EXPECT_FALSE(check.reason.isEmpty()) << c.name;
    }
}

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
    const XMLSafety::PrologCheck refused = XMLSafety::checkDeclarations(Subset + "<r/>");
    EXPECT_TRUE(refused.reason.contains(QStringLiteral("\u201Ca\u201D"))) << refused.reason.toStdString();

    const XMLSafety::PrologCheck external = XMLSafety::checkDeclarations("<!DOCTYPE r SYSTEM \"/dev/stdin\"><r/>");
    EXPECT_EQ(int(external.verdict), int(PrologVerdict::Accepted));
    EXPECT_TRUE(external.namesExternalSubset);
    EXPECT_FALSE(XMLSafety::checkDeclarations("<!DOCTYPE r><r/>").namesExternalSubset);
}

TEST(XMLSafety, OnlyThePrologIsRead)
{
    // Whatever follows the root's start tag is the real parser's business: even a malformed rest.
    EXPECT_EQ(int(XMLSafety::checkDeclarations("<r><unclosed>").verdict), int(PrologVerdict::Accepted));
}

// Elements nested `depth` deep (the root counts), with empty elements beside them on the way.
QByteArray nested(int depth)
{
    return QByteArray("<a><b/>").repeated(depth - 1) + QByteArray("<c/>") + QByteArray("</a>").repeated(depth - 1);
}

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
    for (const auto& c : cases)
        EXPECT_EQ(XMLSafety::nestsTooDeeply(c.document), c.tooDeep) << c.name;
}

} // namespace
