#pragma once

// Which copies of the program run for this user, in place of asking the desktop for the running
// applications with our identifier. Every running copy holds a lock file named after its process id in
// one shared folder for as long as it lives. A lock file whose process has died (a crash) is stale: the
// next look takes it over and removes it, so a crashed run never counts as running.
//
// Locks are judged by their process only, never by their age: a copy that has run for days is still
// running.

#include <QString>

#include <memory>

class QLockFile;

namespace qv {

class RunningInstances {
public:
    // The shared folder: ".running" inside the program's WorkingCopies folder, whose copies the locks
    // protect. Null when that folder cannot be made.
    static QString defaultFolder();

    explicit RunningInstances(QString folder);
    ~RunningInstances();

    const QString& folder() const { return m_folder; }

    // Takes this process's lock; false when the folder or the lock file cannot be made.
    bool registerThisInstance();
    // Whether a live process other than this one holds a lock in the folder.
    bool otherInstancesRunning() const;

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace qv
