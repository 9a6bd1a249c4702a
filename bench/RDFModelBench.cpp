// A story model of 20,000 items in 500 folders plus 30,000 outline headings: reading it, writing it, and
// recounting descendants after moving 100 items. The baseline is raptor2 parsing the same RDF/XML into
// statements and dropping them, in the same run.

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFNote.h"

#include <benchmark/benchmark.h>
#include <raptor2.h>

#include <QCoreApplication>

namespace {

constexpr int Folders = 500;
constexpr int ItemsPerFolder = 40;
constexpr int HeadingsPerNote = 10;
constexpr int NotesWithOutlines = 3000; // 30,000 headings

const QUrl base(QStringLiteral("file:///bench/copy/story.rdf"));

qv::Ref<RDFModel> buildModel()
{
    auto model = qv::make<RDFModel>(base);
    auto root = model->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
    int note = 0;
    for (int f = 0; f < Folders; ++f) {
        auto folder = model->createResource(QStringLiteral("urn:quorvel:folder:%1").arg(f), RDFSeqClass);
        folder->setTitle(QStringLiteral("Folder %1").arg(f));
        root->addItem(*folder);
        for (int i = 0; i < ItemsPerFolder; ++i, ++note) {
            const QString uri = QStringLiteral("text-%1.xml").arg(note);
            auto item = model->createResource(uri, QVNoteClass);
            item->setTitle(QStringLiteral("Text %1").arg(note));
            item->setValueForKey(QStringLiteral("A summary of text %1.").arg(note), QStringLiteral("summary"));
            item->setValueForKey(QString::number(note * 7), QStringLiteral("wordCount"));
            item->setValueForKey(true, QStringLiteral("includeInProjectWordCount"));
            folder->addItem(*item);
            if (note < NotesWithOutlines) {
                auto outline = model->createResource(uri + QStringLiteral("#outline"), RDFSeqClass);
                static_cast<RDFNote&>(*item).setOutline(outline.ptr());
                for (int h = 0; h < HeadingsPerNote; ++h) {
                    auto heading = model->createResource(uri + QStringLiteral("#id%1").arg(h), QVQuorvelObjectClass);
                    heading->setTitle(QStringLiteral("Heading %1").arg(h));
                    outline->addItem(*heading);
                }
            }
        }
    }
    return model;
}

const QByteArray& storyData()
{
    static const QByteArray data = [] {
        auto written = buildModel()->dataRepresentation();
        return written ? *written : QByteArray();
    }();
    return data;
}

void countStatement(void* count, raptor_statement*)
{
    ++*static_cast<qint64*>(count);
}

void BM_Raptor2ParseBaseline(benchmark::State& state)
{
    const QByteArray& data = storyData();
    const QByteArray baseBytes = base.toString().toUtf8();
    for (auto _ : state) {
        qint64 count = 0;
        raptor_world* world = raptor_new_world();
        raptor_world_open(world);
        raptor_parser* parser = raptor_new_parser(world, "rdfxml");
        raptor_parser_set_statement_handler(parser, &count, countStatement);
        raptor_uri* uri = raptor_new_uri(world, reinterpret_cast<const unsigned char*>(baseBytes.constData()));
        raptor_parser_parse_start(parser, uri);
        for (qsizetype offset = 0; offset < data.size(); offset += 64 * 1024) {
            const qsizetype length = std::min<qsizetype>(64 * 1024, data.size() - offset);
            raptor_parser_parse_chunk(parser, reinterpret_cast<const unsigned char*>(data.constData() + offset), size_t(length),
                offset + length >= data.size());
        }
        raptor_free_uri(uri);
        raptor_free_parser(parser);
        raptor_free_world(world);
        benchmark::DoNotOptimize(count);
        state.counters["statements"] = double(count);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_Raptor2ParseBaseline)->Unit(benchmark::kMillisecond);

void BM_ModelRead(benchmark::State& state)
{
    const QByteArray& data = storyData();
    for (auto _ : state) {
        auto model = RDFModel::modelWithData(data, base);
        if (!model)
            state.SkipWithError("read failed");
        else
            state.counters["statements"] = double((*model)->statementCount());
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_ModelRead)->Unit(benchmark::kMillisecond);

void BM_ModelWrite(benchmark::State& state)
{
    auto model = RDFModel::modelWithData(storyData(), base);
    for (auto _ : state) {
        auto data = (*model)->dataRepresentation();
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_ModelWrite)->Unit(benchmark::kMillisecond);

void BM_MoveHundredItemsAndRecount(benchmark::State& state)
{
    auto model = RDFModel::modelWithData(storyData(), base);
    auto root = (*model)->findResource(QStringLiteral("urn:quorvel:projectItems"));
    root->updateCountOfDescendents();
    int round = 0;
    for (auto _ : state) {
        // 100 items move from one folder to the next one, as a drag would.
        auto from = root->objectInItemsAtIndex(round % Folders);
        auto to = root->objectInItemsAtIndex((round + 1) % Folders);
        for (int i = 0; i < 100 && from->itemCount() > 0; ++i) {
            auto item = from->objectInItemsAtIndex(0);
            from->removeObjectFromItemsAtIndex(0);
            to->addItem(*item);
        }
        root->updateCountOfDescendents();
        benchmark::DoNotOptimize(root->countOfDescendents());
        ++round;
    }
}
BENCHMARK(BM_MoveHundredItemsAndRecount)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
