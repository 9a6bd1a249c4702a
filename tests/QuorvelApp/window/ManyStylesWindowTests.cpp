// A text with thousands of paragraph styles in the real project window: Import Styles… brings them in,
// Format ▸ Style ▸ Delete Style lists every one of them, a style others are based on cannot be deleted,
// and deleting one marks the project edited and undoes. The menu bar's items are validated at every
// focus change; the style submenus keep their items through them while the styles stay as they are.

#include "TextEditorWindowSupport.h"

#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"

#include "QVWP/stylesheets/QVStylesheet.h"

#include <QPointer>

namespace {

using ManyStylesWindow = windowtest::TextEditorWindowFixture;

constexpr int ImportedStyles = 3000;

// An RTF file whose style sheet holds "Harbour 1" … "Harbour <count>"; every tenth style (2, 12, 22 …) is
// based on the one before it.
void writeStylesRTF(const QString& path, int count)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl\\f0\\froman Times;}{\\stylesheet{\\s0\\f0\\fs24 Normal;}";
    for (int i = 1; i <= count; ++i) {
        const QByteArray basedOn = i % 10 == 2 ? "\\sbasedon" + QByteArray::number(i - 1) : QByteArray();
        rtf += "{\\s" + QByteArray::number(i) + basedOn + "\\f0\\fs" + QByteArray::number(20 + i % 9) + " Harbour " + QByteArray::number(i) + ";}";
    }
    rtf += "}\\pard\\s1 Gulls.\\par}";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(rtf), rtf.size());
}

TEST_F(ManyStylesWindow, DeleteStyleListsThousandsOfStylesAndDeletesOneUndoably)
{
    MainWindowController& window = newProject();
    qv::TextView* view = newText(window);
    ASSERT_TRUE(view);
    auto* editor = dynamic_cast<QVStyledPageController*>(window.currentEditor()->selectedViewController());
    ASSERT_TRUE(editor);
    QTest::keyClicks(view, "Gulls circled the old pier.");
    QVStylesheet& sheet = *editor->stylesheet();
    const QString rtf = scratch.filePath("Harbour.rtf");
    ASSERT_NO_FATAL_FAILURE(writeStylesRTF(rtf, ImportedStyles));
    ASSERT_NO_FATAL_FAILURE(importStyles(window, rtf, false));
    ASSERT_TRUE(sheet.styleForDisplayName(QStringLiteral("Harbour %1").arg(ImportedStyles)));

    // Format ▸ Style ▸ Delete Style: one item per style but the default one.
    qv::MenuItem* someItem = styleItem(window, "deleteStyle", "Harbour 7");
    ASSERT_TRUE(someItem);
    qv::Menu* deleteMenu = someItem->parentMenu();
    ASSERT_TRUE(deleteMenu);
    qsizetype harbours = 0;
    for (qv::MenuItem* item : deleteMenu->items())
        harbours += item->title().startsWith(QLatin1String("Harbour ")) ? 1 : 0;
    EXPECT_EQ(harbours, ImportedStyles);
    // "Harbour 1" is the parent of "Harbour 2": it cannot go; "Harbour 2" can.
    qv::MenuItem* parentItem = styleItem(window, "deleteStyle", "Harbour 1");
    ASSERT_TRUE(parentItem);
    EXPECT_FALSE(parentItem->isEnabled());
    qv::MenuItem* childItem = styleItem(window, "deleteStyle", "Harbour 2");
    ASSERT_TRUE(childItem);
    EXPECT_TRUE(childItem->isEnabled());

    // The keyboard into the sidebar and a click back into the text: each focus change validates the
    // menu bar, and the items stay as they are.
    const QPointer<qv::MenuItem> kept(childItem);
    QTreeView& sidebar = outlineViewOf(window);
    window.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window()));
    sidebar.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(sidebar.hasFocus());
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_TRUE(view->hasFocus());
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(kept) << "the focus changes left the Delete Style items as they were";

    // Saved, so the deletion's edit shows.
    chooseMenuItem(window, "saveDocument");
    answerSavePanel(window.window(), scratch.filePath("Harbour.quorv"));
    waitForSave(projectOf(window));
    ASSERT_FALSE(projectOf(window).isDocumentEdited());

    // Format ▸ Style ▸ Delete Style ▸ Harbour 2: no paragraph uses it, so it goes at once.
    qv::RefPtr<QVStyle> child = sheet.styleForDisplayName("Harbour 2");
    ASSERT_TRUE(child);
    childItem = styleItem(window, "deleteStyle", "Harbour 2");
    ASSERT_TRUE(childItem && childItem->isEnabled());
    childItem->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(sheet.styleForDisplayName("Harbour 2"));
    EXPECT_TRUE(projectOf(window).isDocumentEdited());
    EXPECT_FALSE(styleItem(window, "deleteStyle", "Harbour 2")) << "the menu follows the sheet";
    parentItem = styleItem(window, "deleteStyle", "Harbour 1");
    ASSERT_TRUE(parentItem);
    EXPECT_TRUE(parentItem->isEnabled()) << "nothing is based on Harbour 1 any more";

    // Edit ▸ Undo: the style is back, listed, and based on its parent again.
    chooseMenuItem(window, "undo");
    EXPECT_EQ(sheet.styleForDisplayName("Harbour 2").get(), child.get());
    ASSERT_TRUE(child->parentStyle());
    EXPECT_EQ(child->parentStyle()->displayName(), "Harbour 1");
    EXPECT_TRUE(styleItem(window, "deleteStyle", "Harbour 2"));
    parentItem = styleItem(window, "deleteStyle", "Harbour 1");
    ASSERT_TRUE(parentItem);
    EXPECT_FALSE(parentItem->isEnabled());
}

} // namespace
