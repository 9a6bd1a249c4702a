// The styled editor's context menu (the one its text view shows), Tab out of its pages and typewriter scrolling.

#include "StyledTestSupport.h"

#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"
#include "platform/text/TextStorage.h"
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

// Exercises the context menu, the key views around the pages and typewriter scrolling on a small
// screenplay with one heading and one or more action paragraphs. A test must call open first,
// because the controller and the view are null until then. The menu tests ask the view for its
// menu at a point computed from a character position, look items up by title and trigger them,
// then read the result from the storage. The other tests query the controller directly or measure
// the scroll position after typing.
struct EditorMenus : ::testing::Test {
    TemporaryDefaults defaults;
    Screenplay play;
    std::unique_ptr<RecordingController> controller;
    qv::TextView* view { nullptr };
    qv::Range action;

    // Only the first action paragraph is remembered in action; the numbered ones follow it and
    // serve as length. With 300 paragraphs, the added lines run from 1 to 299.
    void open(quint64 mode = 0, int actionParagraphs = 1)
    {
        play.add(QStringLiteral("int. kitchen - night"), "Scene_20_Heading");
        action = play.add(QStringLiteral("She cooks."), "Action");
        for (int i = 1; i < actionParagraphs; ++i)
            play.add(QStringLiteral("She cooks again, line %1.").arg(i), "Action");
        controller = openScreenplay(play, mode);
        view = controller->firstTextView();
        view->setSelectedRange({ action.location + 2, 0 });
        // Lets queued events run before a test asks the view for positions.
        QApplication::processEvents();
    }
    static QStringList titles(const QMenu& menu)
    {
        QStringList result;
        // Separators turn into "-", so one list comparison checks the grouping as well as the
        // items.
        for (QAction* item : menu.actions())
            result.append(item->isSeparator() ? QStringLiteral("-") : item->text());
        return result;
    }
    static QAction* actionTitled(const QMenu& menu, const char* title)
    {
        // Matches the whole title and looks at this menu's own items only, so an item inside a
        // submenu needs that submenu passed in. Returns null when nothing matches.
        for (QAction* item : menu.actions()) {
            if (item->text() == QLatin1String(title))
                return item;
        }
        return nullptr;
    }
    qsizetype namedStyleCount() const
    {
        qsizetype count = 0;
        // Each comparison adds 0 or 1, so styles with an empty display name are left out. The
        // arranged objects must all be styles, since the cast result is used unchecked.
        for (qv::Object* object : controller->styleController().arrangedObjects())
            count += !dynamic_cast<QVStyle*>(object)->displayName().isEmpty();
        return count;
    }
};

