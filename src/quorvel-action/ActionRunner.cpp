/*
 * Looks up actions in the registry, converts option texts to typed values and runs a chain over
 * one file. A run makes new actions for the steps, puts an importer in front when the first step
 * wants text, and adds an exporter behind when the last step gives text but files are asked for.
 * The data then passes from action to action, starting as the file's path and ending as written
 * paths or texts. The chain is expected to have gone through check() first, because making the
 * actions converts the options again without looking at the message.
 */
#include "ActionRunner.h"

#include "QVWP/actions/QVActionRegistry.h"

#include "platform/foundation/TypeRegistry.h"
#include "platform/text/AttributedString.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Looks for the content type itself in the list; types that merely conform to it do not count.
bool isContent(const QStringList& types)
{
    return types.contains(QVQuorvelContentUTI);
}

// An action that both takes and gives content is a text action, and one that only gives it is an
// importer; neither counts as an exporter here.
bool isExporter(const QVActionBundle& bundle)
{
    return isContent(bundle.acceptedTypes) && !isContent(bundle.providedTypes);
}

// Goes by conformance, not equality, so an action that names a general type also takes the more
// specific types below it.
bool accepts(const QVActionBundle& bundle, const QString& type)
{
    return std::any_of(bundle.acceptedTypes.begin(), bundle.acceptedTypes.end(), [&](const QString& accepted) { return qv::TypeRegistry::shared().conformsTo(type, accepted); });
}

QString typeName(const QString& type)
{
    const QString description = qv::TypeRegistry::shared().localizedDescription(type);
    return description.isEmpty() ? type : description;
}

// The part after the last dot, or the whole identifier when it has no dot.
QString shortName(const QString& identifier)
{
    return identifier.section(QLatin1Char('.'), -1);
}

} // namespace

ActionRunner::ActionRunner(QVActionRegistry& registry)
    : m_registry(registry) { }

// Full identifiers and last parts are compared in the same pass, so when two bundles share a last
// part, the one the registry lists first is found. Gives null when nothing matches.
qv::RefPtr<QVActionBundle> ActionRunner::bundle(const QString& identifier)
{
    for (const qv::Ref<QVActionBundle>& bundle : m_registry.allActionBundles()) {
        if (bundle->bundleIdentifier == identifier || shortName(bundle->bundleIdentifier) == identifier)
            return qv::RefPtr<QVActionBundle>(bundle);
    }
    return nullptr;
}

void ActionRunner::list(QTextStream& out)
{
    for (const qv::Ref<QVActionBundle>& bundle : m_registry.allActionBundles()) {
        const QString title = bundle->vendorTitle.isEmpty() ? bundle->name : bundle->vendorTitle;
        // The padding lines up the titles; an identifier longer than 50 characters is printed
        // whole and pushes its title to the right.
        out << bundle->bundleIdentifier.leftJustified(50) << QLatin1Char(' ') << title << '\n';
    }
}

bool ActionRunner::describe(const QString& identifier, QTextStream& out)
{
    // Looked up before anything is printed, so a false answer leaves `out` untouched.
    qv::RefPtr<QVActionBundle> found = bundle(identifier);
    if (!found)
        return false;
    out << found->bundleIdentifier << '\n'
        << "  " << (found->vendorTitle.isEmpty() ? found->name : found->vendorTitle) << '\n';
    if (!found->summary.isEmpty())
        out << "  " << found->summary << '\n';
    out << "  accepts:  " << found->acceptedTypes.join(QStringLiteral(", ")) << '\n';
    out << "  provides: " << found->providedTypes.join(QStringLiteral(", ")) << '\n';
    if (found->options.isEmpty())
        out << "  options:  none\n";
    else
        out << "  options:\n";
    for (const qv::Value& option : found->options) {
        const qv::ValueDictionary description = option.toDictionary();
        out << "    " << description.value(QStringLiteral("key")).toString() << " (" << description.value(QStringLiteral("type")).toString() << "): "
            << description.value(QStringLiteral("summary")).toString();
        // The default is not part of the option's description; it comes from the bundle's
        // parameters under the same key. Missing and empty defaults are left out of the line.
        const qv::Value current = found->defaultParameters.value(description.value(QStringLiteral("key")).toString());
        if (!current.isNull() && !current.toString().isEmpty())
            out << " [default " << current.toString() << "]";
        out << '\n';
        // Prints the number and not just the title of a choice, because the number is what
        // checkOption accepts on the command line.
        for (const qv::Value& choice : description.value(QStringLiteral("values")).toArray())
            out << "      " << choice.toDictionary().value(QStringLiteral("value")).toInteger() << " = " << choice.toDictionary().value(QStringLiteral("title")).toString() << '\n';
    }
    return true;
}

