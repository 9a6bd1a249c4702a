// A story model of 20,000 items in 500 folders plus 30,000 outline headings: reading it, writing it, and
// recounting descendants after moving 100 items. The floors, in the same run: raptor2 parsing the same
// RDF/XML into statements and dropping them, and raptor2 serialising the same statements (made once,
// before timing) with the serialiser and options the model writes with. The ratios of read and write to
// their floors are printed at the end (targets: at most 2).

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFNote.h"

#include "BenchRegistration.h"
#include "BenchRatios.h"

#include <benchmark/benchmark.h>
#include <raptor2.h>

#include <QCoreApplication>

#include <vector>

namespace {

constexpr int Folders = 500;
// 500 folders of 40 give 20,000 notes, numbered from 0 to 19,999 straight through all folders.
constexpr int ItemsPerFolder = 40;
constexpr int HeadingsPerNote = 10;
// Must not exceed Folders * ItemsPerFolder, or fewer headings are made than stated. With 40 notes
// to a folder, the first 75 folders hold all the outlines.
constexpr int NotesWithOutlines = 3000; // 30,000 headings

// Model and raptor2 floors all use this one base, so both sides of a ratio resolve and shorten
// URIs against the same address.
const QUrl base(QStringLiteral("file:///bench/copy/story.rdf"));

// Builds a tree of sequences: the root holds the folders, a folder holds its notes, and an outline
// hangs on its note instead of being an item of the folder. That makes 1 + 500 + 20,000 + 3,000 +
// 30,000 = 53,501 resources.
qv::Ref<RDFModel> buildModel()
{
    auto model = qv::make<RDFModel>(base);
    auto root = model->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
    int note = 0;
    for (int f = 0; f < Folders; ++f) {
        auto folder = model->createResource(QStringLiteral("urn:quorvel:folder:%1").arg(f), RDFSeqClass);
        folder->setTitle(QStringLiteral("Folder %1").arg(f));
        root->addItem(*folder);
        // The note number runs on from folder to folder, which keeps the URIs unique: item 3 of
        // folder 2 is note 2 * 40 + 3 = 83, text-83.xml.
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
                // The cast is unchecked, so it relies on the class passed to createResource above
                // giving an RDFNote.
                static_cast<RDFNote&>(*item).setOutline(outline.ptr());
                for (int h = 0; h < HeadingsPerNote; ++h) {
                    // The heading number starts again at 0 in each outline; the note's URI in
                    // front keeps headings of different notes apart, as in text-7.xml#id3.
                    auto heading = model->createResource(uri + QStringLiteral("#id%1").arg(h), QVQuorvelObjectClass);
                    heading->setTitle(QStringLiteral("Heading %1").arg(h));
                    outline->addItem(*heading);
                }
            }
        }
    }
    return model;
}

// The model is built and written on the first call, and later calls return the same bytes.
// Benchmarks reach it before their loops so that this work stays out of the timing. Empty if the
// model could not be written.
const QByteArray& storyData()
{
    static const QByteArray data = [] {
        auto written = buildModel()->dataRepresentation();
        return written ? *written : QByteArray();
    }();
    return data;
}

// raptor2's own parse of the story model in a world of the caller's, each statement to `handler`.
void raptorParse(raptor_world* world, void* context, raptor_statement_handler handler)
{
    const QByteArray& data = storyData();
    const QByteArray baseBytes = base.toString().toUtf8();
    raptor_parser* parser = raptor_new_parser(world, "rdfxml");
    raptor_parser_set_statement_handler(parser, context, handler);
    raptor_uri* uri = raptor_new_uri(world, reinterpret_cast<const unsigned char*>(baseBytes.constData()));
    raptor_parser_parse_start(parser, uri);
    // Feeds the data in pieces of 64 KiB and flags the last one as the end. With 150,000 bytes the
    // pieces are 65,536, 65,536 and 18,928 long, and only the third reaches the size and sets the
    // flag.
    for (qsizetype offset = 0; offset < data.size(); offset += 64 * 1024) {
        const qsizetype length = std::min<qsizetype>(64 * 1024, data.size() - offset);
        raptor_parser_parse_chunk(parser, reinterpret_cast<const unsigned char*>(data.constData() + offset), size_t(length),
            offset + length >= data.size());
    }
    raptor_free_uri(uri);
    raptor_free_parser(parser);
}

