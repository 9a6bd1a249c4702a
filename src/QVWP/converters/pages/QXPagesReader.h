#pragma once

// Reads documents of the older XML-based Pages format: a ZIP package whose main part is "index.xml".
// It unpacks and parses the main part and visits the document's section prototypes, but builds no text
// yet: the result is always empty, with empty document attributes. Nothing in the program imports
// through it.
//
// The package comes from outside: only its "index.xml" entry is read, in memory, and only up to
// `maximumIndexSize`; the XML is parsed without network access, external entities or entity
// declarations (platform/foundation/XMLSafety.h). The format's namespace is the one of the root element
// "document".

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "QVWP/stylesheets/QVStylesheet.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/Forward.h"

class QXPagesReader : public qv::Object {
public:
    static constexpr qint64 maximumIndexSize = qint64(256) << 20;

    QXPagesReader();
    ~QXPagesReader() override;

    // The text of the package at `path` (always none). `error` is set when the package or its main part
    // cannot be read; `documentAttributes`, when given, is filled (empty for now).
    qv::RefPtr<qv::MutableAttributedString> attributedStringWithContentsOfFile(const QString& path, const qv::ValueDictionary& options, qv::ValueDictionary* documentAttributes, qv::Error* error);
    // The same from the bytes of "index.xml".
    qv::RefPtr<qv::MutableAttributedString> attributedStringWithData(const QByteArray& data, const qv::ValueDictionary& options, qv::ValueDictionary* documentAttributes, qv::Error* error);

    // The local names of the child nodes of the prototypes visited by the last read, in order.
    const QStringList& visitedPrototypeChildren() const { return m_visitedPrototypeChildren; }
    // Whether the last read parsed its document.
    bool parsed() const { return m_parsed; }

    const qv::RefPtr<QVStylesheet>& stylesheet() const { return m_stylesheet; }
    void setStylesheet(const qv::RefPtr<QVStylesheet>& stylesheet) { m_stylesheet = stylesheet; }
    const qv::RefPtr<qv::MutableAttributedString>& attributedString() const { return m_attributedString; }
    void setAttributedString(const qv::RefPtr<qv::MutableAttributedString>& string) { m_attributedString = string; }
    const qv::ValueDictionary& settings() const { return m_settings; }
    void setSettings(const qv::ValueDictionary& settings) { m_settings = settings; }
    const qv::ValueDictionary& masterPages() const { return m_masterPages; }
    void setMasterPages(const qv::ValueDictionary& masterPages) { m_masterPages = masterPages; }

    // Reads the "index.xml" entry of a ZIP package; none with `error` set when it cannot.
    static std::optional<QByteArray> indexDataOfPackage(const QString& path, qv::Error* error);

    QString className() const override { return QStringLiteral("QXPagesReader"); }

private:
    void parseSectionPrototype(void* element);

    qv::RefPtr<QVStylesheet> m_stylesheet;
    qv::RefPtr<qv::MutableAttributedString> m_attributedString;
    qv::ValueDictionary m_settings;
    qv::ValueDictionary m_masterPages;
    QStringList m_visitedPrototypeChildren;
    bool m_parsed { false };
};
