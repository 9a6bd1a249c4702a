// Spelling marks, corrections from the context menu, learnt words, and the substitutions made while
// typing.

#include "TextViewTestSupport.h"

#include "platform/foundation/UserDefaultsController.h"
#include "platform/ui/textview/SpellChecker.h"

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

using namespace qv;
using namespace qv::test;

namespace {

// The shared checker keeps the learnt words of these tests in a folder of their own.
QTemporaryDir& userFolder()
{
    static QTemporaryDir folder;
    return folder;
}
const bool userDictionarySet = [] {
    SpellChecker::setSharedUserDictionaryPath(userFolder().filePath(QStringLiteral("Spelling/en_US.dic")));
    return true;
}();

bool isMarked(TextView& view, Range word)
{
    Range run;
    Value state = view.layoutManager()->temporaryAttribute(SpellingStateAttributeName, word.location, &run);
    return state.toInteger() == SpellingStateSpellingFlag && run.location <= word.location && run.end() >= word.end();
}

QAction* actionTitled(QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

} // namespace

TEST(TextCheckerTests, AMisspeltWordIsUnderlinedAndCorrectedFromTheContextMenu)
{
    ASSERT_TRUE(SpellChecker::shared().isAvailable()) << "hunspell-en-us is not installed (scripts/setup)";
    ShownTextView shown;
    shown.view->textChecker().setContinuousSpellCheckingEnabled(true);
    shown.type(QStringLiteral("The wheather is fine. "));
    EXPECT_EQ(shown.text(), QStringLiteral("The wheather is fine. "));
    EXPECT_TRUE(isMarked(*shown.view, { 4, 8 }));
    EXPECT_FALSE(isMarked(*shown.view, { 0, 3 }));
    EXPECT_FALSE(isMarked(*shown.view, { 16, 4 }));

    std::unique_ptr<QMenu> menu(shown.view->menuForPoint(shown.pointOfCharacter(6)));
    QAction* weather = actionTitled(*menu, QStringLiteral("weather"));
    ASSERT_NE(weather, nullptr);
    weather->trigger();
    turnEventLoop();
    EXPECT_EQ(shown.text(), QStringLiteral("The weather is fine. "));
    EXPECT_FALSE(isMarked(*shown.view, { 4, 7 }));
    // The correction is an undo step of its own.
    shown.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown.text(), QStringLiteral("The wheather is fine. "));
}

TEST(TextCheckerTests, ALearntWordIsKeptInTheUsersDictionary)
{
    ShownTextView shown(QStringLiteral("Quorvelian prose"));
    shown.view->textChecker().setContinuousSpellCheckingEnabled(true);
    shown.view->textChecker().checkSpellingInRange({ 0, 16 });
    ASSERT_TRUE(isMarked(*shown.view, { 0, 10 }));
    std::unique_ptr<QMenu> menu(shown.view->menuForPoint(shown.pointOfCharacter(2)));
    QAction* learn = actionTitled(*menu, QStringLiteral("Learn Spelling"));
    ASSERT_NE(learn, nullptr);
    learn->trigger();
    EXPECT_FALSE(isMarked(*shown.view, { 0, 10 }));
    QFile dictionary(SpellChecker::shared().userDictionaryPath());
    ASSERT_TRUE(dictionary.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dictionary.readAll().split('\n').contains("Quorvelian"));
    // A checker started later reads it back.
    SpellChecker later(QStringLiteral("en_US"), { QStringLiteral("/usr/share/hunspell") }, SpellChecker::shared().userDictionaryPath());
    EXPECT_TRUE(later.checkWord(QStringLiteral("Quorvelian")));
    EXPECT_FALSE(later.checkWord(QStringLiteral("Quorvelianz")));
    SpellChecker::shared().unlearnWord(QStringLiteral("Quorvelian"));
}

TEST(TextCheckerTests, SubstitutionsFollowTheirSwitches)
{
    struct Case {
        const char* name;
        void (TextChecker::*set)(bool);
        QString typed;
        QString on;
        QString off;
    };
    const Case cases[] = {
        { "smart quotes", &TextChecker::setAutomaticQuoteSubstitutionEnabled, QStringLiteral("\"It's\" 'so'"),
            QStringLiteral("“It’s” ‘so’"), QStringLiteral("\"It's\" 'so'") },
        { "smart dashes", &TextChecker::setAutomaticDashSubstitutionEnabled, QStringLiteral("a--b"), QStringLiteral("a—b"),
            QStringLiteral("a--b") },
        { "text replacement", &TextChecker::setAutomaticTextReplacementEnabled, QStringLiteral("see (c) "), QStringLiteral("see © "),
            QStringLiteral("see (c) ") },
        { "spelling correction", &TextChecker::setAutomaticSpellingCorrectionEnabled, QStringLiteral("I saw teh cat "),
            QStringLiteral("I saw the cat "), QStringLiteral("I saw teh cat ") },
    };
    for (const Case& test : cases) {
        for (bool enabled : { true, false }) {
            ShownTextView shown;
            (shown.view->textChecker().*test.set)(enabled);
            shown.type(test.typed);
            EXPECT_EQ(shown.text(), enabled ? test.on : test.off) << test.name << " " << enabled;
        }
    }
}

TEST(TextCheckerTests, SwitchesStartFromTheUserDefaults)
{
    auto& controller = UserDefaultsController::sharedUserDefaultsController();
    const ValueDictionary saved = controller.initialValues();
    ValueDictionary initial = saved;
    initial.insert(ContinuousSpellCheckingEnabledKey, false);
    initial.insert(SmartQuoteSubstitutionEnabledKey, true);
    initial.insert(AutomaticDashSubstitutionEnabledKey, true);
    controller.setInitialValues(initial);
    TextView view;
    EXPECT_FALSE(view.textChecker().isContinuousSpellCheckingEnabled());
    EXPECT_TRUE(view.textChecker().isAutomaticQuoteSubstitutionEnabled());
    EXPECT_TRUE(view.textChecker().isAutomaticDashSubstitutionEnabled());
    EXPECT_TRUE(view.textChecker().isAutomaticTextReplacementEnabled());
    view.doCommandBySelector(QStringLiteral("toggleAutomaticDashSubstitution:"));
    EXPECT_FALSE(view.textChecker().isAutomaticDashSubstitutionEnabled());
    controller.setInitialValues(saved);
}
