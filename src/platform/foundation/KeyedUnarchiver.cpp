/*
 * Turns the bytes of a property list into values and objects. `setData` checks the outer
 * dictionary and leaves the decoder standing on the top-level keys; a `decode...ForKey` call then
 * looks its key up in the current dictionary and has the reader class turn that node into a Value.
 * References lead the reader into the archive's list of records, where an object record is built
 * by calling `initWithCoder`, which calls back into this same decoder with the current dictionary
 * switched to that record's keys. The cache of finished records, the depth count and the first
 * error are shared by these nested calls, so `setData` has to succeed before keys are read, and
 * one error ends the decoding at whatever level it arises.
 */
#include "platform/foundation/KeyedUnarchiver.h"

#include "platform/foundation/Coding.h"
#include "platform/foundation/KeyedArchiveFormat.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/PropertyListNodes.h"

#include <QHash>
#include <QSet>

namespace qv {

namespace Format = KeyedArchiveFormat;

namespace {

// A null node answers false, so the result of a dictionary lookup can be passed in unchecked.
bool isString(plist_t node, const char* text)
{
    return node && plist_get_node_type(node) == PLIST_STRING && plist::stringValue(node) == QLatin1String(text);
}

// Integers are accepted where a real is wanted, since a whole coordinate may be stored as either;
// beyond 2^53 the conversion to double rounds.
std::optional<double> numberValue(plist_t node)
{
    if (!node)
        return std::nullopt;
    if (plist_get_node_type(node) == PLIST_REAL) {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    if (plist_get_node_type(node) == PLIST_UINT)
        return static_cast<double>(plist::integerValue(node));
    return std::nullopt;
}

// The numbers of a fixed-size value record ("range", "point" ...), or none when they are malformed.
std::optional<QList<double>> numbers(plist_t node, uint32_t count)
{
    // The count must match exactly: three numbers for a point are refused, not cut down to two.
    if (!node || plist_get_node_type(node) != PLIST_ARRAY || plist_array_get_size(node) != count)
        return std::nullopt;
    QList<double> values;
    for (uint32_t i = 0; i < count; ++i) {
        auto value = numberValue(plist_array_get_item(node, i));
        if (!value)
            return std::nullopt;
        values.append(*value);
    }
    return values;
}

} // namespace

// What one decoding shares between the decoder and the short-lived readers it makes, including
// those made inside a nested `initWithCoder`.
struct KeyedUnarchiver::State {
    explicit State(const ClassRegistry& registry)
        : registry(registry) { }

