#pragma once

// A PDF document as the edition viewer and the book build use it: the file's bytes, its pages with their
// boxes and guide records (QXPDFPage), page copies between documents that keep the guide record, page
// boxes written into the file, and drawing of a page with its guides.
//
// The file is parsed twice: by qpdf for the page tree, the boxes and copying, and by Qt's PDF module for
// rendering. Bytes either one refuses make an error, never a document; a document read from disk is read
// as a bounded regular file first. A change to the pages rewrites the bytes and reloads both. Main
// thread only.

#include "QuorvelApp/editors/pdfview/QXPDFPage.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QUrl>

#include <memory>

class QPainter;

class QXPDFDocument : public qv::Object {
public:
    // The largest PDF file read from disk.
    static constexpr qint64 MaximumFileSize = qint64(512) << 20;
    // Bookmarks deeper or more numerous than these are left out of `outline`.
    static constexpr int MaximumOutlineDepth = 16;
    static constexpr qsizetype MaximumOutlineEntries = 10000;

    // One bookmark: its title, the index of the page it opens (-1 when none of this document's) and the
    // bookmarks below it.
    struct OutlineItem {
        QString label;
        qsizetype pageIndex { -1 };
        QList<OutlineItem> children;
    };

    static qv::Result<qv::Ref<QXPDFDocument>> documentWithData(const QByteArray& data);
    static qv::Result<qv::Ref<QXPDFDocument>> documentWithURL(const QUrl& url);
    // A document without pages, to copy pages into.
    static qv::Ref<QXPDFDocument> emptyDocument();
    ~QXPDFDocument() override;

    qsizetype pageCount() const { return m_pages.size(); }
    QXPDFPage& pageAtIndex(qsizetype index) const;
    const QList<qv::Ref<QXPDFPage>>& pages() const { return m_pages; }

    // Copies page `sourceIndex` of `source` (its content, boxes and guide record) in before `index`
    // (`pageCount()` appends). A failure leaves this document as it was.
    qv::Result<void> insertPage(const QXPDFDocument& source, qsizetype sourceIndex, qsizetype index);
    // Writes a box of a page into the file (the media box too); the rectangle is in page space and must
    // have a positive size.
    qv::Result<void> setBoundsForBox(qsizetype pageIndex, QXPDFDisplayBox box, const QRectF& bounds);
    // The file as it stands.
    QByteArray dataRepresentation() const { return m_data; }
    // The bookmarks at the top level, in order.
    const QList<OutlineItem>& outline() const { return m_outline; }
    // The file without its bookmarks (the document keeps them).
    qv::Result<QByteArray> dataRepresentationWithoutOutline() const;

    // The page's crop box rendered into an image of `pixelSize` (white paper); a null image when the
    // renderer cannot draw the page.
    QImage renderPage(qsizetype index, const QSize& pixelSize) const;
    // Draws the page shown with `box` into `target` (device coordinates of the painter), then its guides
    // unless the painter draws to paper or a PDF.
    void drawPage(QPainter& painter, qsizetype index, QXPDFDisplayBox box, const QRectF& target) const;
    // Where a painter's drawing ends up.
    static QXPDFDrawingDestination destinationOfPainter(const QPainter& painter);

    QString className() const override { return QStringLiteral("QXPDFDocument"); }

private:
    class Files;
    QXPDFDocument();
    // Parses `data` into new files and pages; on success they replace the current ones, keeping guide
    // records from `records` (one per page, or none).
    qv::Result<void> load(const QByteArray& data, const QList<qv::Ref<QXPDFPage>>& records);

    QByteArray m_data;
    std::unique_ptr<Files> m_files;
    QList<qv::Ref<QXPDFPage>> m_pages;
    QList<OutlineItem> m_outline;
};
