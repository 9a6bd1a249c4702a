/*
 * Shows a data source's objects as a board of stacks, laid out in a grid or freely. A reload
 * matches the objects to existing items, refreshes each item's geometry and prototype view, and
 * places the cells in m_cellLayout, which animates and draws them. Changes of scale, style or
 * columns follow one order: derived sizes, layout, then the widget's own size, as each step reads
 * the result of the one before. Item frames are kept in unscaled board units, while the layout
 * holds scaled widget coordinates. Pictures are made while painting, with copies from m_copyPool
 * that must be dropped when a prototype may have changed.
 */
#include "QVAppKit/editors/boards/QVStackView.h"

#include "QVAppKit/editors/boards/QVStackCell.h"
#include "QVAppKit/editors/boards/QVStackViewItem.h"
#include "QVAppKit/editors/boards/QVStackViewItemContainer.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/NotificationCenter.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

// The layout reports areas to repaint through redrawArea(). The derived values are computed before
// the first resize, and the parent is watched last, once the board can answer its size changes.
QVStackView::QVStackView(QWidget* parent, QVAnimatedCellLayout::Clock clock)
    : QWidget(parent)
    , m_lastSelectedIndex(qv::NotFound)
    , m_dropIndex(qv::NotFound)
    , m_cellLayout([this](const QRectF& area) { redrawArea(area); }, std::move(clock))
{
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    followBaseOpacity();
    m_zoomSettleTimer.setSingleShot(true);
    m_zoomSettleTimer.setInterval(ZoomSettleInterval);
    connect(&m_zoomSettleTimer, &QTimer::timeout, this, &QVStackView::settleZoom);
    recomputeDerivedValues();
    resize(m_contentSize.toSize());
    watchParent();
}

QVStackView::~QVStackView()
{
    // Editing ends first, while the items and the layout are still there.
    discardEditing();
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
}

// Setting the object already in place does nothing, not even a reload; call reloadData() for that.
// The implemented methods are read once here, and the later calls rely on these flags. Removing
// the source leaves the present items on the board.
void QVStackView::setDataSource(qv::Object* object, QVStackViewDataSource* dataSource)
{
    if (object == m_dataSource.object())
        return;
    m_dataSource.set(object, dataSource);
    if (!m_dataSource.get()) {
        // Whether editing may begin survives the data source.
        m_methods &= QVStackViewDataSourceMethod::ShouldBeginEditing;
        m_dataSourceIsValid = false;
        m_dataSourceSupportsPlacement = false;
        return;
    }
    m_methods = dataSource->implementedMethods();
    m_dataSourceIsValid = (m_methods & QVStackViewMinimumDataSourceMethods) == QVStackViewMinimumDataSourceMethods;
    // All three methods are needed together; with only some of them the board does not ask for
    // placement.
    m_dataSourceSupportsPlacement = m_methods.testFlags(QVStackViewDataSourceMethod::OriginForStack | QVStackViewDataSourceMethod::SetOriginForStack
        | QVStackViewDataSourceMethod::SizeForStack);
    QV_ASSERT(m_dataSourceIsValid, QStringLiteral("QVStackView must support the mimimum datasource API"));
    reloadData();
}

void QVStackView::reloadData()
{
    reload(0, QVAnimatedCellLayout::ImmediateMotion);
}

void QVStackView::reloadDataWithAnimation()
{
    reload(m_duration, m_motion);
}

