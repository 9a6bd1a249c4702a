#pragma once

// A parsed style sheet as the story sheets see it. Reading a file reads it only; nothing the sheet names
// (imports, url() values) is ever loaded.
//
// Files are read through qv::RegularFile, never blocking: a FIFO, a device (or a link to one) or a file
// larger than the parser takes is an error, never a wait or an allocation of its size. URLs that are not
// file URLs (the application's chrome: URLs) are first mapped to file URLs by the resolver the caller
// passes (the application's `QuorvelAdditions::resolveURL`); this library knows no scheme but "file".

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace CSS {
class Stylesheet;
}

class QVCSSStyleSheet : public qv::Object {
public:
    QVCSSStyleSheet() = default;
    ~QVCSSStyleSheet() override;
    QString className() const override { return QStringLiteral("QVCSSStyleSheet"); }

    // Maps a URL to the file URL it names; none when it names no file.
    using URLResolver = std::function<std::optional<QUrl>(const QUrl&)>;

    // The largest style-sheet file read: what the parser takes at most.
    static const qint64 MaximumFileSize;

    // None when the file cannot be read as UTF-8 text (the error says why) or does not parse. A URL
    // other than a file URL is mapped by `resolver` first, and is an error without one.
    static qv::RefPtr<QVCSSStyleSheet> styleSheetWithContentsOfURL(const QUrl& url, qv::Error* error = nullptr, const URLResolver& resolver = {});
    // None when the text does not parse.
    static qv::RefPtr<QVCSSStyleSheet> styleSheetWithString(const QString& text);

    CSS::Stylesheet* cssStyleSheet() const { return m_styleSheet; }
    void setCSSStyleSheet(CSS::Stylesheet* sheet);

private:
    CSS::Stylesheet* m_styleSheet { nullptr };
};
