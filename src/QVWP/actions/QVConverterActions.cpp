#include "QVWP/actions/QVConverterActions.h"

#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"

#include "platform/foundation/TypeRegistry.h"
#include "platform/text/FileWrapper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace QVConverterActions {

inline const QString contentType = QStringLiteral("com.quorvel.quorvel.styled-text-object");

namespace {

// Files larger than this are not read into memory by an import.
constexpr qint64 maximumImportSize = qint64(512) << 20;

QString actionName(const QString& type)
{
    static const QHash<QString, QString> names {
        { QStringLiteral("public.rtf"), QStringLiteral("RTF") },
        { QStringLiteral("com.apple.rtfd"), QStringLiteral("RTFD") },
        { QStringLiteral("public.html"), QStringLiteral("HTML") },
        { QStringLiteral("public.xhtml"), QStringLiteral("XHTML") },
        { QStringLiteral("net.daringfireball.markdown"), QStringLiteral("Markdown") },
        { QStringLiteral("org.textbundle.package"), QStringLiteral("TextBundle") },
        { QStringLiteral("com.quoteunquoteapps.fountain"), QStringLiteral("Fountain") },
        { QStringLiteral("org.idpf.epub-container"), QStringLiteral("EPub") },
    };
    if (auto found = names.constFind(type); found != names.constEnd())
        return *found;
    QString name;
    for (const QString& part : type.split(QLatin1Char('.'), Qt::SkipEmptyParts).mid(1))
        name += part.left(1).toUpper() + part.mid(1);
    name.remove(QLatin1Char('-'));
    return name;
}

QString typeDescription(const QString& type)
{
    const QString description = qv::TypeRegistry::shared().localizedDescription(type);
    return description.isEmpty() ? type : description;
}

class ImportAction : public QVAction {
public:
    ImportAction(qv::Ref<QVActionBundle> bundle, const QVConverterRegistry& converters)
        : QVAction(std::move(bundle)), m_converters(converters) { }

    std::optional<qv::Value> runWithInput(const qv::Value& input, qv::Error* error) override
    {
        const QString type = bundle().acceptedTypes.value(0);
        qv::ValueArray output;
        for (const qv::Value& item : input.kind() == qv::Value::Kind::Array ? input.toArray() : qv::ValueArray { input }) {
            const QString path = item.kind() == qv::Value::Kind::Url ? item.toUrl().toLocalFile() : item.toString();
            QFile handle(path);
            if (!QFileInfo(path).isFile() || QFileInfo(path).size() > maximumImportSize || !handle.open(QIODevice::ReadOnly)) {
                qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadUnknown, QStringLiteral("The file “%1” couldn't be opened.").arg(QFileInfo(path).fileName()), QFileInfo(path).size() > maximumImportSize ? QStringLiteral("The file is too large to import.") : handle.errorString()));
                return std::nullopt;
            }
            const QByteArray data = handle.readAll();
            qv::Result<QVConverterRegistry::ReadResult> read = m_converters.read(type, data);
            if (!read) {
                qv::setError(error, read.error());
                return std::nullopt;
            }
            output.append(qv::ValueDictionary { { QVActionTextStorageKey, qv::Value(read->textStorage) }, { QVActionDocumentAttributesKey, read->documentAttributes } });
        }
        return qv::Value(output);
    }

private:
    const QVConverterRegistry& m_converters;
};

class ExportAction : public QVAction {
public:
    ExportAction(qv::Ref<QVActionBundle> bundle, const QVConverterRegistry& converters)
        : QVAction(std::move(bundle)), m_converters(converters) { }

