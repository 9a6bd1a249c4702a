#pragma once

// A span bound to a value of a model object by key-value observing: `keyPath` on `objectValue`. A model
// change (outside the span's own writes, which raise `internalUpdate` around them) sets `needsUpdate` and
// tells the delegate, which arranges for `updateRange` to rebuild the run; a user edit goes the other way
// through `didChangeTextInRange`. Subclasses provide both; this class only binds and observes.
//
// Set the key path before the object: a later key path does not move an existing observation. The span
// stops observing when it is given no object or is destroyed.

#include "QVWP/textobjects/QVTextSpan.h"

class QVKVOTextSpan : public QVTextSpan {
public:
    // Editable, with the hover tint.
    QVKVOTextSpan();
    ~QVKVOTextSpan() override;

    // Subclasses that read the bound value at once extend this; list spans bind their parts through it.
    virtual void setObjectValue(const qv::RefPtr<qv::Object>& object);
    const qv::RefPtr<qv::Object>& objectValue() const { return m_objectValue; }

    // Every subclass provides these; here they fail "Invalid parameter not satisfying: 0".
    virtual void didChangeTextInRange(qv::Range range, QVTextViewInterface& textView);
    virtual void updateRange(qv::Range range, QVTextViewInterface& textView);
    // The bound value changed; nothing here.
    virtual void valueForKeyPathDidChange() { }

    void observeValueForKeyPath(const QString& keyPath, qv::Object* object, const qv::KeyValueChange& change, const void* context) override;

    const QString& keyPath() const { return m_keyPath; }
    void setKeyPath(const QString& keyPath) { m_keyPath = keyPath; }
    bool needsUpdate() const { return m_needsUpdate; }
    void setNeedsUpdate(bool needsUpdate) { m_needsUpdate = needsUpdate; }
    qint64 internalUpdate() const { return m_internalUpdate; }
    void setInternalUpdate(qint64 value) { m_internalUpdate = value; }

    QString className() const override { return QStringLiteral("QVKVOTextSpan"); }

protected:
    // Moves the span's observation of `keyPath` (under `context`) from `observed` to `object`, which
    // becomes `observed`; `observedKeyPath` keeps the key path actually observed, so that it is the one
    // removed later. An empty key path or no object observes nothing.
    void moveObservation(qv::RefPtr<qv::Object>& observed, QString& observedKeyPath, const qv::RefPtr<qv::Object>& object,
        const QString& keyPath, const void* context);
    // Sets `needsUpdate` and tells the delegate, unless the span is writing the value itself.
    void noteValueChanged();
    // Runs `write` with `internalUpdate` raised, so the echo of the span's own write is ignored.
    template<typename F>
    void internally(F&& write)
    {
        ++m_internalUpdate;
        struct Lower {
            qint64& counter;
            ~Lower() { --counter; }
        } lower { m_internalUpdate };
        std::forward<F>(write)();
    }

private:
    bool m_needsUpdate { false };
    qv::RefPtr<qv::Object> m_objectValue;
    QString m_keyPath;
    // The key path actually observed on `m_objectValue`, so that it is the one removed.
    QString m_observedKeyPath;
    qint64 m_internalUpdate { 0 };
};
