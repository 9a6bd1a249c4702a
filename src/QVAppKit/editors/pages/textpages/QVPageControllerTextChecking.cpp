// The eight text-checking switches live in the user defaults, so that a switch turned in one editor, or
// from the menu with no editor open, reaches every text view of every open project: each page controller
// follows them and hands them to the views it shows.

#include "QVAppKit/editors/pages/textpages/QVPageController.h"

#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "platform/foundation/UserDefaultsController.h"
#include "platform/ui/textview/TextChecker.h"
#include "platform/ui/textview/TextView.h"

namespace {

const QStringList& textCheckingKeys()
{
    static const QStringList keys { qv::SmartQuoteSubstitutionEnabledKey, qv::SmartInsertDeleteEnabledKey, qv::ContinuousSpellCheckingEnabledKey,
        qv::GrammarCheckingEnabledKey, qv::AutomaticLinkDetectionEnabledKey, qv::AutomaticSpellingCorrectionEnabledKey,
        qv::AutomaticTextReplacementEnabledKey, qv::AutomaticDashSubstitutionEnabledKey };
    return keys;
}

} // namespace

void QVPageController::observeTextCheckingDefaults()
{
    auto& defaults = qv::UserDefaultsController::sharedUserDefaultsController();
    for (const QString& key : textCheckingKeys()) {
        m_textCheckingObservations.push_back(
            defaults.observe(QStringLiteral("values.") + key, 0, [this](qv::Object&, const qv::KeyValueChange&) { applyTextCheckingDefaults(); }));
    }
}

void QVPageController::applyTextCheckingDefaults()
{
    // Every view shown: the scrolling view, or the pages' bodies, headers and footers. Views made later
    // read the switches when they are made.
    if (QXScalingScrollView* scroll = scrollView()) {
        for (qv::TextView* view : scroll->findChildren<qv::TextView*>())
            view->textChecker().applyUserDefaults();
    }
}
