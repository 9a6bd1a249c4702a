#pragma once

// The program's folders in the user's application-support folder: <data home>/<process name>/<folder>,
// where <data home> is the XDG data folder (~/.local/share unless XDG_DATA_HOME says otherwise).

#include <QString>

namespace QVAppKitExtensions {

// The program's own folder, <data home>/<process name>, made when missing (with its parents); a null
// string when a plain file holds the name or the folder cannot be made (logged as below).
QString processApplicationSupportFolder();
// "Backup": copies of projects and the backup log.
QString processBackupFolder();
// "Themes": the user's themes.
QString processThemesFolder();

// "WorkingCopies": where open projects are unpacked. Made when missing; a null string when a plain file
// holds the name ("non directory file already exists at %@" is logged) or the folder cannot be made
// ("failed to create directory %@").
QString processWorkingCopiesFolder();
// "Templates": the user's own templates, with the same rules. No trailing separator.
QString processTemplatesFolder();

// A path whose last component is `nameTemplate` with its trailing "X" characters replaced so that no file
// of that name exists; nothing is made at the path. The path lies in a folder of this process's own
// (mode 0700, made once in the temporary folder and removed when the process ends), so no other user can
// put a file or link there between the choice and the caller's use. A null string when the folder cannot
// be made or the template holds a separator.
QString temporaryPathWithFileNameTemplate(const QString& nameTemplate);

} // namespace QVAppKitExtensions
