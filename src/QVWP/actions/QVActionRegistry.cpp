/*
 * Builds the list of action bundles and answers questions about it: which actions convert between
 * two types, which one the user prefers, and which types and extensions can be read or written.
 * The list is filled on first use, converters first and then the descriptions found on disk, and
 * the order of that list decides the first match wherever no preference settles it. Matching makes
 * the actions themselves, so a bundle whose action cannot be made drops out of the answer.
 * Preferences are held in memory as two dictionaries and written back to the user defaults on each
 * change.
 */
#include "QVWP/actions/QVActionRegistry.h"

#include "QVWP/actions/QVActionModule.h"
#include "QVWP/actions/QVConverterActions.h"
#include "QVWP/converters/QVConverterRegistry.h"

#include "platform/foundation/TypeRegistry.h"
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Action descriptions are small; anything larger is not one.
constexpr qint64 maximumDescriptionSize = 1 << 20;

// Reads the nested form {"AMAccepts": {"Types": ["public.rtf"]}}. A missing key or a value of
// another shape gives an empty list at whichever level it occurs, and items that are not strings
// are skipped, so a description with odd type lists still loads but matches less.
QStringList stringList(const QJsonObject& object, const char* key)
{
    QStringList list;
    for (const QJsonValue& value : object.value(QLatin1String(key)).toObject().value(QStringLiteral("Types")).toArray())
        if (value.isString())
            list.append(value.toString());
    return list;
}

// Converts by recursion, so arrays and objects may be nested to the depth the JSON parser accepts.
qv::Value valueFromJSON(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        // Whole numbers stay integers: options such as "quoteMode" are read as integers.
        if (const double number = value.toDouble(); number == double(qint64(number)))
            return qint64(number);
        return value.toDouble();
    case QJsonValue::Array: {
        qv::ValueArray array;
        for (const QJsonValue& item : value.toArray())
            array.append(valueFromJSON(item));
        return array;
    }
    case QJsonValue::Object: {
        qv::ValueDictionary dictionary;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            dictionary.insert(it.key(), valueFromJSON(*it));
        return dictionary;
    }
    // JSON null and undefined both become a null value, which is also what a missing "QVOptions"
    // key arrives as.
    default:
        return {};
    }
}

qv::ValueDictionary dictionaryFromJSON(const QJsonObject& object)
{
    return valueFromJSON(object).toDictionary();
}

} // namespace

QVActionRegistry& QVActionRegistry::sharedInstance()
{
    // Kept alive here: the standard defaults may be replaced later, and the registry writes to these.
    static const qv::Ref<qv::UserDefaults> defaults(qv::UserDefaults::standardUserDefaults());
    // Being declared after the defaults, the registry is destroyed before them, so its reference
    // to them holds for its whole life. The search folder is relative to the folder of the
    // executable, not to the working directory.
    static QVActionRegistry registry(QVConverterRegistry::shared(), QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/Automator")),
        *defaults);
    return registry;
}

qv::ValueDictionary QVActionRegistry::defaultImportPreferences()
{
    // This must equal what QVConverterActions::importActionIdentifier makes for "public.rtf";
    // otherwise the preference would name no bundle and the first match would be taken.
    return { { QStringLiteral("public.rtf"), QStringLiteral("com.quorvel.Automator.RTFImportAction") } };
}

qv::ValueDictionary QVActionRegistry::defaultExportPreferences()
{
    return { { QStringLiteral("public.rtf"), QStringLiteral("com.quorvel.Automator.RTFExportAction") } };
}

QVActionRegistry::QVActionRegistry(const QVConverterRegistry& converters, QString searchPath, qv::UserDefaults& defaults)
    : m_converters(converters)
    , m_searchPath(std::move(searchPath))
    , m_defaults(defaults)
    , m_displayNames {
        { QStringLiteral("public.rtf"), QStringLiteral("Rich Text Format") },
        { QStringLiteral("com.apple.rtfd"), QStringLiteral("Rich Text with Attachments") },
        { QStringLiteral("com.microsoft.word.doc"), QStringLiteral("Microsoft Word 97-2004") },
        { QStringLiteral("org.openxmlformats.wordprocessingml.document"), QStringLiteral("Microsoft Word") },
        { QStringLiteral("public.html"), QStringLiteral("Web Page") },
        { QStringLiteral("public.plain-text"), QStringLiteral("Plain Text") },
    }
{
    // A stored dictionary replaces the defaults as a whole and is not merged with them: one that
    // holds a choice for HTML alone leaves RTF without a preference. Anything stored that is not a
    // dictionary is ignored in favour of the defaults.
    const qv::Value importers = m_defaults.objectForKey(QVPreferredImportersKey);
    m_preferredImporters = importers.kind() == qv::Value::Kind::Dictionary ? importers.toDictionary() : defaultImportPreferences();
    const qv::Value exporters = m_defaults.objectForKey(QVPreferredExportersKey);
    m_preferredExporters = exporters.kind() == qv::Value::Kind::Dictionary ? exporters.toDictionary() : defaultExportPreferences();
}

