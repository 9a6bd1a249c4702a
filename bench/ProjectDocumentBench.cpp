// Opening and saving a whole project the way the program does, beside the sum of what any program must do
// with the same files.
//
// The project: 20,000 items in 500 folders, of which 2,000 are texts of 75 words in three paragraphs
// (150,000 words in all, with italic words and one heading each); the rest are characters with a title
// and a summary. It is made once through the document and saved as a project file.
//
// Open: the document reads the project file (unpack into a working copy, manifest, story model, the
// clean-ups) and every text is read into its shared text object, as if the user opened each.
// Save: every text is open, so saving writes them all, the models and the manifest, then zips the working
// copy on the writer thread.
// Floors, measured in the same run: for opening, inflating every entry of the project file into a folder,
// raptor2 parsing the RDF files and a libxml2 xmlTextReader pass over every text; for saving, libxml2
// printing every text's tree, raptor2 serialising the RDF files' statements and deflating every entry into
// a zip file. Wall time (the zip runs on another thread); each case runs three times and its least time
// counts, on both sides alike: on a shared machine, single runs of about a second moved by up to half
// their time with the neighbours' load. The ratios to the sums are printed at the end, the open's with its goal: at most twice its
// floors.

#include "QuorvelApp/model/document/ProjectFolders.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/styles/QVStyle.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/FontManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "BenchRegistration.h"
#include "BenchRatios.h"
#include "BenchSmoke.h"
#include "ProjectFileFloor.h"
#include "ProjectMaking.h"
#include "XMLReaderFloor.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <raptor2.h>

#include <memory>

