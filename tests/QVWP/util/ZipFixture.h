#pragma once

// Builds zip archives byte by byte (stored members), so tests can make archives no zip tool would:
// names with "..", absolute names, symbolic-link members.

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <sys/stat.h>

#include <vector>

struct ZipMember {
    QByteArray name;
    QByteArray data;
    quint32 mode { S_IFREG | 0644 }; // Unix mode of the member
    qint64 declaredSize { -1 }; // the uncompressed size the archive claims, when not the data's
    bool deflated { false }; // the data is deflated (the archive then holds it packed)
    quint16 madeBy { (3 << 8) | 20 }; // made on Unix: the mode is in the external attributes
};

// `data` deflated as zip members hold it (raw deflate, no zlib header or trailer).
inline QByteArray rawDeflate(const QByteArray& data)
{
    const QByteArray packed = qCompress(data, 9); // 4-byte size, 2-byte zlib header, ..., 4-byte checksum
    return packed.mid(6, packed.size() - 10);
}

inline quint32 zipCrc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray buildZip(const std::vector<ZipMember>& members)
{
    auto put16 = [](QByteArray& out, quint16 value) { out.append(char(value & 0xFF)).append(char(value >> 8)); };
    auto put32 = [&](QByteArray& out, quint32 value) { put16(out, quint16(value & 0xFFFF)); put16(out, quint16(value >> 16)); };
    QByteArray archive;
    QByteArray central;
    for (const ZipMember& member : members) {
        const quint32 offset = quint32(archive.size());
        const quint32 crc = zipCrc32(member.data);
        const QByteArray stored = member.deflated ? rawDeflate(member.data) : member.data;
        const quint32 size = quint32(member.declaredSize >= 0 ? member.declaredSize : member.data.size());
        const quint16 method = member.deflated ? 8 : 0;
        put32(archive, 0x04034b50);
        put16(archive, 20);
        put16(archive, 0);
        put16(archive, method);
        put16(archive, 0);
        put16(archive, 0x21);
        put32(archive, crc);
        put32(archive, quint32(stored.size()));
        put32(archive, size);
        put16(archive, quint16(member.name.size()));
        put16(archive, 0);
        archive.append(member.name).append(stored);

        put32(central, 0x02014b50);
        put16(central, member.madeBy);
        put16(central, 20);
        put16(central, 0);
        put16(central, method);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, crc);
        put32(central, quint32(stored.size()));
        put32(central, size);
        put16(central, quint16(member.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, member.mode << 16);
        put32(central, offset);
        central.append(member.name);
    }
    const quint32 centralOffset = quint32(archive.size());
    archive.append(central);
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, quint16(members.size()));
    put16(archive, quint16(members.size()));
    put32(archive, quint32(central.size()));
    put32(archive, centralOffset);
    put16(archive, 0);
    return archive;
}

inline bool writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