// MARK: Bundles

const QList<qv::Ref<QVActionBundle>>& QVActionRegistry::allActionBundles()
{
    // An empty list stands for "not read yet", so if no bundle is found at all, the next call
    // searches again.
    if (m_allActionBundles.isEmpty())
        updateAllActionBundles();
    return m_allActionBundles;
}

// Rebuilds the list in a local variable and assigns it at the end. The converters' bundles go in
// before the folder search because later bundles replace earlier ones with the same identifier,
// which lets a description on disk take the place of a built-in action.
void QVActionRegistry::updateAllActionBundles()
{
    QList<qv::Ref<QVActionBundle>> actions;
    for (const qv::Ref<QVActionBundle>& bundle : QVConverterActions::bundlesForConverters(m_converters)) {
        // Removing before appending moves a repeated identifier to the end: A, B, then a new A
        // gives B, A.
        actions.removeIf([&](const qv::Ref<QVActionBundle>& known) { return known->bundleIdentifier == bundle->bundleIdentifier; });
        actions.append(bundle);
    }
    updateActionsFromPath(m_searchPath, actions);
    m_allActionBundles = actions;
}

void QVActionRegistry::updateActionsFromPath(const QString& path, QList<qv::Ref<QVActionBundle>>& actions) const
{
    // A missing search folder is no error; the list keeps the bundles it already has.
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return;
    QStringList found;
    QDirIterator walk(path, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString folder = walk.next();
        // Links to folders are left out, so a bundle is a real folder below the search path. The
        // walk also enters ".action" folders, so one nested in another is found too.
        if (QFileInfo(folder).suffix() == QLatin1String("action") && !QFileInfo(folder).isSymLink())
            found.append(folder);
    }
    // The iterator promises no order. Sorting by path makes the result the same on each run, both
    // for the first match and for which of two equal identifiers stays: with "a.action" and
    // "b.action" sharing one, "b.action" wins.
    found.sort();
    for (const QString& folder : std::as_const(found)) {
        QFile file(QDir(folder).filePath(QStringLiteral("description.json")));
        // The size is tested before anything is read into memory; the limit is 1,048,576 bytes,
        // and a file of exactly that size still passes. A folder without the file reports size 0
        // and is then skipped when opening fails.
        if (file.size() > maximumDescriptionSize || !file.open(QIODevice::ReadOnly))
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        // For text that is not valid JSON, or whose top level is an array, this gives an empty
        // object, so the lookup of the identifier can come before the isObject test.
        const QJsonObject description = document.object();
        const QString identifier = description.value(QStringLiteral("CFBundleIdentifier")).toString();
        if (!document.isObject() || identifier.isEmpty())
            continue; // not a bundle
        auto bundle = qv::make<QVActionBundle>();
        bundle->bundleIdentifier = identifier;
        bundle->path = folder;
        bundle->name = description.value(QStringLiteral("AMName")).toString();
        bundle->vendorTitle = description.value(QStringLiteral("QVVendorTitle")).toString();
        bundle->acceptedTypes = stringList(description, "AMAccepts");
        bundle->providedTypes = stringList(description, "AMProvides");
        bundle->defaultParameters = dictionaryFromJSON(description.value(QStringLiteral("AMDefaultParameters")).toObject());
        bundle->principalClassName = description.value(QStringLiteral("NSPrincipalClass")).toString();
        bundle->summary = description.value(QStringLiteral("QVSummary")).toString();
        bundle->options = valueFromJSON(description.value(QStringLiteral("QVOptions"))).toArray();
        // The class names of the converter actions are tried first, so a module is consulted only
        // for names they do not know. If both give null the bundle still stays in the list and its
        // types still count as importable or exportable, but no action can be made from it.
        bundle->principalClass = QVConverterActions::principalClassNamed(bundle->principalClassName, m_converters);
        if (!bundle->principalClass)
            bundle->principalClass = QVActionModule::principalClass(folder, description.value(QStringLiteral("QVExecutable")).toString(), bundle->principalClassName);
        // This also removes bundles that came from the converters, since the caller passes them in
        // the same list.
        actions.removeIf([&](const qv::Ref<QVActionBundle>& known) { return known->bundleIdentifier == identifier; });
        actions.append(bundle);
    }
}

qv::RefPtr<QVAction> QVActionRegistry::actionWithBundle(const QVActionBundle& bundle, qv::Error* error) const
{
    // The error is left untouched here; it is up to the factory to set it when it runs and fails.
    if (!bundle.principalClass)
        return nullptr;
    return bundle.principalClass(bundle, error);
}

