/*
 * Turns property-list bytes into libplist nodes and back, and moves single values between those
 * nodes and Qt types. Reading goes through `parse`, which hands XML to `parseXML` and lets a
 * binary list reach the library after `checkBinary` has followed its offsets, references and keys
 * through the bounds-checked `Reader`. `serialize` is the way out. The functions keep no state
 * between calls, and a failed read or write comes back as a `Result` holding the error.
 */
#include "platform/foundation/PropertyListNodes.h"

#include <QTimeZone>

#include <vector>

namespace qv::plist {

namespace {

// 2001-01-01T00:00:00Z, where property-list dates count from.
constexpr qint64 ReferenceDateMSecs = 978307200000LL;

// Reads big-endian integers from the bytes. A read outside them gives 0 and clears `ok`, which
// stays cleared, so a caller may do several reads and test `ok` once at the end.
struct Reader {
    const QByteArray& data;
    bool ok { true };

    quint64 read(qint64 offset, int width)
    {
        if (offset < 0 || width < 1 || width > 8 || offset + width > data.size()) {
            ok = false;
            return 0;
        }
        quint64 value = 0;
        // The first byte is the most significant: 01 2C read with width 2 gives 1 * 256 + 44 =
        // 300.
        for (int i = 0; i < width; ++i)
            value = (value << 8) | static_cast<unsigned char>(data[offset + i]);
        return value;
    }
};

} // namespace

// The message is the same for every failed read; `reason` tells the cases apart.
Error readError(const QString& reason)
{
    return Error(ErrorDomain::Cocoa, PropertyListSerialization::ReadCorruptError,
        QStringLiteral("The data couldn\u2019t be read because it isn\u2019t in the correct format."), reason);
}

Error writeError(const QString& reason)
{
    return Error(ErrorDomain::Cocoa, PropertyListSerialization::WriteInvalidError,
        QStringLiteral("The data couldn\u2019t be written because it isn\u2019t a property list."), reason);
}

// Checks the structure without building a node: first the trailer, then the offset table, then
// what can be reached from the top object.
Result<void> checkBinary(const QByteArray& data)
{
    constexpr qint64 trailerSize = 32;
    // Eight bytes of header, the trailer and at least one byte between them: anything under 41
    // bytes is refused, which also keeps the trailer reads below in bounds.
    if (data.size() < 8 + trailerSize + 1 || !data.startsWith("bplist0"))
        return failure(readError(QStringLiteral("binary property list too short or without header")));
    Reader reader { data };
    qint64 trailer = data.size() - trailerSize;
    int offsetSize = static_cast<int>(reader.read(trailer + 6, 1));
    int refSize = static_cast<int>(reader.read(trailer + 7, 1));
    quint64 objectCount = reader.read(trailer + 8, 8);
    quint64 top = reader.read(trailer + 16, 8);
    quint64 tableOffset = reader.read(trailer + 24, 8);
    // The order of these tests matters. `objectCount` is bounded before it is multiplied, and
    // `tableOffset` before it is subtracted, so neither step wraps. With 100 bytes the trailer
    // starts at 68; a table at 60 has 8 bytes, enough for 8 one-byte offsets but not for 5
    // two-byte ones.
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || objectCount == 0
        || objectCount > quint64(data.size()) || top >= objectCount || tableOffset < 8
        || tableOffset > quint64(trailer) || objectCount * offsetSize > quint64(trailer) - tableOffset)
        return failure(readError(QStringLiteral("binary property list trailer out of bounds")));

