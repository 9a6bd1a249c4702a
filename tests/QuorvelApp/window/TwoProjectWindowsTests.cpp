// Two project windows open at once: what a pane of one window shows reaches that window's own status
// bar, style picker and inspector, and leaves the other window's alone; so do typing, a selection, full
// screen and undo in one window's text.

#include "TextEditorWindowSupport.h"

#include "support/PendingGuesses.h"

#include "QuorvelApp/window/inspectors/QXTextStyleToolbar.h"

#include "QVAppKit/editors/pages/QVParagraphRulerMarkers.h"
#include "QVAppKit/window/inspectors/QXInspectorController.h"
#include "QVAppKit/window/inspectors/QXTextFormatInspector.h"
#include "QVAppKit/editors/editor/styled/QVStyledEditorPlacards.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"

namespace {

class TwoProjectWindows : public windowtest::TextEditorWindowFixture {
protected:
    // The controllers a window's parts follow now.
    struct Followed {
        const qv::Object* statusBar;
        const qv::Object* stylePicker;
        const qv::Object* inspector;
        bool operator==(const Followed&) const = default;
    };
    static Followed followedBy(MainWindowController& window)
    {
        auto* bar = window.window()->findChild<QXToolbarStatusView*>(QStringLiteral("editorStatusView"));
        auto* styles = window.window()->findChild<QXTextStyleToolbar*>(QStringLiteral("textStyleToolbar"));
        auto* panel = dynamic_cast<QXInspectorController*>(window.partController(MainWindowInspectorPart));
        EXPECT_TRUE(bar && styles && panel);
        if (!bar || !styles || !panel)
            return {};
        return { dynamic_cast<const qv::Object*>(bar->currentStatusProvider()), styles->textController(),
            dynamic_cast<const qv::Object*>(panel->currentInspectorProvider()) };
    }
    static void showInspector(MainWindowController& window)
    {
        chooseMenuItem(window, "toggleInspectors");
        ASSERT_TRUE(window.inspectorVisible());
    }

    // How many times each part of a window showing a text brought itself up to date so far: the status
    // bar's placards, the style picker, the format inspector and the ruler's paragraph markers.
    struct Refreshes {
        quint64 statusBar { 0 };
        quint64 stylePicker { 0 };
        quint64 inspector { 0 };
        quint64 ruler { 0 };
        bool operator==(const Refreshes&) const = default;
    };
    static Refreshes refreshesOf(MainWindowController& window)
    {
        QXTextController* text = editorOf(window);
        auto* styles = window.window()->findChild<QXTextStyleToolbar*>(QStringLiteral("textStyleToolbar"));
        auto* panel = dynamic_cast<QXInspectorController*>(window.partController(MainWindowInspectorPart));
        QVParagraphRulerMarkers* markers = text ? text->rulerMarkers() : nullptr;
        EXPECT_TRUE(text && styles && panel && markers);
        if (!text || !styles || !panel || !markers)
            return {};
        return { text->placards().updateCount(), styles->updateCount(), panel->textFormatInspector().updateCount(), markers->refreshCount() };
    }
    // A window with a text of one typed paragraph, its inspector (the format inspector on that text) and
    // its rulers shown.
    qv::TextView* windowWithText(MainWindowController& window)
    {
        qv::TextView* view = newText(window);
        EXPECT_TRUE(view);
        if (!view)
            return nullptr;
        QTest::keyClicks(view, "Rain on the harbour.");
        showInspector(window);
        auto* panel = dynamic_cast<QXInspectorController*>(window.partController(MainWindowInspectorPart));
        EXPECT_TRUE(panel && panel->currentInspector() == &panel->textFormatInspector());
        QXTextController* text = editorOf(window);
        if (text && !text->isRulerVisible())
            chooseMenuItem(window, "toggleRuler");
        EXPECT_TRUE(text && text->isRulerVisible());
        QCoreApplication::processEvents();
        return view;
    }
};

TEST_F(TwoProjectWindows, APaneSwitchInOneWindowLeavesTheOtherWindowsPartsAlone)
{
    MainWindowController& first = newProject();
    ASSERT_TRUE(newText(first));
    showInspector(first);
    const QXTextController* firstText = editorOf(first);
    ASSERT_TRUE(firstText);
    const Followed firstFollows = followedBy(first);
    EXPECT_EQ(firstFollows, (Followed { firstText, firstText, firstText })) << "every part follows the shown text";

    // A second window, its own text shown, then a folder in place of the text.
    MainWindowController& second = newProject();
    ASSERT_NE(&second, &first);
    ASSERT_TRUE(newText(second));
    showInspector(second);
    const QXTextController* secondText = editorOf(second);
    ASSERT_TRUE(secondText);
    EXPECT_EQ(followedBy(second), (Followed { secondText, secondText, secondText }));
    EXPECT_EQ(followedBy(first), firstFollows) << "the second window's text reached the first window";

    QTreeView& sidebar = outlineViewOf(second);
    chooseMenuItem(second, "addFolder");
    typeTitle(sidebar, "Part One");
    clickRow(sidebar, indexOfTitle(sidebar, "Part One"));
    QXHistoryViewController* pane = second.currentEditor();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->selectedViewController() && pane->selectedViewController() != secondText; }, 3000));
    const Followed secondFollows = followedBy(second);
    EXPECT_NE(secondFollows.statusBar, secondText) << "the second window's bar follows its pane";
    EXPECT_EQ(secondFollows.stylePicker, nullptr) << "a folder has no styles to pick";
    EXPECT_NE(secondFollows.inspector, secondText);

    EXPECT_EQ(followedBy(first), firstFollows) << "the first window's status bar, style picker and inspector stay on its text";
    EXPECT_EQ(first.currentTextEditor(), firstText);
}

