#pragma once

// A book being put together from the PDFs of its items: their pages copied in at given places, blank pages,
// the media, bleed and trim boxes of every page, the outline of bookmarks and the document information,
// written out as one PDF. Copied pages keep their item's PDF (held here) until the book is written. Item
// PDFs are read with qpdf from memory; bytes that are not a PDF give an error and change nothing.

#include "QuorvelApp/model/pdfbook/QXPDFEditionOutline.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <QByteArray>
#include <QDateTime>
#include <QRectF>

#include <memory>
#include <optional>

class QPDF;

class QXPDFBook {
public:
    // The boxes of one page of the book, in PDF coordinates (points, origin bottom-left).
    struct PageBoxes {
        QRectF mediaBox;
        QRectF bleedBox;
        QRectF trimBox;
    };

    QXPDFBook();
    ~QXPDFBook();
    QXPDFBook(const QXPDFBook&) = delete;
    QXPDFBook& operator=(const QXPDFBook&) = delete;

    quint64 pageCount() const;
    // Inserts every page of the PDF at `index` onward (page i at index + i) and answers how many there were.
    qv::Result<quint64> insertPagesOfPDF(const QByteArray& pdf, quint64 index);
    // Inserts an empty page at `index` (at most the page count).
    void insertBlankPage(quint64 index, const PageBoxes& boxes);
    // Removes `count` pages from `index` on (fewer when the book ends first).
    void removePages(quint64 index, quint64 count);
    void setBoxesOfPage(quint64 index, const PageBoxes& boxes);
    PageBoxes boxesOfPage(quint64 index) const;
    // The information dictionary: strings for "Title", "Author", "Keywords", "Creator"; dates for
    // "CreationDate" and "ModDate".
    void setDocumentAttributes(const qv::ValueDictionary& attributes);
    // The bookmarks a reader shows: the root's children at the top level, each opening its page at the
    // top; entries pointing past the last page are left out with what is under them. Replaces any earlier
    // outline.
    void setOutline(const QXPDFEditionController::OutlineEntry& root);
    // The book as a PDF file.
    qv::Result<QByteArray> data() const;

    // The page count of a PDF in memory.
    static qv::Result<quint64> pageCountOfPDF(const QByteArray& pdf);
    // The creation date in a PDF's information dictionary; none when it has none or cannot be read.
    static std::optional<QDateTime> creationDateOfPDF(const QByteArray& pdf);
    // "D:YYYYMMDDHHmmSSZ" and back (offsets "+HH'mm'" are read too; a missing time is midnight UTC).
    static QString pdfDateString(const QDateTime& date);
    static std::optional<QDateTime> dateFromPDFDateString(const QString& string);

private:
    struct Sources;
    std::unique_ptr<QPDF> m_book;
    std::unique_ptr<Sources> m_sources;
};
