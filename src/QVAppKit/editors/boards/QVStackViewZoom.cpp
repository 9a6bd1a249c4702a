// Zooming the board in fixed steps or to fit, the overview with its navigation guide, and the tiled
// background that scales with the board.

#include "QVAppKit/editors/boards/QVCorkTile.h"
#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/boards/QVImageOpacity.h"
#include "platform/foundation/RegularFile.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include <array>
#include <cmath>

namespace {

constexpr std::array<double, 10> ZoomSteps { 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0 };
constexpr double MinimumZoom = 0.1;
constexpr double MaximumZoom = 1.0;
// Steps are compared with this slack, so a factor computed as 0.1 * 3 counts as the step 0.3.
constexpr double StepSlack = 1e-9;
// Fitting leaves this much of the visible area free on each axis.
constexpr double FitInset = 16;
// A background tile larger than this is not read.
constexpr qint64 MaximumTileFileSize = qint64(32) << 20;

} // namespace

std::optional<double> QVStackView::zoomStepAbove(double factor)
{
    for (double step : ZoomSteps) {
        if (step > factor + StepSlack)
            return step;
    }
    return std::nullopt;
}

std::optional<double> QVStackView::zoomStepBelow(double factor)
{
    for (auto step = ZoomSteps.rbegin(); step != ZoomSteps.rend(); ++step) {
        if (*step < factor - StepSlack)
            return *step;
    }
    return std::nullopt;
}

void QVStackView::applyZoom(double factor)
{
    QVStackViewDataSource* source = m_dataSource.get();
    if (source && m_methods.testFlag(QVStackViewDataSourceMethod::SetScaleFactor))
        source->setScaleFactor(*this, factor);
    else
        setScaleFactor(factor);
}

void QVStackView::settleZoom()
{
    m_zoomSettleTimer.stop();
    update();
}

void QVStackView::zoomIn()
{
    removeNavigationGuide();
    if (const std::optional<double> step = zoomStepAbove(m_scaleFactor))
        applyZoom(*step);
    else
        QApplication::beep();
    if (!m_selectionIndexes.isEmpty())
        scrollIndexToVisible(m_selectionIndexes.firstIndex());
}

void QVStackView::zoomOut()
{
    removeNavigationGuide();
    if (const std::optional<double> step = zoomStepBelow(m_scaleFactor))
        applyZoom(*step);
    else
        QApplication::beep();
}

void QVStackView::zoomActualSize()
{
    removeNavigationGuide();
    applyZoom(MaximumZoom);
    if (!m_selectionIndexes.isEmpty())
        scrollIndexToVisible(m_selectionIndexes.firstIndex());
}

QSizeF QVStackView::fitVisibleSize() const
{
    const QAbstractScrollArea* area = enclosingScrollArea();
    const QSizeF visible = area ? area->viewport()->size().toSizeF() : size().toSizeF();
    return { visible.width() - FitInset, visible.height() - FitInset };
}

double QVStackView::fitWidthScaleFactor(QSizeF visible, QSizeF cell, QSizeF margin)
{
    const double columnWidth = cell.width() + 2 * margin.width();
    const double factor = columnWidth > 0 ? visible.width() / columnWidth : MaximumZoom;
    return std::clamp(factor, MinimumZoom, MaximumZoom);
}

double QVStackView::fitPageScaleFactor(QSizeF visible, QSizeF cell, QSizeF margin, QSizeF spacing, qint64 count)
{
    double factor = fitWidthScaleFactor(visible, cell, margin);
    // A visible area too small for even the smallest step still gets it: the factor stays positive.
    if (factor <= MinimumZoom)
        return MinimumZoom;
    for (qint64 columns = 1;; ++columns) {
        const double scaledMargin = std::max(0.0, std::floor(margin.height() * factor));
        const double scaledSpacing = std::max(0.0, std::floor(spacing.height() * factor));
        const double rowHeight = std::ceil(cell.height() * factor);
        const double rows = std::ceil(static_cast<double>(count) / static_cast<double>(columns));
        if (visible.height() >= 2 * scaledMargin + rows * (rowHeight + scaledSpacing))
            return factor;
        const double width = static_cast<double>(columns + 1) * cell.width() + 2 * margin.width() + static_cast<double>(columns) * spacing.width();
        // More columns never zoom beyond full size, even when the first estimate was capped there.
        factor = std::clamp(visible.width() / width, MinimumZoom, MaximumZoom);
        if (factor <= MinimumZoom)
            return MinimumZoom;
    }
}

