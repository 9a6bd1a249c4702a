/*
 * Keeps one checkable tool button per segment in an exclusive button group whose ids are the
 * segment indexes, so the group itself holds the selection. A click reaches segmentClicked through
 * the group; the virtual action() then names what is sent, with this control as sender. Setters
 * that take a segment look it up through segmentButton, whose null for an index outside the row
 * makes them do nothing.
 */
#include "QuorvelApp/editors/outline/controls/QXSegmentedControl.h"

#include "platform/ui/responder/Application.h"

#include <QHBoxLayout>

QXSegmentedControl::QXSegmentedControl(QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_group->setExclusive(true);
    QObject::connect(m_group, &QButtonGroup::idClicked, this, [this](int segment) { segmentClicked(segment); });
}

void QXSegmentedControl::setSegmentCount(int count)
{
    // Segments are removed from the end, so the remaining buttons keep ids equal to their indexes.
    while (m_segments.size() > count)
        delete m_segments.takeLast();
    while (m_segments.size() < count) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(!m_drawsBackground);
        layout()->addWidget(button);
        m_group->addButton(button, int(m_segments.size()));
        m_segments.append(button);
    }
}

QToolButton* QXSegmentedControl::segmentButton(int segment) const
{
    return segment >= 0 && segment < m_segments.size() ? m_segments[segment].data() : nullptr;
}

void QXSegmentedControl::setLabel(const QString& label, int segment)
{
    if (QToolButton* button = segmentButton(segment))
        button->setText(label);
}

void QXSegmentedControl::setImage(const QIcon& image, int segment)
{
    if (QToolButton* button = segmentButton(segment))
        button->setIcon(image);
}

int QXSegmentedControl::selectedSegment() const
{
    return m_group->checkedId();
}

void QXSegmentedControl::setSelectedSegment(int segment)
{
    // Checking in code emits no idClicked, so no action is sent.
    if (QToolButton* button = segmentButton(segment))
        button->setChecked(true);
}

void QXSegmentedControl::setDrawsBackground(bool draws)
{
    m_drawsBackground = draws;
    for (const auto& button : std::as_const(m_segments)) {
        if (button)
            button->setAutoRaise(!draws);
    }
}

void QXSegmentedControl::segmentClicked(int)
{
    // The group is already updated here: an override reading selectedSegment() sees the segment
    // just clicked.
    const QString name = action();
    if (!name.isEmpty())
        qv::Application::shared().sendAction(name, nullptr, this);
}
