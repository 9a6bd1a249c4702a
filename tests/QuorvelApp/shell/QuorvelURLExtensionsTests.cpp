/*
 * Checks that the chrome URL readers take the package from the first path segment and the part
 * from the second, and give no value where a segment is absent or the scheme is another one.
 */
#include "QuorvelApp/shell/app/QuorvelURLExtensions.h"

#include <gtest/gtest.h>

namespace {

using namespace QuorvelExtensions;

TEST(ChromeURLReaders, PackageAndPartComeFromThePath)
{
    struct Case {
        const char* url;
        bool chrome;
        std::optional<QString> package;
        std::optional<QString> part;
    };
    const Case cases[] = {
        { "chrome:/global/content/sheet.html?id=X", true, "global", "content" },
        { "CHROME:/global/skin/Default.css", true, "global", "skin" },
        { "/plot/locale/en.dtd", true, "plot", "locale" }, // no scheme
        { "file:///global/content/sheet.html", false, std::nullopt, std::nullopt },
        { "chrome:/global", true, "global", std::nullopt },
        { "chrome:/", true, std::nullopt, std::nullopt },
    };
    for (const Case& item : cases) {
        // QUrl lowers the scheme's case, so "CHROME:" reads like "chrome:". "chrome:/global" has
        // one segment, hence a package but no part.
        const QUrl url(QString::fromUtf8(item.url));
        EXPECT_EQ(isChromeURL(url), item.chrome) << item.url;
        EXPECT_EQ(chromePackageName(url), item.package) << item.url;
        EXPECT_EQ(chromePart(url), item.part) << item.url;
    }
}

} // namespace
