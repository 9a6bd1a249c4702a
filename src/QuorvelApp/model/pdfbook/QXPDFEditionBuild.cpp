// The build of a PDF edition: passes over the items, blank pages, tables of contents, padding.

#include "QuorvelApp/model/pdfbook/QXPDFEditionBuild.h"

#include "QuorvelApp/model/pdfbook/QXPDFEdition.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionItemRenderer.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionRoles.h"

#include "QVRDF/RDFResource.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularFile.h"

#include <QDebug>

namespace {

// A built book read back for its creation date; books are large, but not this large.
constexpr qint64 MaximumBookSize = qint64(1) << 30;

// Accepts a stored date either as a date value or as ISO text, and answers an invalid QDateTime
// for any other kind or for text that does not parse. Callers must test isValid() before
// comparing.
QDateTime dateValue(const qv::Value& value)
{
    if (value.kind() == qv::Value::Kind::Date)
        return value.toDate();
    if (value.kind() == qv::Value::Kind::String)
        return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    return {};
}

// PDF dates keep whole seconds: a date compared with one is cut to the second as well.
QDateTime wholeSeconds(const QDateTime& date)
{
    return QDateTime::fromSecsSinceEpoch(date.toSecsSinceEpoch(), Qt::UTC);
}

} // namespace

// Only references are kept, so the edition and the renderer must outlive the build object.
QXPDFEditionBuild::QXPDFEditionBuild(QXPDFEdition& edition, QXPDFEditionItemRenderer& renderer)
    : m_edition(edition)
    , m_renderer(renderer)
{
}

qv::Result<QXPDFEditionBuild::Outcome> QXPDFEditionBuild::rebuild()
{
    // Runs before the passes because it compares each item with the current book, which this build
    // is about to replace.
    updateItemModificationTimes();
    // Taken before the passes and written into the book, so a text saved in a later second while
    // the build runs still compares as newer than the book next time.
    const QDateTime buildDate = wholeSeconds(QDateTime::currentDateTimeUtc());
    m_passCount = 0;
    std::unique_ptr<QXPDFBook> book;
    QXPDFEditionController::OutlineEntry outline;
    PassResult result = PassResult::Finished;
    // A table of contents that changed its length moves the pages after it: one more pass places them
    // anew. The tables keep their text from then on, so a second pass never changes their length again.
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass starts from an empty book and outline because runPass only adds to them. What
        // carries over is the items' PDFs, so a second pass lays out only items that lost theirs
        // or have to move.
        book = std::make_unique<QXPDFBook>();
        outline = QXPDFEditionController::OutlineEntry { m_edition.title().value_or(QString()), 0, {} };
        ++m_passCount;
        result = runPass(*book, outline);
        if (result != PassResult::TableOfContentsChanged)
            break;
    }
    if (result == PassResult::Cancelled) {
        qInfo().noquote() << QStringLiteral("Build cancelled");
        return Outcome::Cancelled;
    }
    const quint64 multiple = pageMultiple();
    // Rounds up by integer division: 13 pages with a multiple of 6 give 18 / 6 * 6 = 18, while 12
    // stay 12 and an empty book stays empty. The multiple is 1, 2 or 6, so the division never
    // meets zero.
    const quint64 target = (book->pageCount() + multiple - 1) / multiple * multiple;
    while (book->pageCount() < target) {
        // Padding pages continue the printed numbering after the last page, which keeps one number
        // per book page.
        m_pageNumbers.push_back(m_pageNumbers.empty() ? 1 : m_pageNumbers.back() + 1);
        insertBlankPage(*book, book->pageCount());
    }
    book->setOutline(outline);
    book->setDocumentAttributes(m_edition.documentAttributesForBuildDate(buildDate));
    qv::Result<QByteArray> data = book->data();
    if (!data)
        return std::unexpected(data.error());
    if (qv::Result<void> written = m_edition.writeBuiltPDF(*data); !written)
        return std::unexpected(written.error());
    // Reached only after the book was written; on the error returns above the edition's flag stays
    // as it was.
    m_edition.setNeedsBuild(false);
    return Outcome::Built;
}