    // Held by reference, so the registry must outlive the decoder.
    const ClassRegistry& registry;
    // Unset means that any registered class may be made, whereas a set that is present but empty
    // refuses them all.
    std::optional<QSet<QString>> allowedClasses;
    // Holds the parsed tree that the two node pointers below point into; they are valid only as
    // long as it is.
    plist::Node archive;
    plist_t objects { nullptr };
    // The dictionary in which keys are looked up now: the top-level one, or that of the object
    // whose `initWithCoder` is running.
    plist_t currentKeys { nullptr };
    // Results by record index. Two references to one record therefore yield the same object, not
    // two copies.
    QHash<uint64_t, Value> decoded;
    // Records entered but not yet finished. Objects leave it before their keys are read, so what
    // remains are the plain values being read.
    QSet<uint64_t> valuesInProgress;
    int depth { 0 };
};

KeyedUnarchiver::KeyedUnarchiver(const ClassRegistry& registry)
    : m_state(std::make_unique<State>(registry)) { }
KeyedUnarchiver::~KeyedUnarchiver() = default;

Error KeyedUnarchiver::corruptError(const QString& reason)
{
    return Error(ErrorDomain::Cocoa, ReadCorruptError,
        QStringLiteral("The data couldn\u2019t be read because it isn\u2019t in the correct format."), reason);
}

void KeyedUnarchiver::setAllowedClasses(const QStringList& classNames)
{
    m_state->allowedClasses = QSet<QString>(classNames.begin(), classNames.end());
}

void KeyedUnarchiver::failWithError(const Error& error)
{
    // Later errors are dropped because they tend to be consequences of the first, which tells the
    // most.
    if (!m_error)
        m_error = error;
}

void KeyedUnarchiver::noteMismatch(const QString& key)
{
    // A mismatch does not fail the decoding. The key is noted without the object it belongs to,
    // and once per mismatched read.
    qWarning("WARNING: archive key \"%s\" holds a value of another type; read as empty", qPrintable(key));
    m_mismatchedKeys.append(key);
}

Result<void> KeyedUnarchiver::setData(const QByteArray& data)
{
    auto parsed = plist::parse(data);
    if (!parsed) {
        failWithError(corruptError(QStringLiteral("not a property list")).setUnderlyingError(parsed.error()));
        return failure(*m_error);
    }
    plist_t root = parsed->get();
    // These lookups are chained so that a root that is no dictionary leaves all three null, and
    // the single test below covers that case too.
    plist_t version = root && plist_get_node_type(root) == PLIST_DICT ? plist_dict_get_item(root, Format::VersionKey) : nullptr;
    plist_t top = version ? plist_dict_get_item(root, Format::TopKey) : nullptr;
    plist_t objects = version ? plist_dict_get_item(root, Format::ObjectsKey) : nullptr;
    // The null test on the version comes first because the later conditions read that node.
    // Versions from 1 up to the one this program writes are accepted, and an archive without any
    // record is refused.
    if (!version || !isString(plist_dict_get_item(root, Format::ArchiverKey), Format::ArchiverName)
        || plist_get_node_type(version) != PLIST_UINT || plist::integerValue(version) < 1 || plist::integerValue(version) > Format::Version
        || !top || plist_get_node_type(top) != PLIST_DICT || !objects || plist_get_node_type(objects) != PLIST_ARRAY
        || plist_array_get_size(objects) == 0) {
        failWithError(corruptError(QStringLiteral("not a keyed archive of this program, or of a later version")));
        return failure(*m_error);
    }
    // The state changes only after all checks have passed. The node pointers taken above belong to
    // this tree, so its owner moves into the state together with them.
    m_state->archive = std::move(*parsed);
    m_state->objects = objects;
    m_state->currentKeys = top;
    return {};
}

// Decoding of items and records. Each stops at the first error and then answers null.
namespace {

// Answers the record index if the node is a reference in either spelling, else nothing. The node
// must not be null. A dictionary of any other shape is not a reference, and `item` goes on to
// refuse it, since dictionaries are stored as records.
std::optional<uint64_t> referenceOf(plist_t node)
{
    if (plist_get_node_type(node) == PLIST_UID) {
        uint64_t index = 0;
        plist_get_uid_val(node, &index);
        return index;
    }
    // The XML form spells a reference as a one-entry dictionary.
    if (plist_get_node_type(node) == PLIST_DICT && plist_dict_get_size(node) == 1) {
        plist_t index = plist_dict_get_item(node, Format::XmlUidKey);
        if (index && plist_get_node_type(index) == PLIST_UINT)
            return static_cast<uint64_t>(plist::integerValue(index));
    }
    return std::nullopt;
}

} // namespace

// Keeps no state of its own: `decodeValueForKey` makes a new reader for each call, and nested
// readers cooperate through the decoder's State. That is how the depth limit and the cycle check
// reach across `initWithCoder` calls.
class KeyedUnarchiverReader {
public:
    explicit KeyedUnarchiverReader(KeyedUnarchiver& coder)
        : m_coder(coder), m_state(*coder.m_state) { }

    Value item(plist_t node)
    {
        // A missing key arrives here as a null node and reads as null without an error. After an
        // error the same line makes the remaining calls return quickly.
        if (m_coder.m_error || !node)
            return {};
        if (auto reference = referenceOf(node))
            return record(*reference);
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return value != 0;
        }
        case PLIST_UINT:
            return plist::integerValue(node);
        case PLIST_REAL:
            // The case has already established a real, so the optional is filled.
            return *numberValue(node);
        case PLIST_STRING:
            return plist::stringValue(node);
        case PLIST_DATA:
            return plist::dataValue(node);
        case PLIST_DATE:
            return plist::dateValue(node);
        default:
            return fail(QStringLiteral("unexpected element in place of a value"));
        }
    }

private:
    Value fail(const QString& reason)
    {
        m_coder.failWithError(KeyedUnarchiver::corruptError(reason));
        return {};
    }

