#pragma once

// The scroll view of the content views, with an optional floating command bar centred near the bottom of
// the visible area. The bar stays put while the content scrolls and hides while the user scrolls (wheel,
// touchpad, scroll bar; QXScrollView.cpp), magnifies or resizes the window, coming back as it was when the
// last of those gestures ends: a bar its owner had hidden before stays hidden. The overlay is the theme's.

#include <QScrollArea>

class QXScrollView : public QScrollArea {
public:
    explicit QXScrollView(QWidget* parent = nullptr);
    ~QXScrollView() override;

    static constexpr int CommandBarHeight = 26;
    static constexpr int CommandBarBottomOffset = 39; // 13 points above the bottom of the visible area

    QWidget* commandBar() const { return m_commandBar; }
    // Replaces the bar (the old one is deleted); the view owns the new one.
    void setCommandBar(QWidget* bar);
    // Places the bar: its preferred width, centred, 26 points high.
    void tile();

    qint64 shouldHideCommandBar() const { return m_shouldHideCommandBar; }
    bool commandBarHiddenBeforeAction() const { return m_commandBarHiddenBeforeAction; }
    bool eventObserversInstalled() const { return m_eventObserversInstalled; }
    void installEventObservers();
    void removeEventObservers();

    // Gesture brackets (live scroll, live magnification, live resize).
    virtual void viewWillMagnify() { incrementHideCounter(); }
    virtual void viewDidMagnify() { decrementHideCounter(); }
    void viewWillScroll() { incrementHideCounter(); }
    void viewDidScroll() { decrementHideCounter(); }
    void viewWillStartLiveResize() { incrementHideCounter(); }
    void viewDidEndLiveResize() { decrementHideCounter(); }
    void incrementHideCounter();
    void decrementHideCounter();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_commandBar { nullptr };
    qint64 m_shouldHideCommandBar { 0 };
    bool m_commandBarHiddenBeforeAction { false };
    bool m_eventObserversInstalled { false };
    QList<QMetaObject::Connection> m_observations;
};

// The small overlay that shows the zoom percentage while the user zooms.
class QXOverlayView : public QWidget {
public:
    explicit QXOverlayView(QWidget* parent = nullptr);
    QString title() const { return m_title; }
    void setTitle(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
};
