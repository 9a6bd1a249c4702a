/*
 * Presents each reader and writer of a converter registry as an import or export action, and
 * describes those actions as bundles the action registry can list. A bundle carries a factory from
 * principalClassNamed, which makes the action; its runWithInput then walks the input, reads or
 * writes each file through the converter registry and collects the results. RTF actions stop at
 * the first failure, while those for other types go on and return what succeeded together with one
 * error for the rest. The action registry also uses principalClassNamed for descriptions read from
 * disk, so they can reuse these classes.
 */
#include "QVWP/actions/QVConverterActions.h"

#include "QVWP/actions/QVActionInput.h"
#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/storage/QVStyledTextStorage.h"

#include "platform/foundation/RegularFile.h"
#include "platform/foundation/TypeRegistry.h"
#include "platform/text/FileWrapper.h"

#include <QFileInfo>

namespace {

// Must stay equal to QVQuorvelContentUTI: the action registry matches type lists by plain string
// comparison, and with a different value none of these bundles would be found for an import or
// export.
inline const QString actionContentType = QStringLiteral("com.quorvel.quorvel.styled-text-object");
inline const QString actionRTFType = QStringLiteral("public.rtf");

// Files larger than this are not read into memory by an import.
constexpr qint64 maximumActionImportSize = qint64(512) << 20;

// The class part of an action identifier: the system's own formats have names of their own.
QString actionName(const QString& type, bool importer)
{
    // These names end up in bundle identifiers, which the user defaults store as preferred
    // importer and exporter. Changing one would leave stored choices, and for RTF the built-in
    // defaults, pointing at nothing.
    static const QHash<QString, std::pair<QString, QString>> ownNames {
        { QStringLiteral("public.rtf"), { QStringLiteral("RTFImportAction"), QStringLiteral("RTFExportAction") } },
        { QStringLiteral("com.quoteunquoteapps.fountain"), { QStringLiteral("FountainImporter"), QStringLiteral("FountainExporter") } },
        { QStringLiteral("com.finaldraft.fdx"), { QStringLiteral("FDXImporter"), QStringLiteral("FDXExporter") } },
        { QStringLiteral("com.finaldraft.fcf"), { QStringLiteral("FCFImporter"), QStringLiteral("FCFExporter") } },
        { QStringLiteral("org.idpf.epub-container"), { QStringLiteral("EPubImporter"), QStringLiteral("EPubExporter") } },
    };
    if (auto found = ownNames.constFind(type); found != ownNames.constEnd())
        return importer ? found->first : found->second;
    static const QHash<QString, QString> names {
        { QStringLiteral("com.apple.rtfd"), QStringLiteral("RTFD") },
        { QStringLiteral("public.html"), QStringLiteral("HTML") },
        { QStringLiteral("public.xhtml"), QStringLiteral("XHTML") },
        { QStringLiteral("net.daringfireball.markdown"), QStringLiteral("Markdown") },
        { QStringLiteral("org.textbundle.package"), QStringLiteral("TextBundle") },
    };
    QString name = names.value(type);
    if (name.isEmpty()) {
        // Builds a name from the type identifier without its first part, each remaining part
        // starting with a capital, and then drops hyphens. "com.microsoft.word.doc" becomes
        // "MicrosoftWordDoc", and "public.plain-text" becomes "Plaintext", so its importer is
        // "PlaintextImportAction".
        for (const QString& part : type.split(QLatin1Char('.'), Qt::SkipEmptyParts).mid(1))
            name += part.left(1).toUpper() + part.mid(1);
        name.remove(QLatin1Char('-'));
    }
    return name + (importer ? QStringLiteral("ImportAction") : QStringLiteral("ExportAction"));
}

QString convertedTypeDescription(const QString& type)
{
    const QString description = qv::TypeRegistry::shared().localizedDescription(type);
    // The identifier itself stands in when the system has no description, so that the bundle's
    // name still tells which format it is for.
    return description.isEmpty() ? type : description;
}

QString exportedTextLabel(qsizetype index)
{
    // The index is the position in the input array, so index 2 gives "text 3" even if an earlier
    // entry held no text.
    return QStringLiteral("text %1").arg(index + 1);
}

} // namespace

// MARK: Import

QVConverterImportAction::QVConverterImportAction(qv::Ref<QVActionBundle> bundle, QString type, bool stopsAtFirstFailure, const QVConverterRegistry& converters)
    : QVAction(std::move(bundle)), m_converters(converters), m_type(type.isEmpty() ? this->bundle().acceptedTypes.value(0) : std::move(type)), m_stopsAtFirstFailure(stopsAtFirstFailure) { }

