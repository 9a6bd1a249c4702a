#pragma once

// What the project window's tests share: private user defaults and application-support folder, a blank
// project opened through the document controller into its window, the sidebar's rows as a user reaches
// them and the editor a row opens in the pane, and the sheets a user answers.

#include "../document/ProjectTestSupport.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/window/main/ProjectDocumentCommands.h"
#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"
#include "QuorvelApp/window/main/MainWindowController.h"
#include "QuorvelApp/window/main/ProjectSidebarController.h"
#include "QuorvelApp/window/main/ProjectWindows.h"

#include "QVAppKit/model/documents/QVDocumentController.h"
#include "QVAppKit/editors/pages/textpages/QVPageController.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVRDF/RDFModel.h"

#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/textview/TextView.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/window/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <optional>

namespace windowtest {

// The titles of the items, in order.
inline QStringList titlesOf(const RDFResourceList& items)
{
    QStringList titles;
    for (const auto& item : items)
        titles << item->title();
    return titles;
}

class WindowFixture : public ::testing::Test {
public:
    WindowFixture()
    {
        qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(scratch.filePath(QStringLiteral("test.defaults"))));
        commands->install();
        commands->setErrorPresenter([this](const qv::Error& error) { errors << error.localizedDescription() + " | " + error.localizedFailureReason(); });
    }
    ~WindowFixture() override
    {
        for (MainWindowController* window : ProjectWindows::windows()) {
            window->document()->updateChangeCount(qv::DocumentChangeType::Cleared);
            window->window()->close();
        }
        QCoreApplication::processEvents();
        QVDocumentController::shared().setDocumentShower({});
        QVDocumentController::shared().setOpenPanelRunner({});
        qv::UserDefaults::setStandardUserDefaults(nullptr);
    }

