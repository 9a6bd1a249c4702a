/*
 * Connects the FDX reader and writer to a converter registry under one file type. Writing works on
 * a copy of the text and can fail, in which case the writer's error is passed on as a write
 * failure for that type.
 */
#include "QVWP/converters/fdx/QXFDXConverters.h"

#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/converters/fdx/QXFDXReader.h"
#include "QVWP/converters/fdx/QXFDXWriter.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"

#include "platform/text/AttributedString.h"
#include "platform/text/FileWrapper.h"

void registerFDXConverters(QVConverterRegistry& registry)
{
    const QString type = QString::fromLatin1(QXFDXFileType);
    registry.registerReader(type, QVConverterRegistry::styledTextReader<QXFDXReader>());
    // The type is captured by value because the local variable is gone once this function returns.
    registry.registerWriter(type, [type](const qv::AttributedString& text, const qv::ValueDictionary& attributes) -> qv::Result<qv::Ref<qv::FileWrapper>> {
        auto writer = qv::make<QXFDXWriter>(text.copy());
        qv::Error error;
        std::optional<QByteArray> data = writer->dataFromRange(qv::Range { 0, text.length() }, attributes, &error);
        if (!data)
            return qv::failure(QVConverterRegistry::writeFailure(error, type));
        return qv::FileWrapper::createRegularFile(*data);
    });
}
