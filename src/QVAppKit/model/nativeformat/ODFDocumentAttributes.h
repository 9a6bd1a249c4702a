#pragma once

// Document-attribute keys the native text format reads and writes besides those of the
// word-processing model (QVWP/text/QVAttributeNames.h).

#include <QString>

// The base URL against which link and image references are made relative (a URL value).
inline const QString NSBaseURLDocumentOption = QStringLiteral("BaseURL");
// The text's settings: a dictionary of dictionaries, written as office:settings.
inline const QString QVSettingsDocumentAttribute = QStringLiteral("settings");
// A read option (an integer): read only the start of the body, up to the end of the first top-level
// paragraph that brings the text to this many characters (see QVOpenDocImporter2::setStopAfterLength).
inline const QString QVStopReadingAfterLengthOption = QStringLiteral("StopReadingAfterLength");
// A read option (an ODFStylesheetCache object): the named styles of a head the cache has met are a copy
// of the sheet read then (reader/ODFStylesheetCache.h). Reads of a project's texts share one.
inline const QString QVStylesheetCacheOption = QStringLiteral("StylesheetCache");
// A read option (a file URL of a folder): the pictures the text names are read only from inside this
// folder, a project's working copy, whose texts name its "images" folder from their own folders; without
// it, only from the text's own folder and below.
inline const QString QVConfiningFolderOption = QStringLiteral("ConfiningFolder");
// Among the document attributes of a read that stopped so, before the end of the body: true. A read
// that reached the end, with or without the option, has no such key.
inline const QString QVPartialTextDocumentAttribute = QStringLiteral("QVPartialText");
