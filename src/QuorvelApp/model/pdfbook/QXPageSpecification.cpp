// A book page size choice and its stored dictionary.

#include "QuorvelApp/model/pdfbook/QXPageSpecification.h"

#include "QVWP/formatters/QXPageSizeFormatter.h"

// Accepts incomplete entries: a page size that is absent or not a string becomes DefaultPageSize,
// and a name that is not a string counts as none.
qv::Ref<QXPageSpecification> QXPageSpecification::createWithDictionary(const qv::ValueDictionary& dictionary)
{
    const qv::Value size = dictionary.value(Key::pageSize);
    const QSizeF pageSize = size.kind() == qv::Value::Kind::String ? QXEdgeInsetsForms::sizeFromString(size.toString()) : DefaultPageSize;
    const qv::Value name = dictionary.value(Key::displayName);
    std::optional<QString> displayName;
    if (name.kind() == qv::Value::Kind::String)
        displayName = name.toString();
    return qv::make<QXPageSpecification>(pageSize, displayName);
}

// The name is written only when one is stored, so the description that displayName() falls back on
// does not become a fixed name when the entry is read back.
qv::ValueDictionary QXPageSpecification::dictionaryRepresentation() const
{
    qv::ValueDictionary dictionary { { Key::pageSize, QXEdgeInsetsForms::stringFromSize(m_pageSize) } };
    if (m_displayName)
        dictionary.insert(Key::displayName, *m_displayName);
    return dictionary;
}

QString QXPageSpecification::pageSizeDescription() const
{
    return qv::make<QXPageSizeFormatter>()->stringForObjectValue(qv::Value(m_pageSize)).value_or(QString());
}
