#pragma once

// A text field whose caret takes the theme's accent colour (its selected button colour) while the user
// edits it, and the colour it had before once editing ends. The toolkit draws a line edit's caret in the
// text colour, so this field draws the caret itself: the style gives the toolkit's caret no width, and the
// field blinks its own at the desktop's cursor flash time.

#include <QBasicTimer>
#include <QColor>
#include <QLineEdit>

#include <memory>

class QProxyStyle;

class QXTextFieldCell : public QLineEdit {
public:
    explicit QXTextFieldCell(QWidget* parent = nullptr);
    ~QXTextFieldCell() override;

    // The colour the caret is drawn in now.
    QColor insertionPointColor() const { return m_insertionPointColor; }
    // The caret's colour from before editing began (the field's text colour).
    QColor originalSelectionColor() const { return m_originalSelectionColor; }
    // Where the caret is drawn, in the field's coordinates.
    QRect insertionPointRect() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void restartBlinking();

    std::unique_ptr<QProxyStyle> m_style;
    QColor m_insertionPointColor;
    QColor m_originalSelectionColor;
    QBasicTimer m_blink;
    bool m_caretShown { false };
};
