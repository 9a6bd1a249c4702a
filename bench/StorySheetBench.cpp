// A story sheet of 500 elements (50 times: a heading, a paragraph with a link, a list of two items, a
// table of one row of two cells) beside Qt's own reader of the same XHTML, and a plain QTextDocument of
// its text.
//
// Load: the XHTML read into a storage document and its body flowed into the text, beside Qt's reader of
// the same XHTML into a QTextDocument, which parses it and builds the same headings, lists and tables;
// reported beside it, the load against the sheet's text set into a QTextDocument. Keystroke:
// one letter typed into the middle of the sheet's text (the storage's edit, the elements' ranges moved
// by it), beside one letter inserted through a QTextCursor at the same place. Both run in pairs
// (PairedRatio.h); targets: load at most 0.5 times Qt's reader, a keystroke's median at most 2 times, and
// its 99th percentile (wall clock) under 16 ms.
//
// Repeated elements: a character's sheet shown as a project shows it (its plug-in makes the sheet's
// controller for the item's sheet URL, which loads the page and fills its for-each of development
// points), for a character of 300 and of 1,200 points. Linear: the larger at most 1.5 times 4 times the
// smaller (6x). Many points: a character of 2,000 and of 20,000 points shown, beside its floor, the
// sheet's text set into a QTextDocument, at both sizes; linear: the larger sheet at most 1.5 times 10
// times the smaller (15x). Points read out of order: 2,000 and 20,000 points listed last to first put
// in their stored order, as showing the sheet of a character read from a file does, beside reading them
// in that order; linear, 15x.

#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"
#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"

#include "QVWP/storage/QVXMLStorage.h"

#include "QuorvelApp/model/plugins/ProjectPlugins.h"
#include "plugins/CharacterPointOrder.h"
#include "plugins/StorySheetController.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFQuorvelObject.h"

#include <QApplication>
#include <QList>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include "BenchRegistration.h"
#include "KeystrokeLatency.h"
#include "PairedRatio.h"
#include "ProjectMaking.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int Groups = 50; // of ten elements each
constexpr int BlocksPerGroup = 6; // the heading, the paragraph, two list items and two table cells

QByteArray sheetData()
{
    QString body;
    for (int group = 0; group < Groups; ++group) {
        body += QStringLiteral("<h1>Chapter %1</h1>").arg(group + 1);
        body += QStringLiteral("<p>Mara walked to the harbour at dawn and met <a href=\"#tobin%1\">Tobin</a> by the nets.</p>").arg(group);
        body += QStringLiteral("<ul><li>The boat was late again.</li><li>The gulls knew before anyone.</li></ul>");
        body += QStringLiteral("<table><tr><td>Weather</td><td>Fog over the water, clearing by noon.</td></tr></table>");
    }
    return QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Sheet</title></head><body>%1</body></html>")
        .arg(body)
        .toUtf8();
}

qv::RefPtr<QVXMLStorageDocument> loadSheet(const QByteArray& data)
{
    auto document = QVXMLStorageDocument::documentWithData(data, QUrl::fromLocalFile(QStringLiteral("/tmp/bench-sheet.xhtml")));
    if (!document)
        return nullptr;
    qv::RefPtr<QVXMLStorageElement> body = (*document)->body();
    if (!body)
        return nullptr;
    (*document)->setDisplayElement(*body);
    return *document;
}

// The sheet's load in pairs beside `floor`, which is given the sheet's XHTML and its text.
template<typename Floor>
void runLoadPairs(benchmark::State& state, Floor floor, const char* failure)
{
    const QByteArray data = sheetData();
    qv::RefPtr<QVXMLStorageDocument> shown = loadSheet(data);
    if (!shown) {
        state.SkipWithError("the sheet does not load");
        return;
    }
    const QString text = shown->textStorage()->string();
    qvbench::runPairs(
        state,
        [&] {
            qv::RefPtr<QVXMLStorageDocument> sheet = loadSheet(data);
            return sheet && sheet->textStorage()->length() == text.size();
        },
        [&] { return floor(data, text); }, failure);
    state.counters["characters"] = double(text.size());
}

