/*
 * Lays cards out in a grid inside a scroll area and turns mouse, key and drag events into
 * selection, in-place renaming and delegate calls. The delegate supplies the items and their
 * cards; m_views keeps the cards in that order, and a card's index gives its row and column. An
 * inner content widget is the cards' parent and passes its events on in its own coordinates.
 * Selection is a flag in each card, and m_anchor marks the card from which Shift and the arrow
 * keys work. A single line edit serves whichever card is being renamed, with m_editedView set
 * meanwhile.
 */
#include "QuorvelApp/folderview/QXStackView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// The margin around the cards at actual size, in points.
constexpr int margin = 20;
constexpr double minimumMagnification = 0.25;
constexpr double maximumMagnification = 4.0;

} // namespace

// The widget inside the scroll area: it holds the cards and hands its mouse and drag events to the list.
class QXStackView::ContentView final : public QWidget {
public:
    explicit ContentView(QXStackView& list)
        : m_list(list)
    {
        setAcceptDrops(true);
        setAutoFillBackground(false);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_list.contentMousePress(event); }
    void mouseMoveEvent(QMouseEvent* event) override { m_list.contentMouseMove(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { m_list.contentMouseRelease(event); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { m_list.contentDoubleClick(event); }
    void contextMenuEvent(QContextMenuEvent* event) override { m_list.contentContextMenu(event); }
    // Entering is treated as moving, because Qt sends the later moves and the drop only to a
    // widget that accepted the enter event.
    void dragEnterEvent(QDragEnterEvent* event) override { m_list.contentDragMove(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { m_list.contentDragMove(event); }
    void dragLeaveEvent(QDragLeaveEvent*) override
    {
        m_list.m_dropIndex = -1;
        update();
    }
    void dropEvent(QDropEvent* event) override { m_list.contentDrop(event); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_list.contentPaintOver(painter);
    }

private:
    QXStackView& m_list;
};

QXStackView::QXStackView(QWidget* parent)
    : QScrollArea(parent)
    , m_content(new ContentView(*this))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setWidgetResizable(false);
    setWidget(m_content);
    // As a child of the content widget, the editor scrolls with the cards and shares their
    // coordinates.
    m_fieldEditor = new QLineEdit(m_content);
    m_fieldEditor->hide();
    m_fieldEditor->installEventFilter(this);
    QObject::connect(m_fieldEditor, &QLineEdit::editingFinished, m_fieldEditor, [this] {
        // A line edit also reports the end of editing when it loses the focus, which endEditing
        // causes by hiding it. m_editedView is null by then, so the text is not committed twice.
        if (m_editedView)
            endEditing(true);
    });
}

QXStackView::~QXStackView()
{
    m_fieldEditor->removeEventFilter(this);
}

void QXStackView::setCellSize(const QSize& size)
{
    m_cellSize = size;
    layoutCards();
}

void QXStackView::setIntercellSpacing(const QSize& spacing)
{
    m_spacing = spacing;
    layoutCards();
}

void QXStackView::setMagnification(double magnification)
{
    m_magnification = std::clamp(magnification, minimumMagnification, maximumMagnification);
    // Cards take the new scale before layoutCards runs, since that asks the edited card for its
    // title rectangle.
    for (const QPointer<QXStackItemView>& card : std::as_const(m_views))
        card->setScale(m_magnification);
    layoutCards();
}

// Sizes are rounded here once, so layout, drop index and insertion bar agree to the pixel: 128 by
// 197 at 1.5 gives 192 by 296.
QSize QXStackView::scaledCell() const
{
    return QSize(qRound(m_cellSize.width() * m_magnification), qRound(m_cellSize.height() * m_magnification));
}

QSize QXStackView::scaledSpacing() const
{
    return QSize(qRound(m_spacing.width() * m_magnification), qRound(m_spacing.height() * m_magnification));
}

// The last column needs no gap after it, so one spacing is added to the room. With 128 wide cells,
// spacing 32 and a viewport of 800, the room is 792 and the pitch 160, which gives 4 columns. A
// narrow viewport still gets one, so callers can divide by the result.
int QXStackView::columnCount() const
{
    const int pitch = scaledCell().width() + scaledSpacing().width();
    const int room = viewport()->width() - 2 * margin + scaledSpacing().width();
    return std::max(1, room / std::max(1, pitch));
}

// Cards fill row by row: with 4 columns and the default sizes, card 6 is in row 1, column 2, at x
// 340 and y 221. The content widget is at least as large as the viewport, so clicks and drops
// below the last card still reach it.
void QXStackView::layoutCards()
{
    const QSize cell = scaledCell();
    const QSize spacing = scaledSpacing();
    const int columns = columnCount();
    for (qsizetype i = 0; i < m_views.size(); ++i) {
        const int row = int(i / columns);
        const int column = int(i % columns);
        m_views[i]->setGeometry(margin + column * (cell.width() + spacing.width()), margin + row * (cell.height() + spacing.height()), cell.width(), cell.height());
    }
    // Rounded up, so a partly filled row counts: 9 cards in 4 columns take (9 + 3) / 4 = 3 rows.
    const int rows = m_views.isEmpty() ? 0 : int((m_views.size() + columns - 1) / columns);
    m_content->resize(std::max(viewport()->width(), 2 * margin + columns * (cell.width() + spacing.width())),
        std::max(viewport()->height(), 2 * margin + rows * (cell.height() + spacing.height())));
    if (m_editedView)
        m_fieldEditor->setGeometry(m_editedView->titleRect().translated(m_editedView->pos()));
    m_content->update();
}

// The selection is remembered as items, because the cards holding the flags are deleted. With
// m_views empty, reloadDataPreservingLayout finds nothing to keep and asks for a new card for each
// item. The flags are then set directly, without selectionDidChange, and m_anchor is null if its
// card was deleted.
void QXStackView::reloadData()
{
    endEditing(false);
    const RDFResourceList selected = selectedResources();
    for (const QPointer<QXStackItemView>& card : std::as_const(m_views))
        delete card.data();
    m_views.clear();
    reloadDataPreservingLayout();
    for (const qv::Ref<RDFResource>& item : selected) {
        if (QXStackItemView* card = viewForResource(item))
            card->setSelected(true);
    }
}

void QXStackView::reloadDataPreservingLayout()
{
    const RDFResourceList children = m_delegate ? m_delegate->childrenOfRootResource(*this) : RDFResourceList();
    QHash<const RDFResource*, QXStackItemView*> kept;
    for (const QPointer<QXStackItemView>& card : std::as_const(m_views)) {
        if (card && card->resource())
            kept.insert(card->resource(), card);
    }
    bool selectionChanged = false;
    QList<QPointer<QXStackItemView>> views;
    for (const qv::Ref<RDFResource>& item : children) {
        // Taking the card out of the map leaves only cards of vanished items there after the loop.
        // An item listed twice gets a new card the second time.
        QXStackItemView* card = kept.take(item.ptr());
        if (!card) {
            // m_delegate is not null here: without a delegate the list of children is empty. The
            // frame passed has the unscaled cell size; layoutCards sets the real geometry.
            card = m_delegate->viewForItem(*this, *item, QRect(QPoint(), m_cellSize));
            if (!card)
                continue;
            card->setParent(m_content);
            card->setScale(m_magnification);
            card->setKeyState(hasFocus());
            card->show();
        }
        views.append(card);
    }
    for (QXStackItemView* gone : std::as_const(kept)) {
        selectionChanged |= gone->isSelected();
        // Renaming must end while the card still exists; its text is dropped, as the item is no
        // longer shown.
        if (gone == m_editedView)
            endEditing(false);
        delete gone;
    }
    m_views = views;
    // New cards were added above the editor in the stacking order, so it is brought back to the
    // top.
    m_fieldEditor->raise();
    layoutCards();
    if (selectionChanged && m_delegate)
        m_delegate->selectionDidChange(*this);
}

QXStackItemView* QXStackView::viewForResource(const RDFResource& resource) const
{
    for (const QPointer<QXStackItemView>& card : m_views) {
        if (card && card->resource() == &resource)
            return card;
    }
    return nullptr;
}

QRect QXStackView::rectForResource(const RDFResource& resource) const
{
    const QXStackItemView* card = viewForResource(resource);
    return card ? card->geometry() : QRect();
}

RDFResourceList QXStackView::selectedResources() const
{
    RDFResourceList selected;
    for (const QPointer<QXStackItemView>& card : m_views) {
        if (card && card->isSelected() && card->resource())
            selected.append(qv::Ref<RDFResource>(*card->resource()));
    }
    return selected;
}

// The list is the whole new selection: cards not in it are deselected. The delegate hears of it
// once, after all flags are set, and not at all when nothing changed; the anchor moves either way.
void QXStackView::setSelection(const QList<QXStackItemView*>& cards, QXStackItemView* anchor)
{
    bool changed = false;
    for (const QPointer<QXStackItemView>& card : std::as_const(m_views)) {
        const bool selected = cards.contains(card.data());
        changed |= card->isSelected() != selected;
        card->setSelected(selected);
    }
    m_anchor = anchor;
    if (changed && m_delegate)
        m_delegate->selectionDidChange(*this);
}

void QXStackView::selectResource(RDFResource& resource, bool byExtendingSelection)
{
    QXStackItemView* card = viewForResource(resource);
    if (!card)
        return;
    QList<QXStackItemView*> cards;
    if (byExtendingSelection) {
        for (const QPointer<QXStackItemView>& other : std::as_const(m_views)) {
            if (other->isSelected())
                cards.append(other);
        }
    }
    // The card may now be listed twice if it was already selected, which does no harm, as
    // setSelection only tests for membership.
    cards.append(card);
    setSelection(cards, card);
}

void QXStackView::deselectAll()
{
    setSelection({}, nullptr);
}

void QXStackView::scrollResourceToVisible(const RDFResource& resource)
{
    if (const QXStackItemView* card = viewForResource(resource))
        ensureWidgetVisible(const_cast<QXStackItemView*>(card), 0, 0);
}

// Points in the margin or between cards give null, which clickCard takes as a click on empty
// space.
QXStackItemView* QXStackView::cardAt(const QPoint& point) const
{
    for (const QPointer<QXStackItemView>& card : m_views) {
        if (card && card->geometry().contains(point))
            return card;
    }
    return nullptr;
}

void QXStackView::clickCard(QXStackItemView* card, Qt::KeyboardModifiers keys)
{
    if (!card) {
        deselectAll();
        return;
    }
    QList<QXStackItemView*> cards;
    for (const QPointer<QXStackItemView>& other : std::as_const(m_views)) {
        if (other->isSelected())
            cards.append(other);
    }
    if (keys & Qt::ControlModifier) {
        if (cards.contains(card))
            cards.removeAll(card);
        else
            cards.append(card);
        // The clicked card becomes the anchor even when it was just toggled off.
        setSelection(cards, card);
    } else if ((keys & Qt::ShiftModifier) && m_anchor) {
        const qsizetype from = m_views.indexOf(m_anchor);
        const qsizetype to = m_views.indexOf(card);
        cards.clear();
        for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i)
            cards.append(m_views[i]);
        // The range replaces the old selection and the anchor stays, so a further Shift click
        // extends from the same card: with the anchor at 2, clicking 5 selects 2 to 5, then
        // clicking 0 selects 0 to 2.
        setSelection(cards, m_anchor);
    } else if (!card->isSelected()) {
        // A card that is already selected is left alone, so that a drag can start with the whole
        // selection; contentMouseRelease narrows it if no drag follows.
        setSelection({ card }, card);
    }
}

void QXStackView::moveSelection(int step)
{
    if (m_views.isEmpty())
        return;
    qsizetype at = m_anchor ? m_views.indexOf(m_anchor) : -1;
    // Without an anchor, a forward step starts at the first card and a backward step at the last.
    // Steps past the end stop there: with 10 cards in 4 columns, Down from card 7 goes to 9.
    at = at < 0 ? (step > 0 ? 0 : m_views.size() - 1) : std::clamp<qsizetype>(at + step, 0, m_views.size() - 1);
    setSelection({ m_views[at] }, m_views[at]);
    ensureWidgetVisible(m_views[at], 0, 0);
}

void QXStackView::editView(QXStackItemView& card)
{
    // A rename in progress is committed first, since the one editor is about to be reused.
    endEditing(true);
    if (!card.isEditable() || (m_delegate && !m_delegate->shouldBeginEditingForView(*this, card)))
        return;
    m_editedView = &card;
    m_fieldEditor->setText(card.label());
    // The title rectangle is in the card's coordinates; adding the card's position turns it into
    // the content coordinates the editor uses.
    m_fieldEditor->setGeometry(card.titleRect().translated(card.pos()));
    m_fieldEditor->show();
    m_fieldEditor->raise();
    m_fieldEditor->selectAll();
    m_fieldEditor->setFocus(Qt::OtherFocusReason);
}

void QXStackView::endEditing(bool commit)
{
    QPointer<QXStackItemView> card = m_editedView;
    if (!card)
        return;
    // Cleared before the editor is hidden, because hiding it and moving the focus can call back
    // into this method, which must then find nothing to end. The text and the focus state are read
    // first for the same reason.
    m_editedView = nullptr;
    const QString text = m_fieldEditor->text();
    const bool hadFocus = m_fieldEditor->hasFocus();
    m_fieldEditor->hide();
    // The list takes the focus back only from the editor, so a rename ended by a click in another
    // widget leaves the focus there.
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    if (commit && m_delegate && card)
        m_delegate->didEndEditingForView(*this, *card, text);
}

bool QXStackView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_fieldEditor && event->type() == QEvent::KeyPress) {
        // Handled here: the line edit passes Return on to its parents, where it would open the editor again.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            endEditing(key != Qt::Key_Escape);
            return true;
        }
    }
    if (watched == m_fieldEditor && event->type() == QEvent::FocusOut && m_editedView)
        endEditing(true);
    // The scroll area watches its content widget through this same filter, so other events must
    // reach the base class.
    return QScrollArea::eventFilter(watched, event);
}

