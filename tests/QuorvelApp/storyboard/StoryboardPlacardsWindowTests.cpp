// The status bar under a storyboard in the real project window: how many items the board's container
// holds, the add menu's keys, what is selected and the container's kind, following the user's clicks,
// keys and choice of slots.

#include "StoryboardWindowSupport.h"

#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/editors/placards/QXOptionPlacards.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardFormatInspector.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardPlacards.h"

#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"

#include "platform/ui/menu/KeyEquivalent.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

#include <QComboBox>
#include <QLocale>

namespace storyboardtest {
namespace {

// The window tests build a fresh project, open a storyboard on a folder or on a text with
// headings, act through clicks, keys or menu commands, and then read the placards back by option
// name from the status bar found in the window's widget tree. What is compared is therefore the
// text on the bar, with the folder's items, the selection or the Format inspector checked beside
// it where they must agree. The two tests at the end open no window: they call the text functions
// behind the placards directly, with a chosen default locale or a menu built by hand.
const QStringList Texts { QStringLiteral("Opening"), QStringLiteral("Middle"), QStringLiteral("Closing") };
// The sign the shortcuts placard shows for a key equivalent of "\n"; the last test sets that key
// and expects this sign.
const QString Return(QChar(0x21B5));

class StoryboardPlacards : public StoryboardWindow {
protected:
    // Looks the bar up by object name on each call, so no pointer is kept between steps; null when
    // the window has no such child.
    static QXToolbarStatusView* footBar(MainWindowController& window)
    {
        return window.window()->findChild<QXToolbarStatusView*>(QStringLiteral("editorStatusView"));
    }
    // The bar's placard for the option ("" when the bar shows none).
    static QString placardTitle(MainWindowController& window, const QString& option)
    {
        QXToolbarStatusView* bar = footBar(window);
        EXPECT_TRUE(bar);
        // ASSERT_TRUE cannot be used in a function that returns a value, so the missing bar is
        // recorded as a failure above and the null pointer is kept from the loop here.
        if (!bar)
            return {};
        for (QXPlacardView* placard : bar->placards())
            if (placard->objectName() == option)
                return placard->title();
        // A placard with an empty title gives the same result as no placard, so a caller comparing
        // with a computed text must also know that text is not empty.
        return {};
    }
    static QStringList placardNames(MainWindowController& window)
    {
        // Names keep the bar's own order, so comparing the whole list checks the order of the
        // slots and that nothing extra is shown. A missing bar gives an empty list.
        QStringList names;
        if (QXToolbarStatusView* bar = footBar(window))
            for (QXPlacardView* placard : bar->placards())
                names << placard->objectName();
        return names;
    }
};

TEST_F(StoryboardPlacards, AFolderBoardCountsItsItemsShowsTheAddKeysAndFollowsTheSelection)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Part One"), Texts);
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    EXPECT_EQ(placardNames(window), (QStringList { QXStatusOptionStats, QXStatusOptionShortcuts, QXStatusOptionSelectionInfo }));
    EXPECT_EQ(placardTitle(window, QXStatusOptionStats), "3 items");
    QString itemTitle;
    // Only the title written to the out parameter matters: the expected text below follows
    // whatever type the board would add now.
    static_cast<void>(storyboard->typeToAddForSelection(&itemTitle));
    ASSERT_FALSE(itemTitle.isEmpty());
    EXPECT_EQ(placardTitle(window, QXStatusOptionShortcuts), "Ctrl+/ Folder   Ctrl+" + Return + " " + itemTitle);
    EXPECT_EQ(placardTitle(window, QXStatusOptionSelectionInfo), "No Selection");

