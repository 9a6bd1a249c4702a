#pragma once

// Word and OpenDocument files through LibreOffice, when it is installed: the office program runs headless
// on a copy of the data in a private temporary folder, with a fixed argument list (no shell), its own
// profile folder, and a time limit, and the converted file is read back from that folder. Nothing outside
// the temporary folder is read or written, so a file's name can never act as an option or a path.

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace QVOfficeConverter {

// The office program ("soffice" on the search path), or empty when it is not installed.
QString program();
// `data` in the format of `fromExtension` ("docx", "rtf" ...) converted to `toExtension`; waits at most
// `timeoutMilliseconds`, then stops the converter and fails.
std::optional<QByteArray> convert(const QByteArray& data, const QString& fromExtension, const QString& toExtension, qv::Error* error,
    int timeoutMilliseconds = 120000);

} // namespace QVOfficeConverter
