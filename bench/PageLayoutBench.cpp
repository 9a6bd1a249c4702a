// Text pages of a 150,000-word novel in the novel style sheet, through the page controller as the
// program runs it (page mode, pages with headers and footers from the master page):
// - paginating the whole novel, against a plain QTextLayout pass over the same paragraphs with the same
//   fonts and width (line breaking and shaping only): target at most 2x;
// - one keystroke near the start of the novel, from the key event to the repainted window with the layout
//   brought up to the end of the text (the pages after the edit are taken back, not laid out again),
//   against the same keystroke in a 1,500-word text: target at most 1.5x;
// - typing 2,000 keys in the middle of a 1,500-, 150,000- and 600,000-word text (real words and slips,
//   every 40th key a Return and the next a Backspace, so that paragraphs change their line count), each
//   key from the key event to the repainted page with the layout then brought up to the end of the text
//   (as the page count asks): median and 99th percentile beside a 16 ms frame, and the ratios of the
//   longer texts to the short one, on the wall clock and on the typing thread's CPU clock (which a busy
//   machine does not stretch). Goals: p99 under 16 ms at every size, ratio at most 1.5;
// - Ctrl+End on the first page of a text of 50,000 and of 100,000 short paragraphs (three words each, as
//   lines of dialogue: the most paragraphs for the length) whose first screen alone is laid out, as a text
//   just opened: the key to the caret on the last page, every page laid out, and the window repainted;
//   its time and the memory it keeps (the allocator's bytes in use after it, less before). Linear goal:
//   the larger text's time and memory at most 1.5 times twice the smaller's.
// Paginating and the keystroke are measured again with the layout manager hyphenating (factor 1, as a
// book's item that hyphenates lays out), against the same floors and goals.

#include "BenchRegistration.h"
#include "BenchRatios.h"
#include "KeystrokeLatency.h"

#include "QVAppKit/editors/pages/QVPage.h"
#include "QVAppKit/editors/pages/textpages/QVPageController.h"
#include "QVAppKit/editors/pages/textpages/QVPageScrolling.h"
#include "QVAppKit/editors/pages/textpages/QVPageView.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVPageNumberField.h"

#include "platform/layout/Hyphenator.h"
#include "platform/layout/TextLayoutFormats.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTextLayout>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <random>

