#pragma once

// Ending the program when nobody is there to answer: the desktop session ends (SIGTERM at logout and
// shutdown, `kill`), or the terminal that started the program goes (SIGHUP, SIGINT). Nothing may wait for
// a person, and nothing a writer made may be lost:
// - every open menu, and every alert, sheet or panel that waits for an answer, ends as its Cancel does
//   (what its completion then does still happens: a report of missing files still removes them), and
//   template pickers and popovers close;
// - every edited project keeps its changes without asking. A project with a file it may write is saved
//   in place, as the project document autosaves in place. An untitled project, a locked one, or one whose
//   save fails has no file to take the changes: its working copy is brought up to date and left where
//   it is, marked as kept, and the next start salvages it into a project file in the Trash
//   (WorkingCopySalvage), as it does with every working copy a run left behind, then offers it back
//   (KeptProjectsOffer);
// - every project window closes but those of the projects kept in their working copies (closing would
//   delete the only copy of their changes).
// The caller then ends the event loops. Main thread only.

#include <QStringList>

namespace SessionEnding {

struct Outcome {
    QStringList savedInPlace; // display names
    QStringList keptInWorkingCopies;
};

// May run again (a project opened while the event loops ended is treated the same way).
Outcome endWithoutAsking();
// Once the event loop has returned and the windows are let go: the document controller lets the projects
// kept in their working copies go too, while the program's classes still stand (never at exit, after
// them). Their working copies stay.
void releaseKeptProjects();

} // namespace SessionEnding
