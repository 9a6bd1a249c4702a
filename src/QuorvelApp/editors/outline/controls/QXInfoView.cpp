/*
 * Places two optional labels from the view's width on each resize. The label setters don't lay
 * anything out, so updateConstraints has to be called after a label or its text changes.
 */
#include "QuorvelApp/editors/outline/controls/QXInfoView.h"

QXInfoView::QXInfoView(QWidget* parent)
    : QWidget(parent)
{
}

void QXInfoView::updateConstraints()
{
    const double third = width() / 3.0;
    const auto fitted = [](QLabel* label) {
        if (!label)
            return 0;
        label->adjustSize();
        return label->width();
    };
    // In a view 300 wide, a left label of 60 starts at 100 - 30 = 70.
    const int leftWidth = fitted(m_leftLabel);
    const int rightWidth = fitted(m_rightLabel);
    m_leftConstraint.constant = third - leftWidth / 2.0;
    m_rightConstraint.constant = third - rightWidth / 2.0;
    if (m_leftLabel)
        m_leftLabel->move(int(m_leftConstraint.constant), (height() - m_leftLabel->height()) / 2);
    if (m_rightLabel)
        m_rightLabel->move(int(width() - m_rightConstraint.constant - rightWidth), (height() - m_rightLabel->height()) / 2);
}

void QXInfoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateConstraints();
}
