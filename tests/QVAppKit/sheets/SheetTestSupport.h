#pragma once

// Small story sheets for the flow tests: XHTML bodies wrapped in a page, parsed and shown, and a capture
// of the warnings the flow logs.

#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"
#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"

#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace sheettest {

inline QByteArray page(const QString& body, const QString& head = {})
{
    return QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>%1</head><body>%2</body></html>").arg(head, body).toUtf8();
}

// A parsed sheet with its body shown; fails the test when it does not parse.
inline qv::Ref<QVXMLStorageDocument> showSheet(const QByteArray& data)
{
    qv::Result<qv::Ref<QVXMLStorageDocument>> document = QVXMLStorageDocument::documentWithData(data, QUrl::fromLocalFile(QStringLiteral("/tmp/sheet.xhtml")));
    if (!document) {
        ADD_FAILURE() << document.error().localizedFailureReason().toStdString();
        std::abort();
    }
    qv::Ref<QVXMLStorageDocument> sheet = *document;
    qv::RefPtr<QVXMLStorageElement> body = sheet->body();
    if (!body) {
        ADD_FAILURE() << "the sheet has no body";
        std::abort();
    }
    sheet->setDisplayElement(*body);
    return sheet;
}

inline qv::Ref<QVXMLStorageDocument> showBody(const QString& body, const QString& head = {})
{
    return showSheet(page(body, head));
}

// The element with this "id".
inline QVXMLStorageElement& element(QVXMLStorageDocument& sheet, const QString& identifier)
{
    auto* found = dynamic_cast<QVXMLStorageElement*>(sheet.getElementById(identifier).get());
    if (!found) {
        sheet.registerXPathPrefix(QStringLiteral("xhtml"), XHTMLNamespace);
        auto nodes = sheet.nodesForXPath(QStringLiteral("//*[@id='%1']").arg(identifier));
        if (nodes && !nodes->empty())
            found = dynamic_cast<QVXMLStorageElement*>(nodes->front().ptr());
    }
    if (!found) {
        ADD_FAILURE() << "no element " << identifier.toStdString();
        std::abort();
    }
    return *found;
}

// The paragraph style of an element's text attributes.
inline const qv::ParagraphStyle& paragraphOf(QVXMLStorageElement& element)
{
    return *element.styleAttributes().value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
}

inline QString text(QVXMLStorageDocument& sheet)
{
    return sheet.textStorage()->string();
}

// Collects qWarning lines while it lives.
class WarningCapture {
public:
    WarningCapture()
    {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(&WarningCapture::capture);
    }
    ~WarningCapture()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList& lines() const { return m_lines; }
    bool contains(const QString& line) const { return m_lines.contains(line); }

private:
    static void capture(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (s_lines)
            s_lines->append(message);
    }
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous;
};

// Runs `body` and returns the reason of the programming error it raises (empty when none).
template<typename Body>
QString assertionReason(const Body& body)
{
    WarningCapture quiet;
    try {
        body();
    } catch (const qv::Exception& exception) {
        return exception.reason();
    }
    return {};
}

} // namespace sheettest
