/*
 * Keeps one run of text in step with the title and link target of another object. Binding, a
 * changed key path value and each text build go through valueForKeyPathDidChange, which resolves
 * the object and hands it to setPropertyValue, where the title observation moves along with it. A
 * later title change arrives in observeValueForKeyPath, which only notes it; the text itself
 * changes when updateRange is called.
 */
#include "QVWP/textobjects/QVKVOLinkSpan.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/text/AttributeNames.h"

static const qv::ClassRegistration<QVKVOLinkSpan> QVKVOLinkSpanRegistration(QStringLiteral("QVKVOLinkSpan"));

namespace {
// Observations are told apart by the address of this array, not by its characters.
const char QVKVOLinkSpanObservationContext[] = "QVKVOLinkSpanObservationContext";
}

const QUrl QVKVOLinkSpan::UnassignedLink(QStringLiteral("urn:com.quorvel.unassigned"));

QVKVOLinkSpan::QVKVOLinkSpan() = default;

QVKVOLinkSpan::~QVKVOLinkSpan()
{
    // An exception that leaves a destructor ends the program, so a failure to stop observing is
    // only logged.
    try {
        setPropertyValue(nullptr);
    } catch (const qv::Exception& exception) {
        qWarning("WARNING: a link span could not stop observing: %s", exception.what());
    }
}

void QVKVOLinkSpan::setPropertyValue(const qv::RefPtr<qv::Object>& value)
{
    // The observed key is kept apart from m_titleKeyPath, because setTitleKeyPath can change that
    // while an observation under the former key still stands.
    moveObservation(m_propertyValue, m_observedTitleKey, value, m_titleKeyPath, QVKVOLinkSpanObservationContext);
}

void QVKVOLinkSpan::setObjectValue(const qv::RefPtr<qv::Object>& object)
{
    QVKVOTextSpan::setObjectValue(object);
    if (object)
        valueForKeyPathDidChange();
}

void QVKVOLinkSpan::valueForKeyPathDidChange()
{
    setPropertyValue(objectValue() ? objectValue()->valueForKeyPath(keyPath()).toObject() : nullptr);
}

qv::Value QVKVOLinkSpan::linkedValue(const QString& key) const
{
    if (!m_propertyValue)
        return {};
    // A linked object without such a key shows as unassigned rather than failing.
    try {
        return m_propertyValue->valueForKey(key);
    } catch (const qv::Exception&) {
        return {};
    }
}

qv::Ref<qv::AttributedString> QVKVOLinkSpan::attributedStringWithAttributes(const qv::ValueDictionary& attributes)
{
    valueForKeyPathDidChange();
    const qv::Value title = linkedValue(m_titleKeyPath);
    const qv::Value target = linkedValue(m_urlKeyPath);
    qv::ValueDictionary linked = attributes;
    // Both halves are needed: the title "Intro" with a null target also shows as unassigned.
    const bool assigned = !title.isNull() && !title.toString().isEmpty() && !target.isNull();
    linked.insert(qv::LinkAttributeName, assigned ? target : qv::Value(UnassignedLink));
    return qv::AttributedString::create(assigned ? title.toString() : qv::localizedString(QStringLiteral("Unassigned")), linked);
}

void QVKVOLinkSpan::updateRange(qv::Range range, QVTextViewInterface& textView)
{
    if (!needsUpdate() || internalUpdate() != 0)
        return;
    qv::TextStorage* storage = textView.textStorage();
    if (!storage || range.location < 0 || range.length < 0 || range.end() > storage->length())
        return;
    // The attributes of the run's first character carry over to the new text, so the part and list
    // item marks set by QVKVOListItemSpan survive the rebuild. An empty run has no character to
    // take them from.
    const qv::ValueDictionary base = range.length > 0 ? storage->attributesAtIndex(range.location) : qv::ValueDictionary {};
    auto text = attributedStringWithAttributes(base);
    if (storage->attributedSubstringFromRange(range)->isEqualToAttributedString(*text))
        return;
    if (textView.shouldChangeTextInRange(range, text->string())) {
        storage->replaceCharactersInRange(range, *text);
        textView.didChangeText();
    }
}

void QVKVOLinkSpan::observeValueForKeyPath(const QString& keyPath, qv::Object* object, const qv::KeyValueChange& change, const void* context)
{
    // Changes under another context belong to the base class and must reach it.
    if (context != QVKVOLinkSpanObservationContext) {
        QVKVOTextSpan::observeValueForKeyPath(keyPath, object, change, context);
        return;
    }
    noteValueChanged();
}
