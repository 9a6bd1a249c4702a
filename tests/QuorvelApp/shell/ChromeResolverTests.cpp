/*
 * Turns chrome: URLs into fixture files and checks the paths, the refusals and the log lines, then
 * loads the same URLs through the protocol layer. The Chrome fixture owns one resolver over the
 * global folder; gtest builds a new fixture for each test, so a package registered in one test is
 * unknown in the next. Log checks start a LogCapture before the call whose lines they compare. The
 * loading tests first make a controller over the same folder and then call ChromeProtocol's static
 * functions, which are given a URL and no resolver.
 */
#include "ShellTestSupport.h"
#include "../../support/LogCapture.h"

#include "QuorvelApp/shell/app/ChromeProtocol.h"
#include "QuorvelApp/model/resources/ChromeResolver.h"
#include "support/TestSourceDir.h"

#include <QDir>
#include <QFile>

namespace {

QString fixtures() { return qvtest::sourcePath(QStringLiteral("fixtures/chrome")); }

class Chrome : public ::testing::Test {
protected:
    // The list holds the languages to look in: "en" is what makes the resolver find
    // global/en.lproj/Only.dtd for chrome:/global/locale/Only.dtd.
    ChromeResolver resolver { fixtures() + QStringLiteral("/global"), { QStringLiteral("en") } };
    // Cleaned in the same way as resolvedPath() cleans its result, so that a ".." or a doubled
    // slash in the source path cannot make two equal paths differ.
    QString file(const QString& name) const { return QDir::cleanPath(fixtures() + u'/' + name); }
    // Keeps "not resolved" (nullopt) apart from a resolved URL that has no local path, which would
    // come back as an empty string.
    std::optional<QString> resolvedPath(const QString& url) const
    {
        const std::optional<QUrl> resolved = resolver.resolveURL(QUrl(url));
        if (!resolved)
            return std::nullopt;
        return QDir::cleanPath(resolved->toLocalFile());
    }
};

TEST_F(Chrome, ResolvesPackagePartAndFileWithTheirCaseRules)
{
    // With no file name, the name is made from the lower-cased package and the part's extension:
    // content gives .html, skin .css and locale .dtd, so CHROME:/Global/SKIN becomes global.css.
    // Scheme, package and part ignore case, but a given file name keeps its own.
    const std::pair<const char*, const char*> cases[] = {
        { "chrome:/global/content", "global/global.html" },
        { "chrome:/global/skin", "global/global.css" },
        { "chrome:/global/locale", "global/global.dtd" },
        { "CHROME:/Global/SKIN", "global/global.css" },
        { "Chrome:/GLOBAL/Content/Character.html", "global/Character.html" },
        // A named file keeps its extension whatever the part; deeper paths keep their folders.
        { "chrome:/global/locale/Character.html", "global/Character.html" },
        { "chrome:/global/skin/sheets/Deep.css", "global/sheets/Deep.css" },
        { "chrome:/global/content/Manuscript.icns", "global/Manuscript.icns" },
        // Query and fragment play no part.
        { "chrome:/global/content?id=file:///p/a.xml%23id1", "global/global.html" },
        { "chrome:/global/content/Character.html?id=urn:x#top", "global/Character.html" },
        // Localised resources, after the package folder itself.
        { "chrome:/global/locale/Only.dtd", "global/en.lproj/Only.dtd" },
    };
    for (const auto& [url, expected] : cases) {
        SCOPED_TRACE(url);
        // An empty optional is unequal to every string, so a URL that does not resolve fails here
        // without being dereferenced.
        EXPECT_EQ(resolvedPath(QString::fromUtf8(url)), file(QString::fromUtf8(expected)));
    }
}

TEST_F(Chrome, UnresolvableURLsGiveNothingAndOnlyMissingFilesAreLogged)
{
    struct Case {
        const char* url;
        const char* logged; // null: nothing logged
    };
    // A URL without a known package-and-part shape fails silently; one with the right shape whose
    // file is not there is logged. The log names the file that was looked for, even when the URL
    // gave none: chrome:/character/content reports character.html.
    const Case cases[] = {
        // Two slashes make "global" the host: the package is "content", the part "Character.html".
        { "chrome://global/content/Character.html", nullptr },
        { "chrome:/global", nullptr },
        { "chrome:/", nullptr },
        { "chrome:/global/images/a.png", nullptr },
        // The file name is looked up as written.
        { "chrome:/global/content/character.html", "Can't find url character.html" },
        { "chrome:/global/content/Missing.html", "Can't find url Missing.html" },
        // No plug-in package is registered.
        { "chrome:/character/content/Sheet.html", "Can't find url Sheet.html" },
        { "chrome:/character/content", "Can't find url character.html" },
        // A folder is no file.
        { "chrome:/global/content/sheets", "Can't find url sheets" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Made anew for each URL, so that the list compared below holds no lines of the URL
        // before.
        LogCapture log;
        EXPECT_FALSE(resolver.resolveURL(QUrl(QString::fromUtf8(c.url))));
        EXPECT_EQ(log.lines(), c.logged ? QStringList { QString::fromUtf8(c.logged) } : QStringList());
    }
}

TEST_F(Chrome, OtherSchemesComeBackUnchanged)
{
    for (const char* url : { "file:///etc/hosts", "https://example.org/a.css", "urn:quorvel:trash", "" }) {
        const QUrl given(QString::fromUtf8(url));
        // The optional must hold the URL: a resolver that answered "nothing" for a foreign scheme
        // would fail, since callers are to get such URLs back as they gave them.
        EXPECT_EQ(resolver.resolveURL(given), given) << url;
    }
}

TEST_F(Chrome, PathsThatLeaveThePackageAreRefused)
{
    // The same step upwards in several spellings: plain, with encoded dots, and with encoded
    // slashes that only become separators once decoded. In sheets/../../outside.txt the first ".."
    // merely returns to the package and the second leaves it, so looking for ".." at the start is
    // not enough. The last URL carries an encoded NUL inside the name.
    for (const char* url : { "chrome:/global/content/../outside.txt", "chrome:/global/content/sheets/../../outside.txt",
             "chrome:/global/content/%2e%2e/outside.txt", "chrome:/global/content/%2E%2E%2Foutside.txt",
             "chrome:/global/content/sheets%2F..%2F..%2Foutside.txt", "chrome:/global/content/..",
             "chrome:/global/content/Character.html%00.png" }) {
        SCOPED_TRACE(url);
        LogCapture log;
        EXPECT_FALSE(resolver.resolveURL(QUrl(QString::fromUtf8(url))));
        // Fatal, because the next line reads the first entry.
        ASSERT_EQ(log.lines().size(), 1);
        // A refusal is logged as a warning, unlike a missing file, whose line begins with "Can't
        // find url".
        EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("WARNING: "))) << log.lines()[0].toStdString();
    }
}