// Selection follows the objects, not their positions: with A, B, C shown and B selected, a reload
// that returns B, C selects index 0. Items of objects that remain are reused with their cells, so
// an animated reload can move them from where they are.
void QVStackView::reload(double duration, int motion)
{
    QVStackViewDataSource* source = m_dataSource.get();
    if (!m_dataSourceIsValid || !source)
        return;
    // These pointers are only compared, never followed, so an object that goes away during the
    // reload does no harm here.
    std::unordered_set<const qv::Object*> selectedObjects;
    for (qint64 index = m_selectionIndexes.firstIndex(); index != qv::NotFound; index = m_selectionIndexes.indexGreaterThanIndex(index)) {
        if (index < static_cast<qint64>(m_items.size()))
            selectedObjects.insert(&m_items[index]->representedObject());
    }
    const qv::RefPtr<qv::Object> lastSelected = m_lastSelectedIndex != qv::NotFound && m_lastSelectedIndex < static_cast<qint64>(m_items.size())
        ? qv::RefPtr<qv::Object>(&m_items[m_lastSelectedIndex]->representedObject())
        : nullptr;
    m_lastSelectedIndex = qv::NotFound;
    m_selectionIndexes.removeAllIndexes();

    std::vector<qv::Ref<QVStackViewItem>> oldItems = std::move(m_items);
    // Emptied together with m_items: while the data source is being asked, itemForObject() then
    // finds nothing instead of an index into a moved-out list.
    const std::unordered_map<const qv::Object*, size_t> oldIndex = std::exchange(m_itemIndex, {});
    std::unordered_map<const qv::Object*, size_t> itemIndex;
    std::vector<bool> reused(oldItems.size(), false);
    std::vector<qv::Ref<QVStackViewItem>> items;
    const std::vector<qv::Ref<qv::Object>> objects = source->stacksInStackView(*this);
    items.reserve(objects.size());
    for (qint64 index = 0; index < static_cast<qint64>(objects.size()); ++index) {
        const qv::Ref<qv::Object>& object = objects[static_cast<size_t>(index)];
        const auto found = oldIndex.find(object.ptr());
        qv::RefPtr<QVStackViewItem> item;
        if (found != oldIndex.end()) {
            if (selectedObjects.contains(object.ptr()))
                m_selectionIndexes.addIndex(index);
            if (lastSelected.get() == object.ptr())
                m_lastSelectedIndex = index;
            // An object listed twice reuses its old item only once; the second occurrence gets an
            // item of its own. The emplace below keeps the first occurrence as the one found by
            // object.
            if (!reused[found->second]) {
                reused[found->second] = true;
                item = oldItems[found->second];
            }
        }
        if (!item)
            item = newItemForRepresentedObject(object);
        refreshStack(*item);
        itemIndex.emplace(object.ptr(), items.size());
        items.push_back(item.releaseNonNull());
    }
    m_items = std::move(items);
    m_itemIndex = std::move(itemIndex);
    placeStacks();
    // The edited stack may have gone with the reload, and an editor without its cell has nowhere
    // to write.
    if (m_editedCell && stackIndexForCell(*m_editedCell) == qv::NotFound)
        discardEditing();
    // Follows the refreshes above, since the common cell size is taken from the views they
    // assigned.
    recomputeDerivedValues();
    layoutStacks(layoutWidth(), duration, motion);
    updateFrameSize();
    showSelectionInCells();
    // Cards that went with the reload (deleted, moved away) leave the selection: whoever shows it (the
    // placard, the inspector, a linked pane) must hear that it changed.
    if (static_cast<size_t>(m_selectionIndexes.count()) < selectedObjects.size())
        postSelectionChanged();
}

qv::Ref<QVStackViewItem> QVStackView::newItemForRepresentedObject(qv::Object& object)
{
    auto cell = qv::make<QVStackCell>();
    auto item = qv::make<QVStackViewItem>(object, cell);
    // The link back is weak, so the item and its cell do not keep each other alive.
    cell->setStackViewItem(item.ptr());
    return item;
}

// A full target frame from the data source wins over separate size and origin, and the origin
// counts only in the free-form style. With neither, the target stays empty and the layout takes
// the view's original size. The cell is invalidated in every case, so its next draw renders it
// anew.
void QVStackView::refreshStack(QVStackViewItem& item)
{
    QVStackViewDataSource* source = m_dataSource.get();
    qv::Object& object = item.representedObject();
    QRectF target;
    if (source && m_methods.testFlag(QVStackViewDataSourceMethod::TargetFrameForStack)) {
        target = source->targetFrameForStack(*this, object);
    } else if (source && m_dataSourceSupportsPlacement) {
        target.setSize(source->sizeForStack(*this, object));
        if (m_style == FreeFormStyle)
            target.moveTopLeft(source->originForStack(*this, object));
    }
    item.setTargetFrame(target);
    // The prototype may have changed since its copies were made.
    m_copyPool.clear();
    QVStackViewItemContainer* view = prototypeViewForStack(object);
    // Resizing needs both the board's permission and a prototype view that allows it.
    item.cell().setCanResize(m_canResizeStacks && view && view->canResize());
    item.setView(view);
    item.cell().invalidateCache();
}