void QXStackView::keyPressEvent(QKeyEvent* event)
{
    // The keypad modifier is masked off, so that Enter on the keypad still compares equal to no
    // modifier below.
    const Qt::KeyboardModifiers keys = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Tested before performKeyEquivalent, so the delegate is not offered this key. With several
    // cards selected, the last in container order opens.
    if (keys == Qt::ControlModifier && event->key() == Qt::Key_Down) {
        const RDFResourceList selected = selectedResources();
        if (!selected.isEmpty() && m_delegate) {
            if (QXStackItemView* card = viewForResource(selected.last()))
                m_delegate->didDoubleClickView(*this, *card);
        }
        return;
    }
    if ((keys & Qt::ControlModifier) && m_delegate && m_delegate->performKeyEquivalent(*this, *event))
        return;
    if (keys == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            for (const QPointer<QXStackItemView>& card : std::as_const(m_views)) {
                if (card->isSelected()) {
                    editView(*card);
                    // Leaves the loop, not the switch: only the first selected card is edited, and
                    // the key counts as handled even with none selected.
                    break;
                }
            }
            return;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            // When the delegate declines, the key goes on to the base class.
            if (m_delegate && m_delegate->stackViewDelete(*this))
                return;
            break;
        case Qt::Key_Left:
            moveSelection(-1);
            return;
        case Qt::Key_Right:
            moveSelection(1);
            return;
        case Qt::Key_Up:
            moveSelection(-columnCount());
            return;
        case Qt::Key_Down:
            moveSelection(columnCount());
            return;
        default:
            break;
        }
    }
    QScrollArea::keyPressEvent(event);
}

