#pragma once

// The rubber band of a card list while a selection is dragged out: the highlight colour at 20 % filling
// its bounds, outlined one point wide at 40 %.

#include <QWidget>

class QXSelectionView : public QWidget {
public:
    explicit QXSelectionView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
