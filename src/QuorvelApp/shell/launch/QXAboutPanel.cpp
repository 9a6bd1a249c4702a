/*
 * Lays out the program's name, its version and a Close button in a panel of fixed size, and paints
 * the card behind them itself. Name and version are read from QApplication once, in the
 * constructor, so they have to be set before the panel is made. The button and Escape both end in
 * close(); other keys go on to the base class.
 */
#include "QuorvelApp/shell/launch/QXAboutPanel.h"

#include "QuorvelApp/shell/launch/LaunchPage.h"

#include "platform/foundation/LocalizedString.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

QXAboutPanel::QXAboutPanel(QWidget* parent)
    : QVTransparentPanel(parent)
{
    setObjectName(QStringLiteral("QXAboutPanel"));
    setWindowTitle(qv::localizedString("About %1").arg(QApplication::applicationName()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 20);
    layout->setSpacing(8);
    QLabel* name = LaunchPage::heading(QApplication::applicationName());
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    const QString version = QApplication::applicationVersion();
    // Without a version the label is still made, only empty, so m_version is set either way.
    m_version = LaunchPage::paragraph(version.isEmpty() ? QString() : qv::localizedString("Version %1").arg(version));
    m_version->setObjectName(QStringLiteral("QXAboutPanelVersion"));
    m_version->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_version);
    layout->addStretch(1);
    m_close = new QPushButton(qv::localizedString("Close"), this);
    m_close->setObjectName(QStringLiteral("QXAboutPanelClose"));
    layout->addWidget(m_close, 0, Qt::AlignCenter);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    setFixedSize(340, 220);
}

void QXAboutPanel::paintEvent(QPaintEvent*)
{
    // The card: everything outside its rounded corners stays see-through.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Window);
    fill.setAlpha(242);
    painter.setBrush(fill);
    painter.setPen(palette().color(QPalette::Mid));
    // Half a pixel inwards keeps the thin outline inside the widget: at 340 by 220 it runs from
    // 0.5 to 339.5 across and to 219.5 down.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

void QXAboutPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QVTransparentPanel::keyPressEvent(event);
}
