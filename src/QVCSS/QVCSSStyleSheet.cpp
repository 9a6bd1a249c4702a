/*
 * Loads CSS text from a string or a file and holds the parsed engine sheet with a counted
 * reference. The file path maps the URL, reads the bytes, decodes them as UTF-8 and ends in
 * `styleSheetWithString()`.
 */
#include "QVCSS/QVCSSStyleSheet.h"

#include "QVCSS/Parser.h"
#include "QVCSS/Stylesheet.h"

#include "platform/foundation/RegularFile.h"

#include <QStringDecoder>

QVCSSStyleSheet::~QVCSSStyleSheet()
{
    setCSSStyleSheet(nullptr);
}

void QVCSSStyleSheet::setCSSStyleSheet(CSS::Stylesheet* sheet)
{
    // Retaining before releasing keeps the sheet alive when the one already held is set again.
    // Null drops the reference, as the destructor does.
    if (sheet)
        sheet->Retain();
    if (m_styleSheet)
        m_styleSheet->Release();
    m_styleSheet = sheet;
}

qv::RefPtr<QVCSSStyleSheet> QVCSSStyleSheet::styleSheetWithString(const QString& text)
{
    CSS::SharedPtr<CSS::Stylesheet> parsed = CSS::Parser::Parse(text.toUtf8().toStdString());
    if (!parsed)
        return nullptr;
    qv::Ref<QVCSSStyleSheet> sheet = qv::make<QVCSSStyleSheet>();
    // Takes a reference of its own, since `parsed` gives up its one on return.
    sheet->setCSSStyleSheet(parsed.Get());
    return sheet;
}

const qint64 QVCSSStyleSheet::MaximumFileSize = qint64(CSS::Parser::MaximumTextLength);

qv::RefPtr<QVCSSStyleSheet> QVCSSStyleSheet::styleSheetWithContentsOfURL(const QUrl& url, qv::Error* error, const URLResolver& resolver)
{
    const auto fail = [&](qint64 code, const QString& description, const QString& reason = {}) -> qv::RefPtr<QVCSSStyleSheet> {
        if (error)
            *error = qv::Error(QStringLiteral("NSCocoaErrorDomain"), code, description, reason);
        return nullptr;
    };
    QUrl fileURL = url;
    if (!url.isLocalFile() && resolver) {
        const std::optional<QUrl> resolved = resolver(url);
        // A URL the resolver cannot map becomes an empty one, which fails the local file test
        // below. File URLs skip the resolver.
        fileURL = resolved ? *resolved : QUrl();
    }
    // The message names the URL the caller passed, not the mapped one.
    if (!fileURL.isLocalFile())
        return fail(260, QStringLiteral("The file “%1” couldn’t be opened because there is no such file.").arg(url.fileName()), QStringLiteral("The URL names no file."));
    const qv::Result<QByteArray> data = qv::RegularFile::read(fileURL.toLocalFile(), MaximumFileSize);
    if (!data) {
        if (error)
            *error = data.error();
        return nullptr;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(*data);
    if (decoder.hasError())
        return fail(261, QStringLiteral("The file “%1” couldn’t be opened using text encoding Unicode (UTF-8).").arg(url.fileName()));
    // A parse failure returns null and leaves `error` untouched, so callers should test the
    // result.
    return styleSheetWithString(text);
}
