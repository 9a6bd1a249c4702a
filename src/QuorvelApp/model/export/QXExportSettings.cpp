/*
 * Reads, changes and writes the dictionary behind an export preset. Loading takes a file through a
 * size limit, the property list parser and a check for a dictionary; saving serializes the same
 * dictionary and writes it atomically. Changes go through `set`, so one rule for null values holds
 * for all keys.
 */
#include "QuorvelApp/model/export/QXExportSettings.h"

#include "QVWP/converters/epub/QVEPubPackage.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/foundation/RegularFile.h"

qv::RefPtr<QXExportSettings> QXExportSettings::createWithContentsOfFile(const QString& path)
{
    // The limit is 1048576 bytes, one shifted left by 20 bits. Here as below, a failure gives no
    // record and no reason.
    qv::Result<QByteArray> data = qv::RegularFile::read(path, MaximumPresetFileSize);
    if (!data)
        return nullptr;
    qv::Result<qv::Value> plist = qv::PropertyListSerialization::propertyListWithData(*data);
    if (!plist || plist->kind() != qv::Value::Kind::Dictionary)
        return nullptr;
    return qv::make<QXExportSettings>(plist->toDictionary());
}

QStringList QXExportSettings::projectItems() const
{
    QStringList paths;
    for (const qv::Value& path : m_settings.value(Key::items).toArray())
        paths.append(path.toString());
    return paths;
}

// Replaces the whole stored list; the paths are kept in the order given, duplicates included.
void QXExportSettings::setProjectItems(const QStringList& paths)
{
    qv::ValueArray items;
    for (const QString& path : paths)
        items.append(path);
    set(Key::items, items);
}

const QStringList& QXExportSettings::multipleValueKeys()
{
    static const QStringList keys { QXDCCreatorsDocumentAttribute, QXAuthorsDocumentAttribute, QXDCSubjectsDocumentAttribute,
        QXDCContributorsDocumentAttribute, QXDCIdentifiersDocumentAttribute, QXDCLanguagesDocumentAttribute };
    return keys;
}

qv::Result<void> QXExportSettings::writeToFile(const QString& path) const
{
    qv::Result<QByteArray> data = qv::PropertyListSerialization::dataWithPropertyList(m_settings, qv::PropertyListFormat::Xml);
    // A serialization error is carried on as a failed write, so both kinds of failure get the same
    // message below, with the actual cause kept as the underlying error.
    qv::Result<void> written = data ? qv::AtomicFile::write(path, *data) : qv::Result<void>(qv::failure(data.error()));
    if (written)
        return {};
    qv::Error error(qv::ErrorDomain::Quorvel, PresetNotWrittenError,
        qv::localizedString(QStringLiteral("The export preset %1 could not be saved because the file could not be written to disk.")).arg(presetName()),
        qv::localizedString(QStringLiteral("Could not save export preset to disk.")));
    error.setUnderlyingError(written.error());
    return qv::failure(std::move(error));
}

// A null value removes the key instead of being stored, because a property list has no form for
// null and the dictionary must stay writable.
void QXExportSettings::set(const QString& key, const qv::Value& value)
{
    if (value.isNull())
        m_settings.remove(key);
    else
        m_settings.insert(key, value);
}