// Converts the text to the type the bundle declares for the key. An empty answer means success,
// and only then has `value` been set. check() uses the answer and drops the value; makeAction()
// does the reverse, so both go through the same rules.
QString ActionRunner::checkOption(const QVActionBundle& bundle, const QString& key, const QString& text, qv::Value* value)
{
    const auto option = std::find_if(bundle.options.begin(), bundle.options.end(), [&](const qv::Value& option) { return option.toDictionary().value(QStringLiteral("key")).toString() == key; });
    if (option == bundle.options.end())
        return QStringLiteral("%1 has no option “%2” (see quorvel-action describe %1).").arg(shortName(bundle.bundleIdentifier), key);
    const qv::ValueDictionary description = option->toDictionary();
    const QString type = description.value(QStringLiteral("type")).toString();
    const QString wrong = QStringLiteral("The option “%1” of %2 does not take “%3”").arg(key, shortName(bundle.bundleIdentifier), text);
    if (type == QLatin1String("integer")) {
        bool ok = false;
        const qint64 number = text.toLongLong(&ok);
        const qv::ValueArray values = description.value(QStringLiteral("values")).toArray();
        // Without a list of choices any number that fits 64 bits passes. With the choices 0, 1 and
        // 2, “2” is taken while “3” and “two” are refused.
        if (!ok || (!values.isEmpty() && std::none_of(values.begin(), values.end(), [&](const qv::Value& choice) { return choice.toDictionary().value(QStringLiteral("value")).toInteger() == number; })))
            return wrong + QStringLiteral(" (see quorvel-action describe %1).").arg(shortName(bundle.bundleIdentifier));
        *value = number;
    } else if (type == QLatin1String("boolean")) {
        // Lower case first, so that “Yes” and “TRUE” are understood too.
        const QString lower = text.toLower();
        if (lower != QLatin1String("true") && lower != QLatin1String("false") && lower != QLatin1String("yes") && lower != QLatin1String("no") && lower != QLatin1String("1") && lower != QLatin1String("0"))
            return wrong + QStringLiteral(": give true or false.");
        *value = lower == QLatin1String("true") || lower == QLatin1String("yes") || lower == QLatin1String("1");
    } else if (type == QLatin1String("json")) {
        QJsonParseError parse;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parse);
        if (parse.error != QJsonParseError::NoError || !document.isArray())
            return wrong + QStringLiteral(": give a JSON array (%1).").arg(parse.errorString());
        // Each object in the array becomes one dictionary with string values:
        // [{"from":"a","to":"b"}] gives one row with the two fields “from” and “to”.
        qv::ValueArray rows;
        for (const QJsonValue& row : document.array()) {
            qv::ValueDictionary fields;
            const QJsonObject object = row.toObject();
            for (auto it = object.begin(); it != object.end(); ++it)
                fields.insert(it.key(), it->toString());
            rows.append(fields);
        }
        *value = rows;
    } else if (type == QLatin1String("path")) {
        *value = QFileInfo(text).absoluteFilePath();
    } else {
        *value = text;
    }
    return {};
}

// Stops at the first problem. Unknown actions, bad options and an unknown target extension are
// found here once, before any file is touched, rather than again for every file.
QString ActionRunner::check(const ActionCommandLine& line)
{
    for (const ActionStep& step : line.steps) {
        qv::RefPtr<QVActionBundle> found = bundle(step.identifier);
        if (!found)
            return QStringLiteral("There is no action “%1” (see quorvel-action list).").arg(step.identifier);
        for (const auto& [key, text] : step.options) {
            qv::Value value;
            if (const QString wrong = checkOption(*found, key, text, &value); !wrong.isEmpty())
                return wrong;
        }
    }
    if (!line.targetExtension.isEmpty() && QVActionRegistry::UTIForExtension(line.targetExtension).isEmpty())
        return QStringLiteral("No file type has the extension “%1”.").arg(line.targetExtension);
    return {};
}

