#pragma once

// The preferences the application delegate reads and writes at start-up, and the initial values that
// every reader of "values.<Key>" sees while the user has stored nothing.

#include "platform/foundation/Value.h"

#include <QString>

// Launch keys.
inline const QString QXShowWelcomeWindow = QStringLiteral("QXShowWelcomeWindow");
inline const QString QXLastCrashReportDate = QStringLiteral("QXLastCrashReportDate");
inline const QString QXSendCrashReports = QStringLiteral("QXSendCrashReports");
inline const QString QXDidShowWhatsNew40 = QStringLiteral("QXDidShowWhatsNew40");
inline const QString QXAskedToSendCrashReports = QStringLiteral("QXAskedToSendCrashReports");
inline const QString QVPreferredImporters = QStringLiteral("QVPreferredImporters");
inline const QString QVPreferredExporters = QStringLiteral("QVPreferredExporters");
inline const QString BKSoftwareUpdateFrequencyKey = QStringLiteral("BKSoftwareUpdateFrequencyKey");
// Registered (not initial) at every launch: an uncaught exception ends the process.
inline const QString NSApplicationCrashOnExceptions = QStringLiteral("NSApplicationCrashOnExceptions");

namespace QuorvelDefaults {

// The 28 initial values, as handed to the shared user-defaults controller. The update service's own
// setting is keyed by `qv::SoftwareUpdateService::sendsSystemProfileKey`.
qv::ValueDictionary initialValues();

// The preferred import and export actions by type identifier, before the user picks any. The converter
// preferences pane owns these; they stand here until that pane exists.
qv::ValueDictionary defaultImportPreferences();
qv::ValueDictionary defaultExportPreferences();

} // namespace QuorvelDefaults
