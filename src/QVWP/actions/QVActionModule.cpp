/*
 * Makes action factories backed by shared libraries. principalClass checks the name and place of
 * the module at once and returns a factory; the library is opened when such a factory first runs,
 * through entryPoint, which keeps resolved entry points in a table by path. The module is then
 * asked for the maker of the class, and that maker builds the action.
 */
#include "QVWP/actions/QVActionModule.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>

namespace QVActionModule {

namespace {

using EntryPoint = QVActionPrincipalClass (*)(const char* className);

// Loaded modules by path; never unloaded, since their actions may outlive any one use.
EntryPoint entryPoint(const QString& path, QString* failure)
{
    static QHash<QString, EntryPoint> loaded;
    if (auto found = loaded.constFind(path); found != loaded.constEnd())
        return *found;
    auto* library = new QLibrary(path);
    library->setLoadHints(QLibrary::PreventUnloadHint);
    auto entry = reinterpret_cast<EntryPoint>(library->resolve("qvActionPrincipalClass"));
    if (!entry) {
        *failure = library->errorString();
        // A failed load is not entered in the table, so the next call for this path tries again.
        delete library;
        return nullptr;
    }
    loaded.insert(path, entry);
    return entry;
}

} // namespace

QVActionBundle::Factory principalClass(const QString& bundleFolder, const QString& executable, const QString& className)
{
    // Without a slash or a leading dot the name can only be a direct child of the bundle folder.
    if (executable.isEmpty() || className.isEmpty() || executable.contains(QLatin1Char('/')) || executable.startsWith(QLatin1Char('.')))
        return nullptr;
    const QString path = QDir(bundleFolder).filePath(executable);
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        return nullptr;
    const QByteArray name = className.toUtf8();
    // Path and name are captured by value because the factory is stored in the bundle and runs
    // after this call has returned.
    return [path, name](const QVActionBundle& bundle, qv::Error* error) -> qv::RefPtr<QVAction> {
        QString failure;
        EntryPoint entry = entryPoint(path, &failure);
        QVActionPrincipalClass make = entry ? entry(name.constData()) : nullptr;
        if (!make) {
            qv::setError(error, qv::Error(qv::ErrorDomain::Quorvel, 4, QStringLiteral("The action “%1” could not be loaded.").arg(bundle.name.isEmpty() ? bundle.bundleIdentifier : bundle.name), failure.isEmpty() ? QStringLiteral("Its module has no class “%1”.").arg(QString::fromUtf8(name)) : failure));
            return nullptr;
        }
        return make(bundle);
    };
}

} // namespace QVActionModule
