/*
 * Drives the editor for the status bar placards through its menus and checks what ends up in the
 * user defaults. A test finds a menu item by kind, slot and option, triggers it, then reads back
 * both the stored option list and the titles the sample placards now show. Kinds keep their
 * choices under separate defaults keys, so a change to one must not show in another. The last test
 * goes through the shell controller's command instead and waits for the editor to appear.
 */
#include "../shell/ShellTestSupport.h"

#include "QuorvelApp/editors/placards/QXToolbarStatusViewEditor.h"

#include "QVAppKit/views/statusbar/QXStatusOptions.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/window/Window.h"

#include <QPushButton>

#include <QTest>

namespace {

using Kind = QXToolbarStatusViewEditor::Kind;

class PlacardEditor : public ShellTest {
protected:
    // The editor member is already built when this body runs. The result of the wait is dropped,
    // so a window that is slow to appear does not by itself fail a test.
    PlacardEditor()
    {
        editor->view()->show();
        static_cast<void>(QTest::qWaitForWindowExposed(editor->view()));
    }
    QStringList titles(Kind kind) const
    {
        QStringList result;
        for (QXPlacardView* placard : editor->currentPlacards(kind))
            result << placard->title();
        return result;
    }
    // The menu item of the option in the menu of the placard in that slot.
    QAction* itemFor(Kind kind, int slot, const QString& option) const
    {
        // value() yields null for a slot past the end, so a missing placard and a placard without
        // a menu both come back as null.
        QXPlacardView* placard = editor->currentPlacards(kind).value(slot);
        if (!placard || !placard->menu())
            return nullptr;
        for (QAction* item : placard->menu()->actions()) {
            // Matched by the option stored in the item's data, not by its title, so the wording of
            // labels does not matter here.
            if (item->data().toString() == option)
                return item;
        }
        return nullptr;
    }

    qv::Ref<QXToolbarStatusViewEditor> editor = qv::make<QXToolbarStatusViewEditor>();
};

TEST_F(PlacardEditor, TheSampleBarsShowEachKindsChoiceWithItsLabels)
{
    EXPECT_EQ(titles(Kind::File), (QStringList { "File Stats", "Shortcuts", "Selection Info" }));
    EXPECT_EQ(titles(Kind::Folder), (QStringList { "Folder Stats", "Shortcuts", "Selection Info" }));
    EXPECT_EQ(titles(Kind::Image), (QStringList { "Image Size", "(None)", "Image Kind" }));
    EXPECT_EQ(editor->currentPlacards(Kind::File).size(), 3);
    EXPECT_TRUE(itemFor(Kind::File, 0, QXStatusOptionShortcuts));
    EXPECT_FALSE(itemFor(Kind::Image, 0, QXStatusOptionShortcuts)) << "images offer no shortcuts";
    // The menus check the option their placard shows.
    QAction* stats = itemFor(Kind::File, 0, QXStatusOptionStats);
    QAction* kind = itemFor(Kind::File, 0, QXStatusOptionKind);
    ASSERT_TRUE(stats && kind);
    // Validation also sets the check mark, so it has to run before isChecked() is read. Slot 0
    // shows the stats, hence stats is checked and kind is not.
    EXPECT_TRUE(editor->validateMenuItem(Kind::File, stats));
    EXPECT_TRUE(stats->isChecked());
    EXPECT_TRUE(editor->validateMenuItem(Kind::File, kind));
    EXPECT_FALSE(kind->isChecked());
}

TEST_F(PlacardEditor, AnOptionStandsInOneSlotAndTheChoiceIsStored)
{
    bool rebuilt = false;
    qv::NotificationCenter::defaultCenter().addObserver(this, QXToolbarStatusViewNeedsUpdateNotification, nullptr, [&](const qv::Notification&) { rebuilt = true; });
    QAction* shortcuts = itemFor(Kind::File, 0, QXStatusOptionShortcuts);
    ASSERT_TRUE(shortcuts);
    shortcuts->trigger();
    EXPECT_TRUE(rebuilt) << "every status bar hears of it";
    // Slot 1 held Shortcuts by default. Choosing it for slot 0 moves it there and leaves None
    // behind, while slot 2 is untouched.
    EXPECT_EQ(defaults().stringArrayForKey(QXFileStatusOptionsKey), (QStringList { QXStatusOptionShortcuts, QXStatusOptionNone, QXStatusOptionSelectionInfo }));
    EXPECT_EQ(titles(Kind::File), (QStringList { "Shortcuts", "(None)", "Selection Info" }));
    EXPECT_TRUE(defaults().stringArrayForKey(QXSheetStatusOptionsKey).isEmpty()) << "other kinds keep theirs";

    // "None" may fill several slots.
    itemFor(Kind::File, 2, QXStatusOptionNone)->trigger();
    // Slot 1 was already None and stays so when slot 2 becomes None too, unlike Shortcuts above,
    // which left its old slot.
    EXPECT_EQ(defaults().stringArrayForKey(QXFileStatusOptionsKey), (QStringList { QXStatusOptionShortcuts, QXStatusOptionNone, QXStatusOptionNone }));

    // Reset brings every kind back to its defaults.
    itemFor(Kind::Image, 1, QXStatusOptionKind)->trigger();
    QTest::mouseClick(editor->view()->findChild<QPushButton*>("resetToDefaults"), Qt::LeftButton);
    // Reset removes the stored values instead of writing the defaults out, so the titles below
    // come from the built-in choice.
    for (const QString& key : { QXFileStatusOptionsKey, QXImageStatusOptionsKey })
        EXPECT_FALSE(defaults().hasStoredValue(key)) << key.toStdString();
    EXPECT_EQ(titles(Kind::File), (QStringList { "File Stats", "Shortcuts", "Selection Info" }));
    EXPECT_EQ(titles(Kind::Image), (QStringList { "Image Size", "(None)", "Image Kind" }));
    // The observer's lambda holds a reference to the local rebuilt, so it must be gone before that
    // variable is.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(PlacardEditor, AStoredChoiceCountsOnlyInItsShape)
{
    defaults().setObject(qv::Value(qv::ValueArray { QXStatusOptionKind, QXStatusOptionStats }), QXFileStatusOptionsKey);
    defaults().setObject(qv::Value(qv::ValueArray { QXStatusOptionKind, QXStatusOptionStats }), QXImageStatusOptionsKey);
    // Made after both lists are stored, so it meets them as an editor opened later would. The same
    // two-entry list is refused for files and kept for images.
    auto fresh = qv::make<QXToolbarStatusViewEditor>();
    EXPECT_EQ(fresh->currentOptions(Kind::File), QXStatusOptions::defaultFileOptions()) << "texts need exactly three";
    EXPECT_EQ(fresh->currentOptions(Kind::Image), (QStringList { QXStatusOptionKind, QXStatusOptionStats })) << "images take any list";
}

TEST_F(PlacardEditor, CustomizeStatusBarOpensTheEditorOverTheMainWindow)
{
    auto controller = makeController();
    qv::Window window;
    window.setContentView(new QWidget);
    window.resize(600, 400);
    window.show();
    window.activateWindow();
    // The window has to be active before the command is sent, as the editor is meant to open over
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(controller->tryToPerform(QStringLiteral("customizeStatusBar"), nullptr));
    ASSERT_TRUE(controller->placardEditor());
    // The view need not be visible as soon as the command returns, so this polls for up to two
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->placardEditor()->view()->isVisible(); }, 2000));
}

} // namespace