    std::optional<qv::Value> runWithInput(const qv::Value& input, qv::Error* error) override
    {
        const QString type = parameters().value(QStringLiteral("outputUTI")).toString().isEmpty() ? bundle().providedTypes.value(0)
                                                                                                  : parameters().value(QStringLiteral("outputUTI")).toString();
        const qv::Value first = input.kind() == qv::Value::Kind::Array && !input.toArray().isEmpty() ? input.toArray().first() : input;
        const auto* text = first.toDictionary().value(QVActionTextStorageKey).object<qv::AttributedString>();
        if (!text) {
            qv::setError(error, qv::Error(QVConverterErrorDomain, QVConverterRegistry::NoWriterForType, QStringLiteral("There is no text to export.")));
            return std::nullopt;
        }
        const QString folder = parameters().value(QStringLiteral("newFileFolderPath")).toString();
        // The name is the last component only: a name from a title never leads out of the folder.
        QString name = QFileInfo(parameters().value(QStringLiteral("newFileName")).toString()).fileName();
        if (folder.isEmpty() || name.isEmpty() || name == QLatin1String("..")) {
            qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileNoSuchFile, QStringLiteral("The export has no place to write to.")));
            return std::nullopt;
        }
        if (const QString extension = qv::TypeRegistry::shared().preferredExtension(type); !extension.isEmpty() && QFileInfo(name).suffix().isEmpty())
            name += QLatin1Char('.') + extension;
        qv::Result<qv::Ref<qv::FileWrapper>> file = m_converters.write(type, *text, first.toDictionary().value(QVActionDocumentAttributesKey).toDictionary());
        if (!file) {
            qv::setError(error, file.error());
            return std::nullopt;
        }
        const QString path = QDir(folder).filePath(name);
        if (qv::Result<void> written = (*file)->writeToPath(path); !written) {
            qv::setError(error, written.error());
            return std::nullopt;
        }
        return qv::Value(path);
    }

private:
    const QVConverterRegistry& m_converters;
};

qv::Ref<QVActionBundle> makeBundle(const QString& type, bool importer, const QVConverterRegistry& converters)
{
    auto bundle = qv::make<QVActionBundle>();
    bundle->bundleIdentifier = importer ? importActionIdentifier(type) : exportActionIdentifier(type);
    bundle->name = (importer ? QStringLiteral("Import %1") : QStringLiteral("Export %1")).arg(typeDescription(type));
    bundle->acceptedTypes = { importer ? type : contentType };
    bundle->providedTypes = { importer ? contentType : type };
    if (!importer)
        bundle->defaultParameters = { { QStringLiteral("newFileFolderPath"), QString() }, { QStringLiteral("newFileName"), QString() } };
    bundle->principalClassName = importer ? QStringLiteral("QVConverterImportAction") : QStringLiteral("QVConverterExportAction");
    bundle->principalClass = principalClassNamed(bundle->principalClassName, converters);
    return bundle;
}

} // namespace

QString importActionIdentifier(const QString& type)
{
    return QStringLiteral("com.quorvel.Automator.%1ImportAction").arg(actionName(type));
}

QString exportActionIdentifier(const QString& type)
{
    return QStringLiteral("com.quorvel.Automator.%1ExportAction").arg(actionName(type));
}

QVActionBundle::Factory principalClassNamed(const QString& name, const QVConverterRegistry& converters)
{
    const QVConverterRegistry* registry = &converters;
    if (name == QLatin1String("QVConverterImportAction"))
        return [registry](const QVActionBundle& bundle, qv::Error*) -> qv::RefPtr<QVAction> { return qv::make<ImportAction>(qv::Ref<QVActionBundle>(const_cast<QVActionBundle&>(bundle)), *registry); };
    if (name == QLatin1String("QVConverterExportAction"))
        return [registry](const QVActionBundle& bundle, qv::Error*) -> qv::RefPtr<QVAction> { return qv::make<ExportAction>(qv::Ref<QVActionBundle>(const_cast<QVActionBundle&>(bundle)), *registry); };
    return nullptr;
}

QList<qv::Ref<QVActionBundle>> bundlesForConverters(const QVConverterRegistry& converters)
{
    QList<qv::Ref<QVActionBundle>> bundles;
    for (const QString& type : converters.readableTypes())
        bundles.append(makeBundle(type, true, converters));
    for (const QString& type : converters.writableTypes())
        bundles.append(makeBundle(type, false, converters));
    return bundles;
}

} // namespace QVConverterActions
