/*
 * Hooks Fountain reading and writing up to a converter registry under one file type. Writing works
 * on a copy of the text, settles from the document attributes whether it is a screenplay before
 * any encoding starts, and wraps the bytes for the whole range in a regular file. When the writer
 * returns no data, the error it was given goes into the failure.
 */
#include "QVWP/converters/fountain/QXFountainConverters.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/converters/fountain/QXFountainReader.h"
#include "QVWP/converters/fountain/QXFountainWriter.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/text/AttributedString.h"
#include "platform/text/FileWrapper.h"

namespace {

bool writesScreenplay(const qv::ValueDictionary& attributes)
{
    const qv::Value setting = attributes.value(QXSettingsDocumentAttribute).toDictionary().value(QStringLiteral("documentSettings")).toDictionary().value(QStringLiteral("isScreenplay"));
    // A setting of false is an answer too; the style sheet decides when the value is null.
    if (!setting.isNull())
        return setting.toBool();
    const auto* sheet = attributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
    return sheet && sheet->styleForName(QStringLiteral("Scene_20_Heading"));
}

} // namespace

void registerFountainConverters(QVConverterRegistry& registry)
{
    const QString type = QString::fromLatin1(QXFountainFileType);
    registry.registerReader(type, QVConverterRegistry::styledTextReader<QXFountainReader>());
    // The type is captured by value because the registry may call this after the function has
    // returned.
    registry.registerWriter(type, [type](const qv::AttributedString& text, const qv::ValueDictionary& attributes) -> qv::Result<qv::Ref<qv::FileWrapper>> {
        auto writer = qv::make<QXFountainWriter>(text.copy());
        writer->setIsScreenplay(writesScreenplay(attributes));
        qv::Error error;
        std::optional<QByteArray> data = writer->dataFromRange(qv::Range { 0, text.length() }, attributes, &error);
        if (!data)
            return qv::failure(QVConverterRegistry::writeFailure(error, type));
        return qv::FileWrapper::createRegularFile(*data);
    });
}
