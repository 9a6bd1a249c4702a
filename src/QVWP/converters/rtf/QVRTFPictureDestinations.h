#pragma once

// The destination of an RTF picture: `QVRTFPict` collects one "pict" group: the picture's bytes from its
// hexadecimal text, its kind (PNG unless "jpegblip") and its sizes. When it ends inside a destination that
// keeps text (the body, a "shppict" group, a field result ...), that destination appends the picture as
// an image attachment; the document appends the text of a "shppict" group to the body. Word processors
// write a "shppict" picture with a "nonshppict" copy for older readers beside it, which is skipped, so
// a picture is read once; pandoc writes its pictures bare.
//
// Pictures are data only: the bytes become an image only when they are PNG or JPEG data (checked by
// their signature), at most QVRTFDocument::maxPictureBytes long and at most `maxImageSide` pixels a side;
// anything else (metafiles, bitmaps of other kinds, objects) is dropped.

#include "QVWP/converters/rtf/QVRTFDestination.h"

#include <QByteArray>

class QVRTFPict : public QVRTFDestination {
public:
    static constexpr int maxImageSide = 16384;

    explicit QVRTFPict(QVRTFDocument* document);

    // Hexadecimal text to bytes: an odd length gets a leading "0"; characters that are not hexadecimal
    // digits count as 0.
    static QByteArray dataWithHexString(QByteArrayView hex);

    bool isJPEG() const { return m_isJPEG; }
    bool isPNG() const { return !m_isJPEG; }
    const QString& filename() const { return m_filename; }
    const QByteArray& data() const { return m_data; }
    bool hasData() const { return m_hasData; }
    // Whether the picture grew past the size limit (its data is then dropped).
    bool isOversized() const { return m_oversized; }
    double widthGoal() const { return m_widthGoal; }
    double heightGoal() const { return m_heightGoal; }
    double width() const { return m_width; }
    double height() const { return m_height; }

    // Appends the picture to `text` as an image attachment with `attributes`; nothing when the data are
    // no image this reader takes.
    void appendImage(qv::MutableAttributedString& text, const qv::ValueDictionary& attributes) const;

    void startGroup() override { countGroupStart(); }
    void endGroup() override { countGroupEnd(); }
    void setProperty(const QVRTFControlWord& word, qint64 value) override;
    void setText(const QString& text) override;

    QString className() const override { return QStringLiteral("QVRTFPict"); }

private:
    bool m_isJPEG { false };
    bool m_hasData { false };
    bool m_oversized { false };
    QString m_filename;
    QByteArray m_data;
    double m_widthGoal { 0 };
    double m_heightGoal { 0 };
    double m_width { 0 };
    double m_height { 0 };
};
