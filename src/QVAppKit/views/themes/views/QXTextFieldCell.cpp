/*
 * Draws and blinks a line edit's caret in place of the toolkit's. Gaining focus picks the caret
 * colour and starts the blink timer; cursor moves and text changes restart it, each timer tick
 * flips m_caretShown, and painting reads that flag. Losing focus stops the timer and puts the
 * saved colour back.
 */
#include "QVAppKit/views/themes/views/QXTextFieldCell.h"

#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include <QGuiApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleHints>
#include <QTimerEvent>

namespace {

// The toolkit's caret is left out: the field draws its own.
class NoCaretStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TextCursorWidth)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

QXTextFieldCell::QXTextFieldCell(QWidget* parent)
    : QLineEdit(parent)
    , m_style(std::make_unique<NoCaretStyle>())
{
    // QWidget::setStyle does not take ownership, so m_style keeps the style alive.
    setStyle(m_style.get());
    m_insertionPointColor = palette().color(QPalette::Text);
    m_originalSelectionColor = m_insertionPointColor;
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { restartBlinking(); });
    connect(this, &QLineEdit::textChanged, this, [this] { restartBlinking(); });
}

// Members are destroyed before the QLineEdit base, so the widget has to let go of the style while
// m_style still exists.
QXTextFieldCell::~QXTextFieldCell()
{
    // The style must outlive the widget's use of it.
    setStyle(nullptr);
}

QRect QXTextFieldCell::insertionPointRect() const
{
    // The toolkit's cursor rectangle is padded for repainting: the caret line sits 5 points in.
    const QRect padded = cursorRect();
    return QRect(padded.x() + 5, padded.y(), 1, padded.height());
}

void QXTextFieldCell::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // The field editor's caret is the text colour until editing begins.
    m_originalSelectionColor = palette().color(QPalette::Text);
    // The theme is read at each focus gain, so a theme change during editing shows at the next
    // one.
    m_insertionPointColor = QXThemeRegistry::currentTheme().headerBarSelectedButtonColor();
    restartBlinking();
}

void QXTextFieldCell::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    m_insertionPointColor = m_originalSelectionColor;
    m_blink.stop();
    m_caretShown = false;
    update();
}

void QXTextFieldCell::restartBlinking()
{
    if (!hasFocus())
        return;
    // The caret starts visible, so it stays solid while the user types. A flash time of 1000 ms
    // toggles it every 500 ms; zero or less leaves it steadily on.
    m_caretShown = true;
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (flashTime > 0)
        m_blink.start(flashTime / 2, this);
    else
        m_blink.stop();
    update();
}

void QXTextFieldCell::timerEvent(QTimerEvent* event)
{
    // QLineEdit runs timers of its own, which must still reach it.
    if (event->timerId() != m_blink.timerId()) {
        QLineEdit::timerEvent(event);
        return;
    }
    m_caretShown = !m_caretShown;
    update(insertionPointRect().adjusted(-1, 0, 1, 0));
}

void QXTextFieldCell::paintEvent(QPaintEvent* event)
{
    // The base paints first; otherwise its text and background would cover the caret.
    QLineEdit::paintEvent(event);
    if (!m_caretShown || !hasFocus() || isReadOnly() || hasSelectedText())
        return;
    QPainter painter(this);
    painter.fillRect(insertionPointRect(), m_insertionPointColor);
}
