/*
 * Turns a QImage into PNG and JPEG bytes, decodes them again with Qt and compares the outcome with
 * the source, then checks the arithmetic that fits one size into another. The tests on encoded
 * data share the synthetic image from gradient(), so they need no image file. PNG has to come back
 * pixel for pixel, while JPEG, being lossy, is held to its signature, relative size and
 * dimensions.
 */
#include "QVWP/util/QXBitmapConversion.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace QXBitmapConversion;

namespace {

QImage gradient()
{
    QImage image(64, 48, QImage::Format_RGB32);
    // With x up to 63 and y up to 47 the channels reach at most 252, 235 and 255, so each value
    // fits its byte.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
    return image;
}

} // namespace

TEST(QXBitmapConversion, PNGDataDecodesToTheSamePixels)
{
    const QImage image = gradient();
    for (bool interlaced : { false, true }) {
        const QByteArray data = PNGDataWithInterlacing(image, interlaced);
        ASSERT_TRUE(data.startsWith("\x89PNG"));
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(data, "PNG"));
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), image);
    }
    EXPECT_TRUE(PNGDataWithInterlacing(QImage(), false).isEmpty());
}

TEST(QXBitmapConversion, TheInterlacingFlagDecidesTheInterlaceMethod)
{
    QImage translucent(9, 5, QImage::Format_ARGB32);
    // Alpha runs from 40 to 120 over the nine columns, so no pixel is opaque and a lost alpha
    // channel would show.
    for (int y = 0; y < translucent.height(); ++y)
        for (int x = 0; x < translucent.width(); ++x)
            translucent.setPixel(x, y, qRgba(x * 20, y * 40, 90, 40 + x * 10));
    // A 1 x 1 image has pixels in the first pass only.
    QImage single(1, 1, QImage::Format_RGB32);
    single.fill(qRgb(10, 20, 30));
    for (const QImage& image : { gradient(), translucent, single }) {
        for (bool interlaced : { false, true }) {
            SCOPED_TRACE(testing::Message() << image.width() << "x" << image.height() << (interlaced ? " interlaced" : ""));
            const QByteArray data = PNGDataWithInterlacing(image, interlaced);
            // Offset 28 follows from the PNG layout: 8 signature bytes, 4 of chunk length, 4 of
            // chunk type, then 12 bytes of header fields before the interlace method.
            ASSERT_GT(data.size(), 29);
            ASSERT_EQ(data.mid(12, 4), QByteArray("IHDR"));
            EXPECT_EQ(int(data.at(28)), interlaced ? 1 : 0) << "the header's interlace method";
            QImage decoded;
            ASSERT_TRUE(decoded.loadFromData(data, "PNG"));
            const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
            EXPECT_EQ(decoded.convertToFormat(format), image.convertToFormat(format));
        }
    }
}

TEST(QXBitmapConversion, JPEGCompressionFactorTradesSizeForQuality)
{
    const QImage image = gradient();
    const QByteArray best = JPEGDataWithCompressionFactor(image, 1.0f);
    const QByteArray small = JPEGDataWithCompressionFactor(image, 0.1f);
    ASSERT_TRUE(best.startsWith("\xff\xd8"));
    ASSERT_TRUE(small.startsWith("\xff\xd8"));
    EXPECT_LT(small.size(), best.size());
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(best, "JPEG"));
    EXPECT_EQ(decoded.size(), image.size());
}

TEST(QXBitmapConversion, ProportionalSizes)
{
    struct Case {
        QSizeF image, box, expected;
    };
    const Case cases[] = {
        { { 400, 200 }, { 100, 100 }, { 100, 50 } },
        { { 50, 20 }, { 100, 100 }, { 50, 20 } }, // never enlarged
        { { 200, 400 }, { 100, 100 }, { 50, 100 } },
        { { 300, 200 }, { 100, 50 }, { 75, 50 } },
        { { 3, 2 }, { 1, 10 }, { 1, 1 } }, // 0.667 rounds up
        { { 100, 100 }, { 100, 300 }, { 100, 100 } },
    };
    // The smaller ratio decides: 300 x 200 in 100 x 50 takes 0.25 rather than 0.333, hence 75 x
    // 50.
    for (const Case& c : cases)
        EXPECT_EQ(proportionallyScaledSizeForSize(c.image, c.box), c.expected) << c.image.width() << "x" << c.image.height();
}
