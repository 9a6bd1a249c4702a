#pragma once

// PDF files of file export: a project text (or an exportable object holding a text) is laid out alone as
// a book of one item, on its own page layout and with its own styles, through a temporary PDF edition
// that never joins the project; a book item is exported as a copy of its built PDF.
// Main thread only.

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <QString>

class QuorvelDocument;
class RDFResource;

namespace QXPDFFileExport {

// The text's PDF at `path`. A text that cannot be read fails with ExportErrors::TextUnreadable, one that
// cannot be laid out with ExportErrors::PagesNotLaidOut, a file that cannot be written with its write error.
qv::Result<void> exportPDFForResource(QuorvelDocument& document, const RDFResource& resource, const QString& path);
// The PDF of the last exportable object. One without its text or its document attributes fails with
// the "no exporter" error (code 100).
qv::Result<void> exportPDFForRichTextObject(QuorvelDocument& document, const qv::ValueArray& objects, const QString& path);
// The book's built PDF copied to `path` (replacing what is there); a copy that fails is the file export's
// "book not copied" error (code 3). A book that was never built succeeds without writing anything.
qv::Result<void> exportBuiltBook(QuorvelDocument& document, const RDFResource& book, const QString& path);

} // namespace QXPDFFileExport
