/*
 * Converts between attributed text and flat ODF data for the text view's pasteboard. Copying
 * passes the chosen range to the ODF writer, while pasting parses the data into a temporary text
 * storage and returns a copy of its text.
 */
#include "QVAppKit/model/nativeformat/QVRichTextPasteboard.h"

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "platform/ui/textview/TextViewPasteboardTypes.h"

#include <QUrl>

namespace QVRichTextPasteboard {

namespace {

// Pasted documents name no folder of their own: images they reference by path stay placeholders.
const QUrl pasteboardBaseURL = QUrl(QStringLiteral("file:///nonexistent/quorvel-pasteboard/pasted.fodt"));

qv::RefPtr<qv::AttributedString> read(const QByteArray& data)
{
    auto storage = QVStyledTextStorage::create();
    qv::Error error;
    // A failed parse is logged and gives null, so no partly filled storage gets out.
    if (!OpenDocAdditions::initWithODF(*storage, data, { { NSBaseURLDocumentOption, pasteboardBaseURL } }, nullptr, &error)) {
        qWarning("WARNING: pasted rich text could not be read: %s", qPrintable(error.message()));
        return nullptr;
    }
    qv::RefPtr<qv::AttributedString> text = storage->copy();
    return text;
}

// Initialising this constant is what registers the converter at load time; removing it as unused
// would end that.
const bool registered = [] {
    registerConverter();
    return true;
}();

} // namespace

void registerConverter()
{
    qv::setRichTextConverter({
        [](const qv::AttributedString& text, qv::Range range) { return OpenDocAdditions::ODFFromRange(text, range, {}); },
        &read,
    });
}

} // namespace QVRichTextPasteboard
