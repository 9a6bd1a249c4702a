#pragma once

// The content area of an editor pane: it fills itself with the page background colour, holds the shown
// controller's view pinned to its four edges, draws a short text while it holds no view, and can take the
// keyboard focus itself.

#include <QColor>
#include <QWidget>

class QXPaneContentView final : public QWidget {
public:
    explicit QXPaneContentView(QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QString emptyViewText() const { return m_emptyViewText; }
    void setEmptyViewText(const QString& text);

    // The one view shown (null when none).
    QWidget* contentView() const;
    // Makes `view` the one view shown, filling the area; the view it replaces is taken out (not deleted:
    // its controller owns it).
    void setContentView(QWidget* view);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor;
    QString m_emptyViewText;
};
