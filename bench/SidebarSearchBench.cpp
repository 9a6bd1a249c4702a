// Typing a name into the project sidebar's search field, in a project of about 5,000 items (4,900 characters
// in 50 folders, each with a one-line summary, and 20 texts of 30,000 words) against a project a hundred
// times smaller (50 items, two texts of 3,000 words), in one run (ManyItemsProject.h).
//
// A round types the seven letters of "Marlowe" (a name every tenth summary holds) key by key into the
// real sidebar's field, the sidebar repainted after each key, then presses Return, which searches the
// whole project at once and shows the results; the field is then emptied. The keys only start the pause
// after which the field searches; Return is what the pause's end would run. Goals: no letter key over
// 50 ms, and a round's time per item of the large project at most twice the small project's.
//
// One common letter in a long text: a project holding one text of 75,000 or 150,000 words (the generated
// novel, paragraphs of about 70 words) is searched for "e" through the same sidebar: the letter typed,
// Return pressed, the results shown and painted. Goal: the large text's round at most 1.5 times the size
// ratio (3x) of the small one's. Beside it, the resident memory the search adds: at its peak and still
// held once the results are shown.

#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"
#include "QuorvelApp/model/search/ProjectSearch.h"

#include "platform/foundation/UserDefaults.h"

#include "BenchRegistration.h"
#include "BenchRatios.h"
#include "KeystrokeLatency.h"
#include "ManyItemsProject.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>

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

// A blank project with the program's search, filled by `fill`, shown in a sidebar; null when it could not
// be made.
std::unique_ptr<Project> makeProject(int items, const std::function<bool(QuorvelDocument&)>& fill)
{
    auto made = std::make_unique<Project>();
    made->document = qv::make<QuorvelDocument>();
    QuorvelDocument& document = *made->document;
    qv::Error error;
    if (!document.makeBlankProject(&error))
        return nullptr;
    // The program gives every project its search (src/app/main.cpp).
    document.addComponent(std::make_unique<ProjectSearch>(document));
    if (!fill(document))
        return nullptr;
    made->items = items;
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
        found = projects.emplace(shape.items(), makeProject(shape.items(), [&](QuorvelDocument& document) { return qvbench::fillProject(document, shape); })).first;
    return found->second.get();
}

// Projects of one long text, by its words; let go before the application.
std::map<qint64, std::unique_ptr<Project>> longTexts;

Project* longTextProject(qint64 words)
{
    auto found = longTexts.find(words);
    if (found == longTexts.end()) {
        const auto fill = [words](QuorvelDocument& document) {
            const GeneratedNovel novel = GeneratedNovel::make(words);
            RDFResource& root = *document.model()->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
            return qvbench::addTextFile(document, root, QStringLiteral("novel.xml"), QStringLiteral("Novel"), novel.builder.text.ptr(), novel.builder.sheet);
        };
        found = longTexts.emplace(words, makeProject(1, fill)).first;
    }
    return found->second.get();
}

