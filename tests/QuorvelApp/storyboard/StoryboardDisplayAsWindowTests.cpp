// Display As from the Format inspector, as a writer chooses it on the Characters board of a Novel project:
// Icon draws the item's icon with its title below, renamed in place and kept after reopening; a second
// pane on the same folder follows the change at once, and the pane that made it reloads its board once;
// the project file keeps what Display As did not change.

#include "StoryboardWindowSupport.h"

#include "QuorvelApp/editors/storyboard/QXStoryboardFormatInspector.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardItemStates.h"

#include "QVAppKit/editors/boards/QVIconItemContainer.h"
#include "QVAppKit/editors/boards/QVPhotoItemContainer.h"
#include "QVAppKit/editors/boards/QVStackCell.h"
#include "QVAppKit/editors/boards/QVStackViewItemRegistry.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyListSerialization.h"

#include <QComboBox>
#include <QDir>

#include <optional>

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
    // A Novel project whose editor is split, both panes showing Characters as storyboards.
    void charactersInTwoPanes(MainWindowController*& window, QXStoryboardController*& left, QXStoryboardController*& right)
    {
        window = newProjectFromTemplate(QStringLiteral("Novel"));
        ASSERT_TRUE(window);
        left = showStoryboard(*window, QStringLiteral("Characters"));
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
        right = dynamic_cast<QXStoryboardController*>(rightPane->selectedViewController());
        ASSERT_TRUE(right);
        left = dynamic_cast<QXStoryboardController*>(leftPane->selectedViewController());
        ASSERT_TRUE(left);
        ASSERT_NE(right, left);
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
    MainWindowController* window = nullptr;
    QXStoryboardController* left = nullptr;
    QXStoryboardController* right = nullptr;
    ASSERT_NO_FATAL_FAILURE(charactersInTwoPanes(window, left, right));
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

// Display As in the left pane reloads the left board once, as the right board is reloaded once: the
// left storyboard's notice of its own change is marked as its own and does not reload its board again.
TEST_F(StoryboardDisplayAs, ThePaneThatChangesACardsKindReloadsItsBoardOnlyOnce)
{
    MainWindowController* window = nullptr;
    QXStoryboardController* left = nullptr;
    QXStoryboardController* right = nullptr;
    ASSERT_NO_FATAL_FAILURE(charactersInTwoPanes(window, left, right));
    ASSERT_EQ(left->viewState(), right->viewState()) << "the panes share the folder's view state";
    clickCard(*right, 0);
    clickCard(*left, 1);
    // The Format inspector is open before counting: opening it is no reload.
    chooseMenuItem(*window, "toggleFormatInspector");
    ASSERT_TRUE(window->inspectorVisible());

    // Every reload selects its board's cards again: the boards' selection notices count the reloads.
    qv::NotificationCenter& center = qv::NotificationCenter::defaultCenter();
    int leftNotices = 0;
    int rightNotices = 0;
    std::optional<qint64> leftDepth;
    std::optional<qint64> rightDepth;
    const int token = 0;
    center.addObserver(&token, QVStackViewSelectionDidChangeNotification, &boardOf(*left), [&](const qv::Notification&) { ++leftNotices; });
    center.addObserver(&token, QVStackViewSelectionDidChangeNotification, &boardOf(*right), [&](const qv::Notification&) { ++rightNotices; });
    center.addObserver(&token, QXStoryboardItemStates::DidChangeNotification, left->viewState(), [&](const qv::Notification&) {
        leftDepth = left->internalStateUpdate();
        rightDepth = right->internalStateUpdate();
    });
    displayAs(*window, *left, QStringLiteral("Note"));
    center.removeObserver(&token);

    ASSERT_TRUE(leftDepth.has_value()) << "the change was told";
    EXPECT_EQ(*leftDepth, 1) << "the left storyboard marks the change as its own while it tells it";
    EXPECT_EQ(*rightDepth, 0);
    EXPECT_EQ(left->internalStateUpdate(), 0);
    EXPECT_GT(rightNotices, 0) << "the right board was reloaded";
    EXPECT_EQ(leftNotices, rightNotices) << "the left board was reloaded as often as the right one: once";
    EXPECT_EQ(paintedCard(*right, QStringLiteral("Antagonist")), paintedCard(*left, QStringLiteral("Antagonist")));
    EXPECT_EQ(boardOf(*left).selectionIndexes(), qv::IndexSet(1));
}

// What the project file keeps of the cards: a card whose stacking number is 7 is written back with 7 after
// Display As changed it, with its frame; a card that never had a kind chosen has no "representation".
TEST_F(StoryboardDisplayAs, TheProjectKeepsACardsStackingNumberAndWritesNoKindThatWasNeverChosen)
{
    MainWindowController* window = newProjectFromTemplate(QStringLiteral("Novel"));
    ASSERT_TRUE(window);
    QXStoryboardController* storyboard = showStoryboard(*window, QStringLiteral("Characters"));
    ASSERT_TRUE(storyboard && storyboard->viewState());
    QVStackView& board = boardOf(*storyboard);
    const auto uri = [&](qint64 index) { return dynamic_cast<RDFResource&>(board.stackViewItems()[size_t(index)]->representedObject()).stringValue(); };
    const QString protagonist = uri(0);
    const QString antagonist = uri(1);
    // As an older project stored them: a stacking number, a frame without a kind.
    storyboard->viewState()->setViewItemStates({
        qv::ValueDictionary { { QStringLiteral("identifier"), antagonist }, { QStringLiteral("zOrder"), qint64(7) } },
        qv::ValueDictionary { { QStringLiteral("identifier"), protagonist }, { QStringLiteral("frame"), QStringLiteral("{{10, 20}, {0, 0}}") } },
    });
    clickCard(*storyboard, 1);
    displayAs(*window, *storyboard, QStringLiteral("Note"));
    ASSERT_EQ(storyboard->representationForStack(dynamic_cast<RDFResource&>(board.stackViewItems()[1]->representedObject())),
        QStringLiteral("com.quorvel.stackView.container.note"));

    // The file names the cards inside the working copy relative to it (the reopened project's is another
    // folder), others as they are.
    const QString base = QUrl::fromLocalFile(QDir::cleanPath(projectOf(*window).temporaryDirectory())).toString() + u'/';
    const auto storedForms = [&](const QString& identifier) {
        return QStringList { identifier.startsWith(base) ? identifier.mid(base.size()) : identifier, identifier };
    };

    MainWindowController* reopened = saveCloseAndReopen(*window, QStringLiteral("Stacking"));
    ASSERT_TRUE(reopened);
    const qv::Result<qv::Value> stored = qv::PropertyListSerialization::propertyListWithData(
        projecttest::readFile(projectOf(*reopened).viewStateStore().viewStatesPath()));
    ASSERT_TRUE(stored.has_value());
    const auto card = [&](const QString& identifier) {
        const QStringList forms = storedForms(identifier);
        for (const qv::Value& state : stored->toArray())
            for (const qv::Value& item : state.toDictionary().value(QStringLiteral("items")).toArray())
                if (forms.contains(item.toDictionary().value(QStringLiteral("identifier")).toString()))
                    return item.toDictionary();
        return qv::ValueDictionary();
    };
    const qv::ValueDictionary changed = card(antagonist);
    ASSERT_FALSE(changed.isEmpty()) << "no card " << antagonist.toStdString();
    EXPECT_EQ(changed.value(QStringLiteral("zOrder")).kind(), qv::Value::Kind::Integer);
    EXPECT_EQ(changed.value(QStringLiteral("zOrder")).toInteger(), 7);
    EXPECT_EQ(changed.value(QStringLiteral("representation")).toString(), QStringLiteral("com.quorvel.stackView.container.note"));
    EXPECT_TRUE(changed.value(QStringLiteral("frame")).toString().startsWith(QStringLiteral("{{"))) << "the frame is written";
    const qv::ValueDictionary untouched = card(protagonist);
    ASSERT_FALSE(untouched.isEmpty());
    EXPECT_FALSE(untouched.contains(QStringLiteral("representation")));
    EXPECT_EQ(untouched.value(QStringLiteral("frame")).toString(), QStringLiteral("{{10, 20}, {0, 0}}"));
}

} // namespace
} // namespace storyboardtest
