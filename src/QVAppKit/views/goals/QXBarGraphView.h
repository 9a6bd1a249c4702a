#pragma once

// A row of vertical bars, one per value, standing on the bottom edge from the left edge on, each coloured
// on its own; one bar may be selected with the mouse (a click anywhere in its column, a drag sweeps) or
// the arrow keys, Return clears the selection.
//
// `QXBarGraphShapeLayer` holds the bars: values, colours, the selected index, and lays them out (slot =
// width / n; a bar is slot - 1 wide when the slot is wider than 6 points, else the full slot; height
// value / maxValue of the height, 2 points for a value of 0). `QXBarGraphView` paints the layer's bars as
// rounded rectangles and turns input into selections; the layer tells its delegate of every selection it
// is given, also when nothing changed, and the view passes that on to its own delegate.
//
// Main thread only.

#include "platform/foundation/Value.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <limits>

inline const QString QXBarGraphSelectionDidChangeNotification = QStringLiteral("QXBarGraphSelectionDidChangeNotification");

class QXBarGraphShapeLayer;
class QXBarGraphView;

// A selection notice: its name and the layer it is about.
struct QXBarGraphSelectionNotification {
    QString name;
    QXBarGraphShapeLayer* object { nullptr };
};

class QXBarGraphShapeLayerDelegate {
public:
    virtual ~QXBarGraphShapeLayerDelegate() = default;
    virtual void barGraphShapeLayerSelectionDidChange(const QXBarGraphSelectionNotification& notification) = 0;
};

class QXBarGraphViewDelegate {
public:
    virtual ~QXBarGraphViewDelegate() = default;
    // Null after Return cleared the selection (the layer's notice came first).
    virtual void barGraphViewSelectionDidChange(const QXBarGraphSelectionNotification* notification) = 0;
};

class QXBarGraphShapeLayer {
public:
    static constexpr qint64 NoSelection = std::numeric_limits<qint64>::max();

    // One laid-out bar.
    struct Bar {
        QRectF rect; // in a flipped frame (y down), standing on the bottom edge
        QColor color;
    };

    const QList<double>& bars() const { return m_bars; }
    // Stores the values and recomputes maxValue (the largest value, 1 when none is above 0).
    void setBars(const QList<double>& bars);
    const QList<QColor>& barColors() const { return m_barColors; }
    void setBarColors(const QList<QColor>& colors) { m_barColors = colors; }
    qint64 selectedBarIndex() const { return m_selectedBarIndex; }
    // Stores the index and tells the delegate, on every call.
    void setSelectedBarIndex(qint64 index);
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double barLineWidth() const { return m_barLineWidth; }
    void setBarLineWidth(double width) { m_barLineWidth = width; }
    double barGapWidth() const { return m_barGapWidth; }
    void setBarGapWidth(double width) { m_barGapWidth = width; }
    QColor colorForBarValue(double value) const;
    // The colour bar i shows now: the selection colour, its own colour when the counts match, else grey.
    QColor colorOfBar(qint64 index) const;

    // The bars laid out in a frame of that size.
    QList<Bar> layoutBars(const QSizeF& size) const;
    // The bar whose column holds x (a point in a gap finds the bar to its left), or NotFound.
    qint64 barIndexAtX(double x, const QSizeF& size) const;

    void setDelegate(QXBarGraphShapeLayerDelegate* delegate) { m_delegate = delegate; } // unowned

private:
    qint64 columnAtX(double x, const QSizeF& size) const;

    QList<double> m_bars;
    QList<QColor> m_barColors;
    qint64 m_selectedBarIndex { NoSelection };
    double m_maxValue { 1 };
    double m_barLineWidth { 4 };
    double m_barGapWidth { 2 };
    QXBarGraphShapeLayerDelegate* m_delegate { nullptr };
};

class QXBarGraphView : public QWidget, public QXBarGraphShapeLayerDelegate {
public:
    explicit QXBarGraphView(QWidget* parent = nullptr);

    QXBarGraphShapeLayer& graphLayer() { return m_layer; }
    void setDelegate(QXBarGraphViewDelegate* delegate) { m_delegate = delegate; } // unowned
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable) { m_selectable = selectable; }

    const QList<double>& bars() const { return m_layer.bars(); }
    void setBars(const QList<double>& bars);
    const QList<QColor>& barColors() const { return m_layer.barColors(); }
    void setBarColors(const QList<QColor>& colors);
    qint64 selectedIndex() const { return m_layer.selectedBarIndex(); }
    void setSelectedIndex(qint64 index);

    void selectBarAtPoint(const QPointF& point);
    void moveLeft();
    void moveRight();
    void insertNewline();

    void barGraphShapeLayerSelectionDidChange(const QXBarGraphSelectionNotification& notification) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QXBarGraphShapeLayer m_layer;
    QXBarGraphViewDelegate* m_delegate { nullptr };
    bool m_selectable { true };
};
