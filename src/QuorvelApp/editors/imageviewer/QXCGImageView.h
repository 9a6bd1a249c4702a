#pragma once

// The view of the image viewer: an image file drawn upright (its orientation tag applied) and fitted,
// centred, within a margin of 10 points on the background colour; an image smaller than the view keeps
// its natural size unless `canScaleUp`. Zooming replaces fitting with a fixed scale (1 = actual size),
// stepped through the standard factors; the view then asks for the scaled size plus its margins, so the
// scroll area around it scrolls. Without an image it shows an empty well. It also reports the file's type
// name and size for the status bar.
//
// Files come from the project: they are read as regular files of bounded size (a pipe or device is never
// waited on), and an image larger than the decoder's allocation limit is refused. A file that gives no
// image changes nothing. In the responder chain it answers "zoomIn", "zoomOut", "zoomImageToActualSize"
// and "zoomImageToFit"; Ctrl with the wheel zooms, a double click toggles fitting and actual size.

#include "platform/ui/responder/Responder.h"

#include <QColor>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <optional>

class QXCGImageView : public QWidget, public qv::Responder {
public:
    // The largest file the view reads.
    static constexpr qint64 MaximumFileSize = qint64(256) << 20;
    // The zoom steps, from a quarter to four times the actual size.
    static const QList<double>& standardZoomFactors();

    explicit QXCGImageView(QWidget* parent = nullptr);

    // Reads the file's image; an empty URL clears the view (the type and size stay). Answers whether an
    // image was read: a file that gives none leaves the view as it was.
    bool setImageURL(const QUrl& url);
    void setImage(const QImage& image);
    QImage image() const { return m_image; }

    QString fileType() const { return m_fileType; }
    void setFileType(const QString& type) { m_fileType = type; }
    // Bytes; nothing before a file was read.
    std::optional<qint64> fileSize() const { return m_fileSize; }
    void setFileSize(std::optional<qint64> size) { m_fileSize = size; }

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    // A tiling image in place of the colour (null: the colour).
    void setBackgroundPattern(const QImage& pattern);
    QImage backgroundPattern() const { return m_backgroundPattern; }
    double margin() const { return m_margin; }
    void setMargin(double margin);
    bool canScaleUp() const { return m_canScaleUp; }
    void setCanScaleUp(bool canScaleUp);

    // 0: fitted to the view; otherwise the scale the image is drawn at.
    double zoomFactor() const { return m_zoomFactor; }
    void setZoomFactor(double factor);
    // The scale the image is drawn at now (the fitted one while fitting).
    double effectiveScale() const;
    void zoomIn();
    void zoomOut();
    void zoomToActualSize() { setZoomFactor(1); }
    void zoomToFit() { setZoomFactor(0); }
    // Where the image is drawn, in the view's coordinates (empty without an image).
    QRectF imageRect() const;

    QSize sizeHint() const override;
    bool validateMenuItem(qv::MenuItem& item) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    double fittedScale() const;
    void zoomChanged();

    QImage m_image;
    QString m_fileType;
    std::optional<qint64> m_fileSize;
    QColor m_backgroundColor { Qt::white };
    QImage m_backgroundPattern;
    double m_margin { 10 };
    bool m_canScaleUp { false };
    double m_zoomFactor { 0 };
};
