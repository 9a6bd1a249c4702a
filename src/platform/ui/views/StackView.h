#pragma once

// A stack view: views in a row or a column with even spacing and edge insets. Hidden views take no
// room (they are detached until shown again); views keep their own size hints, and the gravity of the
// stack decides where spare room goes (after the views, before them, or around them).

#include <QMargins>
#include <QWidget>

class QBoxLayout;

namespace qv {

enum class StackViewGravity { Leading,
    Center,
    Trailing,
    Fill };

class StackView : public QWidget {
public:
    explicit StackView(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }
    void setOrientation(Qt::Orientation orientation);
    int spacing() const;
    void setSpacing(int spacing);
    QMargins edgeInsets() const;
    void setEdgeInsets(const QMargins& insets);
    StackViewGravity gravity() const { return m_gravity; }
    void setGravity(StackViewGravity gravity);

    // The stack takes the views.
    void addArrangedSubview(QWidget* view);
    void insertArrangedSubview(QWidget* view, qsizetype index);
    // The view leaves the stack and the caller takes it back (unparented).
    void removeArrangedSubview(QWidget* view);
    QList<QWidget*> arrangedSubviews() const { return m_views; }
    // The views that take room now: the arranged views not hidden on purpose.
    QList<QWidget*> visibleArrangedSubviews() const;

private:
    void rebuild();

    Qt::Orientation m_orientation;
    StackViewGravity m_gravity { StackViewGravity::Leading };
    QBoxLayout* m_layout;
    QList<QWidget*> m_views;
};

} // namespace qv
