/*
 * Holds a PDF as its bytes and parses them twice: qpdf reads and edits the structure, and Qt's PDF
 * renderer draws the pages. The bytes are the master copy. An edit parses them afresh, changes
 * that scratch copy, writes it out and passes the result to load, which replaces bytes, parsers,
 * page records and outline together, and only once everything has succeeded. Page records hold the
 * boxes and guides, and are matched to pages by position, so an edit must hand load a list in the
 * new page order.
 */
#include "QuorvelApp/editors/pdfview/QXPDFDocument.h"

#include "QuorvelApp/model/pdfbook/QPDFHeaders.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfDocument>

#include <cmath>
#include <exception>
#include <map>

namespace {

// Boxes beyond this (in points, about 350 m) are damage, not paper.
constexpr double LargestCoordinate = 1.0e6;
// Rendered pages are at most this many pixels a side, whatever the zoom.
constexpr int LargestRenderedSide = 8000;

qv::Error unreadablePDFError(const QString& reason)
{
    return qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadCorruptFile, qv::localizedString("The PDF document couldn’t be read."), reason);
}

const char* boxKey(QXPDFDisplayBox box)
{
    switch (box) {
    case QXPDFDisplayBox::Media:
        return "/MediaBox";
    case QXPDFDisplayBox::Crop:
        return "/CropBox";
    case QXPDFDisplayBox::Bleed:
        return "/BleedBox";
    case QXPDFDisplayBox::Trim:
        return "/TrimBox";
    }
    return "/MediaBox";
}

// A box the file gives as four finite numbers of sane size, corners in either order; else none.
std::optional<QRectF> rectangleOfBox(QPDFObjectHandle box)
{
    // Checked first because the four corners can only be taken from an array of four numbers.
    if (!box.isRectangle())
        return std::nullopt;
    const QPDFObjectHandle::Rectangle corners = box.getArrayAsRectangle();
    for (double value : { corners.llx, corners.lly, corners.urx, corners.ury }) {
        if (!std::isfinite(value) || std::abs(value) > LargestCoordinate)
            return std::nullopt;
    }
    // Normalizing swaps corners given in reverse: 612 792 0 0 becomes a box at the origin, 612
    // wide and 792 high. What is still without width or height afterwards has no area to show.
    const QRectF rect = QRectF(QPointF(corners.llx, corners.lly), QPointF(corners.urx, corners.ury)).normalized();
    if (rect.width() <= 0 || rect.height() <= 0)
        return std::nullopt;
    return rect;
}

// The same limits as for a box read from a file, applied to rectangles handed in by callers and to
// the box about to be drawn, whose size pageToTarget divides by.
bool isUsableRect(const QRectF& rect)
{
    for (double value : { rect.left(), rect.top(), rect.right(), rect.bottom() }) {
        if (!std::isfinite(value) || std::abs(value) > LargestCoordinate)
            return false;
    }
    return rect.width() > 0 && rect.height() > 0;
}

// Page space (origin bottom-left) of `box` onto `target` (origin top-left).
QTransform pageToTarget(const QRectF& box, const QRectF& target)
{
    // The negative vertical scale turns the page over. With a box of 612 by 792 at the origin and
    // a target of 306 by 396, both scales are 0.5 and the vertical shift is 396: the page's top
    // edge, 792, lands at 0 and its bottom edge, 0, at 396. The box must have a width and a
    // height.
    const double sx = target.width() / box.width();
    const double sy = target.height() / box.height();
    return QTransform(sx, 0, 0, -sy, target.left() - box.left() * sx, target.top() + (box.top() + box.height()) * sy);
}

QByteArray writtenBytes(QPDF& pdf)
{
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    // The bytes are copied, since the buffer is released when this function returns.
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// The bookmarks below one level, bounded in depth and number whatever the file holds.
QList<QXPDFDocument::OutlineItem> outlineItems(std::vector<QPDFOutlineObjectHelper> level, const std::map<QPDFObjGen, qsizetype>& pageIndexes, int depth, qsizetype& budget)
{
    QList<QXPDFDocument::OutlineItem> items;
    // The top level is called with depth 1, so the deepest level read is MaximumOutlineDepth
    // itself; the limit also ends a chain of bookmarks that leads back to itself.
    if (depth > QXPDFDocument::MaximumOutlineDepth)
        return items;
    for (QPDFOutlineObjectHelper& entry : level) {
        // The budget is one count shared by reference with the nested calls, so it bounds the
        // whole tree and not each level. Entries are spent parent first, then its children, then
        // the next sibling.
        if (budget <= 0)
            break;
        --budget;
        QXPDFDocument::OutlineItem item;
        item.label = QString::fromStdString(entry.getTitle());
        const QPDFObjectHandle page = entry.getDestPage();
        // Pages are recognised by object number, which only an indirect object has. A bookmark
        // without a known page stays in the list with the default page index.
        if (page.isIndirect())
            if (const auto found = pageIndexes.find(page.getObjGen()); found != pageIndexes.end())
                item.pageIndex = found->second;
        item.children = outlineItems(entry.getKids(), pageIndexes, depth + 1, budget);
        items.append(std::move(item));
    }
    return items;
}

} // namespace

