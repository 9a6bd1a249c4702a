// Hostile flat ODF input: each reads to a text or fails with the reader's error ("Quorvel IO" 100), and
// none crashes, hangs, loads files it names or grows without bound. The cases are the kinds of input the
// reader's fuzzer (fuzz/ODFReaderFuzzer.cpp, scripts/fuzz) aims at, made by hand so that they run in
// every test run; inputs the fuzzer finds are kept, minimised, in tests/fixtures/odf/fuzz-regressions
// and read here one by one.

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "platform/text/TextStorage.h"
#include "support/TestSourceDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace {

const QByteArray Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const QByteArray Open = "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:text>";
const QByteArray Close = "</office:text></office:body></office:document>\n";

QByteArray document(const QByteArray& body, const QByteArray& doctype = {})
{
    return Head + doctype + Open + body + Close;
}

// A document with `head` (styles, settings, font faces) before a body text of `body`.
QByteArray documentWithHead(const QByteArray& head, const QByteArray& body)
{
    return Head
        + "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
          "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
        + head + "<office:body><office:text>" + body + "</office:text></office:body></office:document>\n";
}

// The options of a read of a text in the temporary folder.
qv::ValueDictionary readOptions()
{
    return { { NSBaseURLDocumentOption, QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("text.fodt"))) } };
}

struct Outcome {
    bool read = false;
    QString text;
};

// Reads `data` as a text in `folder`; a failure must be the reader's error, and a text that reads must
// write back.
Outcome readHostile(const QByteArray& data, const QString& folder = QDir::tempPath())
{
    auto storage = qv::TextStorage::create();
    qv::ValueDictionary documentAttributes;
    qv::Error error;
    Outcome outcome;
    outcome.read = OpenDocAdditions::initWithODF(*storage, data, { { NSBaseURLDocumentOption, QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("text.fodt"))) } },
        &documentAttributes, &error);
    if (!outcome.read) {
        EXPECT_EQ(error.domain(), QStringLiteral("Quorvel IO"));
        EXPECT_EQ(error.code(), 100);
        return outcome;
    }
    outcome.text = storage->string();
    EXPECT_TRUE(OpenDocAdditions::ODFFromRange(*storage, qv::Range(0, storage->length()), documentAttributes));
    return outcome;
}

} // namespace

// A literal's bytes, embedded NULs included, without the terminating one.
template<qsizetype Size>
QByteArray bytes(const char (&literal)[Size])
{
    return QByteArray(literal, Size - 1);
}

TEST(FuzzRegressions, MalformedInputFailsCleanly)
{
    const QByteArray whole = document("<text:p>Some text</text:p>");
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        { "empty", QByteArray() },
        { "truncated", whole.left(whole.size() / 2) },
        { "not XML", bytes("PK\x03\x04 a zip, not a flat file") },
        { "invalid UTF-8", document("<text:p>bad \xC3\x28 byte</text:p>") },
        { "NUL byte", document(bytes("<text:p>a\0b</text:p>")) },
        { "unclosed paragraph", document("<text:p>open") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(readHostile(c.data).read);
    }
}

TEST(FuzzRegressions, EntitiesNeitherExpandWithoutBoundNorLoadFiles)
{
    // Ten levels of ten references: a billion characters if every reference were expanded.
    QByteArray laughs = "<!DOCTYPE office:document [\n<!ENTITY l0 \"ha\">\n";
    for (int level = 1; level < 10; ++level) {
        laughs += "<!ENTITY l" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            laughs += "&l" + QByteArray::number(level - 1) + ';';
        laughs += "\">\n";
    }
    laughs += "]>\n";
    const Outcome expanded = readHostile(document("<text:p>&l9;</text:p>", laughs));
    EXPECT_LT(expanded.text.size(), 1000);

    // An external entity naming a file beside the text: its content must not enter the text.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile secret(folder.filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("TOP-SECRET-CONTENT");
    secret.close();
    const QByteArray doctype = "<!DOCTYPE office:document [<!ENTITY secret SYSTEM \"" + QUrl::fromLocalFile(secret.fileName()).toEncoded() + "\">]>\n";
    const Outcome external = readHostile(document("<text:p>before &secret; after</text:p>", doctype), folder.path());
    EXPECT_FALSE(external.text.contains(QStringLiteral("TOP-SECRET")));
}