TEST_F(Chrome, ALinkThatLeadsOutOfThePackageIsNotFollowed)
{
    QTemporaryDir scratch;
    const QString package = scratch.filePath(QStringLiteral("package"));
    ASSERT_TRUE(QDir().mkpath(package));
    // The link's target exists, so a link that was followed would be found; the miss expected
    // below can only come from where it leads.
    ASSERT_TRUE(QFile::link(file(QStringLiteral("outside.txt")), package + QStringLiteral("/leak.txt")));
    ASSERT_TRUE(QFile::copy(file(QStringLiteral("global/global.css")), package + QStringLiteral("/global.css")));
    ChromeResolver linked(package);
    LogCapture log;
    EXPECT_FALSE(linked.resolveURL(QUrl(QStringLiteral("chrome:/global/content/leak.txt"))));
    // Reported like a missing file, without the warning that a ".." path gets.
    EXPECT_EQ(log.lines(), QStringList { QStringLiteral("Can't find url leak.txt") });
    // Shows that the package folder itself works, so that the refusal above is not just a resolver
    // that finds nothing.
    EXPECT_TRUE(linked.resolveURL(QUrl(QStringLiteral("chrome:/global/skin"))));
}

TEST_F(Chrome, RegisteredPluginPackagesResolveByLowerCasedName)
{
    // Registered as "Character" and asked for as "CHARACTER" and "character": both sides have to
    // be lower-cased for the lookup to meet.
    resolver.registerPackage(QStringLiteral("Character"), fixtures() + QStringLiteral("/character"));
    EXPECT_EQ(resolvedPath(QStringLiteral("chrome:/CHARACTER/content/Sheet.html")), file(QStringLiteral("character/Sheet.html")));
    // A plug-in's package holds only its own files.
    LogCapture log;
    // Character.html does exist in the global folder, so falling back to that package would make
    // this resolve.
    EXPECT_FALSE(resolvedPath(QStringLiteral("chrome:/character/content/Character.html")));
    EXPECT_EQ(log.lines(), QStringList { QStringLiteral("Can't find url Character.html") });
}

