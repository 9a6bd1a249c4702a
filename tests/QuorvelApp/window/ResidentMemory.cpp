#include "ResidentMemory.h"

#include <QFile>
#include <QList>

#include <malloc.h>
#include <unistd.h>

namespace windowtest {

qint64 residentBytes()
{
    // The kernel's file has no size to read by: read as a stream.
    QFile statm(QStringLiteral("/proc/self/statm"));
    const QList<QByteArray> fields = statm.open(QIODevice::ReadOnly) ? statm.readAll().split(' ') : QList<QByteArray> {};
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

qint64 residentBytesKept()
{
    ::malloc_trim(0);
    return residentBytes();
}

} // namespace windowtest
