#pragma once

// A panel background (the window colour, slightly translucent, as behind floating panels) with a border
// on the edges of its mask; no border until one is asked for.

#include "QuorvelApp/editors/outline/controls/QXBorderedView.h"

#include <QWidget>

class QXBorderedEffectView : public QWidget, public QXBorderedView {
public:
    explicit QXBorderedEffectView(QWidget* parent = nullptr);

    unsigned borderMask() const override { return m_borderMask; }
    void setBorderMask(unsigned mask) override;
    QColor borderColor() const override { return m_borderColor; }
    void setBorderColor(const QColor& color) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    unsigned m_borderMask { 0 };
    QColor m_borderColor { Qt::gray };
};