void BM_LoadSheetBesideTextDocument(benchmark::State& state)
{
    runLoadPairs(
        state,
        [](const QByteArray&, const QString& text) {
            QTextDocument document;
            document.setPlainText(text);
            return document.characterCount() == text.size() + 1;
        },
        "the sheet does not load");
}

// The same load beside Qt's own reader of the same XHTML into a QTextDocument, which parses it and
// builds its headings, lists and tables as the sheet does: what any program on Qt pays to show the sheet.
void BM_LoadSheetBesideQtHtmlReader(benchmark::State& state)
{
    runLoadPairs(
        state,
        [](const QByteArray& data, const QString&) {
            QTextDocument document;
            document.setHtml(QString::fromUtf8(data));
            return document.blockCount() >= BlocksPerGroup * Groups;
        },
        "the sheet or Qt's reading of it does not load");
}

void BM_KeystrokeInSheetBesideTextDocument(benchmark::State& state)
{
    qv::RefPtr<QVXMLStorageDocument> sheet = loadSheet(sheetData());
    if (!sheet) {
        state.SkipWithError("the sheet does not load");
        return;
    }
    QTextDocument document;
    document.setPlainText(sheet->textStorage()->string());
    // In the middle of the sheet, inside the paragraph of the 26th group.
    const qint64 start = sheet->textStorage()->string().indexOf(QStringLiteral("met Tobin"), sheet->textStorage()->length() / 2);
    QTextCursor cursor(&document);
    cursor.setPosition(int(start));
    qint64 at = start;
    int key = 0;
    const QString keys = QStringLiteral("and then the tide came in ");
    std::vector<double> wall;
    qvbench::runPairs(
        state,
        [&] {
            const QString letter = keys.at(key % keys.size());
            QElapsedTimer timer;
            timer.start();
            sheet->textStorage()->replaceCharactersInRange({ at, 0 }, letter);
            wall.push_back(double(timer.nsecsElapsed()) / 1e6);
            ++at;
            return sheet->body()->range().length == sheet->textStorage()->length();
        },
        [&] {
            cursor.insertText(QString(keys.at(key++ % keys.size())));
            return true;
        },
        "the sheet's ranges do not tile its text after a keystroke");
    qvbench::reportLatencies(state, wall);
}

// A blank project with one character of `points` development points, each with a summary.
struct CharacterProject {
    QTemporaryDir home;
    qv::RefPtr<QuorvelDocument> document;
    qv::RefPtr<RDFResource> character;
};

std::unique_ptr<CharacterProject> characterWithPoints(qint64 points)
{
    auto made = std::make_unique<CharacterProject>();
    made->document = qvbench::makeBlankProject(made->home);
    if (!made->document)
        return nullptr;
    ProjectPlugins::of(*made->document).updatePlugins();
    RDFModel& model = *made->document->model();
    made->character = model.createResource(QString(), QVCharacterClass);
    made->character->setTitle(QStringLiteral("Mara"));
    for (qint64 index = 0; index < points; ++index) {
        qv::Ref<RDFResource> point = model.createResource(QString(), QVCharacterPointClass);
        point->setValueForKey(QStringLiteral("She learns the tides, step %1.").arg(index + 1), QStringLiteral("summary"));
        made->character->addValue(point, QVCharacterPointProperty);
    }
    return made;
}

void BM_ShowCharacterSheetWithPoints(benchmark::State& state)
{
    const qint64 points = state.range(0);
    const std::unique_ptr<CharacterProject> project = characterWithPoints(points);
    qv::RefPtr<QVPlugin> plugin = project ? ProjectPlugins::of(*project->document).pluginForType(QVCharacterClass) : nullptr;
    if (!plugin) {
        state.SkipWithError("the project or its character plug-in could not be made");
        return;
    }
    const QUrl url = plugin->urlForResource(*project->character);
    for (auto _ : state) {
        qv::RefPtr<qv::Object> made = plugin->controllerForURL(url);
        auto* sheet = dynamic_cast<StorySheetController*>(made.get());
        const auto shown = sheet && sheet->xmlDocument() ? sheet->xmlDocument()->nodesForXPath(QStringLiteral("//*[@class='point']")) : std::nullopt;
        if (!shown || qint64(shown->size()) != points) {
            state.SkipWithError("the sheet does not show every development point");
            return;
        }
    }
    state.counters["points"] = double(points);
}

