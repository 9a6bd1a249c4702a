/*
 * Keeps preferences in a QSettings store with its own binary file format, converting between Value
 * and QVariant on the way in and out. A read asks the store first and then the registered layer,
 * which lives in memory only; the typed readers go through objectForKey and coerce its answer. A
 * write is converted first and then made between two announce calls, so observers and listeners
 * hear of it before and after. The shared store sits in a function-local slot that is filled on
 * first use.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStandardPaths>

#include <algorithm>

namespace qv {

namespace {

// The file: a magic tag, a format version, then the QVariantMap of stored values.
constexpr quint32 FileMagic = 0x51564446; // "QVDF"
// The reader compares this for equality, so raising it makes files written with the old number
// unreadable, and the constructor then sets them aside as corrupt.
constexpr quint32 FileVersion = 1;

// Returning false makes QSettings report FormatError, which the constructor checks. Entries reach
// `map` only once the whole file has decoded, so a damaged file never yields half its values.
bool readDefaultsFile(QIODevice& device, QSettings::SettingsMap& map)
{
    // An empty file is a store without values. Without this test the magic would read as 0 and the
    // file would be refused.
    if (device.size() == 0)
        return true;
    QDataStream in(&device);
    // Pins the encoding so that it does not shift with the Qt the program runs on; the writer must
    // set the same version.
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint32 version = 0;
    in >> magic >> version;
    if (magic != FileMagic || version != FileVersion)
        return false;
    QVariantMap values;
    in >> values;
    // The stream status is sticky, so this one test also catches a file cut off inside the values.
    if (in.status() != QDataStream::Ok)
        return false;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        map.insert(it.key(), it.value());
    return true;
}

bool writeDefaultsFile(QIODevice& device, const QSettings::SettingsMap& map)
{
    QDataStream out(&device);
    out.setVersion(QDataStream::Qt_6_4);
    // SettingsMap and QVariantMap are the same QMap type, which is why the reader can decode this
    // as a QVariantMap.
    out << FileMagic << FileVersion << map;
    return out.status() == QDataStream::Ok;
}

// Whether `settings` holds `value` under `key` already, of the same type: setting it again would only
// write the file again (a reopened project sets the recent projects it already has).
bool holdsAlready(const QSettings& settings, const QString& key, const QVariant& value)
{
    const QVariant stored = settings.value(key);
    // QVariant compares numbers across types, so a stored integer 1 equals a double 1.0; the type
    // test makes that case count as a change.
    return stored.metaType() == value.metaType() && stored == value;
}

QSettings::Format defaultsFormat()
{
    // Static because every registerFormat call uses up one of the few custom format slots
    // QSettings has.
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("defaults"), readDefaultsFile, writeDefaultsFile);
    return format;
}

// Two results must be kept apart: nullopt means the value cannot be stored, while an invalid
// QVariant means null, which setObject turns into a removal. The check is recursive, so a single
// object deep inside an array or dictionary refuses the whole value.
std::optional<QVariant> toVariant(const Value& value)
{
    switch (value.kind()) {
    case Value::Kind::Null:
        return QVariant();
    case Value::Kind::Bool:
        return QVariant(value.toBool());
    case Value::Kind::Integer:
        return QVariant(qlonglong(value.toInteger()));
    case Value::Kind::Double:
        return QVariant(value.toDouble());
    case Value::Kind::String:
        return QVariant(value.toString());
    case Value::Kind::Data:
        return QVariant(value.toData());
    case Value::Kind::Date:
        return QVariant(value.toDate());
    case Value::Kind::Url:
        return QVariant(value.toUrl());
    // Stored as text, so it comes back from fromVariant as a string and not as a range.
    case Value::Kind::Range:
        return QVariant(value.toRange().toString());
    case Value::Kind::Point:
        return QVariant(value.toPoint());
    case Value::Kind::Size:
        return QVariant(value.toSize());
    case Value::Kind::Rect:
        return QVariant(value.toRect());
    case Value::Kind::Object:
        return std::nullopt;
    case Value::Kind::Array: {
        QVariantList list;
        for (const Value& element : value.toArray()) {
            std::optional<QVariant> converted = toVariant(element);
            if (!converted)
                return std::nullopt;
            list.append(*converted);
        }
        return QVariant(list);
    }
    case Value::Kind::Dictionary: {
        QVariantMap map;
        const ValueDictionary& dictionary = value.toDictionary();
        for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
            std::optional<QVariant> converted = toVariant(it.value());
            if (!converted)
                return std::nullopt;
            map.insert(it.key(), *converted);
        }
        return QVariant(map);
    }
    }
    return std::nullopt;
}

// Accepts more types than toVariant produces, such as the narrower integers and QStringList. A
// type without a case is read through its string form.
Value fromVariant(const QVariant& variant)
{
    switch (variant.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Bool:
        return variant.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return qint64(variant.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return variant.toDouble();
    case QMetaType::QByteArray:
        return variant.toByteArray();
    case QMetaType::QDateTime:
        return variant.toDateTime();
    case QMetaType::QUrl:
        return variant.toUrl();
    case QMetaType::QPointF:
        return variant.toPointF();
    case QMetaType::QSizeF:
        return variant.toSizeF();
    case QMetaType::QRectF:
        return variant.toRectF();
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        ValueArray array;
        for (const QVariant& element : variant.toList())
            array.append(fromVariant(element));
        return array;
    }
    case QMetaType::QVariantMap: {
        ValueDictionary dictionary;
        const QVariantMap map = variant.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            dictionary.insert(it.key(), fromVariant(it.value()));
        return dictionary;
    }
    default:
        return variant.toString();
    }
}

RefPtr<UserDefaults>& standardSlot()
{
    static RefPtr<UserDefaults> slot;
    return slot;
}

} // namespace

QString UserDefaults::standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Quorvel/Quorvel.defaults");
}

// An empty slot is filled again on the next call, also after a null was set. The reference
// returned does not keep the store alive: whoever holds on to it across setStandardUserDefaults
// needs a Ref.
UserDefaults& UserDefaults::standardUserDefaults()
{
    RefPtr<UserDefaults>& slot = standardSlot();
    if (!slot)
        slot = make<UserDefaults>(standardFilePath());
    return *slot;
}

void UserDefaults::setStandardUserDefaults(RefPtr<UserDefaults> defaults)
{
    standardSlot() = std::move(defaults);
}

UserDefaults::UserDefaults(const QString& filePath)
    : m_filePath(filePath)
{
    m_settings = std::make_unique<QSettings>(filePath, defaultsFormat());
    // QSettings reads the file while it is constructed, so the status already tells whether
    // readDefaultsFile refused it.
    if (m_settings->status() == QSettings::FormatError) {
        // Keep the unreadable file for the user before the next write replaces it.
        const QString aside = filePath + QStringLiteral(".corrupt");
        // QFile::copy does not overwrite, so an earlier copy has to go first; only the latest
        // unreadable file is kept.
        QFile::remove(aside);
        QFile::copy(filePath, aside);
        qWarning("WARNING: the preferences file %s could not be read; it was kept as %s", qPrintable(filePath), qPrintable(aside));
    }
}

UserDefaults::~UserDefaults()
{
    m_settings->sync();
}

// Merges into the registered layer: {A: 1, B: 2} followed by {B: 3, C: 4} leaves A 1, B 3, C 4 and
// announces B and C. A key with a stored value is not announced, because its answer stays the
// same. The three passes are separate so that prior notices all see the old answers and later ones
// all see the new.
void UserDefaults::registerDefaults(const ValueDictionary& defaults)
{
    QStringList changed;
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        if (!hasStoredValue(it.key()) && !(m_registered.value(it.key()) == it.value()))
            changed << it.key();
    }
    for (const QString& key : changed)
        announce(key, true);
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        m_registered.insert(it.key(), it.value());
    for (const QString& key : changed)
        announce(key, false);
}

Value UserDefaults::objectForKey(const QString& key) const
{
    const QVariant stored = m_settings->value(key);
    // An invalid variant means nothing is stored. setObject removes a key instead of storing an
    // invalid variant, so for keys it wrote this agrees with hasStoredValue.
    if (stored.isValid())
        return fromVariant(stored);
    return m_registered.value(key);
}

bool UserDefaults::hasStoredValue(const QString& key) const
{
    return m_settings->contains(key);
}

// Conversion comes before the first announce, so a refused value causes no notice at all. Setting
// a value the store already holds still announces; just the write is skipped.
void UserDefaults::setObject(const Value& value, const QString& key)
{
    QV_ASSERT_PARAMETER(!key.isEmpty());
    std::optional<QVariant> variant = toVariant(value);
    if (!variant) {
        qWarning("WARNING: the preference %s cannot hold %s; it was not changed", qPrintable(key), qPrintable(value.debugString()));
        return;
    }
    announce(key, true);
    // After a removal the key answers its registered default again, if it has one.
    if (!variant->isValid())
        m_settings->remove(key);
    else if (!holdsAlready(*m_settings, key, *variant))
        m_settings->setValue(key, *variant);
    announce(key, false);
}

ValueDictionary UserDefaults::persistentDomain() const
{
    ValueDictionary stored;
    for (const QString& key : m_settings->allKeys())
        stored.insert(key, fromVariant(m_settings->value(key)));
    return stored;
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const Value value = objectForKey(key);
    switch (value.kind()) {
    case Value::Kind::Integer:
    case Value::Kind::Bool:
        return QString::number(value.toInteger());
    case Value::Kind::Double:
        // QString::number keeps six significant digits by default, so 0.25 reads "0.25" and
        // 1234567.0 reads "1.23457e+06".
        return QString::number(value.toDouble());
    default:
        return value.toString();
    }
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const Value value = objectForKey(key);
    if (value.kind() == Value::Kind::String) {
        const QString text = value.toString().trimmed();
        // Text that is not an integer converts to 0 and so reads as false: " yes " and "2" are
        // true, "no", "0" and "" are false.
        return text.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text.toLongLong() != 0;
    }
    return value.toBool();
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    const Value value = objectForKey(key);
    // Parsing as a double lets "3.7" read as 3 and "1e3" as 1000; text that is not a number gives
    // 0.
    if (value.kind() == Value::Kind::String)
        return qint64(value.toString().trimmed().toDouble());
    return value.toInteger();
}

double UserDefaults::doubleForKey(const QString& key) const
{
    const Value value = objectForKey(key);
    if (value.kind() == Value::Kind::String)
        return value.toString().trimmed().toDouble();
    return value.toDouble();
}

ValueArray UserDefaults::arrayForKey(const QString& key) const
{
    return objectForKey(key).toArray();
}

// All or nothing: a single element that is not a string, as in ["a", 1], gives an empty list.
QStringList UserDefaults::stringArrayForKey(const QString& key) const
{
    const Value value = objectForKey(key);
    QStringList strings;
    for (const Value& element : value.toArray()) {
        if (element.kind() != Value::Kind::String)
            return {};
        strings << element.toString();
    }
    return strings;
}

ValueDictionary UserDefaults::dictionaryForKey(const QString& key) const
{
    return objectForKey(key).toDictionary();
}

QByteArray UserDefaults::dataForKey(const QString& key) const
{
    return objectForKey(key).toData();
}

QUrl UserDefaults::urlForKey(const QString& key) const
{
    const Value value = objectForKey(key);
    // fromUserInput completes loose text: a bare host name gets the http scheme and an absolute
    // path becomes a file URL.
    if (value.kind() == Value::Kind::String)
        return QUrl::fromUserInput(value.toString());
    return value.toUrl();
}

bool UserDefaults::synchronize()
{
    // Sync also takes in changes another process made to the file; those are not announced.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

// Tokens count up from 1 and are not reused, so 0 can stand for no listener. The shared_ptr lets
// removeChangeListener empty the very function that a copied list in announce still points to.
quint64 UserDefaults::addChangeListener(ChangeListener listener)
{
    const quint64 token = m_nextListener++;
    m_listeners.push_back({ token, std::make_shared<ChangeListener>(std::move(listener)) });
    return token;
}

void UserDefaults::removeChangeListener(quint64 token)
{
    std::erase_if(m_listeners, [token](const auto& entry) {
        if (entry.first != token)
            return false;
        *entry.second = nullptr; // a notice in progress skips it
        return true;
    });
}

// Each prior call must be followed by a later one for the same key, since will and did notices
// come in pairs. Key-value observers hear first, then listeners, and the notification goes out
// once, after the change. A listener added during a notice is first called at the next one.
void UserDefaults::announce(const QString& key, bool isPrior)
{
    if (isPrior)
        willChangeValueForKey(key);
    else
        didChangeValueForKey(key);
    // A copy: a listener may remove itself or another.
    const auto listeners = m_listeners;
    for (const auto& [token, listener] : listeners) {
        if (*listener)
            (*listener)(key, isPrior);
    }
    if (!isPrior)
        NotificationCenter::defaultCenter().post(UserDefaultsDidChangeNotification, this);
}

const KeyTable& UserDefaults::keyTable() const
{
    static const KeyTable table = KeyTableBuilder<UserDefaults>(Object::keyTable()).openEnded().build();
    return table;
}

} // namespace qv
