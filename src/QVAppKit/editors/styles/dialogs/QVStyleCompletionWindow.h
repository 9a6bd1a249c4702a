#pragma once

// The borderless pop-up window that holds the style list shown at the insertion point. It takes the
// keyboard while it is open; Escape, or a click anywhere outside it, closes it without a choice.

#include <QWidget>

class QVStyleCompletionWindow : public QWidget {
public:
    explicit QVStyleCompletionWindow(QWidget* parent = nullptr);

    // Escape.
    void cancelOperation();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
