// The PDF book controller without its views: the book follows the writer's choice of texts and keeps what
// was set on texts still chosen, books of the project are the template's previews, and a template's
// contents name its texts inside the template folder with a fresh identifier each time.

#include "EditionExportTestSupport.h"
#include "ExportTestSupport.h"

#include "QuorvelApp/window/export/QXPDFBookExportController.h"
#include "QuorvelApp/model/templates/TemplateFiles.h"

#include "QVWP/util/QVWPFileManagerAdditions.h"

#include "platform/foundation/JSONSerialization.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Drives QXPDFBookExportController through its data alone. Export items come from makeItems or
// ProjectExport, get their check marks, and go to setExportableItems, which refreshes the book's
// texts and the previews on offer. The check marks live on the items, so a test changes them first
// and then hands the list over again. Results are read from the edition items, from the
// dictionaries of templateContents, or from the zip that exportToURL writes.
class PDFBookExportTest : public editiontest::EditionFixture {
protected:
    // The document belongs to the base fixture and so exists before this initialiser runs;
    // GoogleTest makes a new fixture, and with it a new controller, for each test.
    qv::Ref<QXPDFBookExportController> controller = qv::make<QXPDFBookExportController>(document.ptr());

    QStringList bookTitles() const
    {
        // A text without a title is listed as an empty string, so it still takes its place in the
        // order.
        QStringList result;
        for (const qv::Ref<QXPDFEditionItem>& item : controller->pdfEditionItems())
            result.append(item->title().value_or(QString()));
        return result;
    }
    static void choose(const QList<qv::Ref<QXExportItem>>& items, const QList<bool>& on)
    {
        // value(i) past the end of `on` gives false, so a list that is too short leaves the
        // remaining items unchecked.
        for (qsizetype i = 0; i < items.size(); ++i)
            items[i]->setSelectionState(on.value(i) ? QXExportItem::On : QXExportItem::Off);
    }
};

TEST_F(PDFBookExportTest, TheBookFollowsTheChoiceAndTextsStillChosenKeepTheirPlaceAndOptions)
{
    QList<qv::Ref<QXExportItem>> items = makeItems({ "A", "B", "C" });
    choose(items, { true, true, false });
    controller->setExportableItems(items);
    ASSERT_EQ(bookTitles(), (QStringList { "A", "B" }));
    // A new text has every text option off and the default separator.
    QXPDFEditionItem& b = *controller->pdfEditionItems().at(1);
    // The options are joined with "or", so a single one that starts switched on fails the check.
    EXPECT_FALSE(b.useSmartQuotes() || b.useSmartDashes() || b.flushFirstParagraph() || b.hyphenateText() || b.replaceSectionSeparator() || b.shouldReplaceStyles());
    EXPECT_EQ(b.replacementSeparator(), QXPDFEdition::defaultSeparator());
    // The change is made inside undoably so that the undo() at the end of this test can take it
    // back, even though a starting page and a new choice of texts come in between.
    controller->undoably([&] { b.setUndoableUseSmartQuotes(true); });
    b.setStartingPage(QStringLiteral("odd"));

    // Back on the chooser: A unchecked, C checked.
    choose(items, { false, true, true });
    // B moves from index 1 to index 0 as A leaves, and C comes in at index 1.
    controller->setExportableItems(items);
    EXPECT_EQ(bookTitles(), (QStringList { "B", "C" }));
    // Comparing addresses shows that B's item was kept, not rebuilt with equal values; the
    // reference `b` is usable after the second choice only because of that.
    EXPECT_EQ(controller->pdfEditionItems().first().ptr(), &b);
    EXPECT_TRUE(b.useSmartQuotes());
    EXPECT_EQ(b.startingPage(), QStringLiteral("odd"));
    // The lookup goes by resource and follows the present choice: C is found at its new place, and
    // A, now dropped, gives null.
    EXPECT_EQ(controller->pdfEditionItemForResource(items[2]->resource()), controller->pdfEditionItems().at(1).ptr());
    EXPECT_EQ(controller->pdfEditionItemForResource(items[0]->resource()), nullptr);
    // The option's change is the controller's own to undo, never the project's.
    EXPECT_FALSE(document->undoManager().canUndo());
    controller->undo();
    EXPECT_FALSE(b.useSmartQuotes());
}

