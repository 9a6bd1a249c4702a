#pragma once

// A text cell for table rows with an optional icon at the left and an info arrow at the right. The
// arrow shows while the mouse is over the row or the row is selected, and lights up while the mouse is
// over it; a "modified" look marks rows whose item differs from its definition.
//
// It is the item delegate of the columns that use it. The owner sets `modified` (and the icon) for each
// row before it is drawn, through `setWillDisplayHandler`; a click is told apart with
// `hitTestForEvent` (a click on the arrow is a trackable-area hit) and the arrow's place for a menu is
// `trackingRectForFrame`. Geometry is in the view's coordinates; the arrow images are the library's
// resources "arrow", "arrow-over", "arrow-over-modified" and "arrow-modified".

#include <QImage>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>

namespace QVCellHit {
enum : unsigned { None = 0,
    ContentArea = 1 << 0,
    EditableTextArea = 1 << 1,
    TrackableArea = 1 << 2 };
}

class QVTrackableCell : public QStyledItemDelegate {
public:
    explicit QVTrackableCell(QObject* parent = nullptr);

    // A copy has the same images, icon, flags, action and indentation.
    QVTrackableCell* copy(QObject* parent = nullptr) const;

    bool modified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    bool mouseHoveredInInfoButton() const { return m_mouseHoveredInInfoButton; }
    bool mouseHoveredInCell() const { return m_mouseHoveredInCell; }
    QString buttonAction() const { return m_buttonAction; }
    void setButtonAction(const QString& action) { m_buttonAction = action; }
    double indentation() const { return m_indentation; }
    void setIndentation(double indentation) { m_indentation = indentation; }
    QImage image() const { return m_image; }
    void setImage(const QImage& image) { m_image = image; }
    QImage arrow() const { return m_arrow; }
    QImage arrowModified() const { return m_arrowModified; }
    QImage arrowOver() const { return m_arrowOver; }
    QImage arrowOverModified() const { return m_arrowOverModified; }

    // The arrow to draw for the state of the last drawing and whether the row is `highlighted`
    // (selected); a null image for none.
    QImage infoButtonImage(bool highlighted) const;
    // Splits a cell frame into the text frame (answered), the icon frame and the arrow frame.
    QRectF textFrameForCellFrame(const QRectF& cellFrame, QRectF* imageFrame, QRectF* disclosureFrame) const;
    QRectF titleRectForBounds(const QRectF& bounds) const;
    QRectF trackingRectForFrame(const QRectF& cellFrame) const;
    // What a mouse event at `point` (view coordinates) hits in the cell `cellFrame`.
    unsigned hitTestForEvent(const QPointF& point, const QRectF& cellFrame) const;
    static bool prefersTrackingUntilMouseUp() { return true; }

    // Runs before each row is drawn, so the owner can set `modified` and the icon for it.
    void setWillDisplayHandler(std::function<void(QVTrackableCell&, const QModelIndex&)> handler) { m_willDisplay = std::move(handler); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void commonInit();

    bool m_modified { false };
    mutable bool m_mouseHoveredInInfoButton { false };
    mutable bool m_mouseHoveredInCell { false };
    QString m_buttonAction;
    QImage m_arrow;
    QImage m_arrowModified;
    QImage m_arrowOver;
    QImage m_arrowOverModified;
    QImage m_image;
    double m_indentation { 3.0 };
    std::function<void(QVTrackableCell&, const QModelIndex&)> m_willDisplay;
};
