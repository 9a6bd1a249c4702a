// The preferences window driven as a user drives it, with a project's text open: a switch changed in the
// window reaches the open text view at once and is there again after a restart.

#include "../shell/ShellTestSupport.h"
#include "../window/WindowTestSupport.h"

#include "QuorvelApp/outline/QXProjectOutlineController.h"
#include "QuorvelApp/preferences/QXPreferencesController.h"
#include "QuorvelApp/window/ProjectSidebarController.h"

#include "QVAppKit/pages/textpages/QVPageController.h"
#include "QVAppKit/window/workspace/QXHistoryViewController.h"

#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/textview/TextChecker.h"
#include "platform/ui/textview/TextView.h"
#include "platform/ui/views/ToolbarItem.h"

#include <QCheckBox>
#include <QToolButton>
#include <QTreeView>

namespace {

class PreferencesEndToEnd : public windowtest::WindowFixture {
protected:
    PreferencesEndToEnd() { QuorvelController::initialize(); }

    static qv::TextView* openTextView(MainWindowController& window)
    {
        // Project ▸ New Text File, sent as the menu item sends it.
        window.window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.window()));
        EXPECT_TRUE(qv::Application::shared().sendAction(QStringLiteral("addTextFile"), nullptr, nullptr));
        QTreeView& outline = *dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart))->outlineController()->outlineView();
        QLineEdit* editor = nullptr;
        if (QTest::qWaitFor([&] { return (editor = outline.findChild<QLineEdit*>()) && editor->isVisible(); }, 2000))
            QTest::keyClick(editor, Qt::Key_Return);
        const QModelIndex row = outline.currentIndex();
        QTest::mouseClick(outline.viewport(), Qt::LeftButton, Qt::NoModifier, outline.visualRect(row).center());
        qv::TextView* view = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QXHistoryViewController* pane = window.currentEditor();
                auto* page = pane ? dynamic_cast<QVPageController*>(pane->selectedViewController()) : nullptr;
                return (view = page ? page->firstTextView() : nullptr) != nullptr;
            },
            3000));
        return view;
    }
    static void clickPane(QXPreferencesController& preferences, const QString& identifier)
    {
        qv::Toolbar* toolbar = preferences.window()->toolbar();
        for (qv::ToolbarItem* item : toolbar->items()) {
            if (item->itemIdentifier() == identifier)
                QTest::mouseClick(qobject_cast<QToolButton*>(toolbar->widgetForAction(item)), Qt::LeftButton);
        }
    }

    RecordingHost host;
};

TEST_F(PreferencesEndToEnd, ASwitchChangedInTheWindowReachesTheOpenTextAtOnceAndSurvivesARestart)
{
    MainWindowController& window = newProject();
    qv::TextView* text = openTextView(window);
    ASSERT_TRUE(text);
    const bool before = text->textChecker().isAutomaticQuoteSubstitutionEnabled();

    auto controller = qv::make<QuorvelController>(host);
    ASSERT_TRUE(controller->tryToPerform(QStringLiteral("showPreferences"), nullptr));
    QXPreferencesController& preferences = controller->preferencesController();
    clickPane(preferences, QStringLiteral("QuorvelTextEditingPreferencePane"));
    auto* smartQuotes = preferences.window()->findChild<QCheckBox*>(qv::SmartQuoteSubstitutionEnabledKey);
    ASSERT_TRUE(smartQuotes && smartQuotes->isVisible());
    EXPECT_EQ(smartQuotes->isChecked(), before);
    QTest::mouseClick(smartQuotes, Qt::LeftButton, Qt::NoModifier, QPoint(8, smartQuotes->height() / 2)); // on its box
    EXPECT_EQ(text->textChecker().isAutomaticQuoteSubstitutionEnabled(), !before) << "the open text follows at once";

    // Typing a quote in the text now gives the curly form (smart quotes were off initially).
    if (!before) {
        text->setFocus();
        QTest::keyClicks(text, "\"Hi");
        EXPECT_TRUE(text->string().contains(QChar(0x201C))) << text->string().toStdString();
    }

    // The menu item shows the same switch; a restart (a fresh store over the same file) reads it back.
    controller.ptr()->preferencesController().window()->close();
    qv::UserDefaults::standardUserDefaults().synchronize();
    const auto restarted = qv::make<qv::UserDefaults>(qv::UserDefaults::standardUserDefaults().filePath());
    EXPECT_EQ(restarted->boolForKey(qv::SmartQuoteSubstitutionEnabledKey), !before);
}

} // namespace
