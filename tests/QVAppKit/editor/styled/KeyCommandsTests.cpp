// The paragraph style menu of the styled editor and its keys: Ctrl+Meta with a digit applies one of the
// first nine listed styles, as the menu's items do.

#include "StyledTestSupport.h"

#include "platform/ui/itemviews/ArrayController.h"
#include "platform/ui/menu/KeyEquivalent.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

#include <QTest>

using namespace styled;

namespace {

// Keeps a two-paragraph screenplay open in a recording controller, so that a test can compare the
// listed styles, the menu built from them and the style the action paragraph ends up with. Each
// test calls open() first, because the controller and the view are null until then. namedStyles()
// gives the list that the menu has to mirror, hideName() takes a style out of that list, and
// styleOfAction() reads the outcome from the text itself.
struct KeyCommands : ::testing::Test {
    TemporaryDefaults defaults;
    Screenplay play;
    std::unique_ptr<RecordingController> controller;
    qv::TextView* view { nullptr };
    qv::Range action;

    // The screenplay sheet's seven styles and five more, so that some go without a key.
    void open()
    {
        for (int i = 1; i <= 5; ++i) {
            qv::Ref<QVStyle> extra = play.style("Action").copy();
            extra->setStyleName(QStringLiteral("Extra_%1").arg(i));
            extra->setDisplayName(QStringLiteral("Extra %1").arg(i));
            play.sheet->addStyle(extra);
        }
        play.add(QStringLiteral("int. kitchen - night"), "Scene_20_Heading");
        action = play.add(QStringLiteral("She cooks."), "Action");
        controller = openScreenplay(play, 0);
        view = controller->firstTextView();
        // The first paragraph takes 20 characters and a line feed, so the action paragraph starts
        // at 21 and the insertion point stands at 23, inside "She cooks.".
        view->setSelectedRange({ action.location + 2, 0 });
        QApplication::processEvents();
    }
    // The listed styles that have a display name, in list order.
    QList<QVStyle*> namedStyles() const
    {
        QList<QVStyle*> styles;
        for (qv::Object* object : controller->styleController().arrangedObjects()) {
            auto* style = dynamic_cast<QVStyle*>(object);
            if (style && !style->displayName().isEmpty())
                styles.append(style);
        }
        return styles;
    }
    void hideName(QVStyle& style)
    {
        style.setDisplayName(QStringLiteral(" ").trimmed());
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(style.displayName().isEmpty());
    }
    QString styleOfAction() const { return play.styleNameAt(action.location); }
};

TEST_F(KeyCommands, StyleMenuListsNamedStylesWithTheFirstNineKeys)
{
    open();
    QList<QVStyle*> named = namedStyles();
    // One style is hidden next, so eleven leave at least ten items, and the tenth reaches the
    // branch without a key below.
    ASSERT_GE(named.size(), 11);
    // A style without a display name is left out and does not count towards the nine keys.
    QVStyle* hidden = named.at(1);
    // With index 1 hidden, the style that was third moves up to the second item and takes key 2.
    hideName(*hidden);
    named.removeAt(1);

    qv::Menu menu;
    // An item from before the update has to be gone afterwards, or the count below would be one
    // too high.
    menu.addItem(QStringLiteral("stale"), QStringLiteral("copy"));
    controller->updateStyleMenu(menu, controller.get());
    const QList<qv::MenuItem*> items = menu.items();
    ASSERT_EQ(items.size(), named.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i]->title(), named[i]->displayName());
        EXPECT_EQ(items[i]->action(), QStringLiteral("applyStyle"));
        EXPECT_EQ(items[i]->target(), static_cast<qv::Responder*>(controller.get()));
        EXPECT_EQ(items[i]->representedObject().object<QVStyle>(), named[i]);
        EXPECT_NE(items[i]->representedObject().object<QVStyle>(), hidden);
        if (i < 9) {
            EXPECT_EQ(items[i]->keyEquivalent(), QString::number(i + 1));
            EXPECT_EQ(items[i]->keyEquivalentModifierMask(), qv::EventModifierFlag::Command | qv::EventModifierFlag::Control);
            // Command in the key equivalent answers to Qt's ControlModifier and Control to
            // MetaModifier. Index 0 gives Key_1 and index 8 gives Key_9.
            EXPECT_EQ(items[i]->shortcut(), QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::MetaModifier, Qt::Key(Qt::Key_1 + i))));
        } else {
            EXPECT_TRUE(items[i]->keyEquivalent().isEmpty());
            EXPECT_TRUE(items[i]->shortcut().isEmpty());
        }
    }
}