// The data source's view for this object comes first, the board's item prototype second. The
// result is null when there is neither.
QVStackViewItemContainer* QVStackView::prototypeViewForStack(qv::Object& object)
{
    QVStackViewDataSource* source = m_dataSource.get();
    if (source && m_methods.testFlag(QVStackViewDataSourceMethod::PrototypeViewForStack)) {
        if (QVStackViewItemContainer* view = source->prototypeViewForStack(*this, object))
            return view;
    }
    return m_itemPrototype.data();
}

void QVStackView::stackWillBePictured(qv::Object& object)
{
    if (QVStackViewDataSource* source = m_dataSource.get(); source && m_methods.testFlag(QVStackViewDataSourceMethod::WillPictureStack))
        source->stackViewWillPictureStack(*this, object);
}

// Copies of the former prototype are dropped at once. The stacks are not laid out again here, so
// their items keep the old view until they are refreshed.
void QVStackView::setItemPrototype(QVStackViewItemContainer* prototype)
{
    m_itemPrototype = prototype;
    m_copyPool.clear();
    if (prototype) {
        m_cellSize = prototype->size().toSizeF();
        recomputeDerivedValues();
    }
}

// m_itemIndex holds positions in m_items keyed by object address, so the two must be replaced
// together.
QVStackViewItem* QVStackView::itemForObject(const qv::Object& object) const
{
    const auto found = m_itemIndex.find(&object);
    return found == m_itemIndex.end() ? nullptr : m_items[found->second].ptr();
}

void QVStackView::reloadStack(qv::Object& object)
{
    QVStackViewItem* item = itemForObject(object);
    if (!item)
        return;
    refreshStack(*item);
    update();
    layoutStacks(layoutWidth(), 0, QVAnimatedCellLayout::ImmediateMotion);
    updateFrameSize();
}

// For changed contents only: the picture is made again, but size, prototype and place stay as they
// were. reloadStack() is the one to call when those may differ.
void QVStackView::updateStack(qv::Object& object)
{
    if (QVStackViewItem* item = itemForObject(object)) {
        item->cell().invalidateCache();
        if (m_cellLayout.containsCell(item->cell()))
            update(m_cellLayout.frameOfCell(item->cell()).toAlignedRect());
    }
}

void QVStackView::updateAllStacks()
{
    m_copyPool.clear();
    for (const auto& item : m_items)
        updateStack(item->representedObject());
}

QPointF QVStackView::originForStack(qv::Object& object) const
{
    QVStackViewItem* item = itemForObject(object);
    return item ? item->frameOrigin() : QPointF();
}

// Margins and spacing round down while the cell size rounds up, so a picture is never wider than
// its column: at scale 0.75 a margin of 10 becomes 7 and a cell width of 150 becomes 113.
void QVStackView::recomputeDerivedValues()
{
    const auto scaledDown = [this](QSizeF size) {
        return QSizeF(std::max(0.0, std::floor(size.width() * m_scaleFactor)), std::max(0.0, std::floor(size.height() * m_scaleFactor)));
    };
    m_scaledMargin = scaledDown(m_margin);
    m_scaledSpacing = scaledDown(m_intercellSpacing);
    QSizeF largest(0, 0);
    for (const auto& item : m_items) {
        // Width and height are maximised separately: views of 100 by 80 and 60 by 120 give a cell
        // of 100 by 120.
        if (QVStackViewItemContainer* view = item->view())
            largest = largest.expandedTo(view->size().toSizeF());
    }
    if (largest.isNull())
        largest = m_itemPrototype ? m_itemPrototype->size().toSizeF() : QSizeF(0, 0);
    m_cellSize = largest;
    m_scaledCellSize = QSizeF(std::ceil(m_cellSize.width() * m_scaleFactor), std::ceil(m_cellSize.height() * m_scaleFactor));
}

