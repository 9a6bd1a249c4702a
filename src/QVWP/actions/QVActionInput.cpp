/*
 * Turns the loosely typed input of an action into what the import and export actions work with:
 * entries, texts, ranges, paths and one summary error. The functions hold no state and answer
 * unusable input with empty or null results, which callers test before going on. An exporter calls
 * pathForBase once and numberedPath for each text, an importer calls filePath for each entry, and
 * both gather their failures for skippedInputsError.
 */
#include "QVWP/actions/QVActionInput.h"

#include "QVWP/actions/QVAction.h"

#include "platform/text/TextStorage.h"

#include <QDir>
#include <QFileInfo>

namespace QVActionInput {

qv::ValueArray entries(const qv::Value& input, bool singleAllowed)
{
    if (input.kind() == qv::Value::Kind::Array)
        return input.toArray();
    if (input.isNull() || !singleAllowed)
        return {};
    return { input };
}

qv::TextStorage* textStorage(const qv::Value& entry)
{
    if (entry.kind() != qv::Value::Kind::Dictionary)
        return nullptr;
    return entry.toDictionary().value(QVActionTextStorageKey).object<qv::TextStorage>();
}

qv::Range range(const qv::ValueDictionary& entry, qint64 length)
{
    const qv::Value value = entry.value(QVActionRangeKey);
    if (value.kind() != qv::Value::Kind::Range)
        return { 0, length };
    const qv::Range range = value.toRange();
    const qint64 start = std::clamp<qint64>(range.location, 0, length);
    // The length is cut to what is left after the clamped start, so the range ends inside the
    // text: location 8 with length 10 in a text of 12 becomes location 8 with length 4.
    return { start, std::clamp<qint64>(range.length, 0, length - start) };
}

QString filePath(const qv::Value& entry)
{
    if (entry.kind() == qv::Value::Kind::Url)
        return entry.toUrl().isLocalFile() ? entry.toUrl().toLocalFile() : QString();
    return entry.kind() == qv::Value::Kind::String ? entry.toString() : QString();
}

QString pathForBase(const QString& folder, const QString& fileName)
{
    // fileName() drops the folder part but can still give "..", as for "a/..", which would climb
    // out of the folder; hence the two dot tests below.
    const QString name = QFileInfo(fileName).fileName();
    if (folder.isEmpty() || name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
        return {};
    return QDir(folder).filePath(name);
}

QString numberedPath(const QString& path, qsizetype number)
{
    if (number <= 1)
        return path;
    // Only the last extension is the type: "Act 1.2.rtf" becomes "Act 1.2 2.rtf".
    const QFileInfo info(path);
    // A name that is all extension (".rtf") is numbered as a whole.
    const QString suffix = info.completeBaseName().isEmpty() ? QString() : info.suffix();
    // The extra 1 takes the dot away together with the suffix.
    const QString base = suffix.isEmpty() ? info.fileName() : info.fileName().chopped(suffix.size() + 1);
    const QString name = suffix.isEmpty() ? QStringLiteral("%1 %2").arg(base).arg(number) : QStringLiteral("%1 %2.%3").arg(base).arg(number).arg(suffix);
    return info.dir().filePath(name);
}

qv::Error skippedInputsError(const QList<Failure>& failures, qsizetype total, const QString& what)
{
    QStringList reasons;
    for (const Failure& failure : failures)
        reasons.append(QStringLiteral("%1: %2").arg(failure.input, failure.error.message()));
    const QString noun = total == 1 ? QStringLiteral("file") : QStringLiteral("files");
    qv::Error error(qv::ErrorDomain::Quorvel, 10000, QStringLiteral("%1 of %2 %3 could not be %4.").arg(failures.size()).arg(total).arg(noun, what), reasons.join(QLatin1Char('\n')));
    if (!failures.isEmpty())
        error.setUnderlyingError(failures.last().error);
    return error;
}

} // namespace QVActionInput
