// Typing into the text view and opening it, in a novel of 150,000 words against a short text of 1,500,
// in one run (the short text is the floor: the per-keystroke work must not grow with the text).
//
// Keystroke: from the key event to the repainted view (the view's own key handling, the storage edit,
// undo, spell checking of the paragraph, layout and a synchronous repaint of the viewport), typing into
// the middle of a styled text that was laid out to its end (as after scrolling through it). Every 40th key
// is a Return and the next a Backspace, and the typing itself wraps lines, so keystrokes that change
// their paragraph's line count are among those measured. The median and 99th percentile are reported
// beside a 16 ms frame.
//
// Layout alone: one-character inserts with layout to the end asked for after each (the layout manager's
// part of a keystroke when everything is laid out), novel against short text.
//
// Opening: a view attached to an already filled storage, shown, its first screen painted.
//
// The ratios are printed at the end. Goals: keystroke median ratio <= 1.5, opening ratio <= 2.

#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <benchmark/benchmark.h>

#include "BenchRegistration.h"
#include "KeystrokeLatency.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPixmap>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

namespace {

constexpr qint64 NovelWords = 150000;
constexpr qint64 ShortWords = 1500;

qv::Ref<qv::Font> font(const QString& name, double size)
{
    qv::RefPtr<qv::Font> found = qv::Font::fontWithName(name, size);
    return found ? qv::Ref<qv::Font>(*found) : qv::Font::userFontOfSize(size);
}

// Paragraphs of 40 to 160 words in sentences, a heading every 30 paragraphs, italics every few words.
qv::Ref<qv::TextStorage> styledText(qint64 wordCount)
{
    static const QStringList vocabulary = QStringLiteral(
        "the of and a to in he was that it his her with as had for she at on by not but be from they you this which "
        "all were we one said there would when so what an their out up into been more no could then them some time "
        "little over down about only like very now after night house door hand eyes face light water long room")
                                              .split(u' ');
    auto body = qv::make<qv::MutableParagraphStyle>();
    body->setFirstLineHeadIndent(18);
    body->setParagraphSpacing(4);
    const qv::ValueDictionary bodyAttributes { { qv::FontAttributeName, font(QStringLiteral("Liberation Serif"), 13) },
        { qv::ParagraphStyleAttributeName, qv::Value(qv::Ref<qv::ParagraphStyle>(body)) } };
    qv::ValueDictionary italic = bodyAttributes;
    italic.insert(qv::FontAttributeName, font(QStringLiteral("Liberation Serif Italic"), 13));
    const qv::ValueDictionary heading { { qv::FontAttributeName, font(QStringLiteral("Liberation Sans Bold"), 18) } };
    std::mt19937 random(11);
    auto storage = qv::TextStorage::create();
    storage->beginEditing();
    qint64 words = 0;
    for (int paragraph = 0; words < wordCount; ++paragraph) {
        if (paragraph % 30 == 0)
            storage->appendString(QStringLiteral("Chapter %1\n").arg(paragraph / 30 + 1), heading);
        const int paragraphWords = std::uniform_int_distribution<int>(40, 160)(random);
        QString run;
        for (int w = 0; w < paragraphWords && words < wordCount; ++w, ++words) {
            run += vocabulary[std::uniform_int_distribution<qsizetype>(0, vocabulary.size() - 1)(random)];
            run += (w % 12 == 11) ? QStringLiteral(". ") : QStringLiteral(" ");
            if (w % 17 == 16) {
                storage->appendString(run, bodyAttributes);
                storage->appendString(QStringLiteral("softly "), italic);
                run.clear();
            }
        }
        storage->appendString(run + QLatin1Char('\n'), bodyAttributes);
    }
    storage->endEditing();
    return storage;
}

qv::TextStorage& text(qint64 words)
{
    static std::map<qint64, qv::Ref<qv::TextStorage>> texts;
    auto found = texts.find(words);
    if (found == texts.end())
        found = texts.emplace(words, styledText(words)).first;
    return *found->second;
}

std::map<std::string, double> medians;

// Median, 99th percentile and the count over a 16 ms frame, as counters and for the closing ratios.
void report(benchmark::State& state, std::vector<double> latencies, const std::string& key)
{
    medians[key] = qvbench::reportLatencies(state, std::move(latencies)).median;
}

void BM_Keystroke(benchmark::State& state)
{
    const qint64 words = state.range(0);
    auto storage = qv::TextStorage::create();
    storage->setAttributedString(text(words));
    auto layoutManager = qv::LayoutManager::create();
    storage->addLayoutManager(layoutManager);
    auto container = qv::TextContainer::create(QSizeF(700, 1.0e7));
    layoutManager->addTextContainer(container);
    qv::TextView view(*container);
    view.resize(720, 600);
    view.show();
    // In the middle of the text, all of it laid out, the insertion point on screen.
    layoutManager->ensureLayoutForTextContainer(*container);
    const qint64 middle = storage->paragraphRangeForRange({ storage->length() / 2, 0 }).location + 30;
    view.setSelectedRange({ middle, 0 });
    view.scrollRangeToVisible({ middle, 0 });
    view.setFocus();
    QApplication::processEvents();
    view.viewport()->repaint();

    medians["keystroke/" + std::to_string(words)] = qvbench::reportLatencies(state, qvbench::typeKeystrokes(state, view, *view.viewport())).median;
}
QV_BENCHMARK(BM_Keystroke)->SmokeAtSmallestSize()->Arg(ShortWords)->Arg(NovelWords)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LayoutInsertWithLayoutToTheEnd(benchmark::State& state)
{
    const qint64 words = state.range(0);
    auto storage = qv::TextStorage::create();
    storage->setAttributedString(text(words));
    auto layoutManager = qv::LayoutManager::create();
    storage->addLayoutManager(layoutManager);
    auto container = qv::TextContainer::create(QSizeF(700, 1.0e7));
    layoutManager->addTextContainer(container);
    layoutManager->ensureLayoutForTextContainer(*container);
    qint64 at = storage->paragraphRangeForRange({ storage->length() / 2, 0 }).location + 30;
    const qv::ValueDictionary attributes = storage->attributesAtIndex(at);
    std::vector<double> latencies;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        storage->replaceCharactersInRange({ at, 0 }, QStringLiteral("w"), attributes);
        layoutManager->ensureLayoutForTextContainer(*container);
        const double elapsed = timer.nsecsElapsed() / 1.0e6;
        state.SetIterationTime(elapsed / 1000.0);
        latencies.push_back(elapsed);
        ++at;
    }
    report(state, latencies, "layout/" + std::to_string(words));
}
QV_BENCHMARK(BM_LayoutInsertWithLayoutToTheEnd)->SmokeAtSmallestSize()->Arg(ShortWords)->Arg(NovelWords)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirstScreen(benchmark::State& state)
{
    const qint64 words = state.range(0);
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        auto storage = qv::TextStorage::create();
        storage->setAttributedString(text(words));
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        auto layoutManager = qv::LayoutManager::create();
        storage->addLayoutManager(layoutManager);
        auto container = qv::TextContainer::create(QSizeF(700, 1.0e7));
        layoutManager->addTextContainer(container);
        {
            qv::TextView view(*container);
            view.resize(720, 600);
            view.show();
            // Painted whether or not the window system has shown the window yet.
            const QPixmap firstScreen = view.viewport()->grab();
            benchmark::DoNotOptimize(firstScreen.cacheKey());
            const double elapsed = timer.nsecsElapsed() / 1.0e6;
            state.SetIterationTime(elapsed / 1000.0);
            times.push_back(elapsed);
            state.PauseTiming();
        }
        storage->removeLayoutManager(*layoutManager);
        state.ResumeTiming();
    }
    report(state, times, "open/" + std::to_string(words));
}
QV_BENCHMARK(BM_FirstScreen)->SmokeAtSmallestSize()->Arg(ShortWords)->Arg(NovelWords)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qvbench::runTypingBenchmarks(argc, argv, [] {
        auto ratio = [](const char* what) {
            const std::string name(what);
            auto novel = medians.find(name + "/" + std::to_string(NovelWords));
            auto brief = medians.find(name + "/" + std::to_string(ShortWords));
            if (novel != medians.end() && brief != medians.end() && brief->second > 0)
                std::printf("%s: novel %.3f ms, short text %.3f ms, ratio %.2f\n", what, novel->second, brief->second, novel->second / brief->second);
        };
        ratio("keystroke");
        ratio("layout");
        ratio("open");
    });
}
