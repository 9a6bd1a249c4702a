/*
 * Exports styled text in one of seven formats. The chosen index sets the output type in the
 * parameters; `exportText` maps the type it is given to a document type, prepares a private copy
 * of the text and then either collects bytes for one shared write or, for RTFD, lets the converter
 * write to the path itself. Word output takes two steps, RTF first and LibreOffice second. A
 * choice in the options view comes back through `setOption` to `setFormatIndex`, so type, index
 * and file name change together.
 */
#include "actions/frame/QVActionOptionsView.h"
#include "actions/frame/QVOfficeConverter.h"

#include "QVWP/actions/QVActionModule.h"
#include "QVWP/actions/QVConverterActions.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/CaseMapping.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/HTMLTextConversion.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTextDocument>
#include <QTextDocumentWriter>

// Writes styled text as RTF, RTF with attachments, HTML, plain text, Word 97, Word or OpenDocument text.
// Before writing, the styles' text transforms and page breaks become text (the target formats know
// nothing of the program's styles): a copy of the text is changed, never the text it was given. RTF,
// RTFD and HTML come from the program's own writers, plain text is the text itself, OpenDocument comes
// from LibreOffice when it is installed (else from Qt's writer), Word files from LibreOffice only.
class CocoaExportAction final : public QVConverterExportAction {
public:
    enum class DocumentType { RTF,
        RTFD,
        HTML,
        PlainText,
        Word97,
        OfficeOpenXML,
        OpenDocument };

    explicit CocoaExportAction(qv::Ref<QVActionBundle> bundle)
        : QVConverterExportAction(std::move(bundle), QString(), false, false)
    {
        // The base was given an empty type, so this sets the RTF output type before any option
        // arrives.
        setFormatIndex(0);
    }

    qint32 formatIndex() const { return m_formatIndex; }
    // Chooses the format of the format table: the output type and the extension of "newFileName".
    void setFormatIndex(qint32 index)
    {
        // The position in this table is the value of "formatIndex", so reordering it would change
        // what stored indexes mean.
        static const std::pair<const char*, const char*> formats[] = {
            { "public.rtf", "rtf" },
            { "public.html", "html" },
            { "com.microsoft.word.doc", "doc" },
            { "public.plain-text", "txt" },
            { "org.openxmlformats.wordprocessingml.document", "docx" },
            { "org.oasis-open.opendocument.text", "odt" },
        };
        m_formatIndex = index;
        // An index outside 0 to 5 falls back to RTF for type and extension, while the index itself
        // is kept as given.
        const auto& [type, extension] = index >= 0 && index < qint32(std::size(formats)) ? formats[index] : formats[0];
        parameters().insert(QStringLiteral("formatIndex"), qint64(index));
        parameters().insert(QStringLiteral("outputUTI"), QString::fromLatin1(type));
        const QString name = parameters().value(QStringLiteral("newFileName")).toString();
        if (!name.isEmpty()) {
            const QString suffix = QFileInfo(name).suffix();
            // The old suffix and its dot are cut off: for index 4, "Draft.rtf" loses 3 + 1
            // characters and becomes "Draft.docx"; a name without a suffix just gains one.
            parameters().insert(QStringLiteral("newFileName"), (suffix.isEmpty() ? name : name.chopped(suffix.size() + 1)) + QLatin1Char('.') + QString::fromLatin1(extension));
        }
    }

    void setOption(const QString& key, const qv::Value& value) override
    {
        // A plain store would leave the output type and the file name at the old format.
        if (key == QLatin1String("formatIndex"))
            setFormatIndex(qint32(value.toInteger()));
        else
            QVConverterExportAction::setOption(key, value);
    }

    // RTFD has no place in the format table and is reached only by its type identifier; an unknown
    // type is written as RTF.
    static DocumentType documentTypeForUTI(const QString& type)
    {
        static const QHash<QString, DocumentType> types {
            { QStringLiteral("public.rtf"), DocumentType::RTF },
            { QStringLiteral("com.apple.rtfd"), DocumentType::RTFD },
            { QStringLiteral("public.html"), DocumentType::HTML },
            { QStringLiteral("public.plain-text"), DocumentType::PlainText },
            { QStringLiteral("com.microsoft.word.doc"), DocumentType::Word97 },
            { QStringLiteral("org.oasis-open.opendocument.text"), DocumentType::OpenDocument },
            { QStringLiteral("org.openxmlformats.wordprocessingml.document"), DocumentType::OfficeOpenXML },
        };
        return types.value(type, DocumentType::RTF);
    }

