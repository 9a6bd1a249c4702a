/*
 * Builds the dictionaries of starting preferences. The main one nests the import and export
 * dictionaries under their own keys, so the three are handed over as one value. Each call builds a
 * fresh result and stores nothing.
 */
#include "QuorvelApp/shell/app/QuorvelDefaults.h"

#include "QuorvelApp/shell/app/SoftwareUpdateService.h"

namespace QuorvelDefaults {

qv::ValueDictionary defaultImportPreferences()
{
    return { { QStringLiteral("public.rtf"), QStringLiteral("com.quorvel.Automator.RTFImportAction") } };
}

// Uses the same type identifier as the import dictionary but names another action, so the two
// can't be merged into one dictionary without one entry replacing the other.
qv::ValueDictionary defaultExportPreferences()
{
    return { { QStringLiteral("public.rtf"), QStringLiteral("com.quorvel.Automator.RTFExportAction") } };
}

qv::ValueDictionary initialValues()
{
    // A key left out here stays null until something is stored. That matters for
    // QXDidShowWhatsNew40: chooseLaunchWindow tests for null, and even an initial false would
    // count as an answer and lead straight to the welcome rule. The update service's profile
    // setting needs its entry, because its getter has no fallback and would read null as false.
    return {
        { QStringLiteral("QVCompleteSceneIntros"), true },
        { QStringLiteral("QVCompleteLocations"), true },
        { QStringLiteral("QVCompleteTimes"), true },
        { QStringLiteral("QVCompleteCharacters"), true },
        { QStringLiteral("QVCompleteExtensions"), true },
        { QStringLiteral("QVCompleteTransitions"), true },
        { QStringLiteral("QVReturnStyleShortcutEnabled"), true },
        { QStringLiteral("QVTabStyleShortcutEnabled"), true },
        { QStringLiteral("QVTypewriterScrollingEnabled"), false },
        { QStringLiteral("QVDocumentTemplateOption"), qint64(0) },
        { QStringLiteral("QVContinuousSpellCheckingEnabled"), true },
        { QStringLiteral("QVSmartInsertDeleteEnabled"), true },
        { QStringLiteral("QVSmartQuoteSubstitutionEnabled"), false },
        { QStringLiteral("QVAutomaticLinkDetectionEnabled"), false },
        { QStringLiteral("QVAutomaticSpellingCorrectionEnabled"), true },
        { QStringLiteral("QVAutomaticDashSubstitutionEnabled"), false },
        { QStringLiteral("QVAutomaticTextReplacementEnabled"), true },
        { QStringLiteral("QVApplyStyleOnCreate"), true },
        { QStringLiteral("QVRunImportAssistant"), true },
        { QStringLiteral("QVRunExportAssistant"), true },
        { QStringLiteral("QVExportShouldMirrorProjectFolders"), false },
        { QVPreferredImporters, defaultImportPreferences() },
        { QVPreferredExporters, defaultExportPreferences() },
        { QXShowWelcomeWindow, true },
        { QStringLiteral("QXShowTextFileOutlinesInProjectView"), true },
        { QStringLiteral("QXTogglingSidebarsChangesWindowSize"), true },
        { BKSoftwareUpdateFrequencyKey, qint64(2) },
        { qv::SoftwareUpdateService::sendsSystemProfileKey, true },
    };
}

} // namespace QuorvelDefaults
