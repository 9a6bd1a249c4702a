/*
 * Checks that a board draws correct pictures of its stacks while making as few copies of the
 * prototype view as it can. A case builds a board, paints it with grab(), and reads the cells'
 * pictures. Comparing images tells whether the contents are right, while comparing cacheKey()
 * tells whether a picture was kept or made anew. The reference comes from a separate cell or a
 * fresh copy, so a match means that reuse left nothing behind from the stack shown before. The
 * pictures come from painting, so grab() runs before a cell's picture is read.
 */
#include "BoardModelSupport.h"
#include "BoardTestSupport.h"

#include "QVAppKit/editors/boards/QVCardItemContainer.h"
#include "QVAppKit/editors/boards/QVCardView.h"
#include "QVAppKit/editors/boards/QVStackCell.h"
#include "QVAppKit/editors/boards/QVStackViewCopyPool.h"
#include "QVAppKit/editors/boards/QVStackViewItem.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Eight cards with their own titles on a board that shows them all (four columns, two rows).
struct PooledBoard : BoardTesting::ScrolledBoard {
    // The board is handed a plain pointer, so the fixture keeps the ownership. Cases also reach
    // through it to change the prototype after the board has painted.
    std::unique_ptr<QVStackViewItemContainer> prototype;
    qv::Ref<BoardTesting::ListSource> source = qv::make<BoardTesting::ListSource>();

