#pragma once

// The record of one stack on a board: the object it shows, the prototype view its cell pictures, the
// cell, and the frames in unscaled points.

#include "QVAppKit/editors/boards/QVStackViewItemContainer.h"

#include "platform/foundation/Object.h"

#include <QPointer>
#include <QRectF>

class QVStackCell;

class QVStackViewItem : public qv::Object {
public:
    QVStackViewItem(qv::Object& representedObject, QVStackCell& cell);
    ~QVStackViewItem() override;

    QString className() const override { return QStringLiteral("QVStackViewItem"); }

    qv::Object& representedObject() const { return m_representedObject; }
    QVStackCell& cell() const { return m_cell; }

    // The prototype is shared and owned by whoever made it (the board or its data source).
    QVStackViewItemContainer* view() const { return m_view.data(); }
    void setView(QVStackViewItemContainer* view) { m_view = view; }

    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame) { m_frame = frame; }
    QPointF frameOrigin() const { return m_frame.topLeft(); }
    void setFrameOrigin(QPointF origin) { m_frame.moveTopLeft(origin); }
    QSizeF frameSize() const { return m_frame.size(); }
    void setFrameSize(QSizeF size) { m_frame.setSize(size); }

    // A zero size stands for the view's original size.
    QRectF targetFrame() const { return m_targetFrame; }
    void setTargetFrame(const QRectF& frame) { m_targetFrame = frame; }
    QRectF targetBounds() const;

    bool isPlaced() const { return m_isPlaced; }
    void setPlaced(bool placed) { m_isPlaced = placed; }

    // Same object, view, cell and frame origin; size, target frame and placed flag start fresh.
    qv::Ref<QVStackViewItem> copy() const;

private:
    qv::Ref<qv::Object> m_representedObject;
    qv::Ref<QVStackCell> m_cell;
    QPointer<QVStackViewItemContainer> m_view;
    QRectF m_frame;
    QRectF m_targetFrame;
    bool m_isPlaced { false };
};
