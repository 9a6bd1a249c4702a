/*
 * Checks how a URL's query is split into a hash of names and values.
 */
#include "platform/foundation/URLQuery.h"

#include <gtest/gtest.h>

namespace {

TEST(URLQuery, ArgumentsFollowTheLastItemOfEachName)
{
    using Arguments = QHash<QString, QString>;
    // The last item of a name decides even when it has no "=": "id=a&id" gives no id at all, while
    // "id=" gives an empty string. Items with an empty name are dropped, and "+" stays a plus
    // sign.
    const std::pair<const char*, Arguments> cases[] = {
        { "chrome:/global/content/a.html", {} },
        { "chrome:/global/content/a.html?id=a&id=b", { { "id", "b" } } },
        { "chrome:/global/content/a.html?id", {} },
        { "chrome:/global/content/a.html?id=a&id", {} },
        { "chrome:/global/content/a.html?=x&k=v", { { "k", "v" } } },
        { "chrome:/global/content/a.html?id=urn%3Aquorvel%3Acast%2F1&t=a+b", { { "id", "urn:quorvel:cast/1" }, { "t", "a+b" } } },
        { "chrome:/global/content/a.html?id=", { { "id", "" } } },
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(qv::urlQueryArguments(QUrl(QString::fromUtf8(url))), expected) << url;
}

} // namespace
