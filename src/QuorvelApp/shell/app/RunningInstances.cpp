/*
 * Uses lock files to tell whether other copies of the program are alive: one method takes this
 * process's lock and keeps it in a member, the other tries each lock in the folder.
 */
#include "QuorvelApp/shell/app/RunningInstances.h"

#include "QVAppKit/model/files/QVAppKitExtensions.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

namespace qv {

namespace {

const QString lockSuffix = QStringLiteral(".lock");

QString lockFileName() { return QString::number(QCoreApplication::applicationPid()) + lockSuffix; }

} // namespace

QString RunningInstances::defaultFolder()
{
    const QString workingCopies = QVAppKitExtensions::processWorkingCopiesFolder();
    return workingCopies.isNull() ? QString() : workingCopies + QStringLiteral("/.running");
}

RunningInstances::RunningInstances(QString folder)
    : m_folder(std::move(folder)) { }

// Defined here because the header only declares QLockFile, and deleting it needs the full type.
RunningInstances::~RunningInstances() = default;

bool RunningInstances::registerThisInstance()
{
    if (m_lock)
        return true;
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder))
        return false;
    auto lock = std::make_unique<QLockFile>(m_folder + u'/' + lockFileName());
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    // Stored only once locked, so a non-null m_lock means the lock is held.
    m_lock = std::move(lock);
    return true;
}

bool RunningInstances::otherInstancesRunning() const
{
    const QDir folder(m_folder);
    const QString own = lockFileName();
    for (const QString& name : folder.entryList({ QStringLiteral("*") + lockSuffix }, QDir::Files | QDir::Hidden)) {
        // Trying our own held lock would fail and make this process count as another one.
        if (name == own && m_lock)
            continue;
        QLockFile other(folder.filePath(name));
        other.setStaleLockTime(0);
        if (!other.tryLock(0))
            return true;
        other.unlock(); // the process is gone: its lock file goes with this one
    }
    return false;
}

} // namespace qv
