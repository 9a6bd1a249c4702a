#pragma once

// The parse state of one open element: list nesting, the attributes given to the characters read
// under it and the text storage that receives them. A child's state starts as a copy of its parent's
// with its own attributes dictionary, so a handler may change its element's attributes and the change
// reaches the descendants only, and is gone when the element ends.

#include "QVWP/stylesheets/QVListStyle.h"

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/text/TextList.h"
#include "platform/text/TextStorage.h"

class QVXMLImporterState : public qv::Object {
public:
    QVXMLImporterState() = default;

    // Same list level, item number, text list, list style and text storage (shared); the attributes
    // are a new dictionary with the same pairs.
    virtual qv::Ref<QVXMLImporterState> copy() const;

    quint64 listLevel() const { return m_listLevel; }
    void setListLevel(quint64 level) { m_listLevel = level; }
    void incrementListLevel() { ++m_listLevel; }
    // Raises NSInternalInconsistencyException "Unbalanced lists" at level 0.
    void decrementListLevel();

    quint64 listItemNumber() const { return m_listItemNumber; }
    void setListItemNumber(quint64 number) { m_listItemNumber = number; }
    void incrementListItemNumber() { ++m_listItemNumber; }

    const qv::RefPtr<qv::TextList>& textList() const { return m_textList; }
    void setTextList(qv::RefPtr<qv::TextList> list) { m_textList = std::move(list); }
    // The list style in force.
    const qv::RefPtr<QVListStyle>& listStyle() const { return m_listStyle; }
    void setListStyle(qv::RefPtr<QVListStyle> style) { m_listStyle = std::move(style); }

    const qv::ValueDictionary& attributes() const { return m_attributes; }
    void setAttributes(qv::ValueDictionary attributes) { m_attributes = std::move(attributes); }
    void setAttribute(const qv::Value& value, const QString& key) { m_attributes.insert(key, value); }
    void removeAttributeForKey(const QString& key) { m_attributes.remove(key); }

    // None means the characters read under this element are dropped.
    const qv::RefPtr<qv::TextStorage>& textStorage() const { return m_textStorage; }
    void setTextStorage(qv::RefPtr<qv::TextStorage> storage) { m_textStorage = std::move(storage); }

    QString className() const override { return QStringLiteral("QVXMLImporterState"); }
    // "<class> <n> attributes"
    QString description() const override;

private:
    quint64 m_listLevel { 0 };
    quint64 m_listItemNumber { 0 };
    qv::RefPtr<qv::TextList> m_textList;
    qv::RefPtr<QVListStyle> m_listStyle;
    qv::ValueDictionary m_attributes;
    qv::RefPtr<qv::TextStorage> m_textStorage;
};
