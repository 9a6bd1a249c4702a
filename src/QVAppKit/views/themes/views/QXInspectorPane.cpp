/*
 * Builds the header bar of an inspector pane and the plain body below it. A press on the header
 * calls the toggle handler, and the owner reports the new state through setCollapsed, possibly
 * while the press is still going on. The pressed flag keeps the label unchanged until the release,
 * which then shows the stored state. Entering and leaving the header only show and hide the label
 * button.
 */
#include "QVAppKit/views/themes/views/QXInspectorPane.h"

#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "platform/foundation/LocalizedString.h"

#include <QFrame>
#include <QMouseEvent>

#include <algorithm>

QXInspectorPaneHeader::QXInspectorPaneHeader(int width, QWidget* parent)
    : QXThemedBackgroundView(parent)
    , m_separator(new QFrame(this))
    , m_showHideButton(new QPushButton(this))
    , m_titleTextField(new QLabel(this))
{
    resize(width, Height);
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    // Read once and kept. It must be set before the first setButtonLabel, because the label's
    // colour depends on it.
    m_darkMode = theme.darkMode();
    setBackgroundColor(m_darkMode ? QColor(Qt::transparent) : theme.inspectorPaneHeaderBackgroundColor());

    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Sunken);

    m_showHideButton->setFlat(true);
    m_showHideButton->setCheckable(true);
    m_showHideButton->setFocusPolicy(Qt::NoFocus);
    QFont labelFont = font();
    labelFont.setPointSizeF(10);
    labelFont.setBold(true);
    m_showHideButton->setFont(labelFont);
    // As wide as the wider label, so that it never jumps.
    const QFontMetrics metrics(labelFont);
    const int labelWidth = std::max(metrics.horizontalAdvance(qv::localizedString(QStringLiteral("Show"))),
                               metrics.horizontalAdvance(qv::localizedString(QStringLiteral("Hide"))))
        + 8;
    m_showHideButton->setFixedSize(labelWidth, metrics.height() + 4);
    m_showHideButton->setAttribute(Qt::WA_TransparentForMouseEvents); // a press on it is a press on the header
    m_showHideButton->hide();
    setButtonLabel(m_collapsed, false);

    QFont titleFont = font();
    titleFont.setPointSizeF(11);
    titleFont.setBold(!m_darkMode);
    m_titleTextField->setFont(titleFont);
    QPalette palette = m_titleTextField->palette();
    palette.setColor(QPalette::WindowText, m_darkMode ? QColor(255, 255, 255, 217) : QColor::fromRgbF(0.32f, 0.32f, 0.32f));
    m_titleTextField->setPalette(palette);
    // As with the button, presses on the title must reach the header.
    m_titleTextField->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_Hover);
    // A widget that is not yet shown gets its resize event only later, so the children are placed
    // here once. The button must have its fixed size by now, since its position is worked out from
    // it.
    layoutSubviews();
}

void QXInspectorPaneHeader::resizeEvent(QResizeEvent* event)
{
    QXThemedBackgroundView::resizeEvent(event);
    layoutSubviews();
}

void QXInspectorPaneHeader::layoutSubviews()
{
    const int w = width(), h = height();
    m_separator->setGeometry(0, -2, w, 5); // its line along the top edge
    const int buttonHeight = m_showHideButton->height();
    // Centred in the lowest 25 points, so extra height goes above it. A button 17 high sits at y 4
    // in a header 25 high and at y 9 in one 30 high.
    m_showHideButton->move(w - 5 - m_showHideButton->width(), (Height - buttonHeight) / 2 + (h - Height));
    // Also measured from the bottom: y is 5 at a height of 25. The width is held at 0 or more for
    // very narrow headers.
    m_titleTextField->setGeometry(3, h - 5 - 14 - 1, std::max(0, w - 16), 16);
}

QColor QXInspectorPaneHeader::buttonLabelColor(bool highlighted) const
{
    if (highlighted)
        return palette().color(QPalette::Active, QPalette::Highlight);
    return m_darkMode ? QColor::fromRgbF(0.9f, 0.9f, 0.9f) : QColor::fromRgbF(0.6f, 0.65f, 0.73f);
}

void QXInspectorPaneHeader::setButtonLabel(bool collapsed, bool highlighted)
{
    m_showHideButton->setText(qv::localizedString(collapsed ? QStringLiteral("Show") : QStringLiteral("Hide")));
    // The colour is part of the style sheet, so the sheet is set anew with each change of state or
    // highlight. HexArgb keeps the colour's alpha.
    m_showHideButton->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: right; color: %1; background: transparent; }")
                                        .arg(buttonLabelColor(highlighted).name(QColor::HexArgb)));
}

void QXInspectorPaneHeader::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    // During a press the new state is only stored, and mouseReleaseEvent brings the label up to
    // date.
    if (!m_mousePressed)
        setButtonLabel(collapsed, false);
}

void QXInspectorPaneHeader::mousePressEvent(QMouseEvent* event)
{
    // Set before the handler runs, because the handler may call setCollapsed at once and that must
    // not replace the highlighted old label.
    m_mousePressed = true;
    event->accept();
    // Without a handler a press changes nothing, so the label is not highlighted either.
    if (m_toggle) {
        setButtonLabel(m_collapsed, true);
        m_toggle();
    }
}

void QXInspectorPaneHeader::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    setButtonLabel(m_collapsed, false);
    m_mousePressed = false;
}

void QXInspectorPaneHeader::enterEvent(QEnterEvent* event)
{
    QXThemedBackgroundView::enterEvent(event);
    // In an inactive window the label stays hidden. Activating the window does not show it by
    // itself; the pointer has to enter again.
    if (isActiveWindow())
        m_showHideButton->show();
}

void QXInspectorPaneHeader::leaveEvent(QEvent* event)
{
    QXThemedBackgroundView::leaveEvent(event);
    m_showHideButton->hide();
}

// The height is stored apart from the widget's own, so collapsing the body by resizing it does not
// lose the height to return to.
QXInspectorPaneBody::QXInspectorPaneBody(const QSize& size, QWidget* parent)
    : QWidget(parent)
    , m_expandedHeight(size.height())
{
    resize(size);
}