TEST_F(KeyCommands, ControlCommandDigitAppliesThatListedStyle)
{
    open();
    const QList<QVStyle*> named = namedStyles();
    ASSERT_GE(named.size(), 9);
    // The digits run on the same paragraph without a reset, so each one starts from the style that
    // the digit before it applied.
    for (int digit : { 3, 9, 1 }) {
        SCOPED_TRACE(digit);
        QVStyle* wanted = named.at(digit - 1);
        // Were the style already in place, the check after the key press would pass even if the
        // key did nothing.
        ASSERT_NE(styleOfAction(), wanted->styleName());
        QTest::keyClick(view, Qt::Key(Qt::Key_0 + digit), Qt::ControlModifier | Qt::MetaModifier);
        QApplication::processEvents();
        EXPECT_EQ(styleOfAction(), wanted->styleName());
        EXPECT_EQ(view->selectedRange(), (qv::Range { action.location + 2, 0 }));
        // The digit must not be typed into the text as well.
        EXPECT_EQ(play.storage->string(), QStringLiteral("int. kitchen - night\nShe cooks.\n"));
    }
}

TEST_F(KeyCommands, DigitsWithoutAStyleOrWithOtherModifiersChangeNothing)
{
    open();
    // Only two styles keep their names: the third key finds no item.
    const QList<QVStyle*> named = namedStyles();
    // Only display names are cleared. styleOfAction() reads the internal name, so it still works
    // if the action's own style is among those hidden.
    for (qsizetype i = 2; i < named.size(); ++i)
        hideName(*named[i]);
    const QString before = styleOfAction();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // In order: a digit past the last item, the digit zero, each modifier alone, and both
    // modifiers with a third one added.
    const Case cases[] = {
        { Qt::Key_3, Qt::ControlModifier | Qt::MetaModifier },
        { Qt::Key_0, Qt::ControlModifier | Qt::MetaModifier },
        { Qt::Key_1, Qt::ControlModifier },
        { Qt::Key_2, Qt::MetaModifier },
        { Qt::Key_1, Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        // The event goes straight to the controller, so the result shows whether it claimed the
        // key. The event's text is the digit itself: Key_3 gives "3".
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, QString(QChar(u'0' + (c.key - Qt::Key_0))));
        EXPECT_FALSE(controller->performStyleKeyEquivalent(&event));
        EXPECT_EQ(styleOfAction(), before);
    }
    EXPECT_EQ(play.storage->string(), QStringLiteral("int. kitchen - night\nShe cooks.\n"));
    // A letter is no style key, whatever the modifiers.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier | Qt::MetaModifier, QStringLiteral("a"));
    EXPECT_FALSE(controller->performStyleKeyEquivalent(&letter));
}

TEST_F(KeyCommands, AStyleItemWithoutAKeyAppliesItsStyleWhenChosen)
{
    open();
    qv::Menu menu;
    controller->updateStyleMenu(menu, controller.get());
    ASSERT_GE(menu.numberOfItems(), 10);
    // Index 9 is the first item past the nine keys, so choosing it in the menu is the way to apply
    // it here.
    qv::MenuItem* tenth = menu.itemAtIndex(9);
    auto* style = tenth->representedObject().object<QVStyle>();
    ASSERT_NE(style, nullptr);
    ASSERT_NE(styleOfAction(), style->styleName());
    tenth->trigger();
    EXPECT_EQ(styleOfAction(), style->styleName());
}

TEST_F(KeyCommands, BacktabOutsideAnEditedSpanIsLeftToTheView)
{
    open();
    // False means that the controller did not handle the command, which leaves it to the view.
    EXPECT_FALSE(controller->textViewDoCommandBySelector(*view, QStringLiteral("insertBacktab:")));
    EXPECT_FALSE(controller->textViewDoCommandBySelector(*view, QStringLiteral("moveWordForward:")));
    EXPECT_EQ(play.storage->string(), QStringLiteral("int. kitchen - night\nShe cooks.\n"));
}

} // namespace
