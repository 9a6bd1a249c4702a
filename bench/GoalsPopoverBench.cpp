// Opening the goals popover over ten years of daily writing sessions, beside opening it over a project
// with no history (the empty popover: the same views built and painted once, with nothing to count).
//
// Open: what Project > Writing Goals… does up to the first paint: the goals controller made for the
// project, its counted-items tree built, its view loaded (the first page's numbers computed from the
// sessions) and the popover's content painted once. Two first pages: the calendar (the default) and the
// bar graph with the "Project" filter, one bar per day of the ten years (3,650 bars).
// Floor, measured in the same run: the same steps over a project whose only session is today's.
// A frame is 16.7 ms; the measured time is printed beside the ratio.

#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/window/goals/QXGoalViewController.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include "BenchRegistration.h"
#include "BenchRatios.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QDateTime Now(QDate(2026, 6, 15), QTime(15, 0));

struct Projects {
    QTemporaryDir home;
    qv::RefPtr<QuorvelDocument> tenYears;
    qv::RefPtr<QuorvelDocument> empty;
};

qv::RefPtr<QuorvelDocument> makeProject(int days)
{
    auto document = qv::make<QuorvelDocument>();
    qv::Error error;
    if (!document->makeBlankProject(&error))
        return nullptr;
    document->sessions().setClock([] { return Now; });
    QList<qv::Ref<QXSession>> sessions;
    qint64 count = 0;
    for (int day = days - 1; day >= 0; --day) {
        qv::Ref<QXSession> session = qv::make<QXSession>();
        session->setStartDate(QDateTime(Now.date().addDays(-day), QTime(9, 0)));
        const qint64 words = (day * 37) % 900 - 50;
        session->setStartWordCount(count);
        session->setEndWordCount(count + words);
        session->setWordCountGoal(500);
        count += words;
        sessions.append(session);
    }
    document->sessions().setDailySessions(sessions);
    document->sessions().setDailySession(qv::RefPtr<QXSession>(sessions.last().ptr()));
    document->sessions().projectSession()->setWordCountGoal(250000);
    qv::Ref<RDFResource> text = document->model()->createResource(QStringLiteral("urn:bench:chapter"), QVNoteClass);
    text->setValueForKey(true, QStringLiteral("includeInProjectWordCount"));
    document->model()->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass)->addItem(text);
    return document;
}

Projects& projects()
{
    static const std::unique_ptr<Projects> made = [] {
        auto made = std::make_unique<Projects>();
        qputenv("XDG_DATA_HOME", made->home.path().toUtf8());
        qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(made->home.path() + QStringLiteral("/bench.defaults")));
        made->tenYears = makeProject(3650);
        made->empty = makeProject(1);
        return made;
    }();
    return *made;
}

// The popover's first page: 0 the calendar, 1 the graph over the whole project.
void chooseFirstPage(int page)
{
    qv::UserDefaults& defaults = qv::UserDefaults::standardUserDefaults();
    defaults.setInteger(page, QXSelectedGoalPageKey);
    defaults.setInteger(page == 1 ? QXGoalFilterProject : QXGoalFilterLast30Days, QXSelectedGoalFilterKey);
}

void openAndPaint(QuorvelDocument& document)
{
    qv::Ref<QXGoalViewController> controller = qv::make<QXGoalViewController>();
    controller->setDocument(&document);
    controller->countedItems().buildTreeFromDocument();
    QWidget* view = controller->view();
    view->adjustSize();
    const QPixmap painted = view->grab();
    benchmark::DoNotOptimize(painted.cacheKey());
    delete view;
}

void run(benchmark::State& state, QuorvelDocument* document)
{
    if (!document) {
        state.SkipWithError("the project could not be made");
        return;
    }
    chooseFirstPage(int(state.range(0)));
    for (auto _ : state)
        openAndPaint(*document);
    state.counters["sessions"] = double(document->sessions().dailySessions().size());
}

void BM_OpenGoalsOverTenYears(benchmark::State& state)
{
    run(state, projects().tenYears.get());
}
QV_BENCHMARK(BM_OpenGoalsOverTenYears)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FloorOpenEmptyGoals(benchmark::State& state)
{
    run(state, projects().empty.get());
}
QV_BENCHMARK(BM_FloorOpenEmptyGoals)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    qvbench::RatioReporter reporter({
        { "BM_OpenGoalsOverTenYears/0", "BM_FloorOpenEmptyGoals/0", "goals popover on the calendar, ten years of sessions / no history", 0 },
        { "BM_OpenGoalsOverTenYears/1", "BM_FloorOpenEmptyGoals/1", "goals popover on the whole project's graph, ten years / no history", 0 },
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
