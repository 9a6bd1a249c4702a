// A screenplay made from the built-in template as a writer makes one (File ▸ New Project from Template…,
// the Screenplay card, Choose) writes as a screenplay: after a character's cue, Tab wraps a parenthetical
// in "()" with the insertion point inside, Tab in the empty "()" takes it away again, and Return before
// the ")" goes on with the dialogue after it.

#include "../shell/ShellTestSupport.h"
#include "../window/TextEditorWindowSupport.h"
#include "TemplateChooserSupport.h"

#include "QuorvelApp/shell/app/QuorvelDefaults.h"
#include "QuorvelApp/editors/templates/QXTemplateController.h"
#include "QuorvelApp/model/templates/TemplateLibrary.h"

#include "platform/foundation/UserDefaultsController.h"

#include <QListWidget>

namespace {

class ScreenplayFromTemplateWindow : public windowtest::TextEditorWindowFixture {
protected:
    // The program's preferences as it registers them at launch (the Tab and Return style shortcuts on),
    // put back afterwards.
    ScreenplayFromTemplateWindow()
    {
        TemplateLibrary::setFolders(scratch.filePath("Templates"), QString());
        preferences().setInitialValues(QuorvelDefaults::initialValues());
    }
    ~ScreenplayFromTemplateWindow() override
    {
        preferences().setInitialValues(kept);
        TemplateLibrary::setFolders({}, {});
    }
    static qv::UserDefaultsController& preferences() { return qv::UserDefaultsController::sharedUserDefaultsController(); }
    const qv::ValueDictionary kept = preferences().initialValues();

    // File ▸ New Project from Template… over the window, the card of that title chosen: the new window with
    // its script shown, or null.
    MainWindowController* newProjectFromTemplateMenu(MainWindowController& window, const QString& title)
    {
        const qsizetype before = ProjectWindows::windows().size();
        // File ▸ New Project from Template…, as the menu sends it to the program's commands.
        window.window()->activateWindow();
        EXPECT_TRUE(commands->tryToPerform(QStringLiteral("newProjectFromTemplate"), nullptr));
        QXTemplateController* chooser = nullptr;
        const auto chooserShown = [&] {
            for (QWidget* shown : QApplication::topLevelWidgets()) {
                if (auto* found = dynamic_cast<QXTemplateController*>(shown); found && found->isVisible())
                    chooser = found;
            }
            return chooser != nullptr;
        };
        EXPECT_TRUE(QTest::qWaitFor(chooserShown, 2000)) << "no template chooser";
        if (!chooser)
            return nullptr;
        chooser->categoryList()->setCurrentRow(0);
        const int index = int(chooser->cardTitles().indexOf(title));
        EXPECT_GE(index, 0) << title.toStdString();
        if (index < 0 || !templatetest::clickCard(*chooser, index))
            return nullptr;
        QTest::mouseClick(chooser->chooseButton(), Qt::LeftButton);
        if (ProjectWindows::windows().size() != before + 1) {
            ADD_FAILURE() << "no new window: " << errors.join("; ").toStdString();
            return nullptr;
        }
        MainWindowController* made = ProjectWindows::windows().last();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(made->window()));
        made->window()->activateWindow();
        const QUrl script = made->quorvelDocument()->manuscriptURL();
        EXPECT_TRUE(QTest::qWaitFor([&] { return made->currentEditor() && made->currentEditor()->currentURL() == script && textViewOfPane(made->currentEditor()); }, 3000))
            << "the script is shown";
        return made;
    }

    // The paragraph at the index: its text (without its terminator) and its style's display name.
    static std::pair<QString, QString> paragraphAt(const qv::TextStorage& text, qint64 index)
    {
        const qv::Range range = text.paragraphRangeForRange({ index, 0 });
        QString contents = text.string().mid(range.location, range.length);
        if (contents.endsWith(u'\n'))
            contents.chop(1);
        QVStyle* style = styleAt(text, std::min(index, text.length() - 1));
        return { contents, style ? style->displayName() : QString() };
    }
    static qint64 paragraphStart(const qv::TextStorage& text, qint64 index) { return text.paragraphRangeForRange({ index, 0 }).location; }
};

TEST_F(ScreenplayFromTemplateWindow, ACueThenTabWrapsAParentheticalThatTabAndReturnLeave)
{
    MainWindowController& start = newProject();
    start.window()->activateWindow();
    MainWindowController* window = newProjectFromTemplateMenu(start, "Screenplay");
    ASSERT_TRUE(window);
    qv::TextView* view = textViewOfPane(window->currentEditor());
    ASSERT_TRUE(view);
    const qv::TextStorage& text = *view->textStorage();

    // The empty Action paragraph under the first scene heading: Tab makes it a cue, Return goes on with
    // the character's dialogue.
    const qint64 heading = text.string().indexOf("EXT. HARBOUR - NIGHT\n");
    ASSERT_GE(heading, 0) << text.string().toStdString();
    const qint64 action = heading + qint64(QStringLiteral("EXT. HARBOUR - NIGHT\n").size());
    ASSERT_EQ(paragraphAt(text, action), std::pair(QString(), QString("Action")));
    // The keyboard in the script, the insertion point in the paragraph.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window->window()));
    view->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->hasFocus());
    view->setSelectedRange({ action, 0 });
    QTest::keyClick(view, Qt::Key_Tab);
    ASSERT_EQ(paragraphAt(text, action).second, "Character") << text.string().toStdString();
    QTest::keyClicks(view, "anna");
    QTest::keyClick(view, Qt::Key_Return);
    const qint64 dialog = view->selectedRange().location;
    ASSERT_EQ(paragraphAt(text, dialog), std::pair(QString(), QString("Dialog")));
    ASSERT_EQ(paragraphStart(text, dialog), dialog);

    // Tab: a parenthetical, "()" with the insertion point between.
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(paragraphAt(text, dialog), std::pair(QString("()"), QString("Parenthetical")));
    EXPECT_EQ(view->selectedRange(), (qv::Range { dialog + 1, 0 })) << "the insertion point is inside the parentheses";

    // Tab in the empty "()": back to dialogue, the parentheses gone.
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(paragraphAt(text, dialog), std::pair(QString(), QString("Dialog")));
    EXPECT_EQ(view->selectedRange(), (qv::Range { dialog, 0 }));

    // "(beat" typed in a new parenthetical, then Return before the ")": the dialogue goes on after it.
    QTest::keyClick(view, Qt::Key_Tab);
    QTest::keyClicks(view, "beat");
    ASSERT_EQ(paragraphAt(text, dialog), std::pair(QString("(beat)"), QString("Parenthetical")));
    ASSERT_EQ(view->selectedRange(), (qv::Range { dialog + 5, 0 }));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(paragraphAt(text, dialog), std::pair(QString("(beat)"), QString("Parenthetical"))) << "the parenthetical stays whole";
    const qint64 after = dialog + qint64(QStringLiteral("(beat)\n").size());
    EXPECT_EQ(view->selectedRange(), (qv::Range { after, 0 }));
    EXPECT_EQ(paragraphAt(text, after), std::pair(QString(), QString("Dialog")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

} // namespace
