#pragma once

#include "QVXML/QVXMLDocument.h"
#include "QVXML/QVXMLElement.h"

#include "platform/foundation/Exception.h"

#include <gtest/gtest.h>

#include <QStringList>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

// The serialisation of a document without its XML declaration line.
inline QString bodyXML(const QVXMLDocument& document)
{
    QString text = QString::fromUtf8(document.XMLData());
    if (text.startsWith(QStringLiteral("<?xml")))
        text = text.mid(text.indexOf(QLatin1Char('\n')) + 1);
    return text.trimmed();
}

// Parses `xml` or fails the test.
inline qv::Ref<QVXMLDocument> parseXML(const char* xml, const qv::ValueDictionary& arguments = {})
{
    qv::RefPtr<QVXMLDocument> document = QVXMLDocument::createWithData(QByteArray(xml), QUrl(), arguments);
    if (!document)
        throw std::runtime_error("no document");
    return document.releaseNonNull();
}

// The reason of the "XML Exception" `body` throws; empty when it throws nothing.
template<typename Body>
QString xmlExceptionReason(Body body)
{
    try {
        body();
    } catch (const qv::Exception& exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("XML Exception"));
        return exception.reason();
    }
    return {};
}

// The reason of the qv::Exception `body` throws, as "name: reason"; empty when it throws nothing.
template<typename Body>
QString exceptionText(Body body)
{
    try {
        body();
    } catch (const qv::Exception& exception) {
        return exception.name() + QStringLiteral(": ") + exception.reason();
    }
    return {};
}

// Names of nodes, for compact comparisons.
template<typename Nodes>
QStringList nodeNames(const Nodes& nodes)
{
    QStringList names;
    for (const auto& node : nodes)
        names << node->nodeName();
    return names;
}

// Records every event it is handed as "<label>:<eventID>@<target name>/phase".
class RecordingListener : public QVXMLEventListener {
public:
    RecordingListener(QStringList* log, QString label)
        : m_log(log), m_label(std::move(label)) { }
    void handleEvent(QVXMLEvent& event) override
    {
        m_log->append(QStringLiteral("%1:%2@%3/%4").arg(m_label).arg(event.eventID()).arg(event.target() ? event.target()->nodeName() : QStringLiteral("-")).arg(event.phase()));
        if (stop)
            event.setStopPropagation(true);
        if (prevent)
            event.setPreventDefault(true);
        lastEvent = qv::RefPtr<QVXMLEvent>(&event);
    }
    bool stop { false };
    bool prevent { false };
    qv::RefPtr<QVXMLEvent> lastEvent;

private:
    QStringList* m_log;
    QString m_label;
};
