// libFuzzer target for the PDFs a book build reads: a book's creation date, an item's page count, and
// its pages copied into a book and written out. Unreadable input is expected; any crash, sanitizer
// report, leak or hang is a finding.

#include "FuzzSupport.h"

#include "QuorvelApp/model/pdfbook/QXPDFBook.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray pdf = fuzzsupport::bytes(data, size);
    static_cast<void>(QXPDFBook::creationDateOfPDF(pdf));
    if (!QXPDFBook::pageCountOfPDF(pdf))
        return 0;
    QXPDFBook book;
    if (book.insertPagesOfPDF(pdf, 0)) {
        book.insertBlankPage(0, { QRectF(0, 0, 450, 666), QRectF(0, 0, 450, 666), QRectF(9, 9, 432, 648) });
        book.setBoxesOfPage(1, book.boxesOfPage(0));
        static_cast<void>(book.data());
    }
    return 0;
}
