// Display As from the Format inspector, as a writer chooses it on the Characters board of a Novel project:
// Icon draws the item's icon with its title below, renamed in place and kept after reopening; a second
// pane on the same folder follows the change at once.

#include "StoryboardWindowSupport.h"

#include "QuorvelApp/storyboard/QXStoryboardFormatInspector.h"

#include "QVAppKit/boards/QVIconItemContainer.h"
#include "QVAppKit/boards/QVPhotoItemContainer.h"
#include "QVAppKit/boards/QVStackCell.h"
#include "QVAppKit/boards/QVStackViewItemRegistry.h"

#include <QComboBox>

namespace storyboardtest {
namespace {

class StoryboardDisplayAs : public StoryboardWindow {
protected:
    // View ▸ Inspector ▸ Format, then the Display As pop-up's item with the title picked as a click in its
    // list does.
    void displayAs(MainWindowController& window, QXStoryboardController& storyboard, const QString& title)
    {
        if (!window.inspectorVisible())
            chooseMenuItem(window, "toggleFormatInspector");
        QXStoryboardFormatInspector* inspector = storyboard.storyboardFormatInspector();
        ASSERT_TRUE(inspector);
        QComboBox& kinds = *inspector->displayAsPopup();
        const int index = kinds.findText(title);
        ASSERT_GE(index, 0) << "no kind " << title.toStdString();
        kinds.setCurrentIndex(index);
        emit kinds.activated(index);
        QCoreApplication::processEvents();
    }
    // The picture the board painted of the card titled `title`; null when there is no such card.
    static QImage paintedCard(QXStoryboardController& storyboard, const QString& title)
    {
        QVStackView& board = *storyboard.stackView();
        board.grab();
        for (const auto& item : board.stackViewItems())
            if (item->representedObject().valueForKey(QStringLiteral("title")).toString() == title)
                return item->cell().fullImage();
        return {};
    }
    // The share of the pixels of `area` that differ from its corner (the clear ground around a drawing).
    static double drawnShare(const QImage& image, const QRect& area)
    {
        const QImage part = image.copy(area);
        if (part.isNull())
            return 0;
        const QRgb ground = part.pixel(0, 0);
        qint64 drawn = 0;
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                drawn += part.pixel(x, y) != ground;
        return double(drawn) / (double(part.width()) * part.height());
    }
    // The kind the board pictures the card with.
    static QString kindOf(QXStoryboardController& storyboard, qint64 index)
    {
        QVStackView& board = boardOf(storyboard);
        QVStackViewItemContainer* prototype = storyboard.prototypeViewForStack(board, board.stackViewItems()[size_t(index)]->representedObject());
        if (dynamic_cast<QVIconItemContainer*>(prototype))
            return QStringLiteral("icon");
        if (dynamic_cast<QVPhotoItemContainer*>(prototype))
            return QStringLiteral("photo");
        return prototype ? prototype->metaObject()->className() : QStringLiteral("none");
    }
};

// Antagonist as an icon: the board draws the character's picture in the icon's square with the title
// below, not an index card; its title is edited in place in one undo step; the kind comes back after
// saving and reopening.
TEST_F(StoryboardDisplayAs, IconDrawsTheItemsIconWithItsTitleAndIsKeptAfterReopening)
{
    MainWindowController* window = newProjectFromTemplate(QStringLiteral("Novel"));
    ASSERT_TRUE(window);
    QXStoryboardController* storyboard = showStoryboard(*window, QStringLiteral("Characters"));
    ASSERT_TRUE(storyboard);
    const QImage photo = paintedCard(*storyboard, QStringLiteral("Antagonist"));
    clickCard(*storyboard, 1);
    displayAs(*window, *storyboard, QStringLiteral("Icon"));
    ASSERT_EQ(kindOf(*storyboard, 1), QStringLiteral("icon"));
    EXPECT_EQ(kindOf(*storyboard, 0), QStringLiteral("photo")) << "the other card keeps its kind";

    const QImage icon = paintedCard(*storyboard, QStringLiteral("Antagonist"));
    ASSERT_FALSE(icon.isNull());
    EXPECT_NE(icon.size(), photo.size()) << "drawn at the icon's size, not as before";
    const double scale = double(icon.width()) / QVStackViewItemRegistry::IconSize.width();
    EXPECT_NEAR(double(icon.height()) / scale, QVStackViewItemRegistry::IconSize.height(), 2);
    // The character's picture in the square at the top, the title on the line below it.
    const int side = int(QVIconItemContainer::IconSide * scale);
    const QRect square((icon.width() - side) / 2, int(4 * scale), side, side);
    EXPECT_GT(drawnShare(icon, square), 0.2) << "no picture in the icon's square";
    const QRect titleLine(0, square.bottom() + 2, icon.width(), icon.height() - square.bottom() - 4);
    EXPECT_GT(drawnShare(icon, titleLine), 0.01) << "no title below the icon";
    // Renamed in place: Return, the title typed, Return; one undo step takes it back.
    QVStackView& board = boardOf(*storyboard);
    clickCard(*storyboard, 1);
    QTest::keyClick(&board, Qt::Key_Return);
    ASSERT_TRUE(board.isEditing());
    ASSERT_TRUE(dynamic_cast<QVIconItemContainer*>(board.editView())) << "edited as an icon";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Villain"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(cardTitles(*storyboard), (QStringList { QStringLiteral("Protagonist"), QStringLiteral("Villain") }));
    EXPECT_TRUE(window->window()->isWindowModified());
    chooseMenuItem(*window, "undo");
    EXPECT_EQ(cardTitles(*storyboard), (QStringList { QStringLiteral("Protagonist"), QStringLiteral("Antagonist") }));
    chooseMenuItem(*window, "redo");

    MainWindowController* reopened = saveCloseAndReopen(*window, QStringLiteral("Icons"));
    ASSERT_TRUE(reopened);
    storyboard = showStoryboard(*reopened, QStringLiteral("Characters"));
    ASSERT_TRUE(storyboard);
    EXPECT_EQ(cardTitles(*storyboard), (QStringList { QStringLiteral("Protagonist"), QStringLiteral("Villain") }));
    EXPECT_EQ(kindOf(*storyboard, 1), QStringLiteral("icon"));
    EXPECT_EQ(paintedCard(*storyboard, QStringLiteral("Villain")).size(), icon.size());
}

// Two panes on Characters, each a storyboard: Display As ▸ Note in the left one redraws the card in the
// right one at once, and the right one's selection stays.
TEST_F(StoryboardDisplayAs, ASecondPaneOnTheSameFolderFollowsDisplayAs)
{
    MainWindowController* window = newProjectFromTemplate(QStringLiteral("Novel"));
    ASSERT_TRUE(window);
    QXStoryboardController* left = showStoryboard(*window, QStringLiteral("Characters"));
    ASSERT_TRUE(left);
    QXHistoryViewController* leftPane = window->currentEditor();
    chooseMenuItem(*window, "splitViewVertically");
    ASSERT_EQ(window->visiblePanes().size(), 2);
    QXHistoryViewController* rightPane = window->visiblePanes()[1] == leftPane ? window->visiblePanes()[0] : window->visiblePanes()[1];
    // The right pane shows the same folder as a storyboard.
    rightPane->viewAsMode(2);
    qv::RefPtr<RDFResource> characters;
    for (const auto& item : projectRoot(*window)->items())
        if (item->title() == QStringLiteral("Characters"))
            characters = qv::RefPtr<RDFResource>(item.ptr());
    ASSERT_TRUE(characters);
    rightPane->navigateResource(*characters);
    QCoreApplication::processEvents();
    auto* right = dynamic_cast<QXStoryboardController*>(rightPane->selectedViewController());
    ASSERT_TRUE(right);
    ASSERT_NE(right, left);
    left = dynamic_cast<QXStoryboardController*>(leftPane->selectedViewController());
    ASSERT_TRUE(left);
    clickCard(*right, 0);
    const QImage before = paintedCard(*right, QStringLiteral("Antagonist"));
    ASSERT_FALSE(before.isNull());

    clickCard(*left, 1);
    displayAs(*window, *left, QStringLiteral("Note"));
    const QImage inLeft = paintedCard(*left, QStringLiteral("Antagonist"));
    const QImage inRight = paintedCard(*right, QStringLiteral("Antagonist"));
    EXPECT_NE(inLeft.size(), before.size()) << "the left pane shows a note";
    EXPECT_EQ(inRight.size(), inLeft.size()) << "the right pane follows";
    EXPECT_EQ(inRight, inLeft);
    EXPECT_EQ(boardOf(*right).selectionIndexes(), qv::IndexSet(0)) << "the right pane's selection stays";
}

} // namespace
} // namespace storyboardtest
