#pragma once

// The keys an outline over the story model gives its controller before the view sees them: Return and
// Enter, the delete keys (Delete, Backspace), and Ctrl chords (the controller's key equivalents). A key the
// controller does not use goes on to the view. Keys typed into a title being edited are left alone.

#include <QObject>

class QAbstractItemView;
class QXRDFOutlineController;

class QXOutlineKeyFilter final : public QObject {
public:
    // Filters the view's keys; owned by the view.
    QXOutlineKeyFilter(QXRDFOutlineController& controller, QAbstractItemView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QXRDFOutlineController& m_controller;
    QAbstractItemView* m_view;
};
