/*
 * Tests small string and URL helpers with fixed inputs and exact outputs: identifiers, trimming of
 * numbers and line breaks, parts of paths, type identifiers and text decoding, then two URL
 * functions. The tests share no state; within the decoding test, however, one encoding variable is
 * reset between calls to show when it is written.
 */
#include "QVWP/util/QVWPStringAdditions.h"
#include "QVWP/util/QVWPURLAdditions.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace QVWPAdditions;

TEST(QVWPStringAdditions, Identifiers)
{
    const QString uuid = UUID();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(uuid).hasMatch()) << uuid.toStdString();
    const QString id = uniqueID();
    EXPECT_TRUE(QRegularExpression("^id[0-9A-F]{32}$").match(id).hasMatch()) << id.toStdString();
    // Two calls in a row must differ, which the pattern check alone would not show.
    EXPECT_NE(uniqueID(), id);
}

TEST(QVWPStringAdditions, DeletingTheLastInteger)
{
    // Whitespace at the end is dropped first, then the digits before it, while the space in front
    // of the number stays: "Chapter 12 " gives "Chapter ". Digits followed by a letter are not at
    // the end, so "Take 2b" is kept.
    const std::pair<QString, QString> cases[] = {
        { "Chapter 12", "Chapter " },
        { "Chapter 12 ", "Chapter " },
        { "Chapter 12\n", "Chapter " },
        { "Take 2b", "Take 2b" },
        { "x1.2", "x1." },
        { "12", "" },
        { "", "" },
        { " \n\t", "" },
        { "Scene 3 of 40", "Scene 3 of " },
        { QStringLiteral("Part \u0663"), QStringLiteral("Part ") }, // an Arabic-Indic digit counts as a digit
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(stringByDeletingLastInteger(text), expected) << text.toStdString();
}

TEST(QVWPStringAdditions, NewlinesAndFileNameParts)
{
    // Each line-break character becomes one space of its own, so the pair \r\n leaves two.
    EXPECT_EQ(stringByDeletingNewlines("a\nb\r\nc"), "a b  c");
    EXPECT_EQ(stringByDeletingNewlines(QStringLiteral("v\u000Bf\u000Cn\u0085l\u2028p\u2029e")), "v f n l p e");

    const std::pair<const char*, const char*> names[] = {
        { "/a/b/Draft.final.odt", "Draft.final" },
        { "notes", "notes" },
        { ".hidden", ".hidden" },
        { "dir/", "dir" },
    };
    for (const auto& [path, base] : names)
        EXPECT_EQ(QVWPAdditions::basename(path), base) << path;
    // Only the part after the last dot counts, and a leading dot starts a name rather than an
    // extension.
    EXPECT_EQ(pathExtension("a/b.tar.gz"), "gz");
    EXPECT_TRUE(pathExtension(".hidden").isEmpty());
}

TEST(QVWPStringAdditions, TypeIdentifiersByExtension)
{
    EXPECT_EQ(utiForExtension("/x/Story.RTF").value_or("none"), "public.rtf");
    EXPECT_EQ(utiForExtension(QUrl("file:///x/cover.png")).value_or("none"), "public.png");
    EXPECT_FALSE(utiForExtension("file.nosuchextension"));
    EXPECT_FALSE(utiForExtension("noextension"));
}

TEST(QVWPStringAdditions, DecodingDataOfUnknownEncoding)
{
    // The marker word shows whether the call wrote to the variable at all.
    QString encoding = "untouched";
    qv::Error error;
    EXPECT_EQ(stringWithData(QByteArray("caf\xc3\xa9"), &encoding, &error), QStringLiteral("caf\u00e9"));
    EXPECT_EQ(encoding, "UTF-8");

    encoding = "untouched";
    // The byte E9 followed by a space is not valid UTF-8, so the text has to be decoded by another
    // route. The encoding is then left as it was, and callers cannot count on it being filled in
    // after every success.
    const QByteArray latin1("Un caf\xe9 noir, s'il vous pla\xeet, \xe0 la fen\xeatre.");
    EXPECT_EQ(stringWithData(latin1, &encoding, &error), QStringLiteral("Un caf\u00e9 noir, s'il vous pla\u00eet, \u00e0 la fen\u00eatre."));
    EXPECT_EQ(encoding, "untouched");
    EXPECT_EQ(stringWithData(QByteArray("caf\xe9"), nullptr, &error), QStringLiteral("caf\u00e9"));
    EXPECT_EQ(stringWithData(QByteArray(), nullptr, &error), "");
}

TEST(QVWPURLAdditions, AnswerAsTheSharedURLReferences)
{
    EXPECT_EQ(standardizFileURL(QUrl("file:///a/b")).toString(), "file://localhost/a/b");
    // The base ends in a slash and so is the folder /a/b itself, which takes one step up to reach
    // /a. The apostrophe comes out percent-encoded.
    EXPECT_EQ(relativePathToURL(QUrl("file:///a/x's.png"), QUrl("file:///a/b/")), "../x%27s.png");
}
