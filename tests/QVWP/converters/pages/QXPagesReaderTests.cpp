/*
 * Tests how the Pages reader opens a package, parses its index.xml and walks the section
 * prototypes. The reader returns no text even on success, so the tests judge it by parsed(), by
 * the list of visited child names and by the error's domain and code. package() and document()
 * build small ZIP archives in a temporary folder, while the later tests hand XML straight to
 * attributedStringWithData. Documents that declare entities are refused, and a document type that
 * merely names an external file is accepted but not loaded.
 */
#include "QVWP/converters/pages/QXPagesReader.h"

#include "QVWP/util/QVWPFileManagerAdditions.h"

#include "platform/text/MutableAttributedString.h"

#include "support/HostileXMLPrologs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The value itself is arbitrary. Other tests declare urn:x for the same prefix and their elements
// are visited too, so the reader does not depend on one fixed namespace.
const char* const formatNamespace = "urn:test:old-pages-format";

// A package: a ZIP archive holding the given files.
QString package(const QTemporaryDir& folder, const QString& name, const QList<std::pair<QString, QByteArray>>& files)
{
    // The unpacked files go into a folder named after the archive, so several packages can share
    // one temporary folder without mixing their contents.
    const QString contents = folder.filePath(name + QStringLiteral(".contents"));
    EXPECT_TRUE(QDir().mkpath(contents));
    for (const auto& [file, data] : files) {
        // The file object ends with each pass of the loop, which flushes and closes it before the
        // folder is zipped.
        QFile out(QDir(contents).filePath(file));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(data);
    }
    const QString archive = folder.filePath(name);
    qv::Error error;
    EXPECT_TRUE(QVWPAdditions::zipItemAtPath(contents, archive, &error)) << error.message().toStdString();
    return archive;
}

// Wraps the body in a root element that binds two prefixes: sl for the format's own elements and o
// for a foreign namespace that the walk has to skip.
QByteArray document(const QByteArray& body, const char* ns = formatNamespace)
{
    return QByteArray("<?xml version=\"1.0\"?>\n<sl:document xmlns:sl=\"") + ns + "\" xmlns:o=\"urn:other\">\n" + body + "\n</sl:document>\n";
}

TEST(QXPagesReaderTests, IndexCasesVisitThePrototypesOfTheLastSection)
{
    struct Case {
        const char* name;
        QByteArray body;
        QStringList visited;
    };
    // Just the first element inside section-prototypes is searched, so "second-child" under
    // sl:other must not appear. The prototype in the foreign namespace is skipped along with its
    // child. Bare characters inside a prototype are reported under the name "text", which is why
    // that entry follows "text-storage".
    const QByteArray prototypes = "<sl:section-prototypes><sl:list>\n"
                                  "  <sl:prototype><sl:stylesheet-ref/><sl:text-storage/>text</sl:prototype>\n"
                                  "  <o:prototype><sl:ignored/></o:prototype>\n"
                                  "  <sl:prototype><sl:page-layout/></sl:prototype>\n"
                                  "</sl:list><sl:other><sl:prototype><sl:second-child/></sl:prototype></sl:other></sl:section-prototypes>";
    const Case cases[] = {
        { "prototypes in the first element, other namespaces skipped", prototypes,
            { QStringLiteral("stylesheet-ref"), QStringLiteral("text-storage"), QStringLiteral("text"), QStringLiteral("page-layout") } },
        { "the last section-prototypes counts",
            "<sl:section-prototypes><sl:list><sl:prototype><sl:early/></sl:prototype></sl:list></sl:section-prototypes>" + QByteArray(prototypes).replace("stylesheet-ref", "late"),
            { QStringLiteral("late"), QStringLiteral("text-storage"), QStringLiteral("text"), QStringLiteral("page-layout") } },
        { "no section prototypes", "<sl:body/>", {} },
        { "section prototypes without a list", "<sl:section-prototypes/>", {} },
    };
    QTemporaryDir folder;
    int index = 0;
    for (const Case& test : cases) {
        // The running index gives each case its own archive name within the shared folder.
        const QString path = package(folder, QStringLiteral("doc%1.pages").arg(index++), { { QStringLiteral("index.xml"), document(test.body) } });
        QXPagesReader reader;
        // The dictionary starts with a leftover entry to show that the reader empties what the
        // caller passes in.
        qv::ValueDictionary attributes { { QStringLiteral("stale"), true } };
        qv::Error error;
        // A false result does not mean failure here. Success is shown by parsed() being true
        // together with an error whose domain is still empty.
        EXPECT_FALSE(reader.attributedStringWithContentsOfFile(path, {}, &attributes, &error)) << test.name;
        EXPECT_TRUE(reader.parsed()) << test.name << ": " << error.message().toStdString();
        EXPECT_TRUE(error.domain().isEmpty()) << test.name;
        EXPECT_TRUE(attributes.isEmpty()) << test.name;
        EXPECT_EQ(reader.visitedPrototypeChildren(), test.visited) << test.name;
    }
}

