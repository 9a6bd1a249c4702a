#pragma once

// The export's own failures in the program's domain (ErrorDomain::Quorvel), beside those a controller
// names itself (a preset not written, a book without texts, a template or a book not made: 1066 to 1069).

#include "platform/foundation/Error.h"

#include <QString>

namespace ExportErrors {

enum Code : qint64 {
    // The export was asked to write to no file or folder.
    NoDestination = 1070,
    // The format exports one file, or a folder of files, and was asked for the other.
    UnsupportedDestination = 1071,
    // Nothing is chosen that the format can export.
    NothingChosen = 1072,
    // The project the export reads from is closed.
    ProjectClosed = 1073,
    // An item's text could not be read from the project.
    TextUnreadable = 1074,
    // The pages of a text could not be laid out.
    PagesNotLaidOut = 1075,
    // The exporter finished without writing a file.
    NothingWritten = 1076,
    // The items could not be gathered into a Scrivener project.
    ScrivenerProjectNotMade = 1077,
    // A book's editor was asked to write a book not built yet.
    BookNotMade = 1078,
};

// "<description>" with its reason, in the program's domain with `code`.
qv::Error make(Code code, const QString& description, const QString& reason = {});

// The common cases, each with its text.
qv::Error noDestination();
qv::Error projectClosed();

} // namespace ExportErrors
