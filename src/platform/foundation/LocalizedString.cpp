/*
 * Looks texts up in tables held in memory, one per table name, and falls back to Qt's translators.
 * Loading and setting a table both build it completely first and then replace the old one under
 * that name, so a lookup sees either the old texts or the new.
 */
#include "platform/foundation/LocalizedString.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

namespace qv {

namespace {

// Built on first use, so it is ready even for a lookup made while other statics are being
// initialized.
QHash<QString, QHash<QString, QString>>& tables()
{
    static QHash<QString, QHash<QString, QString>> loaded;
    return loaded;
}

} // namespace

QString localizedString(const QString& english, const QString& table)
{
    auto found = tables().constFind(table);
    if (found != tables().cend()) {
        auto entry = found->constFind(english);
        // A listed text wins even if its translation is empty.
        if (entry != found->cend())
            return *entry;
    }
    QByteArray context = table.toUtf8();
    QByteArray key = english.toUtf8();
    // Qt hands back the key itself when no translator knows it, which provides the English text.
    return QCoreApplication::translate(context.constData(), key.constData());
}

namespace LocalizationTables {

Result<void> loadFile(const QString& path, const QString& table)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(Error(ErrorDomain::Cocoa, qv::CocoaError::FileReadNoSuchFile, QStringLiteral("The strings file \u201C%1\u201D couldn\u2019t be opened.").arg(path), file.errorString()));
    QJsonParseError parseError;
    QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Valid JSON of another shape, such as an array, is refused too; it has no parser message, so
    // the detail stays empty.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return failure(Error(ErrorDomain::Cocoa, qv::CocoaError::PropertyListReadCorrupt, QStringLiteral("The strings file \u201C%1\u201D is not a JSON object of texts.").arg(path),
            parseError.error != QJsonParseError::NoError ? parseError.errorString() : QString()));
    QHash<QString, QString> entries;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString())
            entries.insert(it.key(), it.value().toString());
    }
    // Replaces the whole table without merging: texts only the old one had are gone.
    tables().insert(table, std::move(entries));
    return {};
}

void setTable(const QString& table, const QMap<QString, QString>& entries)
{
    QHash<QString, QString> copy;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        copy.insert(it.key(), it.value());
    tables().insert(table, std::move(copy));
}

void removeAllTables()
{
    tables().clear();
}

} // namespace LocalizationTables
} // namespace qv
