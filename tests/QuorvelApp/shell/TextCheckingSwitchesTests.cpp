// The application-wide text-checking switches: the menu's toggles work with no project open and show
// their state, and a switch turned anywhere reaches every open text view at once.

#include "ShellTestSupport.h"

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/pages/textpages/QVPageController.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "platform/text/TextStorage.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/textview/TextChecker.h"

#include <QApplication>

namespace {

using TextChecking = ShellTest;

// One row for each switch: the action a menu item sends, the preference it flips, and the value
// expected before anything is toggled.
struct Toggle {
    const char* action;
    // Binding a reference does not read the key, so building this table at start-up does not
    // depend on whether the key string has been constructed yet.
    const QString& key;
    bool initial;
};

// The initial values are mixed on purpose of coverage: the test below sees switches go from off to
// on as well as from on to off.
const Toggle toggles[] = {
    { "toggleSmartQuoteSubstitution", qv::SmartQuoteSubstitutionEnabledKey, false },
    { "toggleSmartInsertDelete", qv::SmartInsertDeleteEnabledKey, true },
    { "toggleContinuousSpellChecking", qv::ContinuousSpellCheckingEnabledKey, true },
    { "toggleGrammarChecking", qv::GrammarCheckingEnabledKey, false },
    { "toggleAutomaticLinkDetection", qv::AutomaticLinkDetectionEnabledKey, false },
    { "toggleAutomaticSpellingCorrection", qv::AutomaticSpellingCorrectionEnabledKey, true },
    { "toggleAutomaticTextReplacement", qv::AutomaticTextReplacementEnabledKey, true },
    { "toggleAutomaticDashSubstitution", qv::AutomaticDashSubstitutionEnabledKey, false },
};

// A text shown in a scrolling page view, as an editor shows it.
std::unique_ptr<QVPageController> openEditor(const QString& text)
{
    // Builds the page controller with its text already in place before the scroll view is
    // attached. The caller owns the result and must keep it while using its text views.
    auto editor = std::make_unique<QVPageController>();
    editor->textStorage().replaceCharactersInRange({ 0, 0 }, text);
    editor->setScrollView(new QXScalingScrollView);
    editor->setViewMode(0);
    editor->scrollView()->resize(500, 300);
    return editor;
}

// Checks preference and item state before and after each toggle. For toggleSmartInsertDelete that
// means true and On, then false and Off.
TEST_F(TextChecking, WithNoProjectOpenEachToggleFlipsItsSwitchAndItsItemShowsTheState)
{
    auto controller = makeController();
    EXPECT_FALSE(controller->isGrammarCheckingEnabled()) << "grammar has no initial value: off";
    for (const Toggle& toggle : toggles) {
        const QString action = QString::fromLatin1(toggle.action);
        EXPECT_EQ(preference(toggle.key).toBool(), toggle.initial) << toggle.action;
        // The item stands in no menu; validateMenuItem() sets its state from the preference, so it
        // has to be called again after the toggle for the new state to show.
        qv::MenuItem item(QStringLiteral("Switch"), action);
        EXPECT_TRUE(controller->validateMenuItem(item));
        EXPECT_EQ(item.state(), toggle.initial ? qv::ControlState::On : qv::ControlState::Off) << toggle.action;

        // With a null target the application looks for a receiver itself, and with no window made
        // by this test the search ends at its delegate.
        ASSERT_TRUE(qv::Application::shared().sendAction(action, nullptr, nullptr)) << "the application delegate answers " << toggle.action;
        EXPECT_EQ(preference(toggle.key).toBool(), !toggle.initial) << toggle.action;
        EXPECT_TRUE(controller->validateMenuItem(item));
        EXPECT_EQ(item.state(), toggle.initial ? qv::ControlState::Off : qv::ControlState::On) << "the item shows the new state";
    }
    qv::MenuItem other(QStringLiteral("Anything"), QStringLiteral("showHelp"));
    EXPECT_TRUE(controller->validateMenuItem(other)) << "every item that reaches the delegate is enabled";
}

// Turns switches by three routes, a view's own action, an action sent to the controller and a
// direct write to the preference, and expects open views to follow each.
TEST_F(TextChecking, ASwitchTurnedInOneEditorReachesEveryOpenTextView)
{
    auto controller = makeController();
    auto first = openEditor("One text.");
    auto second = openEditor("Another text.");
    auto* firstView = dynamic_cast<QXRolloverTextView*>(first->firstTextView());
    qv::TextView* secondView = second->firstTextView();
    ASSERT_TRUE(firstView && secondView);
    // The switch must start off, or finding it on later would prove nothing.
    ASSERT_FALSE(secondView->textChecker().isAutomaticQuoteSubstitutionEnabled());

    // The view's own toggle goes to the application.
    ASSERT_TRUE(firstView->tryToPerform(QStringLiteral("toggleAutomaticQuoteSubstitution"), nullptr));
    // The view's action has another name than the menu's toggleSmartQuoteSubstitution, yet both
    // flip this one preference.
    EXPECT_TRUE(preference(qv::SmartQuoteSubstitutionEnabledKey).toBool());
    EXPECT_TRUE(firstView->textChecker().isAutomaticQuoteSubstitutionEnabled());
    EXPECT_TRUE(secondView->textChecker().isAutomaticQuoteSubstitutionEnabled()) << "the other open view follows";

    // The menu with no editor involved reaches them as well; typing shows it.
    ASSERT_TRUE(qv::Application::shared().sendAction(QStringLiteral("toggleContinuousSpellChecking"), controller.ptr(), nullptr));
    // Spell checking starts on, so one toggle leaves it off in both views.
    EXPECT_FALSE(firstView->textChecker().isContinuousSpellCheckingEnabled());
    EXPECT_FALSE(secondView->textChecker().isContinuousSpellCheckingEnabled());
    // No action is sent here, so the views must be following the preference itself.
    qv::UserDefaultsController::sharedUserDefaultsController().setValueForKeyPath(true, QStringLiteral("values.") + qv::AutomaticDashSubstitutionEnabledKey);
    EXPECT_TRUE(secondView->textChecker().isAutomaticDashSubstitutionEnabled());
}

} // namespace
