#pragma once

// A book template file (".qbt"): a ZIP archive whose member "mimetype" (first in the ones the program
// ships) holds the book type, with the edition's "contents.json" and the template texts. Checked before a project unpacks one, so that any
// other file is refused with a clear error and nothing lands in the project.

#include "QVWP/util/QVWPFileManagerAdditions.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <QString>

namespace BookTemplateArchive {

inline const QString MIMEType = QStringLiteral("application/urn:quorvl:book");

// What a book template may unpack to: at most 256 MiB in all (and no more than an archive's usual ratio),
// far above any real template and far below what would fill a project.
QVWPAdditions::UnpackLimits unpackLimits();

// The template's "contents.json" once the file is known to be a book template: a regular file of at
// most 256 MiB, a readable archive with a "mimetype" member of exactly the book type, a "contents.json"
// of at most 8 MiB that is a JSON object of format "PDF", and entries whose declared sizes (which bound
// what they unpack to) fit `unpackLimits()`.
qv::Result<qv::ValueDictionary> readContents(const QString& path);

} // namespace BookTemplateArchive
