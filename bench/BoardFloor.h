#pragma once

// The floor of the board benchmarks: a QGraphicsView showing plain rectangles where a board's grid puts
// its cards (16-point margin, cells of the cards' size 16 apart, as many columns as the width holds), over
// the board's own cork background, laid out and painted once; then scrolled down one screen in painted
// steps, or zoomed out one step.

#include "QVAppKit/editors/boards/QVCorkTile.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>

#include <algorithm>

#include "ScrollPainting.h"

namespace qvbench {

enum class BoardWork { Build,
    Scroll,
    Zoom };

// Moves the area down by one screen in `steps` painted steps.
inline void scrollOneScreen(QAbstractScrollArea& area, int steps)
{
    scrollPainting(area, area.viewport()->height() / steps, steps);
}

// Whether the scene held every rectangle.
inline bool graphicsViewOfCards(int count, QSize viewport, BoardWork work, int scrollSteps, QSize card = QSize(128, 128))
{
    constexpr int Margin = 16;
    constexpr int Spacing = 16;
    const int columns = std::max(1, (viewport.width() - 2 * Margin + Spacing) / (card.width() + Spacing));
    QGraphicsScene scene;
    for (int i = 0; i < count; ++i)
        scene.addRect(Margin + (i % columns) * (card.width() + Spacing), Margin + (i / columns) * (card.height() + Spacing), card.width(), card.height(),
            QPen(Qt::gray), QBrush(Qt::white));
    QGraphicsView view(&scene);
    // The board's own background under the rectangles, as the board shows it.
    view.setBackgroundBrush(QBrush(QVCorkTile()));
    view.resize(viewport);
    view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view.show();
    view.viewport()->grab();
    if (work == BoardWork::Scroll)
        scrollOneScreen(view, scrollSteps);
    if (work == BoardWork::Zoom) {
        view.scale(0.9, 0.9);
        view.viewport()->grab();
    }
    return scene.items().size() == count;
}

} // namespace qvbench
