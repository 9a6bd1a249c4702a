#pragma once

// The desktop's file manager, as far as the program uses it: showing a file where it lies. The file is
// shown selected through the freedesktop file-manager service (org.freedesktop.FileManager1 ShowItems)
// when the session offers one, else its folder is opened. Tests replace the revealer to see what would be
// shown without starting a file manager.
//
// Main thread only.

#include <QString>

#include <functional>

namespace qv::Workspace {

using Revealer = std::function<bool(const QString& path)>;

// Shows the file (or folder) at `path` in the file manager; false when nothing exists there or the
// desktop refused.
bool revealFile(const QString& path);
// Null restores the desktop's file manager.
void setRevealer(Revealer revealer);

} // namespace qv::Workspace
