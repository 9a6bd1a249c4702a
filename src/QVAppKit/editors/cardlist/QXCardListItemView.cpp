/*
 * Shows one item of a card list as a picture with its title below, and lets the title be edited in
 * place. Giving the view an item starts observing its title and children: a new title is read and
 * repainted, while children added or removed make the enclosing list reload. Painting draws the
 * item first, through a method that subclasses replace, and then the label, with both sharing the
 * view's opacity. The view takes no clicks except while its editor is open, and the keys that end
 * editing go through the list, which is found by walking up the parents.
 */
#include "QVAppKit/editors/cardlist/QXCardListItemView.h"

#include "QVAppKit/editors/cardlist/QXCardList.h"
#include "QVAppKit/editors/cardlist/QXCardListLabel.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace {

// The label's lines stand in a strip this high, centred in the label rectangle.
constexpr double LabelTextHeight = 28;
constexpr double LabelFontSize = 11;

// Looked up on each call, so the answer follows the view when it gets another parent; null outside
// a list. QXCardList has no Q_OBJECT macro, so qobject_cast would not work here.
QXCardList* enclosingCardList(const QWidget* view)
{
    for (QWidget* parent = view->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* list = dynamic_cast<QXCardList*>(parent))
            return list;
    }
    return nullptr;
}

} // namespace

QXCardListItemView::QXCardListItemView(QWidget* parent)
    : QWidget(parent)
{
    // The card list takes every click inside an item: it selects, drags and opens.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QXCardListItemView::~QXCardListItemView() = default;

void QXCardListItemView::setResource(qv::Object* resource)
{
    // The old item's observers go first, while the item is still held. The callbacks capture a
    // bare this pointer, so they must not outlive the view.
    m_observations.clear();
    m_resource = qv::RefPtr<qv::Object>(resource);
    if (!resource)
        return;
    m_observations.push_back(resource->observe(QStringLiteral("title"), {}, [this](qv::Object&, const qv::KeyValueChange&) { readTitle(); }));
    m_observations.push_back(resource->observe(QStringLiteral("children"), {}, [this](qv::Object&, const qv::KeyValueChange& change) { childrenChanged(change); }));
    // Must come after m_resource is set, as readTitle() uses it without a null check.
    readTitle();
}

void QXCardListItemView::readTitle()
{
    m_label = m_resource->valueForKey(QStringLiteral("title")).toString();
    update();
}

// The queued reload captures only the list and has it as context: it can run after this view is
// gone, and is dropped if the list is destroyed first. Each change queues a reload of its own.
void QXCardListItemView::childrenChanged(const qv::KeyValueChange& change)
{
    // Setting the whole list is not a change of the items shown; the kinds that are reload the list.
    // Either may change what the view draws (a folder's sheet of paper).
    update();
    if (change.kind == qv::KeyValueChangeKind::Setting)
        return;
    // The reload replaces this very view, so it waits until the notice is over.
    if (QXCardList* list = enclosingCardList(this))
        QMetaObject::invokeMethod(
            list, [list] { list->reloadData(); }, Qt::QueuedConnection);
}

void QXCardListItemView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void QXCardListItemView::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

// Applies to picture and label alike through the painter; the list sets 0.5 while the item is
// dragged and 1.0 afterwards.
void QXCardListItemView::setAlphaValue(double alpha)
{
    m_alpha = alpha;
    update();
}

// Also changes imageRect(), which gives the label's strip to the picture when the label is hidden,
// and with it the place of the list's drop bar.
void QXCardListItemView::setShouldShowLabel(bool show)
{
    m_showLabel = show;
    update();
}

QRectF QXCardListItemView::labelRect() const
{
    return { 0, height() - LabelHeight, static_cast<double>(width()), LabelHeight };
}

// A strip 40 high would put the text (40 - 28) / 2 = 6 below its top; one of 28 or less is used
// whole.
QRectF QXCardListItemView::labelTextRect() const
{
    const QRectF strip = labelRect();
    if (strip.height() <= LabelTextHeight)
        return strip;
    return { strip.x(), strip.y() + (strip.height() - LabelTextHeight) / 2, strip.width(), LabelTextHeight };
}

QRectF QXCardListItemView::imageRect() const
{
    QRectF bounds = rect().toRectF();
    if (m_showLabel)
        bounds.setHeight(bounds.height() - LabelHeight);
    return bounds.adjusted(ImageInset, ImageInset, -ImageInset, -ImageInset);
}

// Line breaking, drawing and the editor share this font, so that text measured in one place fits
// in the others.
QFont QXCardListItemView::labelFont() const
{
    QFont font = QApplication::font();
    font.setPixelSize(static_cast<int>(LabelFontSize));
    return font;
}

QStringList QXCardListItemView::labelLines() const
{
    return QXCardListLabel::visibleLines(m_label, labelFont(), labelTextRect().size());
}

// The list itself must have the focus, so a selected item turns to the inactive colour while its
// label editor holds it.
bool QXCardListItemView::isHighlightActive() const
{
    const QXCardList* list = enclosingCardList(this);
    return list && list->hasFocus() && list->isActiveWindow();
}

QColor QXCardListItemView::selectionColor() const
{
    return isHighlightActive() ? palette().color(QPalette::Active, QPalette::Highlight) : palette().color(QPalette::Inactive, QPalette::Mid);
}

void QXCardListItemView::setEditing(bool editing)
{
    if (editing == isEditing())
        return;
    // Ending gives clicks back to the list and returns the focus to it, so that the keyboard works
    // on the list again.
    if (!editing) {
        delete m_editor;
        setAttribute(Qt::WA_TransparentForMouseEvents);
        if (QXCardList* list = enclosingCardList(this))
            list->setFocus(Qt::OtherFocusReason);
        update();
        return;
    }
    // Only starting has conditions: a request for an unselected or uneditable item is dropped
    // silently.
    if (!m_selected || !m_editable)
        return;
    // The editor takes clicks of its own (placing the caret) while it lasts.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_editor = new QLineEdit(m_label, this);
    m_editor->setAlignment(Qt::AlignCenter);
    m_editor->setFont(labelFont());
    m_editor->setGeometry(labelTextRect().toAlignedRect());
    m_editor->selectAll();
    // The filter is in place before the editor gets the focus, so it sees the first key typed.
    m_editor->installEventFilter(this);
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
    update();
}

bool QXCardListItemView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // All three keys end editing with the text as it stands. Without a list there is nobody to
        // tell, and the text is dropped.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            if (QXCardList* list = enclosingCardList(this))
                list->itemViewDidEndEditing(*this, m_editor->text());
            else
                setEditing(false);
            // The key must stop here, because ending the edit deletes the editor it was meant for.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QImage QXCardListItemView::draggingImage()
{
    const bool selected = m_selected;
    // The flag is cleared directly, since setSelected() would schedule a repaint on screen, and is
    // put back once the synchronous render is done.
    m_selected = false;
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Draws without the window background, so the parts the item leaves unpainted stay transparent
    // in the drag picture.
    render(&image, {}, {}, QWidget::DrawChildren);
    m_selected = selected;
    return image;
}

void QXCardListItemView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_alpha);
    drawItem(painter);
    // While editing, the editor shows the label.
    if (m_showLabel && !isEditing())
        drawLabel(painter);
}

