/*
 * Floats a command bar over the bottom centre of a scroll area and hides it while callers ask for
 * that. setCommandBar swaps the bar and places it through tile, which runs again on every resize.
 * Presses and releases of the scroll bar sliders go to viewWillScroll and viewDidScroll. A
 * separate overlay widget paints a white title on a translucent rounded box and lets mouse events
 * through.
 */
#include "QVAppKit/pages/textpages/QXScrollView.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <cmath>

QXScrollView::QXScrollView(QWidget* parent)
    : QScrollArea(parent) { }

QXScrollView::~QXScrollView() { removeEventObservers(); }

void QXScrollView::setCommandBar(QWidget* bar)
{
    if (m_commandBar) {
        removeEventObservers();
        delete m_commandBar;
    }
    m_commandBar = bar;
    if (!bar)
        return;
    // A child of the scroll view itself, not of the content: it does not move with scrolling.
    bar->setParent(this);
    // Qt hides a widget when its parent is set, so it has to be shown again, then raised above the
    // viewport.
    bar->show();
    bar->raise();
    tile();
    installEventObservers();
}

void QXScrollView::tile()
{
    if (!m_commandBar)
        return;
    const double width = m_commandBar->sizeHint().width();
    const double x = (this->width() - width) / 2;
    const double y = viewport()->geometry().top() + viewport()->height() - CommandBarBottomOffset;
    const int left = int(std::floor(x));
    // Rounded outwards to whole pixels so the bar is never narrower than its hint: a hint of 201
    // in a view 500 wide gives x 149.5, so left is 149, the right edge 351 and the width 202.
    m_commandBar->setGeometry(left, int(std::floor(y)), int(std::ceil(x + width)) - left, CommandBarHeight);
}

void QXScrollView::installEventObservers()
{
    if (m_eventObserversInstalled)
        return;
    for (QScrollBar* bar : { verticalScrollBar(), horizontalScrollBar() }) {
        m_observations << connect(bar, &QScrollBar::sliderPressed, this, [this] { viewWillScroll(); });
        m_observations << connect(bar, &QScrollBar::sliderReleased, this, [this] { viewDidScroll(); });
    }
    m_eventObserversInstalled = true;
}

void QXScrollView::removeEventObservers()
{
    if (!m_eventObserversInstalled)
        return;
    for (const auto& connection : m_observations)
        disconnect(connection);
    m_observations.clear();
    m_eventObserversInstalled = false;
}

void QXScrollView::incrementHideCounter()
{
    // Only the outermost call records whether the bar was hidden; a nested one would record the
    // hiding done here.
    if (m_shouldHideCommandBar == 0) {
        m_commandBarHiddenBeforeAction = m_commandBar && m_commandBar->isHidden();
        if (m_commandBar)
            m_commandBar->hide();
    }
    ++m_shouldHideCommandBar;
}

void QXScrollView::decrementHideCounter()
{
    // A call without a matching increment is ignored, so the counter stays at zero or above.
    if (m_shouldHideCommandBar == 0)
        return;
    if (--m_shouldHideCommandBar == 0 && m_commandBar)
        m_commandBar->setVisible(!m_commandBarHiddenBeforeAction);
}

void QXScrollView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    tile();
}

QXOverlayView::QXOverlayView(QWidget* parent)
    : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void QXOverlayView::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void QXOverlayView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(path, QColor(0, 0, 0, 160));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, m_title);
}
