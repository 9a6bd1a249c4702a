// The text view in the responder chain: the Edit menu of its window reaches its commands and is
// validated by its selection, its editability and its undo manager.

#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/menu/MenuTable.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/window/Window.h"

#include "platform/ui/support/UiTestSupport.h"
#include "platform/ui/textview/TextViewTestSupport.h"

#include <QClipboard>
#include <QMenuBar>

using qv::MenuTableEntry;

namespace {

// A window whose only content is a text view and whose Edit menu sends the standard commands.
struct EditorWindow {
    qv::Window window;
    qv::TextView* view { new qv::TextView };
    // Null until the constructor has filled the menu bar, and from then on the Edit submenu found
    // there.
    qv::Menu* edit { nullptr };

    explicit EditorWindow(const QString& text)
    {
        // The checker is silenced before any text goes in, so that no substitution or correction
        // can alter the strings the tests compare.
        view->textChecker().setContinuousSpellCheckingEnabled(false);
        view->textChecker().setAutomaticTextReplacementEnabled(false);
        view->textChecker().setAutomaticQuoteSubstitutionEnabled(false);
        view->textChecker().setAutomaticDashSubstitutionEnabled(false);
        view->textChecker().setAutomaticSpellingCorrectionEnabled(false);
        const qv::ValueDictionary attributes { { qv::FontAttributeName, qv::test::monoFont() } };
        view->setTypingAttributes(attributes);
        // The text goes straight into the storage and not through typing, so a new editor starts
        // with nothing to undo, which the "undo" case below relies on.
        view->textStorage()->replaceCharactersInRange({ 0, 0 }, text, attributes);
        window.setContentView(view);
        // The entries name an action but no receiver. Who carries it out is settled through the
        // responder chain, which is what these tests exercise.
        qv::fillMenuBar(*window.menuBar(),
            { MenuTableEntry::submenu("&Edit",
                { MenuTableEntry::item("Undo", "undo", "z"), MenuTableEntry::item("Redo", "redo", "Z"), MenuTableEntry::separator(),
                    MenuTableEntry::item("Cut", "cut", "x"), MenuTableEntry::item("Copy", "copy", "c"), MenuTableEntry::item("Paste", "paste", "v"),
                    MenuTableEntry::item("Delete", "delete"), MenuTableEntry::item("Select All", "selectAll", "a") }) });
        // Relies on Edit being the first entry of the bar; a menu put before it would be picked up
        // instead.
        edit = qv::Menu::submenuOfItem(window.menuBar()->actions().first());
        window.resize(420, 260);
        uitest::showAndActivate(&window);
        // The view can only take the keyboard once it is the window's content, and the turn of the
        // event loop lets the focus change settle before a test begins.
        window.makeFirstResponder(view);
        qv::test::turnEventLoop();
    }

    // Searches by action name because a title may change, as the one for undo can. An unknown name
    // throws, so a misspelt action in a test fails instead of yielding null.
    qv::MenuItem* item(const char* action) const
    {
        for (qv::MenuItem* item : edit->items()) {
            if (item->action() == QLatin1String(action))
                return item;
        }
        throw std::runtime_error("no such item");
    }
    // The user opens the Edit menu (which validates it) and looks at one item.
    bool isEnabled(const char* action)
    {
        // Validation must come before the reading, or the answer would be the state left by an
        // earlier update.
        qv::Application::shared().updateWindowItems(&window);
        return item(action)->isEnabled();
    }
    // Goes through the open menu as a user would, by popping it up and clicking the item. The turn
    // of the event loop afterwards lets the command finish and its undo group close before the
    // caller checks anything.
    void choose(const char* action)
    {
        edit->popup(window.mapToGlobal(QPoint(0, 0)));
        uitest::clickMenuItem(edit, item(action));
        qv::test::turnEventLoop();
    }
};

TEST(TextViewResponder, TheFocusedTextViewAnswersTheEditCommands)
{
    EditorWindow editor(QStringLiteral("alpha beta"));
    EXPECT_EQ(qv::Application::shared().targetForAction(QStringLiteral("copy"), &editor.window), editor.view);
    EXPECT_EQ(qv::Application::shared().targetForAction(QStringLiteral("performClose"), &editor.window), &editor.window)
        << "what the view does not answer goes on to the window";

    editor.view->setSelectedRange({ 0, 0 });
    struct Case {
        const char* action;
        bool withInsertionPoint;
        bool withSelection;
    };
    // Cut, copy and delete need selected characters, while paste and selectAll do not. Undo stays
    // disabled in both rounds because moving the selection is not an undoable change.
    const Case cases[] = {
        { "cut", false, true },
        { "copy", false, true },
        { "delete", false, true },
        { "paste", true, true },
        { "selectAll", true, true },
        { "undo", false, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor.isEnabled(c.action), c.withInsertionPoint) << c.action << " with an insertion point";
    editor.view->setSelectedRange({ 0, 5 });
    for (const Case& c : cases)
        EXPECT_EQ(editor.isEnabled(c.action), c.withSelection) << c.action << " with a selection";
}

TEST(TextViewResponder, MenuItemsRunTheViewsCommandsAndUndoFollows)
{
    EditorWindow editor(QStringLiteral("alpha beta"));
    editor.choose("selectAll");
    EXPECT_EQ(editor.view->selectedRange(), (qv::Range { 0, 10 }));
    // Range { 6, 4 } is "beta", which follows the five letters of "alpha" and a space.
    editor.view->setSelectedRange({ 6, 4 });
    editor.choose("copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("beta"));
    // Copying left the selection in place, so the cut takes the same four characters and the space
    // before them stays.
    editor.choose("cut");
    EXPECT_EQ(editor.view->string(), QStringLiteral("alpha "));

    ASSERT_TRUE(editor.isEnabled("undo")) << "the cut can be undone";
    // Only the beginning is compared, which leaves room for the name of the undone action after
    // it.
    EXPECT_TRUE(editor.item("undo")->text().startsWith(QStringLiteral("Undo"))) << editor.item("undo")->text().toStdString();
    editor.choose("undo");
    EXPECT_EQ(editor.view->string(), QStringLiteral("alpha beta"));
    EXPECT_TRUE(editor.isEnabled("redo"));
    editor.view->setSelectedRange({ 0, 0 });
    // The clipboard holds "beta" from the cut. Pasted at 0 it would touch "alpha", so a space is
    // expected between them.
    editor.choose("paste");
    EXPECT_EQ(editor.view->string(), QStringLiteral("beta alpha beta")) << "Smart Copy/Paste keeps the words apart";
}

TEST(TextViewResponder, AReadOnlyViewOffersCopyButNoEditing)
{
    EditorWindow editor(QStringLiteral("alpha beta"));
    editor.view->setEditable(false);
    // With "alpha" selected, cut and delete can only be disabled because the view is read-only,
    // not for want of a selection.
    editor.view->setSelectedRange({ 0, 5 });
    EXPECT_TRUE(editor.isEnabled("copy"));
    EXPECT_FALSE(editor.isEnabled("cut"));
    EXPECT_FALSE(editor.isEnabled("paste"));
    EXPECT_FALSE(editor.isEnabled("delete"));

    // A shortcut of a disabled item does nothing.
    uitest::pressShortcut(editor.view, Qt::Key_X, Qt::ControlModifier);
    // Had the shortcut run, "alpha" would be gone and " beta" left.
    EXPECT_EQ(editor.view->string(), QStringLiteral("alpha beta"));
}

} // namespace