    // Text transforms become the text's letters; a paragraph run in a page-breaking style gets a form
    // feed before it (unless it starts the text); plain text loses its attachments.
    static void processTextStorage(qv::TextStorage& storage, bool insertFormFeed, bool isPlainText)
    {
        // The length is read anew at each turn, since transforms and form feeds change it.
        for (qint64 location = 0; location < storage.length();) {
            qv::Range run;
            const auto* style = storage.attribute(QVParagraphStyleAttributeName, location, &run, { location, storage.length() - location }).object<QVStyle>();
            if (style) {
                const QString text = storage.string().mid(run.location, run.length);
                QString transformed;
                switch (style->textTransform()) {
                case 1: transformed = qv::CaseMapping::lowercase(text); break;
                case 2: transformed = qv::CaseMapping::uppercase(text); break;
                case 3: transformed = qv::CaseMapping::capitalized(text); break;
                default: break;
                }
                // A null string means the style asks for no transform. After a replacement the run
                // takes the new length, so if five characters become six the next run starts after
                // the sixth.
                if (!transformed.isNull() && transformed != text) {
                    storage.replaceCharactersInRange(run, transformed);
                    run.length = transformed.size();
                }
                // The form feed goes in after the transform and takes the attributes of the run's
                // first character. Counting it into the run keeps the loop from visiting the run's
                // end again: a run at 10 of length 5 grows to 6 and the next starts at 16.
                if (run.location > 0 && insertFormFeed && style->pageBreakBefore()) {
                    storage.replaceCharactersInRange({ run.location, 0 }, QStringLiteral("\f"), storage.attributesAtIndex(run.location));
                    ++run.length;
                }
            }
            // At least one step forward, so an empty run cannot stall the loop.
            location = run.location + std::max<qint64>(run.length, 1);
        }
        if (!isPlainText)
            return;
        for (qint64 location = 0; location < storage.length();) {
            qv::Range run;
            const qv::Value attachment = storage.attribute(qv::AttachmentAttributeName, location, &run, { location, storage.length() - location });
            // After a removal the following text has moved to `location`, so the position stays
            // and is looked at again.
            if (!attachment.isNull())
                storage.replaceCharactersInRange(run, QString());
            else
                location = run.location + std::max<qint64>(run.length, 1);
        }
    }

    QWidget* view() override { return m_options.view(*this); }
    QString className() const override { return QStringLiteral("CocoaExportAction"); }

protected:
    bool exportText(const qv::TextStorage& text, const qv::ValueDictionary& attributes, const QString& type, const QString& path, qv::Error* error) override
    {
        const DocumentType documentType = documentTypeForUTI(type);
        const bool plain = documentType == DocumentType::PlainText;
        auto copy = qv::make<qv::TextStorage>(static_cast<const qv::AttributedString&>(text));
        // Plain text gets no form feeds but loses its attachments; the other formats are treated
        // the other way round.
        processTextStorage(*copy, !plain, plain);
        std::optional<QByteArray> data;
        switch (documentType) {
        case DocumentType::RTFD:
            // RTFD is a folder with the attachments beside the text, so it cannot pass through the
            // single byte array below.
            return QVConverterActions::writeText(converters(), QStringLiteral("com.apple.rtfd"), *copy, attributes, path, error);
        case DocumentType::HTML:
            data = QVConverterActions::textData(converters(), QStringLiteral("public.html"), *copy, attributes, error);
            break;
        case DocumentType::PlainText:
            data = copy->string().toUtf8();
            break;
        case DocumentType::Word97:
        case DocumentType::OfficeOpenXML:
            data = officeData(*copy, attributes, documentType == DocumentType::Word97 ? QStringLiteral("doc") : QStringLiteral("docx"), error);
            break;
        case DocumentType::OpenDocument:
            // The program is looked for first, so a missing LibreOffice leads to Qt's writer; a
            // conversion that fails later does not.
            data = QVOfficeConverter::program().isEmpty() ? openDocumentData(*copy, error) : officeData(*copy, attributes, QStringLiteral("odt"), error);
            break;
        case DocumentType::RTF:
            data = QVConverterActions::textData(converters(), QStringLiteral("public.rtf"), *copy, attributes, error);
            break;
        }
        // Nothing is written when making the data failed, so a file already at the path is left as
        // it was.
        if (!data)
            return false;
        if (qv::Result<void> written = qv::AtomicFile::write(path, *data); !written) {
            qv::setError(error, written.error());
            return false;
        }
        return true;
    }

private:
    std::optional<QByteArray> officeData(const qv::TextStorage& text, const qv::ValueDictionary& attributes, const QString& extension, qv::Error* error) const
    {
        // RTF is the bridge to LibreOffice; if it cannot be made, no process is started.
        std::optional<QByteArray> rtf = QVConverterActions::textData(converters(), QStringLiteral("public.rtf"), text, attributes, error);
        return rtf ? QVOfficeConverter::convert(*rtf, QStringLiteral("rtf"), extension, error) : std::nullopt;
    }

    // OpenDocument text by Qt's writer, from the text's HTML form.
    static std::optional<QByteArray> openDocumentData(const qv::TextStorage& text, qv::Error* error)
    {
        QTextDocument document;
        document.setHtml(qv::HTMLTextConversion::htmlFromAttributedString(text));
        QByteArray data;
        QBuffer buffer(&data);
        QTextDocumentWriter writer(&buffer, "odf");
        if (!writer.write(&document)) {
            qv::setError(error, qv::Error(qv::ErrorDomain::Quorvel, 10000, QStringLiteral("The text could not be written as OpenDocument text.")));
            return std::nullopt;
        }
        return data;
    }

    qint32 m_formatIndex { 0 };
    QVActionOptionsView m_options;
};

QV_ACTION_MODULE(CocoaExportAction)
