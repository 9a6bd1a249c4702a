/*
 * Checks the font's header and table directory, notes where three tables lie, overwrites the
 * weight and style bits in a copy, then appends a fresh name table and points its directory record
 * there. Numbers go through big-endian helpers that check no bounds, so the size checks have to
 * come before the reads and writes that rely on them. Every failing check returns before the copy
 * is made.
 */
#include "platform/text/SfntFaceNames.h"

#include <array>

namespace qv {

namespace {

constexpr qsizetype HeaderSize = 12;
constexpr qsizetype TableRecordSize = 16;
// Where the fields set here lie inside their tables.
constexpr qsizetype OS2WeightClass = 4;
constexpr qsizetype OS2Selection = 62;
constexpr qsizetype HeadMacStyle = 44;

quint32 read32(const QByteArray& data, qsizetype at)
{
    // Unsigned bytes keep values from 0x80 up from sign-extending into the higher bits.
    const auto* p = reinterpret_cast<const uchar*>(data.constData()) + at;
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}

quint16 read16(const QByteArray& data, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(data.constData()) + at;
    return quint16(p[0] << 8 | p[1]);
}

void write16(QByteArray& data, qsizetype at, quint16 value)
{
    data[at] = char(value >> 8);
    data[at + 1] = char(value & 0xff);
}

void write32(QByteArray& data, qsizetype at, quint32 value)
{
    write16(data, at, quint16(value >> 16));
    write16(data, at + 2, quint16(value & 0xffff));
}

void append16(QByteArray& data, quint16 value)
{
    data.append(char(value >> 8));
    data.append(char(value & 0xff));
}

// Adds the table up as big-endian 32-bit words, wrapping on overflow. The zero padding goes into a
// copy, so the caller's table keeps its true length: 10 bytes gain 2, 12 gain none.
quint32 checksum(const QByteArray& table)
{
    QByteArray padded = table;
    padded.append(QByteArray((4 - padded.size() % 4) % 4, '\0'));
    quint32 sum = 0;
    for (qsizetype at = 0; at < padded.size(); at += 4)
        sum += read32(padded, at);
    return sum;
}

// A name table of format 0 with Windows Unicode (English) records for the family, style, full and
// PostScript names: the records readers look at first, and no typographic names that could differ.
QByteArray nameTable(const SfntFaceNames& names)
{
    // Ascending name ids keep the records sorted, as the format requires, since their other keys
    // are equal.
    const std::array<std::pair<quint16, QString>, 4> records { {
        { 1, names.family },
        { 2, names.style },
        { 4, names.fullName },
        { 6, names.postScriptName },
    } };
    QByteArray strings;
    QByteArray table;
    append16(table, 0); // format
    append16(table, quint16(records.size()));
    // Where the strings start, counted from the table's start: 6 + 4 * 12 = 54.
    append16(table, quint16(6 + records.size() * 12));
    for (const auto& [id, text] : records) {
        QByteArray utf16;
        // At most 255 UTF-16 units, or 510 bytes, per name keeps every length and offset below
        // within 16 bits.
        for (const QChar c : text.left(255))
            append16(utf16, c.unicode());
        append16(table, 3); // Windows
        append16(table, 1); // Unicode BMP
        append16(table, 0x409); // English (United States)
        append16(table, id);
        append16(table, quint16(utf16.size()));
        // Relative to the string area, so it must be taken before this name is appended: after a
        // two-letter family, the style starts at 4.
        append16(table, quint16(strings.size()));
        strings += utf16;
    }
    return table + strings;
}

struct TableRecord {
    qsizetype record; // where the table's record lies in the directory
    qsizetype offset;
    qsizetype length;
};

} // namespace

std::optional<QByteArray> sfntWithFaceNames(const QByteArray& font, const SfntFaceNames& names)
{
    if (font.size() < HeaderSize)
        return std::nullopt;
    const quint32 version = read32(font, 0);
    // A font collection starts with another tag and is turned away here.
    if (version != 0x00010000 && version != 0x4f54544f /* OTTO */ && version != 0x74727565 /* true */)
        return std::nullopt;
    const qsizetype tableCount = read16(font, 4);
    if (HeaderSize + tableCount * TableRecordSize > font.size())
        return std::nullopt;
    std::optional<TableRecord> name, os2, head;
    for (qsizetype i = 0; i < tableCount; ++i) {
        const qsizetype record = HeaderSize + i * TableRecordSize;
        const TableRecord table { record, qsizetype(read32(font, record + 8)), qsizetype(read32(font, record + 12)) };
        // Subtracting, once the offset is known to fit, avoids a sum that could overflow.
        if (table.offset > font.size() || table.length > font.size() - table.offset)
            return std::nullopt;
        const QByteArray tag = font.mid(record, 4);
        if (tag == "name")
            name = table;
        else if (tag == "OS/2")
            os2 = table;
        else if (tag == "head")
            head = table;
    }
    // The minimum lengths, 64 and 46 bytes, keep the 16-bit accesses below inside their tables.
    if (!name || !os2 || os2->length < OS2Selection + 2 || !head || head->length < HeadMacStyle + 2)
        return std::nullopt;

    QByteArray renamed = font;
    write16(renamed, os2->offset + OS2WeightClass, names.bold ? 700 : 400);
    // Selection: italic bit 0, bold bit 5, regular bit 6, oblique bit 9.
    quint16 selection = read16(renamed, os2->offset + OS2Selection) & ~quint16(1 | 1 << 5 | 1 << 6 | 1 << 9);
    selection |= names.italic ? 1 : 0;
    selection |= names.bold ? 1 << 5 : 0;
    selection |= !names.bold && !names.italic ? 1 << 6 : 0;
    write16(renamed, os2->offset + OS2Selection, selection);
    quint16 macStyle = read16(renamed, head->offset + HeadMacStyle) & ~quint16(3);
    macStyle |= (names.bold ? 1 : 0) | (names.italic ? 2 : 0);
    write16(renamed, head->offset + HeadMacStyle, macStyle);

    // The new name table goes at the end, on a four-byte boundary; the old one stays, unreferenced.
    const QByteArray table = nameTable(names);
    renamed.append(QByteArray((4 - renamed.size() % 4) % 4, '\0'));
    write32(renamed, name->record + 4, checksum(table));
    // The padded size is the new table's offset, so this must run before the table is appended.
    write32(renamed, name->record + 8, quint32(renamed.size()));
    write32(renamed, name->record + 12, quint32(table.size()));
    renamed += table;
    return renamed;
}

} // namespace qv
