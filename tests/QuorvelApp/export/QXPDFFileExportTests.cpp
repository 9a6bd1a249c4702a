// PDF files of file export: a text laid out alone as a book (read back with pdftotext), exportable objects
// without their text or attributes, and books copied from their built PDF.

#include "ExportTestSupport.h"

#include "../pdfbook/PDFEditionBuildSupport.h"

#include "QuorvelApp/model/export/ProjectExport.h"
#include "QuorvelApp/model/export/QXActionExport.h"
#include "QuorvelApp/window/export/QXFileExportController.h"
#include "QuorvelApp/window/export/QXPDFFileExport.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"

#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace projecttest;

namespace {

// The members build an empty project, and the constructor body then swaps in private user
// defaults. Each test adds its items to `root`, wraps one as an export item and exports it to a
// path of its own.
class PDFFileExportTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so `scratch` already exists when the defaults
    // file is placed in it. From here on, settings go to that file and not to the ones the machine
    // or another test uses.
    PDFFileExportTest()
    {
        qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(scratch.filePath(QStringLiteral("test.defaults"))));
    }
    // This body runs before the members are destroyed, so the global defaults let go of the file
    // while its folder is still there.
    ~PDFFileExportTest() override { qv::UserDefaults::setStandardUserDefaults(nullptr); }

    // Checks the caller's own item in place and makes it the controller's whole selection. The
    // extension matters to `exportToURL`; the book test passes "rtf" and still expects the bytes
    // of the PDF.
    qv::Ref<QXFileExportController> controllerFor(QXExportItem& chosen, const QString& extension)
    {
        qv::Ref<QXFileExportController> controller = qv::make<QXFileExportController>(document.ptr());
        chosen.setSelectionState(QXExportItem::On);
        controller->setExportableItems({ qv::Ref<QXExportItem>(chosen) });
        controller->setExportFormatExtension(extension);
        return controller;
    }
    // A book item over a folder "books/<name>" whose "contents.json" names the built PDF `document`.
    qv::Ref<RDFResource> addBook(const QString& name, const QString& contents)
    {
        // The name serves as folder name and as title, so a book called "Built" lands in the same
        // "books/Built" folder where the copy test has already put its PDF.
        const QString folder = document->temporaryDirectory() + QStringLiteral("/books/") + name;
        writeFile(folder + QStringLiteral("/contents.json"), contents.toUtf8());
        // The book is identified by the URL of its folder, percent-encoded: "Never Built" ends in
        // "/books/Never%20Built".
        qv::Ref<RDFResource> book = document->model()->createResource(QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded), QVBookClass);
        book->setTitle(name);
        root->addItem(book);
        return book;
    }

    // The order of these members counts: `home` is set up before the project is made and goes
    // after it, and `root` needs the model of `document`.
    DataHome home;
    QTemporaryDir scratch;
    qv::Ref<QuorvelDocument> document = makeEmptyProject<QuorvelDocument>(QStringLiteral("Tide"));
    qv::Ref<RDFResource> root = document->model()->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
};

