#pragma once

// A KVO span that shows one linked model object (the value of `keyPath` on `objectValue`) as its title
// carrying a link to the object. It watches the linked object's title and asks for a rebuild when it
// changes. Without an object, title or link target it shows "Unassigned" linked to
// "urn:com.quorvel.unassigned". It is not edited through the text.

#include "QVWP/textobjects/QVKVOTextSpan.h"
#include "platform/text/AttributedString.h"

class QVKVOLinkSpan : public QVKVOTextSpan {
public:
    static const QUrl UnassignedLink;

    QVKVOLinkSpan();
    ~QVKVOLinkSpan() override;

    // Moves the title observation to the new linked object.
    void setPropertyValue(const qv::RefPtr<qv::Object>& value);
    const qv::RefPtr<qv::Object>& propertyValue() const { return m_propertyValue; }
    // Binds as every KVO span, then reads the linked object.
    void setObjectValue(const qv::RefPtr<qv::Object>& object) override;

    // The text form for base attributes: the linked object's title with a link to its target.
    qv::Ref<qv::AttributedString> attributedStringWithAttributes(const qv::ValueDictionary& attributes);

    void didChangeTextInRange(qv::Range range, QVTextViewInterface& textView) override { }
    // Rebuilds the run from the linked object through the view's change protocol. Leaves `needsUpdate`
    // set, as its owner clears it.
    void updateRange(qv::Range range, QVTextViewInterface& textView) override;
    void valueForKeyPathDidChange() override;
    void observeValueForKeyPath(const QString& keyPath, qv::Object* object, const qv::KeyValueChange& change, const void* context) override;

    const QString& titleKeyPath() const { return m_titleKeyPath; }
    void setTitleKeyPath(const QString& keyPath) { m_titleKeyPath = keyPath; }
    const QString& urlKeyPath() const { return m_urlKeyPath; }
    void setUrlKeyPath(const QString& keyPath) { m_urlKeyPath = keyPath; }

    QString className() const override { return QStringLiteral("QVKVOLinkSpan"); }

private:
    qv::Value linkedValue(const QString& key) const;

    QString m_titleKeyPath { QStringLiteral("title") };
    QString m_urlKeyPath { QStringLiteral("URL") };
    qv::RefPtr<qv::Object> m_propertyValue;
    QString m_observedTitleKey;
};