void QXCardListItemView::drawItem(QPainter& painter)
{
    const QRectF image = imageRect();
    // The wider ring goes first: ring 2 reaches 2 out at the sides, 1 above and 3 below with alpha
    // 32, then ring 1 reaches 1, 0 and 2 with alpha 64.
    if (!m_selected && m_showShadow) {
        // A soft edge one point below the image area, as a card lying on the list.
        for (int ring = 2; ring >= 1; --ring)
            painter.fillRect(image.adjusted(-ring, -ring + 1, ring, ring + 1), QColor(77, 77, 77, 64 / ring));
    }
    const QAbstractScrollArea* area = nullptr;
    for (QWidget* parent = parentWidget(); parent && !area; parent = parent->parentWidget())
        area = qobject_cast<QAbstractScrollArea*>(parent);
    painter.fillRect(image, area ? area->viewport()->palette().color(QPalette::Base) : QColor(Qt::transparent));
    if (!m_image.isNull()) {
        QSizeF shown = m_image.size().toSizeF();
        // Pictures are shrunk to fit but never enlarged: 400 by 200 in a 200 by 200 area becomes
        // 200 by 100, while 100 by 50 keeps its size. Either is centred.
        if (shown.width() > image.width() || shown.height() > image.height())
            shown.scale(image.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), shown);
        target.moveCenter(image.center());
        painter.drawImage(target, m_image);
    }
    if (m_selected) {
        painter.setPen(QPen(selectionColor(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(image.adjusted(-1, -1, 1, 1));
    }
}

void QXCardListItemView::drawLabel(QPainter& painter)
{
    const QStringList lines = labelLines();
    if (lines.isEmpty())
        return;
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const QRectF text = labelTextRect();
    QList<QRectF> used;
    // Each line gets a box as wide as its text plus padding, centred in the strip and stacked by
    // line height. The boxes serve both the highlight and the text.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double width = metrics.horizontalAdvance(lines[i]) + 2 * QXCardListLabel::Padding;
        used.append({ text.center().x() - width / 2, text.y() + static_cast<double>(i) * metrics.height(), width, metrics.height() });
    }
    if (m_selected) {
        // Only the first two lines get the highlight.
        painter.fillPath(QXCardListLabel::highlightShape(used.mid(0, 2)), selectionColor());
    }
    painter.setFont(font);
    // The highlighted text colour goes only with the active highlight; on the inactive grey the
    // ordinary text colour is kept.
    painter.setPen(m_selected && isHighlightActive() ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Text));
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(used[i], Qt::AlignCenter, lines[i]);
}
