// A writer's first words in a new project, typed through the window: a text added from the Project menu
// counts towards the project's words at the foot of the window, and a character's name the dictionary
// does not know, or a British writer's spelling, stays as typed.

#include "WindowTestSupport.h"

#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"
#include "QuorvelApp/window/main/ProjectSidebarController.h"

#include "QVRDF/RDFModel.h"

#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/textview/SpellChecker.h"

#include "support/WriterLocale.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using windowtest::WindowFixture;

class NewProjectWritingTest : public WindowFixture {
protected:
    // Project > New Text File, its title kept, then a click into the text it shows.
    qv::TextView* addTextAndClickIntoIt(MainWindowController& window)
    {
        auto* sidebar = dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart));
        EXPECT_TRUE(sidebar);
        if (!sidebar)
            return nullptr;
        QTreeView& outline = *sidebar->outlineController()->outlineView();
        chooseMenuItem(window, "addTextFile");
        QLineEdit* title = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (title = outline.findChild<QLineEdit*>()) && title->isVisible(); }, 2000));
        if (title)
            QTest::keyClick(title, Qt::Key_Return);
        QCoreApplication::processEvents();
        const QModelIndex row = outline.currentIndex();
        QTest::mouseClick(outline.viewport(), Qt::LeftButton, Qt::NoModifier, outline.visualRect(row).center());
        qv::TextView* text = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (text = textViewOfPane(window.currentEditor())) != nullptr; }, 3000)) << "the new text is shown";
        if (text)
            QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        return text;
    }
    static QString placardText(MainWindowController& window)
    {
        qv::ViewController* part = window.partController(MainWindowStatusBarPart);
        auto* placard = part ? qobject_cast<QLabel*>(part->view()) : nullptr;
        return placard ? placard->text() : QString();
    }
};

TEST_F(NewProjectWritingTest, WordsTypedIntoANewTextCountTowardsTheProject)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    EXPECT_EQ(placardText(window), "0 total words");
    qv::TextView* text = addTextAndClickIntoIt(window);
    ASSERT_TRUE(text);
    QTest::keyClicks(text, "The lights came on one by one. ");
    EXPECT_TRUE(QTest::qWaitFor([&] { return placardText(window) == "7 total words"; }, 3000)) << placardText(window).toStdString();

    // A second text adds its own words.
    text = addTextAndClickIntoIt(window);
    ASSERT_TRUE(text);
    QTest::keyClicks(text, "Rain. ");
    EXPECT_TRUE(QTest::qWaitFor([&] { return placardText(window) == "8 total words"; }, 3000)) << placardText(window).toStdString();
}

TEST_F(NewProjectWritingTest, ACharactersNameIsNotCorrectedWithTheSwitchesAsTheyStart)
{
    if (!qv::SpellChecker::shared().isAvailable())
        GTEST_SKIP() << "no dictionary installed (scripts/setup)";
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    qv::TextView* text = addTextAndClickIntoIt(window);
    ASSERT_TRUE(text);
    // Correction is on from the start, as the menu says.
    qv::MenuItem* correction = menuItemOf(window, "toggleAutomaticSpellingCorrection");
    ASSERT_TRUE(correction);
    EXPECT_EQ(correction->state(), qv::ControlState::On);

    QTest::keyClicks(text, "Maren saw teh sea. ");
    EXPECT_TRUE(QTest::qWaitFor([&] { return text->string().contains("saw the sea"); }, 5000)) << "a slip is corrected: " << text->string().toStdString();
    EXPECT_TRUE(text->string().startsWith("Maren saw")) << text->string().toStdString();
}

// A British writer (LANG=en_GB.UTF-8) with the British dictionary installed: their spelling stays as
// typed, and a slip of the finger is still corrected.
TEST_F(NewProjectWritingTest, ABritishWritersSpellingStaysAsTyped)
{
    WriterLocale british(QStringLiteral("en_GB"));
    ASSERT_EQ(qv::SpellChecker::shared().language(), "en_GB") << "hunspell-en-gb is installed by scripts/setup";
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    qv::TextView* text = addTextAndClickIntoIt(window);
    ASSERT_TRUE(text);
    QTest::keyClicks(text, "The harbour was grey and teh boats came in. ");
    EXPECT_TRUE(QTest::qWaitFor([&] { return text->string().contains("and the boats"); }, 30000)) << text->string().toStdString();
    EXPECT_TRUE(text->string().startsWith("The harbour was grey and")) << text->string().toStdString();
}

} // namespace