TEST_F(PDFBookExportTest, BooksOfTheProjectAreOfferedAsPreviewsAndOtherItemsMakeNoPages)
{
    QList<qv::Ref<QXExportItem>> texts = makeItems({ "Chapter" });
    QList<qv::Ref<QXExportItem>> books = makeItems({ "Hardback", "Paperback" }, QVBookClass);
    QList<qv::Ref<QXExportItem>> pictures = makeItems({ "Map" }, QVImageClass);
    // One list carries all three kinds, and the controller sorts them: texts become pages, books
    // become previews, and the picture becomes neither.
    controller->setExportableItems(texts + books + pictures);
    EXPECT_EQ(bookTitles(), (QStringList { "Chapter" }));
    EXPECT_EQ(titles(controller->availablePreviews()), (QStringList { "Hardback", "Paperback" }));
    // With no preview picked yet, the first book offered is selected. The assertion stops the test
    // here, since the next line dereferences the result.
    ASSERT_TRUE(controller->selectedPreview());
    EXPECT_EQ(controller->selectedPreview()->title(), QStringLiteral("Hardback"));
    EXPECT_FALSE(titles(controller->contents()).contains(QStringLiteral("Map")));

    // The writer's choice of preview stays while that book is chosen; one no longer chosen is let go.
    controller->setSelectedPreview(qv::RefPtr<QXExportItem>(books[1].ptr()));
    // The same list is handed over again; falling back to the first book would show "Hardback"
    // here.
    controller->setExportableItems(texts + books + pictures);
    EXPECT_EQ(controller->selectedPreview()->title(), QStringLiteral("Paperback"));
    // Both books are switched off, so there is no other book for the selection to fall back on and
    // it must become null.
    books[1]->setSelectionState(QXExportItem::Off);
    books[0]->setSelectionState(QXExportItem::Off);
    controller->setExportableItems(texts + books + pictures);
    EXPECT_TRUE(controller->availablePreviews().isEmpty());
    EXPECT_FALSE(controller->selectedPreview());
}