// Needs at least one step, which parse() ensures for “run”. An unknown last action counts as not
// writing.
bool ActionRunner::writesFiles(const ActionCommandLine& line)
{
    if (!line.outputFolder.isEmpty() || !line.targetExtension.isEmpty())
        return true;
    qv::RefPtr<QVActionBundle> last = bundle(line.steps.last().identifier);
    return last && isExporter(*last);
}

// Gives null and fills `error` when the bundle is unknown or the registry cannot make the action.
// A failure without a description gets a general message naming the step.
qv::RefPtr<QVAction> ActionRunner::makeAction(const ActionStep& step, QString* error)
{
    qv::RefPtr<QVActionBundle> found = bundle(step.identifier);
    qv::Error failure;
    qv::RefPtr<QVAction> action = found ? m_registry.actionWithBundle(*found, &failure) : nullptr;
    if (!action) {
        *error = failure.localizedDescription().isEmpty() ? QStringLiteral("The action “%1” could not be made.").arg(step.identifier) : failure.message();
        return nullptr;
    }
    for (const auto& [key, text] : step.options) {
        qv::Value value;
        static_cast<void>(checkOption(*found, key, text, &value)); // checked before the run
        action->setOption(key, value);
    }
    return action;
}

// The exporter writes the type its "outputUTI" names (a chosen format, or the type asked for), else its
// own first type, next to the input or into the output folder, under the input's name.
QString ActionRunner::prepareExporter(QVAction& action, const ActionCommandLine& line, const QString& path, const QString& type)
{
    // A type already set on the action wins over `type`, the fallback handed in by run().
    const QString outputType = action.parameters().value(QStringLiteral("outputUTI")).toString().isEmpty() ? type : action.parameters().value(QStringLiteral("outputUTI")).toString();
    const QString extension = QVActionRegistry::extensionForUTI(outputType);
    const QFileInfo input(path);
    const QString folder = line.outputFolder.isEmpty() ? input.absolutePath() : QFileInfo(line.outputFolder).absoluteFilePath();
    // Only the last suffix is replaced: “draft.v2.fountain” with the extension “rtf” becomes
    // “draft.v2.rtf”. A type without an extension leaves “draft.v2”.
    const QString name = input.completeBaseName() + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
    const QString target = QDir(folder).filePath(name);
    // Tested before the general check for an existing file, which would also catch this case but
    // would not say that the input itself is at stake.
    if (QFileInfo(target).absoluteFilePath() == input.absoluteFilePath() && !line.overwrite)
        return QStringLiteral("Writing “%1” would replace the input; give --overwrite to allow it.").arg(target);
    if (QFileInfo::exists(target) && !line.overwrite)
        return QStringLiteral("“%1” exists already; give --overwrite to replace it.").arg(target);
    // The exporter must have its folder, name and types before it runs, since its input is the
    // text and carries none of these choices.
    action.setOption(QStringLiteral("newFileFolderPath"), folder);
    action.setOption(QStringLiteral("newFileName"), name);
    action.parameters().insert(QStringLiteral("inputUTI"), QVQuorvelContentUTI);
    action.parameters().insert(QStringLiteral("outputUTI"), outputType);
    return {};
}

