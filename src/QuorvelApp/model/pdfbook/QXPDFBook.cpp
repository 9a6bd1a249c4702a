// Putting a book's PDF together with qpdf.

#include "QuorvelApp/model/pdfbook/QXPDFBook.h"

#include "QuorvelApp/model/pdfbook/QPDFHeaders.h"

#include "platform/foundation/LocalizedString.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <list>

// The item PDFs whose pages the book holds: qpdf copies a foreign page's objects only when the book is
// written, so their documents (and the bytes they read from) stay until then.
struct QXPDFBook::Sources {
    // The order of these members matters: they are destroyed in reverse, so the document goes
    // before the bytes it reads from.
    struct Source {
        QByteArray bytes;
        std::unique_ptr<QPDF> document;
    };
    // A list never moves its elements, so a reference to one stays valid while others are added.
    std::list<Source> sources;
};

namespace {

qv::Error pdfError(const std::exception& exception)
{
    return qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadCorruptFile, qv::localizedString(QStringLiteral("The PDF couldn’t be read.")),
        QString::fromStdString(exception.what()));
}

// qpdf reads from the caller's buffer without copying it, so `bytes` must outlive the returned
// document. Malformed data throws, which is why the callers work inside a try block.
std::unique_ptr<QPDF> readPDF(const QByteArray& bytes)
{
    auto document = std::make_unique<QPDF>();
    // Otherwise qpdf would print its warnings about damaged items to the error stream.
    document->setSuppressWarnings(true);
    document->processMemoryFile("item", bytes.constData(), size_t(bytes.size()));
    return document;
}

QPDFObjectHandle rectangle(const QRectF& rect)
{
    // Rectangles here are in PDF coordinates with y growing upwards, so QRectF's top() is the
    // lower edge: QRectF(0, 0, 612, 792) becomes [0 0 612 792].
    return QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(rect.left(), rect.top(), rect.right(), rect.bottom()));
}

QRectF rectangleOf(QPDFObjectHandle box)
{
    // An absent box arrives as null and reads as an empty rectangle.
    if (!box.isRectangle())
        return {};
    const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
    return QRectF(QPointF(r.llx, r.lly), QPointF(r.urx, r.ury)).normalized();
}

std::string utf8(const QString& string)
{
    return string.toStdString();
}

} // namespace

QXPDFBook::QXPDFBook()
    : m_book(std::make_unique<QPDF>())
    , m_sources(std::make_unique<Sources>())
{
    // Gives the document a catalog and an empty page tree, which the other methods need.
    m_book->emptyPDF();
}

QXPDFBook::~QXPDFBook() = default;

quint64 QXPDFBook::pageCount() const
{
    return m_book->getAllPages().size();
}

// Reads the item, keeps it in m_sources and then links its pages into the book. Answers how many
// pages came in, which tells the caller where the next item starts. A PDF that can't be parsed
// throws before anything is kept or inserted.
qv::Result<quint64> QXPDFBook::insertPagesOfPDF(const QByteArray& pdf, quint64 index)
{
    try {
        Sources::Source source { pdf, nullptr };
        source.document = readPDF(source.bytes);
        // Moving the source hands over the byte array's buffer without relocating it, so the
        // document's pointer into it stays good.
        Sources::Source& kept = m_sources->sources.emplace_back(std::move(source));
        QPDFPageDocumentHelper pages(*m_book);
        const std::vector<QPDFPageObjectHelper> itemPages = QPDFPageDocumentHelper(*kept.document).getAllPages();
        // Every page goes before the page that stood at the index (in order), or after the last one:
        // the book's pages are listed once, not once per page.
        const std::vector<QPDFPageObjectHelper> bookPages = pages.getAllPages();
        for (const QPDFPageObjectHelper& page : itemPages) {
            // The neighbour is fixed before the loop: inserting X and Y at 1 into A, B puts each
            // before B and gives A, X, Y, B. An index at or past the end appends them in order.
            if (index >= bookPages.size())
                pages.addPage(page, false);
            else
                pages.addPageAt(page, true, bookPages[index]);
        }
        return quint64(itemPages.size());
    } catch (const std::exception& exception) {
        return qv::failure(pdfError(exception));
    }
}

void QXPDFBook::insertBlankPage(quint64 index, const PageBoxes& boxes)
{
    // A page has to be an indirect object, since the page tree refers to it by reference.
    QPDFObjectHandle page = m_book->makeIndirectObject(QPDFObjectHandle::newDictionary());
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox", rectangle(boxes.mediaBox));
    page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
    // An empty content stream: the page draws nothing.
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(m_book.get(), std::string()));
    QPDFPageDocumentHelper pages(*m_book);
    const std::vector<QPDFPageObjectHelper> bookPages = pages.getAllPages();
    if (index >= bookPages.size())
        pages.addPage(QPDFPageObjectHelper(page), false);
    else
        pages.addPageAt(QPDFPageObjectHelper(page), true, bookPages[index]);
    // The list was taken before the insertion, so its size is the index of an appended page: with
    // 3 pages and index 9 the new one stands at 3. This call adds the bleed and trim boxes.
    setBoxesOfPage(std::min<quint64>(index, bookPages.size()), boxes);
}