namespace {

constexpr int ItemsPerFolder = 40;
constexpr int TextEvery = 10; // 2,000 texts in 500 folders

// The smoke run opens and saves a tenth of the project: the same paths, once, in a debug build.
int folders() { return qvbench::smoke() ? 50 : 500; }
constexpr int ParagraphsPerText = 3;
constexpr int WordsPerParagraph = 25;

const QString ProjectItemsURI = QStringLiteral("urn:quorvel:projectItems");

struct Project {
    QTemporaryDir home; // the application-support folder, so working copies stay in here
    QString file;
    qint64 texts = 0;
    qint64 words = 0;
};

qv::Ref<QVStyledTextStorage> makeText(int number, const QVStylesheet& sheet)
{
    static const char* vocabulary[] = { "the", "harbour", "lights", "flickered", "as", "Maren", "walked", "slowly", "home", "through", "rain" };
    const qv::ValueDictionary body = sheet.styleForDisplayName(QStringLiteral("Body Text"))->attributes();
    const qv::ValueDictionary heading = sheet.styleForDisplayName(QStringLiteral("Heading 1"))->attributes();
    const qv::Ref<qv::Font> font = *body.value(qv::FontAttributeName).object<qv::Font>();
    const qv::Ref<qv::Font> italic = *qv::FontManager::sharedFontManager().convertFontToHaveTrait(*font, qv::FontTrait::Italic);
    qv::Ref<QVStyledTextStorage> text = QVStyledTextStorage::create();
    text->replaceCharactersInRange({ 0, 0 }, QStringLiteral("Scene %1\n").arg(number), heading);
    for (int p = 0; p < ParagraphsPerText; ++p) {
        QString paragraph;
        qv::Range emphasis;
        for (int w = 0; w < WordsPerParagraph; ++w) {
            if (w)
                paragraph += u' ';
            const qint64 start = paragraph.size();
            paragraph += QString::fromLatin1(vocabulary[(number * 7 + p * 3 + w) % 11]);
            if (w == 9)
                emphasis = { start, paragraph.size() - start };
        }
        const qint64 offset = text->length();
        text->replaceCharactersInRange({ offset, 0 }, paragraph + u'\n', body);
        text->addAttribute(qv::FontAttributeName, italic, { offset + emphasis.location, emphasis.length });
    }
    return text;
}

Project& project()
{
    static const std::unique_ptr<Project> made = [] {
        auto made = std::make_unique<Project>();
        qputenv("XDG_DATA_HOME", made->home.path().toUtf8());
        made->file = made->home.path() + QStringLiteral("/Novel.quorv");
        auto document = qv::make<QuorvelDocument>();
        qv::Error error;
        const QString folder = document->temporaryDirectoryForURL(QUrl::fromLocalFile(made->file), &error);
        if (folder.isEmpty() || !(document->setTemporaryDirectory(folder), document->createEmptyProjectInArchiveDirectory(folder, &error)))
            return std::unique_ptr<Project>();
        document->cleanUp().ensureProjectResources();
        RDFModel& model = *document->model();
        const qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
        qv::Ref<RDFResource> root = model.createResource(ProjectItemsURI, RDFSeqClass);
        int number = 0;
        for (int f = 0; f < folders(); ++f) {
            qv::Ref<RDFResource> container = model.createResource(QString(), RDFSeqClass);
            container->setTitle(QStringLiteral("Part %1").arg(f + 1));
            root->addItem(container);
            for (int i = 0; i < ItemsPerFolder; ++i, ++number) {
                if (number % TextEvery == 0) {
                    const qv::Ref<QVStyledTextStorage> text = makeText(number, *sheet);
                    if (!qvbench::addTextFile(*document, *container, QStringLiteral("scene-%1.xml").arg(number), QStringLiteral("Scene %1").arg(number), text.ptr(), sheet))
                        return std::unique_ptr<Project>();
                    ++made->texts;
                    made->words += ParagraphsPerText * WordsPerParagraph + 2;
                } else {
                    qv::Ref<RDFResource> item = model.createResource(QString(), QVCharacterClass);
                    item->setTitle(QStringLiteral("Character %1").arg(number));
                    item->setValueForKey(QStringLiteral("Someone the story meets in part %1.").arg(f + 1), QStringLiteral("summary"));
                    container->addItem(item);
                }
            }
        }
        const bool saved = qvbench::saveAndClose(*document, made->file);
        return saved ? std::move(made) : std::unique_ptr<Project>();
    }();
    return *made;
}

bool haveProject(benchmark::State& state)
{
    if (project().file.isEmpty() || !QFile::exists(project().file)) {
        state.SkipWithError("the project could not be made");
        return false;
    }
    return true;
}

// Opens the project file and reads every text into its shared object; the number of texts read.
qint64 openProjectAndTexts(qv::RefPtr<QuorvelDocument>& document)
{
    auto opened = qv::make<QuorvelDocument>();
    if (!opened->initWithContentsOfURL(QUrl::fromLocalFile(project().file), QVProjectDocumentType, nullptr))
        return -1;
    document = qv::RefPtr<QuorvelDocument>(opened.ptr());
    qint64 texts = 0;
    for (const auto& item : opened->model()->resourcesOfType(QVNoteClass)) {
        if (opened->textObjects().styledTextObjectForURL(item->URL()))
            ++texts;
    }
    return texts;
}

void BM_OpenProject(benchmark::State& state)
{
    if (!haveProject(state))
        return;
    qint64 texts = 0;
    for (auto _ : state) {
        qv::RefPtr<QuorvelDocument> document;
        texts = openProjectAndTexts(document);
        state.PauseTiming();
        if (document)
            document->close();
        state.ResumeTiming();
        if (texts != project().texts) {
            state.SkipWithError("the project did not open with all its texts");
            return;
        }
    }
    state.counters["texts"] = double(texts);
    state.counters["words"] = double(project().words);
}
QV_BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

void BM_SaveProject(benchmark::State& state)
{
    if (!haveProject(state))
        return;
    qv::RefPtr<QuorvelDocument> document;
    if (openProjectAndTexts(document) != project().texts) {
        state.SkipWithError("the project did not open with all its texts");
        return;
    }
    const QUrl target = QUrl::fromLocalFile(project().home.path() + QStringLiteral("/Saved.quorv"));
    for (auto _ : state) {
        bool saved = false;
        document->saveToURL(target, QVProjectDocumentType, qv::SaveOperationType::SaveTo, [&](const std::optional<qv::Error>& failure) { saved = !failure; });
        document->waitForPendingSave();
        if (!saved) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    document->close();
}
QV_BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

// ---- Floors ----

struct Entry {
    QString name;
    QByteArray contents;
};

// Every file of the project file, read once.
const std::vector<Entry>& entries()
{
    static const std::vector<Entry> read = [] {
        std::vector<Entry> files;
        unzFile zip = unzOpen64(QFile::encodeName(project().file).constData());
        for (int status = zip ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE; status == UNZ_OK; status = unzGoToNextFile(zip)) {
            char name[1024];
            unz_file_info64 info;
            if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
                break;
            QByteArray contents(qsizetype(info.uncompressed_size), Qt::Uninitialized);
            const int got = contents.isEmpty() ? 0 : unzReadCurrentFile(zip, contents.data(), unsigned(contents.size()));
            unzCloseCurrentFile(zip);
            if (got == int(contents.size()) && !QByteArray(name).endsWith('/'))
                files.push_back({ QString::fromUtf8(name), contents });
        }
        if (zip)
            unzClose(zip);
        return files;
    }();
    return read;
}

template<typename Visit>
void forEachEntry(const char* suffix, Visit&& visit)
{
    for (const Entry& entry : entries()) {
        if (entry.name.endsWith(QLatin1String(suffix)))
            visit(entry);
    }
}

// Inflating every entry into a new folder.
void BM_FloorUnzip(benchmark::State& state)
{
    if (!haveProject(state))
        return;
    qint64 files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder(project().home.path() + QStringLiteral("/unzipXXXXXX"));
        state.ResumeTiming();
        files = qvbench::unzipIntoFolder(project().file, folder.path());
        state.PauseTiming();
        folder.remove();
        state.ResumeTiming();
    }
    state.counters["files"] = double(files);
}
QV_BENCHMARK(BM_FloorUnzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

void raptorParse(raptor_world* world, const Entry& entry, void* context, raptor_statement_handler handler)
{
    raptor_parser* parser = raptor_new_parser(world, "rdfxml");
    raptor_parser_set_statement_handler(parser, context, handler);
    raptor_uri* base = raptor_new_uri(world, reinterpret_cast<const unsigned char*>("file:///bench/copy/model.rdf"));
    raptor_parser_parse_start(parser, base);
    const QByteArray& data = entry.contents;
    for (qsizetype offset = 0; offset < data.size(); offset += 64 * 1024) {
        const qsizetype length = std::min<qsizetype>(64 * 1024, data.size() - offset);
        raptor_parser_parse_chunk(parser, reinterpret_cast<const unsigned char*>(data.constData() + offset), size_t(length), offset + length >= data.size());
    }
    raptor_free_uri(base);
    raptor_free_parser(parser);
}

void BM_FloorParseModels(benchmark::State& state)
{
    if (!haveProject(state))
        return;
    qint64 statements = 0;
    for (auto _ : state) {
        statements = 0;
        raptor_world* world = raptor_new_world();
        raptor_world_open(world);
        forEachEntry(".rdf", [&](const Entry& entry) {
            raptorParse(world, entry, &statements, [](void* count, raptor_statement*) { ++*static_cast<qint64*>(count); });
        });
        raptor_free_world(world);
    }
    state.counters["statements"] = double(statements);
}
QV_BENCHMARK(BM_FloorParseModels)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

void BM_FloorReadTexts(benchmark::State& state)
{
    if (!haveProject(state))
        return;
    qint64 texts = 0;
    for (auto _ : state) {
        texts = 0;
        size_t seen = 0;
        forEachEntry(".xml", [&](const Entry& entry) {
            seen += qvbench::xmlReaderPass(entry.contents, "text.xml").seen;
            ++texts;
        });
        benchmark::DoNotOptimize(seen);
    }
    state.counters["texts"] = double(texts);
}
QV_BENCHMARK(BM_FloorReadTexts)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

void BM_FloorPrintTexts(benchmark::State& state)
{
    if (!haveProject(state))
        return;
    std::vector<xmlDocPtr> trees;
    forEachEntry(".xml", [&](const Entry& entry) {
        if (xmlDocPtr tree = xmlReadMemory(entry.contents.constData(), int(entry.contents.size()), "text.xml", "UTF-8", XML_PARSE_NONET))
            trees.push_back(tree);
    });
    for (auto _ : state) {
        for (xmlDocPtr tree : trees) {
            xmlChar* buffer = nullptr;
            int size = 0;
            xmlDocDumpFormatMemoryEnc(tree, &buffer, &size, "UTF-8", 1);
            benchmark::DoNotOptimize(buffer);
            xmlFree(buffer);
        }
    }
    for (xmlDocPtr tree : trees)
        xmlFreeDoc(tree);
    state.counters["texts"] = double(trees.size());
}
QV_BENCHMARK(BM_FloorPrintTexts)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

void BM_FloorSerialiseModels(benchmark::State& state)
{
    if (!haveProject(state))
        return;
    raptor_world* world = raptor_new_world();
    raptor_world_open(world);
    std::vector<std::vector<raptor_statement*>> models;
    forEachEntry(".rdf", [&](const Entry& entry) {
        models.emplace_back();
        raptorParse(world, entry, &models.back(), [](void* list, raptor_statement* statement) {
            static_cast<std::vector<raptor_statement*>*>(list)->push_back(raptor_statement_copy(statement));
        });
    });
    for (auto _ : state) {
        for (const auto& statements : models) {
            raptor_serializer* serializer = raptor_new_serializer(world, "rdfxml-abbrev");
            raptor_serializer_set_option(serializer, RAPTOR_OPTION_RELATIVE_URIS, nullptr, 1);
            raptor_uri* base = raptor_new_uri(world, reinterpret_cast<const unsigned char*>("file:///bench/copy/model.rdf"));
            void* output = nullptr;
            size_t length = 0;
            raptor_serializer_start_to_string(serializer, base, &output, &length);
            for (raptor_statement* statement : statements)
                raptor_serializer_serialize_statement(serializer, statement);
            raptor_serializer_serialize_end(serializer);
            raptor_free_serializer(serializer);
            raptor_free_uri(base);
            raptor_free_memory(output);
        }
    }
    for (const auto& statements : models) {
        for (raptor_statement* statement : statements)
            raptor_free_statement(statement);
    }
    raptor_free_world(world);
}
QV_BENCHMARK(BM_FloorSerialiseModels)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

void BM_FloorZip(benchmark::State& state)
{
    if (!haveProject(state))
        return;
    const QByteArray file = QFile::encodeName(project().home.path() + QStringLiteral("/floor.zip"));
    for (auto _ : state) {
        zipFile zip = zipOpen64(file.constData(), APPEND_STATUS_CREATE);
        for (const Entry& entry : entries()) {
            zip_fileinfo info {};
            const QByteArray name = entry.name.toUtf8();
            zipOpenNewFileInZip64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0);
            zipWriteInFileInZip(zip, entry.contents.constData(), unsigned(entry.contents.size()));
            zipCloseFileInZip(zip);
        }
        zipClose(zip, nullptr);
    }
    state.counters["files"] = double(entries().size());
}
QV_BENCHMARK(BM_FloorZip)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    qvbench::SumRatioReporter reporter({}, { { "BM_OpenProject", { "BM_FloorUnzip", "BM_FloorParseModels", "BM_FloorReadTexts" }, "open the project and its texts / sum of floors", 2 }, { "BM_SaveProject", { "BM_FloorPrintTexts", "BM_FloorSerialiseModels", "BM_FloorZip" }, "save the project / sum of floors" } });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
