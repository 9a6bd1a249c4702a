// Open Quickly's answer to one typed letter in a project whose folders chain 2,000 and 20,000 deep, each
// inside the previous: the whole tree walked and matched, the best results kept, and the paths of the
// rows a list shows first made. Every folder matches "d" ("Deep 0", "Deep 1", ...), so the walk meets as
// many matches as levels. Goal: linear, the deep chain's search within 1.5 times the depth ratio (15x) of
// the shallow one's.

#include "QuorvelApp/window/main/QXOpenQuicklySearch.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include "BenchRatios.h"
#include "BenchRegistration.h"

#include <QCoreApplication>

#include <map>

namespace {

// The rows a list shows before it scrolls.
constexpr int ShownRows = 7;

struct Chain {
    qv::Ref<RDFModel> model = qv::make<RDFModel>();
    qv::RefPtr<RDFResource> root;
};

// A project root holding "Deep 0", which holds "Deep 1", and so on, `depth` folders in all.
const Chain& chainOfDepth(int depth)
{
    static std::map<int, Chain> chains;
    auto found = chains.find(depth);
    if (found != chains.end())
        return found->second;
    Chain& chain = chains[depth];
    chain.root = chain.model->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
    chain.root->setTitle(QStringLiteral("Project"));
    RDFResource* bottom = chain.root.get();
    for (int level = 0; level < depth; ++level) {
        qv::Ref<RDFResource> folder = chain.model->createResource(QString(), RDFSeqClass);
        folder->setTitle(QStringLiteral("Deep %1").arg(level));
        bottom->addItem(*folder);
        bottom = folder.ptr();
    }
    return chain;
}

void BM_OpenQuicklySearch(benchmark::State& state)
{
    const Chain& chain = chainOfDepth(int(state.range(0)));
    for (auto _ : state) {
        const QList<QXOpenQuicklyResult> results = QXOpenQuicklySearch::resultsBelow(*chain.root, QStringLiteral("d"));
        if (results.size() != std::min<qsizetype>(QXOpenQuicklySearch::MaximumResults, state.range(0))) {
            state.SkipWithError("the search did not find every folder it should keep");
            return;
        }
        qsizetype shown = 0;
        for (qsizetype row = 0; row < std::min<qsizetype>(ShownRows, results.size()); ++row)
            shown += results[row].path().size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["levels"] = double(state.range(0));
}
QV_BENCHMARK(BM_OpenQuicklySearch)->SmokeAtSmallestSize()->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    qvbench::RatioReporter reporter({ { "BM_OpenQuicklySearch/20000", "BM_OpenQuicklySearch/2000", "search of 20,000 levels / of 2,000 (linear: 15)", 15 } });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
