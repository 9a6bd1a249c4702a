#pragma once

// Document-attribute keys the converters read and write beside the word-processing model's own
// (QVWP/text/QVAttributeNames.h). Their values travel in memory and between converters only.

#include <QString>

// Page setup: margins as numbers (points), the paper size as a size.
inline const QString NSPaperSizeDocumentAttribute = QStringLiteral("PaperSize");
inline const QString NSLeftMarginDocumentAttribute = QStringLiteral("LeftMargin");
inline const QString NSRightMarginDocumentAttribute = QStringLiteral("RightMargin");
inline const QString NSTopMarginDocumentAttribute = QStringLiteral("TopMargin");
inline const QString NSBottomMarginDocumentAttribute = QStringLiteral("BottomMargin");

// Information: strings, keywords an array of strings.
inline const QString NSTitleDocumentAttribute = QStringLiteral("Title");
inline const QString NSSubjectDocumentAttribute = QStringLiteral("Subject");
inline const QString NSAuthorDocumentAttribute = QStringLiteral("Author");
inline const QString NSCompanyDocumentAttribute = QStringLiteral("Company");
inline const QString NSEditorDocumentAttribute = QStringLiteral("Editor");
inline const QString NSKeywordsDocumentAttribute = QStringLiteral("Keywords");
inline const QString NSCommentDocumentAttribute = QStringLiteral("Comment");

// View: size (a size, points), zoom (percent), mode (0 normal, 1 page) and the hyphenation factor.
inline const QString NSViewSizeDocumentAttribute = QStringLiteral("ViewSize");
inline const QString NSViewZoomDocumentAttribute = QStringLiteral("ViewZoom");
inline const QString NSViewModeDocumentAttribute = QStringLiteral("ViewMode");
inline const QString NSHyphenationFactorDocumentAttribute = QStringLiteral("HyphenationFactor");

// The type identifier a writer is asked to produce.
inline const QString NSFileTypeDocumentAttribute = QStringLiteral("DocumentType");

// The URL against which links and images are made relative; the same key the native text format uses
// ("BaseURL"), read from a writer's options or, without options, from the document attributes.
inline const QString QXBaseURLDocumentOption = QStringLiteral("BaseURL");

// The text's settings (a dictionary of dictionaries; "documentSettings" holds "selectedRange").
inline const QString QXSettingsDocumentAttribute = QStringLiteral("settings");
