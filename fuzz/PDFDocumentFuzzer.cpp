// libFuzzer target for the PDF documents the edition viewer opens: every input is read as a document
// (page tree, boxes and bookmarks, then the renderer), and the first pages are drawn small with their guides on.
// Any crash, sanitizer report, leak or hang is a finding; so is a page whose shown box has no positive
// size, or a bookmark opening a page the document lacks. Data that is no PDF is the expected outcome.

#include "FuzzSupport.h"

#include "QuorvelApp/editors/pdfview/QXPDFDocument.h"

#include <QImage>
#include <QPainter>

#include <cstdlib>

static void checkOutline(const QList<QXPDFDocument::OutlineItem>& items, qsizetype pageCount)
{
    for (const QXPDFDocument::OutlineItem& item : items) {
        if (item.pageIndex < -1 || item.pageIndex >= pageCount)
            std::abort();
        checkOutline(item.children, pageCount);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const qv::Result<qv::Ref<QXPDFDocument>> document = QXPDFDocument::documentWithData(fuzzsupport::bytes(data, size));
    if (!document)
        return 0;
    checkOutline((*document)->outline(), (*document)->pageCount());
    QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    for (qsizetype index = 0; index < std::min<qsizetype>((*document)->pageCount(), 3); ++index) {
        QXPDFPage& page = (*document)->pageAtIndex(index);
        page.setShowPageGuides(true);
        for (QXPDFDisplayBox box : { QXPDFDisplayBox::Media, QXPDFDisplayBox::Trim }) {
            if (!(page.boundsForBox(box).width() > 0) || !(page.boundsForBox(box).height() > 0))
                std::abort(); // the view lays pages out by these
            (*document)->drawPage(painter, index, box, QRectF(0, 0, 64, 64));
        }
    }
    return 0;
}