// Uses the shared converters. The constructor it calls falls back to the bundle's first accepted
// type when the type is empty, and reads it through this->bundle(), since its own parameter has
// been moved into the base class by then.
QVConverterImportAction::QVConverterImportAction(qv::Ref<QVActionBundle> bundle, QString type, bool stopsAtFirstFailure)
    : QVConverterImportAction(std::move(bundle), std::move(type), stopsAtFirstFailure, QVConverterRegistry::shared()) { }

std::optional<QVImportedText> QVConverterImportAction::importFile(const QString& path, qv::Error* error)
{
    std::optional<QByteArray> data = QVConverterActions::readFileData(path, error);
    if (!data)
        return std::nullopt;
    // The data is read as the action's own type; the file's extension plays no part in the choice
    // of converter.
    return QVConverterActions::readText(m_converters, m_type, *data, error);
}

std::optional<qv::Value> QVConverterImportAction::runWithInput(const qv::Value& input, qv::Error* error)
{
    // A single path is not accepted in place of an array: it gives no entries, and the run returns
    // an empty array without an error.
    const qv::ValueArray entries = QVActionInput::entries(input, false);
    qv::ValueArray output;
    QList<QVActionInput::Failure> failures;
    for (const qv::Value& entry : entries) {
        const QString path = QVActionInput::filePath(entry);
        qv::Error failure;
        // Importing is not tried without a path; the message for that case is filled in below.
        std::optional<QVImportedText> text = path.isEmpty() ? std::nullopt : importFile(path, &failure);
        if (!text) {
            if (path.isEmpty())
                failure = qv::Error(qv::ErrorDomain::Cocoa, 4, QStringLiteral("The input is not a file path."));
            // In this mode one failure discards the texts already read, and the caller gets no
            // value at all.
            if (m_stopsAtFirstFailure) {
                qv::setError(error, failure);
                return std::nullopt;
            }
            failures.append({ path.isEmpty() ? entry.debugString() : QFileInfo(path).fileName(), failure });
            continue;
        }
        qv::ValueDictionary dictionary { { QVActionTextStorageKey, qv::Value(text->text) } };
        // The key is left out when there is nothing to store, so code that reads the output must
        // cope with its absence.
        if (!text->documentAttributes.isEmpty())
            dictionary.insert(QVActionDocumentAttributesKey, text->documentAttributes);
        output.append(dictionary);
    }
    // The error is set although a value is returned. No value means the run failed; a value with
    // an error means some inputs were skipped. If all of them failed, the value is an empty array.
    if (!failures.isEmpty())
        qv::setError(error, QVActionInput::skippedInputsError(failures, entries.size(), QStringLiteral("imported")));
    return qv::Value(output);
}

// MARK: Export

QVConverterExportAction::QVConverterExportAction(qv::Ref<QVActionBundle> bundle, QString type, bool stopsAtFirstFailure, bool singleAllowed, const QVConverterRegistry& converters)
    : QVAction(std::move(bundle)), m_converters(converters), m_type(std::move(type)), m_stopsAtFirstFailure(stopsAtFirstFailure), m_singleAllowed(singleAllowed) { }

// Uses the shared converters. Unlike in the import action, an empty type is kept as it is and
// settled by outputType at each run, because it may come from a parameter.
QVConverterExportAction::QVConverterExportAction(qv::Ref<QVActionBundle> bundle, QString type, bool stopsAtFirstFailure, bool singleAllowed)
    : QVConverterExportAction(std::move(bundle), std::move(type), stopsAtFirstFailure, singleAllowed, QVConverterRegistry::shared()) { }

QString QVConverterExportAction::outputType() const
{
    // The type fixed at creation wins, then the "outputUTI" parameter, then the first type the
    // bundle provides. Actions made by principalClassNamed have no fixed type, so for them the
    // parameter decides.
    if (!m_type.isEmpty())
        return m_type;
    const QString parameter = parameters().value(QStringLiteral("outputUTI")).toString();
    return parameter.isEmpty() ? bundle().providedTypes.value(0) : parameter;
}

qv::ValueDictionary QVConverterExportAction::exportedAttributes(const qv::ValueDictionary& entry) const
{
    return entry.value(QVActionDocumentAttributesKey).toDictionary();
}

bool QVConverterExportAction::exportText(const qv::TextStorage& text, const qv::ValueDictionary& attributes, const QString& type, const QString& path, qv::Error* error)
{
    return QVConverterActions::writeText(m_converters, type, text, attributes, path, error);
}

