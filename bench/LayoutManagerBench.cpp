// Laying a novel of 150,000 words out into pages: the layout manager flows the text through page
// containers (432 x 648 points: a US Letter page inside 90-point margins), adding a page whenever text is
// left over, as pagination does. The baseline, measured in the same run, is a plain QTextLayout pass over
// the same paragraphs with the same font and line width (line breaking and shaping only). The ratio of the
// two is printed at the end; there is no target for it yet, the figure is recorded.

#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextLayoutFormats.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/TextStorage.h"

#include "BenchRegistration.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QStringList>
#include <QTextLayout>

#include <cstdio>
#include <map>
#include <random>

namespace {

constexpr qint64 NovelWords = 150000;
const QSizeF PageBody(432, 648);

// Paragraphs of 40 to 160 words from a small vocabulary, in sentences.
QString novelText()
{
    static const QStringList vocabulary = QStringLiteral(
        "the of and a to in he was that it his her with as had for she at on by not but be from they you this which "
        "all were we one said there would when so what an their out up into been more no could then them some time "
        "little over down about only like very now after night house door hand eyes face light water long room")
                                              .split(u' ');
    std::mt19937 random(7);
    QString text;
    qint64 words = 0;
    while (words < NovelWords) {
        const int paragraphWords = std::uniform_int_distribution<int>(40, 160)(random);
        for (int w = 0; w < paragraphWords && words < NovelWords; ++w, ++words) {
            text += vocabulary[std::uniform_int_distribution<qsizetype>(0, vocabulary.size() - 1)(random)];
            text += (w % 12 == 11) ? QStringLiteral(". ") : QStringLiteral(" ");
        }
        text += QLatin1Char('\n');
    }
    return text;
}

const QString& novel()
{
    static const QString text = novelText();
    return text;
}

qv::Ref<qv::Font> bodyFont() { return qv::Font::userFontOfSize(12); }

class AddsPages : public qv::LayoutManagerDelegate {
public:
    void layoutManagerDidCompleteLayoutForTextContainer(qv::LayoutManager& layoutManager, qv::TextContainer* container, bool) override
    {
        if (!container)
            layoutManager.addTextContainer(qv::TextContainer::create(PageBody));
    }
};

void BM_LayOutNovelIntoPages(benchmark::State& state)
{
    qint64 pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto storage = qv::TextStorage::create(novel(), { { qv::FontAttributeName, bodyFont() } });
        auto layoutManager = qv::LayoutManager::create();
        AddsPages delegate;
        layoutManager->setDelegate(&delegate);
        storage->addLayoutManager(layoutManager);
        layoutManager->addTextContainer(qv::TextContainer::create(PageBody));
        state.ResumeTiming();
        layoutManager->ensureLayoutForCharacterRange({ 0, storage->length() });
        pages = layoutManager->textContainers().size();
        benchmark::DoNotOptimize(layoutManager->firstUnlaidGlyphIndex());
        state.PauseTiming();
        layoutManager->setDelegate(nullptr);
        storage.ptr()->removeLayoutManager(*layoutManager);
        state.ResumeTiming();
    }
    state.counters["pages"] = double(pages);
}
QV_BENCHMARK(BM_LayOutNovelIntoPages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QTextLayoutBaseline(benchmark::State& state)
{
    const QString& text = novel();
    const QFont font(bodyFont()->toQFont(), qv::TextLayoutFormats::layoutDevice());
    const double width = PageBody.width() - 2 * qv::TextContainer::DefaultLineFragmentPadding;
    qint64 lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const QString& paragraph : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QTextLayout layout(paragraph, font, qv::TextLayoutFormats::layoutDevice());
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                ++lines;
            }
            layout.endLayout();
            benchmark::DoNotOptimize(layout.lineCount());
        }
    }
    state.counters["lines"] = double(lines);
}
QV_BENCHMARK(BM_QTextLayoutBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);

// Prints the layout manager's time over the baseline's once both have run (CPU time, least of the runs).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                m_times[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto layout = m_times.find("BM_LayOutNovelIntoPages");
        const auto baseline = m_times.find("BM_QTextLayoutBaseline");
        if (layout != m_times.end() && baseline != m_times.end() && baseline->second > 0)
            std::printf("layout manager / plain QTextLayout pass: %.2fx CPU time\n", layout->second / baseline->second);
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