namespace {

constexpr qint64 NovelWords = 150000;
constexpr qint64 ShortWords = 1500;
constexpr qint64 LongWords = 600000;
constexpr qint64 WordsPerChapter = 5000;

struct Novel {
    qv::Ref<qv::TextStorage> storage = qv::TextStorage::create();
    std::vector<std::pair<QString, qv::ValueDictionary>> paragraphs;
};

// Chapters of 5,000 words (a "Chapter Title" paragraph, which starts a new page) and paragraphs of 40 to
// 160 words in "Section Text".
Novel novel(qint64 words)
{
    static const QStringList vocabulary = QStringLiteral(
        "the of and a to in he was that it his her with as had for she at on by not but be from they you this which "
        "all were we one said there would when so what an their out up into been more no could then them some time "
        "little over down about only like very now after night house door hand eyes face light water long room")
                                              .split(u' ');
    static const auto sheet = QVStylesheet::defaultNovelStylesheet();
    const qv::ValueDictionary title = sheet->styleForDisplayName(QStringLiteral("Chapter Title"))->attributes();
    const qv::ValueDictionary body = sheet->styleForDisplayName(QStringLiteral("Section Text"))->attributes();
    std::mt19937 random(7);
    Novel result;
    qint64 written = 0, chapter = 0;
    while (written < words) {
        if (written >= chapter * WordsPerChapter)
            result.paragraphs.emplace_back(QStringLiteral("Chapter %1").arg(++chapter), title);
        QString paragraph;
        const int count = std::uniform_int_distribution<int>(40, 160)(random);
        for (int w = 0; w < count && written < words; ++w, ++written) {
            paragraph += vocabulary[std::uniform_int_distribution<qsizetype>(0, vocabulary.size() - 1)(random)];
            paragraph += (w % 12 == 11) ? QStringLiteral(". ") : QStringLiteral(" ");
        }
        result.paragraphs.emplace_back(paragraph, body);
    }
    for (const auto& [text, attributes] : result.paragraphs)
        result.storage->replaceCharactersInRange({ result.storage->length(), 0 }, *qv::AttributedString::create(text + u'\n', attributes));
    return result;
}

const Novel& novelOf(qint64 words)
{
    static std::map<qint64, Novel> made;
    auto found = made.find(words);
    if (found == made.end())
        found = made.emplace(words, novel(words)).first;
    return found->second;
}

// `count` paragraphs of three words in "Section Text".
Novel dialogue(qint64 count)
{
    static const auto sheet = QVStylesheet::defaultNovelStylesheet();
    const qv::ValueDictionary body = sheet->styleForDisplayName(QStringLiteral("Section Text"))->attributes();
    Novel result;
    QString text;
    for (qint64 i = 0; i < count; ++i) {
        result.paragraphs.emplace_back(QStringLiteral("Light %1 again.").arg(i), body);
        text += result.paragraphs.back().first + u'\n';
    }
    result.storage->replaceCharactersInRange({ 0, 0 }, *qv::AttributedString::create(text, body));
    return result;
}

// A page controller over a copy of the text, with a running header and a page-number footer.
std::unique_ptr<QVPageController> controllerFor(const Novel& text)
{
    auto controller = std::make_unique<QVPageController>();
    controller->setForceImmediatePageLayout(true);
    auto storage = qv::TextStorage::create();
    storage->setAttributedString(*text.storage);
    controller->replaceTextStorage(storage);
    QVMasterPage& master = controller->masterPage();
    master.setHasHeaders(true);
    master.setHasFooters(true);
    master.setHeader(qv::AttributedString::create(QStringLiteral("A Novel")));
    auto field = qv::make<QVPageNumberField>();
    master.setFooter(qv::AttributedString::create(QStringLiteral("#"), { { QVTextSpanAttributeName, qv::Value(qv::Ref<qv::Object>(field)) } }));
    auto* scrollView = new QXScalingScrollView;
    scrollView->resize(900, 1000);
    controller->setScrollView(scrollView);
    return controller;
}

// Fails the case unless the writer's hyphenation patterns are installed: without them the hyphenated
// cases would measure the plain layout again.
bool havePatterns(benchmark::State& state)
{
    if (qv::Hyphenator::forLocale(QLocale()))
        return true;
    state.SkipWithError("no hyphenation patterns are installed (scripts/setup installs them)");
    return false;
}

// The lines that end inside a word, where hyphenation broke it.
qint64 linesEndingInWords(QVPageController& controller)
{
    const QString text = controller.textStorage().string();
    qint64 count = 0;
    controller.layoutManager().enumerateLineFragmentsForGlyphRange({ 0, qint64(text.size()) },
        [&](const QRectF&, const QRectF&, qv::TextContainer&, qv::Range glyphs, bool&) {
            const qint64 end = glyphs.end();
            if (end > 0 && end < text.size() && text.at(end - 1).isLetter() && text.at(end).isLetter())
                ++count;
        });
    return count;
}

// Paginates the novel with the layout manager's hyphenation factor; a hyphenating run that breaks no word
// fails.
void paginate(benchmark::State& state, float hyphenation)
{
    if (hyphenation > 0 && !havePatterns(state))
        return;
    quint64 pages = 0;
    qint64 broken = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto controller = controllerFor(novelOf(NovelWords));
        controller->layoutManager().setHyphenationFactor(hyphenation);
        state.ResumeTiming();
        controller->setViewMode(1);
        pages = controller->numberOfPages();
        state.PauseTiming();
        broken = linesEndingInWords(*controller);
        controller.reset();
        state.ResumeTiming();
    }
    if (hyphenation > 0 && broken == 0)
        state.SkipWithError("hyphenation broke no word");
    state.counters["pages"] = double(pages);
    state.counters["words broken"] = double(broken);
}

