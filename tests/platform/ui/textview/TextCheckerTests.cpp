// Spelling marks, corrections from the context menu, learnt words, and the substitutions made while
// typing.

#include "TextViewTestSupport.h"

#include "platform/foundation/UserDefaultsController.h"
#include "platform/foundation/LanguageAlphabet.h"
#include "platform/ui/textview/SpellChecker.h"
#include "platform/ui/textview/TypingSlip.h"
#include "support/PendingGuesses.h"
#include "support/TypedCharacters.h"
#include "support/WriterLocale.h"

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

using qvtest::GuessesTimeout;

// Returns once every guess asked for so far has been answered.
void waitForPendingGuesses() { ASSERT_TRUE(qvtest::waitForPendingGuesses()); }

// A view that checks and corrects spelling as the user types.
struct CorrectingTextView : ShownTextView {
    CorrectingTextView()
    {
        view->textChecker().setContinuousSpellCheckingEnabled(true);
        view->textChecker().setAutomaticSpellingCorrectionEnabled(true);
    }
    // Keys sent at once, without turning the event loop between them (a fast typist).
    void typeAtOnce(const QString& characters) { qvtest::typeCharacters(view.get(), characters); }
};

} // namespace

TEST(TextCheckerTests, TheDictionaryFollowsTheWritersLocale)
{
    // Only the files' presence counts in choosing.
    QTemporaryDir folder;
    const auto touch = [&](const QString& name) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    for (const char* name : { "en_US", "en_GB", "de_DE", "es_MX" }) {
        touch(QLatin1String(name) + QLatin1String(".aff"));
        touch(QLatin1String(name) + QLatin1String(".dic"));
    }
    // A dictionary without its affix file is no dictionary.
    touch(QStringLiteral("fr_FR.dic"));
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {
        { "en_GB", "en_GB" }, // the writer's own country
        { "en_US", "en_US" },
        { "en_IE", "en_US" }, // no Irish dictionary: the language's main one
        { "de_AT", "de_DE" },
        { "es_AR", "es_MX" }, // the language's main country (Spain) has none either: another of the language
        { "fr_FR", "en_US" }, // nothing of the language
        { "C", "en_US" },
    };
    for (const auto& test : cases)
        EXPECT_EQ(SpellChecker::languageForLocale(QLocale(QLatin1String(test.locale)), { folder.path() }), QLatin1String(test.language)) << test.locale;
}

TEST(TextCheckerTests, AWordTheWritersDictionaryAcceptsIsNeverCorrected)
{
    const struct {
        const char* locale;
        const char* dictionary;
        QString typed;
        QString expected;
        Range word;
        bool marked;
    } cases[] = {
        // British spelling with the British dictionary: kept, unmarked; a slip is still corrected.
        { "en_GB", "en_GB", QStringLiteral("The harbour was grey "), QStringLiteral("The harbour was grey "), { 4, 7 }, false },
        { "en_GB", "en_GB", QStringLiteral("I saw teh colour "), QStringLiteral("I saw the colour "), { 10, 6 }, false },
        // With the American dictionary it is a slip.
        { "en_US", "en_US", QStringLiteral("The harbour was gray "), QStringLiteral("The harbor was gray "), { 4, 6 }, false },
        // No dictionary of the writer's language: marked, never turned into English.
        { "de_DE", "en_US", QStringLiteral("Sie und er "), QStringLiteral("Sie und er "), { 4, 3 }, true },
    };
    for (const auto& test : cases) {
        WriterLocale writer(QLatin1String(test.locale));
        ASSERT_EQ(SpellChecker::shared().language(), QLatin1String(test.dictionary))
            << test.locale << ": hunspell-en-gb and hunspell-en-us are installed by scripts/setup";
        CorrectingTextView shown;
        shown.typeAtOnce(test.typed);
        if (test.expected != test.typed) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return shown.text() == test.expected; }, GuessesTimeout)) << test.locale << " " << shown.text().toStdString();
        }
        waitForPendingGuesses();
        turnEventLoop();
        EXPECT_EQ(shown.text(), test.expected) << test.locale;
        EXPECT_EQ(isMarked(*shown.view, test.word), test.marked) << test.locale << " " << test.typed.toStdString();
    }
}

