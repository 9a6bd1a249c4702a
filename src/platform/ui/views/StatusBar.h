#pragma once

// The status-bar area at the foot of a window: views at its leading and trailing ends (placards, a
// zoom control) and a transient message between them, which never covers the views. It keeps its
// height whether or not a message shows, so the window's content does not jump.

#include <QStatusBar>

class QHBoxLayout;
class QLabel;
class QTimer;

namespace qv {

class StatusBar : public QStatusBar {
public:
    explicit StatusBar(QWidget* parent = nullptr);

    // The bar takes the views; leading views run from the left, trailing ones end at the right.
    void addLeadingView(QWidget* view);
    void addTrailingView(QWidget* view);
    // The view leaves the bar and the caller takes it back (unparented).
    void removeView(QWidget* view);
    QList<QWidget*> leadingViews() const { return m_leading; }
    QList<QWidget*> trailingViews() const { return m_trailing; }

    // A message that goes after `seconds` (0: until replaced or cleared).
    void showMessage(const QString& text, double seconds = 0);
    void clearMessage();
    QString message() const;

protected:
    // A hairline along the top sets the bar apart from the content above it.
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_row;
    QLabel* m_message;
    QTimer* m_messageTimer;
    QList<QWidget*> m_leading;
    QList<QWidget*> m_trailing;
};

} // namespace qv
