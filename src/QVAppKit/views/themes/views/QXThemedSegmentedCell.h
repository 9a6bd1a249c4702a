#pragma once

// A segmented control of the themed bars drawn flat: only each segment's contents (its image, else its
// title), never a bezel, a background or a border. The selected segments show their contents in the
// theme's selected button colour, the others in its button colour; a segment held down is darkened like a
// pressed themed button. The border mask and colour are kept for the owner, which draws the bar around the
// control; the control itself draws neither.
//
// Segments share the width equally unless given a width of their own. Choosing a segment selects it
// (one at a time, any number, or none for a momentary control) and then calls the action with its index.

#include <QIcon>
#include <QList>
#include <QWidget>

#include <functional>

class QXThemedSegmentedCell : public QWidget {
public:
    enum class TrackingMode { SelectOne,
        SelectAny,
        Momentary };

    explicit QXThemedSegmentedCell(QWidget* parent = nullptr);

    int segmentCount() const { return int(m_segments.size()); }
    void setSegmentCount(int count);
    QString label(int segment) const;
    void setLabel(int segment, const QString& label);
    QIcon image(int segment) const;
    void setImage(int segment, const QIcon& image);
    // 0: an equal share of what the fixed widths leave.
    int segmentWidth(int segment) const;
    void setSegmentWidth(int segment, int width);

    TrackingMode trackingMode() const { return m_trackingMode; }
    void setTrackingMode(TrackingMode mode) { m_trackingMode = mode; }
    bool isSelected(int segment) const;
    void setSelected(int segment, bool selected);
    // The first selected segment, -1 when none is.
    int selectedSegment() const;
    void setSelectedSegment(int segment);

    // Called after the user chose a segment, with its index.
    void setAction(std::function<void(int segment)> action) { m_action = std::move(action); }

    unsigned borderMask() const { return m_borderMask; }
    void setBorderMask(unsigned mask) { m_borderMask = mask; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color) { m_borderColor = color; }

    QRect rectForSegment(int segment) const;
    // -1 outside every segment.
    int segmentAt(const QPoint& point) const;
    // The segment held down by the pointer, -1 when none is.
    int pressedSegment() const { return m_pressed; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Segment {
        QString label;
        QIcon image;
        int width { 0 };
        bool selected { false };
    };

    bool isValid(int segment) const { return segment >= 0 && segment < segmentCount(); }
    void choose(int segment);
    void drawSegment(QPainter& painter, int segment) const;

    QList<Segment> m_segments;
    TrackingMode m_trackingMode { TrackingMode::SelectOne };
    std::function<void(int)> m_action;
    unsigned m_borderMask { 0 };
    QColor m_borderColor;
    int m_pressed { -1 };
    bool m_pressedInside { false };
};
