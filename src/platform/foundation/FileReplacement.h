#pragma once

// Replacing a file by a new one written beside it, so that a crash, a kill or a power loss leaves either
// the old file or the new one, and nothing else for long.
//
// `Temporary::create` makes ".<name>.XXXXXX" in the target's folder (exclusively, mode 0600 while it is
// written), marks it as a save temporary (FileMarks) and holds an advisory lock on it while it lives. `commit` gives it the permission bits of the
// file it replaces (a new file gets 0666 less the user's umask), syncs it and its folder to disk, renames
// it over the target and syncs the folder again; a temporary that is not committed is removed when it
// goes. A process killed half-way leaves its temporary behind: `removeLeftovers` removes every
// ".<name>.XXXXXX" regular file of ours beside the target that carries the mark and whose lock nobody
// holds, so another save of the same file that is still running keeps its own, and a user's file that
// only has such a name stays. The document base calls it at every open and save.

#include "platform/foundation/Error.h"

#include <QString>

namespace qv::FileReplacement {

class Temporary {
public:
    static Result<Temporary> create(const QString& target);
    Temporary(Temporary&& other) noexcept;
    Temporary& operator=(Temporary&&) = delete;
    Temporary(const Temporary&) = delete;
    ~Temporary();

    const QString& path() const { return m_path; }
    Result<void> commit();

private:
    Temporary(QString target, QString path, int fd);

    QString m_target;
    QString m_path;
    int m_fd { -1 };
    bool m_committed { false };
};

// Removes leftover temporaries of `target` (see above); answers how many went.
int removeLeftovers(const QString& target);

// Syncs the folder holding `path` to disk, so that a rename or a new name in it survives a power loss.
bool syncFolderOf(const QString& path);

// The permission bits a new file gets: 0666 less the process's umask (read without changing it).
unsigned newFileMode();

} // namespace qv::FileReplacement
