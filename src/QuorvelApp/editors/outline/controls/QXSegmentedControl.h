#pragma once

// A row of segments of which one is selected, as toolbars and panels use them: clicking a segment selects
// it and sends the control's action along the responder chain (the control as sender). Segments show a
// title or an image. `drawsBackground` off leaves out the bezel and background of the segments (their
// contents only). Subclasses decide per selection whether the action is sent (`action`).

#include <QButtonGroup>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

class QXSegmentedControl : public QWidget {
public:
    explicit QXSegmentedControl(QWidget* parent = nullptr);

    int segmentCount() const { return int(m_segments.size()); }
    void setSegmentCount(int count);
    void setLabel(const QString& label, int segment);
    void setImage(const QIcon& image, int segment);
    QToolButton* segmentButton(int segment) const;

    // -1 when none is selected.
    int selectedSegment() const;
    void setSelectedSegment(int segment);

    // The action sent when the user selects a segment (empty: none).
    virtual QString action() const { return m_action; }
    void setAction(const QString& action) { m_action = action; }

    bool drawsBackground() const { return m_drawsBackground; }
    void setDrawsBackground(bool draws);

private:
    void segmentClicked(int segment);

    QString m_action;
    bool m_drawsBackground { true };
    QButtonGroup* m_group;
    QList<QPointer<QToolButton>> m_segments;
};
