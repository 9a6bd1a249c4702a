#pragma once

// The cell of the rating column of the outline mode: a level indicator showing the item's rating, whose
// top the outline controller sets so that it lines up with the title's first line.

#include "QuorvelApp/outline/QXOutlineTableCellView.h"

#include <QPointer>
#include <QWidget>

class QXRatingTableCellView : public QWidget {
public:
    explicit QXRatingTableCellView(QWidget* parent = nullptr)
        : QWidget(parent) { }

    QWidget* levelIndicator() const { return m_levelIndicator; }
    void setLevelIndicator(QWidget* indicator) { m_levelIndicator = indicator; }
    QXLayoutConstraint& topConstraint() { return m_topConstraint; }

private:
    QPointer<QWidget> m_levelIndicator;
    QXLayoutConstraint m_topConstraint { 3, true };
};