TEST(QXPagesReaderTests, BadPackagesAndDocumentsGiveClearErrors)
{
    QTemporaryDir folder;
    QFile plain(folder.filePath(QStringLiteral("plain.pages")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a zip archive");
    // Closing writes the buffered bytes to disk before the reader opens the file.
    plain.close();
    struct Case {
        const char* name;
        QString path;
        qint64 code;
    };
    // The codes separate the stages: 1 when the archive cannot be opened, 2 when it lacks
    // index.xml, 6 when the XML is malformed and 5 when the document declares entities. The
    // packages are built while this array is initialised, so they exist before the loop starts.
    const Case cases[] = {
        { "not a ZIP package", plain.fileName(), 1 },
        { "missing file", folder.filePath(QStringLiteral("missing.pages")), 1 },
        { "no index.xml", package(folder, QStringLiteral("empty.pages"), { { QStringLiteral("other.xml"), document("") } }), 2 },
        { "not XML", package(folder, QStringLiteral("broken.pages"), { { QStringLiteral("index.xml"), "<sl:document" } }), 6 },
        { "entity expansion", package(folder, QStringLiteral("entities.pages"), { { QStringLiteral("index.xml"), "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><d>&b;</d>" } }),
            5 },
        { "external entity", package(folder, QStringLiteral("external.pages"), { { QStringLiteral("index.xml"), "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><d>&x;</d>" } }),
            5 },
    };
    for (const Case& test : cases) {
        QXPagesReader reader;
        qv::Error error;
        // The attributes pointer may be null when the caller does not want them.
        EXPECT_FALSE(reader.attributedStringWithContentsOfFile(test.path, {}, nullptr, &error)) << test.name;
        EXPECT_FALSE(reader.parsed()) << test.name;
        EXPECT_EQ(error.domain(), QStringLiteral("com.quorvel.converter.pages")) << test.name;
        EXPECT_EQ(error.code(), test.code) << test.name << ": " << error.message().toStdString();
        // The description shown to the user is the same for all of these cases, so the code is
        // what tells them apart.
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("The document could not be read.")) << test.name;
    }
}

TEST(QXPagesReaderTests, ExternalDocumentTypeIsNeverLoaded)
{
    // A DTD named by the document stays unread: the parse neither fails nor takes anything from it.
    QTemporaryDir folder;
    QFile dtd(folder.filePath(QStringLiteral("evil.dtd")));
    ASSERT_TRUE(dtd.open(QIODevice::WriteOnly));
    dtd.write("<!ENTITY secret \"leaked\">");
    dtd.close();
    // The address points to a file that really exists, so an attempt to load it would succeed. A
    // missing file could not tell "not loaded" from "not found".
    const QByteArray data = "<?xml version=\"1.0\"?><!DOCTYPE sl:document SYSTEM \"" + QUrl::fromLocalFile(dtd.fileName()).toEncoded()
        + "\"><sl:document xmlns:sl=\"urn:x\"><sl:section-prototypes><sl:l><sl:prototype><sl:a/></sl:prototype></sl:l></sl:section-prototypes></sl:document>";
    QXPagesReader reader;
    qv::Error error;
    // The data here is the XML itself, without a ZIP archive around it.
    EXPECT_FALSE(reader.attributedStringWithData(data, {}, nullptr, &error));
    EXPECT_TRUE(reader.parsed()) << error.message().toStdString();
    EXPECT_EQ(reader.visitedPrototypeChildren(), QStringList { QStringLiteral("a") });
}

TEST(QXPagesReaderTests, EveryEntityDeclarationIsRefusedBeforeParsing)
{
    const QByteArray body = "<sl:document xmlns:sl=\"urn:x\"><sl:section-prototypes><sl:l><sl:prototype><sl:a>@</sl:a></sl:prototype></sl:l></sl:section-prototypes></sl:document>";
    // Refusal must come with code 5 in each case, the same code as for the entity packages above,
    // and must leave parsed() false.
    for (const hostilexml::Case& c : hostilexml::cases("sl:document", body)) {
        QXPagesReader reader;
        qv::Error error;
        EXPECT_FALSE(reader.attributedStringWithData(c.document, {}, nullptr, &error)) << c.name;
        EXPECT_FALSE(reader.parsed()) << c.name;
        EXPECT_EQ(error.code(), 5) << c.name << ": " << error.message().toStdString();
    }
}

} // namespace