// The two parsers over the same bytes (which must outlive both).
class QXPDFDocument::Files {
public:
    QPDF pdf;
    // Members are destroyed in reverse order, so the buffer must stay declared before the renderer
    // that reads from it.
    QBuffer buffer;
    QPdfDocument renderer;
};

QXPDFDocument::QXPDFDocument() = default;

QXPDFDocument::~QXPDFDocument()
{
    if (m_files)
        m_files->renderer.close();
}

qv::Result<qv::Ref<QXPDFDocument>> QXPDFDocument::documentWithData(const QByteArray& data)
{
    qv::Ref<QXPDFDocument> document = qv::adoptRef(*new QXPDFDocument);
    if (qv::Result<void> loaded = document->load(data, {}); !loaded)
        return qv::failure(loaded.error());
    return document;
}

qv::Result<qv::Ref<QXPDFDocument>> QXPDFDocument::documentWithURL(const QUrl& url)
{
    const QString path = url.toLocalFile();
    if (!url.isLocalFile() || path.isEmpty())
        return qv::failure(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadUnsupportedScheme, qv::localizedString("The PDF document couldn’t be read."),
            qv::localizedString("“%1” is not a file on this computer.").arg(url.toDisplayString())));
    // The size limit is passed to the read, so a larger file is not loaded into memory just to be
    // refused.
    qv::Result<QByteArray> data = qv::RegularFile::read(path, MaximumFileSize);
    if (!data)
        return qv::failure(data.error());
    qv::Result<qv::Ref<QXPDFDocument>> document = documentWithData(*data);
    if (!document) {
        // The parser's reason is kept, in brackets, inside a sentence that names the file; domain
        // and code stay as they were.
        qv::Error error = document.error();
        error.setFailureReason(qv::localizedString("“%1” is not a PDF document the program can read (%2).").arg(QFileInfo(path).fileName(), error.localizedFailureReason()));
        return qv::failure(error);
    }
    return document;
}

qv::Ref<QXPDFDocument> QXPDFDocument::emptyDocument()
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    const QByteArray data(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    qv::Ref<QXPDFDocument> document = qv::adoptRef(*new QXPDFDocument);
    // What qpdf itself wrote reads back.
    static_cast<void>(document->load(data, {}));
    return document;
}

qv::Result<void> QXPDFDocument::load(const QByteArray& data, const QList<qv::Ref<QXPDFPage>>& records)
{
    // Everything is gathered in locals and moved into the members at the end, so an early return
    // leaves the document as it was. The records passed in may be m_pages itself, which is why it
    // is replaced only after the page loop has read it.
    auto files = std::make_unique<Files>();
    QList<qv::Ref<QXPDFPage>> pages;
    std::map<QPDFObjGen, qsizetype> pageIndexes;
    QList<OutlineItem> outline;
    try {
        files->pdf.setSuppressWarnings(true);
        // qpdf does not copy these bytes but reads from them later too. Storing the same shared
        // array in m_data below keeps them alive.
        files->pdf.processMemoryFile("PDF document", data.constData(), size_t(data.size()));
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(files->pdf).getAllPages()) {
            qv::Ref<QXPDFPage> record = qv::make<QXPDFPage>();
            // A page without a usable media box is shown as US Letter, as readers do.
            record->setBoundsForBox(QXPDFDisplayBox::Media, rectangleOfBox(page.getMediaBox()).value_or(QRectF(0, 0, 612, 792)));
            // A crop box may be inherited from the page tree, so it is looked up as an attribute,
            // while bleed and trim boxes are read from the page alone. A missing or damaged box is
            // just not set.
            if (std::optional<QRectF> crop = rectangleOfBox(page.getAttribute("/CropBox", false)))
                record->setBoundsForBox(QXPDFDisplayBox::Crop, *crop);
            for (QXPDFDisplayBox box : { QXPDFDisplayBox::Bleed, QXPDFDisplayBox::Trim }) {
                if (std::optional<QRectF> bounds = rectangleOfBox(page.getObjectHandle().getKey(boxKey(box))))
                    record->setBoundsForBox(box, *bounds);
            }
            // The size of the list so far is the index of the page being read, so page 2 takes its
            // guides from record 2. Pages beyond the end of the records keep fresh guides.
            if (pages.size() < records.size())
                record->takeGuideRecord(records[pages.size()]);
            pageIndexes.emplace(page.getObjectHandle().getObjGen(), pages.size());
            pages.append(record);
        }
        qsizetype budget = MaximumOutlineEntries;
        outline = outlineItems(QPDFOutlineDocumentHelper(files->pdf).getTopLevelOutlines(), pageIndexes, 1, budget);
    } catch (const std::exception& exception) {
        return qv::failure(unreadablePDFError(QString::fromLocal8Bit(exception.what())));
    }
    files->buffer.setData(data);
    files->buffer.open(QIODevice::ReadOnly);
    files->renderer.load(&files->buffer);
    // A document without pages is let through even if the renderer refuses it, as there is nothing
    // to draw; emptyDocument relies on this.
    if (files->renderer.status() != QPdfDocument::Status::Ready && !pages.isEmpty())
        return qv::failure(unreadablePDFError(qv::localizedString("The pages cannot be drawn.")));
    if (m_files)
        m_files->renderer.close();
    m_data = data;
    m_files = std::move(files);
    m_pages = std::move(pages);
    m_outline = std::move(outline);
    return {};
}

