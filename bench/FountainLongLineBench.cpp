// Reading a Fountain script that is one long line full of emphasis, underlining, escapes and notes, at 1, 4
// and 16 MB: the reader is linear in its input whatever a line holds, so the time per MB stays flat. The
// floor is the same reader on a line of the same length without markup, measured in the same run.
//
// The ratios printed at the end: the 4 MB and 16 MB lines against the 1 MB line (linear: 4x and 16x; the
// targets allow a quarter more per MB), and each marked-up line against its plain floor.

#include "BenchRegistration.h"
#include "RatiosMain.h"

#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"

namespace {

const QString FountainType = QStringLiteral("com.quoteunquoteapps.fountain");

// Units of the same length, repeated to `megabytes` MB on one line.
QByteArray longLine(qint64 megabytes, bool markup)
{
    const QByteArray unit = markup ? QByteArrayLiteral("She *waits*, **long** and _still_ \\* [[a note]] by the door. ")
                                   : QByteArrayLiteral("She waits, long and still, as the rain runs down the window. ");
    const qint64 size = megabytes * 1024 * 1024;
    QByteArray line;
    line.reserve(size + unit.size());
    while (line.size() < size)
        line += unit;
    return line + '\n';
}

void readLine(benchmark::State& state, bool markup)
{
    const QByteArray data = longLine(state.range(0), markup);
    qint64 characters = 0;
    for (auto _ : state) {
        const auto read = QVConverterRegistry::shared().read(FountainType, data);
        if (!read) {
            state.SkipWithError(("the Fountain reader failed: " + read.error().localizedFailureReason()).toUtf8().constData());
            return;
        }
        characters = read->textStorage->length();
    }
    state.SetBytesProcessed(state.iterations() * data.size());
    state.counters["characters"] = double(characters);
}

void BM_ReadMarkedUpLine(benchmark::State& state)
{
    readLine(state, true);
}
QV_BENCHMARK(BM_ReadMarkedUpLine)->SmokeAtSmallestSize()->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_ReadPlainLine(benchmark::State& state)
{
    readLine(state, false);
}
QV_BENCHMARK(BM_ReadPlainLine)->SmokeAtSmallestSize()->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    return qvbench::runWithRatios(argc, argv,
        { { "BM_ReadMarkedUpLine/4", "BM_ReadMarkedUpLine/1", "marked-up line, 4 MB / 1 MB (linear: 4x)", 5 },
            { "BM_ReadMarkedUpLine/16", "BM_ReadMarkedUpLine/1", "marked-up line, 16 MB / 1 MB (linear: 16x)", 20 },
            { "BM_ReadMarkedUpLine/1", "BM_ReadPlainLine/1", "marked-up / plain line, 1 MB", 0 },
            { "BM_ReadMarkedUpLine/16", "BM_ReadPlainLine/16", "marked-up / plain line, 16 MB", 0 } });
}