void BM_PaginateNovel(benchmark::State& state) { paginate(state, 0); }
QV_BENCHMARK(BM_PaginateNovel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PaginateHyphenatedNovel(benchmark::State& state) { paginate(state, 1); }
QV_BENCHMARK(BM_PaginateHyphenatedNovel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QTextLayoutBaseline(benchmark::State& state)
{
    const Novel& text = novelOf(NovelWords);
    const double width = 612 - 2 * 90;
    qint64 lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const auto& [paragraph, attributes] : text.paragraphs) {
            QTextLayout layout(paragraph, QFont(qv::TextLayoutFormats::fontForAttributes(attributes), qv::TextLayoutFormats::layoutDevice()),
                qv::TextLayoutFormats::layoutDevice());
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

// One keystroke in the second paragraph (the first body paragraph), as the window takes it: the key
// event to the first page's text view, the shown pages repainted, then the layout brought up to the end
// of the text so that the page count follows. A typed letter and a Backspace alternate.
void keystrokes(benchmark::State& state, float hyphenation)
{
    if (hyphenation > 0 && !havePatterns(state))
        return;
    auto controller = controllerFor(novelOf(state.range(0)));
    controller->layoutManager().setHyphenationFactor(hyphenation);
    controller->setViewMode(1);
    QXScalingScrollView& window = *controller->scrollView();
    window.show();
    qv::TextStorage& storage = controller->textStorage();
    qv::TextView& view = *controller->firstTextView();
    view.setSelectedRange({ storage.string().indexOf(u'\n') + 30, 0 });
    view.setFocus();
    // A first key and its undoing load what typing loads once (the spelling dictionary).
    qvbench::sendKey(view, Qt::Key_X, QStringLiteral("x"));
    qvbench::sendKey(view, Qt::Key_Backspace, QString());
    QApplication::processEvents();
    bool insert = true;
    for (auto _ : state) {
        if (insert)
            qvbench::sendKey(view, Qt::Key_X, QStringLiteral("x"));
        else
            qvbench::sendKey(view, Qt::Key_Backspace, QString());
        insert = !insert;
        window.viewport()->repaint();
        controller->layoutManager().ensureLayoutForCharacterRange({ 0, storage.length() });
        benchmark::DoNotOptimize(controller->numberOfPages());
    }
    state.counters["pages"] = double(controller->numberOfPages());
    if (hyphenation > 0 && linesEndingInWords(*controller) == 0)
        state.SkipWithError("hyphenation broke no word");
}

void BM_KeystrokeInPages(benchmark::State& state) { keystrokes(state, 0); }
QV_BENCHMARK(BM_KeystrokeInPages)->SmokeAtSmallestSize()->Arg(NovelWords)->Arg(ShortWords)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_KeystrokeInHyphenatedPages(benchmark::State& state) { keystrokes(state, 1); }
QV_BENCHMARK(BM_KeystrokeInHyphenatedPages)->SmokeAtSmallestSize()->Arg(NovelWords)->Arg(ShortWords)->Unit(benchmark::kMillisecond)->Iterations(200);

std::map<qint64, qvbench::Latencies> typingLatencies;

// Typing in the middle of the text in page mode, the layout brought to the end of the text after each key.
void BM_TypingInPages(benchmark::State& state)
{
    const qint64 words = state.range(0);
    auto controller = controllerFor(novelOf(words));
    controller->setViewMode(1);
    QXScalingScrollView& window = *controller->scrollView();
    window.show();
    qv::TextStorage& storage = controller->textStorage();
    qv::LayoutManager& layout = controller->layoutManager();
    layout.ensureLayoutForCharacterRange({ 0, storage.length() });
    const qint64 middle = storage.paragraphRangeForRange({ storage.length() / 2, 0 }).location + 30;
    controller->scrolling().scrollLocationToTopQuarter(middle);
    QApplication::processEvents();
    qv::TextContainer* container = layout.textContainerForGlyphAtIndex(middle);
    QVPage* page = container ? controller->pageAtIndex(layout.indexOfTextContainer(*container)) : nullptr;
    qv::TextView* view = page ? page->ensureBodyView() : nullptr;
    if (!view) {
        state.SkipWithError("no page shows the middle of the text");
        return;
    }
    view->setSelectedRange({ middle, 0 });
    view->setFocus();
    QApplication::processEvents();
    QWidget& shown = *view->viewport();
    shown.repaint();
    const qvbench::Keystrokes keys = qvbench::typeKeystrokes(state, *view, shown, [&] {
        layout.ensureLayoutForCharacterRange({ 0, storage.length() });
        benchmark::DoNotOptimize(controller->numberOfPages());
    });
    typingLatencies[words] = qvbench::reportLatencies(state, keys);
    state.counters["pages"] = double(controller->numberOfPages());
}
QV_BENCHMARK(BM_TypingInPages)->SmokeAtSmallestSize()->Arg(ShortWords)->Arg(NovelWords)->Arg(LongWords)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr qint64 ShorterDialogue = 50000;
constexpr qint64 LongerDialogue = 100000;
std::map<qint64, double> keptByJump;

qint64 heapInUse()
{
    const struct mallinfo2 heap = ::mallinfo2();
    return qint64(heap.uordblks + heap.hblkhd);
}

// Ctrl+End on the first page of a text whose first screen alone is laid out, to the repainted window.
void BM_CtrlEndInPages(benchmark::State& state)
{
    const qint64 paragraphs = state.range(0);
    const Novel text = dialogue(paragraphs);
    double kept = 0;
    quint64 pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto controller = controllerFor(text);
        controller->setLaysOutFirstScreenFirst(true);
        controller->setViewMode(1);
        QXScalingScrollView& window = *controller->scrollView();
        window.show();
        qv::TextView* first = controller->firstTextView();
        if (!first || controller->layoutManager().isLayoutComplete()) {
            state.SkipWithError(first ? "the whole text was laid out before the key" : "no first page");
            return;
        }
        first->setFocus();
        window.viewport()->repaint();
        ::malloc_trim(0);
        const qint64 before = heapInUse();
        state.ResumeTiming();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(first, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(first, &release);
        window.viewport()->repaint();
        state.PauseTiming();
        kept = double(heapInUse() - before) / (1024 * 1024);
        pages = controller->numberOfPages();
        qv::TextView* last = controller->pageAtIndex(qint64(pages) - 1) ? controller->pageAtIndex(qint64(pages) - 1)->bodyView() : nullptr;
        if (!last || last->selectedRange() != qv::Range(controller->textStorage().length(), 0)) {
            state.SkipWithError("the caret did not reach the end of the text on the last page");
            return;
        }
        controller.reset();
        state.ResumeTiming();
    }
    keptByJump[paragraphs] = kept;
    state.counters["pages"] = double(pages);
    state.counters["kept_MiB"] = kept;
}
QV_BENCHMARK(BM_CtrlEndInPages)->SmokeAtSmallestSize()->Arg(ShorterDialogue)->Arg(LongerDialogue)->Unit(benchmark::kMillisecond)->Iterations(2);

void printJumpMemoryRatio()
{
    const auto shorter = keptByJump.find(ShorterDialogue), longer = keptByJump.find(LongerDialogue);
    if (shorter == keptByJump.end() || longer == keptByJump.end() || shorter->second <= 0)
        return;
    std::printf("Ctrl+End, memory kept: %.1f MiB for %lld paragraphs, %.1f MiB for %lld; ratio %.2f (linear goal <= 3.0)\n", longer->second,
        static_cast<long long>(LongerDialogue), shorter->second, static_cast<long long>(ShorterDialogue), longer->second / shorter->second);
}

void printTypingRatios()
{
    const auto brief = typingLatencies.find(ShortWords);
    if (brief == typingLatencies.end() || brief->second.median <= 0 || brief->second.cpuMedian <= 0)
        return;
    const qvbench::Latencies& b = brief->second;
    for (const qint64 words : { NovelWords, LongWords }) {
        const auto longer = typingLatencies.find(words);
        if (longer == typingLatencies.end())
            continue;
        const qvbench::Latencies& l = longer->second;
        std::printf("typing in pages, %lld words: median %.3f ms, p99 %.3f ms; 1,500 words: median %.3f ms, p99 %.3f ms; "
                    "median ratio %.2f, p99 ratio %.2f (goals: p99 < 16 ms, ratio <= 1.5)\n",
            static_cast<long long>(words), l.median, l.p99, b.median, b.p99, l.median / b.median, l.p99 / b.p99);
        std::printf("  CPU time of the same keys: median %.3f ms, p99 %.3f ms; 1,500 words: median %.3f ms, p99 %.3f ms; "
                    "median ratio %.2f, p99 ratio %.2f\n",
            l.cpuMedian, l.cpuP99, b.cpuMedian, b.cpuP99, l.cpuMedian / b.cpuMedian, l.cpuP99 / b.cpuP99);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    qvbench::RatioReporter reporter({
        { "BM_PaginateNovel", "BM_QTextLayoutBaseline", "paginating the novel / plain QTextLayout pass", 2.0 },
        { "BM_KeystrokeInPages/150000", "BM_KeystrokeInPages/1500", "keystroke near the start of the novel / in a 1,500-word text", 1.5 },
        { "BM_PaginateHyphenatedNovel", "BM_QTextLayoutBaseline", "paginating the novel, hyphenated / plain QTextLayout pass", 2.0 },
        { "BM_KeystrokeInHyphenatedPages/150000", "BM_KeystrokeInHyphenatedPages/1500",
            "keystroke near the start of the hyphenated novel / in a 1,500-word hyphenated text", 1.5 },
        { "BM_CtrlEndInPages/100000", "BM_CtrlEndInPages/50000", "Ctrl+End in 100,000 paragraphs / in 50,000 (linear goal)", 3.0 },
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printTypingRatios();
    printJumpMemoryRatio();
    benchmark::Shutdown();
    return 0;
}