qv::Result<QByteArray> QXPDFDocument::dataRepresentationWithoutOutline() const
{
    // The keys are removed from a separate parse, so this document keeps its own outline.
    try {
        QPDF copy;
        copy.setSuppressWarnings(true);
        copy.processMemoryFile("PDF document", m_data.constData(), size_t(m_data.size()));
        QPDFObjectHandle catalog = copy.getRoot();
        catalog.removeKey("/Outlines");
        // This mode asks readers to open with the bookmarks showing, which makes no sense once
        // they are gone. Other page modes are kept.
        if (catalog.getKey("/PageMode").isNameAndEquals("/UseOutlines"))
            catalog.removeKey("/PageMode");
        return writtenBytes(copy);
    } catch (const std::exception& exception) {
        return qv::failure(unreadablePDFError(QString::fromLocal8Bit(exception.what())));
    }
}

QXPDFPage& QXPDFDocument::pageAtIndex(qsizetype index) const
{
    QV_ASSERT_PARAMETER(index >= 0 && index < m_pages.size());
    return *m_pages[index];
}

qv::Result<void> QXPDFDocument::insertPage(const QXPDFDocument& source, qsizetype sourceIndex, qsizetype index)
{
    QV_ASSERT_PARAMETER(sourceIndex >= 0 && sourceIndex < source.pageCount());
    QV_ASSERT_PARAMETER(index >= 0 && index <= pageCount());
    QByteArray data;
    try {
        // A scratch parse of our own bytes takes the copy, so a failure leaves the document untouched;
        // the source's parse must live until the copy is written.
        QPDF target;
        target.setSuppressWarnings(true);
        target.processMemoryFile("PDF document", m_data.constData(), size_t(m_data.size()));
        QPDFPageDocumentHelper targetPages(target);
        // The copy is taken from the source's standing parse and the target is a new one, so the
        // two are separate even when a document inserts a page of its own.
        QPDFPageObjectHelper copied = QPDFPageDocumentHelper(source.m_files->pdf).getAllPages().at(size_t(sourceIndex));
        // The index is the place the new page will have. With three pages, 1 puts it before the
        // present page 1, and 3 has no page to go before and so appends.
        if (index == pageCount())
            targetPages.addPage(copied, false);
        else
            targetPages.addPageAt(copied, true, targetPages.getAllPages().at(size_t(index)));
        QPDFWriter writer(target);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        data = QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception& exception) {
        return qv::failure(unreadablePDFError(QString::fromLocal8Bit(exception.what())));
    }
    // The records take the same insertion as the pages: A, B, C with X at 1 becomes A, X, B, C.
    // Otherwise every later page would pick up its neighbour's guides.
    QList<qv::Ref<QXPDFPage>> records = m_pages;
    records.insert(index, source.m_pages[sourceIndex]);
    return load(data, records);
}