    Value record(uint64_t index)
    {
        // The range is tested on the full 64 bits before the index is narrowed below; otherwise
        // 4294967296 would wrap to 0 and pass for the first record.
        if (index >= plist_array_get_size(m_state.objects))
            return fail(QStringLiteral("reference to a record that does not exist"));
        // This lookup must come before the cycle check: it also finds objects whose
        // `initWithCoder` is still running, which makes cycles through objects legal.
        auto known = m_state.decoded.constFind(index);
        if (known != m_state.decoded.cend())
            return *known;
        // An array or dictionary exists as a value only once its items are read, so a reference
        // back to it while it is open has nothing to point to.
        if (m_state.valuesInProgress.contains(index))
            return fail(QStringLiteral("an array or dictionary contains itself"));
        plist_t node = plist_array_get_item(m_state.objects, static_cast<uint32_t>(index));
        if (plist_get_node_type(node) != PLIST_DICT)
            return fail(QStringLiteral("malformed record"));
        // Guards the call stack, as each level of nesting recurses. The outermost record enters at
        // depth 0, so with a limit of 512 the 512th open record enters at 511 and the next one is
        // refused.
        if (m_state.depth >= plist::MaximumDepth)
            return fail(QStringLiteral("archive nested too deeply"));
        ++m_state.depth;
        m_state.valuesInProgress.insert(index);
        // A class entry marks an object record; without one the record is a plain value with a
        // kind. No early return lies between the two halves of this bookkeeping, so the depth and
        // the set stay balanced on failure too.
        Value value = plist_dict_get_item(node, Format::ClassKey) ? object(index, node) : plainValue(node);
        m_state.valuesInProgress.remove(index);
        --m_state.depth;
        // Drops whatever was partly read, so neither a half-filled array nor a half-read object
        // gets into the cache or to the caller.
        if (m_coder.m_error)
            return {};
        m_state.decoded.insert(index, value);
        return value;
    }

    // Makes the object, publishes it in the cache and only then lets it read its keys. An object
    // met again through a cycle may thus not have finished `initWithCoder`: an implementation can
    // keep the reference but should not rely on its contents yet.
    Value object(uint64_t index, plist_t node)
    {
        plist_t classNode = plist_dict_get_item(node, Format::ClassKey);
        plist_t keys = plist_dict_get_item(node, Format::KeysKey);
        if (plist_get_node_type(classNode) != PLIST_STRING || !keys || plist_get_node_type(keys) != PLIST_DICT)
            return fail(QStringLiteral("malformed object record"));
        QString className = plist::stringValue(classNode);
        // Tested before the registry is asked, so that no instance of a refused class is
        // constructed.
        if (m_state.allowedClasses && !m_state.allowedClasses->contains(className))
            return fail(QStringLiteral("class \u201C%1\u201D is not among the classes this decoder accepts").arg(className));
        RefPtr<Object> object = m_state.registry.create(className);
        // The cast gives null for a null object as well as for one that cannot be archived, so one
        // test covers both.
        auto* coding = dynamic_cast<Coding*>(object.get());
        if (!coding)
            return fail(QStringLiteral("class \u201C%1\u201D is not a registered archivable class").arg(className));
        // Known before its keys are read, so that references back to it (cycles) find this object.
        Value value(object);
        m_state.decoded.insert(index, value);
        m_state.valuesInProgress.remove(index);
        // Puts the outer object's keys back when this function is left. If A reads B between two
        // of its own keys, the second lookup must again go to A's dictionary and not to B's.
        struct Restore {
            plist_t& slot;
            plist_t saved;
            ~Restore() { slot = saved; }
        } restore { m_state.currentKeys, std::exchange(m_state.currentKeys, keys) };
        coding->initWithCoder(m_coder);
        // The object went into the cache early, so a failure has to take it out again. The value
        // returned here is then discarded by `record`.
        if (m_coder.m_error)
            m_state.decoded.remove(index);
        return value;
    }

