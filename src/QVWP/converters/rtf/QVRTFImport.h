#pragma once

// The door of the RTF reader: a styled text storage and its document attributes from the bytes of an RTF
// file.
//
// Document attributes of a read:
//   QVStylesheetDocumentAttribute     the style sheet, when the file has one
//   QVMasterPagesKey                  {"Standard": the master page}
//   NSLeft/Right/Top/BottomMarginDocumentAttribute   the page margins (top and bottom: the content margins)
//   "settings"                        {"documentSettings": {"selectedRange": "{location, length}"}}, when
//                                     the file names a selection
//   "hasLinks"                        true, when a hyperlink field was read
//   QVReferencesDocumentAttribute     {identifier: comment marker} for the body's footnotes and
//                                     annotations (unique identifiers), when it has any; each marker is also
//                                     the QXTextMarkerAttributeName value over the character at its place
//   QVRTFTruncatedDocumentAttribute   true, when the file ended inside a group (the text up to there was
//                                     read)

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QByteArray>

class QVStyledTextStorage;

inline const QString QVRTFTruncatedDocumentAttribute = QStringLiteral("RTFTruncated");

namespace RTFAdditions {

// The text of the RTF data, or none with the error of a failed read ("The file is corrupted or is not an
// RTF file.", code 101).
qv::RefPtr<QVStyledTextStorage> initWithQVRTF(const QByteArray& data, qv::ValueDictionary* documentAttributes, qv::Error* error);

} // namespace RTFAdditions