std::optional<qv::Value> QVConverterExportAction::runWithInput(const qv::Value& input, qv::Error* error)
{
    // RTF export also takes a lone text dictionary, as its factory sets this flag; the other
    // exporters need an array.
    const qv::ValueArray entries = QVActionInput::entries(input, m_singleAllowed);
    const QString type = outputType();
    // The result is empty when the folder or the name is missing. That is not reported yet, but
    // for each text in the loop, so an input without texts ends with an empty list and no error.
    QString path = QVActionInput::pathForBase(parameters().value(QStringLiteral("newFileFolderPath")).toString(), parameters().value(QStringLiteral("newFileName")).toString());
    // A name without an extension gets the type's.
    if (const QString extension = qv::TypeRegistry::shared().preferredExtension(type); !path.isEmpty() && !extension.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + extension;
    qv::ValueArray written;
    QList<QVActionInput::Failure> failures;
    qsizetype texts = 0;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        qv::TextStorage* text = QVActionInput::textStorage(entries[index]);
        if (!text)
            continue;
        // Counts only entries that hold a text, so others leave no gap in the numbering: text,
        // string, text is written as "Act.rtf" and "Act 2.rtf". A text that fails keeps its
        // number, so if the second of three fails, the third is still "Act 3.rtf".
        ++texts;
        qv::Error failure;
        const QString target = QVActionInput::numberedPath(path, texts);
        bool done = false;
        if (path.isEmpty())
            failure = qv::Error(qv::ErrorDomain::Cocoa, 4, QStringLiteral("The export has no place to write to."));
        else
            done = exportText(*text, exportedAttributes(entries[index].toDictionary()), type, target, &failure);
        if (done) {
            written.append(target);
            continue;
        }
        // Stopping here returns no list, but files written for earlier texts stay on disk.
        if (m_stopsAtFirstFailure) {
            qv::setError(error, failure);
            return std::nullopt;
        }
        failures.append({ exportedTextLabel(index), failure });
    }
    // The total is the number of texts, not of entries, so entries without a text do not appear in
    // "1 of 3 files".
    if (!failures.isEmpty())
        qv::setError(error, QVActionInput::skippedInputsError(failures, texts, QStringLiteral("exported")));
    return qv::Value(written);
}

// MARK: Bundles

