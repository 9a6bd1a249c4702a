// Open in New Window from the sidebar's context menu: a second window on the same project shows the item;
// the project stays open until its last window closes, and only that one asks about unsaved changes.

#include "TextEditorWindowSupport.h"

#include "QVAppKit/model/documents/QVDocumentController.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>

namespace {

class SecondProjectWindow : public windowtest::TextEditorWindowFixture {
protected:
    // Right-clicks the row and chooses the item of that title, as the writer does.
    static void chooseFromRowMenu(QTreeView& sidebar, const QModelIndex& row, const QString& title)
    {
        const QPoint at = sidebar.visualRect(row).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, sidebar.viewport()->mapToGlobal(at));
        QApplication::sendEvent(sidebar.viewport(), &event); // where a right click lands
        QMenu* menu = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000));
        QAction* chosen = nullptr;
        for (QAction* item : menu->actions()) {
            if (item->text().remove(u'&') == title)
                chosen = item;
        }
        ASSERT_TRUE(chosen) << title.toStdString();
        ASSERT_TRUE(chosen->isEnabled()) << title.toStdString();
        chosen->trigger();
        menu->close();
        QCoreApplication::processEvents();
    }
};

TEST_F(SecondProjectWindow, OpenInNewWindowShowsTheItemAndTheProjectClosesWithItsLastWindow)
{
    MainWindowController& first = newProject();
    qv::TextView* text = newText(first);
    ASSERT_TRUE(text);
    QTest::keyClicks(text, "lamp");
    QuorvelDocument& project = projectOf(first);
    const QUrl shown = first.currentEditor()->currentURL();
    ASSERT_FALSE(shown.isEmpty());

    QTreeView& sidebar = outlineViewOf(first);
    const QModelIndex row = sidebar.currentIndex();
    ASSERT_TRUE(row.isValid());
    chooseFromRowMenu(sidebar, row, QStringLiteral("Open in New Window"));

    const QList<MainWindowController*> windows = ProjectWindows::windowsForDocument(project);
    ASSERT_EQ(windows.size(), 2);
    MainWindowController& second = *windows.last();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second.window()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.currentEditor() && second.currentEditor()->currentURL() == shown; }, 3000));
    qv::TextView* secondText = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (secondText = textViewOfPane(second.currentEditor())) != nullptr; }, 3000));
    EXPECT_EQ(secondText ? secondText->string() : QString(), QStringLiteral("lamp")) << "the same text, not a copy";

    // Closing one of the two windows asks nothing and keeps the edited project open.
    ASSERT_TRUE(project.isDocumentEdited());
    second.window()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(ProjectWindows::windowsForDocument(project), QList<MainWindowController*> { &first });
    const auto isOpen = [&project] {
        const auto& open = QVDocumentController::shared().documents();
        return std::any_of(open.begin(), open.end(), [&](const qv::Ref<qv::Document>& document) { return document.ptr() == &project; });
    };
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(QDir(project.temporaryDirectory()).exists()) << "its working copy stays";

    // The last window asks about the changes; Don't Save closes the project.
    first.window()->close();
    answerAlert(first.window(), QStringLiteral("Don’t Save"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ProjectWindows::windows().isEmpty());
}

} // namespace
