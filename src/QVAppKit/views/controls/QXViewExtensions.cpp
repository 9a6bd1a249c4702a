/*
 * Measures and moves a widget's centre, renders widgets into images and writes widget trees to the
 * log, keeping no state between calls. Each debug dump is split in two: one function builds the
 * lines, a thin one sends them to the log, so the text can also be had without logging.
 */
#include "QVAppKit/views/controls/QXViewExtensions.h"

#include <QDebug>

namespace QVAppKitExtensions {

namespace {

QString address(const void* pointer)
{
    return QString::asprintf("%p", pointer);
}

void log(const QStringList& lines)
{
    for (const QString& line : lines)
        qInfo().noquote() << line;
}

} // namespace

QPointF center(const QWidget& view)
{
    return QRectF(view.geometry()).center();
}

// The position is rounded to whole points, so the centre read back may differ slightly: 5 wide and
// centred on 10 puts the left edge at 7.5, which becomes 8.
void setCenter(QWidget& view, QPointF center)
{
    QRectF frame(view.geometry());
    frame.moveCenter(center);
    view.move(frame.topLeft().toPoint());
}

QImage snapshot(QWidget& view)
{
    return snapshotFromRect(view, view.rect());
}

// Only what the view draws: no window background unless the view fills its own.
QImage snapshotFromRect(QWidget& view, const QRect& rect)
{
    const QRect area = rect.intersected(view.rect());
    const qreal ratio = view.devicePixelRatioF();
    // Sized in device pixels: 10 by 10 points at a ratio of 1.5 make 15 by 15 pixels. The ratio
    // set next lets the rendering go on in points.
    QImage image((QSizeF(area.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    const QWidget::RenderFlags flags = view.autoFillBackground() ? QWidget::DrawWindowBackground | QWidget::DrawChildren : QWidget::DrawChildren;
    view.render(&image, QPoint(), QRegion(area), flags);
    return image;
}

QStringList responderChainLines(const QWidget& view)
{
    QStringList lines;
    QString indent;
    for (const QWidget* link = &view; link; link = link->parentWidget()) {
        lines.append(indent + QStringLiteral("<%1: %2>").arg(QString::fromLatin1(link->metaObject()->className()), address(link)));
        indent += QLatin1Char(' ');
    }
    return lines;
}

void logResponderChain(const QWidget& view)
{
    log(responderChainLines(view));
}

// Children that are not widgets, such as layouts, are skipped. A negative level indents like 0.
QStringList subviewLines(const QWidget& view, int level)
{
    QStringList lines;
    for (QObject* child : view.children()) {
        auto* subview = qobject_cast<QWidget*>(child);
        if (!subview)
            continue;
        lines.append(QStringLiteral("%1%2 <%3> -> n:%4 p:%5").arg(QString(std::max(level, 0), QLatin1Char(' ')), address(subview), QString::fromLatin1(subview->metaObject()->className()), address(subview->nextInFocusChain()), address(subview->previousInFocusChain())));
        lines += subviewLines(*subview, level + 1);
    }
    return lines;
}

void logSubviews(const QWidget& view, int level)
{
    log(subviewLines(view, level));
}

} // namespace QVAppKitExtensions