namespace QVConverterActions {

namespace {

// Describes one direction of one type: an importer goes from the file type to the content type, an
// exporter the other way round. That the two lists are mirrored is what lets the action registry
// find the right one by types alone.
qv::Ref<QVActionBundle> makeBundle(const QString& type, bool importer, const QVConverterRegistry& converters)
{
    auto bundle = qv::make<QVActionBundle>();
    bundle->bundleIdentifier = importer ? importActionIdentifier(type) : exportActionIdentifier(type);
    bundle->name = (importer ? QStringLiteral("Import %1") : QStringLiteral("Export %1")).arg(convertedTypeDescription(type));
    bundle->acceptedTypes = { importer ? type : actionContentType };
    bundle->providedTypes = { importer ? actionContentType : type };
    // Names the two parameters from which runWithInput forms the target path; an importer takes
    // its paths from the input and needs neither.
    if (!importer)
        bundle->defaultParameters = { { QStringLiteral("newFileFolderPath"), QString() }, { QStringLiteral("newFileName"), QString() } };
    bundle->principalClassName = importer ? QStringLiteral("QVConverterImportAction") : QStringLiteral("QVConverterExportAction");
    // Goes through the same lookup by name that descriptions on disk use, so both kinds of bundle
    // get identical factories.
    bundle->principalClass = principalClassNamed(bundle->principalClassName, converters);
    return bundle;
}

qv::Ref<QVActionBundle> retained(const QVActionBundle& bundle)
{
    // Factories receive the bundle as const while the action holds a counted reference to a
    // non-const one. That reference keeps the bundle alive when the registry replaces its list, so
    // the bundle must be an object managed by reference counting.
    return qv::Ref<QVActionBundle>(const_cast<QVActionBundle&>(bundle));
}

} // namespace

QString importActionIdentifier(const QString& type)
{
    return QStringLiteral("com.quorvel.Automator.") + actionName(type, true);
}

QString exportActionIdentifier(const QString& type)
{
    return QStringLiteral("com.quorvel.Automator.") + actionName(type, false);
}

QVActionBundle::Factory principalClassNamed(const QString& name, const QVConverterRegistry& converters)
{
    // The factories keep this pointer, not a copy, so the converter registry must outlive the
    // bundles and the actions made from them.
    const QVConverterRegistry* registry = &converters;
    if (name == QLatin1String("QVConverterImportAction")) {
        return [registry](const QVActionBundle& bundle, qv::Error*) -> qv::RefPtr<QVAction> {
            // value(0) gives an empty string for an empty list, so a description without types
            // counts as not RTF. The empty type passed below makes the action take its type from
            // the bundle.
            const bool rtf = bundle.acceptedTypes.value(0) == actionRTFType;
            return qv::make<QVConverterImportAction>(retained(bundle), QString(), rtf, *registry);
        };
    }
    if (name == QLatin1String("QVConverterExportAction")) {
        return [registry](const QVActionBundle& bundle, qv::Error*) -> qv::RefPtr<QVAction> {
            const bool rtf = bundle.providedTypes.value(0) == actionRTFType;
            // The RTF flag is passed twice: once to stop at the first failure and once to allow a
            // single dictionary as input.
            return qv::make<QVConverterExportAction>(retained(bundle), QString(), rtf, rtf, *registry);
        };
    }
    // Null tells the action registry to look for the class in the bundle's module instead.
    return nullptr;
}

QList<qv::Ref<QVActionBundle>> bundlesForConverters(const QVConverterRegistry& converters)
{
    // Importers come before exporters, each in the order the converter registry lists its types;
    // the action registry keeps this order when it looks for a first match.
    QList<qv::Ref<QVActionBundle>> bundles;
    for (const QString& type : converters.readableTypes())
        bundles.append(makeBundle(type, true, converters));
    for (const QString& type : converters.writableTypes())
        bundles.append(makeBundle(type, false, converters));
    return bundles;
}

std::optional<QByteArray> readFileData(const QString& path, qv::Error* error)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // Gives each early exit the same message with its own reason. The returned nullopt converts to
    // the empty result of the function.
    const auto fail = [&](const QString& reason) {
        qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, 256, QStringLiteral("The file “%1” couldn’t be opened.").arg(name), reason));
        return std::nullopt;
    };
    // QFileInfo follows links, so a link whose target is gone is reported as a missing file.
    if (!info.exists())
        return fail(QStringLiteral("There is no such file."));
    if (info.isDir())
        return fail(QStringLiteral("It is a folder, not a file."));
    if (!info.isFile())
        return fail(QStringLiteral("It is not a regular file."));
    // The limit is 536,870,912 bytes, and a file of exactly that size is accepted.
    if (info.size() > maximumActionImportSize)
        return fail(QStringLiteral("The file is too large to import."));
    // The checks above name the common cases; this read holds if the file changed since (a FIFO put in
    // its place never blocks, a file grown past the limit is refused).
    qv::Result<QByteArray> data = qv::RegularFile::read(path, maximumActionImportSize);
    // The failure reason fits best under the message that fail supplies; the general description
    // is used when the error has no reason.
    if (!data)
        return fail(data.error().localizedFailureReason().isEmpty() ? data.error().localizedDescription() : data.error().localizedFailureReason());
    return *std::move(data);
}

std::optional<QVImportedText> readText(const QVConverterRegistry& converters, const QString& type, const QByteArray& data, qv::Error* error)
{
    qv::Result<QVConverterRegistry::ReadResult> read = converters.read(type, data);
    if (!read) {
        qv::setError(error, read.error());
        return std::nullopt;
    }
    // Takes its own reference to the text storage, so the text outlives the converter's result,
    // which ends with this function.
    return QVImportedText { qv::Ref<qv::TextStorage>(*read->textStorage), read->documentAttributes };
}

std::optional<QByteArray> textData(const QVConverterRegistry& converters, const QString& type, const qv::AttributedString& text, const qv::ValueDictionary& attributes, qv::Error* error)
{
    qv::Result<qv::Ref<qv::FileWrapper>> file = converters.write(type, text, attributes);
    if (!file) {
        qv::setError(error, file.error());
        return std::nullopt;
    }
    // Some formats, such as RTFD, are folders of several files and cannot be given as one block of
    // bytes. writeText has no such test, because a file wrapper can write a folder as well.
    if (!(*file)->isRegularFile()) {
        qv::setError(error, qv::Error(QVConverterErrorDomain, QVConverterRegistry::NoWriterForType, QStringLiteral("The text could not be written as a single file.")));
        return std::nullopt;
    }
    return (*file)->regularFileContents();
}

bool writeText(const QVConverterRegistry& converters, const QString& type, const qv::AttributedString& text, const qv::ValueDictionary& attributes, const QString& path, qv::Error* error)
{
    qv::Result<qv::Ref<qv::FileWrapper>> file = converters.write(type, text, attributes);
    if (!file) {
        qv::setError(error, file.error());
        return false;
    }
    // The conversion is complete before the path is touched, so a text that cannot be converted
    // leaves a file already at that path as it was.
    if (qv::Result<void> written = (*file)->writeToPath(path); !written) {
        qv::setError(error, written.error());
        return false;
    }
    return true;
}

} // namespace QVConverterActions