void BM_Raptor2ParseBaseline(benchmark::State& state)
{
    const QByteArray& data = storyData();
    for (auto _ : state) {
        qint64 count = 0;
        // The world is made and freed within the iteration, so the floor includes raptor2's own
        // setup and teardown.
        raptor_world* world = raptor_new_world();
        raptor_world_open(world);
        raptorParse(world, &count, [](void* context, raptor_statement*) { ++*static_cast<qint64*>(context); });
        raptor_free_world(world);
        benchmark::DoNotOptimize(count);
        state.counters["statements"] = double(count);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
// Reading and its floor take the least of five repetitions each: one iteration of either is a fraction of a
// second, and on a shared machine a single one says more about the neighbours than about the code.
QV_BENCHMARK(BM_Raptor2ParseBaseline)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The statements of the story model as raptor2 holds them, parsed once.
struct RaptorStatements {
    raptor_world* world { nullptr };
    std::vector<raptor_statement*> statements;
    RaptorStatements()
    {
        world = raptor_new_world();
        raptor_world_open(world);
        // The parser's statement is only valid during the handler call, so a copy is kept, owned
        // by this struct.
        raptorParse(world, this, [](void* self, raptor_statement* statement) {
            static_cast<RaptorStatements*>(self)->statements.push_back(raptor_statement_copy(statement));
        });
    }
    ~RaptorStatements()
    {
        // The statements belong to the world and must be freed before it.
        for (raptor_statement* statement : statements)
            raptor_free_statement(statement);
        raptor_free_world(world);
    }
};

void BM_Raptor2SerialiseBaseline(benchmark::State& state)
{
    // Static, so the parse happens once, before the first timed loop, even when the library calls
    // this function again with more iterations.
    static RaptorStatements parsed;
    const QByteArray baseBytes = base.toString().toUtf8();
    // Named variables, because the table below keeps bare pointers into their bytes for the whole
    // loop.
    const QByteArray quorvel = QuorvelNamespace.toUtf8();
    const QByteArray extensions = QVQuorvelExtensionsNamespace.toUtf8();
    const char* namespaces[][2] = { { "http://www.w3.org/1999/02/22-rdf-syntax-ns#", "rdf" }, { "http://www.w3.org/2000/01/rdf-schema#", "rdfs" },
        { "http://www.w3.org/2002/07/owl#", "owl" }, { quorvel.constData(), "qv" }, { extensions.constData(), "qvx" } };
    size_t bytes = 0;
    for (auto _ : state) {
        raptor_serializer* serializer = raptor_new_serializer(parsed.world, "rdfxml-abbrev");
        // URIs are written relative to the base, and the base itself is left out of the output.
        raptor_serializer_set_option(serializer, RAPTOR_OPTION_RELATIVE_URIS, nullptr, 1);
        raptor_serializer_set_option(serializer, RAPTOR_OPTION_WRITE_BASE_URI, nullptr, 0);
        for (const auto& ns : namespaces) {
            raptor_uri* uri = raptor_new_uri(parsed.world, reinterpret_cast<const unsigned char*>(ns[0]));
            raptor_serializer_set_namespace(serializer, uri, reinterpret_cast<const unsigned char*>(ns[1]));
            raptor_free_uri(uri);
        }
        raptor_uri* uri = raptor_new_uri(parsed.world, reinterpret_cast<const unsigned char*>(baseBytes.constData()));
        void* output = nullptr;
        size_t length = 0;
        raptor_serializer_start_to_string(serializer, uri, &output, &length);
        for (raptor_statement* statement : parsed.statements)
            raptor_serializer_serialize_statement(serializer, statement);
        // The abbreviating serialiser gathers the statements and writes them here, so this call
        // belongs in the timing. Output and length are filled in by the end of the serialisation,
        // which is why length is read only afterwards.
        raptor_serializer_serialize_end(serializer);
        raptor_free_serializer(serializer);
        raptor_free_uri(uri);
        bytes = length;
        // raptor2 allocated the string, so it is freed through raptor2 too.
        raptor_free_memory(output);
    }
    state.counters["statements"] = double(parsed.statements.size());
    state.counters["bytes"] = double(bytes);
}
QV_BENCHMARK(BM_Raptor2SerialiseBaseline)->Unit(benchmark::kMillisecond);

void BM_ModelRead(benchmark::State& state)
{
    const QByteArray& data = storyData();
    for (auto _ : state) {
        // The result goes out of scope inside the iteration, so letting go of the model is timed
        // along with the reading.
        auto model = RDFModel::modelWithData(data, base);
        if (!model)
            state.SkipWithError("read failed");
        else
            state.counters["statements"] = double((*model)->statementCount());
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
QV_BENCHMARK(BM_ModelRead)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_ModelWrite(benchmark::State& state)
{
    // Read once outside the timing and not changed between iterations, so each one writes the same
    // content.
    auto model = RDFModel::modelWithData(storyData(), base);
    for (auto _ : state) {
        auto data = (*model)->dataRepresentation();
        benchmark::DoNotOptimize(data);
    }
}
QV_BENCHMARK(BM_ModelWrite)->Unit(benchmark::kMillisecond);

void BM_MoveHundredItemsAndRecount(benchmark::State& state)
{
    auto model = RDFModel::modelWithData(storyData(), base);
    auto root = (*model)->findResource(QStringLiteral("urn:quorvel:projectItems"));
    // A first count before timing, so that the loop measures recounts after a move and not the
    // initial one.
    root->updateCountOfDescendents();
    int round = 0;
    for (auto _ : state) {
        // 100 items move from one folder to the next one, as a drag would.
        auto from = root->objectInItemsAtIndex(round % Folders);
        // The modulo wraps the last folder round to the first: round 499 moves from folder 499 to
        // folder 0.
        auto to = root->objectInItemsAtIndex((round + 1) % Folders);
        // A folder with fewer than 100 items gives up all it has. Round 0 moves 40, round 1 moves
        // the 80 now in folder 1, and round 2 is the first to move a full 100, out of 120.
        for (int i = 0; i < 100 && from->itemCount() > 0; ++i) {
            // Fetched before the removal, since afterwards index 0 stands for the next item.
            auto item = from->objectInItemsAtIndex(0);
            from->removeObjectFromItemsAtIndex(0);
            to->addItem(*item);
        }
        root->updateCountOfDescendents();
        benchmark::DoNotOptimize(root->countOfDescendents());
        ++round;
    }
}
QV_BENCHMARK(BM_MoveHundredItemsAndRecount)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The names must match the registered benchmarks for a ratio to be formed. The move benchmark
    // has no floor and so no entry here.
    qvbench::RatioReporter reporter({ { "BM_ModelRead", "BM_Raptor2ParseBaseline", "model read / raptor2 parse", 2 },
        { "BM_ModelWrite", "BM_Raptor2SerialiseBaseline", "model write / raptor2 serialisation", 2 } });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
