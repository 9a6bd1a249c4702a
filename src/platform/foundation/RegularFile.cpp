/*
 * Opens and reads regular files, refusing devices, pipes, directories and the like. Opening checks
 * the descriptor itself and hands it to the caller, who must close it; reading builds on that and
 * enforces a size limit. Failures become Cocoa read errors that name the file by its last path
 * component.
 */
#include "platform/foundation/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <utility>

namespace qv::RegularFile {

namespace {

Error openError(const QString& path, qint64 code, const QString& reason)
{
    return Error(ErrorDomain::Cocoa, code, QStringLiteral("The file \u201C%1\u201D couldn\u2019t be opened.").arg(QFileInfo(path).fileName()), reason);
}

Error errnoError(const QString& path, int number)
{
    const qint64 code = number == ENOENT || number == ENOTDIR ? CocoaError::FileReadNoSuchFile : (number == EACCES || number == EPERM ? CocoaError::FileReadNoPermission : CocoaError::FileReadUnknown);
    return openError(path, code, QString::fromLocal8Bit(strerror(number)));
}

// Closes the descriptor on every return path; -1 means there is nothing to close.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd) { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

} // namespace

Result<int> open(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return failure(openError(path, CocoaError::FileReadNoSuchFile, QStringLiteral("No file was named.")));
    // Without O_NONBLOCK, opening a pipe that has no writer would hang before its type could be
    // checked. O_NOCTTY keeps a terminal from becoming the controlling one.
    Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return failure(errnoError(path, errno));
    struct stat status { };
    // Asks about the open descriptor, not the path, so the file checked is the file that will be
    // read even if the path is replaced meanwhile.
    if (::fstat(fd.get(), &status) != 0)
        return failure(errnoError(path, errno));
    if (!S_ISREG(status.st_mode))
        return failure(openError(path, CocoaError::FileReadUnknown, QStringLiteral("It is not a regular file.")));
    // Non-blocking mode was needed just for opening; the caller gets a descriptor in ordinary
    // blocking mode.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return failure(errnoError(path, errno));
    return fd.release();
}

Result<QByteArray> read(const QString& path, qint64 maximumSize)
{
    Result<int> opened = open(path);
    if (!opened)
        return failure(opened.error());
    Descriptor fd(*opened);
    struct stat status { };
    if (::fstat(fd.get(), &status) != 0)
        return failure(errnoError(path, errno));
    // A file of exactly maximumSize bytes is accepted. Checking first also bounds the reservation
    // below.
    if (status.st_size > maximumSize)
        return failure(openError(path, CocoaError::FileReadUnknown, QStringLiteral("The file is larger than %1 bytes.").arg(maximumSize)));
    QByteArray data;
    data.reserve(qsizetype(status.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            // A signal interrupted the call before any data arrived, so it is simply repeated.
            if (errno == EINTR)
                continue;
            return failure(errnoError(path, errno));
        }
        if (count == 0)
            break;
        if (data.size() + count > maximumSize) // the file grew while it was read
            return failure(openError(path, CocoaError::FileReadUnknown, QStringLiteral("The file is larger than %1 bytes.").arg(maximumSize)));
        data.append(buffer, count);
    }
    return data;
}

} // namespace qv::RegularFile
