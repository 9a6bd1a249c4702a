/*
 * Loads style sheets by URL and checks which ones are refused, with which error code, and how
 * chrome: URLs are turned into files. Every input is created in a temporary folder that goes away
 * with the test, so nothing depends on installed files. The resolver is a callback supplied by the
 * caller, and the second test records each URL it is asked for.
 */
#include "QVCSS/QVCSSStyleSheet.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns an empty path if the file cannot be opened or is written only in part, so callers must
// check the result. The file is closed on return, and its contents are on disk before the loader
// opens it.
QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& contents)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        return {};
    return path;
}

// Paths that must be refused with an error, and at once: a read that waited on a FIFO or took in a
// device whole would hang or run out of memory here.
TEST(QVCSSStyleSheetFiles, FilesThatAreNoStyleSheetsAreErrors)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fifo = folder.filePath(QStringLiteral("pipe.css"));
    // Nothing ever opens the other end of this pipe, so an ordinary blocking open for reading
    // would never return.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zeroLink = folder.filePath(QStringLiteral("zero.css"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeroLink));
    // Sparse: the size is what counts, and it is refused before anything is read.
    const QString large = folder.filePath(QStringLiteral("large.css"));
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size that has to be refused.
        ASSERT_TRUE(file.resize(QVCSSStyleSheet::MaximumFileSize + 1));
    }
    // The byte E9 starts a three-byte sequence in UTF-8, but a plain quote follows it, so the text
    // cannot be decoded.
    const QString notUTF8 = writeFile(folder, QStringLiteral("latin1.css"), "p { font-family: \"Caf\xe9\" }");
    ASSERT_FALSE(notUTF8.isEmpty());

    struct Case {
        const char* what;
        QUrl url;
        qint64 code;
    };
    // The codes fall into three groups: 260 where the URL leads to no file, 256 where something is
    // there but is not acceptable as a file to read, and 261 where the bytes are not UTF-8.
    const Case cases[] = {
        { "missing file", QUrl::fromLocalFile(folder.filePath(QStringLiteral("none.css"))), 260 },
        { "FIFO", QUrl::fromLocalFile(fifo), 256 },
        { "link to /dev/zero", QUrl::fromLocalFile(zeroLink), 256 },
        { "folder", QUrl::fromLocalFile(folder.path()), 256 },
        { "larger than the parser takes", QUrl::fromLocalFile(large), 256 },
        { "not UTF-8", QUrl::fromLocalFile(notUTF8), 261 },
        { "chrome: URL without a resolver", QUrl(QStringLiteral("chrome:/global/skin/Default.css")), 260 },
        { "web URL", QUrl(QStringLiteral("https://example.com/sheet.css")), 260 },
    };
    for (const Case& c : cases) {
        // A new error for each case keeps a code left by the previous one from passing the check.
        qv::Error error;
        EXPECT_FALSE(QVCSSStyleSheet::styleSheetWithContentsOfURL(c.url, &error)) << c.what;
        EXPECT_EQ(error.code(), c.code) << c.what;
        EXPECT_FALSE(error.localizedDescription().isEmpty()) << c.what;
    }
}

TEST(QVCSSStyleSheetFiles, ChromeURLsAreReadThroughTheResolver)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString sheetPath = writeFile(folder, QStringLiteral("Default.css"), "p { color: blue }");
    ASSERT_FALSE(sheetPath.isEmpty());
    QList<QUrl> asked;
    // Answers in three ways: a file URL for the known path, a web URL for the second, and no value
    // for the rest. The list it appends to is checked at the end.
    const QVCSSStyleSheet::URLResolver resolver = [&](const QUrl& url) -> std::optional<QUrl> {
        asked.append(url);
        if (url.path() == QLatin1String("/global/skin/Default.css"))
            return QUrl::fromLocalFile(sheetPath);
        if (url.path() == QLatin1String("/global/skin/Web.css"))
            return QUrl(QStringLiteral("https://example.com/Web.css"));
        return std::nullopt;
    };

    qv::Error error;
    qv::RefPtr<QVCSSStyleSheet> sheet = QVCSSStyleSheet::styleSheetWithContentsOfURL(QUrl(QStringLiteral("chrome:/global/skin/Default.css")), &error, resolver);
    ASSERT_TRUE(sheet) << error.localizedDescription().toStdString();
    EXPECT_NE(sheet->cssStyleSheet(), nullptr);

    // What the resolver cannot map, or maps to anything but a file, is no style sheet.
    for (const char* url : { "chrome:/global/skin/Missing.css", "chrome:/global/skin/Web.css" }) {
        EXPECT_FALSE(QVCSSStyleSheet::styleSheetWithContentsOfURL(QUrl(QString::fromLatin1(url)), &error, resolver)) << url;
        // An unmapped URL and one mapped to the web end in the same code as a missing file.
        EXPECT_EQ(error.code(), 260) << url;
    }
    // File URLs are read as they stand.
    EXPECT_TRUE(QVCSSStyleSheet::styleSheetWithContentsOfURL(QUrl::fromLocalFile(sheetPath), &error, resolver));
    // Only the three chrome: URLs reached the resolver; the file URL loaded just before added no
    // entry.
    EXPECT_EQ(asked.size(), 3);
}

} // namespace
