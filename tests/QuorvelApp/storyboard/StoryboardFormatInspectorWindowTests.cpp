// The Format page of the inspector beside a storyboard, in the real project window: the label, the kind
// the cards show as, and the board's columns, chosen from its pop-ups as a user does.

#include "StoryboardWindowSupport.h"

#include "QuorvelApp/editors/outlineeditor/QXOutlineController.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardFormatInspector.h"

#include "QVAppKit/editors/boards/QVNoteItemContainer.h"
#include "QVAppKit/editors/boards/QVStackViewItemRegistry.h"

#include <QComboBox>
#include <QDir>

namespace storyboardtest {
namespace {

const QStringList Texts { QStringLiteral("Opening"), QStringLiteral("Middle"), QStringLiteral("Closing") };

class StoryboardFormatInspector : public StoryboardWindow {
protected:
    // View ▸ Inspector ▸ Format: the storyboard's format page, once shown.
    QXStoryboardFormatInspector* showFormatInspector(MainWindowController& window, QXStoryboardController& storyboard)
    {
        chooseMenuItem(window, "toggleFormatInspector");
        EXPECT_TRUE(window.inspectorVisible());
        QXStoryboardFormatInspector* inspector = storyboard.storyboardFormatInspector();
        EXPECT_TRUE(inspector) << "the storyboard supplies its format page";
        if (!inspector)
            return nullptr;
        EXPECT_TRUE(inspector->view()->isVisibleTo(window.window())) << "the page is in the window's inspector column";
        return inspector;
    }
    // Picks the pop-up's item with the title, as a click in its list does.
    static void choose(QComboBox& popup, const QString& title)
    {
        const int index = popup.findText(title);
        ASSERT_GE(index, 0) << "no item " << title.toStdString();
        popup.setCurrentIndex(index);
        emit popup.activated(index);
        QCoreApplication::processEvents();
    }
    static QStringList titlesOf(const QComboBox& popup)
    {
        QStringList titles;
        for (int i = 0; i < popup.count(); ++i)
            titles << popup.itemText(i);
        return titles;
    }
};

TEST_F(StoryboardFormatInspector, TheLabelPopupShowsTheSelectedCardsLabelsAndSetsThemUndoably)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Part One"), Texts);
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    QXStoryboardFormatInspector* inspector = showFormatInspector(window, *storyboard);
    ASSERT_TRUE(inspector);
    QComboBox& labels = *inspector->colorPopup();
    QComboBox& kinds = *inspector->displayAsPopup();
    const RDFResourceList items = folder->items();

    EXPECT_EQ(labels.currentText(), "No Selection");
    EXPECT_EQ(kinds.currentText(), "No Selection");

    // Two cards made red, one by one; the third left without a label.
    for (qint64 index : { 0, 1 }) {
        clickCard(*storyboard, index);
        EXPECT_EQ(labels.currentText(), "None") << "card " << index;
        EXPECT_FALSE(titlesOf(labels).contains("No Selection")) << "the placeholder goes with the selection";
        choose(labels, "Red");
        EXPECT_EQ(QXOutlineController::labelTagOf(*items[index]), 1) << "card " << index;
    }
    // Red and red show red; red, red and none show "Multiple Values".
    QTest::mouseClick(&boardOf(*storyboard), Qt::LeftButton, Qt::ShiftModifier, centre(*storyboard, 0));
    QCoreApplication::processEvents();
    ASSERT_EQ(storyboard->selectedResources().size(), 2);
    EXPECT_EQ(labels.currentText(), "Red");
    QTest::mouseClick(&boardOf(*storyboard), Qt::LeftButton, Qt::ShiftModifier, centre(*storyboard, 2));
    QCoreApplication::processEvents();
    ASSERT_EQ(storyboard->selectedResources().size(), 3);
    EXPECT_EQ(labels.currentText(), "Multiple Values");
    EXPECT_EQ(titlesOf(labels).count("Multiple Values"), 1);

    // "None" takes the label off all three; Edit ▸ Undo puts the two red ones back in one step.
    if (const QString shots = qEnvironmentVariable("QV_STORYBOARD_SHOTS"); !shots.isEmpty())
        static_cast<void>(window.window()->grab().save(QDir(shots).filePath(QStringLiteral("format-inspector.png"))));

