#pragma once

// A table view that keeps a mouse-tracking region for every cell whose column's delegate is a
// QVTrackableCell (the whole cell, and its arrow), so such cells redraw as the mouse enters and leaves
// them. The table never takes the keyboard focus.
//
// Regions are rebuilt (`updateTrackingRegions`) when the table is shown, resized or scrolled, and when
// its rows change or it is reloaded; hiding it discards them. Regions others add (another owner, or no
// "Row" in their user information) survive every rebuild. `mouseEntered`/`mouseExited` redraw the cell
// named by the region's "Row" and "Col".

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QList>
#include <QSet>
#include <QTableView>

#include "platform/ui/tracking/QVTrackingRegion.h"

class QVTrackableTableView : public QTableView {
public:
    explicit QVTrackableTableView(QWidget* parent = nullptr);
    ~QVTrackableTableView() override;

    bool acceptsFirstResponder() const { return false; }

    void addTrackingRegion(const qv::Ref<QVTrackingRegion>& region);
    void removeTrackingRegion(const qv::Ref<QVTrackingRegion>& region);
    void discardTrackingRegions();
    void updateTrackingRegions();

    void reloadData();
    void noteNumberOfRowsChanged();

    void mouseEntered(const qv::ValueDictionary& userInfo);
    void mouseExited(const qv::ValueDictionary& userInfo);

    const QList<qv::Ref<QVTrackingRegion>>& trackingRegions() const { return m_trackingRegions; }
    void setTrackingRegions(const QList<qv::Ref<QVTrackingRegion>>& regions) { m_trackingRegions = regions; }

    void setModel(QAbstractItemModel* model) override;
    // The mouse in the viewport's coordinates, as the last mouse event over the table left it.
    QPointF mousePosition() const { return m_mousePosition; }

protected:
    bool viewportEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void trackMouse(const QPointF& position);
    void redrawCell(const qv::ValueDictionary& userInfo);

    QList<qv::Ref<QVTrackingRegion>> m_trackingRegions;
    QSet<qint64> m_inside; // tags of the regions the mouse is in
    QPointF m_mousePosition { -1e9, -1e9 };
    qint64 m_nextTag { 1 };
    QList<QMetaObject::Connection> m_modelConnections;
};
