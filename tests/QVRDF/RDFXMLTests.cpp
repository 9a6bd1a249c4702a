/*
 * Writes RDF models as RDF/XML and reads them back, from files and from memory, and checks that
 * the statements, their order and their literals survive. Most inputs go through the fixture,
 * which puts the text in a temporary file and loads it by URL, so file access and parsing are
 * tested together. Where rapper is installed, it serves as an independent reader of the written
 * files. The other half feeds in malformed, oversized, deeply nested or entity-declaring documents
 * and expects an error that wraps a specific underlying code, with no file contents leaked, no
 * network access and no hanging. Accepted inputs sit beside several refused ones to show what the
 * refusal depends on.
 */
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFContainer.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFNote.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "support/HostileXMLPrologs.h"
#include "support/TestSourceDir.h"
#include "support/Tripwire.h"

#include <gtest/gtest.h>

namespace {

QUrl fileURL(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// Googletest builds a new fixture object for each test, so each gets its own temporary folder.
// File names such as story.rdf can therefore repeat between tests without clashing.
class RDFXMLTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }
    // Loads text the way a project file is loaded, with the file's URL as the base for relative
    // names. Each call overwrites the same input.rdf, so loops over cases can call it repeatedly.
    qv::Result<qv::Ref<RDFModel>> readText(const QByteArray& text)
    {
        QFile file(path(QStringLiteral("input.rdf")));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        // Closing flushes the buffered bytes; without it the model could be read from an
        // incomplete file.
        file.close();
        return RDFModel::modelWithContentsOfURL(fileURL(file.fileName()));
    }
    // The statements rapper reads from a file, as N-Triples lines; skipped when rapper is missing.
    QStringList rapperTriples(const QString& file)
    {
        const QString rapper = QStandardPaths::findExecutable(QStringLiteral("rapper"));
        // An empty list also results when rapper reads no statements, so a caller that counts
        // triples has to check for the program itself.
        if (rapper.isEmpty())
            return {};
        QProcess process;
        process.start(rapper, { QStringLiteral("-q"), QStringLiteral("-i"), QStringLiteral("rdfxml"), QStringLiteral("-o"), QStringLiteral("ntriples"), file });
        process.waitForFinished(30000);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        // N-Triples puts one statement on a line. Dropping empty parts removes the piece after the
        // last newline, so the list size equals the number of statements.
        return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
};

TEST_F(RDFXMLTest, SeqIsWrittenAsSeqAndReadBackInOrder)
{
    auto model = qv::make<RDFModel>(fileURL(path(QStringLiteral("story.rdf"))));
    auto root = model->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
    for (const char* name : { "A", "B", "C" }) {
        auto item = model->createResource(QStringLiteral("urn:item:") + QString::fromUtf8(name), QVNoteClass);
        item->setTitle(QString::fromUtf8(name));
        // The order of these calls is what the test follows: it becomes the member numbering in
        // the file and the order of items() after reading.
        root->addItem(*item);
    }
    ASSERT_TRUE(model->writeToURL(fileURL(path(QStringLiteral("story.rdf")))));

    QFile file(path(QStringLiteral("story.rdf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("rdf:Seq")) << text.constData();

    auto read = RDFModel::modelWithContentsOfURL(fileURL(path(QStringLiteral("story.rdf"))));
    ASSERT_TRUE(read) << read.error().message().toStdString();
    auto readRoot = (*read)->findResource(QStringLiteral("urn:quorvel:projectItems"));
    ASSERT_TRUE(readRoot);
    EXPECT_TRUE(readRoot->isContainer());
    QStringList titles;
    for (const auto& item : readRoot->items()) {
        titles.append(item->title());
        // The class name shows that the type statement in the file, not just the identifier,
        // decided which C++ class was created on reading.
        EXPECT_EQ(item->className(), QStringLiteral("RDFNote"));
    }
    EXPECT_EQ(titles, (QStringList { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") }));
    // Equal counts catch statements that were lost or added on the way, which the title comparison
    // alone would miss.
    EXPECT_EQ((*read)->statementCount(), model->statementCount());

    const QStringList triples = rapperTriples(path(QStringLiteral("story.rdf")));
    // GTEST_SKIP leaves the test at once, so it stands after the checks that do not need rapper.
    // Those still count on a machine without it.
    if (QStandardPaths::findExecutable(QStringLiteral("rapper")).isEmpty())
        GTEST_SKIP() << "rapper is not installed";
    EXPECT_EQ(triples.size(), model->statementCount());
    // Members of a Seq are numbered from 1, so B, added second, must appear under the predicate
    // ending in _2.
    EXPECT_TRUE(triples.contains(QStringLiteral("<urn:quorvel:projectItems> <http://www.w3.org/1999/02/22-rdf-syntax-ns#_2> <urn:item:B> .")));
}

TEST_F(RDFXMLTest, FileURIsResolveIntoTheFolderTheModelIsReadFrom)
{
    QDir(dir.path()).mkpath(QStringLiteral("one"));
    QDir(dir.path()).mkpath(QStringLiteral("two"));
    const QUrl first = fileURL(path(QStringLiteral("one/story.rdf")));
    auto model = qv::make<RDFModel>(first);
    // The identifiers are relative and resolve against the model's URL: x.xml becomes the file URL
    // of one/x.xml, and the outline is the same URL with #outline added.
    auto note = model->createResource(QStringLiteral("x.xml"), QVNoteClass);
    auto outline = model->createResource(QStringLiteral("x.xml#outline"), RDFSeqClass);
    // The cast relies on the model creating an RDFNote for QVNoteClass; with another type in
    // createResource it would be undefined behaviour.
    static_cast<RDFNote&>(*note).setOutline(outline.ptr());
    EXPECT_EQ(outline->stringValue(), fileURL(path(QStringLiteral("one/x.xml"))).toString(QUrl::FullyEncoded) + QStringLiteral("#outline"));
    ASSERT_TRUE(model->writeToURL(first));
    // The bytes are copied unchanged, so the file itself must hold references relative to its
    // folder. Had absolute URLs been written, the copy would still name one/x.xml and the lookup
    // under two/ would find nothing.
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("one/story.rdf")), path(QStringLiteral("two/story.rdf"))));

    auto read = RDFModel::modelWithContentsOfURL(fileURL(path(QStringLiteral("two/story.rdf"))));
    ASSERT_TRUE(read) << read.error().message().toStdString();
    const QString moved = fileURL(path(QStringLiteral("two/x.xml"))).toString(QUrl::FullyEncoded);
    auto readNote = (*read)->findResource(moved);
    ASSERT_TRUE(readNote);
    // A dynamic_cast to a reference throws std::bad_cast on a mismatch, so a resource read back as
    // another class fails the test here.
    auto readOutline = dynamic_cast<RDFNote&>(*readNote).outline();
    ASSERT_TRUE(readOutline);
    EXPECT_EQ(readOutline->stringValue(), moved + QStringLiteral("#outline"));
    EXPECT_TRUE(readOutline->isContainer());
}

TEST_F(RDFXMLTest, LiteralsKeepLanguageDatatypeAndXML)
{
    auto model = qv::make<RDFModel>(fileURL(path(QStringLiteral("m.rdf"))));
    auto item = model->createResource(QStringLiteral("urn:a"), QVCharacterClass);
    // The text combines non-ASCII letters with & and <, so it tests the encoding and the escaping
    // along with the language tag.
    item->addValue(*model->createLiteral(QStringLiteral("Grüße & <ok>"), QStringLiteral("de"), {}), QVSummaryProperty);
    item->addValue(*model->createLiteral(QStringLiteral("true"), {}, XSBooleanType), QVIsCategoryProperty);
    item->addValue(*model->createLiteral(QStringLiteral("<p xmlns=\"urn:x\">Hi <b>there</b></p>"), {}, RDFXMLLiteralType), QVDetailProperty);
    ASSERT_TRUE(model->writeToURL(fileURL(path(QStringLiteral("m.rdf")))));
    auto read = RDFModel::modelWithContentsOfURL(fileURL(path(QStringLiteral("m.rdf"))));
    ASSERT_TRUE(read) << read.error().message().toStdString();
    auto readItem = (*read)->findResource(QStringLiteral("urn:a"));
    ASSERT_TRUE(readItem);
    for (const QString& property : { QVSummaryProperty, QVIsCategoryProperty }) {
        auto written = item->valueForProperty(property);
        auto back = readItem->valueForProperty(property);
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->isEqual(*written)) << back->stringValue().toStdString();
    }
    // The XML literal is checked by its kind and an inner fragment rather than with isEqual, which
    // leaves room for the markup to be serialised differently, for instance in its namespace
    // declarations.
    auto xml = readItem->valueForProperty(QVDetailProperty);
    ASSERT_TRUE(xml);
    EXPECT_TRUE(xml->isXMLLiteral());
    EXPECT_TRUE(xml->stringValue().contains(QStringLiteral("<b>there</b>"))) << xml->stringValue().toStdString();
    // The triples are not used. The call is made for its exit code check, which fails the test if
    // rapper cannot parse the file; without rapper it does nothing.
    rapperTriples(path(QStringLiteral("m.rdf")));
}

// Statements of one subject usually come together; where the parser switches subjects and back (a nested
// description, a blank node, a subject described twice) each statement still lands on its own subject.
TEST_F(RDFXMLTest, StatementsLandOnTheirSubjectsWhereverSubjectsAlternate)
{
    auto model = readText(R"(<?xml version="1.0"?>
<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" xmlns:p="urn:p#">
  <rdf:Description rdf:about="urn:a">
    <p:name>A1</p:name>
    <p:knows><rdf:Description rdf:about="urn:b"><p:name>B</p:name></rdf:Description></p:knows>
    <p:name>A2</p:name>
    <p:knows rdf:nodeID="n1"/>
  </rdf:Description>
  <rdf:Description rdf:nodeID="n1"><p:name>blank</p:name></rdf:Description>
  <rdf:Description rdf:about="urn:a"><p:name>A3</p:name></rdf:Description>
</rdf:RDF>)");
    ASSERT_TRUE(model) << model.error().message().toStdString();
    // Sorting makes the comparison independent of the order in which values are returned. What
    // matters is which subject holds them: A1, A2 and A3 come from three separate stretches of the
    // document, with urn:b and the blank node in between.
    auto names = [](const RDFResource& resource) {
        QStringList found;
        for (const auto& value : resource.valuesForProperty(QStringLiteral("urn:p#name")))
            found << value->stringValue();
        found.sort();
        return found;
    };
    auto a = (*model)->findResource(QStringLiteral("urn:a"));
    auto b = (*model)->findResource(QStringLiteral("urn:b"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(names(*a), (QStringList { "A1", "A2", "A3" }));
    EXPECT_EQ(names(*b), (QStringList { "B" }));
    // The blank node, described after urn:a, holds its own name.
    qv::RefPtr<RDFResource> blank;
    for (const auto& value : a->valuesForProperty(QStringLiteral("urn:p#knows"))) {
        // urn:a knows two resources, and the blank node's identifier is not fixed by the document.
        // It is therefore picked out as the one that is not urn:b.
        if (value->stringValue() != QStringLiteral("urn:b"))
            blank = qv::RefPtr<RDFResource>(dynamic_cast<RDFResource*>(value.ptr()));
    }
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->isBlank());
    EXPECT_EQ(names(*blank), (QStringList { "blank" }));
}

// raptor2 reads some malformed names as predicates that RDF/XML cannot name again: written back, the file
// would not open, or would not be written at all. Reading leaves those statements out; the rest reads,
// saves and opens again with every statement it had.
TEST_F(RDFXMLTest, StatementsThatCouldNotBeWrittenBackAreLeftOutOnReading)
{
    const struct {
        const char* name;
        const char* property; // beside <p:name>, on urn:a
        // Counts what must remain after reading. The plain p:name statement is one of them, so 1
        // means the odd statement was left out and 2 means it was kept because it can be written
        // again.
        qint64 statements;
    } cases[] = {
        { "colon inside an RDF name", "<rdf:x:y>v</rdf:x:y>", 1 },
        { "RDF name starting with a digit", "<rdf:1a>v</rdf:1a>", 1 },
        { "name ending in a colon", "<p:a:>v</p:a:>", 1 },
        { "colon inside an RDF attribute", "<p:flag rdf:datatf:resource=\"urn:b\"/>", 2 },
        { "colon inside another namespace's name", "<p:a:b>v</p:a:b>", 2 },
        { "unknown RDF name", "<rdf:foo>v</rdf:foo>", 2 },
    };
    for (const auto& c : cases) {
        const QByteArray text = QByteArray("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:p=\"urn:p#\">"
                                           "<rdf:Description rdf:about=\"urn:a\"><p:name>A</p:name>")
            + c.property + "</rdf:Description></rdf:RDF>";
        auto model = readText(text);
        ASSERT_TRUE(model) << c.name << ": " << model.error().localizedFailureReason().toStdString();
        EXPECT_EQ((*model)->statementCount(), c.statements) << c.name;
        // Reading, writing and reading again shows that what was kept can really be saved. A
        // statement wrongly kept would make the write or the second read fail, or change the
        // count.
        auto written = (*model)->dataRepresentation();
        ASSERT_TRUE(written) << c.name << ": " << written.error().localizedFailureReason().toStdString();
        // The same base URL is passed so that relative references resolve as they did the first
        // time.
        auto again = RDFModel::modelWithData(*written, (*model)->baseURL());
        ASSERT_TRUE(again) << c.name << ": " << again.error().localizedFailureReason().toStdString();
        EXPECT_EQ((*again)->statementCount(), (*model)->statementCount()) << c.name;
    }
}

TEST_F(RDFXMLTest, TransientContainersAreNeverWritten)
{
    auto model = qv::make<RDFModel>(fileURL(path(QStringLiteral("s.rdf"))));
    auto root = model->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
    auto top = RDFContainer::create(QStringLiteral("QXProjectOutlineControllerResourceContainerURI"), *model);
    EXPECT_TRUE(top->isTransient());
    // Creating a container again with the same identifier in the same model returns the existing
    // object, so callers share one container instead of getting an empty second one.
    EXPECT_EQ(RDFContainer::create(QStringLiteral("QXProjectOutlineControllerResourceContainerURI"), *model).ptr(), top.ptr());
    top->addItem(*root);
    EXPECT_EQ(top->items(), (RDFResourceList { root }));
    auto data = model->dataRepresentation();
    ASSERT_TRUE(data);
    // The container is left out of the output although it has a member, while the member itself,
    // an ordinary resource, is still written.
    EXPECT_FALSE(data->contains("QXProjectOutlineControllerResourceContainerURI"));
    EXPECT_TRUE(data->contains("urn:quorvel:projectItems"));
}

TEST_F(RDFXMLTest, BadInputGivesErrorsAndNothingIsRead)
{
    // The bomb case multiplies by ten at each level: a is 10 characters, b 100, c 1,000 and d
    // 10,000, so four references to d expand to 40,000. It is refused for declaring entities at
    // all, as the small parameter entity case is too.
    const struct {
        const char* name;
        QByteArray text;
        qint64 code;
    } cases[] = {
        { "empty", "", RDFErrorCode::NotRDFXML },
        { "not XML", "This is just text.", RDFErrorCode::NotRDFXML },
        { "unclosed", "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"urn:a\">", RDFErrorCode::NotRDFXML },
        { "bomb",
            "<?xml version=\"1.0\"?><!DOCTYPE rdf:RDF [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
            "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
            "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:q=\"urn:q#\">"
            "<rdf:Description rdf:about=\"urn:a\"><q:t>&d;&d;&d;&d;</q:t></rdf:Description></rdf:RDF>",
            RDFErrorCode::UnsafeDocument },
        { "external entity",
            "<?xml version=\"1.0\"?><!DOCTYPE rdf:RDF [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
            "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:q=\"urn:q#\">"
            "<rdf:Description rdf:about=\"urn:a\"><q:t>&x;</q:t></rdf:Description></rdf:RDF>",
            RDFErrorCode::UnsafeDocument },
        { "external subset",
            "<?xml version=\"1.0\"?><!DOCTYPE rdf:RDF SYSTEM \"http://example.com/rdf.dtd\">"
            "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/>",
            RDFErrorCode::UnsafeDocument },
        { "parameter entity",
            "<?xml version=\"1.0\"?><!DOCTYPE rdf:RDF [<!ENTITY % p \"x\">]>"
            "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/>",
            RDFErrorCode::UnsafeDocument },
    };
    for (const auto& c : cases) {
        auto result = readText(c.text);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().domain(), RDFErrorDomain) << c.name;
        // The outer error carries the RDF domain, and the specific cause sits in the underlying
        // error. The null check must come first because the next line dereferences it.
        ASSERT_NE(result.error().underlyingError(), nullptr) << c.name;
        EXPECT_EQ(result.error().underlyingError()->code(), c.code) << c.name;
        EXPECT_FALSE(result.error().localizedFailureReason().isEmpty()) << c.name;
    }
}

// A model nested far deeper than any story is refused before the RDF parser, whose time grows with the
// square of the depth, sees it; a model of ordinary depth reads.
TEST_F(RDFXMLTest, AModelNestedTooDeeplyIsRefusedBeforeParsing)
{
    // Opening and closing tags are repeated equally often, so the document is well-formed at any
    // depth. Between the refused and the accepted call only the depth differs.
    const auto model = [](int depth) {
        return QByteArray("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:q=\"urn:q#\">"
                          "<rdf:Description rdf:about=\"urn:deep\">")
            + QByteArray("<q:child rdf:parseType=\"Resource\">").repeated(depth) + QByteArray("</q:child>").repeated(depth)
            + QByteArray("</rdf:Description></rdf:RDF>");
    };
    auto refused = readText(model(100000));
    ASSERT_FALSE(refused);
    ASSERT_NE(refused.error().underlyingError(), nullptr);
    EXPECT_EQ(refused.error().underlyingError()->code(), RDFErrorCode::UnsafeDocument);
    // UnsafeDocument is also the code for declared entities, so the reason text is checked to show
    // that nesting caused the refusal.
    EXPECT_TRUE(refused.error().underlyingError()->localizedFailureReason().contains(QStringLiteral("nested"))) << refused.error().message().toStdString();
    EXPECT_TRUE(readText(model(100))) << "an ordinary depth reads";
}

// Story models never declare entities; a declared one is refused however it is dressed up, and the text
// around the declaration (comments, processing instructions, another encoding) cannot hide it.
TEST_F(RDFXMLTest, EveryDeclaredEntityIsRefused)
{
    // The body refers to the entity e. Cases that declare something else replace the reference
    // with plain text, so an undefined entity cannot be what makes them fail.
    const QByteArray rdf = "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:q=\"urn:q#\">"
                           "<rdf:Description rdf:about=\"urn:a\"><q:t>&e;</q:t></rdf:Description></rdf:RDF>";
    // 20,000 references to a 5 KB entity: 100 MB of text from a 110 KB file.
    const QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE rdf:RDF [<!ENTITY e \"" + QByteArray(5000, 'x') + "\">]>"
        + "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:q=\"urn:q#\"><rdf:Description rdf:about=\"urn:a\"><q:t>"
        + QByteArray("&e;").repeated(20000) + "</q:t></rdf:Description></rdf:RDF>";
    // The file really exists and holds a recognisable text. If an external entity were loaded,
    // that text could turn up in an error message, which the loop below checks for.
    const QString secret = path(QStringLiteral("secret.txt"));
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("SECRET TEXT");
    }
    const QString fifo = path(QStringLiteral("fifo"));
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // does here. A parser that followed the URL would hang the test instead of returning an error.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QByteArray fileURLText = QUrl::fromLocalFile(secret).toEncoded();
    const QByteArray fifoURLText = QUrl::fromLocalFile(fifo).toEncoded();
    // In UTF-16 each ASCII character takes two bytes, so a search of the raw bytes for the
    // document type would miss it. The byte order mark tells the reader which encoding to use.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        { "plain internal entity", "<?xml version=\"1.0\"?><!DOCTYPE rdf:RDF [<!ENTITY e \"urn:q#\">]>" + rdf },
        { "bomb", bomb },
        { "decoy document type in a comment", "<?xml version=\"1.0\"?><!-- <!DOCTYPE rdf:RDF> --><!DOCTYPE rdf:RDF [<!ENTITY e \"x\">]>" + rdf },
        { "decoy document type in a processing instruction", "<?xml version=\"1.0\"?><?x <!DOCTYPE rdf:RDF>?><!DOCTYPE rdf:RDF [<!ENTITY e \"x\">]>" + rdf },
        { "UTF-16", utf16.encode(QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE rdf:RDF [<!ENTITY e \"x\">]>" + rdf)) },
        { "external parameter entity naming a local file",
            "<?xml version=\"1.0\"?><!DOCTYPE rdf:RDF [<!ENTITY % p SYSTEM \"" + fileURLText + "\"> %p;]>" + QByteArray(rdf).replace("&e;", "x") },
        { "external entity naming a local file", "<?xml version=\"1.0\"?><!DOCTYPE rdf:RDF [<!ENTITY e SYSTEM \"" + fileURLText + "\">]>" + rdf },
        { "external parameter entity naming a FIFO",
            "<?xml version=\"1.0\"?><!DOCTYPE rdf:RDF [<!ENTITY % p SYSTEM \"" + fifoURLText + "\"> %p;]>" + QByteArray(rdf).replace("&e;", "x") },
        { "external subset naming a FIFO", "<?xml version=\"1.0\"?><!DOCTYPE rdf:RDF SYSTEM \"" + fifoURLText + "\">" + QByteArray(rdf).replace("&e;", "x") },
    };
    for (const auto& c : cases) {
        auto result = readText(c.text);
        ASSERT_FALSE(result) << c.name;
        ASSERT_NE(result.error().underlyingError(), nullptr) << c.name;
        // The code matters as much as the failure: a plain parse error would mean that the
        // document was rejected for some other reason than its declaration.
        EXPECT_EQ(result.error().underlyingError()->code(), RDFErrorCode::UnsafeDocument) << c.name;
        EXPECT_FALSE(result.error().localizedFailureReason().contains(QStringLiteral("SECRET"))) << c.name;
    }
    // The same model without the declaration reads.
    auto plain = readText("<?xml version=\"1.0\"?>" + QByteArray(rdf).replace("&e;", "x"));
    ASSERT_TRUE(plain) << plain.error().localizedFailureReason().toStdString();
    EXPECT_EQ((*plain)->findResource(QStringLiteral("urn:a"))->valueForProperty(QStringLiteral("urn:q#t"))->stringValue(), QStringLiteral("x"));
}

TEST_F(RDFXMLTest, DeclarationsBehindErrorsAreRefusedToo)
{
    const QByteArray rdf = "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:q=\"urn:q#\">"
                           "<rdf:Description rdf:about=\"urn:a\"><q:t>@</q:t></rdf:Description></rdf:RDF>";
    for (const hostilexml::Case& c : hostilexml::cases("rdf:RDF", rdf)) {
        auto result = readText(c.document);
        ASSERT_FALSE(result) << c.name;
        ASSERT_NE(result.error().underlyingError(), nullptr) << c.name;
        // A malformed document could also fail with NotRDFXML, as the unclosed case in
        // BadInputGivesErrorsAndNothingIsRead does. Expecting UnsafeDocument shows that the
        // declaration was noticed in spite of the errors around it.
        EXPECT_EQ(result.error().underlyingError()->code(), RDFErrorCode::UnsafeDocument) << c.name;
    }
}

TEST_F(RDFXMLTest, AModelInAFifoIsRefusedWithoutWaiting)
{
    const QString fifo = path(QStringLiteral("story.rdf"));
    // The model file itself is the FIFO here, with no writer. A blocking open would never return,
    // so a regression shows up as a hanging test and not as a failed check.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(RDFModel::modelWithContentsOfURL(fileURL(fifo)));
}

// A model read from a project may name web addresses anywhere: as subjects and objects, datatypes,
// namespaces, its base, or a document type or entity it declares. Reading one never fetches any of them.
TEST_F(RDFXMLTest, NothingAModelNamesIsFetched)
{
    testsupport::Tripwire server;
    // The names point at the local server's own port, so a fetch of any of them would reach it and
    // be noticed without using the real network.
    const QString web = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
    const QByteArray webBytes = web.toUtf8();
    const QByteArray rdf = "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:w=\"" + webBytes + "vocabulary#\">"
        + "<rdf:Description rdf:about=\"" + webBytes + "item\"><w:link rdf:resource=\"" + webBytes + "other.rdf\"/>"
        + "<w:count rdf:datatype=\"" + webBytes + "number\">3</w:count></rdf:Description>"
        + "<rdf:Description xml:base=\"" + webBytes + "based/\" rdf:about=\"relative\"><w:link rdf:resource=\"" + webBytes + "item\"/></rdf:Description>"
        + "</rdf:RDF>";

    auto read = readText(rdf);
    // Contact is checked before the result, because a failed ASSERT ends the test and would hide
    // the fact that something had been fetched.
    EXPECT_FALSE(server.wasContacted()) << "read from a file";
    ASSERT_TRUE(read) << read.error().localizedFailureReason().toStdString();
    auto item = (*read)->findResource(web + QStringLiteral("item"));
    ASSERT_TRUE(item);
    auto link = item->valueForProperty(web + QStringLiteral("vocabulary#link"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->stringValue(), web + QStringLiteral("other.rdf"));
    // xml:base applies to this one description: the relative name is joined to the address ending
    // in based/, while the other subject keeps its full address.
    EXPECT_TRUE((*read)->findResource(web + QStringLiteral("based/relative")));

    // A model whose own address is on the web resolves against it without reading it.
    auto based = RDFModel::modelWithData(QByteArray(rdf).replace("rdf:about=\"" + webBytes + "item\"", "rdf:about=\"item\""), QUrl(web + QStringLiteral("story.rdf")));
    EXPECT_FALSE(server.wasContacted()) << "read with a web base";
    ASSERT_TRUE(based) << based.error().localizedFailureReason().toStdString();
    // The subject was shortened to item and the base is story.rdf at the server's root. Resolving
    // replaces the last path segment, which gives the same address as before.
    EXPECT_TRUE((*based)->findResource(web + QStringLiteral("item")));

    // These two add a declaration that names the server to the model that has just been read
    // successfully. In the second, the literal 3 becomes a reference to the entity, so that
    // expanding it would require a fetch.
    const struct {
        const char* name;
        QByteArray text;
    } refused[] = {
        { "external subset on the web", "<?xml version=\"1.0\"?><!DOCTYPE rdf:RDF SYSTEM \"" + webBytes + "rdf.dtd\">" + rdf },
        { "external entity on the web",
            "<?xml version=\"1.0\"?><!DOCTYPE rdf:RDF [<!ENTITY e SYSTEM \"" + webBytes + "entity\">]>" + QByteArray(rdf).replace(">3<", ">&e;<") },
    };
    for (const auto& c : refused) {
        auto result = readText(c.text);
        EXPECT_FALSE(server.wasContacted()) << c.name;
        ASSERT_FALSE(result) << c.name;
        ASSERT_NE(result.error().underlyingError(), nullptr) << c.name;
        EXPECT_EQ(result.error().underlyingError()->code(), RDFErrorCode::UnsafeDocument) << c.name;
    }
    // The address of the model itself is on the web this time. Loading by URL must fail without a
    // request, unlike modelWithData, where a web address is merely the base.
    EXPECT_FALSE(RDFModel::modelWithContentsOfURL(QUrl(web + QStringLiteral("story.rdf"))));
    EXPECT_FALSE(server.wasContacted()) << "a model at a web address";
}

TEST_F(RDFXMLTest, MissingFileAndRemoteURLsAreErrors)
{
    EXPECT_FALSE(RDFModel::modelWithContentsOfURL(fileURL(path(QStringLiteral("missing.rdf")))));
    EXPECT_FALSE(RDFModel::modelWithContentsOfURL(QUrl(QStringLiteral("http://example.com/story.rdf"))));
}

} // namespace

namespace {

// libxml2 refuses to look ahead over many megabytes at once; a large story must still read.
TEST(RDFXMLLargeFileTest, ModelsBeyondTenMegabytesRead)
{
    // Nothing has to exist at this URL. The model is written to memory and read from there, and
    // the URL serves as the base.
    auto model = qv::make<RDFModel>(QUrl(QStringLiteral("file:///copy/story.rdf")));
    // 700 summaries of 16,384 one-byte characters make 11,468,800 bytes before any markup, which
    // is enough to pass the size check below.
    const QString summary(16 * 1024, u'w');
    for (int i = 0; i < 700; ++i)
        model->createResource(QStringLiteral("urn:item:%1").arg(i), QVNoteClass)->setValueForKey(summary, QStringLiteral("summary"));
    auto data = model->dataRepresentation();
    ASSERT_TRUE(data);
    // Guards the test's own premise: if the output became smaller, the read would succeed without
    // testing a large document.
    ASSERT_GT(data->size(), 11 * 1000 * 1000);
    auto read = RDFModel::modelWithData(*data, model->baseURL());
    ASSERT_TRUE(read) << read.error().message().toStdString();
    EXPECT_EQ((*read)->statementCount(), model->statementCount());
}

} // namespace

namespace {

// Inputs the RDF/XML fuzzer (fuzz/RDFXMLFuzzer.cpp) found, kept as they were found: each is refused with
// an error (under the fuzzer, the first showed raptor2 losing a few bytes on its error path).
TEST(RDFXMLFuzzFindings, AreRefusedWithAnError)
{
    const QDir folder(qvtest::sourcePath(QStringLiteral("fixtures/rdf/fuzz-regressions")));
    // Sorting by name keeps the order the same on each run and file system. An added file is
    // picked up without changing the code.
    const QStringList names = folder.entryList(QDir::Files, QDir::Name);
    // Without this check a wrong path or an empty folder would let the loop run zero times and the
    // test pass with nothing tested.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        // The bytes go straight to the parser with a made-up base URL. A failed EXPECT lets the
        // loop go on, so one run names each input that was wrongly accepted.
        EXPECT_FALSE(RDFModel::modelWithData(file.readAll(), QUrl(QStringLiteral("file:///project/story.rdf")))) << name.toStdString();
    }
}

} // namespace