// A character of many points: the sheet shown (time to the page's text), beside its floor, the same
// text set into a QTextDocument, at two sizes in the same run.
struct ShownPointsSheet {
    std::unique_ptr<CharacterProject> project;
    qv::RefPtr<QVPlugin> plugin;
    QUrl url;
    QString text; // the text the sheet shows
};

bool showsEveryPoint(const qv::RefPtr<qv::Object>& made, qint64 points, QString* text = nullptr)
{
    auto* sheet = dynamic_cast<StorySheetController*>(made.get());
    const QVXMLStorageDocument* document = sheet ? sheet->xmlDocument() : nullptr;
    const auto shown = document ? document->nodesForXPath(QStringLiteral("//*[@class='point']")) : std::nullopt;
    if (!shown || qint64(shown->size()) != points)
        return false;
    if (text)
        *text = document->textStorage()->string();
    return true;
}

std::optional<ShownPointsSheet> pointsSheet(qint64 points)
{
    ShownPointsSheet made;
    made.project = characterWithPoints(points);
    made.plugin = made.project ? ProjectPlugins::of(*made.project->document).pluginForType(QVCharacterClass) : nullptr;
    if (!made.plugin)
        return std::nullopt;
    made.url = made.plugin->urlForResource(*made.project->character);
    if (!showsEveryPoint(made.plugin->controllerForURL(made.url), points, &made.text))
        return std::nullopt;
    return made;
}

void BM_ShowSheetOfManyPoints(benchmark::State& state)
{
    const qint64 points = state.range(0);
    std::optional<ShownPointsSheet> sheet = pointsSheet(points);
    if (!sheet) {
        state.SkipWithError("the sheet does not show every development point");
        return;
    }
    for (auto _ : state) {
        if (!showsEveryPoint(sheet->plugin->controllerForURL(sheet->url), points)) {
            state.SkipWithError("the sheet does not show every development point");
            return;
        }
    }
    state.counters["points"] = double(points);
}

void BM_PointsTextInTextDocument(benchmark::State& state)
{
    const qint64 points = state.range(0);
    const std::optional<ShownPointsSheet> sheet = pointsSheet(points);
    if (!sheet) {
        state.SkipWithError("the sheet does not show every development point");
        return;
    }
    for (auto _ : state) {
        QTextDocument document;
        document.setPlainText(sheet->text);
        if (document.blockCount() < points) {
            state.SkipWithError("the text document lost the points' lines");
            return;
        }
    }
    state.counters["points"] = double(points);
}

// A character read from a file: the file keeps its points as a set, here last to first, and showing its
// sheet puts the model's values back in their stored order (CharacterPointOrder::arrange, as the
// character's page runs it when it takes its item); beside its floor, reading the points in that order.
// Between arrangings, untimed, the values are listed last to first again.
struct OutOfOrderPoints {
    std::unique_ptr<CharacterProject> project;
    QList<qv::Ref<RDFResource>> ordered;
};

std::optional<OutOfOrderPoints> numberedPoints(qint64 points)
{
    OutOfOrderPoints made;
    made.project = characterWithPoints(points);
    if (!made.project)
        return std::nullopt;
    made.ordered = CharacterPointOrder::pointsOf(*made.project->character);
    for (qsizetype place = 0; place < made.ordered.size(); ++place) {
        auto* point = dynamic_cast<RDFQuorvelObject*>(made.ordered[place].ptr());
        if (!point)
            return std::nullopt;
        point->setOrder(place);
    }
    return made;
}

// The values listed last to first, taken off and put back from the end (the model's cheap way).
void listLastToFirst(const OutOfOrderPoints& points)
{
    RDFResource& character = *points.project->character;
    for (auto point = points.ordered.crbegin(); point != points.ordered.crend(); ++point)
        character.removeValue(*point, QVCharacterPointProperty);
    for (auto point = points.ordered.crbegin(); point != points.ordered.crend(); ++point)
        character.addValue(*point, QVCharacterPointProperty);
}

bool listedInOrder(const OutOfOrderPoints& points)
{
    const QList<qv::Ref<RDFItem>> values = points.project->character->valuesForProperty(QVCharacterPointProperty);
    return std::equal(values.begin(), values.end(), points.ordered.begin(), points.ordered.end(), [](const auto& value, const auto& point) { return value.ptr() == point.ptr(); });
}