void QXPDFBook::removePages(quint64 index, quint64 count)
{
    QPDFPageDocumentHelper pages(*m_book);
    // The list is taken once, so indices keep their meaning while pages go: removing 2 from index
    // 1 of A, B, C, D leaves A, D. A count past the end stops at the last page.
    const std::vector<QPDFPageObjectHelper> bookPages = pages.getAllPages();
    for (quint64 i = index; i < index + count && i < bookPages.size(); ++i)
        pages.removePage(bookPages[i]);
}

void QXPDFBook::setBoxesOfPage(quint64 index, const PageBoxes& boxes)
{
    const std::vector<QPDFObjectHandle>& bookPages = m_book->getAllPages();
    if (index >= bookPages.size())
        return;
    // The handle is a copy but refers to the book's own page object, so the changes below reach
    // the book.
    QPDFObjectHandle page = bookPages[index];
    page.replaceKey("/MediaBox", rectangle(boxes.mediaBox));
    page.replaceKey("/BleedBox", rectangle(boxes.bleedBox));
    page.replaceKey("/TrimBox", rectangle(boxes.trimBox));
    // A crop box left from the item's own page would cut the bleed off.
    page.removeKey("/CropBox");
}

QXPDFBook::PageBoxes QXPDFBook::boxesOfPage(quint64 index) const
{
    const std::vector<QPDFObjectHandle>& bookPages = m_book->getAllPages();
    // An index past the end gives three empty rectangles, not an error.
    if (index >= bookPages.size())
        return {};
    QPDFObjectHandle page = bookPages[index];
    return { rectangleOf(page.getKey("/MediaBox")), rectangleOf(page.getKey("/BleedBox")), rectangleOf(page.getKey("/TrimBox")) };
}

void QXPDFBook::setDocumentAttributes(const qv::ValueDictionary& attributes)
{
    // A fresh dictionary takes the place of the previous one, so attributes missing from this call
    // do not linger.
    QPDFObjectHandle info = m_book->makeIndirectObject(QPDFObjectHandle::newDictionary());
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        // qpdf's dictionary keys include the leading slash: "Title" becomes "/Title".
        const std::string key = utf8(u'/' + it.key());
        // Dates become plain PDF date strings, and texts are encoded so that characters beyond
        // ASCII survive. Values of other kinds are left out.
        if (it.value().kind() == qv::Value::Kind::Date)
            info.replaceKey(key, QPDFObjectHandle::newString(utf8(pdfDateString(it.value().toDate()))));
        else if (it.value().kind() == qv::Value::Kind::String)
            info.replaceKey(key, QPDFObjectHandle::newUnicodeString(utf8(it.value().toString())));
    }
    m_book->getTrailer().replaceKey("/Info", info);
}

namespace {

// Makes the bookmarks of the entries below `entry` as children of `parent` and answers how many were
// made at every depth (they all show open).
qint64 addBookmarks(QPDF& book, const std::vector<QPDFObjectHandle>& pages, QPDFObjectHandle parent,
    const QXPDFEditionController::OutlineEntry& entry)
{
    // Stays uninitialized until the first bookmark is made, which is how the first child is told
    // from its siblings.
    QPDFObjectHandle previous;
    qint64 count = 0;
    for (const QXPDFEditionController::OutlineEntry& child : entry.children) {
        // An entry whose page is not in the book is dropped together with everything below it.
        if (child.pageIndex >= pages.size())
            continue;
        QPDFObjectHandle page = pages[child.pageIndex];
        QPDFObjectHandle bookmark = book.makeIndirectObject(QPDFObjectHandle::newDictionary());
        bookmark.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(utf8(child.label)));
        bookmark.replaceKey("/Parent", parent);
        // The page's top edge: the rectangle is in PDF coordinates, so its "bottom" is the upper one.
        const QRectF media = rectangleOf(page.getKey("/MediaBox"));
        // The nulls for the left position and the zoom tell a viewer to keep its present ones;
        // only the vertical position is set.
        bookmark.replaceKey("/Dest",
            QPDFObjectHandle::newArray({ page, QPDFObjectHandle::newName("/XYZ"), QPDFObjectHandle::newNull(), QPDFObjectHandle::newReal(media.bottom(), 2),
                QPDFObjectHandle::newNull() }));
        // Siblings form a doubly linked list. The first one is also recorded in the parent.
        if (previous.isInitialized()) {
            previous.replaceKey("/Next", bookmark);
            bookmark.replaceKey("/Prev", previous);
        } else {
            parent.replaceKey("/First", bookmark);
        }
        // Overwritten on every round, so it ends up naming the last child actually made.
        parent.replaceKey("/Last", bookmark);
        const qint64 below = addBookmarks(book, pages, bookmark, child);
        // A positive count marks the bookmark as open; one without children carries no count.
        if (below > 0)
            bookmark.replaceKey("/Count", QPDFObjectHandle::newInteger(below));
        // One for the bookmark itself plus all below it: two chapters, the first with three
        // sections, give (1 + 3) + (1 + 0) = 5.
        count += 1 + below;
        previous = bookmark;
    }
    return count;
}

} // namespace

