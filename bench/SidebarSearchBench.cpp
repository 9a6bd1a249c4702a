// Typing a name into the project sidebar's search field, in a project of about 5,000 items (4,900 characters
// in 50 folders, each with a one-line summary, and 20 texts of 30,000 words) against a project a hundred
// times smaller (50 items, two texts of 3,000 words), in one run (ManyItemsProject.h).
//
// A round types the seven letters of "Marlowe" (a name every tenth summary holds) key by key into the
// real sidebar's field, the sidebar repainted after each key, then presses Return, which searches the
// whole project at once and shows the results; the field is then emptied. The keys only start the pause
// after which the field searches; Return is what the pause's end would run. Goals: no letter key over
// 50 ms, and a round's time per item of the large project at most twice the small project's.

#include "QuorvelApp/outline/QXProjectOutlineController.h"
#include "QuorvelApp/search/ProjectSearch.h"

#include "platform/foundation/UserDefaults.h"

#include "BenchRatios.h"
#include "KeystrokeLatency.h"
#include "ManyItemsProject.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using qvbench::LargeProject;
using qvbench::ProjectShape;
using qvbench::SmallProject;

const QString& Name = qvbench::SearchedName;

struct Project {
    qv::RefPtr<QuorvelDocument> document;
    qv::RefPtr<QXProjectOutlineController> sidebar;
    int items = 0;
};

QTemporaryDir& home()
{
    static QTemporaryDir made;
    return made;
}

std::unique_ptr<Project> makeProject(const ProjectShape& shape)
{
    auto made = std::make_unique<Project>();
    made->document = qv::make<QuorvelDocument>();
    QuorvelDocument& document = *made->document;
    qv::Error error;
    if (!document.makeBlankProject(&error))
        return nullptr;
    // The program gives every project its search (src/app/main.cpp).
    document.addComponent(std::make_unique<ProjectSearch>(document));
    if (!qvbench::fillProject(document, shape))
        return nullptr;
    made->items = shape.items();
    made->sidebar = qv::make<QXProjectOutlineController>(document);
    made->sidebar->view()->resize(300, 800);
    made->sidebar->view()->show();
    made->sidebar->expandCollections();
    QApplication::processEvents();
    return made;
}

// The projects by size; let go before the application.
std::map<int, std::unique_ptr<Project>> projects;

Project* project(const ProjectShape& shape)
{
    auto found = projects.find(shape.items());
    if (found == projects.end())
        found = projects.emplace(shape.items(), makeProject(shape)).first;
    return found->second.get();
}

// The letter keys' times (ms) by project size, over every round.
std::map<int, std::vector<double>> letterTimes;

void BM_TypeNameIntoSidebarSearch(benchmark::State& state)
{
    const ProjectShape& shape = state.range(0) == 0 ? SmallProject : LargeProject;
    Project* made = project(shape);
    if (!made) {
        state.SkipWithError("the project could not be made");
        return;
    }
    QXProjectOutlineController& sidebar = *made->sidebar;
    QLineEdit& field = *sidebar.searchField();
    QWidget& shown = *sidebar.view();
    std::vector<double>& letters = letterTimes[made->items];
    std::vector<double> searches;
    for (auto _ : state) {
        QElapsedTimer round;
        round.start();
        for (const QChar letter : Name) {
            QElapsedTimer key;
            key.start();
            qvbench::sendKey(field, Qt::Key_A, letter);
            shown.repaint();
            letters.push_back(key.nsecsElapsed() / 1.0e6);
            QApplication::processEvents();
        }
        QElapsedTimer search;
        search.start();
        qvbench::sendKey(field, Qt::Key_Return, QStringLiteral("\r"));
        shown.repaint();
        searches.push_back(search.nsecsElapsed() / 1.0e6);
        // Per item, so that the two projects compare directly.
        state.SetIterationTime(round.nsecsElapsed() / 1.0e9 / made->items);
        state.PauseTiming();
        const bool found = !sidebar.searchViewIsHidden() && !sidebar.isSearchPending();
        field.clear();
        QApplication::processEvents();
        state.ResumeTiming();
        if (!found) {
            state.SkipWithError("the search did not show its results");
            return;
        }
    }
    const auto [letterMedian, letterP99] = qvbench::medianAndP99(letters);
    state.counters["items"] = made->items;
    state.counters["key_median_ms"] = letterMedian;
    state.counters["key_max_ms"] = letters.empty() ? 0 : *std::max_element(letters.begin(), letters.end());
    state.counters["search_median_ms"] = qvbench::medianAndP99(searches).first;
}
BENCHMARK(BM_TypeNameIntoSidebarSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(5)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", home().path().toUtf8());
    QApplication application(argc, argv);
    qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(home().filePath(QStringLiteral("bench.defaults"))));
    benchmark::Initialize(&argc, argv);
    qvbench::RatioReporter reporter({ { "BM_TypeNameIntoSidebarSearch/1", "BM_TypeNameIntoSidebarSearch/0", "typing and searching per item, 5,000 / 50 items", 2, true } });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [items, times] : letterTimes) {
        const double longest = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
        std::printf("longest letter key, %d items: %.2f ms (goal: at most 50 ms) %s\n", items, longest, longest <= 50 ? "met" : "MISSED");
    }
    projects.clear();
    benchmark::Shutdown();
    return 0;
}
