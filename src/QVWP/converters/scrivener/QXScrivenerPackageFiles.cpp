/*
 * Checks names and paths against a package folder and reads files from it. The two name checks
 * stand alone for callers that build paths; read itself applies only the containment check,
 * between the test for existence and the size-bounded read.
 */
#include "QXScrivenerPackageFiles.h"

#include "platform/foundation/RegularFile.h"

#include <QDir>
#include <QFileInfo>

namespace QXScrivenerPackageFiles {

namespace {

// Accepts ASCII only, so accented letters and digits of other scripts are refused.
bool isPlainCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// The canonical form of the path, or of its nearest existing ancestor followed by the rest.
QString resolvedPath(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    // Moves missing trailing parts into the rest: if only "/p/a" exists, "/p/a/b/c" splits into
    // "/p/a" and "/b/c".
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        // Nothing but the root would remain; the empty result makes isInsidePackage answer false.
        if (slash <= 0)
            return {};
        rest.prepend(existing.mid(slash));
        existing.truncate(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical + rest;
}

} // namespace

bool isSafeIdentifier(const QString& identifier)
{
    if (identifier.isEmpty() || identifier.size() > 128)
        return false;
    for (QChar c : identifier) {
        if (!isPlainCharacter(c) && c != u'-' && c != u'_')
            return false;
    }
    return true;
}

bool isSafeExtension(const QString& extension)
{
    if (extension.size() > 16)
        return false;
    for (QChar c : extension) {
        if (!isPlainCharacter(c))
            return false;
    }
    return true;
}

bool isInsidePackage(const QString& packagePath, const QString& path)
{
    const QString package = QFileInfo(packagePath).canonicalFilePath();
    const QString resolved = resolvedPath(path);
    if (package.isEmpty() || resolved.isEmpty())
        return false;
    // The added slash keeps "/p/a.scriv2" from counting as inside "/p/a.scriv".
    return resolved == package || resolved.startsWith(package + u'/');
}

std::optional<QByteArray> read(const QString& packagePath, const QString& path, qint64 maximumSize, QString* problem)
{
    const QFileInfo info(path);
    // exists() follows links, so a dangling link looks absent; the second test sends it on to the
    // checks below instead.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    if (!isInsidePackage(packagePath, path)) {
        if (problem)
            *problem = QStringLiteral("“%1” lies outside the package").arg(path);
        return std::nullopt;
    }
    qv::Result<QByteArray> data = qv::RegularFile::read(path, maximumSize);
    if (!data) {
        if (problem)
            *problem = data.error().message();
        return std::nullopt;
    }
    return std::move(*data);
}

} // namespace QXScrivenerPackageFiles
