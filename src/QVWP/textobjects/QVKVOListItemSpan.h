#pragma once

// A KVO span that fills a text template such as "{{characterPoint.summary}}" for one object: every
// placeholder becomes a plain span, or a link span when it names a link type, bound to a key path of the
// item span itself. The object is stored under `listItemVariable`, and keys the class does not define
// resolve through its variables, so "characterPoint.summary" reads the object's summary.

#include "QVWP/textobjects/QVKVOTextSpan.h"

#include "platform/text/AttributedString.h"

class QVKVOListItemSpan : public QVKVOTextSpan, public QVTextSpanDelegate {
public:
    QVKVOListItemSpan();

    // Its keys are the variables a template names: the table is open-ended.
    const qv::KeyTable& keyTable() const override;
    qv::Value valueForUndefinedKey(const QString& key) const override;
    void setValueForUndefinedKey(const qv::Value& value, const QString& key) override;

    // The template filled for attributes A, with a list marker when A's paragraph style holds a list.
    qv::Ref<qv::AttributedString> attributedStringWithAttributes(const qv::ValueDictionary& attributes);

    void didChangeTextInRange(qv::Range, QVTextViewInterface&) override { }
    void updateRange(qv::Range, QVTextViewInterface&) override { }

    // QVTextSpanDelegate: a part changed; the item has nothing to find.
    void textSpanNeedsUpdate(QVTextSpan& span) override;
    qv::RefPtr<qv::Object> textSpanObjectForTitle(QVTextSpan&, const QString&) override { return nullptr; }
    qv::ValueArray textSpanObjectsOfType(QVTextSpan&, const qv::Value&, const QString&) override { return {}; }

    const QString& listItemVariable() const { return m_listItemVariable; }
    void setListItemVariable(const QString& variable) { m_listItemVariable = variable; }
    const QString& listItemTemplate() const { return m_listItemTemplate; }
    void setListItemTemplate(const QString& text) { m_listItemTemplate = text; }
    const qv::ValueDictionary& variables() const { return m_variables; }
    const QString& valueTitleKey() const { return m_valueTitleKey; }
    void setValueTitleKey(const QString& key) { m_valueTitleKey = key; }
    const QString& valueURLKey() const { return m_valueURLKey; }
    void setValueURLKey(const QString& key) { m_valueURLKey = key; }

    QString className() const override { return QStringLiteral("QVKVOListItemSpan"); }

private:
    QString m_listItemVariable;
    QString m_listItemTemplate;
    qv::ValueDictionary m_variables;
    QString m_valueTitleKey { QStringLiteral("title") };
    QString m_valueURLKey { QStringLiteral("URL") };
};
