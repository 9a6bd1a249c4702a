/*
 * Checks two URL helpers: one writes localhost into file URLs without a host, the other expresses
 * a URL relative to a base.
 */
#include "platform/foundation/URLReferences.h"

#include <gtest/gtest.h>

namespace {

TEST(URLReferences, HostlessFileURLsGainLocalhost)
{
    EXPECT_EQ(qv::standardizedFileURL(QUrl("file:///a/b")).toString(), "file://localhost/a/b");
    EXPECT_EQ(qv::standardizedFileURL(QUrl("file://server/a")).toString(), "file://server/a");
    EXPECT_EQ(qv::standardizedFileURL(QUrl("http://host/a")).toString(), "http://host/a");
}

TEST(URLReferences, RelativeReferences)
{
    struct Case {
        const char* url;
        const char* base;
        const char* expected;
    };
    // The file bases end in a slash and so name folders: from /a/b/, /a/c/d.png is one step up,
    // "../c/d.png". Another scheme or an empty base gives the whole URL back.
    const Case cases[] = {
        { "file:///a/b/c.png", "file:///a/b/", "c.png" },
        { "file:///a/x's.png", "file:///a/b/", "../x%27s.png" },
        { "file:///a/c/d.png#frag", "file:///a/b/", "../c/d.png#frag" },
        { "http://h/p", "file:///a/", "http://h/p" },
        { "http://h/p", "", "http://h/p" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::stringRelativeToURL(QUrl(c.url), QUrl(c.base)), c.expected) << c.url << " against " << c.base;
}

} // namespace