void QVStackView::zoomFitWidth()
{
    applyZoom(fitWidthScaleFactor(fitVisibleSize(), m_cellSize, m_margin));
    if (!m_selectionIndexes.isEmpty())
        scrollIndexToVisible(m_selectionIndexes.firstIndex());
}

void QVStackView::zoomFitPage()
{
    applyZoom(fitPageScaleFactor(fitVisibleSize(), m_cellSize, m_margin, m_intercellSpacing, static_cast<qint64>(m_items.size())));
    if (!m_selectionIndexes.isEmpty())
        scrollIndexToVisible(m_selectionIndexes.firstIndex());
}

// Navigation guide --------------------------------------------------------------------------------------

void QVStackView::removeNavigationGuide()
{
    if (m_navigationGuide.isEmpty())
        return;
    m_navigationGuide = QRectF();
    m_isMovingNavigationGuide = false;
    update();
}

void QVStackView::navigateOut()
{
    const QSizeF bounds = size().toSizeF();
    const QAbstractScrollArea* area = enclosingScrollArea();
    if (!area || bounds.isEmpty())
        return;
    const QRectF visible = QRectF(-pos().toPointF(), area->viewport()->size().toSizeF()).intersected(rect().toRectF());
    const double across = visible.width() < bounds.width() ? visible.width() / bounds.width() : 1;
    const double down = visible.height() < bounds.height() ? visible.height() / bounds.height() : 1;
    const double ratio = std::min(across, down);
    const double factor = std::max(m_scaleFactor * ratio, MinimumZoom);
    if (factor == m_scaleFactor)
        return;
    setScaleFactor(factor);
    m_navigationGuide = QRectF(visible.topLeft() * ratio, visible.size() * ratio);
    update();
}

void QVStackView::navigateIn()
{
    const QSizeF bounds = size().toSizeF();
    if (m_navigationGuide.isEmpty() || bounds.isEmpty())
        return;
    const double across = m_navigationGuide.width() < bounds.width() ? m_navigationGuide.width() / bounds.width() : 1;
    const double down = m_navigationGuide.height() < bounds.height() ? m_navigationGuide.height() / bounds.height() : 1;
    // The board's size is whole pixels, so the guide's ratio to it is not exact: coming back from the
    // overview must not go beyond the largest zoom.
    const double factor = std::clamp(m_scaleFactor / std::max(across, down), MinimumZoom, MaximumZoom);
    if (factor == m_scaleFactor)
        return;
    // The guide's corner on the board as it will be drawn at the new factor.
    const QPointF target = m_navigationGuide.topLeft() / m_scaleFactor * factor;
    removeNavigationGuide();
    setScaleFactor(factor);
    if (QAbstractScrollArea* area = enclosingScrollArea()) {
        area->horizontalScrollBar()->setValue(static_cast<int>(std::round(target.x())));
        area->verticalScrollBar()->setValue(static_cast<int>(std::round(target.y())));
    }
    update();
}

void QVStackView::toggleNavigationGuide()
{
    if (m_navigationGuide.isEmpty())
        navigateOut();
    else
        navigateIn();
}

bool QVStackView::pressNavigationGuide(QMouseEvent* event)
{
    if (m_navigationGuide.isEmpty())
        return false;
    // While the guide is shown presses never select or edit.
    if (event->button() == Qt::LeftButton && m_navigationGuide.contains(event->position())) {
        m_isMovingNavigationGuide = true;
        m_lastMouseLocation = event->position();
    }
    return true;
}

bool QVStackView::dragNavigationGuide(QMouseEvent* event)
{
    if (!m_isMovingNavigationGuide)
        return !m_navigationGuide.isEmpty();
    const QRectF before = m_navigationGuide;
    QRectF moved = before.translated(event->position() - m_lastMouseLocation);
    m_lastMouseLocation = event->position();
    moved.moveRight(std::min(moved.right(), static_cast<double>(width())));
    moved.moveBottom(std::min(moved.bottom(), static_cast<double>(height())));
    moved.moveLeft(std::max(moved.left(), 0.0));
    moved.moveTop(std::max(moved.top(), 0.0));
    m_navigationGuide = moved;
    update(before.united(moved).toAlignedRect().adjusted(-2, -2, 2, 2));
    return true;
}

