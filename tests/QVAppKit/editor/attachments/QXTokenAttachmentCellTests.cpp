/*
 * Checks how a token cell measures, places and draws its text within a line. The cell is created
 * from a plain string, and the tests then replace its token text with an attributed one to fix the
 * font. Measured sizes are compared with Qt's own font metrics within a tolerance, so they do not
 * depend on one particular font.
 */
#include "QVAppKit/editors/editor/attachments/QXTokenAttachmentCell.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace {

qv::ValueDictionary fontOfSize(double size)
{
    return { { qv::FontAttributeName, qv::Value(qv::Font::userFontOfSize(size)) } };
}

} // namespace

TEST(QXTokenAttachmentCell, StringValueIsThePlainTokenText)
{
    auto cell = QXTokenAttachmentCell::initTextCell(QStringLiteral("dialog"));
    EXPECT_EQ(cell->stringValue(), QStringLiteral("dialog"));
    EXPECT_EQ(cell->tokenText()->string(), QStringLiteral("dialog"));
}

TEST(QXTokenAttachmentCell, HeightIsThatOfItsTextAndItsBaselineMeetsTheLine)
{
    // Two sizes are used so that a fixed height or baseline offset could not pass both.
    for (double size : { 12.0, 24.0 }) {
        auto cell = QXTokenAttachmentCell::initTextCell(QStringLiteral("name"));
        cell->setTokenText(qv::AttributedString::create(QStringLiteral("name"), fontOfSize(size)));
        const QSizeF measured = cell->cellSize();
        // Text is laid out in points: metrics at 72 dots per inch.
        QImage points(1, 1, QImage::Format_RGB32);
        // 2835 dots per metre times 0.0254 is about 72 dots per inch. Both resolutions must be set
        // before the metrics are built, because QFontMetricsF takes them from the device it is
        // given.
        points.setDotsPerMeterX(2835);
        points.setDotsPerMeterY(2835);
        const QFontMetricsF metrics(qv::Font::userFontOfSize(size)->toQFont(), &points);
        EXPECT_GT(measured.width(), metrics.horizontalAdvance(QStringLiteral("name")) - 1) << size;
        EXPECT_NEAR(measured.height(), metrics.height(), 2.0) << size;
        // The frame on a baseline at y 100: the token text's own baseline lies on it, so the frame rises
        // by about the ascent and reaches down by about the descent.
        const QRectF frame = cell->cellFrame(QRectF(0, 80, 500, 30), QPointF(10, 100), 0);
        EXPECT_NEAR(100 - frame.top(), metrics.ascent(), 2.0) << size;
        EXPECT_NEAR(frame.bottom() - 100, metrics.descent(), 2.0) << size;
        EXPECT_EQ(frame.left(), 10);
    }
}

TEST(QXTokenAttachmentCell, EmptyTokenMeasuresAndDrawsNothing)
{
    auto cell = QXTokenAttachmentCell::initTextCell(QString());
    cell->setTokenText(qv::AttributedString::create(QString(), fontOfSize(12)));
    // A default QSizeF is the invalid size, -1 x -1, rather than 0 x 0. The frame passed to
    // drawWithFrame below therefore has negative sides, and drawing must leave the canvas alone.
    EXPECT_EQ(cell->cellSize(), QSizeF());
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        cell->drawWithFrame(painter, QRectF(QPointF(5, 5), cell->cellSize()), 0);
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255));
}
