#include "QVWP/styles/QVStyleName.h"

#include <gtest/gtest.h>

namespace {

TEST(QVStyleName, DisplayNamesBecomeSafeInternalNames)
{
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("Scene Heading"), QStringLiteral("Scene_20_Heading") },
        { QStringLiteral("Body Text"), QStringLiteral("Body_20_Text") },
        { QStringLiteral("1st Act"), QStringLiteral("_31_st_20_Act") },
        { QStringLiteral("a.b-c_d"), QStringLiteral("a.b-c_d") },
        { QStringLiteral("_x"), QStringLiteral("_x") },
        // "." and "-" are kept only after the first character.
        { QStringLiteral(".a"), QStringLiteral("_2e_a") },
        { QStringLiteral("-a"), QStringLiteral("_2d_a") },
        { QStringLiteral("A/B"), QStringLiteral("A_2f_B") },
        { QStringLiteral("Act 2"), QStringLiteral("Act_20_2") },
        // Non-ASCII letters stay; other characters are written by their UTF-16 code in lower-case hex.
        { QStringLiteral("Über"), QStringLiteral("Über") },
        { QStringLiteral("x\u00a0y"), QStringLiteral("x_a0_y") },
        { QStringLiteral("x\u2014y"), QStringLiteral("x_2014_y") },
        // Outside the basic plane each surrogate unit is written on its own.
        { QString::fromUtf8("a\xF0\x9F\x98\x80"), QStringLiteral("a_d83d__de00_") },
    };
    for (const auto& [display, internal] : cases)
        EXPECT_EQ(QVStyleName::styleNameForDisplayName(display), internal) << display.toStdString();
}

TEST(QVStyleName, AbsentOrEmptyDisplayNameGivesNoName)
{
    EXPECT_TRUE(QVStyleName::styleNameForDisplayName(QString()).isNull());
    EXPECT_TRUE(QVStyleName::styleNameForDisplayName(QStringLiteral("")).isNull());
}

} // namespace