// A fixed number of columns gives a width at which layoutStacks() wraps after exactly that many.
// Three columns of 100 with spacing 10 and margin 20 give 370: the third stack ends at 340 and a
// fourth would not fit. Otherwise the viewport's width decides, and without a scroll area 0 puts
// each stack on a row of its own.
double QVStackView::layoutWidth() const
{
    if (m_numberOfColumns > 0) {
        return std::ceil(2 * m_scaledMargin.width()
            + static_cast<double>(m_numberOfColumns) * (m_scaledCellSize.width() + m_scaledSpacing.width()));
    }
    QAbstractScrollArea* area = enclosingScrollArea();
    return area ? area->viewport()->width() : 0;
}

// Has two results: the scaled frame it returns, and the unscaled frame it stores in the item for
// originForStack() and others. `point` is the grid position and is ignored in the free-form style.
QRectF QVStackView::scaledFrameForStackViewItem(QVStackViewItem& item, QPointF point)
{
    QSizeF size = item.targetFrame().size();
    if (size.isNull() && item.view())
        size = item.view()->originalSize();
    const QSizeF scaled(std::ceil(size.width() * m_scaleFactor), std::ceil(size.height() * m_scaleFactor));
    QPointF targetOrigin = item.targetFrame().topLeft();
    QPointF origin;
    if (m_style == FreeFormStyle) {
        origin = { std::round(targetOrigin.x() * m_scaleFactor), std::round(targetOrigin.y() * m_scaleFactor) };
    } else {
        // Division by the scale brings the grid position back to board units, so the scale must
        // not be 0: (20, 20) at scale 0.5 is stored as (40, 40). The centring below affects only
        // the returned frame.
        targetOrigin = { std::round(point.x() / m_scaleFactor), std::round(point.y() / m_scaleFactor) };
        origin = point;
        // A narrow stack is centred in its column; a short one sits at the top of its row.
        if (m_scaledCellSize.width() > scaled.width())
            origin.rx() += std::ceil((m_scaledCellSize.width() - scaled.width()) * 0.5);
    }
    item.setFrame({ targetOrigin, size });
    return { origin, scaled };
}

void QVStackView::layoutStacks(double width, double duration, int motion)
{
    double x = m_scaledMargin.width();
    double y = m_scaledMargin.height();
    QRectF covered;
    std::vector<QVStackCell*> order;
    order.reserve(m_items.size());
    for (size_t index = 0; index < m_items.size(); ++index) {
        QVStackViewItem& item = m_items[index];
        QVStackCell& cell = item.cell();
        // The margins added by boundsForDrawingRect() depend on this scale, so it has to be set
        // first.
        cell.setScaleFactor(m_scaleFactor);
        const QRectF frame = cell.boundsForDrawingRect(scaledFrameForStackViewItem(item, { x, y }));
        // The last argument of placeCell() is the cell's parameter, which draw() takes as opacity.
        // Immediate placement shows the stack fully; the animated branch brings new ones in from
        // 0.
        if (motion == QVAnimatedCellLayout::ImmediateMotion) {
            m_cellLayout.placeCell(cell, frame, 1);
        } else {
            // A cell that was absent is added invisible and needs no further check. One already
            // there is compared with its new row, except while it is being dragged.
            if (!m_cellLayout.addCellIfAbsent(cell, frame, 0) && m_cellLayout.frameOfCell(cell).y() != frame.y()
                && !m_draggedIndexes.containsIndex(static_cast<qint64>(index))) {
                // A stack that changes rows vanishes and fades in at its new place.
                m_cellLayout.placeCell(cell, frame, 0);
            }
            m_cellLayout.moveCellFrame(cell, frame, duration, motion);
            m_cellLayout.moveCellParameter(cell, 1, duration, motion);
        }
        covered = covered.isNull() ? frame : covered.united(frame);
        order.push_back(&cell);

        x += m_scaledCellSize.width() + m_scaledSpacing.width();
        // Wraps when the next stack and the right margin would pass the width. The test follows
        // the placement, so each row holds at least one stack however narrow the board is.
        if (x + m_scaledCellSize.width() + m_scaledMargin.width() > width) {
            y += m_scaledCellSize.height() + m_scaledSpacing.height();
            x = m_scaledMargin.width();
        }
    }
    m_cellLayout.orderCells(order, true);
    m_contentSize = QSizeF(covered.width() + m_scaledMargin.width(), covered.height() + m_scaledMargin.height());
    // An open editor has to follow its stack to the new place.
    layoutEditView();
}

