#pragma once

// Marks on the files and folders the program makes for a short while: a save's temporary beside its
// file, the hidden folder an archive is unpacked into, the folder reserved for a working copy. A process
// killed half-way leaves them behind, and whoever cleans up later removes only what carries our mark: a
// user's own file that merely has such a name is never touched.
//
// The mark is an extended attribute ("user.quorvel.transient", its value naming the kind) set on the
// file itself, so it travels with the file and nobody else's file has it. A file system that keeps no
// extended attributes takes no mark: there such leftovers stay rather than risk a user's file.

#include <QString>

namespace qv::FileMarks {

enum class Kind {
    SaveTemporary, // ".<name>.XXXXXX" beside a file being replaced (FileReplacement)
    UnpackingFolder, // ".<name>.unpacking-XXXXXX" beside a folder an archive is unpacked into
    ReservedFolder, // a working copy's name, taken before the project is unpacked into it
};

// Marks the open file or folder, or the path (a symbolic link is never followed). False when the file
// system takes no mark.
bool mark(int fd, Kind kind);
bool mark(const QString& path, Kind kind);
// Removes the mark (for a folder that has become a whole working copy). False when there was none.
bool unmark(const QString& path, Kind kind);
// Whether the open file, or the path itself (not what a link points to), carries that mark.
bool isMarked(int fd, Kind kind);
bool isMarked(const QString& path, Kind kind);

} // namespace qv::FileMarks
