/*
 * Follows actions from their sender to the responder that performs them, and the menu validation
 * that asks the same responders. The fixture links one recording responder of each kind into a
 * chain from the focused view to the application's delegate, and they write to one shared log.
 * Tests send an action directly or through a menu, then compare the log with the performer they
 * expect. The application object is shared by the tests, so the fixture installs its delegate on
 * construction and takes it away on destruction. The last test uses plain Qt text fields instead
 * of the fixture.
 */
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/menu/MenuTable.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/window/Window.h"
#include "platform/ui/window/WindowController.h"

#include "platform/ui/support/TestResponders.h"
#include "platform/ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

using namespace uitest;

namespace {

// A window controller with a document, a content view controller whose view holds a focusable view,
// and an application delegate: one responder of each kind, each answering its own actions and "shared".
struct ChainFixture {
    // Comes first because the responders below keep references to it and must not outlive it.
    ActionLog log;
    qv::Ref<qv::WindowController> windowController = qv::make<qv::WindowController>();
    // Every responder answers "shared" and at least one name no other answers, so the log tells
    // which of them was reached.
    qv::Ref<RecordingController> viewController = qv::make<RecordingController>(QStringLiteral("viewController"), log, QStringList { "shared", "controllerOnly" });
    qv::Ref<RecordingDocument> document = qv::make<RecordingDocument>(QStringLiteral("document"), log, QStringList { "shared", "documentOnly", "saveDocument" });
    RecordingView* view { nullptr };
    Recording<ResponderController> delegateResponder { QStringLiteral("delegate"), log, QStringList { "shared", "delegateOnly" } };

