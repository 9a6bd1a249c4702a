#pragma once

// Two labels centred at one third and two thirds of the view's width, each sized to its text. The left
// label's distance is measured from the view's left edge, the right label's from its right edge.

#include "QuorvelApp/editors/outline/QXOutlineTableCellView.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

class QXInfoView : public QWidget {
public:
    explicit QXInfoView(QWidget* parent = nullptr);

    QLabel* leftLabel() const { return m_leftLabel; }
    void setLeftLabel(QLabel* label) { m_leftLabel = label; }
    QLabel* rightLabel() const { return m_rightLabel; }
    void setRightLabel(QLabel* label) { m_rightLabel = label; }
    const QXLayoutConstraint& leftConstraint() const { return m_leftConstraint; }
    const QXLayoutConstraint& rightConstraint() const { return m_rightConstraint; }

    // Sizes the labels and sets the two distances (then places the labels).
    void updateConstraints();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QLabel> m_leftLabel;
    QPointer<QLabel> m_rightLabel;
    QXLayoutConstraint m_leftConstraint;
    QXLayoutConstraint m_rightConstraint;
};