qv::Result<void> QXPDFDocument::setBoundsForBox(qsizetype pageIndex, QXPDFDisplayBox box, const QRectF& bounds)
{
    QV_ASSERT_PARAMETER(pageIndex >= 0 && pageIndex < pageCount());
    if (!isUsableRect(bounds))
        return qv::failure(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::Formatting, qv::localizedString("The page box couldn’t be set."),
            qv::localizedString("A page box needs a positive width and height.")));
    QByteArray data;
    try {
        QPDF target;
        target.setSuppressWarnings(true);
        target.processMemoryFile("PDF document", m_data.constData(), size_t(m_data.size()));
        QPDFPageObjectHelper page = QPDFPageDocumentHelper(target).getAllPages().at(size_t(pageIndex));
        // In page space the smaller y is the lower edge, so the rectangle's top goes in as the
        // lower left corner: x 10, y 20, width 100 and height 200 is written as 10 20 110 220.
        const QPDFObjectHandle::Rectangle corners(bounds.left(), bounds.top(), bounds.right(), bounds.bottom());
        page.getObjectHandle().replaceKey(boxKey(box), QPDFObjectHandle::newFromRectangle(corners));
        QPDFWriter writer(target);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        data = QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception& exception) {
        return qv::failure(unreadablePDFError(QString::fromLocal8Bit(exception.what())));
    }
    // The order of the pages is unchanged, so the present records fit as they are and the guides
    // survive the reload.
    return load(data, m_pages);
}

QImage QXPDFDocument::renderPage(qsizetype index, const QSize& pixelSize) const
{
    // The index is checked against the renderer's own page count, and a bad index or empty size
    // gives a null image instead of a failed assertion.
    if (!m_files || index < 0 || index >= m_files->renderer.pageCount() || pixelSize.isEmpty())
        return QImage();
    // The proportions are kept: 10000 by 20000 becomes 4000 by 8000. For a very thin image the
    // short side can come out as 0, as with 20000 by 1, so it is raised to one pixel below.
    const QSize bounded = pixelSize.width() > LargestRenderedSide || pixelSize.height() > LargestRenderedSide
        ? pixelSize.scaled(LargestRenderedSide, LargestRenderedSide, Qt::KeepAspectRatio)
        : pixelSize;
    QImage image = m_files->renderer.render(int(index), bounded.expandedTo(QSize(1, 1)));
    if (image.isNull())
        return image;
    // The renderer leaves the paper transparent.
    QImage paper(image.size(), QImage::Format_ARGB32_Premultiplied);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, image);
    painter.end();
    return paper;
}

QXPDFDrawingDestination QXPDFDocument::destinationOfPainter(const QPainter& painter)
{
    // A paged device, such as a printer or a PDF writer, counts as output and all else as the
    // screen; page.guideFrames receives the answer when drawPage asks for the frames.
    return dynamic_cast<QPagedPaintDevice*>(painter.device()) ? QXPDFDrawingDestination::Output : QXPDFDrawingDestination::Screen;
}

void QXPDFDocument::drawPage(QPainter& painter, qsizetype index, QXPDFDisplayBox box, const QRectF& target) const
{
    const QXPDFPage& page = pageAtIndex(index);
    const QRectF shown = page.boundsForBox(box);
    if (!isUsableRect(shown) || target.isEmpty())
        return;
    const QTransform toTarget = pageToTarget(shown, target);
    // The renderer draws the crop box; the shown box is cut out of it.
    const QRectF cropOnTarget = toTarget.mapRect(page.boundsForBox(QXPDFDisplayBox::Crop));
    // On a screen with two device pixels to the unit, a crop box of 300 by 400 on the target is
    // rendered at 600 by 800, so the page stays sharp.
    const double pixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage image = renderPage(index, (cropOnTarget.size() * pixelRatio).toSize());
    painter.save();
    // The crop box may reach past the target when a smaller box is shown, and the clip cuts off
    // the surplus. Intersecting keeps a clip the caller has already set.
    painter.setClipRect(target, Qt::IntersectClip);
    painter.fillRect(target, Qt::white);
    // If rendering fails, the white paper and the guides are still drawn.
    if (!image.isNull())
        painter.drawImage(cropOnTarget, image);
    // The size of one page point on the target: a box 612 points wide drawn 1224 wide gives 2. A
    // pen is centred on its line, so frames are moved in by half of that, here 1, to keep the
    // whole stroke inside.
    const double pointWidth = target.width() / shown.width();
    for (const QXPDFGuideFrame& frame : page.guideFrames(box, destinationOfPainter(painter))) {
        painter.setPen(QPen(frame.color, pointWidth));
        painter.setBrush(Qt::NoBrush);
        // A one-point frame inside the rectangle.
        const QRectF outline = toTarget.mapRect(frame.rect).adjusted(pointWidth / 2, pointWidth / 2, -pointWidth / 2, -pointWidth / 2);
        painter.drawRect(outline);
    }
    painter.restore();
}