// A figure of this process's memory from /proc/self/status ("VmRSS", "VmHWM"), in KiB; -1 when unread.
qint64 statusKiB(const QString& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(u'^' + field + QStringLiteral(":\\s*(\\d+) kB"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch found = line.match(QString::fromLatin1(status.read(64 * 1024)));
    return found.hasMatch() ? found.captured(1).toLongLong() : -1;
}

// Starts the peak resident set (VmHWM) afresh; false when the system does not allow it.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// What a round works in: the project's sidebar, its search field, and the view painted after the keys.
struct Sidebar {
    QXProjectOutlineController* outline;
    QLineEdit* field;
    QWidget* shown;

    // Whether the search shows its results once the keys are in; the field is then emptied for the next
    // round.
    bool foundThenCleared() const
    {
        const bool found = !outline->searchViewIsHidden() && !outline->isSearchPending();
        field->clear();
        QApplication::processEvents();
        return found;
    }
};

// The sidebar of a made project; none, with the case skipped, when the project could not be made.
std::optional<Sidebar> sidebarOf(benchmark::State& state, const Project* made)
{
    if (!made) {
        state.SkipWithError("the project could not be made");
        return std::nullopt;
    }
    QXProjectOutlineController& outline = *made->sidebar;
    return Sidebar { &outline, outline.searchField(), outline.view() };
}

// The letter keys' times (ms) by project size, over every round.
std::map<int, std::vector<double>> letterTimes;

void BM_TypeNameIntoSidebarSearch(benchmark::State& state)
{
    const ProjectShape& shape = state.range(0) == 0 ? SmallProject : LargeProject;
    Project* made = project(shape);
    const std::optional<Sidebar> sidebar = sidebarOf(state, made);
    if (!sidebar)
        return;
    QLineEdit& field = *sidebar->field;
    QWidget& shown = *sidebar->shown;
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
        const bool found = sidebar->foundThenCleared();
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
QV_BENCHMARK(BM_TypeNameIntoSidebarSearch)->SmokeAtSmallestSize()->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(5)->Repetitions(3);

void BM_SearchOneLetterInLongText(benchmark::State& state)
{
    const std::optional<Sidebar> sidebar = sidebarOf(state, longTextProject(state.range(0)));
    if (!sidebar)
        return;
    QLineEdit& field = *sidebar->field;
    QWidget& shown = *sidebar->shown;
    double peakMiB = 0;
    double heldMiB = 0;
    for (auto _ : state) {
        const qint64 before = statusKiB(QStringLiteral("VmRSS"));
        if (before < 0 || !resetPeak()) {
            state.SkipWithError("the process's memory cannot be read");
            return;
        }
        QElapsedTimer round;
        round.start();
        qvbench::sendKey(field, Qt::Key_E, QStringLiteral("e"));
        qvbench::sendKey(field, Qt::Key_Return, QStringLiteral("\r"));
        shown.repaint();
        state.SetIterationTime(round.nsecsElapsed() / 1.0e9);
        state.PauseTiming();
        const qint64 peak = statusKiB(QStringLiteral("VmHWM"));
        const qint64 held = statusKiB(QStringLiteral("VmRSS"));
        // The first round starts from no results at all; later ones also let go of the last round's.
        peakMiB = std::max(peakMiB, (peak - before) / 1024.0);
        heldMiB = std::max(heldMiB, (held - before) / 1024.0);
        const bool found = sidebar->foundThenCleared();
        state.ResumeTiming();
        if (!found || peak < 0 || held < 0) {
            state.SkipWithError(found ? "the process's memory cannot be read" : "the search did not show its results");
            return;
        }
    }
    state.counters["words"] = double(state.range(0));
    state.counters["peak_growth_MiB"] = peakMiB;
    state.counters["held_growth_MiB"] = heldMiB;
}
QV_BENCHMARK(BM_SearchOneLetterInLongText)->SmokeAtSmallestSize()->Arg(75000)->Arg(150000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", home().path().toUtf8());
    QApplication application(argc, argv);
    qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(home().filePath(QStringLiteral("bench.defaults"))));
    benchmark::Initialize(&argc, argv);
    qvbench::RatioReporter reporter({
        { "BM_TypeNameIntoSidebarSearch/1", "BM_TypeNameIntoSidebarSearch/0", "typing and searching per item, 5,000 / 50 items", 2, true },
        { "BM_SearchOneLetterInLongText/150000", "BM_SearchOneLetterInLongText/75000", "one letter in a long text, 150,000 / 75,000 words", 3, true },
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [items, times] : letterTimes) {
        const double longest = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
        std::printf("longest letter key, %d items: %.2f ms (goal: at most 50 ms) %s\n", items, longest, longest <= 50 ? "met" : "MISSED");
    }
    projects.clear();
    longTexts.clear();
    benchmark::Shutdown();
    return 0;
}
