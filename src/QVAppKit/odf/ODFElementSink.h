#pragma once

// Where the writer's emitters put elements: at the streaming writer's position (the first pass) or as
// an element tree under an element of the finished document (the font faces and automatic styles,
// known only once the body is written). Emitters are written once against this interface.
//
// Names are given as a prefix of the root's twelve declarations and a local name; the tree form binds
// each name to the namespace the root declares for the prefix, so no declaration is ever added. A
// failed write throws `ODFWriteFailure`, which the writer's entry operation turns into an error.

#include "platform/foundation/Object.h"

#include <QString>

#include <stdexcept>
#include <vector>

class QVXMLDocument;
class QVXMLElement;
class QVXMLWriter;

class ODFWriteFailure : public std::runtime_error {
public:
    explicit ODFWriteFailure(const QString& what) : std::runtime_error(what.toStdString()) { }
};

class ODFElementSink {
public:
    virtual ~ODFElementSink() = default;
    virtual void startElement(const QString& prefix, const QString& localName) = 0;
    virtual void attribute(const QString& prefix, const QString& localName, const QString& value) = 0;
    virtual void text(const QString& text) = 0;
    virtual void endElement() = 0;

    // An element with attributes only.
    void emptyElement(const QString& prefix, const QString& localName, std::initializer_list<std::pair<QString, QString>> attributes = {});
};

class ODFStreamSink final : public ODFElementSink {
public:
    explicit ODFStreamSink(QVXMLWriter& writer) : m_writer(writer) { }
    void startElement(const QString& prefix, const QString& localName) override;
    void attribute(const QString& prefix, const QString& localName, const QString& value) override;
    void text(const QString& text) override;
    void endElement() override;

private:
    void check(int result, const char* operation);
    QVXMLWriter& m_writer;
};

class ODFTreeSink final : public ODFElementSink {
public:
    // Appends below `parent`, an element of `document`.
    ODFTreeSink(QVXMLDocument& document, QVXMLElement& parent);
    ~ODFTreeSink() override;
    void startElement(const QString& prefix, const QString& localName) override;
    void attribute(const QString& prefix, const QString& localName, const QString& value) override;
    void text(const QString& text) override;
    void endElement() override;

private:
    QVXMLDocument& m_document;
    std::vector<qv::Ref<QVXMLElement>> m_elements;
};