    choose(labels, "None");
    for (const auto& item : items)
        EXPECT_EQ(QXOutlineController::labelTagOf(*item), 0) << item->title().toStdString();
    EXPECT_EQ(labels.currentText(), "None");
    chooseMenuItem(window, "undo");
    EXPECT_EQ(QXOutlineController::labelTagOf(*items[0]), 1);
    EXPECT_EQ(QXOutlineController::labelTagOf(*items[1]), 1);
    EXPECT_EQ(QXOutlineController::labelTagOf(*items[2]), 0);
}

TEST_F(StoryboardFormatInspector, TheDisplayPopupShowsTheSelectedCardsKindAndChangesIt)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Part One"), Texts);
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    QXStoryboardFormatInspector* inspector = showFormatInspector(window, *storyboard);
    ASSERT_TRUE(inspector);
    QComboBox& kinds = *inspector->displayAsPopup();

    clickCard(*storyboard, 1);
    EXPECT_EQ(kinds.currentText(), "Index Card") << "a text shows as a card";
    choose(kinds, "Note");
    const qv::Ref<RDFResource> middle = folder->items()[1];
    EXPECT_EQ(storyboard->representationForStack(*middle), QXStackViewItemNoteContainer);
    EXPECT_EQ(kinds.currentText(), "Note");
    EXPECT_EQ(storyboard->selectedResources().size(), 1) << "the card stays selected";
    EXPECT_TRUE(dynamic_cast<QVNoteItemContainer*>(storyboard->prototypeViewForStack(boardOf(*storyboard), *middle)))
        << "the board pictures it as a note";

    // The stored kind wins over the type; an icon is reported as an icon.
    choose(kinds, "Icon");
    EXPECT_EQ(inspector->viewStateTagForResource(*middle), 4);
    EXPECT_EQ(inspector->viewStateTagForResource(*folder->items()[0]), 0) << "the others keep the card";

    // Two cards of different kinds.
    QTest::mouseClick(&boardOf(*storyboard), Qt::LeftButton, Qt::ShiftModifier, centre(*storyboard, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(kinds.currentText(), "Multiple Values");
}

TEST_F(StoryboardFormatInspector, TheLayoutPopupFollowsTheBoardsColumnsAndSetsThem)
{
    MainWindowController& window = newProject();
    folderOfTexts(window, QStringLiteral("Part One"), Texts);
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    QXStoryboardFormatInspector* inspector = showFormatInspector(window, *storyboard);
    ASSERT_TRUE(inspector);
    QComboBox& layout = *inspector->layoutPopup();
    const QStringList fixed { "Fit to Width", "3 Across", "4 Across", "6 Across", QString(), "Other…" };
    EXPECT_EQ(titlesOf(layout), fixed);
    EXPECT_EQ(layout.currentText(), "Fit to Width");

    // Columns ▸ 5 in the board's context menu: the pop-up gains one "5 Across" item, before "Other…".
    for (int round = 0; round < 2; ++round) {
        qv::MenuItem* five = nullptr;
        qv::Menu* columns = nullptr;
        for (QAction* entry : storyboard->menu()->actions())
            if (auto* submenu = dynamic_cast<qv::Menu*>(entry->menu()); submenu && entry->text() == "Columns")
                columns = submenu;
        ASSERT_TRUE(columns);
        for (qv::MenuItem* item : columns->items())
            if (item->title() == "5")
                five = item;
        ASSERT_TRUE(five);
        five->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(boardOf(*storyboard).numberOfColumns(), 5u);
        EXPECT_EQ(titlesOf(layout), (QStringList { "Fit to Width", "3 Across", "4 Across", "6 Across", "5 Across", QString(), "Other…" }))
            << "round " << round;
        EXPECT_EQ(layout.currentText(), "5 Across");
    }

    // 4 Across from the pop-up sets the board and drops the extra item.
    choose(layout, "4 Across");
    EXPECT_EQ(boardOf(*storyboard).numberOfColumns(), 4u);
    EXPECT_EQ(titlesOf(layout), fixed);
    EXPECT_EQ(layout.currentText(), "4 Across");
    choose(layout, "Fit to Width");
    EXPECT_EQ(boardOf(*storyboard).numberOfColumns(), 0u);
}

} // namespace
} // namespace storyboardtest
