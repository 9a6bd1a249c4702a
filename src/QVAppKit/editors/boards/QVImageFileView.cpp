/*
 * Holds one decoded image and paints it fitted and centred in the widget. The setters store their
 * value and schedule a repaint; the geometry is worked out afresh from the current size, margin
 * and scaling rule each time it is asked for, so resizing needs no bookkeeping. imageRect and
 * painting share the same transform and so agree on where the picture lies.
 */
#include "QVAppKit/editors/boards/QVImageFileView.h"

#include "QVAppKit/views/controls/QXImageFitting.h"

#include <QDebug>
#include <QPainter>

QVImageFileView::QVImageFileView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool QVImageFileView::setImageURL(const QUrl& url)
{
    if (url.isEmpty()) {
        setImageFile(std::nullopt);
        return true;
    }
    qv::Result<QVImageFile> file = QVImageFile::read(url.toLocalFile());
    if (!file) {
        qWarning().noquote() << QStringLiteral("WARNING: no image read from %1: %2").arg(url.toDisplayString(), file.error().localizedDescription());
        return false;
    }
    // Type and size are copied out first, since the next call moves the file away. setImageFile
    // itself does not touch them, so they describe the last file read by URL.
    m_fileType = file->fileType;
    m_fileSize = file->fileSize;
    setImageFile(std::move(*file));
    return true;
}

void QVImageFileView::setImageFile(std::optional<QVImageFile> file)
{
    m_file = std::move(file);
    update();
}

void QVImageFileView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    // The attribute promises Qt that painting covers every pixel. With a translucent colour that
    // is untrue, and Qt must draw what lies behind the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent, color.alpha() == 255);
    update();
}

void QVImageFileView::setMargin(double margin)
{
    m_margin = margin;
    update();
}

void QVImageFileView::setCanScaleUp(bool canScaleUp)
{
    m_canScaleUp = canScaleUp;
    update();
}

QTransform QVImageFileView::imageTransformToFitView() const
{
    if (!m_file)
        return {};
    QTransform transform = m_file->imageTransformToFit(QRectF(rect()), m_margin, m_canScaleUp);
    const QRectF shown = transform.mapRect(QRectF(QPointF(), QSizeF(m_file->pixelSize())));
    const QRectF centred = QXImageFitting::centredRect(shown.size(), QRectF(rect()));
    // The shift comes after the fit. A picture shown at 100 by 50 in a view of 200 by 200 moves by
    // (50, 75).
    return transform * QTransform::fromTranslate(centred.x() - shown.x(), centred.y() - shown.y());
}

QRectF QVImageFileView::imageRect() const
{
    return m_file ? imageTransformToFitView().mapRect(QRectF(QPointF(), QSizeF(m_file->pixelSize()))) : QRectF();
}

void QVImageFileView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
    if (!m_file) {
        QXImageFitting::drawEmptyWell(painter, QRectF(rect()));
        return;
    }
    const QRectF shown = imageRect();
    // Drawn one to one, the image needs no smoothing.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, shown.size() != QSizeF(m_file->pixelSize()));
    // Combined with the painter's existing transform instead of replacing it. The background is
    // filled before this, in plain view coordinates.
    painter.setTransform(imageTransformToFitView(), true);
    painter.drawImage(QPointF(0, 0), m_file->image);
}
