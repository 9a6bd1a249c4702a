#include "platform/ui/views/StatusBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace qv {

StatusBar::StatusBar(QWidget* parent)
    : QStatusBar(parent)
    , m_message(new QLabel)
    , m_messageTimer(new QTimer(this))
{
    setSizeGripEnabled(false);
    // One row of our own: Qt's status bar would hide the leading views while a message shows.
    auto* row = new QWidget;
    m_row = new QHBoxLayout(row);
    m_row->setContentsMargins(6, 2, 6, 2);
    m_row->setSpacing(12);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setForegroundRole(QPalette::PlaceholderText);
    m_row->addWidget(m_message, 1);
    QStatusBar::addWidget(row, 1);
    // As tall as the tallest view of the row needs (a fixed minimum would squeeze taller views and cut
    // their text off), and never shorter than a line of message, so a message coming or going moves nothing.
    m_message->setMinimumHeight(fontMetrics().height());
    m_messageTimer->setSingleShot(true);
    connect(m_messageTimer, &QTimer::timeout, this, [this] { clearMessage(); });
}

void StatusBar::addLeadingView(QWidget* view)
{
    m_row->insertWidget(int(m_leading.size()), view);
    m_leading.append(view);
}

void StatusBar::addTrailingView(QWidget* view)
{
    m_row->addWidget(view);
    m_trailing.append(view);
}

void StatusBar::removeView(QWidget* view)
{
    if (!m_leading.removeOne(view) && !m_trailing.removeOne(view))
        return;
    m_row->removeWidget(view);
    view->setParent(nullptr);
}

void StatusBar::showMessage(const QString& text, double seconds)
{
    m_message->setText(text);
    m_messageTimer->stop();
    if (seconds > 0)
        m_messageTimer->start(int(std::lround(seconds * 1000)));
}

void StatusBar::clearMessage()
{
    m_messageTimer->stop();
    m_message->clear();
}

void StatusBar::paintEvent(QPaintEvent* event)
{
    QStatusBar::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width() - 1, 0);
}

QString StatusBar::message() const
{
    return m_message->text();
}

} // namespace qv
