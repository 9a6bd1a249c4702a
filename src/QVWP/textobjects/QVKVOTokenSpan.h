#pragma once

// A KVO span that shows a list of linked model objects (the value of `keyPath` on `objectValue`) as
// comma-separated tokens: each token is an object's title carrying a link to the object. The user types
// titles separated by commas; the span matches them against the bound list, asks its delegate for objects
// for titles that match none (after a comma, a line break or at the end of editing), and writes the
// resulting list back into the model. It offers completions for a prefix.

#include "QVWP/textobjects/QVKVOTextSpan.h"

#include "platform/text/AttributedString.h"

#include <QUrl>

class QVKVOTokenSpan : public QVKVOTextSpan {
public:
    QVKVOTokenSpan();
    ~QVKVOTokenSpan() override;

    // Binds as every KVO span, then reads the linked objects.
    void setObjectValue(const qv::RefPtr<qv::Object>& object) override;
    // Moves the title observations from the old objects to the new ones.
    void setPropertyValues(const QList<qv::Ref<qv::Object>>& values);
    const QList<qv::Ref<qv::Object>>& propertyValues() const { return m_propertyValues; }

    // The text form for base attributes: titles with links, ", " between them, "\n" after a block span.
    qv::Ref<qv::AttributedString> attributedStringWithAttributes(const qv::ValueDictionary& attributes);

    void ensureToken(const QString& token, qv::Range tokenRange, const std::optional<QUrl>& href, QVTextViewInterface& textView);
    void validateEditingInRange(qv::Range range, QVTextViewInterface& textView, bool shouldCreate);
    void validateEditingInRange(qv::Range range, QVTextViewInterface& textView) override;
    bool insertNewlineInRange(qv::Range range, QVTextViewInterface& textView) override;
    bool shouldChangeTextInRange(qv::Range affected, const std::optional<QString>& replacement, qv::Range range,
        QVTextViewInterface& textView) override;
    void didChangeTextInRange(qv::Range range, QVTextViewInterface& textView) override;
    void endEditingInRange(qv::Range range, QVTextViewInterface& textView) override;
    // Rewrites the run in the text form; leaves `needsUpdate` set.
    void updateRange(qv::Range range, QVTextViewInterface& textView) override;
    // A caret inside a token selects the token; a selection that starts or ends inside one grows over it.
    qv::Range willChangeSelectionToRange(qv::Range proposed, qv::Range range, QVTextViewInterface& textView);
    // The delegate's candidates of `propertyClass` for the prefix, less the objects already linked.
    std::optional<qv::ValueArray> completionsForPrefix(const QString& prefix);
    void valueForKeyPathDidChange() override;
    void observeValueForKeyPath(const QString& keyPath, qv::Object* object, const qv::KeyValueChange& change, const void* context) override;

    const qv::Value& propertyClass() const { return m_propertyClass; }
    void setPropertyClass(const qv::Value& type) { m_propertyClass = type; }
    bool isAutocompleting() const { return m_isAutocompleting; }
    void setIsAutocompleting(bool autocompleting) { m_isAutocompleting = autocompleting; }
    const QString& pendingCompletion() const { return m_pendingCompletion; }
    void setPendingCompletion(const QString& completion) { m_pendingCompletion = completion; }
    const QString& valueTitleKey() const { return m_valueTitleKey; }
    void setValueTitleKey(const QString& key) { m_valueTitleKey = key; }
    const QString& valueURLKey() const { return m_valueURLKey; }
    void setValueURLKey(const QString& key) { m_valueURLKey = key; }
    qint64 internalEdit() const { return m_internalEdit; }
    void setInternalEdit(qint64 value) { m_internalEdit = value; }
    bool shouldCreateObjectsWhenValidating() const { return m_shouldCreateObjectsWhenValidating; }
    void setShouldCreateObjectsWhenValidating(bool create) { m_shouldCreateObjectsWhenValidating = create; }

    QString className() const override { return QStringLiteral("QVKVOTokenSpan"); }

private:
    // The bound value as a list: a single object is a one-element list, no value an empty one.
    QList<qv::Ref<qv::Object>> boundObjects() const;
    qv::Value valueOf(qv::Object& object, const QString& key) const;

    bool m_isAutocompleting { false };
    bool m_shouldCreateObjectsWhenValidating { false };
    qv::Value m_propertyClass;
    QString m_pendingCompletion;
    QString m_valueTitleKey { QStringLiteral("title") };
    QString m_valueURLKey { QStringLiteral("URL") };
    qint64 m_internalEdit { 0 };
    QList<qv::Ref<qv::Object>> m_propertyValues;
};
