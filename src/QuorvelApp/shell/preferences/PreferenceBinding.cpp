/*
 * Keeps controls and user defaults in step. Both bindings fill their control through observe,
 * which runs a refresh at once and again after each matching change. Values are read through the
 * defaults controller but written to the defaults store itself, so a write that the store reports
 * comes back as a refresh, which leaves a control alone when it already shows the value.
 */
#include "QuorvelApp/shell/preferences/PreferenceBinding.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserDefaultsController.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPointer>
#include <QWidget>

namespace PreferenceBinding {

namespace {

qv::UserDefaultsController& defaultsController() { return qv::UserDefaultsController::sharedUserDefaultsController(); }

} // namespace

void observe(QWidget* owner, const QString& key, std::function<void()> refresh)
{
    refresh();
    // The listener belongs to the defaults that are standard now; a replaced store is simply left.
    qv::Ref<qv::UserDefaults> defaults(defaultsController().defaults());
    QPointer<QWidget> guard(owner);
    // Notices marked as prior are skipped, since the refresh has to read the new value. An empty
    // key counts as a change of every key.
    const quint64 token = defaults->addChangeListener([guard, key, refresh](const QString& changed, bool isPrior) {
        if (!isPrior && guard && (changed == key || changed.isEmpty()))
            refresh();
    });
    // The handler keeps a reference to the store it registered with, so the token goes back to
    // that same store even if another one is standard by then.
    QObject::connect(owner, &QObject::destroyed, [defaults, token] { defaults->removeChangeListener(token); });
}

void bindCheckBox(QAbstractButton* box, const QString& key)
{
    box->setCheckable(true);
    observe(box, key, [box, key] {
        const bool value = defaultsController().valueForValuesKey(key).toBool();
        if (box->isChecked() != value)
            box->setChecked(value);
    });
    QObject::connect(box, &QAbstractButton::toggled, box, [key](bool checked) {
        // toggled also fires when the refresh sets the box. The value then already matches, so a
        // value that was only read is not written back as the user's choice.
        if (defaultsController().valueForValuesKey(key).toBool() != checked)
            defaultsController().defaults().setBool(checked, key);
    });
}

void bindPopUp(QComboBox* popUp, const QString& key, std::function<void(qint64)> didChoose)
{
    observe(popUp, key, [popUp, key] {
        // A stored integer that no entry carries gives -1, and the pop-up keeps the entry it has.
        const int index = popUp->findData(defaultsController().valueForValuesKey(key).toInteger());
        if (index >= 0 && index != popUp->currentIndex())
            popUp->setCurrentIndex(index);
    });
    // Only the user's choice is stored (and acted on), not the refresh above.
    QObject::connect(popUp, &QComboBox::activated, popUp, [popUp, key, didChoose](int index) {
        const qint64 tag = popUp->itemData(index).toLongLong();
        // Stored before didChoose runs, so the callback can already read the new value.
        defaultsController().defaults().setInteger(tag, key);
        if (didChoose)
            didChoose(tag);
    });
}

} // namespace PreferenceBinding
