#include "QuorvelApp/editors/storyboard/QXStoryboardPrintingView.h"

#include "QVAppKit/editors/boards/QVCardItemContainer.h"
#include "QVAppKit/editors/boards/QVCardPicture.h"
#include "QVAppKit/editors/boards/QVCardView.h"
#include "QVAppKit/editors/boards/QVPhotoItemContainer.h"
#include "QVAppKit/editors/boards/QVPhotoView.h"
#include "QVAppKit/editors/boards/QVStackViewItemRegistry.h"
#include "platform/foundation/LocalizedString.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QImage>
#include <QTextDocument>
#include <QPrinter>

#include <algorithm>

namespace {

// The words of a line or text field of an item view, where the field sits in the view.
void drawFieldText(QPainter& painter, const QWidget& view, QWidget& field, const QString& words)
{
    const QRect frame(field.mapTo(&view, QPoint()), field.size());
    painter.save();
    // The painter works in points: the field's size on screen in pixels is its size on paper in points.
    QFont font = field.font();
    font.setPixelSize(QFontInfo(field.font()).pixelSize());
    painter.setFont(font);
    painter.setPen(field.palette().color(QPalette::Text));
    painter.setClipRect(frame);
    if (auto* line = qobject_cast<QLineEdit*>(&field)) {
        const QMargins margins = line->textMargins();
        painter.drawText(frame.adjusted(4 + margins.left(), 0, -4 - margins.right(), 0), int(line->alignment() | Qt::AlignVCenter), words);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(&field)) {
        const int inset = int(text->document()->documentMargin()) + text->frameWidth();
        painter.drawText(frame.adjusted(inset, inset, -inset, -inset), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, words);
    }
    painter.restore();
}

} // namespace

QXStoryboardPrintView::QXStoryboardPrintView(RDFResourceList items, RDFResourceList selectedItems, PrototypeChooser prototypeFor)
    : m_items(std::move(items))
    , m_selectedItems(std::move(selectedItems))
    , m_prototypeFor(std::move(prototypeFor))
{
}

QXStoryboardPrintView::~QXStoryboardPrintView() = default;

std::unique_ptr<QVStackViewItemContainer> QXStoryboardPrintView::viewForResource(RDFResource& resource) const
{
    QVStackViewItemContainer* prototype = m_prototypeFor ? m_prototypeFor(resource) : nullptr;
    if (!prototype)
        prototype = QVStackViewItemRegistry::sharedInstance().cardView();
    std::unique_ptr<QVStackViewItemContainer> copy = prototype->makeCopy();
    if (auto* card = dynamic_cast<QVCardItemContainer*>(copy.get())) {
        // Groups print as one card, not as a pile.
        copy->setShowGroupAsStack(false);
        copy->setObjectValue(&resource);
        card->card().setDrawColorCoding(m_options.printColorCoding);
        card->card().setDrawLines(m_options.printIndexCardLines);
        card->card().setDrawBorder(m_options.printBorders);
    } else {
        // Notes, images and photos print as the board shows them; a photo's border follows the option.
        copy->setObjectValue(&resource);
        if (auto* photo = dynamic_cast<QVPhotoItemContainer*>(copy.get()))
            photo->photo().setDrawBorder(m_options.printBorders);
    }
    const QSizeF size = prototype->originalSize().isEmpty() ? QSizeF(prototype->size()) : prototype->originalSize();
    copy->resize(size.toSize());
    return copy;
}

void QXStoryboardPrintView::layoutCards(const QXStoryboardPrintOptionValues& options, QSizeF paper, QSizeF unprintable)
{
    m_options = options;
    m_page = QXStoryboardPrintMargins(paper, options.printHeadersAndFooters, unprintable);
    m_cards.clear();
    const RDFResourceList& items = options.printOnlySelectedItems ? m_selectedItems : m_items;
    QList<QSizeF> sizes;
    for (const auto& item : items) {
        m_cards.push_back(viewForResource(*item));
        sizes.append(QSizeF(m_cards.back()->size()));
    }
    m_layout = QXStoryboardLayoutPrintedCards(sizes, m_page);
    for (std::size_t i = 0; i < m_cards.size(); ++i)
        m_cards[i]->setGeometry(m_layout.frames[static_cast<qsizetype>(i)].toRect());
}