QXPDFEditionBuild::PassResult QXPDFEditionBuild::runPass(QXPDFBook& book, QXPDFEditionController::OutlineEntry& outline)
{
    // A copy, since items() answers a reference: the loop keeps its list even if the progress
    // callback replaces the edition's items.
    const QList<qv::Ref<QXPDFEditionItem>> items = m_edition.items();
    m_pageNumbers.clear();
    quint64 pageIndex = 0;
    quint64 pageNumber = 1;
    if (m_progress && !m_progress(qv::localizedString(QStringLiteral("Building ...")), 0))
        return PassResult::Cancelled;
    for (qsizetype i = 0; i < items.size(); ++i) {
        QXPDFEditionItem& item = *items[i];
        const QString status = qv::localizedString(QStringLiteral("Building %1")).arg(item.title().value_or(QString()));
        if (m_progress && !m_progress(status, double(i) / double(items.size())))
            return PassResult::Cancelled;
        // Index 0 is page 1, a right-hand (odd) page.
        const bool blankBefore = (item.startingPage() == QStringLiteral("odd") && pageIndex % 2 == 1)
            || (item.startingPage() == QStringLiteral("even") && pageIndex % 2 == 0);
        // The side follows from the book index, not from the printed number. An "odd" item due at
        // index 3 gets a blank page there and starts at index 4, the fifth page. The blank takes
        // the running number, before any restart below.
        if (blankBefore) {
            insertBlankPage(book, pageIndex);
            m_pageNumbers.push_back(pageNumber);
            ++pageIndex;
            ++pageNumber;
        }
        // Zero means the numbering simply runs on; another value restarts it for this item and
        // those after it, without affecting the page index.
        if (item.startingPageNumber() != 0)
            pageNumber = item.startingPageNumber();
        // Kept pages were laid out for their old place: on the other side of the sheet the binding margin
        // would lie outside, and headers and footers would print the old numbers.
        if (item.pdfData() && (item.startingPDFPageIndex() % 2 != pageIndex % 2 || item.startingPDFPageNumber() != pageNumber))
            item.setPdfData(std::nullopt);
        // Stored for kept PDFs too: the next pass compares against them, and the table rebuild and
        // itemForPage use the index to find the item's pages.
        item.setStartingPDFPageIndex(pageIndex);
        item.setStartingPDFPageNumber(pageNumber);
        if (!item.pdfData()) {
            if (std::optional<QByteArray> pdf = m_renderer.renderItem(m_edition, item)) {
                const qv::Result<quint64> count = QXPDFBook::pageCountOfPDF(*pdf);
                // Rendered bytes whose pages cannot be counted are dropped, so the item stays
                // without a PDF and is rendered again in the next pass or build.
                if (count) {
                    item.setPdfData(std::move(pdf), *count);
                    item.setNeedsBuild(false);
                }
            }
        }
        // An item without pages is left out of the book.
        if (!placeItemPages(book, item, pageIndex))
            continue;
        // Must come before pageIndex advances, because the item's first page is passed as the
        // offset for its headings.
        if (item.shouldIncludeInTOC())
            QXPDFEditionController::appendHeadingsToOutline(outline, m_renderer.headingsOfItem(item), pageIndex);
        for (quint64 page = 0; page < item.pageCount(); ++page)
            m_pageNumbers.push_back(pageNumber + page);
        pageIndex += item.pageCount();
        pageNumber += item.pageCount();
    }
    // Waits until all items are placed, since only then are the outline and the page numbers
    // complete.
    const std::vector<QXPDFEditionItem*> changed = rebuildTablesOfContents(book, outline);
    for (const QXPDFEditionItem* table : changed)
        invalidateContentAfterItem(*table);
    return changed.empty() ? PassResult::Finished : PassResult::TableOfContentsChanged;
}

bool QXPDFEditionBuild::placeItemPages(QXPDFBook& book, QXPDFEditionItem& item, quint64 index)
{
    if (!item.pdfData())
        return false;
    const qv::Result<quint64> placed = book.insertPagesOfPDF(*item.pdfData(), index);
    if (!placed) {
        // Bytes that stopped being a PDF are made again next time.
        item.setPdfData(std::nullopt);
        return false;
    }
    // The count comes from the pages actually inserted, and the caller advances its index and
    // numbering by it.
    item.setPageCount(*placed);
    // Boxes go by book index, not by the page's place in the item: three pages placed at index 5
    // get the boxes of pages 5, 6 and 7, so mirrored bleeds fall on the right sides.
    for (quint64 page = 0; page < *placed; ++page)
        book.setBoxesOfPage(index + page, boxesForPage(index + page));
    return true;
}

std::vector<QXPDFEditionItem*> QXPDFEditionBuild::rebuildTablesOfContents(QXPDFBook& book, const QXPDFEditionController::OutlineEntry& outline)
{
    const std::vector<quint64> numbers = m_pageNumbers;
    const QXPDFEditionController::PageNumberForIndex pageNumber = [numbers](quint64 index) {
        // An index beyond the recorded pages falls back to its plain position, so index 12 prints
        // as 13.
        return index < numbers.size() ? numbers[index] : index + 1;
    };
    std::vector<QXPDFEditionItem*> changed;
    for (const qv::Ref<QXPDFEditionItem>& item : m_edition.items()) {
        if (item->role() != QXPDFEditionRoles::TableOfContentsRole || !item->pdfData())
            continue;
        // Read before setPdfData below replaces the count; it is needed both to remove the old
        // pages and to detect a change of length.
        const quint64 oldCount = item->pageCount();
        std::optional<QByteArray> pdf = m_renderer.renderTableOfContents(m_edition, *item, outline, pageNumber);
        if (!pdf)
            continue;
        const qv::Result<quint64> count = QXPDFBook::pageCountOfPDF(*pdf);
        if (!count)
            continue;
        // The old pages go only once the new PDF has proved countable, so a failed rendering
        // leaves the table's earlier pages in the book.
        book.removePages(item->startingPDFPageIndex(), oldCount);
        item->setPdfData(std::move(pdf), *count);
        if (!placeItemPages(book, *item, item->startingPDFPageIndex()))
            continue;
        // Two pages replaced by two leave everything behind them in place; two replaced by three
        // shift it by one, so the table is reported and another pass can follow.
        if (item->pageCount() != oldCount)
            changed.push_back(item.ptr());
    }
    return changed;
}

