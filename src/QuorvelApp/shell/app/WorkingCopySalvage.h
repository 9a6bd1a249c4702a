#pragma once

// Salvage of the working copies a crashed run left behind: each folder in the WorkingCopies folder that
// holds the manifest "contents.rdf" is zipped into a project file beside it ("<folder name>.quorv"), the
// project file goes to the Trash and the folder is removed. Other entries are left alone (but for the
// marked leftovers of openings killed half-way), and so are symbolic links (removing through one would
// empty a folder elsewhere). Every failure is silent and ends the work on that one entry: a copy whose
// project file cannot be trashed stays for the next launch.
//
// The caller makes sure no other copy of the program runs (RunningInstances): a running copy's working
// copies are live.

#include <QString>
#include <QStringList>

#include <functional>

namespace WorkingCopySalvage {

// Moves a file to the user's Trash; true when it is there.
using MoveToTrash = std::function<bool(const QString& path)>;
// The freedesktop Trash (QFile::moveToTrash).
bool moveToTrash(const QString& path);

// Removes what openings killed half-way left in `folder`, and only what carries our mark (qv::FileMarks):
// hidden unpacking folders (their project file is still where it was) and reserved working-copy folders
// that are still empty. Answers how many went.
int removeInterruptedOpenings(const QString& folder);

// Removes what interrupted openings left (above), then salvages the working copies in `folder`, in name
// order; answers the paths the project files had before they were trashed.
QStringList salvageWorkingCopies(const QString& folder, const MoveToTrash& trash = moveToTrash);

} // namespace WorkingCopySalvage
