#pragma once

// Document-attribute keys the native text format reads and writes besides those of the
// word-processing model (QVWP/text/QVAttributeNames.h).

#include <QString>

// The base URL against which link and image references are made relative (a URL value).
inline const QString NSBaseURLDocumentOption = QStringLiteral("BaseURL");
// The text's settings: a dictionary of dictionaries, written as office:settings.
inline const QString QVSettingsDocumentAttribute = QStringLiteral("settings");