// The board is never smaller than the viewport, so empty space beside the stacks belongs to it as
// well.
void QVStackView::updateFrameSize()
{
    QSizeF size = m_contentSize;
    if (QAbstractScrollArea* area = enclosingScrollArea())
        size = size.expandedTo(area->viewport()->size().toSizeF());
    // Saturated: a widget is at most QWIDGETSIZE_MAX a side, and a larger double would not fit an int.
    const auto side = [](double value) { return static_cast<int>(std::clamp(std::ceil(value), 0.0, double(QWIDGETSIZE_MAX))); };
    resize(side(size.width()), side(size.height()));
}

void QVStackView::redrawArea(const QRectF& area)
{
    const QRect dirty = area.toAlignedRect().adjusted(-1, -1, 1, 1);
    // Inside a scroll area only what the viewport shows needs painting; scrolling paints the rest.
    if (QAbstractScrollArea* scrollArea = enclosingScrollArea()) {
        // The board's position in the viewport is the negative of the scroll offset: scrolled down
        // by 200 its y is -200, and the visible part starts at 200 in its own coordinates.
        if (!dirty.intersects(QRect(-pos(), scrollArea->viewport()->size())))
            return;
    }
    update(dirty);
}

QAbstractScrollArea* QVStackView::enclosingScrollArea() const
{
    QWidget* viewport = parentWidget();
    auto* area = viewport ? qobject_cast<QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
    // Having a scroll area as grandparent is not enough; the parent must be its viewport, or the
    // sizes read from it would not apply to the board.
    return area && area->viewport() == viewport ? area : nullptr;
}

void QVStackView::setNumberOfColumns(quint64 columns)
{
    // Zero means no fixed number: layoutWidth() then follows the viewport.
    m_numberOfColumns = columns;
    recomputeDerivedValues();
    layoutStacks(layoutWidth(), 0, QVAnimatedCellLayout::ImmediateMotion);
    updateFrameSize();
}

void QVStackView::setStackViewStyle(Style style)
{
    m_style = style;
    recomputeDerivedValues();
    layoutStacks(layoutWidth(), m_duration, m_motion);
    updateFrameSize();
}

void QVStackView::setScaleFactor(double scale)
{
    if (scale != m_scaleFactor) {
        m_needsScaleBackgroundImage = true;
        // Filtering every visible picture to its new size would hold up the step; that waits until the
        // steps stop.
        m_zoomSettleTimer.start();
    }
    m_scaleFactor = scale;
    recomputeDerivedValues();
    layoutStacks(layoutWidth(), 0, QVAnimatedCellLayout::ImmediateMotion);
    updateFrameSize();
    update();
}

// Compares cells by identity in a linear search; callers must handle NotFound, as a cell can
// outlast its place on the board.
qint64 QVStackView::stackIndexForCell(const QVStackCell& cell) const
{
    for (size_t index = 0; index < m_items.size(); ++index) {
        if (&m_items[index]->cell() == &cell)
            return static_cast<qint64>(index);
    }
    return qv::NotFound;
}

// Raises a range exception for a bad index instead of returning null, so a possible NotFound must
// be checked before calling this or gridRectForIndex().
QVStackCell& QVStackView::cellForStackIndex(qint64 index) const
{
    if (index < 0 || index >= static_cast<qint64>(m_items.size()))
        qv::raiseRange(QStringLiteral("stack index %1 beyond %2").arg(index).arg(m_items.size()));
    return m_items[static_cast<size_t>(index)]->cell();
}

QRectF QVStackView::gridRectForIndex(qint64 index) const
{
    return m_cellLayout.frameOfCell(cellForStackIndex(index));
}