TEST_F(PDFBookExportTest, TheTemplateNamesItsTextsInsideItsFolderWithAFreshIdentifierEachTime)
{
    controller->setShouldExportAsTemplate(true);
    // Only the base name of this path counts below: "Sea Stories.qbt" gives the preferred file
    // name and the template's title "Sea Stories".
    controller->setTemplatePath(QStringLiteral("/anywhere/Sea Stories.qbt"));
    EXPECT_EQ(controller->preferredFilename(), QStringLiteral("Sea Stories"));
    controller->setExportableItems(makeItems({ "Harbour", "Storm" }));
    // Storm gets page values on purpose: the checks that its entries lack "startingPDFPageIndex"
    // and "pageCount" then show that set values are left out, not merely that unset ones are
    // missing.
    controller->pdfEditionItems().at(1)->setStartingPDFPageIndex(7);
    controller->pdfEditionItems().at(1)->setPageCount(3);

    // The argument says whether the template has a preview: with false the "preview" key is
    // absent, with true it is present, though no book is chosen here. Two calls in a row are
    // needed to see the identifier change.
    const qv::ValueDictionary first = controller->templateContents(false);
    const qv::ValueDictionary second = controller->templateContents(false);
    EXPECT_FALSE(first.contains(QStringLiteral("document")));
    EXPECT_EQ(first.value(QStringLiteral("format")).toString(), QStringLiteral("PDF"));
    const qv::ValueDictionary bookTemplate = first.value(QStringLiteral("template")).toDictionary();
    // Anchored at both ends and in lower case only, so an identifier in braces or with capital
    // letters does not match.
    const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    EXPECT_TRUE(uuid.match(bookTemplate.value(QStringLiteral("uuid")).toString()).hasMatch()) << bookTemplate.value(QStringLiteral("uuid")).toString().toStdString();
    EXPECT_NE(bookTemplate.value(QStringLiteral("uuid")).toString(), second.value(QStringLiteral("template")).toDictionary().value(QStringLiteral("uuid")).toString());
    EXPECT_EQ(bookTemplate.value(QStringLiteral("title")).toString(), QStringLiteral("Sea Stories"));
    EXPECT_FALSE(bookTemplate.contains(QStringLiteral("preview")));
    EXPECT_EQ(bookTemplate.value(QStringLiteral("preferredPageSizes")).toArray().size(), QXPDFEdition::defaultPreferredPageSizes().size());
    EXPECT_TRUE(controller->templateContents(true).value(QStringLiteral("template")).toDictionary().contains(QStringLiteral("preview")));

    // The contents hold two lists of files, one inside "template" and one at the top level for the
    // book. Both follow the order of the texts, so index i means the same text in each.
    const qv::ValueArray templateFiles = bookTemplate.value(QStringLiteral("files")).toArray();
    const qv::ValueArray bookFiles = first.value(QStringLiteral("files")).toArray();
    // These must stop the test on a mismatch, because the loop indexes both lists up to 1.
    ASSERT_EQ(templateFiles.size(), 2);
    ASSERT_EQ(bookFiles.size(), 2);
    const QStringList paths { QStringLiteral("template/Harbour.xml"), QStringLiteral("template/Storm.xml") };
    for (qsizetype i = 0; i < 2; ++i) {
        const qv::ValueDictionary entry = templateFiles[i].toDictionary();
        EXPECT_EQ(entry.value(QStringLiteral("path")).toString(), paths[i]);
        EXPECT_EQ(entry.value(QStringLiteral("role")).toString(), QStringLiteral("text"));
        for (const char* key : { "startingPageNumber", "startingPDFPageIndex", "startingPDFPageNumber", "pageCount", "replaceStyles" })
            EXPECT_FALSE(entry.contains(QString::fromLatin1(key))) << key;
        // A book of the template builds each text from the template text in its own folder.
        const qv::ValueDictionary bookEntry = bookFiles[i].toDictionary();
        EXPECT_FALSE(bookEntry.contains(QStringLiteral("path")));
        EXPECT_TRUE(bookEntry.value(QStringLiteral("generated")).toBool());
        EXPECT_EQ(bookEntry.value(QStringLiteral("templatePath")).toString(), paths[i]);
        EXPECT_FALSE(bookEntry.contains(QStringLiteral("pageCount")));
    }
}

