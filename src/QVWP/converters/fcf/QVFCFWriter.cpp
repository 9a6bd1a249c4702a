/*
 * Writes styled text as FCF bytes: a fixed header, then one chunk for each paragraph in the range.
 * For each paragraph dataFromRange finds the bounds, derives the element type from the paragraph
 * style, reduces the text to ASCII and only then writes the length, which depends on the reduced
 * text. An empty range gives the header alone.
 */
#include "QVWP/converters/fcf/QVFCFWriter.h"

#include "QVWP/converters/fcf/QVFCFReader.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/text/AttributedString.h"

#include <QtEndian>

namespace {

void appendInteger(QByteArray& data, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    data.append(bytes, 4);
}

// Accents come off ("é" becomes "e"); anything else outside ASCII becomes "?".
QByteArray lossyASCII(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            bytes.append(char(c.unicode()));
            continue;
        }
        const QString decomposed = QString(c).normalized(QString::NormalizationForm_KD);
        QByteArray base;
        for (const QChar part : decomposed) {
            if (part.unicode() < 0x80)
                base.append(char(part.unicode()));
        }
        bytes.append(base.isEmpty() ? QByteArray("?") : base);
    }
    return bytes;
}

} // namespace

QVFCFWriter::QVFCFWriter(qv::Ref<qv::AttributedString> attributedString)
    : m_attributedString(std::move(attributedString))
{
}

// The numbers are the indexes of the style table in QVFCFReader, so the two must change together.
quint32 QVFCFWriter::elementTypeForPagination(qint64 pagination)
{
    switch (pagination) {
    case QVStyle::PaginateSceneHeading: return 1;
    case QVStyle::PaginateAction: return 2;
    case QVStyle::PaginateCharacter: return 3;
    case QVStyle::PaginateParenthetical: return 4;
    case QVStyle::PaginateDialogue: return 5;
    case QVStyle::PaginateTransition: return 6;
    default: return 0;
    }
}

QByteArray QVFCFWriter::dataFromRange(qv::Range range, const qv::ValueDictionary&)
{
    const qv::AttributedString& text = *m_attributedString;
    range = range.clippedToLength(text.length());
    QByteArray data;
    // These five integers make up the 20 bytes of QVFCFReader::HeaderLength.
    appendInteger(data, QVFCFReader::FileMagic);
    appendInteger(data, 1);
    appendInteger(data, 0);
    appendInteger(data, 0);
    appendInteger(data, 0);
    const QString string = text.string();
    const qint64 rangeEnd = range.end();
    qint64 location = range.location;
    while (location < rangeEnd) {
        qint64 start = 0, end = 0, contentsEnd = 0;
        text.getParagraphStart(&start, &end, &contentsEnd, qv::Range { location, 0 });
        quint32 type = 0;
        if (const auto* style = text.attribute(QVParagraphStyleAttributeName, location).object<QVStyle>()) {
            // A style with no pagination of its own is classed by the pagination it proposes; if
            // that is unknown too, type 0 is written.
            qint64 pagination = style->paginationStyle();
            if (pagination == 0)
                pagination = style->proposedScreenplayPaginationStyle();
            type = elementTypeForPagination(pagination);
        }
        // Text is taken from location, not from the paragraph start, and stops at the range end,
        // so a range that cuts through paragraphs writes just the parts inside it.
        const qint64 textEnd = std::min(contentsEnd, rangeEnd);
        QByteArray bytes = lossyASCII(string.mid(location, textEnd - location));
        // For "A\nB" the first chunk holds "A\r" with length 6 and the second "B" with length 5.
        // The reader joins chunks without adding breaks, so the return has to be in the text.
        if (textEnd < rangeEnd && contentsEnd < end)
            bytes.append('\r');
        appendInteger(data, QVFCFReader::ChunkMagic);
        appendInteger(data, quint32(4 + bytes.size()));
        appendInteger(data, type);
        data.append(bytes);
        // Moves on by at least one character, so the loop ends whatever paragraph end is reported.
        location = std::max(end, location + 1);
    }
    return data;
}