    // File > New Project, as the menu sends it.
    MainWindowController& newProject()
    {
        const qsizetype before = ProjectWindows::windows().size();
        EXPECT_TRUE(commands->tryToPerform(QStringLiteral("newDocument"), nullptr));
        EXPECT_EQ(ProjectWindows::windows().size(), before + 1);
        MainWindowController& window = *ProjectWindows::windows().last();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.window()));
        return window;
    }
    QuorvelDocument& projectOf(MainWindowController& window) { return *window.quorvelDocument(); }

    // The first menu-bar item (submenus opened and validated as the user opens them) that `matches`.
    static qv::MenuItem* findMenuItem(MainWindowController& window, const std::function<bool(const qv::MenuItem&)>& matches)
    {
        return findMenuItem(*window.window(), matches);
    }
    static qv::MenuItem* findMenuItem(qv::Window& window, const std::function<bool(const qv::MenuItem&)>& matches)
    {
        qv::Application::shared().updateWindowItems(&window);
        qv::MenuItem* found = nullptr;
        const std::function<void(const QList<QAction*>&)> search = [&](const QList<QAction*>& actions) {
            for (QAction* entry : actions) {
                if (qv::Menu* submenu = qv::Menu::submenuOfItem(entry)) {
                    submenu->update();
                    search(submenu->actions());
                } else if (auto* item = dynamic_cast<qv::MenuItem*>(entry); item && !found && matches(*item)) {
                    found = item;
                }
            }
        };
        search(window.menuBar()->actions());
        return found;
    }
    // The menu-bar item with the action, validated as when its menu opens; null when there is none.
    static qv::MenuItem* menuItemOf(MainWindowController& window, const QString& action)
    {
        return findMenuItem(window, [&](const qv::MenuItem& item) { return item.action() == action; });
    }
    // Chooses the menu-bar item with the action, as a click on it does (validated first).
    static void chooseMenuItem(MainWindowController& window, const QString& action)
    {
        qv::MenuItem* found = menuItemOf(window, action);
        ASSERT_TRUE(found) << action.toStdString();
        ASSERT_TRUE(found->isEnabled()) << action.toStdString() << " is disabled";
        found->trigger();
        QCoreApplication::processEvents();
    }
    // The sidebar's project outline and its view.
    static QXProjectOutlineController& sidebarOf(MainWindowController& window)
    {
        return *dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart))->outlineController();
    }
    static QTreeView& outlineViewOf(MainWindowController& window) { return *sidebarOf(window).outlineView(); }
    // The project's items ("urn:quorvel:projectItems").
    static qv::RefPtr<RDFResource> projectRoot(MainWindowController& window)
    {
        return window.quorvelDocument()->model()->findResource("urn:quorvel:projectItems");
    }
    // The first shown row with the title, searched from the top; invalid when none.
    static QModelIndex indexOfTitle(QTreeView& view, const QString& title)
    {
        for (QModelIndex index = view.model()->index(0, 0); index.isValid(); index = view.indexBelow(index)) {
            if (index.data().toString() == title)
                return index;
        }
        return {};
    }
    static void clickRow(QTreeView& view, const QModelIndex& index)
    {
        ASSERT_TRUE(index.isValid());
        view.scrollTo(index);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(index).center());
        QCoreApplication::processEvents();
    }
    // The open title editor of an outline's row: types the title and presses Return.
    static void typeTitle(QTreeView& view, const QString& title)
    {
        QLineEdit* editor = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = view.findChild<QLineEdit*>()) && editor->isVisible(); }, 2000)) << "no title editor";
        editor->selectAll();
        QTest::keyClicks(editor, title);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The controller of that kind the window's pane shows, or null.
    template<typename Controller>
    static Controller* sheetOf(MainWindowController& window)
    {
        QXHistoryViewController* pane = window.currentEditor();
        return pane ? dynamic_cast<Controller*>(pane->selectedViewController()) : nullptr;
    }
    // Waits for the window's pane to show a sheet of that kind.
    template<typename Controller>
    static Controller* waitForSheetOf(MainWindowController& window)
    {
        Controller* sheet = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (sheet = sheetOf<Controller>(window)) != nullptr; }, 3000))
            << "shown by " << (window.currentEditor() && window.currentEditor()->selectedViewController() ? window.currentEditor()->selectedViewController()->className().toStdString() : "nothing");
        return sheet;
    }
    // Clicks the sidebar row with the title once it shows: the sheet of that kind it opens.
    template<typename Controller>
    Controller* openRow(MainWindowController& window, const QString& title)
    {
        QTreeView& sidebar = outlineViewOf(window);
        EXPECT_TRUE(QTest::qWaitFor([&] { return indexOfTitle(sidebar, title).isValid(); }, 3000)) << title.toStdString();
        clickRow(sidebar, indexOfTitle(sidebar, title));
        return waitForSheetOf<Controller>(window);
    }
    // The project's words as the window's status bar shows them ("12 total words").
    static QString totalWordsShown(MainWindowController& window)
    {
        qv::ViewController* part = window.partController(MainWindowStatusBarPart);
        auto* label = part ? qobject_cast<QLabel*>(part->view()) : nullptr;
        return label ? label->text() : QString();
    }

    // The text view of the text a pane shows, or null.
    static qv::TextView* textViewOfPane(QXHistoryViewController* pane)
    {
        auto* editor = pane ? dynamic_cast<QVPageController*>(pane->selectedViewController()) : nullptr;
        return editor ? editor->firstTextView() : nullptr;
    }

    // The sheet shown on the window now, once it is up.
    static QWidget* waitForSheet(QWidget* window)
    {
        QWidget* sheet = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (sheet = qv::attachedSheet(window)) != nullptr; }, 2000));
        return sheet;
    }
    // Clicks the alert's button with that title.
    static void answerAlert(QWidget* window, const QString& buttonTitle)
    {
        auto* box = qobject_cast<QMessageBox*>(waitForSheet(window));
        ASSERT_TRUE(box);
        for (QAbstractButton* button : box->buttons()) {
            if (button->text().remove(u'&') == buttonTitle) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        FAIL() << "no button " << buttonTitle.toStdString() << " in " << box->text().toStdString();
    }
    // Types the path into the save panel and accepts it.
    static void answerSavePanel(QWidget* window, const QString& path)
    {
        auto* dialog = qobject_cast<QFileDialog*>(waitForSheet(window));
        ASSERT_TRUE(dialog);
        // Typed into the panel's name field in its folder, as the user does.
        dialog->setDirectory(QFileInfo(path).absolutePath());
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(QFileInfo(path).fileName());
        QMetaObject::invokeMethod(dialog, "accept");
    }
    // Runs the event loop until the document's save is over.
    static void waitForSave(qv::Document& document)
    {
        document.waitForPendingSave();
        QCoreApplication::processEvents();
    }
    // Quit closes every project: an edited one asks first, and Cancel keeps it open.
    void quitAsksAndIsCancelled(MainWindowController& window)
    {
        std::optional<bool> closed;
        ProjectWindows::closeAll([&](bool answer) { closed = answer; });
        auto* box = qobject_cast<QMessageBox*>(waitForSheet(window.window()));
        ASSERT_TRUE(box) << "Quit closed the edited project without asking";
        answerAlert(window.window(), QStringLiteral("Cancel"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return closed.has_value(); }, 2000));
        EXPECT_FALSE(*closed);
        EXPECT_EQ(ProjectWindows::windows().size(), 1);
    }
    // File ▸ Save as `name` (".quorv" added) in the scratch folder, the window closed, the project opened
    // again from Open Recent: the reopened window (null when a step fails).
    MainWindowController* saveCloseAndReopenFromRecent(MainWindowController& window, const QString& name)
    {
        const QString path = scratch.filePath(name + QStringLiteral(".quorv"));
        chooseMenuItem(window, "saveDocument");
        answerSavePanel(window.window(), path);
        return savedCloseAndReopenFromRecent(window, path);
    }
    // File ▸ Save of a project that has its file (no panel asks), then as above.
    MainWindowController* saveCloseAndReopenFromRecent(MainWindowController& window)
    {
        const QString path = window.quorvelDocument()->fileURL().toLocalFile();
        chooseMenuItem(window, "saveDocument");
        return savedCloseAndReopenFromRecent(window, path);
    }
    // Once the save to `path` chosen in the window is over: closes the window and opens the project
    // again from Open Recent.
    MainWindowController* savedCloseAndReopenFromRecent(MainWindowController& window, const QString& path)
    {
        qv::Ref<QuorvelDocument> project(*window.quorvelDocument());
        waitForSave(*project);
        QTest::qWait(100);
        if (auto* box = qobject_cast<QMessageBox*>(qv::attachedSheet(window.window()))) {
            ADD_FAILURE() << "save failed: " << box->text().toStdString() << " / " << box->informativeText().toStdString();
            return nullptr;
        }
        EXPECT_FALSE(project->isDocumentEdited());
        window.window()->performClose();
        QCoreApplication::processEvents();
        EXPECT_TRUE(ProjectWindows::windows().isEmpty());
        const QString name = QFileInfo(path).completeBaseName();
        qv::MenuItem recent(name, "openRecentDocument");
        recent.setRepresentedObject(path);
        EXPECT_TRUE(commands->tryToPerform("openRecentDocument", &recent));
        if (ProjectWindows::windows().size() != 1) {
            ADD_FAILURE() << errors.join("\n").toStdString();
            return nullptr;
        }
        MainWindowController& reopened = *ProjectWindows::windows().first();
        QCoreApplication::processEvents();
        return &reopened;
    }

    projecttest::DataHome home;
    QTemporaryDir scratch;
    qv::Ref<ProjectDocumentCommands> commands = qv::make<ProjectDocumentCommands>();
    QStringList errors;
};

} // namespace windowtest