    // Reads a record without a class according to its kind. Kinds whose contents do not fit fall
    // through the tests below and end, like unknown kinds, in the failure at the bottom.
    Value plainValue(plist_t node)
    {
        plist_t kind = plist_dict_get_item(node, Format::KindKey);
        plist_t contents = plist_dict_get_item(node, Format::ValueKey);
        if (isString(kind, Format::NullKind))
            return {};
        if (isString(kind, Format::ArrayKind)) {
            plist_t items = plist_dict_get_item(node, Format::ItemsKey);
            if (!items || plist_get_node_type(items) != PLIST_ARRAY)
                return fail(QStringLiteral("malformed array record"));
            ValueArray array;
            uint32_t count = plist_array_get_size(items);
            array.reserve(count);
            // Stops at the first bad item; the shortened array is dropped by `record`, which sees
            // the error.
            for (uint32_t i = 0; i < count && !m_coder.m_error; ++i)
                array.append(item(plist_array_get_item(items, i)));
            return array;
        }
        if (isString(kind, Format::DictionaryKind)) {
            plist_t entries = plist_dict_get_item(node, Format::EntriesKey);
            if (!entries || plist_get_node_type(entries) != PLIST_DICT)
                return fail(QStringLiteral("malformed dictionary record"));
            ValueDictionary dictionary;
            // Once an error is set, the remaining entries are no longer decoded.
            plist::forEachEntry(entries, [&](const QString& name, plist_t entry) {
                if (m_coder.m_error)
                    return false;
                dictionary.insert(name, item(entry));
                return true;
            });
            return dictionary;
        }
        if (isString(kind, Format::UrlKind) && contents && plist_get_node_type(contents) == PLIST_STRING)
            return QUrl(plist::stringValue(contents));
        if (isString(kind, Format::RangeKind)) {
            if (auto n = numbers(contents, 2); n && plist_get_node_type(plist_array_get_item(contents, 0)) == PLIST_UINT)
                return Range { plist::integerValue(plist_array_get_item(contents, 0)), plist::integerValue(plist_array_get_item(contents, 1)) };
        }
        // Integers and reals may be mixed: contents of 3 and 4.5 give the point (3, 4.5).
        if (isString(kind, Format::PointKind)) {
            if (auto n = numbers(contents, 2))
                return QPointF((*n)[0], (*n)[1]);
        }
        if (isString(kind, Format::SizeKind)) {
            if (auto n = numbers(contents, 2))
                return QSizeF((*n)[0], (*n)[1]);
        }
        if (isString(kind, Format::RectKind)) {
            if (auto n = numbers(contents, 4))
                return QRectF((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
        }
        return fail(QStringLiteral("malformed or unknown record"));
    }

    KeyedUnarchiver& m_coder;
    KeyedUnarchiver::State& m_state;
};

// Looks only in the current dictionary, so within `initWithCoder` it answers for that object's own
// keys. A key whose stored value is null still counts as present.
bool KeyedUnarchiver::containsValueForKey(const QString& key) const
{
    return m_state->currentKeys && plist_dict_get_item(m_state->currentKeys, key.toUtf8().constData());
}

// Before a successful `setData` there is no current dictionary, and the answer is null without an
// error.
Value KeyedUnarchiver::decodeValueForKey(const QString& key)
{
    if (!m_state->currentKeys)
        return {};
    plist_t node = plist_dict_get_item(m_state->currentKeys, key.toUtf8().constData());
    return KeyedUnarchiverReader(*this).item(node);
}

// Null passes without a note, whether the key is missing, holds null or the decoding has failed. A
// number is returned in its stored kind, and the caller's `to...` call converts it: an integer 1
// asked for as a bool passes here and is not noted.
Value KeyedUnarchiver::typed(const QString& key, Value::Kind kind)
{
    Value value = decodeValueForKey(key);
    if (value.isNull())
        return {};
    bool numeric = kind == Value::Kind::Bool || kind == Value::Kind::Integer || kind == Value::Kind::Double;
    if (value.kind() == kind || (numeric && value.isNumber()))
        return value;
    noteMismatch(key);
    return {};
}

bool KeyedUnarchiver::decodeBoolForKey(const QString& key) { return typed(key, Value::Kind::Bool).toBool(); }
qint64 KeyedUnarchiver::decodeIntegerForKey(const QString& key) { return typed(key, Value::Kind::Integer).toInteger(); }
// Going through the unsigned type keeps the low 32 bits instead of clamping: 4294967295 gives -1
// and 4294967301 gives 5.
qint32 KeyedUnarchiver::decodeInt32ForKey(const QString& key) { return static_cast<qint32>(static_cast<quint32>(decodeIntegerForKey(key))); }
double KeyedUnarchiver::decodeDoubleForKey(const QString& key) { return typed(key, Value::Kind::Double).toDouble(); }
QString KeyedUnarchiver::decodeStringForKey(const QString& key) { return typed(key, Value::Kind::String).toString(); }
QByteArray KeyedUnarchiver::decodeDataForKey(const QString& key) { return typed(key, Value::Kind::Data).toData(); }
QDateTime KeyedUnarchiver::decodeDateForKey(const QString& key) { return typed(key, Value::Kind::Date).toDate(); }
Range KeyedUnarchiver::decodeRangeForKey(const QString& key) { return typed(key, Value::Kind::Range).toRange(); }
QPointF KeyedUnarchiver::decodePointForKey(const QString& key) { return typed(key, Value::Kind::Point).toPoint(); }
QSizeF KeyedUnarchiver::decodeSizeForKey(const QString& key) { return typed(key, Value::Kind::Size).toSize(); }
QRectF KeyedUnarchiver::decodeRectForKey(const QString& key) { return typed(key, Value::Kind::Rect).toRect(); }
RefPtr<Object> KeyedUnarchiver::decodeObjectForKey(const QString& key) { return typed(key, Value::Kind::Object).toObject(); }
ValueArray KeyedUnarchiver::decodeArrayForKey(const QString& key) { return typed(key, Value::Kind::Array).toArray(); }
ValueDictionary KeyedUnarchiver::decodeDictionaryForKey(const QString& key) { return typed(key, Value::Kind::Dictionary).toDictionary(); }

Result<Value> KeyedUnarchiver::unarchivedValue(const QByteArray& data, const QStringList& allowedClasses, const ClassRegistry& registry)
{
    KeyedUnarchiver unarchiver(registry);
    // An empty list means no restriction here, so it must not reach `setAllowedClasses`, where it
    // would refuse all classes.
    if (!allowedClasses.isEmpty())
        unarchiver.setAllowedClasses(allowedClasses);
    if (auto started = unarchiver.setData(data); !started)
        return failure(started.error());
    const QString rootKey = QString::fromLatin1(Format::RootKey);
    // Without this test a missing root would look the same as an archived null, which is a valid
    // result.
    if (!unarchiver.containsValueForKey(rootKey))
        return failure(corruptError(QStringLiteral("the archive has no root value")));
    Value root = unarchiver.decodeValueForKey(rootKey);
    // Errors surface only here, since the decode calls answer null and not a failure.
    if (unarchiver.error())
        return failure(*unarchiver.error());
    return root;
}

// References shared inside the value stay shared inside the copy, because records are decoded
// once. No class list is given, so the registry alone decides what can be made.
Result<Value> copyByArchiving(const Value& value, const ClassRegistry& registry)
{
    auto data = KeyedArchiver::archivedDataWithRootObject(value);
    if (!data)
        return failure(data.error());
    return KeyedUnarchiver::unarchivedValue(*data, {}, registry);
}

} // namespace qv