qv::RefPtr<QVAction> QVActionRegistry::actionWithIdentifier(const QString& identifier)
{
    for (const qv::Ref<QVActionBundle>& bundle : allActionBundles()) {
        // Identifiers are unique in the list, so the search ends here even when the action cannot
        // be made.
        if (bundle->bundleIdentifier == identifier)
            return actionWithBundle(*bundle, nullptr);
    }
    return nullptr;
}

// MARK: Matching

QList<qv::Ref<QVAction>> QVActionRegistry::matches(const QString& fromType, const QString& toType)
{
    // Goes through the bundles in list order and makes an action for each that accepts the one
    // type and provides the other. Types are compared as plain strings, without regard to
    // conformance. No error is passed on, so a bundle whose module fails to load is left out and
    // the others still count. Each call makes new actions, and callers that want one drop the
    // rest.
    QList<qv::Ref<QVAction>> actions;
    for (const qv::Ref<QVActionBundle>& bundle : allActionBundles()) {
        if (!bundle->acceptedTypes.contains(fromType) || !bundle->providedTypes.contains(toType))
            continue;
        if (qv::RefPtr<QVAction> action = actionWithBundle(*bundle, nullptr))
            actions.append(qv::Ref<QVAction>(*action));
    }
    return actions;
}

QList<qv::Ref<QVAction>> QVActionRegistry::actionsForConversion(const QString& fromType, const QString& toType)
{
    return matches(fromType, toType);
}

qv::RefPtr<QVAction> QVActionRegistry::actionForConversionFromUTI(const QString& fromType, const QUrl& toURL)
{
    // The type comes from the last extension of the target's path alone; the file need not exist.
    // A URL without a known extension gives null. The user's preference is not asked here: the
    // first match in bundle order is returned.
    const QString toType = UTIForExtension(QFileInfo(toURL.path()).suffix());
    if (toType.isEmpty())
        return nullptr;
    const QList<qv::Ref<QVAction>> found = matches(fromType, toType);
    return found.isEmpty() ? nullptr : qv::RefPtr<QVAction>(found.first());
}

qv::RefPtr<QVAction> QVActionRegistry::actionForConversionFromURL(const QUrl& fromURL, const QString& toType)
{
    const QString fromType = UTIForExtension(QFileInfo(fromURL.path()).suffix());
    if (fromType.isEmpty())
        return nullptr;
    // As above, the first match is taken without asking for the preferred importer.
    const QList<qv::Ref<QVAction>> found = matches(fromType, toType);
    return found.isEmpty() ? nullptr : qv::RefPtr<QVAction>(found.first());
}

qv::RefPtr<QVAction> QVActionRegistry::preferred(const QString& identifier, const QList<qv::Ref<QVAction>>& found) const
{
    // The preference matters only as a choice between at least two candidates. If the preferred
    // bundle is gone or does not convert these types, the first match is used, so an outdated
    // preference does not stop an import or export.
    if (!identifier.isEmpty() && found.size() >= 2) {
        for (const qv::Ref<QVAction>& action : found) {
            if (action->bundle().bundleIdentifier == identifier)
                return action;
        }
    }
    return found.isEmpty() ? nullptr : qv::RefPtr<QVAction>(found.first());
}

qv::RefPtr<QVAction> QVActionRegistry::preferredActionForConversionFromUTI(const QString& fileType)
{
    if (qv::RefPtr<QVAction> action = preferred(preferredImporterIdentifierForUTI(fileType), matches(fileType, QVQuorvelContentUTI)))
        return action;
    // A more general type that something imports stands in for this one.
    for (const QString& type : importableUTIs()) {
        // The fallback asks again for the more general type, so that type's own preference
        // applies. The type itself is skipped because it has just given no result, and asking it
        // again would repeat the same search. The first conforming type in bundle order is final,
        // even when its own search ends in null.
        if (type != fileType && qv::TypeRegistry::shared().conformsTo(fileType, type))
            return preferredActionForConversionFromUTI(type);
    }
    return nullptr;
}

qv::RefPtr<QVAction> QVActionRegistry::preferredActionForConversionToUTI(const QString& fileType)
{
    // Exporting has no fallback to a more general type: the file must be of the type that was
    // asked for.
    return preferred(preferredExporterIdentifierForUTI(fileType), matches(QVQuorvelContentUTI, fileType));
}

qv::RefPtr<QVAction> QVActionRegistry::importActionForType(const QString& fileType, qv::Error* error)
{
    qv::RefPtr<QVAction> action = preferredActionForConversionFromUTI(fileType);
    // This is also reached when a matching bundle exists but its action could not be made, because
    // matches does not hand on the reason.
    if (!action)
        qv::setError(error, qv::Error(QVConverterErrorDomain, QVConverterRegistry::NoReaderForType, QStringLiteral("An importer for this format is not registered with Quorvel."), QStringLiteral("No action imports files of the type “%1”.").arg(fileType)));
    return action;
}