TEST_F(PDFFileExportTest, ATextExportedAsPDFIsLaidOutAloneAndLeavesTheProjectAlone)
{
    // Reading the text back takes pdftotext besides the tools `haveTools` looks for. Without them
    // the test is skipped, since a missing program says nothing about the export.
    if (!pdfbuildtest::haveTools() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "qpdf, pdfinfo and pdftotext are needed to read the PDF back";
    // The line break gives the text two paragraphs, and each is looked for by itself below, so the
    // test doesn't depend on how the page separates them.
    qv::Ref<RDFResource> chapter = exporttest::addText(*document, *root, QStringLiteral("Low Water"),
        QStringLiteral("The tide went out past the breakwater.\nGulls walked the wet sand."));
    qv::Ref<QXExportItem> item = ProjectExport::of(*document).exportItemForResource(*chapter);
    const QString target = scratch.filePath(QStringLiteral("Low Water.pdf"));

    const qv::Result<void> result = controllerFor(*item, QStringLiteral("pdf"))->exportToURL(target);
    ASSERT_TRUE(result) << result.error().localizedDescription().toStdString();

    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    ASSERT_TRUE(bytes.startsWith("%PDF")) << bytes.left(200).toStdString();
    const pdfbuildtest::BookFile pdf(bytes);
    EXPECT_TRUE(pdf.passesCheck());
    EXPECT_EQ(pdf.pageCount(), 1);
    // Layout may wrap a sentence. `simplified` turns line breaks and runs of spaces into single
    // spaces, so a sentence is found wherever its lines break.
    const QString text = pdf.text().simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("The tide went out past the breakwater."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Gulls walked the wet sand."))) << text.toStdString();
    // The temporary book never joined the project.
    EXPECT_FALSE(QFileInfo::exists(document->temporaryDirectory() + QStringLiteral("/books")));
}

TEST_F(PDFFileExportTest, AnExportableObjectNeedsItsTextAndItsAttributes)
{
    if (!pdfbuildtest::haveTools() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "qpdf, pdfinfo and pdftotext are needed to read the PDF back";
    qv::Ref<RDFResource> chapter = exporttest::addText(*document, *root, QStringLiteral("Spring Tide"), QStringLiteral("Salt on the windows."));
    const std::optional<qv::ValueDictionary> whole = ProjectExport::of(*document).exportableObjectForResource(*chapter);
    ASSERT_TRUE(whole);
    // `removed` holds the keys taken out of the whole object. `written` stands for two things that
    // must agree: the export reports success, and the file exists.
    struct Case {
        const char* name;
        QStringList removed;
        bool written;
    };
    const Case cases[] = {
        { "text and attributes", {}, true },
        { "no attributes", { ProjectExport::Key::documentAttributes }, false },
        { "no text", { ProjectExport::Key::textStorage }, false },
    };
    for (const Case& given : cases) {
        SCOPED_TRACE(given.name);
        // Each case starts from the whole object again; the last one needs the attributes that the
        // case before it took out.
        qv::ValueDictionary object = *whole;
        for (const QString& key : given.removed)
            object.remove(key);
        // Every case writes to a file named after itself, such as "no text.pdf", so the file from
        // the first case can't be mistaken for output of a later one.
        const QString target = scratch.filePath(QString::fromUtf8(given.name) + QStringLiteral(".pdf"));
        // The exporter is called directly, without a controller, because only then can the test
        // hand it an object with a part missing.
        const qv::Result<void> result = QXPDFFileExport::exportPDFForRichTextObject(*document, { qv::Value(object) }, target);
        EXPECT_EQ(bool(result), given.written);
        EXPECT_EQ(QFileInfo::exists(target), given.written);
        if (given.written) {
            QFile written(target);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            EXPECT_TRUE(pdfbuildtest::BookFile(written.readAll()).text().contains(QStringLiteral("Salt on the windows.")));
        } else {
            // An incomplete object gives the same error as a format without an exporter, down to
            // the message, and leaves no file behind.
            EXPECT_EQ(result.error().domain(), QStringLiteral("com.quorvel.quorvel.ErrorDomain"));
            EXPECT_EQ(result.error().code(), QXActionExport::NoExporterError);
            EXPECT_EQ(result.error().localizedDescription(), QStringLiteral("Export failed. An exporter for this format is not registered with Quorvel."));
        }
    }
}

TEST_F(PDFFileExportTest, ABookIsCopiedFromItsBuiltPDF)
{
    const QString builtFolder = document->temporaryDirectory() + QStringLiteral("/books/Built");
    // These bytes only begin like a PDF. The test compares bytes and never opens the file as a
    // PDF, so it needs none of the tools the other tests check for.
    writeFile(builtFolder + QStringLiteral("/Built.pdf"), "%PDF-1.4 the built book");
    // Success and output are separate here because a book without a "document" entry succeeds and
    // writes nothing: "Never Built" has `succeeds` true and `written` empty. "Lost" names a PDF
    // that was never made, so it fails.
    struct Case {
        const char* name;
        QString contents;
        bool succeeds;
        std::optional<QByteArray> written;
    };
    const Case cases[] = {
        { "Built", QStringLiteral(R"({"format": "PDF", "title": "Built", "document": "Built.pdf"})"), true, QByteArray("%PDF-1.4 the built book") },
        { "Never Built", QStringLiteral(R"({"format": "PDF", "title": "Never Built"})"), true, std::nullopt },
        { "Lost", QStringLiteral(R"({"format": "PDF", "title": "Lost", "document": "Lost.pdf"})"), false, std::nullopt },
    };
    for (const Case& given : cases) {
        SCOPED_TRACE(given.name);
        qv::Ref<RDFResource> book = addBook(QString::fromUtf8(given.name), given.contents);
        qv::Ref<QXExportItem> item = ProjectExport::of(*document).exportItemForResource(*book);
        // A new folder for each case keeps the targets apart. Only a case that expects a copy gets
        // an old file first, so in the others any file found would have come from the export.
        QTemporaryDir folder;
        const QString target = folder.filePath(QString::fromUtf8(given.name) + QStringLiteral(".pdf"));
        // An older file there is replaced by the copy.
        if (given.written)
            writeFile(target, "old");
        // `exportItem` takes the one item and its target path, so the test decides the file name
        // itself.
        const qv::Result<void> result = controllerFor(*item, QStringLiteral("rtf"))->exportItem(*item, target);
        EXPECT_EQ(bool(result), given.succeeds);
        if (!given.succeeds) {
            EXPECT_EQ(result.error().code(), QXFileExportController::BookNotCopiedError);
            EXPECT_EQ(result.error().localizedDescription(), QStringLiteral("A book could not be exported because it could not be copied to the requested folder."));
        }
        QFile written(target);
        EXPECT_EQ(written.exists(), given.written.has_value());
        if (given.written) {
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            EXPECT_EQ(written.readAll(), *given.written);
        }
    }
}

} // namespace
