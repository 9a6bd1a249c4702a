#include "QVAppKit/editors/boards/QVCorkTile.h"

#include <QPainter>

#include <cstdint>

namespace {

constexpr int TileSize = 128;
constexpr int GrainCount = 1400;

// A fixed sequence, so the tile is the same on every run.
struct Grains {
    std::uint32_t state = 0x2545F491U;
    int next(int bound)
    {
        state = state * 1664525U + 1013904223U;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(bound));
    }
};

QImage drawCorkTile()
{
    QImage tile(TileSize, TileSize, QImage::Format_RGB32);
    tile.fill(QColor(190, 142, 92));
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    Grains grains;
    for (int i = 0; i < GrainCount; ++i) {
        const QPointF centre(grains.next(TileSize), grains.next(TileSize));
        const double radius = 0.6 + grains.next(20) / 10.0;
        // Dark pits and pale flecks over the mid brown.
        const int shade = grains.next(3);
        const QColor color = shade == 0 ? QColor(120, 80, 45, 170) : shade == 1 ? QColor(150, 104, 62, 150)
                                                                                : QColor(222, 182, 128, 140);
        painter.setBrush(color);
        // Each grain is drawn again across the edges it crosses, so the tile repeats without seams.
        for (int dx : { -TileSize, 0, TileSize }) {
            for (int dy : { -TileSize, 0, TileSize })
                painter.drawEllipse(centre + QPointF(dx, dy), radius, radius * 0.8);
        }
    }
    return tile;
}

} // namespace

QImage QVCorkTile()
{
    // Drawn once per process: every board shares it.
    static const QImage tile = drawCorkTile();
    return tile;
}
