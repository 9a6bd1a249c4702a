#pragma once

// Pictures with camera data for the image inspector's tests, built in memory.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace imagetest {

// A TIFF structure with a main directory (make, orientation), a camera directory (f-number, ISO, date)
// and a GPS directory (latitude), laid out as a camera writes it.
class TIFFFixture {
public:
    explicit TIFFFixture(bool littleEndian)
        : m_little(littleEndian)
    {
        m_data = QByteArray(198, '\0');
        m_data.replace(0, 2, littleEndian ? "II" : "MM");
        u16(2, 42);
        u32(4, 8);
        // Main directory at 8: four entries.
        u16(8, 4);
        entry(10, 0x010F, 2, 12, 134); // Make, ASCII at 134
        entry(22, 0x0112, 3, 1, 0);
        u16(22 + 8, 6); // Orientation 6, inline
        entry(34, 0x8769, 4, 1, 62); // camera directory
        entry(46, 0x8825, 4, 1, 104); // GPS directory
        u32(58, 0);
        // Camera directory at 62: three entries.
        u16(62, 3);
        entry(64, 0x829D, 5, 1, 146); // FNumber, rational at 146
        entry(76, 0x8827, 3, 1, 0);
        u16(76 + 8, 200); // ISO 200
        entry(88, 0x9003, 2, 20, 154); // DateTimeOriginal at 154
        u32(100, 0);
        // GPS directory at 104: two entries.
        u16(104, 2);
        entry(106, 0x0001, 2, 2, 0);
        m_data[106 + 8] = 'N';
        entry(118, 0x0002, 5, 3, 174); // Latitude, three rationals at 174
        u32(130, 0);
        m_data.replace(134, 12, QByteArray("Quorvel Cam\0", 12));
        u32(146, 28);
        u32(150, 10);
        m_data.replace(154, 20, QByteArray("2024:05:01 09:30:00\0", 20));
        const quint32 latitude[] = { 51, 1, 30, 1, 36, 1 };
        for (int index = 0; index < 6; ++index)
            u32(174 + index * 4, latitude[index]);
    }

    QByteArray data() const { return m_data; }
    void u16(int at, quint16 value)
    {
        m_data[at] = char(m_little ? value & 0xFF : value >> 8);
        m_data[at + 1] = char(m_little ? value >> 8 : value & 0xFF);
    }
    void u32(int at, quint32 value)
    {
        u16(at + (m_little ? 0 : 2), quint16(value & 0xFFFF));
        u16(at + (m_little ? 2 : 0), quint16(value >> 16));
    }
    void entry(int at, quint16 tag, quint16 type, quint32 count, quint32 value)
    {
        u16(at, tag);
        u16(at + 2, type);
        u32(at + 4, count);
        u32(at + 8, value);
    }

private:
    bool m_little;
    QByteArray m_data;
};

// A small JPEG with the TIFF structure in its "Exif" segment, right after the start marker.
inline QByteArray jpegWithExif(const QByteArray& tiff)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, "jpeg").write(picture));
    QByteArray segment("\xFF\xE1", 2);
    const int length = 2 + 6 + int(tiff.size());
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(QByteArray("Exif\0\0", 6)).append(tiff);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

} // namespace imagetest
