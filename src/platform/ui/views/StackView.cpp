/*
 * Keeps the arranged views in an ordered list and derives the box layout from it. Inserting or
 * removing a view and changing the gravity end in rebuild(), which lays everything out afresh,
 * while spacing, insets and direction live in the layout itself and survive a rebuild. A change to
 * the order or to the stretches therefore belongs in the list and in rebuild().
 */
#include "platform/ui/views/StackView.h"

#include <QBoxLayout>

namespace qv {

StackView::StackView(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_layout(new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    rebuild();
}

void StackView::setOrientation(Qt::Orientation orientation)
{
    m_orientation = orientation;
    m_layout->setDirection(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

int StackView::spacing() const
{
    return m_layout->spacing();
}

void StackView::setSpacing(int spacing)
{
    m_layout->setSpacing(spacing);
}

QMargins StackView::edgeInsets() const
{
    return m_layout->contentsMargins();
}

void StackView::setEdgeInsets(const QMargins& insets)
{
    m_layout->setContentsMargins(insets);
}

void StackView::setGravity(StackViewGravity gravity)
{
    m_gravity = gravity;
    rebuild();
}

void StackView::addArrangedSubview(QWidget* view)
{
    insertArrangedSubview(view, m_views.size());
}

void StackView::insertArrangedSubview(QWidget* view, qsizetype index)
{
    // A view already in the stack stays where it is; a second insert does not move it.
    if (!view || m_views.contains(view))
        return;
    view->setParent(this);
    m_views.insert(std::clamp<qsizetype>(index, 0, m_views.size()), view);
    rebuild();
}

void StackView::removeArrangedSubview(QWidget* view)
{
    if (!m_views.removeOne(view))
        return;
    m_layout->removeWidget(view);
    view->setParent(nullptr);
    rebuild();
}

QList<QWidget*> StackView::visibleArrangedSubviews() const
{
    QList<QWidget*> result;
    for (QWidget* view : m_views) {
        // A child not yet shown also reports isHidden(), so a view counts as hidden here when it
        // was explicitly hidden.
        if (!view->isHidden() || !view->testAttribute(Qt::WA_WState_ExplicitShowHide))
            result.append(view);
    }
    return result;
}

void StackView::rebuild()
{
    while (QLayoutItem* item = m_layout->takeAt(0))
        delete item; // the views stay; only the layout's records of them go
    // Center gives stretch, views, stretch; Fill adds no stretch and gives each view a factor of 1
    // instead.
    if (m_gravity == StackViewGravity::Center || m_gravity == StackViewGravity::Trailing)
        m_layout->addStretch();
    for (QWidget* view : std::as_const(m_views))
        m_layout->addWidget(view, m_gravity == StackViewGravity::Fill ? 1 : 0);
    if (m_gravity == StackViewGravity::Center || m_gravity == StackViewGravity::Leading)
        m_layout->addStretch();
}

} // namespace qv
