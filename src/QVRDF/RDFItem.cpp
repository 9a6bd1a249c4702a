/*
 * Literals compare by value, and an XML literal hands its markup to RDFValueCoding to turn it into
 * styled text or back.
 */
#include "QVRDF/RDFItem.h"

#include "QVRDF/RDFValueCoding.h"

#include "QVRDF/RDFConstants.h"

#include <QHash>

RDFLiteral::RDFLiteral(QString value, QString language, QString datatype)
    : m_value(std::move(value))
    , m_language(std::move(language))
    , m_datatype(std::move(datatype))
{
}

bool RDFLiteral::isEqual(const qv::Object& other) const
{
    if (this == &other)
        return true;
    const auto* literal = dynamic_cast<const RDFLiteral*>(&other);
    return literal && literal->m_value == m_value && literal->m_language == m_language && literal->m_datatype == m_datatype;
}

size_t RDFLiteral::hash() const
{
    // The language is left out, so literals that differ only in it share a hash and isEqual tells
    // them apart.
    return qHash(m_value) ^ (qHash(m_datatype) * 31);
}

RDFXMLLiteral::RDFXMLLiteral(QString xml)
    : RDFLiteral(std::move(xml), {}, RDFXMLLiteralType)
{
}

qv::RefPtr<qv::Object> RDFXMLLiteral::attributedStringValue() const
{
    return RDFValueCoding::decodeXMLLiteral(m_value);
}

bool RDFXMLLiteral::setAttributedStringValue(const qv::Object& text)
{
    std::optional<QString> markup = RDFValueCoding::encodeXMLLiteral(text);
    if (!markup)
        return false;
    // The hash comes from m_value, so it changes with this edit.
    m_value = std::move(*markup);
    return true;
}
