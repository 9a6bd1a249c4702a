#pragma once

// A view that draws a one-point border on some of its edges: the mask's bits name them (1 top, 2 left,
// 4 bottom, 8 right) and the border colour draws them.

#include <QColor>

class QXBorderedView {
public:
    virtual ~QXBorderedView() = default;
    virtual unsigned borderMask() const = 0;
    virtual void setBorderMask(unsigned mask) = 0;
    virtual QColor borderColor() const = 0;
    virtual void setBorderColor(const QColor& color) = 0;
};