TEST(FuzzRegressions, DeepNestingEndsWithoutExhaustingTheStack)
{
    // Far deeper than any text: a reader that recursed per element without a limit would overflow.
    constexpr int Depth = 200000;
    QByteArray body = "<text:p>";
    for (int i = 0; i < Depth; ++i)
        body += "<text:span>";
    body += "deep";
    for (int i = 0; i < Depth; ++i)
        body += "</text:span>";
    body += "</text:p>";
    const Outcome outcome = readHostile(document(body));
    if (outcome.read) {
        EXPECT_EQ(outcome.text, QStringLiteral("deep\n"));
    }
}

// Level styles the writer has no element for where the file puts them (a bullet level in an outline
// style, or after one) are read so that the text can be written back: readHostile writes each.
TEST(FuzzRegressions, LevelStylesOfAnyKindInTheOutlineStyleReadAndWriteBack)
{
    const QByteArray bullet = "<text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"*\"/>";
    const struct {
        const char* name;
        QByteArray styles;
    } cases[] = {
        { "inside the outline style", "<office:styles><text:outline-style>" + bullet + "</text:outline-style></office:styles>" },
        { "after the outline style", "<office:styles><text:outline-style/>" + bullet + "</office:styles>" },
        { "among automatic styles", "<office:automatic-styles><text:outline-style>" + bullet + "</text:outline-style></office:automatic-styles>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = readHostile(documentWithHead(c.styles, "<text:p>Words</text:p>"));
        EXPECT_TRUE(outcome.read);
        EXPECT_EQ(outcome.text, QStringLiteral("Words\n"));
    }
}

// Names and values a file leaves out (or puts in another namespace, where they are not found) are read
// so that the text can be written back: a style, list style, setting, font face, page layout or master
// page without its name, a bullet level without its character. readHostile writes each.
TEST(FuzzRegressions, StylesWithoutTheirNamesReadAndWriteBack)
{
    const struct {
        const char* name;
        QByteArray head;
        QByteArray body;
    } cases[] = {
        { "a paragraph style", "<office:styles><style:style style:family=\"paragraph\"/></office:styles>", "<text:p>Words</text:p>" },
        { "a text style", "<office:styles><style:style style:family=\"text\"/></office:styles>", "<text:p>Words</text:p>" },
        { "a graphic style", "<office:styles><style:style style:family=\"graphic\"/></office:styles>", "<text:p>Words</text:p>" },
        { "a style in another namespace",
            "<office:styles><style:style xmlns:style=\"urn:elsewhere\" style:name=\"Body\" style:family=\"paragraph\"/></office:styles>",
            "<text:p>Words</text:p>" },
        { "a list style", "<office:styles><text:list-style><text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"-\"/></text:list-style></office:styles>",
            "<text:list><text:list-item><text:p>Words</text:p></text:list-item></text:list>" },
        { "a bullet level's character",
            "<office:styles><text:list-style style:name=\"L\"><text:list-level-style-bullet text:level=\"1\"/></text:list-style></office:styles>",
            "<text:list text:style-name=\"L\"><text:list-item><text:p>Words</text:p></text:list-item></text:list>" },
        { "a font face", "<office:font-face-decls><style:font-face/></office:font-face-decls>", "<text:p>Words</text:p>" },
        { "a setting", "<office:settings><config:config-item-set config:name=\"qv:documentSettings\"><config:config-item config:type=\"int\">3</config:config-item>"
                       "</config:config-item-set></office:settings>",
            "<text:p>Words</text:p>" },
        { "a page layout and master page",
            "<office:automatic-styles><style:page-layout/></office:automatic-styles><office:master-styles><style:master-page/></office:master-styles>",
            "<text:p>Words</text:p>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = readHostile(documentWithHead(c.head, c.body));
        EXPECT_TRUE(outcome.read);
        EXPECT_TRUE(outcome.text.contains(QStringLiteral("Words")));
    }
}

TEST(FuzzRegressions, SavedFindingsReadOrFailCleanly)
{
    const QDir folder(qvtest::sourcePath(QStringLiteral("fixtures/odf/fuzz-regressions")));
    const QStringList findings = folder.entryList(QDir::Files, QDir::Name);
    if (findings.isEmpty())
        GTEST_SKIP() << "no saved findings (scripts/fuzz has found none so far)";
    for (const QString& name : findings) {
        SCOPED_TRACE(name.toStdString());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        readHostile(file.readAll());
    }
}

// A list placed straight inside another list, without an item around it, under an automatic list style
// whose levels mix bullets and numbers: its number level may have a format with no number in it (an
// unknown or empty one), which leaves a marker of only its suffix. The text writes back, and the written
// text reads back with the same markers.
TEST(FuzzRegressions, NumberLevelsWithoutANumberReadAndWriteBack)
{
    const struct {
        const char* name;
        QByteArray numFormat;
    } cases[] = {
        { "a number format", "1" },
        { "an unknown number format", "2" },
        { "an empty number format", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray data = documentWithHead("<office:automatic-styles><text:list-style style:name=\"L1\">"
                                                 "<text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"*\"/>"
                                                 "<text:list-level-style-number text:level=\"2\" style:num-suffix=\".\" style:num-format=\""
                + c.numFormat + "\"/></text:list-style></office:automatic-styles>",
            "<text:list text:style-name=\"L1\"><text:list-item><text:p>lantern</text:p></text:list-item>"
            "<text:list><text:list-item><text:p>step</text:p></text:list-item></text:list></text:list><text:p>Then</text:p>");
        auto storage = qv::TextStorage::create();
        qv::ValueDictionary attributes;
        qv::Error error;
        ASSERT_TRUE(OpenDocAdditions::initWithODF(*storage, data, readOptions(), &attributes, &error));
        ASSERT_TRUE(storage->string().contains(QStringLiteral("step")));
        const std::optional<QByteArray> written = OpenDocAdditions::ODFFromRange(*storage, qv::Range(0, storage->length()), attributes);
        ASSERT_TRUE(written);
        auto again = qv::TextStorage::create();
        qv::ValueDictionary againAttributes;
        ASSERT_TRUE(OpenDocAdditions::initWithODF(*again, *written, readOptions(), &againAttributes, &error));
        EXPECT_EQ(again->string(), storage->string());
    }
}

// A text's start, read as a pane reads it to show it at once, is the start of the whole read however
// far it reads, also where a paragraph around a second office:text (as a note of another program can
// hold one) is still open when the reading stops.
TEST(FuzzRegressions, TheStartOfATextIsTheStartOfTheWholeText)
{
    const QByteArray cases[] = {
        document("<text:p>One</text:p><text:p>Two</text:p>"),
        document("<text:p>Outer <office:text><text:h>Inner</text:h><text:p>More</text:p></office:text> tail</text:p><text:p>Last</text:p>"),
        document("<text:p>Note<text:p>Nested <office:text><text:p>Inner</text:p></office:text> end</text:p></text:p><text:p>Last</text:p>"),
    };
    for (const QByteArray& data : cases) {
        SCOPED_TRACE(data.toStdString());
        auto whole = qv::TextStorage::create();
        qv::ValueDictionary attributes;
        qv::Error error;
        ASSERT_TRUE(OpenDocAdditions::initWithODF(*whole, data, readOptions(), &attributes, &error));
        for (qint64 stop = 1; stop <= whole->length(); ++stop) {
            SCOPED_TRACE(stop);
            auto start = qv::TextStorage::create();
            qv::ValueDictionary options = readOptions();
            options.insert(QVStopReadingAfterLengthOption, stop);
            ASSERT_TRUE(OpenDocAdditions::initWithODF(*start, data, options, &attributes, &error));
            EXPECT_TRUE(whole->string().startsWith(start->string())) << start->string().toStdString();
        }
    }
}

// A master page whose page layout the file does not hold reads with a layout of its own, which the
// writer names; that name must not be one a layout of another master page carries, written after it
// (master pages are written in the order of their names). readHostile writes each.
TEST(FuzzRegressions, MasterPagesWithAndWithoutTheirLayoutReadAndWriteBack)
{
    const struct {
        const char* name;
        QByteArray masterPages;
    } cases[] = {
        { "the missing layout's page first", "<style:master-page style:name=\"Alpha\" style:page-layout-name=\"pm2\"/><style:master-page style:name=\"Body\" style:page-layout-name=\"pm1\"/>" },
        { "the missing layout's page last", "<style:master-page style:name=\"Body\" style:page-layout-name=\"pm1\"/><style:master-page style:name=\"Zulu\" style:page-layout-name=\"pm2\"/>" },
        { "no layout named", "<style:master-page style:name=\"Alpha\"/><style:master-page style:name=\"Body\" style:page-layout-name=\"pm1\"/>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = readHostile(documentWithHead("<office:automatic-styles><style:page-layout style:name=\"pm1\"/></office:automatic-styles>"
                                                             "<office:master-styles>"
                + c.masterPages + "</office:master-styles>",
            "<text:p>Words</text:p>"));
        EXPECT_TRUE(outcome.read);
        EXPECT_EQ(outcome.text, QStringLiteral("Words\n"));
    }
}
