// Writing a whole novel as a flat ODF document, against libxml2 serialising the same document tree.
//
// The novel: 150,000 words in 6,000 paragraphs of 25 words, in as many distinct paragraph formats as
// the argument says (each a distinct indent of Body Text, so each needs its own automatic style), and
// 20,000 runs with local formatting (bold, italic or coloured words). The argument runs from 750 to
// 3,000 formats: with automatic-style lookups and naming that do not grow with the number of styles,
// the time per write stays nearly flat across the arguments. The floor is libxml2 printing the tree of
// the written document with indentation, in the same run; the ratio to it is printed at the end.
//
// BM_SaveNovelText writes the same novel the way saving a project's text does: read back into the styled
// storage a text object holds, with the document attributes reading gave, and written through the format's
// one door (what the text object's `dataOfType` calls). BM_SaveNovelTextBesideFloor times the same save
// and the floor in pairs run back to back, so that a change of the shared machine's speed between the two
// benchmarks does not enter the ratio. Target for writing and saving: at most 3x.

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVOpenDocExporter2.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/FontManager.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"

#include <QGuiApplication>

#include "BenchRegistration.h"
#include "BenchRatios.h"
#include "PairedRatio.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

namespace {

constexpr int Paragraphs = 6000;
constexpr int WordsPerParagraph = 25;
constexpr int LocalRuns = 20000;

struct Novel {
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    qv::Ref<qv::MutableAttributedString> text = qv::make<qv::MutableAttributedString>();
};

Novel makeNovel(int formats)
{
    Novel novel;
    QVStyle& body = *novel.sheet->styleForDisplayName(QStringLiteral("Body Text"));
    const qv::ValueDictionary base = body.attributes();
    const auto* baseRecord = base.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
    const qv::Ref<qv::Font> font = *base.value(qv::FontAttributeName).object<qv::Font>();
    const qv::Ref<qv::Font> bold = *qv::FontManager::sharedFontManager().convertFontToHaveTrait(*font, qv::FontTrait::Bold);
    const qv::Ref<qv::Font> italic = *qv::FontManager::sharedFontManager().convertFontToHaveTrait(*font, qv::FontTrait::Italic);
    const qv::Ref<qv::Color> red = qv::Color::colorWithDeviceRed(0.8, 0.1, 0.1);
    static const char* words[] = { "the", "harbour", "lights", "flickered", "as", "Maren", "walked", "slowly", "home", "through", "rain" };

    std::vector<qv::Ref<qv::ParagraphStyle>> records;
    for (int i = 0; i < formats; ++i) {
        auto record = baseRecord->mutableCopy();
        record->setHeadIndent(1.0 + i * 0.25);
        records.push_back(record->copy());
    }
    int runsLeft = LocalRuns;
    for (int p = 0; p < Paragraphs; ++p) {
        qv::ValueDictionary attributes = base;
        attributes.insert(qv::ParagraphStyleAttributeName, records[p % formats]);
        QString paragraph;
        std::vector<qv::Range> local;
        const int runsHere = runsLeft * 1.0 / (Paragraphs - p) + 0.5;
        for (int w = 0; w < WordsPerParagraph; ++w) {
            if (w)
                paragraph += u' ';
            const qint64 start = paragraph.size();
            paragraph += QString::fromLatin1(words[(p * 7 + w) % 11]);
            if (w % 7 == 3 && qsizetype(local.size()) < runsHere)
                local.push_back(qv::Range(start, paragraph.size() - start));
        }
        runsLeft -= int(local.size());
        const qint64 offset = novel.text->length();
        novel.text->appendAttributedString(qv::AttributedString::create(paragraph + u'\n', attributes));
        for (size_t r = 0; r < local.size(); ++r) {
            const qv::Range range(offset + local[r].location, local[r].length);
            switch ((p + r) % 3) {
            case 0: novel.text->addAttribute(qv::FontAttributeName, bold, range); break;
            case 1: novel.text->addAttribute(qv::FontAttributeName, italic, range); break;
            default: novel.text->addAttribute(qv::ForegroundColorAttributeName, red, range); break;
            }
        }
    }
    return novel;
}

QByteArray writeNovel(const Novel& novel)
{
    QVOpenDocExporter2 writer;
    auto data = writer.ODFFromAttributedString(*novel.text, qv::Range(0, novel.text->length()),
        { { QVStylesheetDocumentAttribute, novel.sheet } });
    return data ? *data : QByteArray();
}

void BM_WriteNovel(benchmark::State& state)
{
    const Novel novel = makeNovel(int(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray data = writeNovel(novel);
        if (data.isEmpty()) {
            state.SkipWithError("the writer failed");
            return;
        }
        bytes = data.size();
    }
    state.counters["bytes"] = double(bytes);
    state.SetBytesProcessed(state.iterations() * bytes);
}
QV_BENCHMARK(BM_WriteNovel)->SmokeAtSmallestSize()->Arg(750)->Arg(1500)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_SaveNovelText(benchmark::State& state)
{
    const QByteArray written = writeNovel(makeNovel(3000));
    auto storage = QVStyledTextStorage::create();
    qv::ValueDictionary attributes;
    const qv::ValueDictionary options { { NSBaseURLDocumentOption, QUrl::fromLocalFile(QStringLiteral("/tmp/quorvel-bench/novel.fodt")) } };
    if (!OpenDocAdditions::initWithODF(*storage, written, options, &attributes, nullptr)) {
        state.SkipWithError("the novel did not read back");
        return;
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> data = OpenDocAdditions::ODFFromRange(*storage, qv::Range(0, storage->length()), attributes);
        if (!data) {
            state.SkipWithError("the writer failed");
            return;
        }
        bytes = data->size();
    }
    state.counters["bytes"] = double(bytes);
    state.SetBytesProcessed(state.iterations() * bytes);
}
QV_BENCHMARK(BM_SaveNovelText)->Unit(benchmark::kMillisecond);

// Baseline: libxml2 formatting the very tree the writer produced (the last step of a write).
void BM_Libxml2SerialiseSameTree(benchmark::State& state)
{
    const QByteArray written = writeNovel(makeNovel(3000));
    xmlDocPtr document = xmlReadMemory(written.constData(), int(written.size()), "novel.fodt", "UTF-8", XML_PARSE_NONET);
    if (!document) {
        state.SkipWithError("the written document did not parse");
        return;
    }
    int size = 0;
    for (auto _ : state) {
        xmlChar* buffer = nullptr;
        xmlDocDumpFormatMemoryEnc(document, &buffer, &size, "UTF-8", 1);
        benchmark::DoNotOptimize(buffer);
        xmlFree(buffer);
    }
    xmlFreeDoc(document);
    state.SetBytesProcessed(state.iterations() * size);
}
QV_BENCHMARK(BM_Libxml2SerialiseSameTree)->Unit(benchmark::kMillisecond);

// Saving and its floor in pairs, so that both halves of each ratio see the machine at the same speed.
void BM_SaveNovelTextBesideFloor(benchmark::State& state)
{
    const QByteArray written = writeNovel(makeNovel(3000));
    auto storage = QVStyledTextStorage::create();
    qv::ValueDictionary attributes;
    const qv::ValueDictionary options { { NSBaseURLDocumentOption, QUrl::fromLocalFile(QStringLiteral("/tmp/quorvel-bench/novel.fodt")) } };
    xmlDocPtr document = xmlReadMemory(written.constData(), int(written.size()), "novel.fodt", "UTF-8", XML_PARSE_NONET);
    if (!document || !OpenDocAdditions::initWithODF(*storage, written, options, &attributes, nullptr)) {
        xmlFreeDoc(document);
        state.SkipWithError("the novel did not read back");
        return;
    }
    qvbench::runPairs(
        state, [&] { return OpenDocAdditions::ODFFromRange(*storage, qv::Range(0, storage->length()), attributes).has_value(); },
        [&] {
            xmlChar* buffer = nullptr;
            int size = 0;
            xmlDocDumpFormatMemoryEnc(document, &buffer, &size, "UTF-8", 1);
            benchmark::DoNotOptimize(buffer);
            xmlFree(buffer);
            return size > 0;
        },
        "the writer failed");
    xmlFreeDoc(document);
}
QV_BENCHMARK(BM_SaveNovelTextBesideFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    qvbench::PairedRatioReporter reporter({ { "BM_WriteNovel/3000", "BM_Libxml2SerialiseSameTree", "write / libxml2 serialisation of the same tree", 3 },
                                              { "BM_SaveNovelText", "BM_Libxml2SerialiseSameTree", "save a text object's storage / libxml2 serialisation", 3 } },
        { { "BM_SaveNovelTextBesideFloor", "save a text object's storage / libxml2 serialisation", 3 } });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