    explicit PooledBoard(std::unique_ptr<QVStackViewItemContainer> cardPrototype)
        : ScrolledBoard({ 600, 400 })
        , prototype(std::move(cardPrototype))
    {
        // With 128-point cards at x 16, 160, 304 and 448 the fourth ends at 576, inside the
        // 600-point viewport, and a fifth would not fit.
        prototype->resize(128, 128);
        prototype->setOriginalSize({ 128, 128 });
        // Card 3 gets false here, which makes it the group among the items.
        for (int i = 0; i < 8; ++i)
            source->objects.push_back(qv::make<BoardTesting::BoardItem>(QStringLiteral("Card %1").arg(i), i != 3));
        board->setItemPrototype(prototype.get());
        board->setDataSource(source.ptr(), source.ptr());
    }
    // The stack's picture as a cell of its own draws it, with a copy made for it alone.
    QImage pictureWithOwnCopy(qint64 index) const
    {
        // The new cell gets the board's own item, so both cells picture the same object and can
        // differ only in how they were drawn.
        QVStackViewItem& item = board->stackViewItems()[static_cast<size_t>(index)];
        auto cell = qv::make<QVStackCell>();
        cell->setStackViewItem(&item);
        cell->setScaleFactor(1.0);
        // The canvas is just somewhere for draw() to paint. Its pixels are never read, so it is
        // not filled; the picture is taken from the cell.
        QImage canvas(200, 200, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        cell->draw(painter, board->gridRectForIndex(index), nullptr, 1.0F);
        return cell->fullImage();
    }
};

TEST(QVStackViewCopyPool, CardsArePicturedWithoutCopiesAndOtherKindsWithACopyEach)
{
    struct Case {
        const char* what;
        // A factory instead of a ready prototype, because the board fixture takes ownership and a
        // unique_ptr cannot be copied out of the const table.
        std::function<std::unique_ptr<QVStackViewItemContainer>()> prototype;
        int copiesForAllStacks;
        bool showsTheObject;
    };
    const Case cases[] = {
        { "cards", [] { return std::make_unique<QVCardItemContainer>(); }, 0, true },
        { "plain containers", [] { return BoardTesting::makePrototype({ 128, 128 }); }, 8, false },
    };
    for (const Case& c : cases) {
        PooledBoard b(c.prototype());
        b.board->grab();
        // One grab() paints all eight stacks, so a copy per stack counts 8, while cards leave the
        // pool's count at 0.
        EXPECT_EQ(b.board->copyPool().copiesMade(), c.copiesForAllStacks) << c.what;
        // The reused copy shows each stack's own object, the group (stack 3) as a group.
        for (qint64 index : { 0, 3, 7 })
            EXPECT_EQ(b.board->cellForStackIndex(index).fullImage(), b.pictureWithOwnCopy(index)) << c.what << " " << index;
        // Without this check, eight identical pictures would pass the comparison above. It applies
        // to cards, whose titles "Card 0" and "Card 7" must look different.
        if (c.showsTheObject) {
            EXPECT_NE(b.board->cellForStackIndex(0).fullImage(), b.board->cellForStackIndex(7).fullImage()) << c.what;
        }
    }
}

// Whatever the reused copy showed last, the next rendering is the one a fresh copy makes.
TEST(QVStackViewCopyPool, ACardCopyRendersAlikeWhateverItShowedBefore)
{
    const QString summary = QStringLiteral("The ferry is late and the crowd on the quay grows restless.");
    auto next = qv::make<BoardTesting::BoardItem>(QStringLiteral("Quay"), true);
    next->setValueForKey(qv::Value(summary), QStringLiteral("summary"));
    // The states most likely to leave a trace in a reused copy: a title that wraps, text that
    // overfills the card, and no text at all.
    const struct {
        const char* what;
        QString title;
        QString summary;
    } before[] = {
        { "a title of two lines", QStringLiteral("A title far too long to stay on a single line of the card"), summary },
        { "a long summary", QStringLiteral("Short"), summary.repeated(6) },
        { "no title", QString(), QString() },
    };
    const auto render = [](QVStackViewItemContainer& copy, qv::Object& object) {
        copy.setObjectValue(&object);
        QImage image(copy.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so without the fill two equal renderings could
        // compare as different.
        image.fill(Qt::transparent);
        copy.render(&image);
        return image;
    };
    for (const auto& b : before) {
        // The prototype and the pool are new for each state, so the count of copies starts from
        // zero.
        QVCardItemContainer prototype;
        prototype.resize(128, 128);
        QVStackViewCopyPool pool;
        auto shown = qv::make<BoardTesting::BoardItem>(b.title, true);
        shown->setValueForKey(qv::Value(b.summary), QStringLiteral("summary"));
        // The image is thrown away; the call is there to leave the pooled copy in the earlier
        // state.
        render(pool.copyOf(prototype), *shown);
        const QImage reused = render(pool.copyOf(prototype), *next);
        // A count of 1 proves that the second request got the used copy back. With two copies the
        // comparison below would show nothing about reuse.
        ASSERT_EQ(pool.copiesMade(), 1);
        EXPECT_EQ(reused, render(*prototype.makeCopy(), *next)) << b.what;
    }
}

TEST(QVStackViewCopyPool, UpdatingEveryStackPicturesThemWithThePrototypeAsItIsNow)
{
    PooledBoard b(std::make_unique<QVCardItemContainer>());
    b.board->grab();
    const QImage before = b.board->cellForStackIndex(5).fullImage();
    b.board->grab();
    // Equal keys mean the very same image data, which is stricter than equal pixels: a picture
    // redrawn alike would fail here.
    EXPECT_EQ(b.board->cellForStackIndex(5).fullImage().cacheKey(), before.cacheKey()) << "the pictures are kept";

    auto& card = dynamic_cast<QVCardItemContainer&>(*b.prototype);
    // The change goes to the prototype after the board has painted with it, so the stored pictures
    // are out of date until updateAllStacks().
    card.card().setTitleLineColor(Qt::green);
    b.board->updateAllStacks();
    b.board->grab();
    const QImage after = b.board->cellForStackIndex(5).fullImage();
    EXPECT_NE(after, before);
    EXPECT_EQ(after, b.pictureWithOwnCopy(5));
    const auto& m = card.card().lineMetrics();
    // Samples the title line near the card's right edge, at the row given by the text origin plus
    // the line height minus the baseline offset, rounded up. With an origin of 8, a height of 20
    // and an offset of 4.5, that would be 23.5 and so row 24.
    EXPECT_EQ(after.pixelColor(120, static_cast<int>(std::ceil(card.card().textContainerOrigin().y() + m.titleLineHeight - m.titleBaselineOffset))),
        QColor(Qt::green));
}

TEST(QVStackViewCopyPool, AStackIsPicturedAgainOnlyWhenUpdatedAfterItsTitleChanged)
{
    PooledBoard b(std::make_unique<QVCardItemContainer>());
    b.board->grab();
    const QImage before = b.board->cellForStackIndex(2).fullImage();
    // Stack 5 is the control: its key must survive the update of stack 2.
    const qint64 other = b.board->cellForStackIndex(5).fullImage().cacheKey();

    // The object changes without the board being told, so the next paint must still show the old
    // title.
    b.source->objects[2]->setValueForKey(qv::Value(QStringLiteral("A much longer new title")), QStringLiteral("title"));
    b.board->grab();
    EXPECT_EQ(b.board->cellForStackIndex(2).fullImage().cacheKey(), before.cacheKey()) << "painting alone keeps the picture";

    b.board->updateStack(*b.source->objects[2]);
    b.board->grab();
    // Compares pixels, not keys, since a new key would prove a redraw but not that the new title
    // is in it.
    EXPECT_NE(b.board->cellForStackIndex(2).fullImage(), before);
    EXPECT_EQ(b.board->cellForStackIndex(5).fullImage().cacheKey(), other) << "the other stacks keep theirs";
}

} // namespace
