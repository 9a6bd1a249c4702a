// Reading a text whose paragraph styles form one chain, each the parent of the next, its one paragraph
// in the deepest: 5,000 and 10,000 styles read through the reader a project's texts are read with. The
// parents are linked through an index of names and the chain is cut beyond the limit in one pass, so
// twice the styles may take at most 1.5 times twice the time (goal 3; before, 4: every link walked the
// chain above it).

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVOpenDocExporter2.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "platform/text/MutableAttributedString.h"

#include "BenchRatios.h"
#include "BenchRegistration.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <map>

namespace {

// The text as our writer writes it: a sheet whose styles "Chain0" … "Chain<count-1>" each stand under
// the one before (the first under the default style), and one paragraph in the deepest. Made once per
// size for the whole run.
const QByteArray& chainedText(int count)
{
    static std::map<int, QByteArray> texts;
    if (const auto made = texts.find(count); made != texts.end())
        return made->second;
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    qv::Ref<QVStyle> parent = sheet->defaultParagraphStyle();
    for (int i = 0; i < count; ++i) {
        auto style = qv::make<QVStyle>();
        style->setStyleName(QStringLiteral("Chain%1").arg(i));
        style->setParentStyle(parent);
        sheet->styles().append(style);
        parent = style;
    }
    auto text = qv::make<qv::MutableAttributedString>();
    text->appendAttributedString(qv::AttributedString::create(QStringLiteral("The tide was quiet.\n"), parent->attributes()));
    QVOpenDocExporter2 writer;
    const auto data = writer.ODFFromAttributedString(*text, qv::Range(0, text->length()), { { QVStylesheetDocumentAttribute, sheet } });
    return texts.emplace(count, data ? *data : QByteArray()).first->second;
}

void BM_ReadChainedStyles(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QByteArray& data = chainedText(count);
    if (data.count("style:parent-style-name=\"Chain") != count - 1) {
        state.SkipWithError("the text does not hold the chain");
        return;
    }
    const qv::ValueDictionary options { { NSBaseURLDocumentOption, QUrl::fromLocalFile(QStringLiteral("/tmp/quorvel-bench/chain.fodt")) } };
    for (auto _ : state) {
        auto storage = QVStyledTextStorage::create();
        qv::ValueDictionary attributes;
        qv::Error error;
        if (!OpenDocAdditions::initWithODF(*storage, data, options, &attributes, &error)) {
            state.SkipWithError(("the reader failed: " + error.message()).toUtf8().constData());
            return;
        }
        const auto* style = storage->attribute(QVParagraphStyleAttributeName, 0).object<QVStyle>();
        if (!style || style->styleName() != QStringLiteral("Chain%1").arg(count - 1)) {
            state.SkipWithError("the paragraph is not in the deepest style");
            return;
        }
    }
    state.counters["styles"] = count;
}
QV_BENCHMARK(BM_ReadChainedStyles)->SmokeAtSmallestSize()->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    qvbench::RatioReporter reporter({ { "BM_ReadChainedStyles/10000", "BM_ReadChainedStyles/5000", "10,000 / 5,000 chained styles read (linear: 2x)", 3 } });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
