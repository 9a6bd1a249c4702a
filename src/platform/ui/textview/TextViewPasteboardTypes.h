#pragma once

// The pasteboard types of the text view and the hook through which the native format's converters
// reach it. The platform layer cannot see the native format (it lives in an upper library), so that
// library registers its reader and writer here when it loads; without them the view copies and pastes
// HTML and plain text only.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QMimeData;

namespace qv {

class AttributedString;

// Styled text as a flat ODF document of the copied range.
inline const QString RichTextPboardType = QStringLiteral("com.quorvel.quorvel.flat-odf-fragment");
inline const QString HTMLPboardType = QStringLiteral("public.html");
inline const QString StringPboardType = QStringLiteral("public.utf8-plain-text");
inline const QString FileURLPboardType = QStringLiteral("public.file-url");

// The MIME type a pasteboard type travels as ("text/plain", "text/html", "text/uri-list", or
// "application/x-" + the identifier).
QString mimeTypeForPasteboardType(const QString& type);

struct RichTextConverter {
    // The flat ODF document of a range of a text; none when it cannot be written.
    std::function<std::optional<QByteArray>(const AttributedString& text, Range range)> write;
    // The styled text of a flat ODF document; null when it cannot be read (the paste then falls back to
    // the other types).
    std::function<RefPtr<AttributedString>(const QByteArray& data)> read;
};

// Installs (or, with an empty converter, removes) the process's rich-text converter.
void setRichTextConverter(RichTextConverter converter);
const RichTextConverter& richTextConverter();
// The styled text of the rich-text data in `data`, read by the installed converter; a copy that stopped
// inside a paragraph (told by the plain text beside it) gets no paragraph end it never had. Null without
// rich-text data or a converter, or when the data cannot be read.
RefPtr<AttributedString> richTextFromMimeData(const QMimeData& data);

} // namespace qv
