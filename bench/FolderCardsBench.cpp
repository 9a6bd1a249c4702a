// A folder of 10,000 and of 100,000 characters shown as the folder view shows its items: the card list in a
// 1000 × 800 scroll area, each item a folder card (its face drawn with the synopsis), built, laid out and
// painted once; its time and the memory it keeps (the allocator's bytes in use afterwards, less before).
// Beside it, the floor: a QGraphicsView of the same number of plain card-sized rectangles, built and
// painted. Goals: linear, the larger folder's time and memory at most 1.5 times the size ratio (15) of
// the smaller's; the floor's ratio is reported.

#include "QuorvelApp/editors/folderview/QXFolderCardView.h"
#include "QuorvelApp/editors/folderview/QXFolderController.h"

#include "QVAppKit/editors/cardlist/QXCardList.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include "BenchRatios.h"
#include "BenchRegistration.h"
#include "BoardFloor.h"

#include <QApplication>
#include <QScrollArea>

#include <malloc.h>

#include <cstdio>
#include <map>

namespace {

constexpr int Smaller = 10000;
constexpr int Larger = 100000;
constexpr QSize Viewport(1000, 800);

qint64 heapInUse()
{
    return qint64(::mallinfo2().uordblks);
}

// A folder of `count` characters, each with a title and a synopsis; made once per size.
RDFResource& folderOf(int count)
{
    static std::map<int, std::pair<qv::Ref<RDFModel>, qv::RefPtr<RDFResource>>> folders;
    auto& made = folders.try_emplace(count, qv::make<RDFModel>(), nullptr).first->second;
    if (!made.second) {
        made.second = made.first->createResource(QStringLiteral("urn:quorvel:seq:cast"), RDFSeqClass);
        for (int n = 0; n < count; ++n) {
            qv::Ref<RDFResource> character = made.first->createResource(QString(), QVCharacterClass);
            character->setTitle(QStringLiteral("Dancer %1").arg(n));
            character->setValueForKey(qv::Value(QStringLiteral("Waits by the door.")), QStringLiteral("summary"));
            made.second->addItem(*character);
        }
    }
    return *made.second;
}

// The folder view's cards: one level, the folder's items, each a folder card.
class FolderCards : public QXCardListDataSource, public QXCardListDelegate {
public:
    explicit FolderCards(RDFResource& folder)
        : m_folder(folder)
        , m_items(folder.children())
    {
    }
    qint64 numberOfChildrenOfItem(QXCardList&, qv::Object* item) override { return item == &m_folder ? m_items.size() : 0; }
    qv::Ref<qv::Object> childOfItem(QXCardList&, qint64 index, qv::Object*) override { return m_items.at(index); }
    QXCardListItemView* viewForItem(QXCardList& list, qv::Object& item, const QRectF& frame) override
    {
        auto* card = new QXFolderCardView;
        card->setGeometry(QRectF(frame.topLeft(), list.cellSize()).toRect());
        card->setItem(&item);
        card->setEditable(true);
        return card;
    }
    bool isGroupItem(QXCardList&, qv::Object&) override { return false; }

private:
    RDFResource& m_folder;
    RDFResourceList m_items;
};

std::map<int, double> keptByShow;

void BM_ShowFolderCards(benchmark::State& state)
{
    const int count = int(state.range(0));
    RDFResource& folder = folderOf(count);
    double kept = 0;
    qsizetype views = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ::malloc_trim(0);
        const qint64 before = heapInUse();
        FolderCards cards(folder);
        state.ResumeTiming();
        {
            QScrollArea area;
            area.resize(Viewport);
            auto* list = new QXCardList;
            list->setDataSource(&cards);
            list->setDelegate(&cards);
            list->setCellSize(QXFolderController::CellSize);
            list->setRootResource(&folder);
            area.setWidget(list);
            list->reloadData();
            list->resizeWithWidth(area.viewport()->width());
            area.show();
            area.viewport()->grab();
            state.PauseTiming();
            kept = double(heapInUse() - before) / (1024 * 1024);
            views = qsizetype(list->itemViews().size());
            if (list->layoutTree()->children().size() != size_t(count)) {
                state.SkipWithError("the card list did not lay out every item");
                return;
            }
            state.ResumeTiming();
        }
    }
    keptByShow[count] = kept;
    state.counters["cards"] = double(count);
    state.counters["views"] = double(views);
    state.counters["kept_MiB"] = kept;
}
QV_BENCHMARK(BM_ShowFolderCards)->SmokeAtSmallestSize()->Arg(Smaller)->Arg(Larger)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GraphicsViewOfRectangles(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        if (!qvbench::graphicsViewOfCards(count, Viewport, qvbench::BoardWork::Build, 0, QXFolderController::CellSize.toSize())) {
            state.SkipWithError("the scene did not hold every rectangle");
            return;
        }
    }
    state.counters["rectangles"] = double(count);
}
QV_BENCHMARK(BM_GraphicsViewOfRectangles)->SmokeAtSmallestSize()->Arg(Smaller)->Arg(Larger)->Unit(benchmark::kMillisecond)->Iterations(3);

void printMemoryRatio()
{
    const auto smaller = keptByShow.find(Smaller), larger = keptByShow.find(Larger);
    if (smaller == keptByShow.end() || larger == keptByShow.end() || smaller->second <= 0)
        return;
    std::printf("folder cards shown, memory kept: %.1f MiB for %d cards, %.1f MiB for %d; ratio %.2f (linear goal <= 15)\n", larger->second, Larger,
        smaller->second, Smaller, larger->second / smaller->second);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    qvbench::RatioReporter reporter({
        { "BM_ShowFolderCards/100000", "BM_ShowFolderCards/10000", "folder of 100,000 cards shown / of 10,000 (linear goal)", 15 },
        { "BM_ShowFolderCards/100000", "BM_GraphicsViewOfRectangles/100000", "folder of 100,000 cards shown / a QGraphicsView of 100,000 rectangles", 0 },
        { "BM_ShowFolderCards/10000", "BM_GraphicsViewOfRectangles/10000", "folder of 10,000 cards shown / a QGraphicsView of 10,000 rectangles", 0 },
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printMemoryRatio();
    benchmark::Shutdown();
    return 0;
}
