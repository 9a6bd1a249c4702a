#pragma once

// An image file shown upright (its orientation tag applied) with square pixels (its resolution
// corrected), fitted and centred within a margin on the background colour; an image smaller than the
// view keeps its natural size unless `canScaleUp`. Without an image it shows an empty well: the header
// bar gradient in a white border of 8 points, framed in light grey. The image and icon stacks of a board
// draw through it.
//
// A URL naming a file that gives no image changes nothing: the view keeps what it showed.

#include "QVAppKit/editors/boards/QVImageFile.h"

#include <QColor>
#include <QUrl>
#include <QWidget>

#include <optional>

class QVImageFileView : public QWidget {
public:
    explicit QVImageFileView(QWidget* parent = nullptr);

    // An empty URL empties the view (the type and size stay). Answers whether an image was read.
    bool setImageURL(const QUrl& url);
    void setImageFile(std::optional<QVImageFile> file);
    const std::optional<QVImageFile>& imageFile() const { return m_file; }
    bool hasImage() const { return m_file.has_value(); }

    QString fileType() const { return m_fileType; }
    std::optional<qint64> fileSize() const { return m_fileSize; }

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    double margin() const { return m_margin; }
    void setMargin(double margin);
    bool canScaleUp() const { return m_canScaleUp; }
    void setCanScaleUp(bool canScaleUp);

    // Where the image is drawn, centred in the view; empty without an image.
    QRectF imageRect() const;
    // Image pixels to view coordinates.
    QTransform imageTransformToFitView() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QVImageFile> m_file;
    QString m_fileType;
    std::optional<qint64> m_fileSize;
    QColor m_backgroundColor { Qt::white };
    double m_margin { 10 };
    bool m_canScaleUp { false };
};
