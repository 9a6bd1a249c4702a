#pragma once

// A parsed style sheet as the story sheets see it. Reading a file reads it only; nothing the sheet names
// (imports, url() values) is ever loaded.

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

#include <QString>
#include <QUrl>

namespace CSS {
class Stylesheet;
}

class QVCSSStyleSheet : public qv::Object {
public:
    QVCSSStyleSheet() = default;
    ~QVCSSStyleSheet() override;
    QString className() const override { return QStringLiteral("QVCSSStyleSheet"); }

    // None when the file cannot be read as UTF-8 text (the error says why) or does not parse.
    static qv::RefPtr<QVCSSStyleSheet> styleSheetWithContentsOfURL(const QUrl& url, qv::Error* error = nullptr);
    // None when the text does not parse.
    static qv::RefPtr<QVCSSStyleSheet> styleSheetWithString(const QString& text);

    CSS::Stylesheet* cssStyleSheet() const { return m_styleSheet; }
    void setCSSStyleSheet(CSS::Stylesheet* sheet);

private:
    CSS::Stylesheet* m_styleSheet { nullptr };
};
