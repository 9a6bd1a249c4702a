/*
 * Runs the Fountain reader and writer on strings in memory, so a test can compare text and
 * attributes without files. What readFountain returns can go straight into writeFountain, which
 * takes the same text and document attributes. styledParagraphs flattens a text into pairs that
 * compare with ==.
 */
#pragma once

// Reading and writing Fountain text for the tests, and the paragraphs of a read text by style.

#include "QVWP/converters/fountain/QXFountainReader.h"
#include "QVWP/converters/fountain/QXFountainWriter.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include <QList>
#include <QString>

#include <utility>

struct ReadFountain {
    qv::RefPtr<QVStyledTextStorage> text;
    qv::ValueDictionary attributes;
};

// Pass a reader to inspect its state afterwards or to read into a storage set on it earlier.
// Errors are not collected, so callers check text for null.
inline ReadFountain readFountain(const QString& source, QXFountainReader* reader = nullptr)
{
    QXFountainReader own;
    QXFountainReader& used = reader ? *reader : own;
    ReadFountain read;
    read.text = used.attributedStringWithData(source.toUtf8(), nullptr, &read.attributes, nullptr);
    return read;
}

// (paragraph text without its line end, display name of its style)
inline QList<std::pair<QString, QString>> styledParagraphs(const qv::AttributedString& text)
{
    QList<std::pair<QString, QString>> paragraphs;
    const QString string = text.string();
    qint64 start = 0;
    while (start < string.size()) {
        qint64 end = string.indexOf(QLatin1Char('\n'), start);
        // A last paragraph without a line end runs to the end of the text; start then passes the
        // size and the loop stops.
        if (end < 0)
            end = string.size();
        const auto* style = text.attribute(QVParagraphStyleAttributeName, start).object<QVStyle>();
        paragraphs.append({ string.mid(start, end - start), style ? style->displayName() : QString() });
        start = end + 1;
    }
    return paragraphs;
}

inline QString writeFountain(const qv::AttributedString& text, const qv::ValueDictionary& attributes, bool screenplay = true)
{
    auto writer = qv::make<QXFountainWriter>(text.copy());
    writer->setIsScreenplay(screenplay);
    const std::optional<QByteArray> data = writer->dataFromRange(qv::Range { 0, text.length() }, attributes, nullptr);
    // A failed write gives an empty string.
    return QString::fromUtf8(data.value_or(QByteArray()));
}