void QXPDFBook::setOutline(const QXPDFEditionController::OutlineEntry& root)
{
    QPDFObjectHandle catalog = m_book->getRoot();
    QPDFObjectHandle outlines = m_book->makeIndirectObject(QPDFObjectHandle::newDictionary());
    outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
    // The root entry gets no bookmark itself; its children become the top level.
    const qint64 count = addBookmarks(*m_book, m_book->getAllPages(), outlines, root);
    // An outline without entries is not kept: one from an earlier call is removed, and the new
    // dictionary, which nothing refers to, is not written out.
    if (count == 0) {
        catalog.removeKey("/Outlines");
        return;
    }
    outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(count));
    catalog.replaceKey("/Outlines", outlines);
    // Asks viewers to show the bookmarks panel when the book is opened.
    catalog.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
}

qv::Result<QByteArray> QXPDFBook::data() const
{
    try {
        QPDFWriter writer(*m_book);
        // The output target has to be chosen before write().
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        // This constructor copies the bytes, so the result outlives qpdf's buffer.
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception& exception) {
        return qv::failure(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteUnknown,
            qv::localizedString(QStringLiteral("The book couldn’t be written as a PDF.")), QString::fromStdString(exception.what())));
    }
}

qv::Result<quint64> QXPDFBook::pageCountOfPDF(const QByteArray& pdf)
{
    try {
        // The temporary document lives until the end of this statement, and `pdf` outlives it.
        return quint64(readPDF(pdf)->getAllPages().size());
    } catch (const std::exception& exception) {
        return qv::failure(pdfError(exception));
    }
}

std::optional<QDateTime> QXPDFBook::creationDateOfPDF(const QByteArray& pdf)
{
    try {
        std::unique_ptr<QPDF> document = readPDF(pdf);
        // A missing info dictionary or date leads to a value that is no string, and an unreadable
        // PDF throws; the caller gets nothing in either case.
        QPDFObjectHandle date = document->getTrailer().getKey("/Info").getKey("/CreationDate");
        if (!date.isString())
            return std::nullopt;
        return dateFromPDFDateString(QString::fromStdString(date.getUTF8Value()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString QXPDFBook::pdfDateString(const QDateTime& date)
{
    // Converted to UTC first so that the "Z" is true: 14:30 at +02:00 is written as 123000Z.
    return QStringLiteral("D:") + date.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('Z');
}

std::optional<QDateTime> QXPDFBook::dateFromPDFDateString(const QString& string)
{
    // Only the year is required, and each later part may be absent. The pattern has no end anchor,
    // so text after the date is ignored.
    static const QRegularExpression form(QStringLiteral(R"(^D:(\d{4})(\d{2})?(\d{2})?(\d{2})?(\d{2})?(\d{2})?(Z|[+-]\d{2}'?\d{2}'?)?)"));
    const QRegularExpressionMatch match = form.match(string);
    if (!match.hasMatch())
        return std::nullopt;
    // Month and day fall back to 1 and the time to 0, so a year alone means midnight on its first
    // day.
    const auto part = [&](int n, int fallback) { return match.captured(n).isEmpty() ? fallback : match.captured(n).toInt(); };
    const QDate day(part(1, 0), part(2, 1), part(3, 1));
    const QTime time(part(4, 0), part(5, 0), part(6, 0));
    // The pattern checks digits only; a month 13 or an hour 25 is caught here.
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    const QString zone = match.captured(7);
    // An absent zone and "Z" both skip this and keep the offset 0, so a date without a zone is
    // taken as UTC.
    if (zone.size() > 1) {
        const QString digits = QString(zone).remove(QLatin1Char('\''));
        // In seconds: "-05'30'" loses its quotes to become "-0530", and (5 * 60 + 30) * 60 * -1 is
        // -19800.
        offset = (digits.mid(1, 2).toInt() * 60 + digits.mid(3, 2).toInt()) * 60 * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    // The parts are local to that offset; 10:00 at -05'30' comes back as 15:30 UTC.
    return QDateTime(day, time, QTimeZone(offset)).toUTC();
}