bool QVStackView::releaseNavigationGuide(QMouseEvent* event)
{
    if (!m_isMovingNavigationGuide)
        return !m_navigationGuide.isEmpty();
    m_isMovingNavigationGuide = false;
    if (event->modifiers() & Qt::AltModifier)
        toggleNavigationGuide();
    return true;
}

void QVStackView::drawNavigationGuide(QPainter& painter, const QRect& area) const
{
    if (m_navigationGuide.isEmpty())
        return;
    // One layer: shade everything, cut the guide clear so its stacks show unshaded, then frame it.
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter shade(&layer);
    shade.translate(-area.topLeft());
    shade.fillRect(area, QColor::fromRgbF(0, 0, 0, 0.4F));
    shade.setCompositionMode(QPainter::CompositionMode_Source);
    shade.fillRect(m_navigationGuide, Qt::transparent);
    shade.setCompositionMode(QPainter::CompositionMode_SourceOver);
    shade.setPen(QPen(Qt::white, 2));
    shade.setBrush(Qt::NoBrush);
    shade.drawRect(m_navigationGuide);
    shade.end();
    painter.drawImage(area.topLeft(), layer);
}

// Background ------------------------------------------------------------------------------------------

void QVStackView::setShouldUseBackgroundImage(bool use)
{
    m_useBackgroundImage = use;
    update();
}

void QVStackView::setBackgroundImagePath(const QString& path)
{
    m_backgroundImagePath = path;
    if (!path.isNull()) {
        m_needsScaleBackgroundImage = true;
        m_needsReadBackgroundImage = true;
    }
    update();
}

void QVStackView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void QVStackView::rebuildBackgroundImage()
{
    // A new zoom only scales the tile; the file is read again only when the path was set.
    if (m_needsReadBackgroundImage || m_backgroundTile.isNull()) {
        m_backgroundTile = QImage();
        if (!m_backgroundImagePath.isEmpty()) {
            // Read with a bound: the path comes from project data and may name anything.
            if (const qv::Result<QByteArray> data = qv::RegularFile::read(m_backgroundImagePath, MaximumTileFileSize))
                m_backgroundTile = QImage::fromData(*data);
            m_backgroundTileSource = m_backgroundImagePath;
        }
        if (m_backgroundTile.isNull()) {
            m_backgroundTile = QVCorkTile();
            m_backgroundTileSource = BuiltInBackgroundTile;
        }
        m_needsReadBackgroundImage = false;
    }
    // The tile is scaled once per factor: a brush with a scaling transform would filter every pixel of
    // every paint.
    if (m_scaleFactor == 1.0) {
        m_backgroundBrush = QBrush(m_backgroundTile);
        m_backgroundBrushIsOpaque = QVImageIsOpaque(m_backgroundTile);
    } else {
        const QSize size(std::max(1, qRound(m_backgroundTile.width() * m_scaleFactor)), std::max(1, qRound(m_backgroundTile.height() * m_scaleFactor)));
        const QImage scaled = m_backgroundTile.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_backgroundBrush = QBrush(QPixmap::fromImage(scaled));
        m_backgroundBrushIsOpaque = QVImageIsOpaque(scaled);
    }
    m_needsScaleBackgroundImage = false;
}

bool QVStackView::backgroundIsOpaque()
{
    if (!m_useBackgroundImage)
        return m_backgroundColor.alpha() == 255;
    if (m_needsScaleBackgroundImage)
        rebuildBackgroundImage();
    return m_backgroundBrushIsOpaque;
}

void QVStackView::drawBackgroundInRect(QPainter& painter, const QRectF& rect)
{
    if (!m_useBackgroundImage) {
        painter.fillRect(rect, m_backgroundColor);
        return;
    }
    if (m_needsScaleBackgroundImage)
        rebuildBackgroundImage();
    painter.fillRect(rect, m_backgroundBrush);
}
