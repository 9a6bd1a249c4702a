// Two project windows open at once: what a pane of one window shows reaches that window's own status
// bar, style picker and inspector, and leaves the other window's alone.

#include "TextEditorWindowSupport.h"

#include "QuorvelApp/window/inspectors/QXTextStyleToolbar.h"

#include "QVAppKit/window/inspectors/QXInspectorController.h"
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

} // namespace
