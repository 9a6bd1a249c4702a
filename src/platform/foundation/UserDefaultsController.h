#pragma once

// The defaults as interface code reads and binds them: the key path "values.<Key>".
//
// `values()` answers, for any key: the stored value, else the registered default, else the controller's
// initial value. Initial values are a layer of their own: they are never written to the store, so
// code that reads the defaults directly sees stored values only. Setting "values.<Key>" stores the value
// (null removes it). Observers of "values.<Key>" on the controller hear each change of that answer once,
// whether it came through the controller, the defaults themselves or new initial values.
// `revertToInitialValues` removes the stored values of every key that has an initial value.
//
// Values are applied at once (there is no pending-changes mode).

#include "platform/foundation/UserDefaults.h"

namespace qv {

class UserDefaultsController : public Object {
public:
    // The keys of its key table.
    struct Key {
        static inline const QString values = QStringLiteral("values");
        static inline const QString initialValues = QStringLiteral("initialValues");
    };

    // The controller over `UserDefaults::standardUserDefaults()`, made on first use.
    static UserDefaultsController& sharedUserDefaultsController();

    explicit UserDefaultsController(UserDefaults& defaults, ValueDictionary initialValues = {});
    ~UserDefaultsController() override;

    UserDefaults& defaults() const { return *m_defaults; }
    Object& values() const { return *m_values; }
    Value valueForValuesKey(const QString& key) const;

    const ValueDictionary& initialValues() const { return m_initialValues; }
    void setInitialValues(ValueDictionary initialValues);
    void revertToInitialValues();

    const KeyTable& keyTable() const override;
    QString className() const override { return QStringLiteral("UserDefaultsController"); }

private:
    Ref<UserDefaults> m_defaults;
    Ref<Object> m_values;
    ValueDictionary m_initialValues;
    quint64 m_listener { 0 };
};

} // namespace qv
