/*
 * Puts a layer of initial values behind a UserDefaults store and offers the result through a proxy
 * object whose keys are the preferences. Reads on the proxy come back to the controller, while
 * writes go straight to the store. The store's notices return through a listener and are passed on
 * as will and did changes of the proxy. Changes to the initial values are announced here, since
 * the store does not know that layer.
 */
#include "platform/foundation/UserDefaultsController.h"

#include "platform/foundation/KeyValueCoding.h"

namespace qv {

namespace {

// The object behind "values": every key is a preference.
class UserDefaultsValues : public Object {
public:
    explicit UserDefaultsValues(UserDefaultsController& controller)
        : m_controller(&controller) { }
    // Others may hold the proxy longer than the controller lives; from here on it reads as null
    // and ignores writes.
    void detach() { m_controller = nullptr; }

    Value valueForKey(const QString& key) const override
    {
        return m_controller ? m_controller->valueForValuesKey(key) : Value();
    }
    // Nothing is announced here: setObject's own notices reach the proxy through the listener, and
    // a second pair would tell observers twice.
    void setValueForKey(const Value& value, const QString& key) override
    {
        if (m_controller)
            m_controller->defaults().setObject(value, key);
    }
    QString className() const override { return QStringLiteral("UserDefaultsValues"); }
    const KeyTable& keyTable() const override
    {
        static const KeyTable table = KeyTableBuilder<UserDefaultsValues>(Object::keyTable()).openEnded().build();
        return table;
    }

private:
    // Not counted, because the controller owns this object and a counted pointer back would be a
    // cycle.
    UserDefaultsController* m_controller;
};

RefPtr<UserDefaultsController>& sharedSlot()
{
    static RefPtr<UserDefaultsController> slot;
    return slot;
}

} // namespace

UserDefaultsController& UserDefaultsController::sharedUserDefaultsController()
{
    RefPtr<UserDefaultsController>& slot = sharedSlot();
    // A replaced standard store gets a new controller, with empty initial values. The old
    // controller's Ref keeps its store alive, so the address comparison cannot mistake a new store
    // for the old one.
    if (!slot || &slot->defaults() != &UserDefaults::standardUserDefaults())
        slot = make<UserDefaultsController>(UserDefaults::standardUserDefaults());
    return *slot;
}

UserDefaultsController::UserDefaultsController(UserDefaults& defaults, ValueDictionary initialValues)
    : m_defaults(defaults)
    , m_values(make<UserDefaultsValues>(*this))
    , m_initialValues(std::move(initialValues))
{
    // The bare pointer stays valid because m_values holds the proxy until the destructor has
    // removed the listener.
    Object* values = m_values.ptr();
    m_listener = m_defaults->addChangeListener([values](const QString& key, bool isPrior) {
        if (isPrior)
            values->willChangeValueForKey(key);
        else
            values->didChangeValueForKey(key);
    });
}

UserDefaultsController::~UserDefaultsController()
{
    m_defaults->removeChangeListener(m_listener);
    static_cast<UserDefaultsValues&>(*m_values).detach();
}

Value UserDefaultsController::valueForValuesKey(const QString& key) const
{
    Value value = m_defaults->objectForKey(key);
    return value.isNull() ? m_initialValues.value(key) : value;
}

// With {A: 1, B: 2, C: 3} replaced by {A: 1, B: 5, D: 4} and C stored, only B and D are announced:
// A is equal in both and C is answered by the store.
void UserDefaultsController::setInitialValues(ValueDictionary initialValues)
{
    // Announce the keys whose answer rests on the initial values: no stored or registered value.
    QStringList keys = m_initialValues.keys() + initialValues.keys();
    keys.removeDuplicates();
    keys.removeIf([&](const QString& key) {
        return !m_defaults->objectForKey(key).isNull() || m_initialValues.value(key) == initialValues.value(key);
    });
    for (const QString& key : keys)
        m_values->willChangeValueForKey(key);
    m_initialValues = std::move(initialValues);
    // Reverse order makes the pairs nest: will B, will D, did D, did B.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        m_values->didChangeValueForKey(*it);
}

void UserDefaultsController::revertToInitialValues()
{
    const QStringList keys = m_initialValues.keys();
    for (const QString& key : keys) {
        // removeObject announces even when nothing is stored, so this test spares observers empty
        // notices. A registered default still comes before the initial value afterwards.
        if (m_defaults->hasStoredValue(key))
            m_defaults->removeObject(key);
    }
}

const KeyTable& UserDefaultsController::keyTable() const
{
    static const KeyTable table = KeyTableBuilder<UserDefaultsController>(Object::keyTable())
                                      .readOnly(Key::values, [](const UserDefaultsController& controller) { return Value(RefPtr<Object>(&controller.values())); })
                                      .readOnly(Key::initialValues, &UserDefaultsController::initialValues)
                                      .build();
    return table;
}

} // namespace qv
