// Words typed into a Novel's manuscript with the checking switches as the program starts them: automatic correction
// mends a slip of a finger and leaves the words a writer typed on purpose (accented ones) as typed, with
// the American and with the British dictionary.

#include "NovelWindowSupport.h"

#include "platform/ui/textview/SpellChecker.h"

#include "support/PendingGuesses.h"
#include "support/WriterLocale.h"

using namespace windowtest;

namespace {

class ManuscriptSpellingWindow : public NovelWindowFixture {
protected:
    const LaunchPreferences launched;
};

TEST_F(ManuscriptSpellingWindow, AccentedWordsStayAsTypedWhileASlipIsCorrected)
{
    for (const char* locale : { "en_US", "en_GB" }) {
        const WriterLocale writer { QString::fromLatin1(locale) };
        ASSERT_EQ(qv::SpellChecker::shared().language(), QLatin1String(locale)) << "hunspell-en-us and hunspell-en-gb are installed by scripts/setup";
        MainWindowController* window = novelWithManuscriptShown();
        ASSERT_TRUE(window) << locale;
        qv::TextView& view = *editorOf(*window)->firstTextView();
        clickIntoText(view);
        qv::MenuItem* correction = menuItemOf(*window, "toggleAutomaticSpellingCorrection");
        ASSERT_TRUE(correction);
        EXPECT_EQ(correction->state(), qv::ControlState::On) << "correction is on from the start";

        pressOnKeyboard(*window, Qt::Key_End, Qt::ControlModifier);
        const qint64 start = view.selectedRange().location;
        typeOnKeyboard(*window, QStringLiteral("He was naïve maïs oï and teh "));
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.string().mid(start).contains(QStringLiteral("and the")); }, qvtest::GuessesTimeout))
            << locale << ": the slip is corrected: " << view.string().mid(start).toStdString();
        ASSERT_TRUE(qvtest::waitForPendingGuesses());
        QCoreApplication::processEvents();
        EXPECT_EQ(view.string().mid(start), QStringLiteral("He was naïve maïs oï and the ")) << locale;

        window->document()->updateChangeCount(qv::DocumentChangeType::Cleared);
        window->window()->close();
        QCoreApplication::processEvents();
    }
}

} // namespace
