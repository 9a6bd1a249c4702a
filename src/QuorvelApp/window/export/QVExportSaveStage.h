#pragma once

// The step after the export panel: asks where the export goes and lets the step controller write it. A
// controller that wants one file gets a save panel (prompt "Export", "Export As:", its proposed name, the
// format's type, or an image's own type when exporting one image as a file); one that wants a folder gets
// a folder chooser, and writes into the folder chosen (nothing already there is removed unasked).
//
// Main thread only.

#include "platform/foundation/Error.h"

#include <QString>

#include <functional>

class QWidget;
class QXExportController;

namespace QVExportSaveStage {

// Gets nothing after success, else the export's error: userCancelledError() when the user stopped it.
using Completion = std::function<void(const qv::Result<void>& done)>;

void exportResourcesInWindow(QWidget* window, QXExportController& controller, quint64 exportTypeIndex, const QString& exportFormatExtension, Completion completion);

// The type identifiers the save panel allows (empty: any name).
QStringList allowedFileTypes(const QXExportController& controller, quint64 exportTypeIndex, const QString& exportFormatExtension);

} // namespace QVExportSaveStage
