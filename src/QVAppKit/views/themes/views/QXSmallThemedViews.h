#pragma once

// Small views the standard widgets do not draw:
// - `QVTransparentPanel`: a frameless, see-through window the user moves by dragging its background; its
//   top edge never rises above the top of the primary screen.
// - `QXPopover`: a popover whose whole background takes a chosen colour (set before or after it opens).
// - `QVBackgroundImageView`: an image stretched over the bounds, or a plain colour (white by default)
//   without one, or nothing when the colour is cleared.

#include "platform/ui/popover/Popover.h"

#include <QColor>
#include <QImage>
#include <QWidget>

class QVTransparentPanel : public QWidget {
public:
    explicit QVTransparentPanel(QWidget* parent = nullptr);

    // Where a dragged panel goes for a pointer at `globalPointer`: kept below the primary screen's top.
    QPoint constrainedOrigin(const QPoint& globalPointer) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint m_initialLocation;
};

class QXPopover : public qv::Popover {
public:
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    void showRelativeToRect(const QRect& rect, QWidget* view, qv::RectEdge preferredEdge);

private:
    void applyBackgroundColor();

    QColor m_backgroundColor;
};

class QVBackgroundImageView : public QWidget {
public:
    explicit QVBackgroundImageView(QWidget* parent = nullptr);

    QImage backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(const QImage& image) { m_backgroundImage = image; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_backgroundImage;
    QColor m_backgroundColor { Qt::white };
};
