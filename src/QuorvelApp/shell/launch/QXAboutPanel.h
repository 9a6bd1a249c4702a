#pragma once

// The About panel: the program's name and version on a rounded, see-through card with no window frame.
// The user moves it by dragging its background (never above the top of the screen) and closes it with its
// button or Escape. Made on first use and kept; showing it again brings it to the front.

#include "QVAppKit/views/themes/views/QXSmallThemedViews.h"

class QLabel;
class QPushButton;

class QXAboutPanel final : public QVTransparentPanel {
public:
    explicit QXAboutPanel(QWidget* parent = nullptr);

    QLabel* versionLabel() const { return m_version; }
    QPushButton* closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_version;
    QPushButton* m_close;
};
