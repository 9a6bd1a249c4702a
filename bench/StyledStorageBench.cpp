// Typing into a styled text storage: 10,000 single-character inserts at random places into a novel of
// 150,000 words and into a text of 1,500 words. What the styled storage adds to an insert, the running
// word count and the paragraph fix-ups, must cost the same per insert on both (at most 1.5x apart), since
// it looks only at the edited words and the edited paragraph. The platform storage's own insert of the
// same characters at the same places is the baseline, measured in the same run.
//
// Reported per insert, in nanoseconds: "count" (the storage's two word-counting steps, timed around the
// same inserts into a plain copy of the text), "fixups" (the fix-up step of processing, timed through the
// delegate), "count+fixups", "styled" (the whole insert into the styled storage) and "baseline" (the whole
// insert into a platform storage), each the least of three runs. The novel-against-short ratio of count+fixups is reported beside
// them, and the figures are printed as a small table too.

#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/storage/QVWPWordAdditions.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "BenchRegistration.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Inserts = 10000;
constexpr qint64 NovelWords = 150000;
constexpr qint64 ShortWords = 1500;

const QStringList vocabulary = [] {
    QStringList words = QStringLiteral(
        "the of and a to in he was that it his her with as had for she at on by not but be from they you this which "
        "all were we one said there would when so what an their out up into been more no could then them some time "
        "little over down about only like very now after night house door hand eyes face light water long room "
        "morning letter garden window street again never before always something nothing already another mother")
                            .split(u' ');
    return words;
}();

// Paragraphs of 60 to 140 words in sentences of 6 to 18 words; two named styles, alternating.
qv::Ref<qv::MutableAttributedString> makeText(qint64 wordCount, const qv::Ref<QVStyle>& body, const qv::Ref<QVStyle>& quote)
{
    std::mt19937 random(11);
    QString text;
    std::vector<qint64> paragraphEnds;
    qint64 words = 0;
    while (words < wordCount) {
        const int paragraphWords = std::uniform_int_distribution<int>(60, 140)(random);
        int inSentence = 0;
        int sentenceLength = std::uniform_int_distribution<int>(6, 18)(random);
        for (int w = 0; w < paragraphWords && words < wordCount; ++w, ++words) {
            QString word = vocabulary[std::uniform_int_distribution<qsizetype>(0, vocabulary.size() - 1)(random)];
            if (inSentence == 0)
                word[0] = word[0].toUpper();
            text += word;
            if (++inSentence == sentenceLength) {
                text += QStringLiteral(". ");
                inSentence = 0;
                sentenceLength = std::uniform_int_distribution<int>(6, 18)(random);
            } else {
                text += u' ';
            }
        }
        text += u'\n';
        paragraphEnds.push_back(text.size());
    }
    auto string = qv::MutableAttributedString::create(text);
    qint64 start = 0;
    for (size_t i = 0; i < paragraphEnds.size(); ++i) {
        string->addAttribute(QVParagraphStyleAttributeName, i % 2 ? quote : body, { start, paragraphEnds[i] - start });
        start = paragraphEnds[i];
    }
    return string;
}

struct Edit {
    qint64 location;
    QString character;
};

std::vector<Edit> makeEdits(qint64 length)
{
    std::mt19937 random(23);
    const QString characters = QStringLiteral("etaoinshrdlu  ,");
    std::vector<Edit> edits;
    for (int i = 0; i < Inserts; ++i) {
        const qint64 location = std::uniform_int_distribution<qint64>(0, length + i)(random);
        edits.push_back({ location, characters.mid(std::uniform_int_distribution<qsizetype>(0, characters.size() - 1)(random), 1) });
    }
    return edits;
}

// Times the fix-up step of each processed edit.
class FixupTimer : public QVXMLStorageDelegate {
public:
    void textStorageWillProcessEditing(qv::TextStorage&, quint64, qv::Range, qint64) override { m_start = Clock::now(); }
    void textStorageDidProcessEditing(qv::TextStorage&, quint64, qv::Range, qint64) override { total += Clock::now() - m_start; }
    Clock::duration total {};

private:
    Clock::time_point m_start;
};

struct Costs {
    double count = 0;
    double fixups = 0;
    double styled = 0;
    double baseline = 0;
};