void BM_ArrangePointsListedOutOfOrder(benchmark::State& state)
{
    const std::optional<OutOfOrderPoints> points = numberedPoints(state.range(0));
    if (!points) {
        state.SkipWithError("the character's points could not be made");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        listLastToFirst(*points);
        state.ResumeTiming();
        CharacterPointOrder::arrange(*points->project->character);
        if (!listedInOrder(*points)) {
            state.SkipWithError("the points are not listed in their stored order");
            return;
        }
    }
    state.counters["points"] = double(state.range(0));
}

void BM_ReadPointsInStoredOrder(benchmark::State& state)
{
    const std::optional<OutOfOrderPoints> points = numberedPoints(state.range(0));
    if (!points) {
        state.SkipWithError("the character's points could not be made");
        return;
    }
    listLastToFirst(*points);
    for (auto _ : state) {
        if (CharacterPointOrder::pointsOf(*points->project->character).size() != points->ordered.size()) {
            state.SkipWithError("points went missing");
            return;
        }
    }
    state.counters["points"] = double(state.range(0));
}

std::vector<qvbench::Ratio> manyPointsRatios()
{
    return { { "BM_ShowSheetOfManyPoints/20000", "BM_ShowSheetOfManyPoints/2000", "character sheet, 20,000 / 2,000 development points (linear: 10x)", 15 },
        { "BM_PointsTextInTextDocument/20000", "BM_PointsTextInTextDocument/2000", "its floor, a QTextDocument of the same text, 20,000 / 2,000 points (report)", 0 },
        { "BM_ShowSheetOfManyPoints/2000", "BM_PointsTextInTextDocument/2000", "character sheet of 2,000 points / a QTextDocument of its text (report)", 0 },
        { "BM_ShowSheetOfManyPoints/20000", "BM_PointsTextInTextDocument/20000", "character sheet of 20,000 points / a QTextDocument of its text (report)", 0 },
        { "BM_ArrangePointsListedOutOfOrder/20000", "BM_ArrangePointsListedOutOfOrder/2000", "points listed out of order put in their stored order, 20,000 / 2,000 (linear: 10x)", 15 },
        { "BM_ArrangePointsListedOutOfOrder/20000", "BM_ReadPointsInStoredOrder/20000", "20,000 points put in order / read in order (report)", 0 } };
}

} // namespace

QV_BENCHMARK(BM_ShowSheetOfManyPoints)->SmokeAtSmallestSize()->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
QV_BENCHMARK(BM_PointsTextInTextDocument)->SmokeAtSmallestSize()->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
QV_BENCHMARK(BM_ArrangePointsListedOutOfOrder)->SmokeAtSmallestSize()->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
QV_BENCHMARK(BM_ReadPointsInStoredOrder)->SmokeAtSmallestSize()->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
QV_BENCHMARK(BM_ShowCharacterSheetWithPoints)->SmokeAtSmallestSize()->Arg(300)->Arg(1200)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
QV_BENCHMARK(BM_LoadSheetBesideTextDocument)->Unit(benchmark::kMillisecond)->Iterations(30);
QV_BENCHMARK(BM_LoadSheetBesideQtHtmlReader)->Unit(benchmark::kMillisecond)->Iterations(30);
QV_BENCHMARK(BM_KeystrokeInSheetBesideTextDocument)->Unit(benchmark::kMicrosecond)->Iterations(2000);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::vector<qvbench::Ratio> ratios { { "BM_ShowCharacterSheetWithPoints/1200", "BM_ShowCharacterSheetWithPoints/300",
        "character sheet, 1,200 / 300 development points (linear: 4x)", 6 } };
    for (qvbench::Ratio& ratio : manyPointsRatios())
        ratios.push_back(std::move(ratio));
    qvbench::PairedRatioReporter reporter(
        std::move(ratios),
        { { "BM_LoadSheetBesideTextDocument", "load a 500-element sheet / a plain QTextDocument of its text (report)", 0 },
            { "BM_LoadSheetBesideQtHtmlReader", "load it / Qt's reader of the same XHTML into a QTextDocument", 0.5 },
            { "BM_KeystrokeInSheetBesideTextDocument", "one keystroke in it / one in the QTextDocument (median)", 2 } });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
