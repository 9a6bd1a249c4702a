// The Format menu's text tools run the document actions on the focused text view through the action
// sheet, as a user chooses them.

#include "QuorvelApp/window/main/QuorvelMainMenu.h"

#include "QVAppKit/editors/actions/QVActionPreferencesController.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"

#include "platform/foundation/UndoManager.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/textview/TextView.h"
#include "platform/ui/window/Window.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/TextStorage.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Searches the actions depth first and returns the first item, in menu order, whose action name
// matches, or null when there is none. An entry with a submenu is descended into and is never
// compared itself.
qv::MenuItem* menuItem(const QList<QAction*>& actions, const QString& action)
{
    // A submenu without a match gives null, so the loop goes on to the next entry; only a hit ends
    // the search early.
    for (QAction* entry : actions) {
        if (qv::Menu* submenu = qv::Menu::submenuOfItem(entry)) {
            if (qv::MenuItem* found = menuItem(submenu->actions(), action))
                return found;
        } else if (auto* item = dynamic_cast<qv::MenuItem*>(entry); item && item->action() == action) {
            return item;
        }
    }
    return nullptr;
}

// Follows one action from the menu item to the text: focus, validation, trigger, options sheet,
// OK, then undo. Each stage depends on the state the one before left in the window, so the order
// matters.
TEST(QuorvelMainMenuActions, ChangeTypographyRunsFromTheFormatMenuThroughItsSheet)
{
    qv::Window window;
    qv::fillMenuBar(*window.menuBar(), quorvelMainMenu());
    auto* view = new QXRolloverTextView; // the editors' text view, which takes part in the change protocol
    // The sample holds one double hyphen and one run of three dots, so each of the two options set
    // on the sheet has exactly one place to change.
    view->textStorage()->replaceCharactersInRange({ 0, 0 }, QStringLiteral("Wait -- what..."), { { qv::FontAttributeName, qv::Value(qv::Font::userFontOfSize(12)) } });
    window.setContentView(view);
    window.resize(520, 360);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 2000));
    // The view must be first responder in an active window before the items are updated, since the
    // Format item is enabled by what the focused view answers.
    window.makeFirstResponder(view);
    QCoreApplication::processEvents();

    // Brings the items' enabled states up to date for this window; the isEnabled() check below
    // reads the result.
    qv::Application::shared().updateWindowItems(&window);
    qv::MenuItem* item = menuItem(window.menuBar()->actions(), QStringLiteral("changeTypography"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title(), QStringLiteral("Change Typography…"));
    ASSERT_TRUE(item->isEnabled()) << "the focused text view answers the text tools";
    item->trigger();
    QCoreApplication::processEvents();

    auto* sheet = qobject_cast<QDialog*>(qv::attachedSheet(&window));
    ASSERT_TRUE(sheet) << "the action has options, so its sheet comes first";
    auto* dashes = sheet->findChild<QComboBox*>(QStringLiteral("emDashMode"));
    auto* ellipses = sheet->findChild<QComboBox*>(QStringLiteral("ellipsisMode"));
    ASSERT_TRUE(dashes && ellipses);
    EXPECT_EQ(dashes->currentText(), QStringLiteral("No change"));
    dashes->setFocus();
    // Down on a closed combo box selects the next entry without opening the list, here from "No
    // change" to "-- to em dash".
    QTest::keyClick(dashes, Qt::Key_Down);
    ellipses->setFocus();
    QTest::keyClick(ellipses, Qt::Key_Down);
    EXPECT_EQ(dashes->currentText(), QStringLiteral("-- to em dash"));
    // The picture is there to be looked at; no check reads it.
    sheet->grab().save(QDir::temp().filePath(QStringLiteral("quorvel-change-typography-sheet.png")));
    EXPECT_EQ(view->textStorage()->string(), QStringLiteral("Wait -- what...")) << "nothing changes before OK";
    QTest::mouseClick(sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCoreApplication::processEvents();
    // Both options apply in one run: "--" becomes U+2014 and "..." becomes U+2026, so 15
    // characters become 12. The spaces around the dash stay.
    EXPECT_EQ(view->textStorage()->string(), QStringLiteral("Wait \u2014 what\u2026"));

    // The change went through the view: one undo brings the text back.
    ASSERT_TRUE(view->undoManager());
    // A single undo has to restore both replacements, so they must form one undo step.
    view->undoManager()->undo();
    EXPECT_EQ(view->textStorage()->string(), QStringLiteral("Wait -- what..."));
}

TEST(QuorvelMainMenuActions, TheFileMenuOffersConvertFilesAndSomeoneAnswersIt)
{
    qv::Window window;
    qv::fillMenuBar(*window.menuBar(), quorvelMainMenu());
    window.setContentView(new QWidget);
    qv::MenuItem* item = menuItem(window.menuBar()->actions(), QStringLiteral("convertFilesWithAction"));
    ASSERT_TRUE(item);
    // Asks who would receive the action instead of whether the item is enabled: this window is
    // never shown and its items are never updated.
    EXPECT_TRUE(qv::Application::shared().targetForAction(QStringLiteral("convertFilesWithAction"), &window));
}

TEST(QuorvelMainMenuActions, PreferencesShowTheConverterPane)
{
    qv::Window window;
    qv::fillMenuBar(*window.menuBar(), quorvelMainMenu());
    // A plain widget as content shows that the preferences item needs no text view to be enabled.
    window.setContentView(new QWidget);
    window.show();
    QCoreApplication::processEvents();
    qv::Application::shared().updateWindowItems(&window);
    qv::MenuItem* item = menuItem(window.menuBar()->actions(), QStringLiteral("showPreferences"));
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    QCoreApplication::processEvents();
    // The pane is a shared instance that outlives this test, which is why its window is hidden
    // again at the end.
    QVActionPreferencesController& pane = QVActionPreferencesController::sharedInstance();
    ASSERT_TRUE(pane.preferencesWindow());
    EXPECT_TRUE(pane.preferencesWindow()->isVisible());
    // The installed actions are the choices: Fountain files are read by the Fountain importer.
    const auto fountain = std::find_if(pane.importPlugins().begin(), pane.importPlugins().end(), [](const auto& row) { return row.UTI == QStringLiteral("com.quoteunquoteapps.fountain"); });
    ASSERT_NE(fountain, pane.importPlugins().end());
    // The selection is used as an index into availableActions on the next line, so a negative
    // value has to stop the test here.
    ASSERT_GE(fountain->selectedAction, 0);
    EXPECT_EQ(fountain->availableActions[fountain->selectedAction].identifier, QStringLiteral("com.quorvel.Automator.FountainImporter"));
    // The list shows one top-level row for each import plugin.
    EXPECT_EQ(pane.importList()->topLevelItemCount(), pane.importPlugins().size());
    pane.preferencesWindow()->grab().save(QDir::temp().filePath(QStringLiteral("quorvel-converter-preferences.png")));
    pane.preferencesWindow()->hide();
}

} // namespace
