#include "platform/foundation/FileReplacement.h"

#include "platform/foundation/FileMarks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qv::FileReplacement {

namespace {

Error replacementError(const QString& target, const QString& reason)
{
    return Error(ErrorDomain::Cocoa, qv::CocoaError::FileWriteUnknown, QStringLiteral("The file \u201C%1\u201D couldn\u2019t be saved.").arg(QFileInfo(target).fileName()), reason);
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString temporaryPrefix(const QFileInfo& target)
{
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.');
}

bool syncDescriptor(int fd)
{
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

} // namespace

unsigned newFileMode()
{
    // umask() can only be read by setting it, which would race with other threads creating files.
    QFile status(QStringLiteral("/proc/self/status"));
    unsigned mask = 022;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const unsigned value = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    mask = value;
                break;
            }
        }
    }
    return 0666 & ~mask;
}

bool syncFolderOf(const QString& path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = syncDescriptor(fd);
    ::close(fd);
    return synced;
}

Result<Temporary> Temporary::create(const QString& target)
{
    const QFileInfo info(target);
    QByteArray pattern = QFile::encodeName(temporaryPrefix(info) + QStringLiteral("XXXXXX"));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return failure(replacementError(target, errnoText()));
    ::flock(fd, LOCK_EX); // a fresh file nobody else has opened: this never waits
    FileMarks::mark(fd, FileMarks::Kind::SaveTemporary); // what a killed save leaves is known by it
    return Temporary(info.absoluteFilePath(), QFile::decodeName(pattern), fd);
}

Temporary::Temporary(QString target, QString path, int fd)
    : m_target(std::move(target))
    , m_path(std::move(path))
    , m_fd(fd)
{
}

Temporary::Temporary(Temporary&& other) noexcept
    : m_target(std::move(other.m_target))
    , m_path(std::move(other.m_path))
    , m_fd(std::exchange(other.m_fd, -1))
    , m_committed(other.m_committed)
{
}

Temporary::~Temporary()
{
    if (m_fd < 0)
        return;
    if (!m_committed)
        ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd); // releases the lock
}

Result<void> Temporary::commit()
{
    const QByteArray target = QFile::encodeName(m_target);
    const QByteArray path = QFile::encodeName(m_path);
    struct stat previous { };
    const unsigned mode = ::stat(target.constData(), &previous) == 0 ? unsigned(previous.st_mode & 07777) : newFileMode();
    if (::fchmod(m_fd, mode_t(mode)) != 0)
        return failure(replacementError(m_target, errnoText()));
    // The data and the new name reach the disk before the rename can be seen, the rename right after.
    if (!syncDescriptor(m_fd) || !syncFolderOf(m_path))
        return failure(replacementError(m_target, errnoText()));
    if (std::rename(path.constData(), target.constData()) != 0)
        return failure(replacementError(m_target, QStringLiteral("The new file could not take the place of the old one: %1").arg(errnoText())));
    m_committed = true;
    if (!syncDescriptor(m_fd) || !syncFolderOf(m_target))
        return failure(replacementError(m_target, QStringLiteral("The saved file could not be synced to disk: %1").arg(errnoText())));
    return {};
}

int removeLeftovers(const QString& target)
{
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    const QRegularExpression name(QStringLiteral("^\\.%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(info.fileName())));
    int removed = 0;
    // Matched by the expression alone: a glob would read brackets or stars in the name as wildcards.
    const QStringList candidates = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& candidate : candidates) {
        if (!name.match(candidate).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(folder.absoluteFilePath(candidate));
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status { };
        // Only regular files our saves made (a user's file may have such a name), and only those no
        // running save holds.
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid()
            && FileMarks::isMarked(fd, FileMarks::Kind::SaveTemporary) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

} // namespace qv::FileReplacement
