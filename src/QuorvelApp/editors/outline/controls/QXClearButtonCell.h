#pragma once

// A button without a bezel: only its image and title are drawn.

#include <QPushButton>

class QXClearButtonCell : public QPushButton {
public:
    explicit QXClearButtonCell(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
