// The styled editor's context menu, Tab out of its pages and typewriter scrolling.

#include "StyledTestSupport.h"

#include "QVAppKit/editor/rollover/QXRolloverTextView.h"

#include "platform/ui/itemviews/ArrayController.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace styled;

namespace {

struct EditorMenus : ::testing::Test {
    TemporaryDefaults defaults;
    Screenplay play;
    std::unique_ptr<RecordingController> controller;
    qv::TextView* view { nullptr };
    qv::Range action;

    void open(quint64 mode = 0, int actionParagraphs = 1)
    {
        play.add(QStringLiteral("int. kitchen - night"), "Scene_20_Heading");
        action = play.add(QStringLiteral("She cooks."), "Action");
        for (int i = 1; i < actionParagraphs; ++i)
            play.add(QStringLiteral("She cooks again, line %1.").arg(i), "Action");
        controller = openScreenplay(play, mode);
        view = controller->firstTextView();
        view->setSelectedRange({ action.location + 2, 0 });
        QApplication::processEvents();
    }
    static QStringList titles(const QMenu& menu)
    {
        QStringList result;
        for (QAction* item : menu.actions())
            result.append(item->isSeparator() ? QStringLiteral("-") : item->text());
        return result;
    }
    qsizetype namedStyleCount() const
    {
        qsizetype count = 0;
        for (qv::Object* object : controller->styleController().arrangedObjects())
            count += !dynamic_cast<QVStyle*>(object)->displayName().isEmpty();
        return count;
    }
};

TEST_F(EditorMenus, ContextMenuRenamesRemoveLinkAndPutsStylesAfterFont)
{
    open();
    auto* menu = new QMenu;
    menu->addAction(QStringLiteral("Cut"));
    QAction* removeLink = menu->addAction(QStringLiteral("Remove Link"));
    removeLink->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    auto* font = new QMenu(QStringLiteral("Font"), menu);
    font->addAction(QStringLiteral("Show Fonts"));
    font->addAction(new qv::MenuItem(QStringLiteral("Styles…"), QStringLiteral("orderFrontStylesPanel"), {}, font));
    font->addAction(new qv::MenuItem(QStringLiteral("Bold"), QStringLiteral("addFontTrait"), {}, font));
    font->addAction(QStringLiteral("Outline"))->setData(QStringLiteral("outline:"));
    menu->addMenu(font);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Select All"));

    QMenu* shown = controller->textViewMenu(*view, menu, 0);
    ASSERT_EQ(shown, menu);
    EXPECT_EQ(titles(*menu), (QStringList { "Cut", "Remove a Link", "Font", "Paragraph Styles", "-", "Select All" }));
    auto* renamed = dynamic_cast<qv::MenuItem*>(menu->actions().at(1));
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->action(), QStringLiteral("removeLink"));
    EXPECT_EQ(renamed->target(), nullptr);
    EXPECT_TRUE(renamed->shortcut().isEmpty());
    EXPECT_EQ(titles(*font), (QStringList { "Show Fonts", "Bold" }));

    // The style commands: one per named style, sent to the controller; choosing one applies it.
    QMenu* styles = menu->actions().at(3)->menu();
    ASSERT_NE(styles, nullptr);
    ASSERT_EQ(styles->actions().size(), namedStyleCount());
    auto* dialogue = dynamic_cast<qv::MenuItem*>(styles->actions().at(2));
    ASSERT_NE(dialogue, nullptr);
    EXPECT_EQ(dialogue->target(), static_cast<qv::Responder*>(controller.get()));
    auto* style = dialogue->representedObject().object<QVStyle>();
    ASSERT_NE(style, nullptr);
    ASSERT_NE(play.styleNameAt(action.location), style->styleName());
    dialogue->trigger();
    EXPECT_EQ(play.styleNameAt(action.location), style->styleName());
    delete menu;
}

TEST_F(EditorMenus, ViewContextMenuWithoutFontEndsWithTheStyleCommands)
{
    open();
    std::unique_ptr<QMenu> menu(view->menuForPoint(QPoint(20, 20)));
    ASSERT_NE(menu, nullptr);
    const QStringList shown = titles(*menu);
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown.mid(shown.size() - 2), (QStringList { "-", "Paragraph Styles" }));
    EXPECT_TRUE(shown.contains(QStringLiteral("Select All")));
    EXPECT_EQ(menu->actions().last()->menu()->actions().size(), namedStyleCount());
}

TEST_F(EditorMenus, TabLeavesThePagesAtOnceOnlyInThePageModes)
{
    open(1);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit;
    auto* after = new QLineEdit;
    layout->addWidget(before);
    layout->addWidget(controller->scrollView());
    layout->addWidget(after);
    window.show();
    QApplication::processEvents();
    auto* pageView = dynamic_cast<QXRolloverTextView*>(controller->firstTextView());
    ASSERT_NE(pageView, nullptr);
    EXPECT_EQ(controller->nextValidKeyViewForTextView(*pageView), after);
    EXPECT_EQ(controller->previousValidKeyViewForTextView(*pageView), before);

    controller->setViewMode(0);
    QApplication::processEvents();
    auto* scrolling = dynamic_cast<QXRolloverTextView*>(controller->firstTextView());
    ASSERT_NE(scrolling, nullptr);
    EXPECT_EQ(controller->nextValidKeyViewForTextView(*scrolling), nullptr);
    EXPECT_EQ(controller->previousValidKeyViewForTextView(*scrolling), nullptr);
}

TEST_F(EditorMenus, TypewriterScrollingCentresTheInsertionPointWhileTyping)
{
    open(0, 300);
    auto* rollover = dynamic_cast<QXRolloverTextView*>(view);
    ASSERT_NE(rollover, nullptr);
    const qint64 deep = play.storage->length() - 400;
    // How far the insertion point stands from the middle of the visible area after typing there.
    auto offCentreAfterTyping = [&] {
        view->setSelectedRange({ deep, 0 });
        view->scrollRangeToVisible({ deep, 0 });
        QApplication::processEvents();
        QTest::keyClick(view, Qt::Key_X);
        QApplication::processEvents();
        const QRectF caret = view->insertionRectForCharacterIndex(view->selectedRange().location);
        const QRectF visible = view->visibleRect();
        return std::abs(caret.center().y() - visible.center().y());
    };
    const double lineHeight = view->insertionRectForCharacterIndex(deep).height();
    controller->setTypewriterScrollingEnabled(false);
    EXPECT_GT(offCentreAfterTyping(), 4 * lineHeight);
    controller->setTypewriterScrollingEnabled(true);
    EXPECT_LE(offCentreAfterTyping(), lineHeight);

    // A selection, or a header or footer editor, is not scrolled.
    struct Case {
        qint64 length;
        bool headerFooter;
    };
    for (const Case& c : { Case { 5, false }, Case { 0, true } }) {
        SCOPED_TRACE(c.length);
        view->verticalScrollBar()->setValue(0);
        view->setSelectedRange({ deep, c.length });
        rollover->setIsHeaderFooter(c.headerFooter);
        controller->qvTextViewDidInsertTextOrDoCommand(*rollover);
        EXPECT_EQ(view->verticalScrollBar()->value(), 0);
        rollover->setIsHeaderFooter(false);
    }
}

} // namespace