TEST(ChromeResources, TheBuildPutsTheShippedFilesWhereTheProgramLooks)
{
    ChromeResolver installed(ChromeResolver::installedResourcesFolder());
    const std::optional<QUrl> css = installed.resolveURL(QUrl(QStringLiteral("chrome:/global/skin")));
    ASSERT_TRUE(css);
    QFile built(css->toLocalFile());
    QFile source(qvtest::sourcePath(QStringLiteral("../resources/chrome/global.css")));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Compares the bytes, so an outdated copy in the build's folder fails as well as a missing
    // one.
    EXPECT_EQ(built.readAll(), source.readAll());
}

using ChromeLoading = ShellTest;

TEST_F(ChromeLoading, ServesEveryFileAsUncachedHTMLUnderItsChromeURL)
{
    // Also gives the expected data: each response is compared below with the file this controller
    // resolves for the same URL.
    auto controller = qv::make<QuorvelController>(host, fixtures() + QStringLiteral("/global"));
    for (const char* name : { "chrome:/global/content/Manuscript.icns", "chrome:/global/skin", "chrome:/Global/Content/Character.html?id=a" }) {
        SCOPED_TRACE(name);
        const QUrl url(QString::fromUtf8(name));
        EXPECT_TRUE(ChromeProtocol::canInitWithRequest(url));
        const auto response = ChromeProtocol::startLoading(ChromeProtocol::canonicalRequestForRequest(url));
        ASSERT_TRUE(response.has_value());
        // The answer carries the URL as it was asked for, with its capitals and query, and not the
        // resolved file's URL.
        EXPECT_EQ(response->url, url);
        // The type does not follow the file: the icon and the style sheet are served as HTML too.
        EXPECT_EQ(response->MIMEType, QStringLiteral("text/html"));
        EXPECT_EQ(response->expectedContentLength, -1);
        EXPECT_EQ(response->textEncodingName, QStringLiteral("utf-8"));
        EXPECT_EQ(response->cacheStoragePolicy, ChromeProtocol::CacheStoragePolicy::NotAllowed);
        QFile source(controller->resolveURL(url)->toLocalFile());
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        EXPECT_EQ(response->data, source.readAll());
    }
    const auto icon = ChromeProtocol::startLoading(QUrl(QStringLiteral("chrome:/global/content/Manuscript.icns")));
    ASSERT_TRUE(icon.has_value());
    // The length is given because the data has zero bytes in it; without it the expected array
    // would end after "icns", at 4 bytes instead of 8.
    EXPECT_EQ(icon->data, QByteArray("icns\0\0\0\x08", 8));
}

TEST_F(ChromeLoading, FailsWithResourceUnavailable)
{
    auto controller = qv::make<QuorvelController>(host, fixtures() + QStringLiteral("/global"));
    // Takes in the lines that the missing and refused URLs log; they are not compared here.
    LogCapture quiet;
    for (const char* name : { "chrome:/global/content/Missing.html", "chrome:/character/content/Sheet.html", "chrome:/global",
             "chrome:/global/content/../outside.txt", "file:///etc/hosts" }) {
        SCOPED_TRACE(name);
        // The file: URL matters most here: the resolver hands it back unchanged, so the protocol
        // has to turn it down itself instead of reading the file.
        const auto response = ChromeProtocol::startLoading(QUrl(QString::fromUtf8(name)));
        ASSERT_FALSE(response.has_value());
        EXPECT_EQ(response.error().domain(), NSURLErrorDomain);
        // NSURLErrorResourceUnavailable. Missing, malformed, refused and foreign URLs share this
        // one code.
        EXPECT_EQ(response.error().code(), -1008);
        EXPECT_EQ(response.error().localizedDescription(), QStringLiteral("The page “%1” could not be loaded.").arg(QString::fromUtf8(name)));
    }
    EXPECT_FALSE(ChromeProtocol::canInitWithRequest(QUrl(QStringLiteral("file:///etc/hosts"))));
}

} // namespace
