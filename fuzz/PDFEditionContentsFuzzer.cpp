// libFuzzer target for a book edition's "contents.json": every input is read as an edition, its items,
// page sizes and boxes are made, each item's stored style map is read, changed and reconciled with the
// default sheet's styles, and the refreshed dictionary is written and read again. Any crash, sanitizer
// report, leak or hang is a finding; so is a refreshed dictionary that does not read back, and so is a path
// of the data (a template, the built book) that resolves outside the book's folder.

#include "FuzzSupport.h"

#include "QuorvelApp/model/pdfbook/PDFEditionStyleMap.h"
#include "QuorvelApp/model/pdfbook/QXPDFEdition.h"

#include "QVWP/stylesheets/QVStyleMapKeys.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/nonexistent/books/Book/"));
    qv::Ref<QXPDFEdition> edition = qv::make<QXPDFEdition>();
    static_cast<void>(edition->initWithContents(fuzzsupport::bytes(data, size), folder)); // unreadable input is expected
    static_cast<void>(edition->items());
    static_cast<void>(edition->availablePageSizes());
    static_cast<void>(edition->pageFramesForPage(1));
    static_cast<void>(edition->generatedTemplates());
    const auto mustStayInside = [&folder](const QUrl& url) {
        if (!url.isEmpty() && !url.toLocalFile().startsWith(folder.toLocalFile()))
            std::abort();
    };
    mustStayInside(edition->pdfDocumentURL());
    for (const qv::Value& entry : edition->availableTemplates())
        mustStayInside(edition->fileURLInFolder(entry.toDictionary().value(QStringLiteral("path")).toString()));
    for (const qv::Ref<QXPDFEditionItem>& item : edition->items()) {
        if (item->templatePath())
            mustStayInside(edition->fileURLInFolder(*item->templatePath()));
    }
    // A text of the default sheet's styles taking a template of the default sheet: the stored rows are
    // read, one is chosen anew, and the map is reconciled with the styles in use.
    static const qv::Ref<QVStylesheet> text = QVStylesheet::defaultStylesheet();
    for (const qv::Ref<QXPDFEditionItem>& item : edition->items()) {
        for (const qv::Value& row : item->replacementStyleMap().value_or(qv::ValueArray()))
            static_cast<void>(item->replacementStyleForStyle(row.toDictionary().value(QXStyleMapCurrentStyleKey).toString()));
        if (item->replacementStyleMap() && !item->replacementStyleMap()->isEmpty())
            item->setUndoableReplacementStyle(item->replacementStyleMap()->first().toDictionary().value(QXStyleMapCurrentStyleKey).toString(), QStringLiteral("Heading 1"));
        qv::Ref<QVStylesheet> bookSheet = QVStylesheet::defaultStylesheet();
        item->setReplacementStyleMap(PDFEditionStyleMap::reconciledStyleMap(edition->changeStylesheetController(), text->styles(), *text, *bookSheet, {}, item->replacementStyleMap()));
    }
    edition->updateContents();
    qv::Result<QByteArray> written = edition->dataRepresentation();
    if (!written)
        return 0; // numbers JSON cannot write (none known) are not a finding
    qv::Ref<QXPDFEdition> reread = qv::make<QXPDFEdition>();
    if (!reread->initWithContents(*written, folder))
        std::abort();
    return 0;
}
