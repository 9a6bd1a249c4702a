/*
 * Connects the FCF reader and writer to a converter registry under one file type. A file that
 * could be read only in part still loads, with a message for the user; writing turns the whole
 * text into one regular file.
 */
#include "QVWP/converters/fcf/QVFCFConverters.h"

#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/converters/fcf/QVFCFReader.h"
#include "QVWP/converters/fcf/QVFCFWriter.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"

#include "platform/text/AttributedString.h"
#include "platform/text/FileWrapper.h"

void registerFCFConverters(QVConverterRegistry& registry)
{
    const QString type = QString::fromLatin1(QVFCFFileType);
    // The null string stands for a complete read, so the message is given just when the reader
    // stopped at a bad chunk.
    registry.registerReader(type, QVConverterRegistry::styledTextReader<QVFCFReader>([](const QVFCFReader& reader) {
        return reader.wasTruncated() ? QStringLiteral("The screenplay ends early: the rest of the file is damaged and was not read.") : QString();
    }));
    registry.registerWriter(type, [](const qv::AttributedString& text, const qv::ValueDictionary& attributes) -> qv::Result<qv::Ref<qv::FileWrapper>> {
        QVFCFWriter writer(text.copy());
        return qv::FileWrapper::createRegularFile(writer.dataFromRange(qv::Range { 0, text.length() }, attributes));
    });
}
