#pragma once

// PDF documents for the viewer's tests: pages of given sizes (points), each with its number as a heading
// and a blue square in its lower-left quarter, written by Qt's PDF writer.

#include "QuorvelApp/editors/pdfview/QXPDFDocument.h"

#include <QBuffer>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

namespace pdfviewtest {

inline QByteArray pdfWithPages(const QList<QSizeF>& sizes)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    for (qsizetype index = 0; index < sizes.size(); ++index) {
        writer.setPageSize(QPageSize(sizes[index], QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (index == 0)
            painter.begin(&writer);
        else
            writer.newPage();
        const QSizeF size = sizes[index];
        painter.setFont(QFont(QStringLiteral("Liberation Serif"), 18));
        painter.drawText(QRectF(0, 90, size.width(), 40), Qt::AlignCenter, QStringLiteral("Chapter %1").arg(index + 1));
        painter.fillRect(QRectF(size.width() / 8, size.height() * 5 / 8, size.width() / 4, size.height() / 4), Qt::blue);
    }
    painter.end();
    return out.data();
}

inline qv::Ref<QXPDFDocument> documentWithPages(const QList<QSizeF>& sizes)
{
    qv::Result<qv::Ref<QXPDFDocument>> document = QXPDFDocument::documentWithData(pdfWithPages(sizes));
    if (!document) {
        ADD_FAILURE() << document.error().message().toStdString();
        return QXPDFDocument::emptyDocument();
    }
    return *document;
}

// Pixels of an image close to a colour.
inline int pixelsNear(const QImage& image, const QColor& colour, int tolerance = 40)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) <= tolerance && std::abs(pixel.green() - colour.green()) <= tolerance
                && std::abs(pixel.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

} // namespace pdfviewtest
