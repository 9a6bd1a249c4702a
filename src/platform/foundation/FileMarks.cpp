/*
 * Sets, checks and removes one extended attribute whose value names the kind of transient file. A
 * file therefore carries one kind at a time, and `matches` compares the whole value for both forms
 * of `isMarked`. The path functions use the calls that act on a symbolic link itself.
 */
#include "platform/foundation/FileMarks.h"

#include <QByteArray>
#include <QFile>

#include <sys/xattr.h>

namespace qv::FileMarks {

namespace {

constexpr const char* attributeName = "user.quorvel.transient";

QByteArray valueOf(Kind kind)
{
    switch (kind) {
    case Kind::SaveTemporary:
        return QByteArrayLiteral("save-temporary");
    case Kind::UnpackingFolder:
        return QByteArrayLiteral("unpacking-folder");
    case Kind::ReservedFolder:
        return QByteArrayLiteral("reserved-folder");
    }
    return {};
}

bool matches(const char* buffer, ssize_t length, Kind kind)
{
    const QByteArray expected = valueOf(kind);
    // A failed read gives length -1, which no expected size equals, so the buffer is not looked at
    // then.
    return length == expected.size() && QByteArray(buffer, length) == expected;
}

} // namespace

bool mark(int fd, Kind kind)
{
    const QByteArray value = valueOf(kind);
    // Flag 0 creates the attribute or replaces its value, so marking again with another kind
    // overwrites the first.
    return ::fsetxattr(fd, attributeName, value.constData(), size_t(value.size()), 0) == 0;
}

bool mark(const QString& path, Kind kind)
{
    const QByteArray value = valueOf(kind);
    return ::lsetxattr(QFile::encodeName(path).constData(), attributeName, value.constData(), size_t(value.size()), 0) == 0;
}

bool unmark(const QString& path, Kind kind)
{
    // A mark of another kind is left in place and answers false.
    return isMarked(path, kind) && ::lremovexattr(QFile::encodeName(path).constData(), attributeName) == 0;
}

bool isMarked(int fd, Kind kind)
{
    // The longest value, "unpacking-folder", has 16 bytes; a foreign value over 32 makes the read
    // fail and counts as unmarked. A longer kind name must still fit.
    char buffer[32];
    return matches(buffer, ::fgetxattr(fd, attributeName, buffer, sizeof(buffer)), kind);
}

bool isMarked(const QString& path, Kind kind)
{
    char buffer[32];
    return matches(buffer, ::lgetxattr(QFile::encodeName(path).constData(), attributeName, buffer, sizeof(buffer)), kind);
}

} // namespace qv::FileMarks