void QXStackView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // The number of columns depends on the viewport's width, so the cards flow anew after each
    // resize.
    layoutCards();
}

void QXStackView::focusInEvent(QFocusEvent* event)
{
    QScrollArea::focusInEvent(event);
    noteKeyStateDidChange();
}

void QXStackView::focusOutEvent(QFocusEvent* event)
{
    QScrollArea::focusOutEvent(event);
    noteKeyStateDidChange();
}

void QXStackView::noteKeyStateDidChange()
{
    // The editor counts as part of the list, so selected cards keep their strong look while one is
    // being renamed.
    const bool key = hasFocus() || m_fieldEditor->hasFocus();
    for (const QPointer<QXStackItemView>& card : std::as_const(m_views))
        card->setKeyState(key);
}

void QXStackView::contentMousePress(QMouseEvent* event)
{
    // Taking the focus also ends a rename in progress, with its text committed, before the click
    // is evaluated.
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    QXStackItemView* card = cardAt(event->position().toPoint());
    clickCard(card, event->modifiers());
    m_pressPoint = event->position().toPoint();
    // False over empty space and after a Ctrl click that deselected the card, so neither starts a
    // drag.
    m_mayDrag = card && card->isSelected();
}

void QXStackView::contentContextMenu(QContextMenuEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    QXStackItemView* card = cardAt(event->pos());
    // A right click on a card outside the selection selects that card, as a click would.
    if (card && !card->isSelected())
        clickCard(card, Qt::NoModifier);
    if (QMenu* menu = m_delegate ? m_delegate->menuForCard(*this, card) : nullptr)
        menu->popup(event->globalPos());
}

