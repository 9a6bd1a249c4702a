/*
 * Checks how a full name is drawn from an account's comment text, and that the running user gets a
 * name that is not empty.
 */
#include "platform/foundation/UserName.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(UserName, TheFullNameIsTheCommentUpToItsFirstCommaWithTheLoginForAnAmpersand)
{
    struct Case {
        const char* comment;
        const char* login;
        const char* expected;
    };
    // "& Byron,,," with login "ada" is cut at the comma, then "&" becomes the login with a capital
    // first letter: "Ada Byron". Blanks at the ends go, and runs of them inside shrink to one.
    const Case cases[] = {
        { "Ada Lovelace", "ada", "Ada Lovelace" },
        { "Ada Lovelace,Room 12,555-0101,,", "ada", "Ada Lovelace" },
        { "& Byron,,,", "ada", "Ada Byron" },
        { "  Ada   King  ", "ada", "Ada King" },
        { "Zo\u00EB \u00C5berg", "zoe", "Zo\u00EB \u00C5berg" },
        { ",Room 12,,", "ada", "" }, // no name before the first comma
        { "", "ada", "" },
        { "&", "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(fullNameFromAccountComment(QString::fromUtf8(c.comment), QString::fromUtf8(c.login)), QString::fromUtf8(c.expected)) << c.comment;
}

TEST(UserName, ARunningUserAlwaysHasANameToSignWith)
{
    ASSERT_FALSE(loginName().isEmpty()) << "the test runs as a user with an account entry or $USER";
    // Without a full name in the account, the login name stands for it.
    EXPECT_FALSE(fullUserName().isEmpty());
}