void QXStoryboardPrintView::drawCardView(QPainter& painter, QVStackViewItemContainer& view)
{
    // Rendering a widget onto a printer goes through a bitmap, which would leave the card's words
    // unreadable (and unsearchable) in the printed file: cards draw their picture with text calls.
    auto* card = dynamic_cast<QVCardItemContainer*>(&view);
    if (card && card->objectValue()) {
        QVCardPicture(card->card()).draw(painter, *card->objectValue(), QSizeF(view.size()));
        return;
    }
    // Other kinds: their shapes pictured with the text fields emptied, whose words are then drawn as
    // text. The fields get their words back unheard: nothing of the item changes.
    struct Field {
        QWidget* widget;
        QString text;
    };
    QList<Field> fields;
    for (QWidget* child : view.findChildren<QWidget*>()) {
        const QSignalBlocker quiet(child);
        if (auto* line = qobject_cast<QLineEdit*>(child)) {
            fields.append({ child, line->text() });
            line->setText({});
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(child)) {
            fields.append({ child, text->toPlainText() });
            text->setPlainText({});
        }
    }
    // Drawn at four times the board's resolution, sharp enough on paper.
    constexpr int Fineness = 4;
    QImage shapes(view.size() * Fineness, QImage::Format_ARGB32_Premultiplied);
    shapes.setDevicePixelRatio(Fineness);
    shapes.fill(Qt::transparent);
    QPainter recorder(&shapes);
    view.render(&recorder, QPoint(), QRegion(), QWidget::DrawChildren);
    recorder.end();
    painter.drawImage(QRectF(QPointF(), QSizeF(view.size())), shapes);
    for (const Field& field : fields) {
        const QSignalBlocker quiet(field.widget);
        if (auto* line = qobject_cast<QLineEdit*>(field.widget))
            line->setText(field.text);
        else if (auto* text = qobject_cast<QPlainTextEdit*>(field.widget))
            text->setPlainText(field.text);
        drawFieldText(painter, view, *field.widget, field.text);
    }
}

QList<QVStackViewItemContainer*> QXStoryboardPrintView::cardViews() const
{
    QList<QVStackViewItemContainer*> views;
    for (const auto& card : m_cards)
        views.append(card.get());
    return views;
}

QRectF QXStoryboardPrintView::rectForPage(qint64 page) const
{
    const QSizeF body = m_page.body();
    return { 0, static_cast<double>(page - 1) * body.height(), body.width(), body.height() };
}

bool QXStoryboardPrintView::print(QPrinter& printer, const QXStoryboardPrintOptionValues& options, const QString& jobTitle)
{
    printer.setDocName(jobTitle);
    printer.setFullPage(true);
    QPageLayout pageLayout = printer.pageLayout();
    pageLayout.setUnits(QPageLayout::Point);
    const QSizeF paper = pageLayout.fullRectPoints().size();
    // The printer's unprintable edges, the larger side of each pair.
    const QMarginsF least = pageLayout.minimumMargins();
    const QSizeF unprintable(std::max(least.left(), least.right()), std::max(least.top(), least.bottom()));
    layoutCards(options, paper, unprintable);

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double scale = printer.resolution() / 72.0;
    painter.scale(scale, scale);
    const qint64 pages = std::max<qint64>(numberOfPages(), 1);
    for (qint64 page = 1; page <= pages; ++page) {
        if (page > 1)
            printer.newPage();
        const QRectF slice = rectForPage(page);
        painter.save();
        painter.translate(m_page.left, m_page.top - slice.top());
        painter.setClipRect(slice);
        for (const auto& card : m_cards) {
            const QRectF frame = card->geometry();
            if (!frame.intersects(slice))
                continue;
            painter.save();
            painter.translate(frame.topLeft());
            drawCardView(painter, *card);
            painter.restore();
        }
        painter.restore();
        if (options.printHeadersAndFooters) {
            QFont font = painter.font();
            // The painter works in points: a pixel size here is a size in points on paper.
            font.setPixelSize(10);
            painter.setFont(font);
            painter.setPen(Qt::black);
            const double margin = 36;
            const QRectF header(margin, 0, paper.width() - 2 * margin, std::max(m_page.top, 24.0));
            painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, jobTitle);
            const QRectF footer(margin, paper.height() - std::max(m_page.bottom, 24.0), paper.width() - 2 * margin, std::max(m_page.bottom, 24.0));
            painter.drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter,
                qv::localizedString(QStringLiteral("Page %1 of %2")).arg(page).arg(pages));
        }
    }
    painter.end();
    return true;
}