qint64 QVStackView::gridIndexForPoint(QPointF point, QRectF* gridRect) const
{
    QVStackCell* cell = m_cellLayout.cellAtPoint(point, gridRect);
    return cell ? stackIndexForCell(*cell) : qv::NotFound;
}

// m_selectionIndexes is what counts; the cells' highlighted flags are copies of it and have to be
// renewed after each change. Nothing is repainted here.
void QVStackView::showSelectionInCells()
{
    for (size_t index = 0; index < m_items.size(); ++index)
        m_items[index]->cell().setHighlighted(m_selectionIndexes.containsIndex(static_cast<qint64>(index)));
}

void QVStackView::followBaseOpacity()
{
    // The base colour goes under every paint, so with an opaque one the board covers all it shows and
    // nothing behind it (the scroll area's viewport) need be painted.
    setAttribute(Qt::WA_OpaquePaintEvent, palette().color(QPalette::Base).alpha() == 255);
}

void QVStackView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // An opaque background hides the base colour: it is not filled in vain under it.
    if (!backgroundIsOpaque())
        painter.fillRect(event->rect(), palette().color(QPalette::Base));
    // No exception may leave a Qt event handler: a stack that cannot be pictured stops this paint only.
    try {
        drawBackgroundInRect(painter, event->rect());
        m_cellLayout.draw(painter, event->rect(), this);
        // The selection band goes over the stacks and under the drop indicator. A band without
        // width or height is not drawn, and the half-pixel shift aligns its outline with whole
        // pixels.
        if (m_selectionRect.width() > 0 && m_selectionRect.height() > 0) {
            QColor band = palette().color(QPalette::Highlight);
            band.setAlphaF(0.2F);
            painter.fillRect(m_selectionRect.translated(0.5, 0.5), band);
            band.setAlphaF(0.4F);
            painter.setPen(QPen(band, 1));
            painter.drawRect(m_selectionRect.translated(0.5, 0.5));
        }
        drawDropIndicator(painter);
        drawNavigationGuide(painter, event->rect());
    } catch (const qv::Exception& error) {
        qWarning("WARNING: the board could not draw a stack: %s", error.what());
    }
    // The fonts and colours the pictures were drawn with are read again for the next paint.
    m_copyPool.forgetPicturers();
}

bool QVStackView::event(QEvent* event)
{
    // A board put into another scroll area must follow the new viewport's size, so the event
    // filter moves to the new parent.
    if (event->type() == QEvent::ParentChange)
        watchParent();
    if (event->type() == QEvent::PaletteChange)
        followBaseOpacity();
    return QWidget::event(event);
}

// The board follows its superview's size itself (no default autoresizing).
void QVStackView::watchParent()
{
    // The old filter goes first; otherwise the former parent's events would still reach the board.
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    m_watchedParent = parentWidget();
    if (m_watchedParent)
        m_watchedParent->installEventFilter(this);
}

// Serves two kinds of watched widgets: the open editor with its children, and the parent.
// Returning true for a key that was an editor command keeps it from the editor; other events
// continue to the base class.
bool QVStackView::eventFilter(QObject* watched, QEvent* event)
{
    // The widget test comes first because the cast to QWidget is valid only after it.
    if (m_editView && watched->isWidgetType() && (watched == m_editView.get() || m_editView->isAncestorOf(static_cast<QWidget*>(watched)))) {
        if (event->type() == QEvent::KeyPress && editorCommand(static_cast<QKeyEvent*>(event)))
            return true;
        // Focus leaving the editor ends the edit, keeping what was typed; where it went is known only
        // once the change is complete.
        if (event->type() == QEvent::FocusOut && !m_abortingEditing)
            QMetaObject::invokeMethod(this, &QVStackView::endEditingIfFocusLeft, Qt::QueuedConnection);
    }
    if (watched == m_watchedParent && event->type() == QEvent::Resize) {
        // Only the grid depends on the width. In both styles the board's own size must still grow
        // or shrink with the viewport.
        if (m_style == GridStyle)
            layoutStacks(layoutWidth(), 0, QVAnimatedCellLayout::ImmediateMotion);
        updateFrameSize();
    }
    return QWidget::eventFilter(watched, event);
}
