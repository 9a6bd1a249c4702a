// Paragraph styles made and changed through the real project window, as a writer does: a paragraph typed,
// Format ▸ Style ▸ New Style from Selection… names a style in its sheet, Ctrl+Meta+digit (its key in the
// Paragraph Styles menu) applies it, Redefine Style from Selection takes a new font size into it, Delete
// Style asks for the replacement its paragraph gets, and Edit ▸ Undo takes every step back.

#include "WindowTestSupport.h"

#include "QVAppKit/editor/styled/QVStyledPageController.h"
#include "QVAppKit/styles/dialogs/QVCreateStyleController.h"
#include "QVAppKit/styles/dialogs/QVDeleteStyleController.h"
#include "QuorvelApp/window/ProjectSidebarController.h"
#include "QuorvelApp/outline/QXProjectOutlineController.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/TextStorage.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTreeView>

namespace {

using windowtest::WindowFixture;

class StyleActionsWindow : public WindowFixture {
protected:
    // The item of the Format menu's style submenus (opened as the writer opens them) that sends `action`
    // for the style of that display name.
    static qv::MenuItem* styleItem(MainWindowController& window, const QString& action, const QString& styleName)
    {
        qv::Application::shared().updateWindowItems(window.window());
        qv::MenuItem* found = nullptr;
        const std::function<void(const QList<QAction*>&)> search = [&](const QList<QAction*>& actions) {
            for (QAction* entry : actions) {
                if (qv::Menu* submenu = qv::Menu::submenuOfItem(entry)) {
                    submenu->update();
                    search(submenu->actions());
                } else if (auto* item = dynamic_cast<qv::MenuItem*>(entry); item && !found && item->action() == action) {
                    auto* style = item->representedObject().object<QVStyle>();
                    if (style && style->displayName() == styleName)
                        found = item;
                }
            }
        };
        search(window.window()->menuBar()->actions());
        return found;
    }
    static QVStyle* styleAt(const qv::TextStorage& text, qint64 index)
    {
        return text.attribute(QVParagraphStyleAttributeName, index).object<QVStyle>();
    }
    static double pointSizeAt(const qv::TextStorage& text, qint64 index)
    {
        auto* font = text.attribute(qv::FontAttributeName, index).object<qv::Font>();
        return font ? font->pointSize() : 0;
    }
};

TEST_F(StyleActionsWindow, StyleMadeFromSelectionAppliedByKeyRedefinedDeletedAndEachUndone)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    auto& sidebar = *dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart))->outlineController();
    chooseMenuItem(window, "addTextFile");
    QLineEdit* title = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (title = sidebar.outlineView()->findChild<QLineEdit*>()) && title->isVisible(); }, 2000));
    QTest::keyClick(title, Qt::Key_Escape);
    qv::TextView* view = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (view = textViewOfPane(window.currentEditor())) != nullptr; }, 3000));
    auto* editor = dynamic_cast<QVStyledPageController*>(window.currentEditor()->selectedViewController());
    ASSERT_TRUE(editor);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    const QString paragraph = "Gulls circled the old pier.";
    QTest::keyClicks(view, paragraph);
    QCoreApplication::processEvents();
    qv::TextStorage& text = *view->textStorage();
    QVStylesheet& sheet = *editor->stylesheet();
    QVStyle* typed = styleAt(text, 0);
    ASSERT_TRUE(typed);

    // Format ▸ Style ▸ New Style from Selection…: the sheet asks the name; it is not applied at once.
    view->setSelectedRange({ 0, 5 });
    chooseMenuItem(window, "createNewStyleFromSelection");
    auto* create = dynamic_cast<QVCreateStyleController*>(waitForSheet(window.window()));
    ASSERT_TRUE(create);
    EXPECT_FALSE(create->nameField()->text().isEmpty());
    if (create->applySwitch()->isChecked())
        QTest::mouseClick(create->applySwitch(), Qt::LeftButton);
    create->nameField()->selectAll();
    QTest::keyClicks(create->nameField(), "Aside");
    QTest::mouseClick(create->okButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    qv::RefPtr<QVStyle> aside = sheet.styleForDisplayName("Aside");
    ASSERT_TRUE(aside);
    EXPECT_EQ(aside->parentStyle().get(), typed);
    EXPECT_EQ(styleAt(text, 0), typed);

    // Its key in Format ▸ Style ▸ Paragraph Styles applies it.
    qv::MenuItem* apply = styleItem(window, "applyStyle", "Aside");
    ASSERT_TRUE(apply);
    ASSERT_FALSE(apply->shortcut().isEmpty()) << "among the first nine styles";
    const QKeyCombination key = apply->shortcut()[0];
    EXPECT_EQ(key.keyboardModifiers(), Qt::ControlModifier | Qt::MetaModifier);
    view->setFocus();
    view->setSelectedRange({ 3, 0 });
    QTest::keyClick(view, key.key(), key.keyboardModifiers());
    QCoreApplication::processEvents();
    EXPECT_EQ(styleAt(text, 10), aside.get());

    // A bigger font on the paragraph, then Redefine Style from Selection.
    const double size = pointSizeAt(text, 0) + 6;
    text.addAttribute(qv::FontAttributeName, qv::Value(qv::Font::userFontOfSize(size)), { 0, text.length() });
    view->setTypingAttributes(text.attributesAtIndex(0));
    view->setSelectedRange({ 3, 0 });
    chooseMenuItem(window, "redefineStyleFromSelection");
    qv::RefPtr<QVStyle> redefined = sheet.styleForDisplayName("Aside");
    ASSERT_TRUE(redefined);
    EXPECT_NE(redefined.get(), aside.get());
    EXPECT_EQ(redefined->fontSize(), size);
    EXPECT_EQ(styleAt(text, 10), redefined.get());
    chooseMenuItem(window, "undo");
    EXPECT_EQ(sheet.styleForDisplayName("Aside").get(), aside.get());
    EXPECT_EQ(styleAt(text, 10), aside.get());

    // Format ▸ Style ▸ Delete Style ▸ Aside: the paragraph uses it, so the sheet asks for its replacement.
    qv::MenuItem* remove = styleItem(window, "deleteStyle", "Aside");
    ASSERT_TRUE(remove);
    ASSERT_TRUE(remove->isEnabled());
    remove->trigger();
    QCoreApplication::processEvents();
    auto* replace = dynamic_cast<QVDeleteStyleController*>(waitForSheet(window.window()));
    ASSERT_TRUE(replace);
    EXPECT_EQ(replace->replacementStyle(), typed) << "the parent is proposed";
    QTest::mouseClick(replace->okButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(sheet.styleForDisplayName("Aside"));
    EXPECT_EQ(styleAt(text, 10), typed);

    // Edit ▸ Undo: the deletion, the key's style change, then the new style itself.
    chooseMenuItem(window, "undo");
    EXPECT_EQ(sheet.styleForDisplayName("Aside").get(), aside.get());
    EXPECT_EQ(styleAt(text, 10), aside.get());
    chooseMenuItem(window, "undo");
    EXPECT_EQ(styleAt(text, 10), typed);
    chooseMenuItem(window, "undo");
    EXPECT_FALSE(sheet.styleForDisplayName("Aside"));
    EXPECT_EQ(text.string(), paragraph);
}

} // namespace
