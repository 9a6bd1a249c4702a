// Text cleaning before XML output must cost a scan, not a copy, for ordinary text: compare cleaning a
// clean manuscript-sized text with a plain scan of its characters and with a deep copy.

#include "QVXML/QVXMLWriter.h"

#include <QString>

#include "BenchRegistration.h"

#include <benchmark/benchmark.h>

namespace {

QString manuscriptText(bool withControlCharacter)
{
    QString text;
    const QString sentence = QStringLiteral("The rain had not stopped since Tuesday, and the caf\u00e9 smelled of wet wool. ");
    while (text.size() < 200000)
        text += sentence;
    if (withControlCharacter)
        text[text.size() / 2] = QChar(0x0007);
    return text;
}

// Baseline: one pass over the characters, doing nearly nothing per character.
void BM_BaselineScan(benchmark::State& state)
{
    const QString text = manuscriptText(false);
    for (auto _ : state) {
        qsizetype tabs = 0;
        for (QChar c : text)
            tabs += c == QLatin1Char('\t');
        benchmark::DoNotOptimize(tabs);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

// Baseline: a deep copy of the text.
void BM_BaselineDeepCopy(benchmark::State& state)
{
    const QString text = manuscriptText(false);
    for (auto _ : state) {
        QString copy(text.constData(), text.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

void BM_CleanStringOfCleanText(benchmark::State& state)
{
    const QString text = manuscriptText(false);
    for (auto _ : state) {
        QString cleaned = QVXMLWriter::cleanString(text);
        benchmark::DoNotOptimize(cleaned.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

void BM_CleanStringWithOneControlCharacter(benchmark::State& state)
{
    const QString text = manuscriptText(true);
    for (auto _ : state) {
        QString cleaned = QVXMLWriter::cleanString(text);
        benchmark::DoNotOptimize(cleaned.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

} // namespace

QV_BENCHMARK(BM_BaselineScan);
QV_BENCHMARK(BM_BaselineDeepCopy);
QV_BENCHMARK(BM_CleanStringOfCleanText);
QV_BENCHMARK(BM_CleanStringWithOneControlCharacter);

BENCHMARK_MAIN();
