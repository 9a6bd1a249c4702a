// The application-wide text-checking switches: each a user default, read as off when absent, written
// through the shared defaults controller (which every text page controller observes).

#include "QuorvelApp/shell/app/QuorvelController.h"

#include "platform/foundation/UserDefaultsController.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/textview/TextChecker.h"

namespace {

// The key is a reference, so the table binds to the key constants without reading them and needs
// no particular order of static construction. Whatever a row names must live as long as the table.
struct Switch {
    const char* action;
    const QString& key;
};

// A row here gives its action both a handler and a check mark, since registration and menu
// validation walk the same table. The named getters and setters below don't use it and need their
// own line for a new switch.
const Switch switches[] = {
    { "toggleSmartQuoteSubstitution", qv::SmartQuoteSubstitutionEnabledKey },
    { "toggleSmartInsertDelete", qv::SmartInsertDeleteEnabledKey },
    { "toggleContinuousSpellChecking", qv::ContinuousSpellCheckingEnabledKey },
    { "toggleGrammarChecking", qv::GrammarCheckingEnabledKey },
    { "toggleAutomaticLinkDetection", qv::AutomaticLinkDetectionEnabledKey },
    { "toggleAutomaticSpellingCorrection", qv::AutomaticSpellingCorrectionEnabledKey },
    { "toggleAutomaticTextReplacement", qv::AutomaticTextReplacementEnabledKey },
    { "toggleAutomaticDashSubstitution", qv::AutomaticDashSubstitutionEnabledKey },
};

// Takes the bare key, while writeSwitch needs a key path. A missing value is null, which toBool
// turns into false.
bool readSwitch(const QString& key)
{
    return qv::UserDefaultsController::sharedUserDefaultsController().valueForValuesKey(key).toBool();
}

// The key path is the key behind "values.", so a key "K" is written to "values.K", the same value
// readSwitch finds under "K". The result is true whether or not the value changed, so callers
// can't learn from it.
bool writeSwitch(const QString& key, bool enabled)
{
    qv::UserDefaultsController::sharedUserDefaultsController().setValueForKeyPath(enabled, QStringLiteral("values.") + key);
    return true;
}

} // namespace

void QuorvelController::registerTextCheckingActions()
{
    for (const Switch& toggle : switches) {
        const QString& key = toggle.key;
        // The lambda holds its own copy of the key, not a reference to the loop's variable. It
        // reads the switch when the action fires, so each use flips the value of that moment, even
        // if a setter or another writer changed it since registration.
        addActionHandler(QString::fromLatin1(toggle.action), [key](QObject*) { writeSwitch(key, !readSwitch(key)); });
    }
}

// Used here to refresh check marks: an item whose action is in the table gets On or Off from the
// current default. An item that matches no row keeps its state, and the answer is true for both,
// so no item is disabled here.
bool QuorvelController::validateMenuItem(qv::MenuItem& item)
{
    for (const Switch& toggle : switches) {
        if (item.action() == QLatin1String(toggle.action))
            item.setState(readSwitch(toggle.key) ? qv::ControlState::On : qv::ControlState::Off);
    }
    return true;
}

// These getters keep no copy in the controller; each call reads the default again, so a change
// made through the menu shows at the next call.
bool QuorvelController::smartQuoteSubstitutionEnabled() const { return readSwitch(qv::SmartQuoteSubstitutionEnabledKey); }
bool QuorvelController::smartInsertDeleteEnabled() const { return readSwitch(qv::SmartInsertDeleteEnabledKey); }
bool QuorvelController::isContinuousSpellCheckingEnabled() const { return readSwitch(qv::ContinuousSpellCheckingEnabledKey); }
bool QuorvelController::isGrammarCheckingEnabled() const { return readSwitch(qv::GrammarCheckingEnabledKey); }
bool QuorvelController::isAutomaticLinkDetectionEnabled() const { return readSwitch(qv::AutomaticLinkDetectionEnabledKey); }
bool QuorvelController::isAutomaticSpellingCorrectionEnabled() const { return readSwitch(qv::AutomaticSpellingCorrectionEnabledKey); }
bool QuorvelController::isAutomaticTextReplacementEnabled() const { return readSwitch(qv::AutomaticTextReplacementEnabledKey); }
bool QuorvelController::isAutomaticDashSubstitutionEnabled() const { return readSwitch(qv::AutomaticDashSubstitutionEnabledKey); }

// The setters take the same path as the menu actions, so both kinds of change go through the
// shared defaults controller. Setting a switch to the value it has still writes it.
bool QuorvelController::setSmartQuoteSubstitutionEnabled(bool enabled) { return writeSwitch(qv::SmartQuoteSubstitutionEnabledKey, enabled); }
bool QuorvelController::setSmartInsertDeleteEnabled(bool enabled) { return writeSwitch(qv::SmartInsertDeleteEnabledKey, enabled); }
bool QuorvelController::setContinuousSpellCheckingEnabled(bool enabled) { return writeSwitch(qv::ContinuousSpellCheckingEnabledKey, enabled); }
bool QuorvelController::setGrammarCheckingEnabled(bool enabled) { return writeSwitch(qv::GrammarCheckingEnabledKey, enabled); }
bool QuorvelController::setAutomaticLinkDetectionEnabled(bool enabled) { return writeSwitch(qv::AutomaticLinkDetectionEnabledKey, enabled); }
bool QuorvelController::setAutomaticSpellingCorrectionEnabled(bool enabled) { return writeSwitch(qv::AutomaticSpellingCorrectionEnabledKey, enabled); }
bool QuorvelController::setAutomaticTextReplacementEnabled(bool enabled) { return writeSwitch(qv::AutomaticTextReplacementEnabledKey, enabled); }
bool QuorvelController::setAutomaticDashSubstitutionEnabled(bool enabled) { return writeSwitch(qv::AutomaticDashSubstitutionEnabledKey, enabled); }