TEST_F(TwoProjectWindows, TypingSelectingFullScreenAndUndoInOneWindowRefreshNothingOfTheOther)
{
    MainWindowController& first = newProject();
    qv::TextView* firstView = windowWithText(first);
    ASSERT_TRUE(firstView);
    MainWindowController& second = newProject();
    ASSERT_NE(&second, &first);
    ASSERT_TRUE(windowWithText(second));
    QTest::qWait(50);

    // Back in the first window's text.
    first.window()->activateWindow();
    firstView->setFocus();
    // The second window finishes with its own text first (its parts refresh for that, by themselves): the
    // spelling guesses for its typed words come back from their thread and may correct a word there, and
    // its layout ends. Its counts must rest before they are taken.
    ASSERT_TRUE(qvtest::waitForPendingGuesses());
    Refreshes settled = refreshesOf(second);
    for (int wait = 0; wait < 40; ++wait) {
        QTest::qWait(100);
        const Refreshes now = refreshesOf(second);
        if (now == settled && wait >= 2)
            break;
        settled = now;
    }
    const Refreshes secondBefore = refreshesOf(second);
    const Refreshes firstBefore = refreshesOf(first);

    // A keystroke, a selection made with the keyboard, full screen and back, and Edit ▸ Undo.
    QTest::keyClicks(firstView, " Gulls");
    QTest::qWait(20);
    QTest::keyClick(firstView, Qt::Key_Left, Qt::ShiftModifier);
    QTest::qWait(20);
    chooseMenuItem(first, "toggleFullScreen");
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.window()->isInFullScreen(); }, 2000));
    chooseMenuItem(first, "toggleFullScreen");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first.window()->isInFullScreen(); }, 2000));
    firstView->setFocus();
    chooseMenuItem(first, "undo");
    QTest::qWait(50);

    const Refreshes firstAfter = refreshesOf(first);
    EXPECT_GT(firstAfter.statusBar, firstBefore.statusBar) << "the first window's status bar follows its text";
    EXPECT_GT(firstAfter.stylePicker, firstBefore.stylePicker);
    EXPECT_GT(firstAfter.inspector, firstBefore.inspector);
    EXPECT_GT(firstAfter.ruler, firstBefore.ruler);

    const Refreshes secondAfter = refreshesOf(second);
    EXPECT_EQ(secondAfter.statusBar, secondBefore.statusBar) << "the second window's status bar heard the first window's text";
    EXPECT_EQ(secondAfter.stylePicker, secondBefore.stylePicker) << "the second window's style picker";
    EXPECT_EQ(secondAfter.inspector, secondBefore.inspector) << "the second window's inspector";
    EXPECT_EQ(secondAfter.ruler, secondBefore.ruler) << "the second window's ruler";
    EXPECT_FALSE(second.currentEditor()->isInFullScreenMode()) << "the first window's full screen reached the second window's pane";
}

} // namespace