void QXPDFEditionBuild::invalidateContentAfterItem(const QXPDFEditionItem& item)
{
    // Every later item is laid out again with its new page numbers and sides.
    bool after = false;
    for (const qv::Ref<QXPDFEditionItem>& other : m_edition.items()) {
        if (after)
            other->setPdfData(std::nullopt);
        // Set after the test above, so the table itself keeps its new PDF and only the items
        // behind it lose theirs.
        if (other.ptr() == &item)
            after = true;
    }
}

void QXPDFEditionBuild::updateItemModificationTimes()
{
    const std::optional<QDateTime> buildDate = currentBuildDate();
    for (const qv::Ref<QXPDFEditionItem>& item : m_edition.items()) {
        // Generated items and those without a resource have no saved text to compare, and items
        // already marked need no second check.
        if (item->isGeneratedFile() || !item->resource() || item->needsBuild())
            continue;
        RDFResource& resource = *item->resource();
        QDateTime modified = dateValue(resource.valueForKey(QStringLiteral("modificationDate")));
        // The date is read back after being set, so the comparison below uses the value as the
        // resource holds it.
        if (!modified.isValid()) {
            resource.setValueForKey(QDateTime::currentDateTimeUtc(), QStringLiteral("modificationDate"));
            modified = dateValue(resource.valueForKey(QStringLiteral("modificationDate")));
        }
        // Without a book date every item that gets here counts as changed. Equal seconds count as
        // unchanged: a text saved at 10:00:05.700 does not outdate a book dated 10:00:05.
        if (!buildDate || *buildDate < wholeSeconds(modified)) {
            item->invalidateSourceFile();
            item->setNeedsBuild(true);
            m_edition.invalidateTOC();
        }
    }
}

std::optional<QDateTime> QXPDFEditionBuild::currentBuildDate() const
{
    // The book in memory takes precedence over the file. A file that cannot be read gives no date,
    // which makes updateItemModificationTimes treat the items it checks as changed.
    if (m_edition.pdfData())
        return QXPDFBook::creationDateOfPDF(*m_edition.pdfData());
    const QUrl url = m_edition.pdfDocumentURL();
    if (!url.isLocalFile())
        return std::nullopt;
    const qv::Result<QByteArray> data = qv::RegularFile::read(url.toLocalFile(), MaximumBookSize);
    return data ? QXPDFBook::creationDateOfPDF(*data) : std::nullopt;
}

quint64 QXPDFEditionBuild::pageMultiple() const
{
    const QString templateTitle = m_edition.contents().value(QXPDFEdition::Key::templateData).toDictionary().value(QStringLiteral("title")).toString();
    const QSizeF size = m_edition.pageLayout()->pageSize();
    // Sizes are in points, 72 to the inch, so 360 × 576 is 5 × 8 inches. Width comes first: a page
    // of 576 × 360 does not match and falls through to the mirrored-pages rule.
    if (templateTitle.contains(QStringLiteral("Blurb")) && (size == QSizeF(360, 576) || size == QSizeF(432, 648)))
        return 6;
    return m_edition.undoableShouldMirrorPages() ? 2 : 1;
}

QXPDFEditionItem* QXPDFEditionBuild::itemForPage(quint64 pageIndex)
{
    for (const qv::Ref<QXPDFEditionItem>& item : m_edition.items()) {
        // The range is half open: an item starting at index 4 with 3 pages holds 4, 5 and 6, and
        // one with no pages matches nothing. The positions are those the last pass stored.
        if (item->startingPDFPageIndex() <= pageIndex && pageIndex < item->startingPDFPageIndex() + item->pageCount())
            return item.ptr();
    }
    return nullptr;
}

QXPDFBook::PageBoxes QXPDFEditionBuild::boxesForPage(quint64 pageIndex) const
{
    const QRectF media = m_edition.mediaBoxForPage(pageIndex);
    // The media box already includes the bleed, so it serves as the bleed box too; only the trim
    // box is smaller.
    return { media, media, m_edition.trimBoxForPage(pageIndex) };
}

void QXPDFEditionBuild::insertBlankPage(QXPDFBook& book, quint64 index)
{
    // Adds the page but no printed number; callers add that to m_pageNumbers themselves, or later
    // numbers would slip by one.
    book.insertBlankPage(index, boxesForPage(index));
}
