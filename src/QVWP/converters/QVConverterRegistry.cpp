/*
 * Maps type identifiers to reader and writer functions and runs the one registered for a type.
 * Registration and lookup both fold the identifier to lower case, so its case does not matter. The
 * shared registry is filled with the standard converters on first use; those registered here are
 * small adapters that bring a converter's own calling form into the common one. Failures come back
 * as values: a converter's own error goes through unchanged, and a general one is made only when
 * it gave none.
 */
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
    // A local static is initialised once even with several threads, and callers see the registry
    // only after the standard converters are in. registerStandardConverters() must therefore work
    // on the registry passed to it: calling shared() from there would re-enter this
    // initialisation.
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
    // The keys come back in their lower-case form, not as registered; sorting gives the list a
    // fixed order.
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
    // A type without a description falls back to its identifier, so the messages still name
    // something.
    const QString description = qv::TypeRegistry::shared().localizedDescription(type);
    return description.isEmpty() ? type : description;
}

} // namespace

qv::Error QVConverterRegistry::readFailure(const qv::Error& error, const QString& type)
{
    if (error.isSet())
        return error;
    const QString description = type.isEmpty() ? QStringLiteral("The file could not be read.") : QStringLiteral("The file could not be read as %1.").arg(typeDescription(type));
    return qv::Error(QVConverterErrorDomain, ReadFailed, description);
}

qv::Error QVConverterRegistry::writeFailure(const qv::Error& error, const QString& type)
{
    if (error.isSet())
        return error;
    return qv::Error(QVConverterErrorDomain, WriteFailed, QStringLiteral("The text could not be written as %1.").arg(typeDescription(type)));
}

qv::Result<QVConverterRegistry::ReadResult> QVConverterRegistry::read(const QString& type, const QByteArray& data) const
{
    auto reader = m_readers.constFind(type.toLower());
    // The description uses the readable type name, while the second text keeps the identifier as
    // the caller spelled it.
    if (reader == m_readers.constEnd())
        return qv::failure(qv::Error(QVConverterErrorDomain, NoReaderForType, QStringLiteral("Files of type “%1” cannot be read.").arg(typeDescription(type)), QStringLiteral("No reader is registered for the type “%1”.").arg(type)));
    return (*reader)(data);
}

qv::Result<qv::Ref<qv::FileWrapper>> QVConverterRegistry::write(const QString& type, const qv::AttributedString& text, const qv::ValueDictionary& documentAttributes) const
{
    auto writer = m_writers.constFind(type.toLower());
    if (writer == m_writers.constEnd())
        return qv::failure(qv::Error(QVConverterErrorDomain, NoWriterForType, QStringLiteral("Files of type “%1” cannot be written.").arg(typeDescription(type)), QStringLiteral("No writer is registered for the type “%1”.").arg(type)));
    return (*writer)(text, documentAttributes);
}

namespace {

// The file a writer of the out-parameter form made, else its error.
qv::Result<qv::Ref<qv::FileWrapper>> written(qv::RefPtr<qv::FileWrapper> file, const qv::Error& error, const QString& type)
{
    // The pointer alone decides between success and failure; an error set beside a file is
    // ignored. The test must also come first, because the release below needs a non-null pointer.
    if (!file)
        return qv::failure(QVConverterRegistry::writeFailure(error, type));
    return std::move(file).releaseNonNull();
}

} // namespace

void QVConverterRegistry::registerStandardConverters(QVConverterRegistry& registry)
{
    registry.registerReader(QStringLiteral("public.rtf"), [](const QByteArray& data) -> qv::Result<ReadResult> {
        qv::ValueDictionary attributes;
        qv::Error error;
        qv::RefPtr<QVStyledTextStorage> storage = RTFAdditions::initWithQVRTF(data, &attributes, &error);
        if (!storage)
            return qv::failure(readFailure(error, QStringLiteral("public.rtf")));
        QString warning;
        // A file that breaks off still counts as read: the text goes back with a warning instead
        // of an error.
        if (attributes.value(QVRTFTruncatedDocumentAttribute).toBool())
            warning = QStringLiteral("The file ends early; the text up to that point was read.");
        return ReadResult { qv::Ref<QVStyledTextStorage>(*storage), attributes, warning };
    });
    registry.registerWriter(QStringLiteral("public.rtf"), [](const qv::AttributedString& text, const qv::ValueDictionary& attributes) {
        // No error is collected from this writer, so a missing file turns into the general
        // WriteFailed message.
        return written(QVRTFWriter::fileWrapperFromAttributedString(text, &attributes), {}, QStringLiteral("public.rtf"));
    });
    registry.registerWriter(QStringLiteral("com.apple.rtfd"), [](const qv::AttributedString& text, const qv::ValueDictionary& attributes) {
        return written(QVRTFDWriter::fileWrapperFromAttributedString(text, &attributes), {}, QStringLiteral("com.apple.rtfd"));
    });
    for (const QString& type : { QStringLiteral("public.html"), QStringLiteral("public.xhtml") }) {
        // The type is captured by copy because the loop's string is gone by the time the writer
        // runs. In this writer it only names the type in a failure.
        registry.registerWriter(type, [type](const qv::AttributedString& text, const qv::ValueDictionary& attributes) -> qv::Result<qv::Ref<qv::FileWrapper>> {
            auto writer = qv::make<QXHTMLWriter>(text.copy());
            qv::Error error;
            std::optional<QByteArray> data = writer->dataFromRange(qv::Range { 0, text.length() }, attributes, &error);
            if (!data)
                return qv::failure(writeFailure(error, type));
            return qv::FileWrapper::createRegularFile(*data);
        });
    }
    for (const QString& type : { QStringLiteral("net.daringfireball.markdown"), QStringLiteral("org.textbundle.package") }) {
        registry.registerWriter(type, [type](const qv::AttributedString& text, const qv::ValueDictionary& attributes) {
            // One writer serves both types and learns from this attribute which one is wanted. It
            // is set on a copy, since the incoming dictionary is const, and replaces any type the
            // caller had put there.
            qv::ValueDictionary typed = attributes;
            typed.insert(NSFileTypeDocumentAttribute, type);
            auto writer = qv::make<QXMarkdownWriter>(text.copy());
            qv::Error error;
            qv::RefPtr<qv::FileWrapper> file = writer->fileWrapperFromRange(qv::Range { 0, text.length() }, typed, &error);
            return written(std::move(file), error, type);
        });
    }
    registry.registerWriter(QStringLiteral("org.idpf.epub-container"), [](const qv::AttributedString& text, const qv::ValueDictionary& attributes) -> qv::Result<qv::Ref<qv::FileWrapper>> {
        qv::Error error;
        // The writer delivers finished bytes, so the package is wrapped as a single regular file,
        // unlike the Markdown writer, which builds its own wrapper.
        std::optional<QByteArray> data = QVEPubWriter().dataFromAttributedString(text, attributes, &error);
        if (!data)
            return qv::failure(writeFailure(error, QStringLiteral("org.idpf.epub-container")));
        return qv::FileWrapper::createRegularFile(*data);
    });
    // These add their types to the same registry instance, which may still be under construction
    // for shared().
    registerFountainConverters(registry);
    registerFDXConverters(registry);
    registerFCFConverters(registry);
}
