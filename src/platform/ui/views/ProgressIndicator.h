#pragma once

// The spinning progress indicator: twelve spokes whose brightness runs round while it animates, for work
// of unknown length. It draws nothing while stopped unless `displayedWhenStopped` is set.

#include <QWidget>

namespace qv {

class ProgressIndicator : public QWidget {
public:
    explicit ProgressIndicator(QWidget* parent = nullptr);

    bool isAnimating() const { return m_timer != 0; }
    void startAnimation();
    void stopAnimation();
    bool isDisplayedWhenStopped() const { return m_displayedWhenStopped; }
    void setDisplayedWhenStopped(bool displayed);
    // The spoke drawn brightest (0 to 11); it moves on one step per frame.
    int phase() const { return m_phase; }

    QSize sizeHint() const override { return { 32, 32 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int m_timer { 0 };
    int m_phase { 0 };
    bool m_displayedWhenStopped { false };
};

} // namespace qv
