#pragma once

// Names under which styled text carries the word-processing model's objects as attribute values, and the
// keys of the document-attribute dictionary that travels beside a text. Their values are stored in
// memory, on the pasteboard and in archived attribute runs, so they never change.

#include <QString>

// Character attributes.
inline const QString QVParagraphStyleAttributeName = QStringLiteral("QVParagraphStyleAttribute");
inline const QString QVTextStyleAttributeName = QStringLiteral("QVTextStyleAttribute");
inline const QString QVListStyleAttributeName = QStringLiteral("QVListStyleAttribute");
inline const QString QVTextTransformAttributeName = QStringLiteral("QVTextTransformAttribute");
inline const QString QVOutlineElementAttributeName = QStringLiteral("QVOutlineElementAttribute");
inline const QString QXTextMarkerAttributeName = QStringLiteral("QXTextMarkerAttributeName");
inline const QString QXSheetObjectAttributeName = QStringLiteral("QXSheetObjectAttributeName");
inline const QString QVTextSpanAttributeName = QStringLiteral("QVTextSpanAttribute");
inline const QString QVTextSpanPartAttributeName = QStringLiteral("QVTextSpanPartAttribute");
inline const QString QVTextSpanListItemAttributeName = QStringLiteral("QVTextSpanListItemAttribute");

// Document-attribute keys.
inline const QString QVStylesheetDocumentAttribute = QStringLiteral("QVStylesheet");
inline const QString QVMasterPagesKey = QStringLiteral("QVODFMasterPages");
inline const QString QVReferencesDocumentAttribute = QStringLiteral("QVReferences");
inline const QString QVRDFMetadataDocumentAttribute = QStringLiteral("QVRDFMetadataDocumentAttribute");
