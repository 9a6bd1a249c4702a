#pragma once

// The text editor's tests in a Novel project made as a writer makes one (File ▸ New Project from
// Template…, the Novel card, Choose, and the sidebar's "My Manuscript" clicked), typed into from the
// keyboard.

#include "TextEditorWindowSupport.h"
#include "../templates/TemplateChooserSupport.h"

#include "QuorvelApp/editors/templates/QXTemplateController.h"
#include "QuorvelApp/model/templates/TemplateLibrary.h"

#include "support/TypedCharacters.h"

#include <QListWidget>

namespace windowtest {

class NovelWindowFixture : public TextEditorWindowFixture {
protected:
    NovelWindowFixture() { TemplateLibrary::setFolders(scratch.filePath(QStringLiteral("Templates")), QString()); }
    ~NovelWindowFixture() override { TemplateLibrary::setFolders({}, {}); }

    // The new Novel project's window with its manuscript shown, or null.
    MainWindowController* novelWithManuscriptShown()
    {
        MainWindowController* window = templatetest::newProjectFromTemplate(*commands, QStringLiteral("Novel"), errors);
        if (!window)
            return nullptr;
        window->window()->activateWindow();
        QTreeView& sidebar = outlineViewOf(*window);
        sidebar.expandAll();
        clickRow(sidebar, indexOfTitle(sidebar, QStringLiteral("My Manuscript")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return editorOf(*window) && editorOf(*window)->firstTextView(); }, 3000));
        return window;
    }

    // Keys as the keyboard sends them to the project window, which hands them to its focus or to a pop-up
    // holding the keyboard; one character at a time (Latin-1 only).
    static void typeOnKeyboard(MainWindowController& window, const QString& characters)
    {
        qvtest::typeCharacters(window.window()->windowHandle(), characters);
    }
    // A click into the text, as a writer starts typing.
    static void clickIntoText(qv::TextView& view) { QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20)); }
    static void pressOnKeyboard(MainWindowController& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window.window()->windowHandle(), key, modifiers);
    }
};

} // namespace windowtest
