#pragma once

// The projects the last session's end kept in their working copies, salvaged into project files in the
// Trash at this start, offered back in one alert: Open opens each from its file as an untitled project
// (the file stays in the Trash; the writer saves the project where they like), Leave in Trash leaves
// them there. Nothing is lost either way. Main thread only; runs modally.

#include "QuorvelApp/shell/app/WorkingCopySalvage.h"

#include <QList>

namespace KeptProjectsOffer {

// Shows nothing when `kept` is empty; answers how many projects were opened.
int offer(const QList<WorkingCopySalvage::KeptProject>& kept);

} // namespace KeptProjectsOffer
