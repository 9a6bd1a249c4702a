/*
 * Checks the settings' starting values, how they give way to stored ones, and how the update
 * service keeps its own settings. QuorvelController::initialize() provides the starting values
 * through the shared defaults controller. In these tests preference() answers with a stored value
 * first and the starting value otherwise, while reading defaults() directly does not show the
 * starting values. They are tied to the store in use, so initialize() has to run again once the
 * standard store is replaced.
 */
#include "ShellTestSupport.h"

#include "QuorvelApp/shell/app/SoftwareUpdateService.h"

namespace {

using InitialValues = ShellTest;

TEST_F(InitialValues, AreTheTwentyEightOfTheTable)
{
    const qv::ValueDictionary rtfImport { { QStringLiteral("public.rtf"), QStringLiteral("com.quorvel.Automator.RTFImportAction") } };
    const qv::ValueDictionary rtfExport { { QStringLiteral("public.rtf"), QStringLiteral("com.quorvel.Automator.RTFExportAction") } };
    // All keys but the last are spelled out instead of taken from their constants. A changed key
    // string would leave users' stored settings unread, and it fails here.
    const std::vector<std::pair<QString, qv::Value>> table {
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
        { QStringLiteral("QVPreferredImporters"), rtfImport },
        { QStringLiteral("QVPreferredExporters"), rtfExport },
        { QStringLiteral("QXShowWelcomeWindow"), true },
        { QStringLiteral("QXShowTextFileOutlinesInProjectView"), true },
        { QStringLiteral("QXTogglingSidebarsChangesWindowSize"), true },
        { QStringLiteral("BKSoftwareUpdateFrequencyKey"), qint64(2) },
        { qv::SoftwareUpdateService::sendsSystemProfileKey, true },
    };
    const qv::ValueDictionary initial = qv::UserDefaultsController::sharedUserDefaultsController().initialValues();
    // The size closes the gap the loop leaves: the loop finds missing or wrong entries, and the
    // count of 28 rules out extra ones.
    EXPECT_EQ(initial.size(), 28);
    for (const auto& [key, expected] : table) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(initial.value(key), expected);
        // The value is read a second time the way the program sees it, to show that nothing stored
        // gets in front of the starting value.
        const qv::Value seen = preference(key);
        EXPECT_EQ(seen, expected);
        // Booleans stay booleans and numbers stay integers for the controls bound to them.
        EXPECT_EQ(seen.kind(), expected.kind());
    }
    // Grammar checking has no initial value: it starts off.
    EXPECT_TRUE(preference(QStringLiteral("QVGrammarCheckingEnabled")).isNull());
}

TEST_F(InitialValues, AreNeverStoredAndGiveWayToStoredValues)
{
    EXPECT_TRUE(defaults().persistentDomain().isEmpty());
    EXPECT_TRUE(defaults().objectForKey(QStringLiteral("QVReturnStyleShortcutEnabled")).isNull());
    // The starting value is true, yet the store answers false, because a key it does not hold
    // reads as false. Code that wants the starting value must not ask the store directly.
    EXPECT_FALSE(defaults().boolForKey(QXShowWelcomeWindow));

    defaults().setBool(false, QXShowWelcomeWindow);
    defaults().setInteger(4, BKSoftwareUpdateFrequencyKey);
    // A stored false wins over a starting true, so what counts is that a value is stored, not what
    // it is. In the same way the stored 4 replaces the starting 2.
    EXPECT_EQ(preference(QXShowWelcomeWindow), qv::Value(false));
    EXPECT_EQ(preference(BKSoftwareUpdateFrequencyKey), qv::Value(qint64(4)));
    // Only the two values set above are in the store; the other starting values have not been
    // written along with them.
    EXPECT_EQ(defaults().persistentDomain().size(), 2);

    // Running the class set-up again for the same controller changes nothing.
    QuorvelController::initialize();
    EXPECT_EQ(preference(QXShowWelcomeWindow), qv::Value(false));
    EXPECT_EQ(defaults().persistentDomain().size(), 2);
}

TEST_F(InitialValues, ReachAControllerMadeForANewStore)
{
    // The new store is backed by another file and has no starting values yet, so the setting reads
    // as null until the set-up runs for it.
    qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(scratch.filePath(QStringLiteral("other.defaults"))));
    EXPECT_TRUE(preference(QXShowWelcomeWindow).isNull());
    QuorvelController::initialize();
    EXPECT_EQ(preference(QXShowWelcomeWindow), qv::Value(true));
}

TEST_F(InitialValues, TheUpdateServiceKeepsItsSettingsInTheStore)
{
    auto controller = makeController();
    // The service is reached by reference through the controller, which therefore has to stay
    // alive for the whole test.
    qv::SoftwareUpdateService& updater = controller->updater();
    EXPECT_EQ(updater.feedURL().scheme(), QStringLiteral("https"));
    EXPECT_EQ(updater.feedURL().path(), QStringLiteral("/downloads/quorvel4.xml"));
    EXPECT_TRUE(updater.sendsSystemProfile());
    // Nothing has been stored for the interval, so the service falls back on its own default.
    EXPECT_EQ(updater.updateCheckInterval(), qv::SoftwareUpdateService::defaultCheckInterval);
    EXPECT_TRUE(updater.automaticallyChecksForUpdates());

    updater.setUpdateCheckInterval(604800);
    updater.setAutomaticallyChecksForUpdates(false);
    EXPECT_EQ(updater.updateCheckInterval(), 604800);
    EXPECT_FALSE(updater.automaticallyChecksForUpdates());
    // Reading the key straight from the store shows that the setter writes through and does not
    // just remember the interval. The value is compared as a floating-point number, though it was
    // set from an integer.
    EXPECT_EQ(defaults().objectForKey(qv::SoftwareUpdateService::checkIntervalKey), qv::Value(604800.0));
    // A check asked for directly still gives an answer after automatic checks have been turned
    // off.
    EXPECT_FALSE(updater.checkForUpdates().isEmpty());
}

} // namespace