    // Children of every object, as indexes; leaves have none.
    std::vector<qint64> offsets(objectCount);
    for (quint64 i = 0; i < objectCount; ++i) {
        quint64 offset = reader.read(qint64(tableOffset + i * offsetSize), offsetSize);
        // Objects lie between the 8-byte header and the offset table.
        if (offset < 8 || offset >= tableOffset)
            return failure(readError(QStringLiteral("binary property list object offset out of bounds")));
        offsets[i] = qint64(offset);
    }
    // libplist asserts (and so ends the program) on a dictionary key that is not a string or that holds a
    // NUL character: keys are checked here, before it sees them.
    auto usableKey = [&](quint64 object) -> bool {
        qint64 at = offsets[object];
        const unsigned marker = static_cast<unsigned>(reader.read(at, 1));
        const unsigned type = marker >> 4;
        // Type 5 is an ASCII string, type 6 a UTF-16 one.
        if (type != 0x5 && type != 0x6)
            return false;
        quint64 count = marker & 0xF;
        ++at;
        // A low nibble of 15 says that the count follows as an integer object of 1, 2, 4 or 8
        // bytes. For 5F 10 14 the width is 1, the count 20, and `at` moves on 2 bytes to the first
        // character.
        if (count == 0xF) {
            const unsigned intMarker = static_cast<unsigned>(reader.read(at, 1));
            if ((intMarker >> 4) != 0x1 || (intMarker & 0xF) > 3)
                return false;
            const int width = 1 << (intMarker & 0xF);
            count = reader.read(at + 1, width);
            at += 1 + width;
        }
        const int unit = type == 0x6 ? 2 : 1;
        // Comparing `count` alone first keeps the product with `unit` from overflowing.
        if (count > quint64(tableOffset) || at + qint64(count) * unit > qint64(tableOffset))
            return false;
        for (quint64 i = 0; i < count; ++i) {
            // UTF-16 is tested by whole units, so the zero byte in 00 41 does not count as a NUL.
            // An empty key passes.
            if (reader.read(at + qint64(i) * unit, unit) == 0)
                return false;
        }
        return reader.ok;
    };
    // Fills `out` with the indexes an array, set or dictionary refers to. A leaf leaves it empty
    // and still succeeds; false means that the object is malformed.
    auto children = [&](quint64 object, std::vector<quint64>& out) -> bool {
        out.clear();
        qint64 at = offsets[object];
        unsigned marker = static_cast<unsigned>(reader.read(at, 1));
        unsigned type = marker >> 4;
        if (type != 0xA && type != 0xC && type != 0xD)
            return reader.ok;
        quint64 count = marker & 0xF;
        ++at;
        if (count == 0xF) {
            unsigned intMarker = static_cast<unsigned>(reader.read(at, 1));
            if ((intMarker >> 4) != 0x1 || (intMarker & 0xF) > 3)
                return false;
            int width = 1 << (intMarker & 0xF);
            count = reader.read(at + 1, width);
            at += 1 + width;
        }
        // A dictionary stores its key references first and then as many value references: 3
        // entries make 6, of which the first 3 must be usable keys.
        quint64 refs = type == 0xD ? count * 2 : count;
        if (refs > objectCount * 2 || at + qint64(refs * refSize) > qint64(tableOffset))
            return false;
        out.reserve(refs);
        for (quint64 i = 0; i < refs; ++i) {
            quint64 child = reader.read(at + qint64(i * refSize), refSize);
            if (child >= objectCount || (type == 0xD && i < count && !usableKey(child)))
                return false;
            out.push_back(child);
        }
        return reader.ok;
    };

    // Depth and the node count once shared objects are expanded, by an iterative depth-first walk
    // that remembers finished objects; an object met again on its own path is a cycle.
    const quint64 nodeLimit = quint64(data.size()) * 2 + 1024;
    // `Open` objects are on the stack now; for `Done` ones `expanded` and `height` are final and
    // can be reused.
    enum : char { Unseen,
        Open,
        Done };
    std::vector<char> state(objectCount, Unseen);
    std::vector<quint64> expanded(objectCount, 0);
    std::vector<int> height(objectCount, 0);
    struct Frame {
        quint64 object;
        std::vector<quint64> children;
        size_t next;
    };
    std::vector<Frame> stack;
    std::vector<quint64> scratch;
    if (!children(top, scratch))
        return failure(readError(QStringLiteral("binary property list container out of bounds")));
    stack.push_back({ top, scratch, 0 });
    state[top] = Open;
    while (!stack.empty()) {
        // This reference is good until the `push_back` below, which may move the frames; the loop
        // therefore continues straight after it.
        Frame& frame = stack.back();
        if (frame.next < frame.children.size()) {
            quint64 child = frame.children[frame.next++];
            if (state[child] == Open)
                return failure(readError(QStringLiteral("binary property list contains a cycle")));
            if (state[child] == Done)
                continue;
            if (int(stack.size()) >= MaximumDepth)
                return failure(readError(QStringLiteral("binary property list nested too deeply")));
            if (!children(child, scratch))
                return failure(readError(QStringLiteral("binary property list container out of bounds")));
            state[child] = Open;
            stack.push_back({ child, scratch, 0 });
            continue;
        }
        // All children are finished here. A leaf gets a total of 1 and a height of 1; an array
        // naming that leaf twice gets 3 and 2, since a shared child counts each time it is named.
        quint64 total = 1;
        int deepest = 0;
        for (quint64 child : frame.children) {
            total += expanded[child];
            deepest = std::max(deepest, height[child]);
            // Testing after each addition stops the sum before it can wrap, as no finished child
            // exceeds the limit.
            if (total > nodeLimit)
                return failure(readError(QStringLiteral("binary property list expands too far")));
        }
        expanded[frame.object] = total;
        height[frame.object] = deepest + 1;
        // The stack test above misses depth below a shared object that was finished earlier and is
        // not walked again; its stored height brings that depth in here.
        if (height[frame.object] > MaximumDepth)
            return failure(readError(QStringLiteral("binary property list nested too deeply")));
        state[frame.object] = Done;
        stack.pop_back();
    }
    return {};
}