TEST(TextCheckerTests, OnlyASlipOfAFingerIsCorrectedNeverWhatWasTypedOnPurpose)
{
    const LanguageAlphabet english(QStringLiteral("en_US"));
    const struct {
        QString typed;
        QString guess;
        bool corrected;
    } cases[] = {
        { QStringLiteral("teh"), QStringLiteral("the"), true }, // two letters swapped
        { QStringLiteral("wrold"), QStringLiteral("world"), true },
        { QStringLiteral("harbour"), QStringLiteral("harbor"), true }, // a plain letter dropped
        { QStringLiteral("thw"), QStringLiteral("the"), true }, // a plain letter changed
        { QStringLiteral("wether"), QStringLiteral("whether"), true }, // a letter added
        { QStringLiteral("cafe"), QStringLiteral("café"), true }, // an accent added takes nothing away
        { QStringLiteral("naïve"), QStringLiteral("nave"), false }, // the accented letter dropped
        { QStringLiteral("maïs"), QStringLiteral("mas"), false },
        { QStringLiteral("maïs"), QStringLiteral("mais"), false }, // its accent taken off
        { QStringLiteral("nai\u0308ve"), QStringLiteral("naive"), false }, // a combining accent dropped
        { QStringLiteral("smørrebrød"), QStringLiteral("smørrebrd"), false }, // a letter of another language
        { QStringLiteral("oï"), QStringLiteral("o"), false },
        { QStringLiteral("ax"), QStringLiteral("a"), false }, // a word never shrinks to one or two letters
        { QStringLiteral("ofr"), QStringLiteral("of"), false },
        { QStringLiteral("tehm"), QStringLiteral("them"), true },
        { QStringLiteral("teh"), QStringLiteral("tea"), true },
        { QStringLiteral("tehy"), QStringLiteral("the"), false }, // two edits
    };
    for (const auto& test : cases)
        EXPECT_EQ(isSlipOfAFinger(test.typed, test.guess, english), test.corrected) << test.typed.toStdString() << " -> " << test.guess.toStdString();
    // What the language writes every day may be mended: "ä" is a German letter, not an English one.
    EXPECT_TRUE(isSlipOfAFinger(QStringLiteral("fräu"), QStringLiteral("frau"), LanguageAlphabet(QStringLiteral("de_DE"))));
    EXPECT_FALSE(isSlipOfAFinger(QStringLiteral("fräu"), QStringLiteral("frau"), english));
}

TEST(TextCheckerTests, AccentedWordsStayAsTypedWithEitherEnglishDictionary)
{
    const struct {
        const char* locale;
        bool naiveKnown; // the British dictionary lists "naïve"
    } dictionaries[] = { { "en_US", false }, { "en_GB", true } };
    for (const auto& dictionary : dictionaries) {
        WriterLocale writer(QLatin1String(dictionary.locale));
        ASSERT_EQ(SpellChecker::shared().language(), QLatin1String(dictionary.locale)) << "hunspell-en-gb and hunspell-en-us are installed by scripts/setup";
        CorrectingTextView shown;
        shown.typeAtOnce(QStringLiteral("He was naïve maïs oï teh "));
        // The slip is corrected; the words typed on purpose stay, marked where the dictionary does not know them.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.text().endsWith(QStringLiteral("the ")); }, GuessesTimeout)) << shown.text().toStdString();
        waitForPendingGuesses();
        turnEventLoop();
        EXPECT_EQ(shown.text(), QStringLiteral("He was naïve maïs oï the ")) << dictionary.locale;
        EXPECT_EQ(isMarked(*shown.view, { 7, 5 }), !dictionary.naiveKnown) << dictionary.locale;
        EXPECT_TRUE(isMarked(*shown.view, { 13, 4 })) << dictionary.locale;
    }
}

TEST(TextCheckerTests, AMisspeltWordIsMarkedAtOnceAndCorrectedWhenItsGuessesCome)
{
    ASSERT_TRUE(SpellChecker::shared().isAvailable()) << "hunspell-en-us is not installed (scripts/setup)";
    CorrectingTextView shown;
    shown.typeAtOnce(QStringLiteral("I saw teh "));
    // The keystroke that ended the word marked it; the guesses cannot have come yet.
    EXPECT_EQ(shown.text(), QStringLiteral("I saw teh "));
    EXPECT_TRUE(isMarked(*shown.view, { 6, 3 }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.text() == QStringLiteral("I saw the "); }, GuessesTimeout)) << shown.text().toStdString();
    EXPECT_FALSE(isMarked(*shown.view, { 6, 3 }));
    EXPECT_EQ(shown.selection(), (Range { 10, 0 }));
}

