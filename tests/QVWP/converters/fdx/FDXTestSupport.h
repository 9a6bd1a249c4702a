/*
 * Wraps one FDX read or one FDX write in a plain function call, so that tests can chain them. A
 * read returns its text, attributes and error together, and callers check the text before they use
 * the rest. Failures become null text or empty bytes, so a fixture that can't be opened shows up
 * later as a refused read.
 */
#pragma once

// Reading and writing FDX for the tests.

#include "QVWP/converters/fdx/QXFDXReader.h"
#include "QVWP/converters/fdx/QXFDXWriter.h"
#include "QVWP/storage/QVStyledTextStorage.h"

#include "platform/text/AttributedString.h"
#include "support/TestSourceDir.h"

#include <QFile>
#include <QString>

struct ReadFDX {
    qv::RefPtr<QVStyledTextStorage> text;
    qv::ValueDictionary attributes;
    qv::Error error;
};

inline ReadFDX readFDX(const QByteArray& data)
{
    QXFDXReader reader;
    ReadFDX read;
    read.text = reader.attributedStringWithData(data, nullptr, &read.attributes, &read.error);
    return read;
}

// A document around the given content paragraphs and element settings.
inline QByteArray fdxDocument(const QString& content, const QString& rest = QString())
{
    // Both strings go into one arg() call and are substituted in a single pass, so a %2 inside
    // content stays as it is.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FinalDraft DocumentType=\"Script\" Version=\"1\"><Content>%1</Content>%2</FinalDraft>")
        .arg(content, rest)
        .toUtf8();
}

inline QByteArray fdxFixture(const char* name)
{
    QFile file(qvtest::sourcePath(QStringLiteral("fixtures/fdx/")) + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline QByteArray writeFDX(const qv::AttributedString& text, const qv::ValueDictionary& attributes)
{
    auto writer = qv::make<QXFDXWriter>(text.copy());
    return writer->dataFromRange(qv::Range { 0, text.length() }, attributes, nullptr).value_or(QByteArray());
}
