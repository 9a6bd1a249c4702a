/*
 * Runs a table of texts through four case mappings and compares the results as UTF-8. A row's kind
 * picks the function, and its locale is passed along, with the empty string standing for the root
 * rules. Expected texts may differ in length from their input, so a mapping can't work unit by
 * unit in place.
 */
#include "platform/foundation/CaseMapping.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(CaseMapping, MappingsFollowUnicodeAndLocale)
{
    enum Kind { Upper,
        Lower,
        Title,
        Capitalized };
    struct Case {
        Kind kind;
        const char* text;
        const char* locale;
        const char* expected;
    };
    // Title and Capitalized differ in what starts a word: the hyphen does for Title, giving
    // "World-Wide", but only blanks do in the Capitalized rows, giving "World-wide". Both lower
    // the rest of the word, and blanks come through unchanged.
    const Case cases[] = {
        { Upper, "stra\u00DFe", "", "STRASSE" }, // grows by one unit
        { Upper, "istanbul", "", "ISTANBUL" },
        { Upper, "istanbul", "tr", "\u0130STANBUL" }, // dotted capital I
        { Lower, "I\u0130", "", "ii\u0307" }, // root keeps the dot as a combining mark
        { Lower, "I", "tr", "\u0131" }, // dotless i
        { Lower, "\u03A3\u0391\u03A3", "", "\u03C3\u03B1\u03C2" }, // final sigma
        { Title, "hello wORLD-wide", "", "Hello World-Wide" },
        { Title, "don't stop", "", "Don't Stop" },
        { Capitalized, "hello wORLD-wide", "", "Hello World-wide" },
        { Capitalized, "  two\tblanks\nand lines ", "", "  Two\tBlanks\nAnd Lines " },
        { Capitalized, "", "", "" },
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf8(c.text);
        QString locale = QString::fromUtf8(c.locale);
        QString result;
        switch (c.kind) {
        case Upper: result = CaseMapping::uppercase(text, locale); break;
        case Lower: result = CaseMapping::lowercase(text, locale); break;
        case Title: result = CaseMapping::titlecase(text, locale); break;
        case Capitalized: result = CaseMapping::capitalized(text, locale); break;
        }
        EXPECT_EQ(result.toStdString(), c.expected) << c.text << " kind " << c.kind << " locale " << c.locale;
    }
}
