// The pictures a board keeps of its cards: an opaque card picture is kept alone and its shadow drawn
// beside it, which must look exactly as the picture composed with its shadow; and a card changed after it
// was shown must show its new picture, as a board made after the change does.

#include "BoardModelSupport.h"
#include "BoardTestSupport.h"

#include "QVAppKit/editors/boards/QVCardItemContainer.h"
#include "QVAppKit/editors/boards/QVCardView.h"
#include "QVAppKit/editors/boards/QVCorkTile.h"
#include "QVAppKit/editors/boards/QVStackCell.h"
#include "QVAppKit/editors/boards/QVStackViewItem.h"
#include "platform/text/Color.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using BoardTesting::BoardItem;

// The summary is the same on each card, so cards differ only by title, kind and colour. An invalid
// colour leaves "color" unset.
qv::Ref<BoardItem> makeTitledCard(const QString& title, bool leaf = true, QColor color = {})
{
    auto card = qv::make<BoardItem>(title, leaf);
    card->setValueForKey(qv::Value(QStringLiteral("The ferry leaves at dawn, and the gulls follow it out.")), QStringLiteral("summary"));
    if (color.isValid())
        card->setValueForKey(qv::Value(qv::Color::colorWithQColor(color)), QStringLiteral("color"));
    return card;
}

// The cork tile repeated over a canvas: a ground every pixel of which differs from its neighbours.
QImage corkCanvasOfSize(QSize size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    painter.fillRect(canvas.rect(), QBrush(QVCorkTile()));
    return canvas;
}

TEST(QVStackCellPicture, AnOpaquePictureDrawnAloneLooksAsItsComposedPicture)
{
    QVCardItemContainer prototype;
    prototype.resize(150, 100);
    // The prototype is declared outside the loop because the items of all the cases take it as
    // their view.
    prototype.setOriginalSize({ 150, 100 });
    const struct {
        const char* what;
        qv::Ref<BoardItem> card;
        bool shadow;
        double scale;
        QPointF origin;
    } cases[] = {
        { "a plain card", makeTitledCard(QStringLiteral("Harbour")), true, 1.0, { 0, 0 } },
        { "a labelled card elsewhere", makeTitledCard(QStringLiteral("Quay"), true, QColor(220, 90, 60)), true, 1.0, { 17, 9 } },
        { "a group", makeTitledCard(QStringLiteral("Act One"), false), true, 1.0, { 5, 30 } },
        { "no shadow", makeTitledCard(QStringLiteral("Gulls")), false, 1.0, { 3, 3 } },
        { "a large scale's deeper shadow", makeTitledCard(QStringLiteral("Dawn")), true, 2.0, { 0, 0 } },
    };
    for (const auto& c : cases) {
        auto cell = qv::make<QVStackCell>();
        auto item = qv::make<QVStackViewItem>(c.card, cell);
        cell->setStackViewItem(item.ptr());
        item->setView(&prototype);
        // The frame and the scale factor have to agree: at scale 2 the 150 by 100 card gets a
        // frame of 300 by 200.
        item->setTargetFrame({ 0, 0, 150 * c.scale, 100 * c.scale });
        cell->setScaleFactor(c.scale);
        cell->setHasShadow(c.shadow);
        // The rectangle for the card moved by a further 4 and 3. At scale 2 the card ends at 304
        // and 203, which leaves room for its shadow on the 360 by 260 canvas.
        const QRectF frame = cell->boundsForDrawingRect({ c.origin + QPointF(4, 3), QSizeF(150, 100) * c.scale });

        QImage alone = corkCanvasOfSize({ 360, 260 });
        {
            // The inner block ends the painter before the canvas is compared.
            QPainter painter(&alone);
            cell->draw(painter, frame, nullptr, 1.0F);
        }
        // Equal cache keys mean that both images share the same data, so the cell has kept the
        // picture without its shadow. Otherwise both canvases could come from the composed picture
        // and the comparison would prove nothing.
        ASSERT_EQ(cell->cachedImage().cacheKey(), cell->fullImage().cacheKey()) << c.what << ": the picture is kept alone";
        QImage composed = corkCanvasOfSize({ 360, 260 });
        {
            QPainter painter(&composed);
            // Here the picture and its shadow are a single image, drawn at the top left of the
            // same frame.
            painter.drawImage(frame.topLeft(), cell->shadowedImage());
        }
        EXPECT_EQ(alone, composed) << c.what;
    }
}

