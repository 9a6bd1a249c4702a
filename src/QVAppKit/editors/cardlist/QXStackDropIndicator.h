#pragma once

// Where a drop on a card list would go: a bar 2 points wide in the highlight colour, centred in its
// bounds and as high as they are.

#include <QWidget>

class QXStackDropIndicator : public QWidget {
public:
    static constexpr double BarWidth = 2;

    explicit QXStackDropIndicator(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
