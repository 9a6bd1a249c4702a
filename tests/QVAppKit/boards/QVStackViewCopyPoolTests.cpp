#include "BoardModelSupport.h"
#include "BoardTestSupport.h"

#include "QVAppKit/boards/QVCardItemContainer.h"
#include "QVAppKit/boards/QVCardView.h"
#include "QVAppKit/boards/QVStackCell.h"
#include "QVAppKit/boards/QVStackViewItem.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Eight cards with their own titles on a board that shows them all (four columns, two rows).
struct PooledBoard : BoardTesting::ScrolledBoard {
    std::unique_ptr<QVStackViewItemContainer> prototype;
    qv::Ref<BoardTesting::ListSource> source = qv::make<BoardTesting::ListSource>();

    explicit PooledBoard(std::unique_ptr<QVStackViewItemContainer> cardPrototype)
        : ScrolledBoard({ 600, 400 })
        , prototype(std::move(cardPrototype))
    {
        prototype->resize(128, 128);
        prototype->setOriginalSize({ 128, 128 });
        for (int i = 0; i < 8; ++i)
            source->objects.push_back(qv::make<BoardTesting::BoardItem>(QStringLiteral("Card %1").arg(i), i != 3));
        board->setItemPrototype(prototype.get());
        board->setDataSource(source.ptr(), source.ptr());
    }
    // The stack's picture as a cell of its own draws it, with a copy made for it alone.
    QImage pictureWithOwnCopy(qint64 index) const
    {
        QVStackViewItem& item = board->stackViewItems()[static_cast<size_t>(index)];
        auto cell = qv::make<QVStackCell>();
        cell->setStackViewItem(&item);
        cell->setScaleFactor(1.0);
        QImage canvas(200, 200, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        cell->draw(painter, board->gridRectForIndex(index), nullptr, 1.0F);
        return cell->fullImage();
    }
};

TEST(QVStackViewCopyPool, CardsArePicturedWithOneReusedCopyAndOtherKindsWithACopyEach)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<QVStackViewItemContainer>()> prototype;
        int copiesForAllStacks;
        bool showsTheObject;
    };
    const Case cases[] = {
        { "cards", [] { return std::make_unique<QVCardItemContainer>(); }, 1, true },
        { "plain containers", [] { return BoardTesting::makePrototype({ 128, 128 }); }, 8, false },
    };
    for (const Case& c : cases) {
        PooledBoard b(c.prototype());
        b.board->grab();
        EXPECT_EQ(b.board->copyPool().copiesMade(), c.copiesForAllStacks) << c.what;
        // The reused copy shows each stack's own object, the group (stack 3) as a group.
        for (qint64 index : { 0, 3, 7 })
            EXPECT_EQ(b.board->cellForStackIndex(index).fullImage(), b.pictureWithOwnCopy(index)) << c.what << " " << index;
        if (c.showsTheObject)
            EXPECT_NE(b.board->cellForStackIndex(0).fullImage(), b.board->cellForStackIndex(7).fullImage()) << c.what;
    }
}

// Whatever the reused copy showed last, the next picture is the one a fresh copy makes.
TEST(QVStackViewCopyPool, APictureDoesNotDependOnWhatTheReusedCopyShowedBefore)
{
    const QString summary = QStringLiteral("The ferry is late and the crowd on the quay grows restless.");
    const struct {
        const char* what;
        QString title;
        QString summary;
    } before[] = {
        { "a title of two lines", QStringLiteral("A title far too long to stay on a single line of the card"), summary },
        { "a long summary", QStringLiteral("Short"), summary.repeated(6) },
        { "no title", QString(), QString() },
    };
    for (const auto& b : before) {
        PooledBoard board(std::make_unique<QVCardItemContainer>());
        auto& first = *board.source->objects[0];
        first.setValueForKey(qv::Value(b.title), QStringLiteral("title"));
        first.setValueForKey(qv::Value(b.summary), QStringLiteral("summary"));
        board.source->objects[1]->setValueForKey(qv::Value(summary), QStringLiteral("summary"));
        board.board->grab();
        ASSERT_EQ(board.board->copyPool().copiesMade(), 1);
        EXPECT_EQ(board.board->cellForStackIndex(1).fullImage(), board.pictureWithOwnCopy(1)) << b.what;
    }
}

TEST(QVStackViewCopyPool, UpdatingEveryStackMakesANewCopyFromThePrototypeAsItIsNow)
{
    PooledBoard b(std::make_unique<QVCardItemContainer>());
    b.board->grab();
    ASSERT_EQ(b.board->copyPool().copiesMade(), 1);
    b.board->grab();
    EXPECT_EQ(b.board->copyPool().copiesMade(), 1); // the pictures are kept

    auto& card = dynamic_cast<QVCardItemContainer&>(*b.prototype);
    card.card().setTitleLineColor(Qt::green);
    b.board->updateAllStacks();
    b.board->grab();
    EXPECT_EQ(b.board->copyPool().copiesMade(), 2);
    EXPECT_EQ(b.board->cellForStackIndex(5).fullImage(), b.pictureWithOwnCopy(5));
}

TEST(QVStackViewCopyPool, AStackIsPicturedAgainOnlyWhenUpdatedAfterItsTitleChanged)
{
    PooledBoard b(std::make_unique<QVCardItemContainer>());
    b.board->grab();
    const QImage before = b.board->cellForStackIndex(2).fullImage();
    const qint64 other = b.board->cellForStackIndex(5).fullImage().cacheKey();

    b.source->objects[2]->setValueForKey(qv::Value(QStringLiteral("A much longer new title")), QStringLiteral("title"));
    b.board->grab();
    EXPECT_EQ(b.board->cellForStackIndex(2).fullImage().cacheKey(), before.cacheKey()) << "painting alone keeps the picture";

    b.board->updateStack(*b.source->objects[2]);
    b.board->grab();
    EXPECT_NE(b.board->cellForStackIndex(2).fullImage(), before);
    EXPECT_EQ(b.board->cellForStackIndex(5).fullImage().cacheKey(), other) << "the other stacks keep theirs";
}

} // namespace