// Ends at the first failure with `error` set. Otherwise the outcome has at least one output or
// note, as a chain that yields neither is reported as an error at the end.
ActionRunner::Outcome ActionRunner::run(const ActionCommandLine& line, const QString& path)
{
    Outcome outcome;
    const QString name = QFileInfo(path).fileName();
    const QString type = QVActionRegistry::UTIForExtension(QFileInfo(path).suffix());
    QList<qv::Ref<QVAction>> chain;
    for (const ActionStep& step : line.steps) {
        qv::RefPtr<QVAction> action = makeAction(step, &outcome.error);
        if (!action)
            return outcome;
        chain.append(qv::Ref<QVAction>(*action));
    }
    const QVActionBundle& first = chain.first()->bundle();
    // A first step that takes content cannot read a file itself, so the importer for the file's
    // type goes in front of it. With no known type there is nothing to look up and the file fails.
    if (isContent(first.acceptedTypes)) {
        qv::Error error;
        qv::RefPtr<QVAction> importer = type.isEmpty() ? nullptr : m_registry.importActionForType(type, &error);
        if (!importer) {
            outcome.error = QStringLiteral("No action reads “%1”%2.").arg(name, type.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(typeName(type)));
            return outcome;
        }
        chain.prepend(qv::Ref<QVAction>(*importer));
    } else if (!QFileInfo(path).isDir() && !type.isEmpty() && !accepts(first, type)) {
        // Reached only for a plain file of a known type the action does not take. Folders and
        // files with an unknown extension go on to the action.
        outcome.error = QStringLiteral("“%1” is a %2; %3 reads %4.").arg(name, typeName(type), shortName(first.bundleIdentifier), first.acceptedTypes.join(QStringLiteral(", ")));
        return outcome;
    }
    const bool writes = !line.outputFolder.isEmpty() || !line.targetExtension.isEmpty();
    // An exporter at the end gives no content, so it never gets a second one behind it. For
    // “scene.fountain”, one text action and “--to rtf”, the chain becomes importer, text action,
    // exporter.
    if (isContent(chain.last()->bundle().providedTypes) && writes) {
        const QString target = line.targetExtension.isEmpty() ? type : QVActionRegistry::UTIForExtension(line.targetExtension);
        qv::Error error;
        qv::RefPtr<QVAction> exporter = m_registry.exportActionForType(target, &error);
        if (!exporter) {
            outcome.error = QStringLiteral("No action writes %1 files.").arg(typeName(target));
            return outcome;
        }
        // Makes prepareExporter choose this type over the first one the exporter provides, which
        // matters when one exporter writes several formats.
        exporter->setOption(QStringLiteral("outputUTI"), target);
        chain.append(qv::Ref<QVAction>(*exporter));
    }
    // The first action receives a list of paths, here always with one entry; every later one
    // receives what the action before it returned.
    qv::Value data = qv::ValueArray { path };
    for (const qv::Ref<QVAction>& action : chain) {
        // Done just before the exporter runs, so a refused target ends the chain before anything
        // is written there. The name comes from the original path, whatever the earlier actions
        // made of the data.
        if (isExporter(action->bundle())) {
            if (const QString refused = prepareExporter(*action, line, path, action->bundle().providedTypes.value(0)); !refused.isEmpty()) {
                outcome.error = refused;
                return outcome;
            }
        }
        qv::Error error;
        std::optional<qv::Value> result = action->runWithInput(data, &error);
        // One file per run: a run that reports a skipped input failed for this file.
        if (!result || !error.localizedDescription().isEmpty()) {
            // The underlying error, when there is one, names the actual cause, so it is preferred
            // to the one wrapped around it.
            const qv::Error& reason = error.underlyingError() ? *error.underlyingError() : error;
            outcome.error = reason.localizedDescription().isEmpty() ? QStringLiteral("%1 could not convert “%2”.").arg(action->title(), name) : reason.message();
            return outcome;
        }
        data = *result;
    }
    // A result that is not a list is treated as a list of one. Strings are taken as paths,
    // dictionaries with a text become notes, and other entries are passed over.
    for (const qv::Value& entry : data.kind() == qv::Value::Kind::Array ? data.toArray() : qv::ValueArray { data }) {
        if (entry.kind() == qv::Value::Kind::String) {
            outcome.outputs.append(entry.toString());
        } else if (const auto* text = entry.toDictionary().value(QVActionTextStorageKey).object<qv::AttributedString>()) {
            outcome.notes.append(QStringLiteral("%1: %2 characters").arg(path).arg(text->length()));
        }
    }
    if (outcome.outputs.isEmpty() && outcome.notes.isEmpty())
        outcome.error = QStringLiteral("Nothing came out of “%1”.").arg(name);
    return outcome;
}
