#pragma once

// A scroll area that keeps a document narrower than itself centred horizontally (pages narrower than
// the window stay in the middle); a wider document scrolls as usual, and the vertical axis is the
// scroll area's own.

#include <QScrollArea>

class QXCenteringClipView : public QScrollArea {
public:
    explicit QXCenteringClipView(QWidget* parent = nullptr);

    // The visible rectangle for a proposed one over a document of that width: when the rectangle is wider,
    // its x becomes half of (document width - rectangle width), rounded half away from zero (negative,
    // so the document sits in the middle).
    static QRectF constrainBoundsRect(const QRectF& proposed, double documentWidth);
    // The visible rectangle in the document's coordinates now.
    QRectF visibleBounds() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centerDocument();
};
