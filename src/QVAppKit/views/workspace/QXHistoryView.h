#pragma once

// The outer view of an editor pane. Key presses aimed at a view inside it are offered to its delegate
// first (as key equivalents); what the delegate takes goes no further.

#include <QWidget>

class QKeyEvent;
class QXHistoryView;

class QXHistoryViewDelegate {
public:
    virtual ~QXHistoryViewDelegate() = default;
    // True when the delegate handled the key.
    virtual bool historViewPerformKeyEquivalent(QXHistoryView& view, const QKeyEvent& event) = 0;
};

class QXHistoryView final : public QWidget {
public:
    explicit QXHistoryView(QWidget* parent = nullptr);
    ~QXHistoryView() override;

    // Unowned; the pane that owns the view.
    QXHistoryViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(QXHistoryViewDelegate* delegate) { m_delegate = delegate; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QXHistoryViewDelegate* m_delegate { nullptr };
};