    clickCard(*storyboard, 0);
    EXPECT_EQ(placardTitle(window, QXStatusOptionSelectionInfo), "Text File");
    // The first card is already selected, so this leaves more than one selected and the placard
    // stops naming a type.
    QTest::mouseClick(&boardOf(*storyboard), Qt::LeftButton, Qt::ShiftModifier, centre(*storyboard, 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(placardTitle(window, QXStatusOptionSelectionInfo), "Multiple Selection");

    // Ctrl+/ adds one folder (the key is the menu's and the board's, answered once): four items, the new
    // folder selected.
    clickCard(*storyboard, 0);
    QTest::keyClick(&boardOf(*storyboard), Qt::Key_Slash, Qt::ControlModifier);
    // Sent to the widget that has the focus after the add, which need not be the board, so that
    // editing of the new card's title ends before the counts are read.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(folder->items().size(), 4);
    EXPECT_EQ(placardTitle(window, QXStatusOptionStats), "4 items");
    EXPECT_EQ(placardTitle(window, QXStatusOptionSelectionInfo), "Folder");

    // Items inside a folder count too: the descendants, not only the cards.
    qv::Ref<RDFResource> inner = folder->items()[1];
    // The folder was added with the first card selected and is expected right after it, at index
    // 1. This stops the test if another item is there, since the next step inserts a child into
    // it.
    ASSERT_EQ(inner->resourceType(), RDFSeqClass);
    QuorvelDocument& project = projectOf(window);
    qv::Ref<RDFResource> nested = ProjectItemTypes::of(project).undoableResourceWithType(QVNoteClass);
    // The board still has four cards; the note inside the new folder makes the count 4 + 1 = 5.
    ASSERT_TRUE(ProjectItemEdits::of(project).makeParentInsertTrashableChild(*inner, nested, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(placardTitle(window, QXStatusOptionStats), "5 items");
    // One undo takes back only the nested note: the folder added with Ctrl+/ remains, so the count
    // returns to 4, not 3.
    project.undoManager().undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(placardTitle(window, QXStatusOptionStats), "4 items");
}

// A card deleted from the board leaves the selection: the placard and the Format inspector stop
// describing it, and come back to it with Undo's reload only when it is selected again.
TEST_F(StoryboardPlacards, DeletingTheSelectedCardLeavesNothingDescribingIt)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Part One"), Texts);
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    chooseMenuItem(window, "toggleFormatInspector");
    QXStoryboardFormatInspector* inspector = storyboard->storyboardFormatInspector();
    ASSERT_TRUE(inspector);
    struct Way {
        const char* name;
        std::function<void()> remove;
    };
    // The actions capture the window and storyboard by reference and run later, in the loop, while
    // both are still open.
    const Way ways[] = {
        { "Delete", [&] { QTest::keyClick(&boardOf(*storyboard), Qt::Key_Delete); } },
        { "Edit ▸ Delete", [&] { chooseMenuItem(window, "delete"); } },
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Selected afresh in each round, so the second way does not depend on what Undo did to the
        // selection.
        clickCard(*storyboard, 1);
        // Both this and the inspector check make sure the card is described beforehand; otherwise
        // "No Selection" afterwards would prove nothing.
        ASSERT_EQ(placardTitle(window, QXStatusOptionSelectionInfo), "Text File");
        ASSERT_NE(inspector->displayAsPopup()->currentText(), "No Selection");
        way.remove();
        QCoreApplication::processEvents();
        ASSERT_EQ(folder->items().size(), 2) << "the card went to the trash";
        EXPECT_TRUE(storyboard->selectedResources().isEmpty());
        EXPECT_EQ(placardTitle(window, QXStatusOptionSelectionInfo), "No Selection");
        EXPECT_EQ(inspector->colorPopup()->currentText(), "No Selection");
        EXPECT_EQ(inspector->displayAsPopup()->currentText(), "No Selection");
        // Puts the card back so that the next way also starts from three items.
        chooseMenuItem(window, "undo");
        QCoreApplication::processEvents();
        ASSERT_EQ(folder->items().size(), 3);
    }
}

TEST_F(StoryboardPlacards, ATextBoardShowsTheHeadingLevelsKeysAndTheSelectedHeadingsLevel)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> text = novelText(window, QStringLiteral("Crossing"), { QStringLiteral("Arrival"), QStringLiteral("Storm"), QStringLiteral("Harbour") });
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Crossing"));
    ASSERT_TRUE(storyboard);
    qv::RefPtr<QXStyledTextObject> object = projectOf(window).textObjects().styledTextObjectForURL(text->URL());
    ASSERT_TRUE(object);
    EXPECT_EQ(placardTitle(window, QXStatusOptionStats), "3 items");
    // Level 0 goes with Return and level 1 with the slash, and Return comes first here, whereas
    // the folder board lists the slash first.
    EXPECT_EQ(placardTitle(window, QXStatusOptionShortcuts),
        "Ctrl+" + Return + " " + object->defaultNameForLevel(0) + "   Ctrl+/ " + object->defaultNameForLevel(1));
    clickCard(*storyboard, 1);
    EXPECT_EQ(placardTitle(window, QXStatusOptionSelectionInfo), object->defaultNameForLevel(0));
    // placardTitle gives "" for a missing placard, so with an empty level name the comparison
    // above would pass without one.
    EXPECT_FALSE(object->defaultNameForLevel(0).isEmpty());
}

TEST_F(StoryboardPlacards, TheSlotsFollowTheUsersChoiceAndTheKindPlacardNamesTheContainer)
{
    qv::UserDefaults& defaults = qv::UserDefaults::standardUserDefaults();
    // Set before the window is made. The folder and file keys hold different choices, so the two
    // boards below show which one is used; the None slot in the middle leaves no placard, and
    // three slots give two names.
    defaults.setObject(qv::ValueArray { QXStatusOptionKind, QXStatusOptionNone, QXStatusOptionStats }, QXFolderStatusOptionsKey);
    defaults.setObject(qv::ValueArray { QXStatusOptionSelectionInfo, QXStatusOptionKind, QXStatusOptionNone }, QXFileStatusOptionsKey);
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Part One"), Texts);
    static_cast<void>(novelText(window, QStringLiteral("Crossing"), { QStringLiteral("Arrival"), QStringLiteral("Storm") }));

    ASSERT_TRUE(showStoryboard(window, QStringLiteral("Part One")));
    EXPECT_EQ(placardNames(window), (QStringList { QXStatusOptionKind, QXStatusOptionStats }));
    EXPECT_EQ(placardTitle(window, QXStatusOptionKind), "Folder");
    // The sidebar may have put the text into the folder: counted from the model here.
    EXPECT_EQ(placardTitle(window, QXStatusOptionStats), QStringLiteral("%1 items").arg(folder->countOfDescendents()));

    // The same window now shows a text's board, and the bar must change from the folder choice to
    // the file choice.
    ASSERT_TRUE(showStoryboard(window, QStringLiteral("Crossing")));
    EXPECT_EQ(placardNames(window), (QStringList { QXStatusOptionSelectionInfo, QXStatusOptionKind }));
    EXPECT_EQ(placardTitle(window, QXStatusOptionKind), "Text File");
    EXPECT_EQ(placardTitle(window, QXStatusOptionSelectionInfo), "No Selection");
}

TEST(StoryboardPlacardTexts, TheCountIsGroupedAsTheLocaleGroupsNumbersAndOneIsSingular)
{
    // A default-constructed QLocale copies the current default, kept here to be put back after the
    // loop.
    const QLocale before;
    struct Case {
        QLocale locale;
        qint64 count;
        const char* expected;
    };
    // Zero takes the plural. The last two rows share the count 12345 and differ only in locale:
    // the separator changes from comma to point while the word stays English.
    const Case cases[] {
        { QLocale(QLocale::English, QLocale::UnitedStates), 0, "0 items" },
        { QLocale(QLocale::English, QLocale::UnitedStates), 1, "1 item" },
        { QLocale(QLocale::English, QLocale::UnitedStates), 2, "2 items" },
        { QLocale(QLocale::English, QLocale::UnitedStates), 12345, "12,345 items" },
        { QLocale(QLocale::German, QLocale::Germany), 12345, "12.345 items" },
    };
    for (const Case& test : cases) {
        QLocale::setDefault(test.locale);
        // EXPECT rather than ASSERT lets the loop go on after a mismatch, so the default locale is
        // still restored below.
        EXPECT_EQ(QXOptionPlacards::itemCountText(test.count), test.expected) << test.count;
    }
    QLocale::setDefault(before);
}

TEST(StoryboardPlacardTexts, OnlyItemsWithKeysAreListedAndAMenuWithoutAnyIsNotForOutlining)
{
    qv::Menu none;
    // An item without a key equivalent: the menu is not empty, yet there is nothing to list.
    none.addItem(QStringLiteral("Text File..."), QStringLiteral("addTextFile"));
    EXPECT_EQ(QXOptionPlacards::shortcutsText(none), "Outlining not enabled");

    qv::Menu keys;
    keys.addItem(QStringLiteral("Text File..."), QStringLiteral("addTextFile"));
    keys.addItem(QStringLiteral("Folder"), QStringLiteral("addOutlineGroup"))->setKeyEquivalent(QStringLiteral("/"), qv::EventModifierFlag::Command);
    keys.addSeparatorItem();
    keys.addItem(QStringLiteral("New Character Sheet"), QStringLiteral("addOutlineItem"))->setKeyEquivalent(QStringLiteral("\n"), qv::EventModifierFlag::Command);
    // Of four entries two are listed: the text file has no key and the separator is skipped.
    // Command is written as "Ctrl+", the entries keep the menu's order, and three spaces part
    // them.
    EXPECT_EQ(QXOptionPlacards::shortcutsText(keys), "Ctrl+/ Folder   Ctrl+" + Return + " New Character Sheet");
}

} // namespace
} // namespace storyboardtest
