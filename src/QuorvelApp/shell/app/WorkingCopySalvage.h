#pragma once

// Salvage of the working copies a crashed run left behind: each folder in the WorkingCopies folder that
// holds the manifest "contents.rdf" is zipped into a project file beside it ("<folder name>.quorv"), the
// project file goes to the Trash and the folder is removed. Other entries are left alone (but for the
// marked leftovers of openings killed half-way), and so are symbolic links (removing through one would
// empty a folder elsewhere). Every failure is silent and ends the work on that one entry: a copy whose
// project file cannot be trashed stays for the next launch.
//
// A working copy the session's end kept (SessionEnding) carries a small marker naming its project: its
// project file is salvaged the same way, and answered so that the start can offer it back. A working copy
// a crash left has none and is salvaged silently.
//
// The caller makes sure no other copy of the program runs (RunningInstances): a running copy's working
// copies are live.

#include <QString>
#include <QStringList>

#include <QList>

#include <functional>
#include <optional>

namespace WorkingCopySalvage {

// Moves a file to the user's Trash; answers where it is now, or nothing when it could not be moved.
using MoveToTrash = std::function<std::optional<QString>(const QString& path)>;
// The freedesktop Trash (QFile::moveToTrash).
std::optional<QString> moveToTrash(const QString& path);

// A project the session's end kept in its working copy, once salvaged.
struct KeptProject {
    QString name; // as its window named it
    QString projectFile; // where the project file is now (in the Trash)
};

// Marks the working copy as kept by the session's end, for the project named `name`. False when the
// marker could not be written (the copy is then salvaged silently, as after a crash).
bool markKeptAtSessionEnd(const QString& workingCopy, const QString& name);

// Removes what openings killed half-way left in `folder`, and only what carries our mark (qv::FileMarks):
// hidden unpacking folders (their project file is still where it was) and reserved working-copy folders
// that are still empty. Answers how many went.
int removeInterruptedOpenings(const QString& folder);

// Removes what interrupted openings left (above), then salvages the working copies in `folder`, in name
// order; answers the paths the project files had before they were trashed. The projects the session's
// end kept are added to `kept` when given.
QStringList salvageWorkingCopies(const QString& folder, const MoveToTrash& trash = moveToTrash, QList<KeptProject>* kept = nullptr);

} // namespace WorkingCopySalvage