    ChainFixture()
    {
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        view = new RecordingView(QStringLiteral("view"), log, QStringList { "shared", "viewOnly" });
        layout->addWidget(view);
        viewController->setView(content);
        windowController->setContentViewController(viewController);
        windowController->setDocument(document.ptr());
        qv::Application::shared().setDelegate(&delegateResponder);
        showAndActivate(windowController->window());
        // Focus decides where the chain begins; without this step the view would not be asked
        // first.
        windowController->window()->makeFirstResponder(view);
    }
    // The delegate is a member of this fixture while the application lives on, so the pointer must
    // be cleared before the member is destroyed.
    ~ChainFixture() { qv::Application::shared().setDelegate(nullptr); }
};

TEST(ResponderChain, AnActionFindsTheFirstResponderThatAnswersIt)
{
    ChainFixture fixture;
    // An action and the name of the responder that should perform it.
    struct Case {
        const char* action;
        const char* performer;
    };
    // Four responders answer "shared" and the nearest one wins. Each of the other names has a
    // single taker, further along with every row after the second.
    const Case cases[] = {
        { "shared", "view" },
        { "viewOnly", "view" },
        { "controllerOnly", "viewController" },
        { "documentOnly", "document" },
        { "delegateOnly", "delegate" },
    };
    for (const Case& c : cases) {
        // Emptied for each row, so the comparison below also fails if a second responder performs
        // the action. For the first row the log must be exactly "view:shared".
        fixture.log.performed.clear();
        EXPECT_TRUE(qv::Application::shared().sendAction(QString::fromUtf8(c.action), nullptr, nullptr)) << c.action;
        EXPECT_EQ(fixture.log.performed, QStringList { QString::fromUtf8(c.performer) + u':' + QString::fromUtf8(c.action) }) << c.action;
    }
    fixture.log.performed.clear();
    EXPECT_FALSE(qv::Application::shared().sendAction(QStringLiteral("nobodyAnswers"), nullptr, nullptr));
    EXPECT_TRUE(fixture.log.performed.isEmpty());
}

TEST(ResponderChain, RunsFromTheFocusedViewThroughControllersDocumentAndApplication)
{
    ChainFixture fixture;
    qv::Window* window = fixture.windowController->window();
    const QList<qv::Responder*> chain = qv::Application::shared().responderChain(window);
    // Nearest first. The plain QWidget between the view and its controller is no responder and
    // does not appear.
    const QList<qv::Responder*> expected = { fixture.view, fixture.viewController.ptr(), window,
        fixture.windowController.ptr(), fixture.document.ptr(), &qv::Application::shared(), &fixture.delegateResponder };
    EXPECT_EQ(chain, expected);

    // Without a focused view the chain starts at the window.
    window->makeFirstResponder(nullptr);
    const QList<qv::Responder*> fromWindow = qv::Application::shared().responderChain(window);
    // Stops the test here if the chain is empty, since first() needs an element.
    ASSERT_FALSE(fromWindow.isEmpty());
    EXPECT_EQ(fromWindow.first(), window);
}

TEST(ResponderChain, AnInsertedNextResponderComesRightAfterItsResponder)
{
    ChainFixture fixture;
    // A log of its own keeps the inserted responder's entries apart from those of the fixture.
    ActionLog log;
    auto inserted = qv::make<RecordingController>(QStringLiteral("inserted"), log, QStringList { "controllerOnly" });
    // The view does not answer controllerOnly, so the search moves on. It meets the inserted
    // responder before the view controller, which answers the same action.
    fixture.view->setNextResponder(inserted.ptr());
    EXPECT_TRUE(qv::Application::shared().sendAction(QStringLiteral("controllerOnly"), nullptr, nullptr));
    EXPECT_EQ(log.performed, QStringList { "inserted:controllerOnly" });
    EXPECT_TRUE(fixture.log.performed.isEmpty());
}

TEST(ResponderChain, AFixedTargetTakesTheActionItselfOrNobodyDoes)
{
    ChainFixture fixture;
    EXPECT_TRUE(qv::Application::shared().sendAction(QStringLiteral("shared"), fixture.document.ptr(), nullptr));
    EXPECT_EQ(fixture.log.performed, QStringList { "document:shared" });
    // The focused view would answer viewOnly, but a given target ends the search: the document
    // does not answer it, and the action is not passed on to the chain.
    EXPECT_FALSE(qv::Application::shared().sendAction(QStringLiteral("viewOnly"), fixture.document.ptr(), nullptr));
}

TEST(MenuValidation, AnItemIsEnabledByTheResponderThatWouldPerformIt)
{
    ChainFixture fixture;
    qv::Window* window = fixture.windowController->window();
    // One item for each outcome: answered by the view and others, answered by the document alone,
    // answered by nobody.
    qv::fillMenuBar(*window->menuBar(), { qv::MenuTableEntry::submenu("Edit", {
                                                                                  qv::MenuTableEntry::item("Shared", "shared"),
                                                                                  qv::MenuTableEntry::item("Document", "documentOnly"),
                                                                                  qv::MenuTableEntry::item("Nobody", "nobodyAnswers"),
                                                                              }) });
    qv::Menu* menu = qv::Menu::submenuOfItem(window->menuBar()->actions().first());
    ASSERT_NE(menu, nullptr);
    // The view refuses whatever it is asked about. The document answers "shared" as well and would
    // agree, so the disabled first item shows that validation stops at the first responder that
    // answers.
    fixture.view->validation = [](qv::UserInterfaceItem&) { return false; };
    menu->popup(QPoint(0, 0)); // opening validates
    EXPECT_FALSE(menu->itemAtIndex(0)->isEnabled()) << "the view answers and says no";
    EXPECT_TRUE(menu->itemAtIndex(1)->isEnabled()) << "the document answers and says yes";
    EXPECT_FALSE(menu->itemAtIndex(2)->isEnabled()) << "nobody answers";
    EXPECT_TRUE(menu->itemAtIndex(2)->isVisible()) << "disabled items stay in the menu";
    menu->hide();
}

TEST(MenuValidation, AMenuItemDisabledByValidationDoesNothing)
{
    ChainFixture fixture;
    qv::Window* window = fixture.windowController->window();
    qv::fillMenuBar(*window->menuBar(), { qv::MenuTableEntry::submenu("Edit", { qv::MenuTableEntry::item("View only", "viewOnly", "k") }) });
    qv::Menu* menu = qv::Menu::submenuOfItem(window->menuBar()->actions().first());
    qv::MenuItem* item = menu->itemAtIndex(0);
    // Captured by reference, so changing it later changes the view's answer without installing a
    // new validation.
    bool allowed = false;
    fixture.view->validation = [&allowed](qv::UserInterfaceItem&) { return allowed; };

    // The shortcut: the window's items are validated before the key reaches the shortcut map.
    QTest::keyClick(fixture.view, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(fixture.log.performed.isEmpty());
    EXPECT_FALSE(item->isEnabled());

    // An item left enabled from an earlier validation checks again when triggered.
    item->setEnabled(true);
    // The item was switched on by hand, so the empty log shows that triggering asks the view again
    // and does not rely on the enabled state.
    item->trigger();
    EXPECT_TRUE(fixture.log.performed.isEmpty());

    allowed = true;
    // The log has not been cleared since the start, so a single entry also confirms that the two
    // refused attempts sent nothing.
    QTest::keyClick(fixture.view, Qt::Key_K, Qt::ControlModifier);

    EXPECT_EQ(fixture.log.performed, QStringList { "view:viewOnly" });
}

TEST(MenuValidation, ClickingAnEnabledItemSendsItsActionWithTheItemAsSender)
{
    ChainFixture fixture;
    qv::Window* window = fixture.windowController->window();
    qv::fillMenuBar(*window->menuBar(), { qv::MenuTableEntry::submenu("Edit", { qv::MenuTableEntry::item("Doc", "documentOnly") }) });
    qv::Menu* menu = qv::Menu::submenuOfItem(window->menuBar()->actions().first());
    QObject* sender = nullptr;
    // The handler's argument is the object that sent the action; it is kept here to compare it
    // with the clicked item.
    fixture.document->addActionHandler(QStringLiteral("documentOnly"), [&sender](QObject* s) { sender = s; });
    clickMenuItem(menu, menu->itemAtIndex(0));
    EXPECT_EQ(sender, menu->itemAtIndex(0));
}

TEST(StandardEditCommands, GoToTheFocusedTextFieldOfQt)
{
    // A plain widget with Qt's own line edits, none of which is a responder: the commands have to
    // find the field through Qt's keyboard focus.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit(QStringLiteral("first"));
    auto* second = new QLineEdit(QStringLiteral("second"));
    layout->addWidget(first);
    layout->addWidget(second);
    showAndActivate(&window);
    second->setFocus();
    // Copy takes the selection only, so the whole text is selected to get "second" onto the
    // clipboard.
    second->selectAll();
    qv::Application& application = qv::Application::shared();
    EXPECT_TRUE(application.sendAction(QStringLiteral("copy"), nullptr, nullptr));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("second"));

    first->setFocus();
    // With everything selected, paste replaces "first" instead of inserting into it, and a single
    // undo brings it back.
    first->selectAll();
    EXPECT_TRUE(application.sendAction(QStringLiteral("paste"), nullptr, nullptr));
    EXPECT_EQ(first->text(), QStringLiteral("second"));
    EXPECT_TRUE(application.sendAction(QStringLiteral("undo"), nullptr, nullptr));
    EXPECT_EQ(first->text(), QStringLiteral("first"));

    // Copy without a selection is disabled.
    first->deselect();
    qv::MenuItem copy(QStringLiteral("Copy"), QStringLiteral("copy"), QString(), &window);
    EXPECT_FALSE(application.validateItem(copy));
}

} // namespace
