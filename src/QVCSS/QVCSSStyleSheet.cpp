#include "QVCSS/QVCSSStyleSheet.h"

#include "QVCSS/Parser.h"
#include "QVCSS/Stylesheet.h"

#include <QFile>
#include <QStringDecoder>

QVCSSStyleSheet::~QVCSSStyleSheet()
{
    setCSSStyleSheet(nullptr);
}

void QVCSSStyleSheet::setCSSStyleSheet(CSS::Stylesheet* sheet)
{
    if (sheet)
        sheet->Retain();
    if (m_styleSheet)
        m_styleSheet->Release();
    m_styleSheet = sheet;
}

qv::RefPtr<QVCSSStyleSheet> QVCSSStyleSheet::styleSheetWithString(const QString& text)
{
    CSS::Stylesheet* parsed = CSS::Parser::Parse(text.toUtf8().toStdString());
    if (!parsed)
        return nullptr;
    qv::Ref<QVCSSStyleSheet> sheet = qv::make<QVCSSStyleSheet>();
    sheet->setCSSStyleSheet(parsed);
    return sheet;
}

qv::RefPtr<QVCSSStyleSheet> QVCSSStyleSheet::styleSheetWithContentsOfURL(const QUrl& url, qv::Error* error)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = qv::Error(QStringLiteral("NSCocoaErrorDomain"), 260,
                QStringLiteral("The file “%1” couldn’t be opened because there is no such file.").arg(url.fileName()));
        }
        return nullptr;
    }
    const QByteArray data = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(data);
    if (decoder.hasError()) {
        if (error) {
            *error = qv::Error(QStringLiteral("NSCocoaErrorDomain"), 261,
                QStringLiteral("The file “%1” couldn’t be opened using text encoding Unicode (UTF-8).").arg(url.fileName()));
        }
        return nullptr;
    }
    return styleSheetWithString(text);
}
