// A card board of 5,000 index cards (a title and a one-line summary each) in a 1000 × 800 scroll area,
// beside a QGraphicsView showing the same 5,000 rectangles at the same places.
//
// Build: the board made for the cards, laid out and painted once.
// Scroll: built, then moved down by one screen in ten steps, each painted.
// Zoom: built, then zoomed out one step (1.0 to 0.9) and painted.
// The floor does the same with the graphics view (scrolling its scroll bar, scaling its view). Both run in
// pairs (PairedRatio.h); the target is a ratio of at most 2. BM_ScrollBoardFrames times each painted
// step of paging through the whole board and reports the 99th percentile (target 16 ms).

#include "QVAppKit/editors/boards/QVCardItemContainer.h"
#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/boards/QVStackViewDataSource.h"

#include <QScrollArea>
#include <QScrollBar>

#include "BenchRegistration.h"
#include "BoardFloor.h"
#include "PairedRatio.h"
#include "WidgetPairsMain.h"
#include "ScrollPainting.h"
#include "QVAppKit/boards/BoardModelSupport.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int CardCount = 5000;
constexpr QSize Viewport(1000, 800);
constexpr int ScrollSteps = 10;

class CardList : public qv::Object, public QVStackViewDataSource {
public:
    std::vector<qv::Ref<qv::Object>> cards;

    qint64 numberOfStacksInStackView(QVStackView&) override { return static_cast<qint64>(cards.size()); }
    qv::Ref<qv::Object> stackAtIndex(QVStackView&, qint64 index) override { return cards[static_cast<size_t>(index)]; }
};

CardList& cardList()
{
    static const qv::Ref<CardList> list = [] {
        auto made = qv::make<CardList>();
        for (int i = 0; i < CardCount; ++i) {
            auto card = qv::make<BoardTesting::BoardItem>(QStringLiteral("Scene %1").arg(i + 1), true);
            card->setValueForKey(qv::Value(QStringLiteral("What happens in scene %1, in a line.").arg(i + 1)), QStringLiteral("summary"));
            made->cards.push_back(card);
        }
        return made;
    }();
    return list;
}

using Work = qvbench::BoardWork;

// The board of the cards in a scroll area, shown and painted once.
struct CardBoard {
    QVCardItemContainer prototype;
    QScrollArea area;
    QVStackView* view = new QVStackView;

    CardBoard()
    {
        prototype.resize(128, 128);
        prototype.setOriginalSize({ 128, 128 });
        area.resize(Viewport);
        area.setWidget(view);
        view->setItemPrototype(&prototype);
        view->setDataSource(&cardList(), &cardList());
        area.show();
        area.viewport()->grab();
    }
};

bool board(Work work)
{
    CardBoard board;
    if (work == Work::Scroll)
        qvbench::scrollOneScreen(board.area, ScrollSteps);
    if (work == Work::Zoom) {
        board.view->zoomOut();
        board.area.viewport()->grab();
    }
    return board.view->stackViewItems().size() == CardCount && board.view->scaleFactor() == (work == Work::Zoom ? 0.9 : 1.0);
}

bool graphicsView(Work work)
{
    return qvbench::graphicsViewOfCards(CardCount, Viewport, work, ScrollSteps);
}

void BM_BuildBoardBesideGraphicsView(benchmark::State& state)
{
    qvbench::runPairs(
        state, [] { return board(Work::Build); }, [] { return graphicsView(Work::Build); }, "the board could not be built");
}
QV_BENCHMARK(BM_BuildBoardBesideGraphicsView)->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_ScrollBoardBesideGraphicsView(benchmark::State& state)
{
    qvbench::runPairs(
        state, [] { return board(Work::Scroll); }, [] { return graphicsView(Work::Scroll); }, "the board could not be scrolled");
}
QV_BENCHMARK(BM_ScrollBoardBesideGraphicsView)->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_ZoomBoardBesideGraphicsView(benchmark::State& state)
{
    qvbench::runPairs(
        state, [] { return board(Work::Zoom); }, [] { return graphicsView(Work::Zoom); }, "the board could not be zoomed");
}
QV_BENCHMARK(BM_ZoomBoardBesideGraphicsView)->Unit(benchmark::kMillisecond)->Iterations(7);

// Every painted step of paging through the whole board, on the wall clock.
void BM_ScrollBoardFrames(benchmark::State& state)
{
    std::vector<double> frames;
    for (auto _ : state) {
        CardBoard board;
        const std::vector<double> paged = qvbench::scrollPainting(board.area, Viewport.height() / ScrollSteps);
        frames.insert(frames.end(), paged.begin(), paged.end());
    }
    qvbench::reportFrames(state, std::move(frames));
}
QV_BENCHMARK(BM_ScrollBoardFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return qvbench::runWidgetPairs(argc, argv,
        { { "BM_BuildBoardBesideGraphicsView", "build a board of 5,000 cards / a QGraphicsView of 5,000 rectangles", 2 },
            { "BM_ScrollBoardBesideGraphicsView", "build it and scroll a screen / the same with the QGraphicsView", 2 },
            { "BM_ZoomBoardBesideGraphicsView", "build it and zoom out one step / the same with the QGraphicsView", 2 } });
}