// A data source of titled cards whose sizes it names.
class SizedCardSource : public BoardTesting::ListSource {
public:
    // Keyed by the object's address, so an entry applies to that one item only; an item with no
    // entry is 128 by 96.
    std::map<const qv::Object*, QSizeF> sizes;

    // Announces that this source answers targetFrameForStack.
    SizedCardSource() { methods |= QVStackViewDataSourceMethod::TargetFrameForStack; }
    QRectF targetFrameForStack(QVStackView&, qv::Object& object) override
    {
        const auto found = sizes.find(&object);
        return { QPointF(0, 0), found == sizes.end() ? QSizeF(128, 96) : found->second };
    }
};

struct PicturedCardBoard : BoardTesting::ScrolledBoard {
    QVCardItemContainer prototype;
    qv::Ref<SizedCardSource> source = qv::make<SizedCardSource>();

    PicturedCardBoard()
        : ScrolledBoard({ 600, 400 })
    {
        prototype.resize(128, 96);
        prototype.setOriginalSize({ 128, 96 });
        // Six cards, with "Scene 2" labelled in colour and "Scene 4" a group.
        for (int i = 1; i <= 6; ++i)
            source->objects.push_back(makeTitledCard(QStringLiteral("Scene %1").arg(i), i != 4, i == 2 ? QColor(90, 160, 220) : QColor()));
        // The prototype and the source are set before reloadData(), which builds the stacks from
        // them.
        board->setItemPrototype(&prototype);
        board->setDataSource(source.ptr(), source.ptr());
        board->reloadData();
    }
    // Counts from 0 while the titles count from 1: card(1) is "Scene 2", the one with a colour
    // label.
    BoardItem& card(size_t index) const { return static_cast<BoardItem&>(*source->objects[index]); }
    QImage picture() const { return board->grab().toImage(); }
};

TEST(QVStackCellPicture, ACardChangedAfterItWasShownShowsItsNewPicture)
{
    // Each change alters the card, the source, the prototype or the scale, and then makes the call
    // that tells the board. It works on the board it is given, so that the same change can be made
    // to two boards.
    const struct {
        const char* what;
        std::function<void(PicturedCardBoard&)> change;
    } cases[] = {
        { "title edited",
            [](PicturedCardBoard& b) {
                b.card(1).setValueForKey(qv::Value(QStringLiteral("The harbour at night")), QStringLiteral("title"));
                b.board->updateStack(b.card(1));
            } },
        { "summary edited",
            [](PicturedCardBoard& b) {
                b.card(0).setValueForKey(qv::Value(QStringLiteral("Nobody boards.")), QStringLiteral("summary"));
                b.board->updateStack(b.card(0));
            } },
        { "resized",
            [](PicturedCardBoard& b) {
                // The size comes from the source and not from the card, so the stack is reloaded,
                // not just updated.
                b.source->sizes[&b.card(2)] = { 150, 120 };
                b.board->reloadStack(b.card(2));
            } },
        { "zoomed",
            [](PicturedCardBoard& b) {
                b.board->setScaleFactor(0.7);
                b.board->settleZoom();
            } },
        { "zoomed in",
            [](PicturedCardBoard& b) {
                b.board->setScaleFactor(1.5);
                b.board->settleZoom();
            } },
        { "ruled lines turned off",
            [](PicturedCardBoard& b) {
                // The prototype's switches concern all cards, so all stacks are updated and not a
                // single one.
                b.prototype.card().setDrawLines(false);
                b.board->updateAllStacks();
            } },
        { "colour label changed",
            [](PicturedCardBoard& b) {
                b.card(1).setValueForKey(qv::Value(qv::Color::colorWithQColor(QColor(230, 200, 40))), QStringLiteral("color"));
                b.board->updateStack(b.card(1));
            } },
    };
    for (const auto& c : cases) {
        PicturedCardBoard shown;
        // Drawing before the change makes the board keep pictures of its cards; without this there
        // would be no old picture that could wrongly be shown again.
        const QImage before = shown.picture();
        c.change(shown);
        const QImage after = shown.picture();
        PicturedCardBoard fresh;
        // This board is changed before it is first drawn, so it has no earlier picture of the
        // cards to show.
        c.change(fresh);
        // Without this check, a change that had no visible effect would pass the comparison below.
        EXPECT_NE(after, before) << c.what << ": the change shows";
        EXPECT_EQ(after, fresh.picture()) << c.what << ": as a board made after the change";
    }
}

} // namespace
