/*
 * Turns one file into imported text, choosing the reader by the type identifier its extension maps
 * to. importFile deals with RTFD directories first, then loads the bytes and tries RTF, flat
 * OpenDocument, HTML, plain text and the office formats in turn; the first match returns, and a
 * type that matches none ends in a format error. RTF from a plain file, an RTFD directory or an
 * office conversion goes through the same readText call with this action's converters.
 */
#include "actions/frame/QVActionOptionsView.h"
#include "actions/frame/QVOfficeConverter.h"

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVWP/actions/QVActionModule.h"
#include "QVWP/actions/QVActionRegistry.h"
#include "QVWP/actions/QVConverterActions.h"
#include "QVWP/storage/QVStyledTextStorage.h"

#include "platform/foundation/TypeRegistry.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/HTMLTextConversion.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

// Reads the files a desktop text system reads: RTF, RTF with attachments, HTML, plain text, flat
// OpenDocument text (the program's own format), and, through
// LibreOffice when it is installed, Word 97, Word and OpenDocument text. Text without fonts of its own
// shows in the user font at 12 points. A file that cannot be read is skipped; the run reports the
// skipped files and converts the others.
class CocoaImportAction final : public QVConverterImportAction {
public:
    explicit CocoaImportAction(qv::Ref<QVActionBundle> bundle)
        : QVConverterImportAction(std::move(bundle), QString(), false) { }

    bool checkMe() const { return parameters().value(QStringLiteral("checkMe")).toBool(); }
    void setCheckMe(bool value) { setOption(QStringLiteral("checkMe"), value); }
    QWidget* view() override { return m_options.view(*this); }
    QString className() const override { return QStringLiteral("CocoaImportAction"); }

protected:
    std::optional<QVImportedText> importFile(const QString& path, qv::Error* error) override
    {
        const QString type = QVActionRegistry::UTIForExtension(QFileInfo(path).suffix());
        // Accepts the named type and the types that conform to it, whereas the direct comparisons
        // below accept one exact type.
        const auto is = [&type](const char* other) { return qv::TypeRegistry::shared().conformsTo(type, QString::fromLatin1(other)); };
        // An RTFD document is a directory, so this test must come before readFileData, which reads
        // the path as a single file. The text comes from TXT.rtf inside it.
        if (type == QLatin1String("com.apple.rtfd") && QFileInfo(path).isDir())
            return readRTF(QDir(path).filePath(QStringLiteral("TXT.rtf")), error);
        std::optional<QByteArray> data = QVConverterActions::readFileData(path, error);
        if (!data)
            return std::nullopt;
        if (type == QLatin1String("public.rtf"))
            return QVConverterActions::readText(converters(), type, *data, error);
        if (type == QLatin1String("org.oasis-open.opendocument.text-flat-xml"))
            return readFlatODF(*data, path, error);
        if (is("public.html"))
            return QVImportedText { qv::make<qv::TextStorage>(*qv::HTMLTextConversion::attributedStringFromHTML(QString::fromUtf8(*data), defaultAttributes())), {} };
        // The bytes are taken as UTF-8; QString::fromUtf8 puts replacement characters for
        // malformed sequences and reports no error.
        if (is("public.plain-text"))
            return QVImportedText { qv::make<qv::TextStorage>(QString::fromUtf8(*data), defaultAttributes()), {} };
        for (const char* office : { "com.microsoft.word.doc", "org.openxmlformats.wordprocessingml.document", "org.oasis-open.opendocument.text" }) {
            if (type != QLatin1String(office))
                continue;
            // The lower-cased suffix tells the converter the source format: "Report.DOCX" passes
            // "docx". What comes back is RTF, so it is read as public.rtf and not under the file's
            // own type.
            std::optional<QByteArray> rtf = QVOfficeConverter::convert(*data, QFileInfo(path).suffix().toLower(), QStringLiteral("rtf"), error);
            return rtf ? QVConverterActions::readText(converters(), QStringLiteral("public.rtf"), *rtf, error) : std::nullopt;
        }
        // Reached after the file was read but its type matched no reader; a file that cannot be
        // read has already returned with the error from readFileData.
        qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, 259, QStringLiteral("The file “%1” couldn’t be opened because it isn’t in the correct format.").arg(QFileInfo(path).fileName()), QStringLiteral("It is not a text document this action reads.")));
        return std::nullopt;
    }

private:
    // Starting attributes for HTML and plain text only; the RTF and flat OpenDocument readers are
    // not given them.
    static qv::ValueDictionary defaultAttributes()
    {
        return { { qv::FontAttributeName, qv::Value(qv::Font::userFontOfSize(12)) }, { qv::ParagraphStyleAttributeName, qv::Value(qv::ParagraphStyle::defaultParagraphStyle()) } };
    }

    // The program's own text format: styles, headings and pictures (only those beside the file) as written.
    static std::optional<QVImportedText> readFlatODF(const QByteArray& data, const QString& path, qv::Error* error)
    {
        qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
        qv::ValueDictionary attributes;
        // The file's own URL goes in as the base for what the document refers to. The call fills
        // the document attributes, which are returned together with the text.
        if (!OpenDocAdditions::initWithODF(*storage, data, { { NSBaseURLDocumentOption, qv::Value(QUrl::fromLocalFile(path)) } }, &attributes, error))
            return std::nullopt;
        return QVImportedText { qv::Ref<qv::TextStorage>(*storage), attributes };
    }

    std::optional<QVImportedText> readRTF(const QString& path, qv::Error* error)
    {
        std::optional<QByteArray> data = QVConverterActions::readFileData(path, error);
        return data ? QVConverterActions::readText(converters(), QStringLiteral("public.rtf"), *data, error) : std::nullopt;
    }

    QVActionOptionsView m_options;
};

QV_ACTION_MODULE(CocoaImportAction)
