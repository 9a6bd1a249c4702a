#pragma once

// The one door of the native text format: a text storage filled from a flat ODF document, and a range
// of a text written back as one.
//
// Reading runs QVOpenDocImporter2, then converts files of earlier versions of the program (those with
// neither a generator nor any marker), applies the style additions kept in the settings and completes
// the outline template. The document attributes handed out are:
//   "QVStylesheet"                    the style sheet (when the file has office:styles)
//   "QVReferences"                    identifier -> QXTextMarker (always; the same markers the text carries)
//   "settings"                        the settings tree (when the file has office:settings)
//   "QVODFMasterPages"                name -> QVMasterPage (when the file has office:master-styles)
//   NSBaseURLDocumentOption           the base URL from the options (always)
//   "QVQuorvelVersionDocumentAttribute" the file's generator text (when it has one)
// Writing takes the same keys.

#include "platform/foundation/Error.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextStorage.h"

#include <QByteArray>
#include <QUrl>

#include <optional>

class QVStylesheet;

inline const QString QVQuorvelVersionDocumentAttribute = QStringLiteral("QVQuorvelVersionDocumentAttribute");

namespace OpenDocAdditions {

// Empties `storage` and fills it from `data`. The storage must be a counted object (made with
// qv::make or a `create` factory): the reader holds a reference to it while it reads. The options must hold NSBaseURLDocumentOption (the URL of
// the file read, as a URL or a string): without it the answer is false and `error` is left alone. A
// failed read answers false with the error "Quorvel IO" 100 (its failure reason is the message of the
// failure); the storage then holds what was read before the failure. `documentAttributes` may be null:
// then the style additions and the outline template are not processed.
[[nodiscard]] bool initWithODF(qv::TextStorage& storage, const QByteArray& data, const qv::ValueDictionary& options,
    qv::ValueDictionary* documentAttributes, qv::Error* error);

// The flat ODF document of `range` of `text` with the document attributes; none when writing fails.
std::optional<QByteArray> ODFFromRange(const qv::AttributedString& text, qv::Range range, const qv::ValueDictionary& documentAttributes);

// Post-processing of a read, in the order reading runs them.
// Older files kept the "Section" level last: it moves to the front.
qv::ValueArray updateOutlineTemplate(const qv::ValueArray& outlineTemplate);
// Older files lacked the section styles' tab styles and had "Section Title" as a heading.
void updateStylesheet(QVStylesheet& stylesheet);
// Older files wrote a section as an identified heading followed by untitled text: it becomes one scene
// whose first line is a read-only link to "<base URL>#<identifier>".
void updateTextStorage(qv::TextStorage& storage, const QUrl& baseURL);
// "documentSettings.styleAdditions": internal style name -> {"tabStyle": internal name}.
void processStyleAdditions(const qv::ValueDictionary& additions, QVStylesheet& stylesheet);
// Gives every template entry its "defaultStyle" (the sheet's style of that header level); stops at the
// first level the sheet has no style for. None without a style sheet.
std::optional<qv::ValueArray> processOutlineTemplate(const qv::ValueArray& outlineTemplate, const QVStylesheet* stylesheet);

} // namespace OpenDocAdditions
