#pragma once

// The program's folders in the user's application-support folder: <data home>/<process name>/<folder>,
// where <data home> is the XDG data folder (~/.local/share unless XDG_DATA_HOME says otherwise).

#include <QString>

namespace QVAppKitExtensions {

// The program's own folder, made when missing; a null string when it cannot be had (as below).
QString processApplicationSupportFolder();
// "WorkingCopies": where open projects are unpacked. Made when missing; a null string when a plain file
// holds the name ("non directory file already exists at %@" is logged) or the folder cannot be made
// ("failed to create directory %@").
QString processWorkingCopiesFolder();
// "Templates": the user's own templates, with the same rules. No trailing separator.
QString processTemplatesFolder();

} // namespace QVAppKitExtensions
