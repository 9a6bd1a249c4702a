#pragma once

// The converters of the program by type identifier: which reader turns a file type into styled text, and
// which writer turns styled text into a file type. Readers and writers register themselves once, by the
// identifiers of the types they accept or provide ("public.rtf", "net.daringfireball.markdown" ...); a
// type nobody reads or writes answers a clear error instead of a converter.
//
// The shared registry is process-wide and main-thread only, like the type registry it names types from;
// it comes with the converters of this library registered (`registerStandardConverters`).

// A read result holds its text by value and `styledTextReader` makes one here: the full class is needed.
#include "QVWP/storage/QVStyledTextStorage.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/text/Forward.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// The error domain of conversion failures; codes below.
inline const QString QVConverterErrorDomain = QStringLiteral("com.quorvel.quorvel.ConverterErrorDomain");

class QVConverterRegistry {
public:
    enum ErrorCode : qint64 { NoReaderForType = 1,
        NoWriterForType = 2,
        // A registered reader or writer failed without saying why.
        ReadFailed = 3,
        WriteFailed = 4 };

    // What a reader gives: the text, its document attributes, and a note for the user when the file was
    // read only in part (empty otherwise).
    struct ReadResult {
        qv::Ref<QVStyledTextStorage> textStorage;
        qv::ValueDictionary documentAttributes;
        QString warning;
    };
    using Reader = std::function<qv::Result<ReadResult>(const QByteArray& data)>;
    // A writer makes the file (a regular file, or a folder for package types) of a text.
    using Writer = std::function<qv::Result<qv::Ref<qv::FileWrapper>>(const qv::AttributedString& text, const qv::ValueDictionary& documentAttributes)>;

    static QVConverterRegistry& shared();

    // The reader for a class whose `attributedStringWithData(data, options, attributes, error)` makes a
    // styled text or none; `warning` (optional) says what the finished reader left unread.
    template<typename TextReader>
    static Reader styledTextReader(QString (*warning)(const TextReader&) = nullptr)
    {
        return [warning](const QByteArray& data) -> qv::Result<ReadResult> {
            TextReader reader;
            qv::ValueDictionary attributes;
            qv::Error error;
            qv::RefPtr<QVStyledTextStorage> storage = reader.attributedStringWithData(data, nullptr, &attributes, &error);
            if (!storage)
                return qv::failure(readFailure(error));
            return ReadResult { std::move(storage).releaseNonNull(), attributes, warning ? warning(reader) : QString() };
        };
    }
    // The error a reader or writer of the out-parameter form set; when it set none, ReadFailed or
    // WriteFailed naming the type.
    static qv::Error readFailure(const qv::Error& error, const QString& type = {});
    static qv::Error writeFailure(const qv::Error& error, const QString& type);

    void registerReader(const QString& type, Reader reader);
    void registerWriter(const QString& type, Writer writer);
    bool canRead(const QString& type) const;
    bool canWrite(const QString& type) const;
    QStringList readableTypes() const;
    QStringList writableTypes() const;

    // Runs the reader of the type; without one, error NoReaderForType naming the type.
    qv::Result<ReadResult> read(const QString& type, const QByteArray& data) const;
    // Runs the writer of the type; without one, error NoWriterForType naming the type.
    qv::Result<qv::Ref<qv::FileWrapper>> write(const QString& type, const qv::AttributedString& text, const qv::ValueDictionary& documentAttributes) const;

    // Registers RTF reading and RTF, RTFD, HTML, XHTML, Markdown, TextBundle and ePub writing (and Fountain).
    static void registerStandardConverters(QVConverterRegistry& registry);

private:
    QHash<QString, Reader> m_readers; // keyed by lower-case identifier
    QHash<QString, Writer> m_writers;
};
