/*
 * Binds a span to one key path of a model object and turns changes of that value into update
 * requests. Setting an object moves the observation from the old one to the new. A change arrives
 * in observeValueForKeyPath, which lets the subclass react first and then notifies the delegate,
 * unless internalUpdate is raised.
 */
#include "QVWP/textobjects/QVKVOTextSpan.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyValueObserving.h"

static const qv::ClassRegistration<QVKVOTextSpan> QVKVOTextSpanRegistration(QStringLiteral("QVKVOTextSpan"));

namespace {
// Compared by address: this class's observations among those of its subclasses.
const char QVKVOTextSpanObservationContext[] = "QVKVOTextSpanObservationContext";
}

QVKVOTextSpan::QVKVOTextSpan()
{
    setEditable(true);
    setMouseOverDrawsBackground(true);
}

QVKVOTextSpan::~QVKVOTextSpan()
{
    // Ends the observation; nothing may escape a destructor.
    try {
        // In a destructor this call runs this class's version, not a subclass override, so a
        // subclass must end its own observations in its own destructor.
        setObjectValue(nullptr);
    } catch (const qv::Exception& exception) {
        qWarning("WARNING: a text span could not stop observing: %s", exception.what());
    }
}

void QVKVOTextSpan::setObjectValue(const qv::RefPtr<qv::Object>& object)
{
    moveObservation(m_objectValue, m_observedKeyPath, object, m_keyPath, QVKVOTextSpanObservationContext);
}

void QVKVOTextSpan::moveObservation(qv::RefPtr<qv::Object>& observed, QString& observedKeyPath, const qv::RefPtr<qv::Object>& object,
    const QString& keyPath, const void* context)
{
    if (observed && !observedKeyPath.isEmpty())
        observed->removeObserver(*this, observedKeyPath, context);
    // Cleared before the new observation is made: if addObserver throws, no key path is left
    // behind that a later call would try to remove.
    observedKeyPath.clear();
    observed = object;
    if (observed && !keyPath.isEmpty()) {
        observed->addObserver(*this, keyPath, qv::KeyValueObservingOption::UncheckedKeys, context); // the document names it
        observedKeyPath = keyPath;
    }
}

void QVKVOTextSpan::didChangeTextInRange(qv::Range, QVTextViewInterface&) { QV_ASSERT_PARAMETER(0); }

void QVKVOTextSpan::updateRange(qv::Range, QVTextViewInterface&) { QV_ASSERT_PARAMETER(0); }

void QVKVOTextSpan::noteValueChanged()
{
    if (m_internalUpdate != 0)
        return;
    // Set before the delegate is told, because an updateRange called from there may test it.
    m_needsUpdate = true;
    if (QVTextSpanDelegate* spanDelegate = delegate())
        spanDelegate->textSpanNeedsUpdate(*this);
}

void QVKVOTextSpan::observeValueForKeyPath(const QString& keyPath, qv::Object* object, const qv::KeyValueChange& change, const void* context)
{
    if (context != QVKVOTextSpanObservationContext) {
        QVTextSpan::observeValueForKeyPath(keyPath, object, change, context);
        return;
    }
    // Runs for the span's own writes too; only the notification below is held back by
    // internalUpdate.
    valueForKeyPathDidChange();
    noteValueChanged();
}
