// Break points of words from the installed patterns (scripts/setup installs the US and British English
// ones), the choice of patterns by language and locale, and files that are no patterns.

#include "platform/layout/Hyphenator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qv;

namespace {

std::unique_ptr<Hyphenator> usEnglish()
{
    std::unique_ptr<Hyphenator> hyphenator = Hyphenator::forLanguage(QStringLiteral("en_US"));
    if (!hyphenator)
        throw std::runtime_error("the US English hyphenation patterns are not installed (scripts/setup)");
    return hyphenator;
}

} // namespace

TEST(HyphenatorTests, PatternsAreFoundByLanguageAndCountry)
{
    const struct {
        const char* asked;
        const char* found; // empty: none
    } cases[] = {
        { "en_US", "en_US" },
        { "en_GB", "en_GB" },
        // No Canadian patterns: the language's own.
        { "en_CA", "en" },
        { "xx_YY", "" },
        { "", "" },
        { "../hyphen/hyph_en_US", "" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.asked);
        const std::unique_ptr<Hyphenator> hyphenator = Hyphenator::forLanguage(QString::fromLatin1(entry.asked));
        EXPECT_EQ(hyphenator ? hyphenator->language() : QString(), QString::fromLatin1(entry.found));
    }
}

TEST(HyphenatorTests, ALocaleWithoutPatternsFallsBackToUSEnglish)
{
    EXPECT_EQ(Hyphenator::forLocale(QLocale(QLocale::English, QLocale::UnitedKingdom))->language(), QStringLiteral("en_GB"));
    EXPECT_EQ(Hyphenator::forLocale(QLocale(QLocale::Japanese, QLocale::Japan))->language(), QStringLiteral("en_US"));
    EXPECT_EQ(Hyphenator::forLocale(QLocale::c())->language(), QStringLiteral("en_US"));
    const QTemporaryDir empty;
    EXPECT_EQ(Hyphenator::forLocale(QLocale(QLocale::English, QLocale::UnitedStates), empty.path()), nullptr);
}

TEST(HyphenatorTests, BreakPointsAreOffsetsInTheWord)
{
    const std::unique_ptr<Hyphenator> hyphenator = usEnglish();
    const struct {
        QString word;
        QList<qsizetype> points;
    } cases[] = {
        { QStringLiteral("extraordinarily"), { 2, 7, 9, 12 } }, // ex-traor-di-nar-ily
        { QStringLiteral("Extraordinarily"), { 2, 7, 9, 12 } },
        { QStringLiteral("hyphenation"), { 2, 6 } }, // hy-phen-ation
        { QStringLiteral("réchauffement"), { 7, 9 } }, // réchauf-fe-ment
        // The accent as a mark of its own moves every point by one code unit.
        { QStringLiteral("re\u0301chauffement"), { 8, 10 } },
        // Too short to leave two letters before and three after a break.
        { QStringLiteral("table"), {} },
        // Not a word of letters.
        { QStringLiteral("extra-ordinarily"), {} },
        { QStringLiteral("extraordinarily,"), {} },
        { QStringLiteral("12345678901"), {} },
        { QString(), {} },
        // Longer than any word.
        { QStringLiteral("extraordinarily").repeated(8), {} },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.word.toStdString());
        EXPECT_EQ(hyphenator->breakPoints(entry.word), entry.points);
    }
}

TEST(HyphenatorTests, FilesThatAreNoRegularPatternFilesAreRefusedWithoutWaiting)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A FIFO would keep a plain open waiting for a writer for good.
    ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(folder.path()).filePath(QStringLiteral("hyph_fi.dic"))).constData(), 0600), 0);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("hyph_de.dic")));
    EXPECT_EQ(Hyphenator::forLanguage(QStringLiteral("fi"), folder.path()), nullptr);
    EXPECT_EQ(Hyphenator::forLanguage(QStringLiteral("de"), folder.path()), nullptr);
}