// `format` may be null, and is written only when parsing succeeds.
Result<Node> parse(const QByteArray& data, PropertyListFormat* format)
{
    if (data.isEmpty())
        return failure(readError(QStringLiteral("no data")));
    // The library takes 32-bit lengths; this stops at half their range, 2147483647 bytes.
    if (data.size() > qint64(UINT32_MAX) / 2)
        return failure(readError(QStringLiteral("property list too large")));
    if (!plist_is_binary(data.constData(), static_cast<uint32_t>(data.size()))) {
        auto root = parseXML(data);
        if (root && format)
            *format = PropertyListFormat::Xml;
        return root;
    }
    // This has to come before `plist_from_bin`, which would otherwise meet the keys that make it
    // abort.
    if (auto checked = checkBinary(data); !checked)
        return failure(checked.error());
    plist_t root = nullptr;
    plist_from_bin(data.constData(), static_cast<uint32_t>(data.size()), &root);
    if (!root)
        return failure(readError(QStringLiteral("malformed binary property list")));
    if (format)
        *format = PropertyListFormat::Binary;
    return Node(root);
}

// Formats other than `Binary` are written as XML. The node stays the caller's.
Result<QByteArray> serialize(plist_t node, PropertyListFormat format)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == PropertyListFormat::Binary)
        plist_to_bin(node, &bytes, &length);
    else
        plist_to_xml(node, &bytes, &length);
    if (!bytes)
        return failure(writeError(QStringLiteral("the property list library wrote nothing")));
    // Copies the library's buffer, so that it can be released at once by the function matching its
    // format.
    QByteArray data(bytes, length);
    if (format == PropertyListFormat::Binary)
        plist_to_bin_free(bytes);
    else
        plist_to_xml_free(bytes);
    return data;
}

Result<plist_t> newDate(const QDateTime& date)
{
    if (!date.isValid())
        return failure(writeError(QStringLiteral("invalid date")));
    qint64 msecs = date.toMSecsSinceEpoch() - ReferenceDateMSecs;
    // Rounds down, also before the reference date, so that the microseconds are never negative:
    // -1500 ms becomes -2 seconds and 500000 microseconds.
    qint64 seconds = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
    qint64 micros = (msecs - seconds * 1000) * 1000;
    // Seconds must fit 32 bits, which reaches about 68 years either side of 2001.
    if (seconds < INT32_MIN || seconds > INT32_MAX)
        return failure(writeError(QStringLiteral("date out of the range a property list holds")));
    return plist_new_date(static_cast<int32_t>(seconds), static_cast<int32_t>(micros));
}

QDateTime dateValue(plist_t node)
{
    int32_t seconds = 0;
    int32_t micros = 0;
    plist_get_date_val(node, &seconds, &micros);
    // The library splits a date before the reference date into truncated seconds and the size of the
    // fraction, so the fraction points away from zero there. (Within the last second before the
    // reference date the sign is lost altogether; no stored date lives there.)
    qint64 fraction = micros / 1000;
    // For -1 seconds and 500000 microseconds this gives -1000 - 500 = -1500 ms. Anything finer
    // than a millisecond is dropped.
    qint64 msecs = seconds < 0 ? qint64(seconds) * 1000 - fraction : qint64(seconds) * 1000 + fraction;
    return QDateTime::fromMSecsSinceEpoch(ReferenceDateMSecs + msecs, Qt::UTC);
}

plist_t newInteger(qint64 value)
{
    // The library keeps 64 bits and writes values above INT64_MAX as negative, so the cast round-trips.
    return plist_new_uint(static_cast<uint64_t>(value));
}

// Undoes the cast of `newInteger`: -1 is held as 18446744073709551615 and comes back as -1.
qint64 integerValue(plist_t node)
{
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    return static_cast<qint64>(value);
}

// The characters belong to the node; the result is a copy and may outlive it. When the library
// gives no pointer the result is a null string.
QString stringValue(plist_t node)
{
    uint64_t length = 0;
    const char* chars = plist_get_string_ptr(node, &length);
    return chars ? QString::fromUtf8(chars, static_cast<qsizetype>(length)) : QString();
}

QByteArray dataValue(plist_t node)
{
    uint64_t length = 0;
    const char* bytes = plist_get_data_ptr(node, &length);
    return bytes ? QByteArray(bytes, static_cast<qsizetype>(length)) : QByteArray();
}

// Calls `visit` for each entry until it returns false. The values still belong to the dictionary,
// so `visit` must not free them.
void forEachEntry(plist_t dictionary, const std::function<bool(const QString& key, plist_t value)>& visit)
{
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dictionary, &it);
    while (true) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dictionary, it, &key, &value);
        // A null key marks the end, at once for an empty dictionary.
        if (!key)
            break;
        const QString name = QString::fromUtf8(key);
        // The library allocates each key for the caller; it is freed before `visit` runs, which
        // gets the copy.
        free(key);
        if (!visit(name, value))
            break;
    }
    // Both ways out of the loop lead here, so stopping early also frees the iterator.
    free(it);
}

} // namespace qv::plist