qv::RefPtr<QVAction> QVActionRegistry::exportActionForType(const QString& fileType, qv::Error* error)
{
    qv::RefPtr<QVAction> action = preferredActionForConversionToUTI(fileType);
    if (!action)
        qv::setError(error, qv::Error(QVConverterErrorDomain, QVConverterRegistry::NoWriterForType, QStringLiteral("Export failed. An exporter for this format is not registered with Quorvel."), QStringLiteral("No action exports files of the type “%1”.").arg(fileType)));
    return action;
}

// MARK: Preferences

QString QVActionRegistry::preferredImporterIdentifierForUTI(const QString& type) const
{
    return m_preferredImporters.value(type).toString();
}

QString QVActionRegistry::preferredExporterIdentifierForUTI(const QString& type) const
{
    return m_preferredExporters.value(type).toString();
}

void QVActionRegistry::setPreferredImporterIdentifier(const QString& identifier, const QString& type)
{
    // Once the choice is removed, the first match in bundle order applies again. The built-in
    // default does not come back, since a dictionary is now stored and the constructor prefers it.
    if (identifier.isEmpty())
        m_preferredImporters.remove(type);
    else
        m_preferredImporters.insert(type, identifier);
    // The dictionary is stored complete, so the choices for other types are kept with the one just
    // changed.
    m_defaults.setObject(m_preferredImporters, QVPreferredImportersKey);
}

void QVActionRegistry::setPreferredExporterIdentifier(const QString& identifier, const QString& type)
{
    if (identifier.isEmpty())
        m_preferredExporters.remove(type);
    else
        m_preferredExporters.insert(type, identifier);
    m_defaults.setObject(m_preferredExporters, QVPreferredExportersKey);
}

// MARK: Types and extensions

QStringList QVActionRegistry::typeList(bool accepted)
{
    // Collects the types in bundle order, each once; preferredActionForConversionFromUTI relies on
    // that order for its fallback. Types without a file extension are left out, as no file name
    // could lead to them. The accepted side also covers what exporters take, so the content type
    // would be listed if the type registry gave it an extension.
    QStringList types;
    for (const qv::Ref<QVActionBundle>& bundle : allActionBundles()) {
        for (const QString& type : accepted ? bundle->acceptedTypes : bundle->providedTypes) {
            if (!types.contains(type) && !extensionForUTI(type).isEmpty())
                types.append(type);
        }
    }
    return types;
}

QStringList QVActionRegistry::extensionList(bool accepted)
{
    // Unlike typeList, this takes every extension of a type and not just the preferred one, so
    // alternative spellings are offered as well. A type without extensions adds nothing.
    QStringList extensions;
    for (const qv::Ref<QVActionBundle>& bundle : allActionBundles()) {
        for (const QString& type : accepted ? bundle->acceptedTypes : bundle->providedTypes) {
            for (const QString& extension : extensionsForUTI(type)) {
                if (!extensions.contains(extension))
                    extensions.append(extension);
            }
        }
    }
    return extensions;
}

QStringList QVActionRegistry::importableUTIs()
{
    return typeList(true);
}

QStringList QVActionRegistry::exportableUTIs()
{
    return typeList(false);
}

QStringList QVActionRegistry::importableExtensions()
{
    return extensionList(true);
}

QStringList QVActionRegistry::exportableExtensions()
{
    return extensionList(false);
}

QString QVActionRegistry::UTIForExtension(const QString& extension)
{
    // Fountain is settled here before the type registry is asked, so the answer does not depend on
    // what is registered on the system. "fountain" and "FOUNTAIN" give the same type.
    if (extension.compare(QLatin1String("fountain"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("com.quoteunquoteapps.fountain");
    // An unknown extension becomes an empty string, which the two URL lookups above treat as "no
    // action".
    return qv::TypeRegistry::shared().preferredIdentifierForExtension(extension).value_or(QString());
}

QString QVActionRegistry::extensionForUTI(const QString& type)
{
    return qv::TypeRegistry::shared().preferredExtension(type);
}

QStringList QVActionRegistry::extensionsForUTI(const QString& type)
{
    return qv::TypeRegistry::shared().extensions(type);
}

QString QVActionRegistry::displayNameForUTI(const QString& type) const
{
    // The fixed names come first and the registry's description is used for other types. With the
    // extension "rtf", "public.rtf" is shown as "Rich Text Format (.rtf)".
    QString name = m_displayNames.value(type);
    if (name.isEmpty())
        name = qv::TypeRegistry::shared().localizedDescription(type);
    return QStringLiteral("%1 (.%2)").arg(name, extensionForUTI(type));
}