// The book chosen with the texts lends the template its built PDF; without one, or without a description,
// the template has no preview and no sidecar.
TEST_F(PDFBookExportTest, AChosenBookThatWasBuiltIsTheTemplatesPreview)
{
    QTemporaryDir out;
    qv::Ref<RDFResource> text = exporttest::addText(*document, *root, QStringLiteral("Harbour"), QStringLiteral("The harbour wakes."));
    // Sets up a built book as a folder of its own, in which the "document" value of contents.json
    // names the PDF lying beside it.
    const QString folder = document->temporaryDirectory() + QStringLiteral("/books/Hardback");
    projecttest::writeFile(folder + QStringLiteral("/contents.json"), R"({"format": "PDF", "title": "Hardback", "document": "Hardback.pdf"})");
    // The bytes need not form a complete PDF, as they are only compared with the preview entry in
    // the zip.
    const QByteArray built("%PDF-1.4\n% the built book\n");
    projecttest::writeFile(folder + QStringLiteral("/Hardback.pdf"), built);
    // The resource is identified by its folder's URL, with the closing slash that marks a folder
    // and with special characters encoded.
    qv::Ref<RDFResource> book = document->model()->createResource(QUrl::fromLocalFile(folder + QStringLiteral("/")).toString(QUrl::FullyEncoded), QVBookClass);
    book->setTitle(QStringLiteral("Hardback"));
    root->addItem(book);
    QList<qv::Ref<QXExportItem>> items;
    // The items are made from these very resources, text before book, because the export has to
    // reach the files behind them.
    for (RDFResource* resource : { text.ptr(), book.ptr() }) {
        items.append(ProjectExport::of(*document).exportItemForResource(*resource));
        items.last()->setSelectionState(QXExportItem::On);
    }
    controller->setShouldExportAsTemplate(true);
    // No preview is picked by hand: the only book in the list becomes the selected one.
    controller->setExportableItems(items);
    controller->setTemplateDescription(QStringLiteral("A hardback."));
    // Taken from the text's own file on disk, as the entry in the zip carries that name and not
    // necessarily the title.
    const QString textFile = QStringLiteral("template/") + QFileInfo(text->URL().toLocalFile()).fileName();

    const QString withPreview = out.filePath(QStringLiteral("With.qbt"));
    ASSERT_TRUE(controller->exportToURL(withPreview));
    const qv::Result<QStringList> entries = QVWPAdditions::zipEntryNames(withPreview);
    ASSERT_TRUE(entries);
    EXPECT_TRUE(entries->contains(textFile)) << entries->join(u' ').toStdString();
    // An entry that cannot be read turns into empty data, which differs from the built bytes and
    // so fails the check.
    EXPECT_EQ(QVWPAdditions::dataOfZipEntry(withPreview, QStringLiteral("preview.pdf"), 1 << 20).value_or(QByteArray()), built);
    const qv::Result<qv::Value> contents = qv::JSONSerialization::JSONObjectWithData(QVWPAdditions::dataOfZipEntry(withPreview, QStringLiteral("contents.json"), 1 << 20).value_or(QByteArray()));
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->toDictionary().value(QStringLiteral("template")).toDictionary().value(QStringLiteral("preview")).toString(), QStringLiteral("preview.pdf"));
    EXPECT_TRUE(QFileInfo::exists(TemplateFiles::sidecarPath(withPreview)));

    // The book is still checked among the items, yet clearing the selection is enough: the export
    // does not go back to it for a preview.
    controller->setSelectedPreview(nullptr);
    controller->setTemplateDescription(QString());
    const QString without = out.filePath(QStringLiteral("Without.qbt"));
    ASSERT_TRUE(controller->exportToURL(without));
    EXPECT_FALSE(QVWPAdditions::zipEntryNames(without).value_or(QStringList()).contains(QStringLiteral("preview.pdf")));
    const qv::Result<qv::Value> plain = qv::JSONSerialization::JSONObjectWithData(QVWPAdditions::dataOfZipEntry(without, QStringLiteral("contents.json"), 1 << 20).value_or(QByteArray()));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->toDictionary().value(QStringLiteral("template")).toDictionary().contains(QStringLiteral("preview")));
    // Each export has its own path, so the sidecar written for the first template cannot be
    // mistaken for one here; an empty description writes none.
    EXPECT_FALSE(QFileInfo::exists(TemplateFiles::sidecarPath(without)));
}

TEST_F(PDFBookExportTest, NothingChosenExportsNothing)
{
    QTemporaryDir out;
    controller->setExportableItems(makeItems({ "Harbour" }));
    // Without a template path the name is "Untitled", even though the book holds a text called
    // "Harbour".
    EXPECT_EQ(controller->preferredFilename(), QStringLiteral("Untitled"));
    // An empty list takes out the text set above, so both exports below start from a book with no
    // texts.
    controller->setExportableItems({});
    for (bool asTemplate : { false, true }) {
        controller->setShouldExportAsTemplate(asTemplate);
        const qv::Result<void> exported = controller->exportToURL(out.filePath(QStringLiteral("book")));
        // error() may be read only from a failed result, so a success has to end the test before
        // the next line.
        ASSERT_FALSE(exported);
        EXPECT_EQ(exported.error().code(), QXPDFBookExportController::NothingToExportError);
    }
    // The refusal has to come before anything is written, as a book and as a template alike: the
    // folder holds no file after both attempts.
    EXPECT_TRUE(QDir(out.path()).isEmpty());
}

} // namespace