// m_mayDrag still set means that the press was on a selected card and contentMouseMove began no
// drag.
void QXStackView::contentMouseRelease(QMouseEvent* event)
{
    // A plain click on a card of a larger selection, without a drag, selects that card alone.
    if (m_mayDrag && event->button() == Qt::LeftButton && !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
        if (QXStackItemView* card = cardAt(event->position().toPoint()))
            setSelection({ card }, card);
    }
    m_mayDrag = false;
}

void QXStackView::contentMouseMove(QMouseEvent* event)
{
    if (!m_mayDrag || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared first, because the drag runs its own event loop, and a later release must not narrow
    // the selection.
    m_mayDrag = false;
    startDrag();
}

// The first click has already selected the card, and its release cleared m_mayDrag, so the second
// release changes nothing.
void QXStackView::contentDoubleClick(QMouseEvent* event)
{
    QXStackItemView* card = cardAt(event->position().toPoint());
    if (card && m_delegate && event->button() == Qt::LeftButton)
        m_delegate->didDoubleClickView(*this, *card);
}

QMimeData* QXStackView::mimeDataForSelection()
{
    const RDFResourceList selected = selectedResources();
    return selected.isEmpty() || !m_delegate ? nullptr : m_delegate->pasteboardWriterForItems(*this, selected);
}

void QXStackView::startDrag()
{
    QMimeData* data = mimeDataForSelection();
    if (!data)
        return;
    // The drag object takes ownership of the data.
    auto* drag = new QDrag(m_content);
    drag->setMimeData(data);
    if (m_anchor && m_anchor->isSelected()) {
        const QPixmap image = m_anchor->grab();
        drag->setPixmap(image.scaled(image.size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

// The column is the nearest gap, so the index changes at the middle of a card: with the default
// sizes, x 83 gives 159 / 160, column 0, and x 84 gives column 1. Column may equal the column
// count, which is the index of the next row's first card.
qint64 QXStackView::dropIndexAtPoint(const QPoint& point) const
{
    const QSize cell = scaledCell();
    const QSize spacing = scaledSpacing();
    const int columns = columnCount();
    const int pitchX = cell.width() + spacing.width();
    const int row = std::max(0, (point.y() - margin) / std::max(1, cell.height() + spacing.height()));
    // Between two cards: the nearer gap of the row.
    const int column = std::clamp(int(std::floor(double(point.x() - margin + spacing.width() / 2.0 + pitchX / 2.0) / pitchX)), 0, columns);
    return std::clamp<qint64>(qint64(row) * columns + column, 0, m_views.size());
}

void QXStackView::contentDragMove(QDragMoveEvent* event)
{
    const Qt::DropAction action = m_delegate ? m_delegate->validateDrop(*this, *event->mimeData(), event->possibleActions(), event->modifiers()) : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) {
        event->ignore();
        m_dropIndex = -1;
    } else {
        // The delegate's choice may differ from the action Qt proposed, so it is set before the
        // event is accepted.
        event->setDropAction(action);
        event->accept();
        m_dropIndex = dropIndexAtPoint(event->position().toPoint());
    }
    m_content->update();
}

void QXStackView::contentDrop(QDropEvent* event)
{
    const qint64 index = dropIndexAtPoint(event->position().toPoint());
    // The bar is removed before the delegate acts, as accepting the drop may change the cards.
    m_dropIndex = -1;
    m_content->update();
    // Asked again with the modifiers held at the drop. Any action other than Qt::IgnoreAction
    // implies a delegate, so the acceptDrop call needs no null test.
    const Qt::DropAction action = m_delegate ? m_delegate->validateDrop(*this, *event->mimeData(), event->possibleActions(), event->modifiers()) : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction || !m_delegate->acceptDrop(*this, *event->mimeData(), action, index)) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void QXStackView::contentPaintOver(QPainter& painter)
{
    if (m_dropIndex < 0)
        return;
    // The insertion bar: left of the card at the index, or right of the last card.
    const int columns = columnCount();
    const QSize cell = scaledCell();
    const QSize spacing = scaledSpacing();
    const qint64 row = m_dropIndex / columns;
    const qint64 column = m_dropIndex % columns;
    int x = margin + int(column) * (cell.width() + spacing.width()) - spacing.width() / 2;
    int y = margin + int(row) * (cell.height() + spacing.height());
    // After a full last row the end index falls on a row without cards, so the bar moves to the
    // end of the row above: with 8 cards in 4 columns, index 8 is drawn in row 1 at x 644.
    if (column == 0 && m_dropIndex == m_views.size() && m_dropIndex > 0) {
        x = margin + columns * (cell.width() + spacing.width()) - spacing.width() / 2;
        y -= cell.height() + spacing.height();
    }
    painter.fillRect(QRect(x - 2, y, 4, cell.height()), palette().color(QPalette::Highlight));
}
