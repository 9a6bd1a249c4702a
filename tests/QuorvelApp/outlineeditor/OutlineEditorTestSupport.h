#pragma once

// What the outline editor's tests share: a project window with the folder "Part One" holding "Opening" and
// "Closing" (made from the Project menu, so new items go to the top: "Closing" is the first row), shown in
// the pane's outline mode with the pane bar's button.

#include "../window/WindowTestSupport.h"

#include "QuorvelApp/editors/outlineeditor/QXOutlineController.h"
#include "QuorvelApp/editors/outlineeditor/QXOutlineRowDelegate.h"

#include "QVAppKit/views/outline/QXMultilineTextField.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVAppKit/views/workspace/QXNavigationBarView.h"
#include "QVRDF/RDFModel.h"

#include "platform/ui/itemviews/OutlineView.h"

#include <QToolButton>

namespace outlinetest {

using windowtest::WindowFixture;

class OutlineEditorWindow : public WindowFixture {
protected:
    // A project with the folder "Part One" holding "Opening" and "Closing", made from the Project menu.
    MainWindowController& projectWithFolder()
    {
        MainWindowController& window = newProject();
        window.window()->activateWindow();
        QTreeView& sidebar = *sidebarOf(window).outlineView();
        chooseMenuItem(window, "addFolder");
        typeTitle(sidebar, "Part One");
        folder = qv::RefPtr<RDFResource>(projectRoot(window)->items().first().ptr());
        for (const char* title : { "Opening", "Closing" }) {
            clickRow(sidebar, indexOfTitle(sidebar, "Part One"));
            chooseMenuItem(window, "addTextFile");
            typeTitle(sidebar, title);
        }
        EXPECT_EQ(folder->items().size(), 2);
        return window;
    }
    // Selects the folder in the sidebar and switches the pane to its outline with the bar's button.
    QXOutlineController* showFolderOutline(MainWindowController& window)
    {
        QTreeView& sidebar = *sidebarOf(window).outlineView();
        clickRow(sidebar, indexOfTitle(sidebar, "Part One"));
        QXHistoryViewController* pane = window.currentEditor();
        EXPECT_TRUE(pane);
        if (!pane)
            return nullptr;
        QTest::mouseClick(pane->navigationBar()->modeButton(1), Qt::LeftButton);
        QCoreApplication::processEvents();
        auto* outline = dynamic_cast<QXOutlineController*>(pane->selectedViewController());
        EXPECT_TRUE(outline) << "the pane shows an outline editor";
        return outline;
    }
    static QXOutlineRowEditor* waitForRowEditor(QXOutlineController& outline)
    {
        QXOutlineRowEditor* editor = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (editor = outline.rowDelegate().currentEditor()) && editor->isVisible(); }, 2000)) << "no row editor";
        return editor;
    }
    static QString editedTitle(QXOutlineController& outline)
    {
        QXOutlineRowEditor* editor = outline.rowDelegate().currentEditor();
        return editor ? editor->titleField()->toPlainText() : QString();
    }
    static QWidget* focused() { return QApplication::focusWidget(); }
    static qv::MenuItem* outlineMenuItem(QXOutlineController& outline, const QString& action, const std::function<bool(qv::MenuItem&)>& match)
    {
        const std::function<qv::MenuItem*(qv::Menu&)> search = [&](qv::Menu& menu) -> qv::MenuItem* {
            for (qv::MenuItem* item : menu.items()) {
                if (item->submenu()) {
                    if (qv::MenuItem* found = search(*item->submenu()))
                        return found;
                } else if (item->action() == action && match(*item)) {
                    return item;
                }
            }
            return nullptr;
        };
        return search(outline.outlineMenu());
    }

    qv::Ref<RDFResource> itemTitled(const QString& title) const
    {
        for (const auto& item : folder->items()) {
            if (item->title() == title)
                return item;
        }
        ADD_FAILURE() << "no item " << title.toStdString();
        return folder->items().first();
    }

    qv::RefPtr<RDFResource> folder;
};

} // namespace outlinetest
