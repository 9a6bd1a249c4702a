/*
 * Draws one image on an opaque background, either fitted to the view or at a fixed zoom. A single
 * number, m_zoomFactor, decides which: 0 means fitting, and effectiveScale() turns it into the
 * scale that painting, menu validation and stepping share. Changes to the image, margin or zoom
 * pass through zoomChanged(), which adjusts the view's minimum size so that a surrounding scroll
 * area can react. The zoom survives a change of image.
 */
#include "QuorvelApp/editors/imageviewer/QXCGImageView.h"

#include "QVAppKit/views/controls/QXImageFitting.h"

#include "platform/foundation/RegularFile.h"
#include "platform/ui/menu/MenuItem.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

const QList<double>& QXCGImageView::standardZoomFactors()
{
    // Ascending order is required: zoomIn() takes the first larger entry, zoomOut() the first
    // smaller one from the back, and the two ends serve as limits.
    static const QList<double> factors { 0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 3, 4 };
    return factors;
}

QXCGImageView::QXCGImageView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    // Qt does not erase the background under this attribute, so paintEvent() has to fill the whole
    // rectangle before it draws.
    setAttribute(Qt::WA_OpaquePaintEvent);
    addActionHandler(QStringLiteral("zoomIn"), [this](QObject*) { zoomIn(); });
    addActionHandler(QStringLiteral("zoomOut"), [this](QObject*) { zoomOut(); });
    addActionHandler(QStringLiteral("zoomImageToActualSize"), [this](QObject*) { zoomToActualSize(); });
    addActionHandler(QStringLiteral("zoomImageToFit"), [this](QObject*) { zoomToFit(); });
}

bool QXCGImageView::setImageURL(const QUrl& url)
{
    if (url.isEmpty()) {
        setImage(QImage());
        return true;
    }
    const QString path = url.toLocalFile();
    // A URL that is not a local file gives an empty path, which the next check turns into a
    // failure.
    const qv::Result<QByteArray> data = qv::RegularFile::read(path, MaximumFileSize);
    if (path.isEmpty() || !data) {
        qWarning().noquote() << QStringLiteral("WARNING: no image read from %1").arg(url.toDisplayString());
        return false;
    }
    QBuffer buffer;
    buffer.setData(*data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Photographs are shown upright whatever way the camera was held.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        qWarning().noquote() << QStringLiteral("WARNING: %1 holds no image the program can read (%2)").arg(url.toDisplayString(), reader.errorString());
        return false;
    }
    // Nothing is stored until decoding has succeeded, so a failure keeps image, type and size
    // together. setImage() itself leaves type and size alone.
    setImage(image);
    m_fileType = QMimeDatabase().mimeTypeForFileNameAndData(path, *data).comment();
    m_fileSize = data->size();
    return true;
}

void QXCGImageView::setImage(const QImage& image)
{
    m_image = image;
    zoomChanged();
}

void QXCGImageView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void QXCGImageView::setBackgroundPattern(const QImage& pattern)
{
    m_backgroundPattern = pattern;
    update();
}

void QXCGImageView::setMargin(double margin)
{
    m_margin = margin;
    zoomChanged();
}

void QXCGImageView::setCanScaleUp(bool canScaleUp)
{
    m_canScaleUp = canScaleUp;
    update();
}

void QXCGImageView::setZoomFactor(double factor)
{
    const QList<double>& factors = standardZoomFactors();
    // Zero or less selects fitting; other values are held between the smallest and largest step,
    // so 0.1 becomes 0.25 and 10 becomes 4.
    m_zoomFactor = factor <= 0 ? 0 : std::clamp(factor, factors.first(), factors.last());
    zoomChanged();
}

// While fitting, the minimum drops to zero, so the view can shrink with its surroundings and the
// image with it.
void QXCGImageView::zoomChanged()
{
    // Zoomed, the view is as large as the scaled image and its margins, and the scroll area scrolls it.
    setMinimumSize(m_zoomFactor > 0 ? sizeHint() : QSize(0, 0));
    updateGeometry();
    update();
}

double QXCGImageView::fittedScale() const
{
    if (m_image.isNull())
        return 1;
    return QXImageFitting::scaleToFit(m_image.deviceIndependentSize(), QRectF(rect()), m_margin, m_canScaleUp);
}

double QXCGImageView::effectiveScale() const { return m_zoomFactor > 0 ? m_zoomFactor : fittedScale(); }

void QXCGImageView::zoomIn()
{
    const double now = effectiveScale();
    // Stepping starts from the scale on screen, not the stored zoom: an image fitted at 0.6 goes
    // to 0.75. The 0.001 tolerance keeps a step that differs only by rounding from being chosen
    // again.
    for (double factor : standardZoomFactors()) {
        if (factor > now + 0.001) {
            setZoomFactor(factor);
            return;
        }
    }
    setZoomFactor(standardZoomFactors().last());
}

void QXCGImageView::zoomOut()
{
    const double now = effectiveScale();
    const QList<double>& factors = standardZoomFactors();
    for (auto factor = factors.rbegin(); factor != factors.rend(); ++factor) {
        if (*factor < now - 0.001) {
            setZoomFactor(*factor);
            return;
        }
    }
    setZoomFactor(factors.first());
}

QRectF QXCGImageView::imageRect() const
{
    if (m_image.isNull())
        return QRectF();
    return QXImageFitting::centredRect(m_image.deviceIndependentSize() * effectiveScale(), QRectF(rect()));
}

QSize QXCGImageView::sizeHint() const
{
    if (m_image.isNull() || m_zoomFactor <= 0)
        return QSize(200, 150);
    // An 800 by 600 image at zoom 0.5 with a margin of 10 asks for 420 by 320; rounding up keeps a
    // fractional last pixel inside the view.
    const QSizeF size = m_image.deviceIndependentSize() * m_zoomFactor;
    return QSize(int(std::ceil(size.width() + 2 * m_margin)), int(std::ceil(size.height() + 2 * m_margin)));
}

bool QXCGImageView::validateMenuItem(qv::MenuItem& item)
{
    const QString action = item.action();
    if (m_image.isNull())
        return false;
    if (action == u"zoomIn")
        return effectiveScale() < standardZoomFactors().last() - 0.001;
    if (action == u"zoomOut")
        return effectiveScale() > standardZoomFactors().first() + 0.001;
    // Compared with the stored zoom, so actual size stays available while an image merely happens
    // to fit at scale 1.
    if (action == u"zoomImageToActualSize")
        return m_zoomFactor != 1;
    if (action == u"zoomImageToFit")
        return m_zoomFactor != 0;
    return qv::Responder::validateMenuItem(item);
}

void QXCGImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_backgroundPattern.isNull())
        painter.fillRect(rect(), QBrush(m_backgroundPattern));
    else
        painter.fillRect(rect(), m_backgroundColor);
    if (m_image.isNull()) {
        QXImageFitting::drawEmptyWell(painter, QRectF(rect()));
        return;
    }
    const QRectF target = imageRect();
    // One to one needs no smoothing; any other scale is drawn smoothly.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, std::abs(effectiveScale() - 1) > 0.001);
    painter.drawImage(target, m_image);
}

void QXCGImageView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier) || m_image.isNull()) {
        // An ignored event travels on to the parent, so a plain wheel can scroll the surrounding
        // area.
        event->ignore();
        return;
    }
    if (event->angleDelta().y() > 0)
        zoomIn();
    else if (event->angleDelta().y() < 0)
        zoomOut();
    event->accept();
}

void QXCGImageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_image.isNull() || event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    setZoomFactor(m_zoomFactor == 0 ? 1 : 0);
}