TEST(TextCheckerTests, ALateCorrectionIsMadeOnlyWhereTheWordIsAsTyped)
{
    ASSERT_TRUE(SpellChecker::shared().isAvailable()) << "hunspell-en-us is not installed (scripts/setup)";
    struct Case {
        const char* name;
        QString typed;
        QList<Qt::Key> keysAfter;
        QString typedAfter;
        QString expected;
        Range selection;
    };
    const Case cases[] = {
        // Typing on after the word keeps the insertion point after what was typed.
        { "typed on", QStringLiteral("I saw teh"), {}, QStringLiteral(" cat sat"), QStringLiteral("I saw the cat sat"), { 17, 0 } },
        // The word was changed before its guesses came: "ten" stays.
        { "word edited", QStringLiteral("I saw teh "), { Qt::Key_Backspace, Qt::Key_Backspace }, QStringLiteral("n "),
            QStringLiteral("I saw ten "), { 10, 0 } },
        // The word is being typed again (its ending space taken back): left alone.
        { "word reopened", QStringLiteral("I saw teh "), { Qt::Key_Backspace }, {}, QStringLiteral("I saw teh"), { 9, 0 } },
        // The word was deleted.
        { "word deleted", QStringLiteral("I saw teh "), { Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace },
            QStringLiteral("X"), QStringLiteral("I saw X"), { 7, 0 } },
    };
    for (const Case& test : cases) {
        CorrectingTextView shown;
        shown.typeAtOnce(test.typed);
        for (Qt::Key key : test.keysAfter)
            QTest::keyClick(shown.view.get(), key);
        shown.typeAtOnce(test.typedAfter);
        waitForPendingGuesses();
        turnEventLoop();
        EXPECT_EQ(shown.text(), test.expected) << test.name;
        EXPECT_EQ(shown.selection(), test.selection) << test.name;
    }
}

TEST(TextCheckerTests, CapitalisedWordsTheDictionaryDoesNotKnowAreLeftAsTypedAndMarked)
{
    ASSERT_TRUE(SpellChecker::shared().isAvailable()) << "hunspell-en-us is not installed (scripts/setup)";
    struct Case {
        QString typed;
        Range name;
    };
    // Each is one slip away from a dictionary word ("Marne", "Dover").
    const Case cases[] = {
        { QStringLiteral("Maren walked home "), { 0, 5 } },
        { QStringLiteral("She met Maren there "), { 8, 5 } },
        { QStringLiteral("A letter from Dovre came "), { 14, 5 } },
    };
    for (const Case& test : cases) {
        CorrectingTextView shown;
        shown.typeAtOnce(test.typed);
        waitForPendingGuesses();
        turnEventLoop();
        EXPECT_EQ(shown.text(), test.typed);
        EXPECT_TRUE(isMarked(*shown.view, test.name)) << test.typed.toStdString();
    }
    // A lower-case slip in the same sentence is still corrected.
    CorrectingTextView shown;
    shown.typeAtOnce(QStringLiteral("Maren saw teh "));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.text() == QStringLiteral("Maren saw the "); }, GuessesTimeout)) << shown.text().toStdString();
}

TEST(TextCheckerTests, AViewDestroyedWhileItsGuessesArePendingIsLeftAlone)
{
    ASSERT_TRUE(SpellChecker::shared().isAvailable()) << "hunspell-en-us is not installed (scripts/setup)";
    auto shown = std::make_unique<CorrectingTextView>();
    shown->typeAtOnce(QStringLiteral("teh wrold "));
    shown.reset();
    waitForPendingGuesses();
    // The checker still answers the views that live.
    CorrectingTextView other;
    other.typeAtOnce(QStringLiteral("teh "));
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.text() == QStringLiteral("the "); }, GuessesTimeout)) << other.text().toStdString();
}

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
            // A spelling correction comes once the guesses have been made on another thread.
            const QString expected = enabled ? test.on : test.off;
            static_cast<void>(QTest::qWaitFor([&] { return shown.text() == expected; }, GuessesTimeout));
            EXPECT_EQ(shown.text(), expected) << test.name << " " << enabled;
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