TEST_F(EditorMenus, TheViewsMenuOverALinkOffersRemoveALinkAndTheStylesAfterFont)
{
    open();
    // "cooks" of "She cooks." is a link; the writer right-clicks inside it.
    const qv::Range link { action.location + 4, 5 };
    play.storage->addAttribute(qv::LinkAttributeName, qv::Value(QUrl(QStringLiteral("https://example.com/"))), link);
    view->setSelectedRange({ link.location + 2, 0 });
    // The centre of the insertion point between "co" and "oks", converted from view to viewport
    // coordinates, which is what menuForPoint is given here.
    const QPoint inside = view->viewportPointFromView(view->insertionRectForCharacterIndex(link.location + 2).center()).toPoint();
    std::unique_ptr<QMenu> menu(view->menuForPoint(inside));
    ASSERT_NE(menu, nullptr);
    QStringList shown = titles(*menu);
    // Drops whatever precedes Cut, so the comparison covers the editing items and what follows
    // them.
    shown = shown.mid(shown.indexOf(QStringLiteral("Cut")));
    EXPECT_EQ(shown, (QStringList { "Cut", "Copy", "Paste", "Remove a Link", "-", "Font", "Paragraph Styles", "-", "Select All" }));
    QMenu* font = actionTitled(*menu, "Font") ? actionTitled(*menu, "Font")->menu() : nullptr;
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(titles(*font), (QStringList { "Bold", "Italic", "Underline" })) << "the style panel and outline items are not the styled editor's";

    // "Remove a Link" sends removeLink along the chain: the link goes, and one undo brings it back.
    auto* remove = dynamic_cast<qv::MenuItem*>(actionTitled(*menu, "Remove a Link"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->action(), QStringLiteral("removeLink"));
    // A null target is what sends the action along the responder chain instead of to one fixed
    // object.
    EXPECT_EQ(remove->target(), nullptr);
    remove->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(play.storage->attribute(qv::LinkAttributeName, link.location + 2).isNull());
    controller->undoManager().undo();
    EXPECT_FALSE(play.storage->attribute(qv::LinkAttributeName, link.location + 2).isNull());

    // The style commands: one per named style, sent to the controller; choosing one applies it.
    QMenu* styles = actionTitled(*menu, "Paragraph Styles")->menu();
    ASSERT_NE(styles, nullptr);
    // Equal counts also rule out separators and entries for styles without a display name.
    ASSERT_EQ(styles->actions().size(), namedStyleCount());
    // Any entry would do as long as its style differs from the paragraph's present one; the check
    // on the style name below makes sure of that, or applying it would show nothing.
    auto* dialogue = dynamic_cast<qv::MenuItem*>(styles->actions().at(2));
    ASSERT_NE(dialogue, nullptr);
    EXPECT_EQ(dialogue->target(), static_cast<qv::Responder*>(controller.get()));
    auto* style = dialogue->representedObject().object<QVStyle>();
    ASSERT_NE(style, nullptr);
    ASSERT_NE(play.styleNameAt(action.location), style->styleName());
    dialogue->trigger();
    EXPECT_EQ(play.styleNameAt(action.location), style->styleName());
}

TEST_F(EditorMenus, TheViewsFontItemsToggleBoldAndItalicOfTheSelection)
{
    open();
    const qv::Range word { action.location + 4, 5 };
    view->setSelectedRange(word);
    const QPoint inside = view->viewportPointFromView(view->insertionRectForCharacterIndex(word.location + 2).center()).toPoint();
    std::unique_ptr<QMenu> menu(view->menuForPoint(inside));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(actionTitled(*menu, "Remove Link") || actionTitled(*menu, "Remove a Link")) << "no link here";
    QMenu* font = actionTitled(*menu, "Font") ? actionTitled(*menu, "Font")->menu() : nullptr;
    ASSERT_NE(font, nullptr);
    // Gives the trait bits of the font at an index, or 0 where no font is set, so a missing font
    // reads as having no traits.
    const auto traitsAt = [&](qint64 index) {
        auto* shown = play.storage->attribute(qv::FontAttributeName, index).object<qv::Font>();
        return shown ? qv::FontManager::sharedFontManager().traitsOfFont(*shown) : quint64(0);
    };
    struct Case {
        const char* item;
        quint64 trait;
    };
    // Both rounds use the same menu. Each one triggers its item twice, so the text is back without
    // the trait before the next round begins.
    for (const Case& c : { Case { "Bold", qv::FontTrait::Bold }, Case { "Italic", qv::FontTrait::Italic } }) {
        SCOPED_TRACE(c.item);
        QAction* item = actionTitled(*font, c.item);
        ASSERT_NE(item, nullptr);
        ASSERT_FALSE(traitsAt(word.location) & c.trait);
        item->trigger();
        EXPECT_TRUE(traitsAt(word.location) & c.trait);
        // The word covers offsets 4 to 8 of "She cooks.", so its last character is checked here
        // and the full stop at offset 9 must stay as it was.
        EXPECT_TRUE(traitsAt(word.end() - 1) & c.trait);
        EXPECT_FALSE(traitsAt(word.end()) & c.trait) << "only the selection";
        item->trigger();
        EXPECT_FALSE(traitsAt(word.location) & c.trait) << "a second time takes it off";
    }
}

TEST_F(EditorMenus, TabLeavesThePagesAtOnceOnlyInThePageModes)
{
    open(1);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit;
    auto* after = new QLineEdit;
    layout->addWidget(before);
    // Placing the scroll view between two line edits gives the next and previous key views one
    // known answer each.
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
    // The text view is asked for again after the mode change instead of relying on the earlier
    // pointer.
    auto* scrolling = dynamic_cast<QXRolloverTextView*>(controller->firstTextView());
    ASSERT_NE(scrolling, nullptr);
    // Null means the controller names no view to move to, although the same two line edits still
    // surround the scroll view.
    EXPECT_EQ(controller->nextValidKeyViewForTextView(*scrolling), nullptr);
    EXPECT_EQ(controller->previousValidKeyViewForTextView(*scrolling), nullptr);
}

TEST_F(EditorMenus, TypewriterScrollingCentresTheInsertionPointWhileTyping)
{
    open(0, 300);
    auto* rollover = dynamic_cast<QXRolloverTextView*>(view);
    ASSERT_NE(rollover, nullptr);
    // A late line would be 27 characters long with its break, so 400 characters leave about
    // fifteen lines below. Text is needed both above and below for the insertion point to be able
    // to reach the middle.
    const qint64 deep = play.storage->length() - 400;
    // How far the insertion point stands from the middle of the visible area after typing there.
    auto offCentreAfterTyping = [&] {
        view->setSelectedRange({ deep, 0 });
        // Brings the place into view before typing, so the measured distance reflects what typing
        // does and not a jump from far away.
        view->scrollRangeToVisible({ deep, 0 });
        QApplication::processEvents();
        QTest::keyClick(view, Qt::Key_X);
        QApplication::processEvents();
        // The position is read again because the typed character has moved the insertion point.
        const QRectF caret = view->insertionRectForCharacterIndex(view->selectedRange().location);
        const QRectF visible = view->visibleRect();
        return std::abs(caret.center().y() - visible.center().y());
    };
    const double lineHeight = view->insertionRectForCharacterIndex(deep).height();
    controller->setTypewriterScrollingEnabled(false);
    // Runs with the feature off first as the counterpart: merely being visible leaves the line
    // more than four line heights from the middle, so the tighter limit below cannot be met by
    // chance.
    EXPECT_GT(offCentreAfterTyping(), 4 * lineHeight);
    controller->setTypewriterScrollingEnabled(true);
    EXPECT_LE(offCentreAfterTyping(), lineHeight);

    // A selection, or a header or footer editor, is not scrolled.
    struct Case {
        qint64 length;
        bool headerFooter;
    };
    // Typewriter scrolling is still on from above, so only the five-character selection in the
    // first case, or the header and footer flag in the second, can hold the view still.
    for (const Case& c : { Case { 5, false }, Case { 0, true } }) {
        SCOPED_TRACE(c.length);
        // Starts from the top, far from the selection, so that any centring would move the scroll
        // bar off 0.
        view->verticalScrollBar()->setValue(0);
        view->setSelectedRange({ deep, c.length });
        rollover->setIsHeaderFooter(c.headerFooter);
        controller->qvTextViewDidInsertTextOrDoCommand(*rollover);
        EXPECT_EQ(view->verticalScrollBar()->value(), 0);
        // Both cases share one view, so the flag is cleared again after each.
        rollover->setIsHeaderFooter(false);
    }
}

} // namespace
