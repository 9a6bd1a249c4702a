#pragma once

// The header and body of one pane of an inspector stack. The header (25 points high) shows the pane's
// title at the left and, while the pointer is over it, a "Show" or "Hide" label at the right; a press
// anywhere on it asks the pane to collapse or expand (`setToggleHandler`). During a press the label shows
// the old state highlighted, after the release the new one. Its colours and fonts come from the current
// theme when it is made (clear background and the label colour in dark mode). The body remembers the
// height it was made with, to expand back to.

#include "QVAppKit/views/themes/views/QXThemedBackgroundView.h"

#include <QLabel>
#include <QPushButton>

#include <functional>

class QFrame;

class QXInspectorPaneHeader : public QXThemedBackgroundView {
public:
    static constexpr int Height = 25;
    explicit QXInspectorPaneHeader(int width, QWidget* parent = nullptr);

    QString title() const { return m_titleTextField->text(); }
    void setTitle(const QString& title) { m_titleTextField->setText(title); }
    bool collapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    bool mousePressed() const { return m_mousePressed; }
    // Asked to collapse or expand the pane on a press.
    void setToggleHandler(std::function<void()> handler) { m_toggle = std::move(handler); }

    QLabel* titleTextField() const { return m_titleTextField; }
    QPushButton* showHideButton() const { return m_showHideButton; }
    // The label's colour: highlighted, or the dark-mode or light colour.
    QColor buttonLabelColor(bool highlighted) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setButtonLabel(bool collapsed, bool highlighted);
    void layoutSubviews();

    QFrame* m_separator;
    QPushButton* m_showHideButton;
    QLabel* m_titleTextField;
    bool m_collapsed { false };
    bool m_mousePressed { false };
    bool m_darkMode { false };
    std::function<void()> m_toggle;
};

class QXInspectorPaneBody : public QWidget {
public:
    explicit QXInspectorPaneBody(const QSize& size, QWidget* parent = nullptr);

    int expandedHeight() const { return m_expandedHeight; }
    void setExpandedHeight(int height) { m_expandedHeight = height; }

private:
    int m_expandedHeight;
};
