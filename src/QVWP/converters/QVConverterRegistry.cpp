#include "QVWP/converters/QVConverterRegistry.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/fcf/QVFCFConverters.h"
#include "QVWP/converters/fdx/QXFDXConverters.h"
#include "QVWP/converters/epub/QVEPubWriter.h"
#include "QVWP/converters/fountain/QXFountainConverters.h"
#include "QVWP/converters/html/QXHTMLWriter.h"
#include "QVWP/converters/markdown/QXMarkdownWriter.h"
#include "QVWP/converters/rtf/QVRTFImport.h"
#include "QVWP/converters/rtf/QVRTFWriter.h"
#include "QVWP/storage/QVStyledTextStorage.h"

#include "platform/foundation/TypeRegistry.h"
#include "platform/text/AttributedString.h"
#include "platform/text/FileWrapper.h"

#include <algorithm>

QVConverterRegistry& QVConverterRegistry::shared()
{
    static QVConverterRegistry* registry = [] {
        auto* made = new QVConverterRegistry;
        registerStandardConverters(*made);
        return made;
    }();
    return *registry;
}

void QVConverterRegistry::registerReader(const QString& type, Reader reader)
{
    m_readers.insert(type.toLower(), std::move(reader));
}

void QVConverterRegistry::registerWriter(const QString& type, Writer writer)
{
    m_writers.insert(type.toLower(), std::move(writer));
}

bool QVConverterRegistry::canRead(const QString& type) const
{
    return m_readers.contains(type.toLower());
}

bool QVConverterRegistry::canWrite(const QString& type) const
{
    return m_writers.contains(type.toLower());
}

QStringList QVConverterRegistry::readableTypes() const
{
    QStringList types = m_readers.keys();
    std::sort(types.begin(), types.end());
    return types;
}

QStringList QVConverterRegistry::writableTypes() const
{
    QStringList types = m_writers.keys();
    std::sort(types.begin(), types.end());
    return types;
}

namespace {

QString typeDescription(const QString& type)
{
    const QString description = qv::TypeRegistry::shared().localizedDescription(type);
    return description.isEmpty() ? type : description;
}

} // namespace

std::optional<QVConverterRegistry::ReadResult> QVConverterRegistry::read(const QString& type, const QByteArray& data, qv::Error* error) const
{
    auto reader = m_readers.constFind(type.toLower());
    if (reader == m_readers.constEnd()) {
        qv::setError(error, qv::Error(QVConverterErrorDomain, NoReaderForType, QStringLiteral("Files of type “%1” cannot be read.").arg(typeDescription(type)), QStringLiteral("No reader is registered for the type “%1”.").arg(type)));
        return std::nullopt;
    }
    return (*reader)(data, error);
}

qv::RefPtr<qv::FileWrapper> QVConverterRegistry::write(const QString& type, const qv::AttributedString& text, const qv::ValueDictionary& documentAttributes, qv::Error* error) const
{
    auto writer = m_writers.constFind(type.toLower());
    if (writer == m_writers.constEnd()) {
        qv::setError(error, qv::Error(QVConverterErrorDomain, NoWriterForType, QStringLiteral("Files of type “%1” cannot be written.").arg(typeDescription(type)), QStringLiteral("No writer is registered for the type “%1”.").arg(type)));
        return nullptr;
    }
    return (*writer)(text, documentAttributes, error);
}

void QVConverterRegistry::registerStandardConverters(QVConverterRegistry& registry)
{
    registry.registerReader(QStringLiteral("public.rtf"), [](const QByteArray& data, qv::Error* error) -> std::optional<ReadResult> {
        qv::ValueDictionary attributes;
        qv::RefPtr<QVStyledTextStorage> storage = RTFAdditions::initWithQVRTF(data, &attributes, error);
        if (!storage)
            return std::nullopt;
        QString warning;
        if (attributes.value(QVRTFTruncatedDocumentAttribute).toBool())
            warning = QStringLiteral("The file ends early; the text up to that point was read.");
        return ReadResult { qv::Ref<QVStyledTextStorage>(*storage), attributes, warning };
    });
    const auto failed = [](qv::Error* error, const QString& type) {
        qv::setError(error, qv::Error(QVConverterErrorDomain, NoWriterForType, QStringLiteral("The text could not be written as %1.").arg(typeDescription(type))));
    };
    registry.registerWriter(QStringLiteral("public.rtf"), [failed](const qv::AttributedString& text, const qv::ValueDictionary& attributes, qv::Error* error) {
        qv::RefPtr<qv::FileWrapper> file = QVRTFWriter::fileWrapperFromAttributedString(text, &attributes);
        if (!file)
            failed(error, QStringLiteral("public.rtf"));
        return file;
    });
    registry.registerWriter(QStringLiteral("com.apple.rtfd"), [failed](const qv::AttributedString& text, const qv::ValueDictionary& attributes, qv::Error* error) {
        qv::RefPtr<qv::FileWrapper> file = QVRTFDWriter::fileWrapperFromAttributedString(text, &attributes);
        if (!file)
            failed(error, QStringLiteral("com.apple.rtfd"));
        return file;
    });
    for (const QString& type : { QStringLiteral("public.html"), QStringLiteral("public.xhtml") }) {
        registry.registerWriter(type, [failed, type](const qv::AttributedString& text, const qv::ValueDictionary& attributes, qv::Error* error) -> qv::RefPtr<qv::FileWrapper> {
            auto writer = qv::make<QXHTMLWriter>(text.copy());
            std::optional<QByteArray> data = writer->dataFromRange(qv::Range { 0, text.length() }, attributes, error);
            if (!data) {
                failed(error, type);
                return nullptr;
            }
            return qv::FileWrapper::createRegularFile(*data);
        });
    }
    for (const QString& type : { QStringLiteral("net.daringfireball.markdown"), QStringLiteral("org.textbundle.package") }) {
        registry.registerWriter(type, [type](const qv::AttributedString& text, const qv::ValueDictionary& attributes, qv::Error* error) -> qv::RefPtr<qv::FileWrapper> {
            qv::ValueDictionary typed = attributes;
            typed.insert(NSFileTypeDocumentAttribute, type);
            auto writer = qv::make<QXMarkdownWriter>(text.copy());
            return writer->fileWrapperFromRange(qv::Range { 0, text.length() }, typed, error);
        });
    }
    registry.registerWriter(QStringLiteral("org.idpf.epub-container"), [](const qv::AttributedString& text, const qv::ValueDictionary& attributes, qv::Error* error) -> qv::RefPtr<qv::FileWrapper> {
        std::optional<QByteArray> data = QVEPubWriter().dataFromAttributedString(text, attributes, error);
        return data ? qv::RefPtr<qv::FileWrapper>(qv::FileWrapper::createRegularFile(*data)) : nullptr;
    });
    registerFountainConverters(registry);
    registerFDXConverters(registry);
    registerFCFConverters(registry);
}