Costs measure(qint64 wordCount)
{
    auto body = QVStyle::defaultParagraphStyle();
    auto quote = qv::make<QVStyle>();
    quote->setParentStyle(body);
    quote->setHeadIndent(36);
    auto text = makeText(wordCount, body, quote);
    const std::vector<Edit> edits = makeEdits(text->length());
    Costs costs;

    auto platform = qv::TextStorage::create();
    platform->setAttributedString(*text);
    auto start = Clock::now();
    for (const Edit& edit : edits)
        platform->replaceCharactersInRange({ edit.location, 0 }, edit.character);
    costs.baseline = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / Inserts;

    auto storage = qv::make<QVStyledTextStorage>(text.ptr());
    storage->setWordCount(QVWPAdditions::wordsInRange(*storage, { 0, storage->length() }));
    FixupTimer timer;
    storage->setDelegate(&timer);
    start = Clock::now();
    for (const Edit& edit : edits)
        storage->replaceCharactersInRange({ edit.location, 0 }, edit.character);
    costs.styled = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / Inserts;
    costs.fixups = std::chrono::duration<double, std::nano>(timer.total).count() / Inserts;
    storage->setDelegate(nullptr);

    // The count's own work: the storage's two counting steps around each of the same inserts, made on a
    // plain copy of the text so that only those steps are timed.
    auto copy = text->mutableCopy();
    Clock::duration counting {};
    qint64 sink = 0;
    for (const Edit& edit : edits) {
        const qv::Range range { edit.location, 0 };
        auto begin = Clock::now();
        const QVWPAdditions::WordCountEdit counted = QVWPAdditions::wordsBeforeEdit(copy->string(), range);
        counting += Clock::now() - begin;
        copy->replaceCharactersInRange(range, edit.character);
        begin = Clock::now();
        sink += QVWPAdditions::wordsAfterEdit(copy->string(), counted, edit.character.size()) - counted.wordsBefore;
        counting += Clock::now() - begin;
    }
    benchmark::DoNotOptimize(sink);
    costs.count = std::chrono::duration<double, std::nano>(counting).count() / Inserts;
    return costs;
}

// The least of a few runs of each figure: the machine may be shared, and interference only adds time.
Costs bestOf(int runs, qint64 wordCount)
{
    Costs best = measure(wordCount);
    for (int run = 1; run < runs; ++run) {
        const Costs costs = measure(wordCount);
        best.count = std::min(best.count, costs.count);
        best.fixups = std::min(best.fixups, costs.fixups);
        best.styled = std::min(best.styled, costs.styled);
        best.baseline = std::min(best.baseline, costs.baseline);
    }
    return best;
}

void report(benchmark::State& state, const char* prefix, const Costs& costs)
{
    const std::string name(prefix);
    state.counters[name + ".count"] = costs.count;
    state.counters[name + ".fixups"] = costs.fixups;
    state.counters[name + ".count+fixups"] = costs.count + costs.fixups;
    state.counters[name + ".styled"] = costs.styled;
    state.counters[name + ".baseline"] = costs.baseline;
}

// The goal: count+fixups per insert on the novel at most 1.5 times that on the short text.
void BM_InsertsIntoNovelAndShortText(benchmark::State& state)
{
    Costs novel;
    Costs shortText;
    for (auto _ : state) {
        novel = bestOf(3, NovelWords);
        shortText = bestOf(3, ShortWords);
    }
    report(state, "novel", novel);
    report(state, "short", shortText);
    const double ratio = (novel.count + novel.fixups) / (shortText.count + shortText.fixups);
    state.counters["ratio"] = ratio;
    state.counters["goal"] = 1.5;
    std::printf("per insert (ns)        count   fixups  count+fixups   styled  baseline\n");
    for (const auto& [label, costs] : { std::pair { "novel (150,000 words)", novel }, std::pair { "short (1,500 words)  ", shortText } })
        std::printf("%s %8.0f %8.0f %13.0f %8.0f %9.0f\n", label, costs.count, costs.fixups, costs.count + costs.fixups, costs.styled, costs.baseline);
    std::printf("novel / short (count+fixups): %.2f, goal at most 1.5: %s\n", ratio, ratio <= 1.5 ? "met" : "MISSED");
}
QV_BENCHMARK(BM_InsertsIntoNovelAndShortText)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
