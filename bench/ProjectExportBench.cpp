// Exporting a 150,000-word project (the novel of BenchInputs.h, one text per chapter) the way File ▸
// Export… does: every chapter checked and handed to the ePub export controller (one book) and to the file
// export controller as Rich Text (one file per chapter into a chosen folder). Each beside pandoc turning
// the same novel, written once as Markdown, into an ePub and into an RTF file, in the same run. pandoc
// runs as its own process, so the ratios are of wall time. Target: ours at least three times faster.

#include "BenchRegistration.h"
#include "BenchInputs.h"
#include "BenchRatios.h"
#include "ProjectMaking.h"

#include "QuorvelApp/model/export/ProjectExport.h"
#include "QuorvelApp/window/export/QXEPubExportController.h"
#include "QuorvelApp/window/export/QXFileExportController.h"

#include "QVWP/converters/QVConverterRegistry.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/text/FileWrapper.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace {

using qvbench::novel;

const QString BookTitle = QStringLiteral("The Long Harbour");

struct Project {
    QTemporaryDir home; // the application-support folder, the user defaults and the exports
    qv::RefPtr<QuorvelDocument> document;
    QList<qv::Ref<QXExportItem>> chapters; // checked, in order
    QString markdown; // the same novel for pandoc
};

// The novel cut at its chapter headings, each chapter a text of the project.
std::unique_ptr<Project> makeProject()
{
    auto made = std::make_unique<Project>();
    qputenv("XDG_DATA_HOME", made->home.path().toUtf8());
    qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(made->home.filePath(QStringLiteral("bench.defaults"))));
    made->document = qv::make<QuorvelDocument>();
    qv::Error error;
    if (!made->document->makeBlankProject(&error))
        return nullptr;
    QuorvelDocument& document = *made->document;
    RDFResource& root = *document.model()->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
    const qv::AttributedString& text = *novel().builder.text;
    const QString string = text.string();
    QList<qint64> starts;
    for (qint64 at = 0; at >= 0 && at < string.size(); at = string.indexOf(QStringLiteral("\nChapter "), at)) {
        starts.append(at == 0 ? 0 : at + 1);
        at += 1;
    }
    starts.append(string.size());
    for (qsizetype chapter = 0; chapter + 1 < starts.size(); ++chapter) {
        // The chapter without the line break that ends it: a text file ends with its last paragraph.
        const qint64 end = starts[chapter + 1] - (chapter + 2 < starts.size() ? 1 : 0);
        const qv::Ref<qv::AttributedString> part = text.attributedSubstringFromRange(qv::Range(starts[chapter], end - starts[chapter]));
        const QString title = QStringLiteral("Chapter %1").arg(chapter + 1);
        if (!qvbench::addTextFile(document, root, QStringLiteral("chapter-%1.xml").arg(chapter + 1), title, part.ptr(), novel().builder.sheet))
            return nullptr;
    }
    for (const qv::Ref<RDFResource>& item : root.items()) {
        qv::Ref<QXExportItem> chapter = ProjectExport::of(document).exportItemForResource(*item);
        chapter->setSelectionState(QXExportItem::On);
        made->chapters.append(chapter);
    }
    qv::ValueDictionary attributes = novel().builder.documentAttributes();
    attributes.insert(QStringLiteral("Title"), BookTitle);
    const auto markdown = QVConverterRegistry::shared().write(QStringLiteral("net.daringfireball.markdown"), text, attributes);
    QFile source(made->home.filePath(QStringLiteral("novel.md")));
    if (!markdown || !source.open(QIODevice::WriteOnly) || source.write((*markdown)->regularFileContents()) < 0)
        return nullptr;
    made->markdown = source.fileName();
    return made;
}

Project* project()
{
    static const std::unique_ptr<Project> made = makeProject();
    return made.get();
}

Project* haveProject(benchmark::State& state)
{
    Project* made = project();
    if (!made)
        state.SkipWithError("the project could not be made");
    return made;
}

void BM_ExportProjectAsEPub(benchmark::State& state)
{
    Project* made = haveProject(state);
    if (!made)
        return;
    const QString book = made->home.filePath(QStringLiteral("export.epub"));
    for (auto _ : state) {
        qv::Ref<QXEPubExportController> controller = qv::make<QXEPubExportController>(made->document.get());
        controller->setExportFormatExtension(QStringLiteral("epub"));
        controller->setExportableItems(made->chapters);
        controller->setPublicationTitle(BookTitle);
        controller->setPublicationAuthor(QStringLiteral("Ann Lee"));
        if (qv::Result<void> exported = controller->exportToURL(book); !exported) {
            state.SkipWithError(exported.error().message().toUtf8().constData());
            return;
        }
    }
    state.counters["bytes"] = double(QFileInfo(book).size());
    state.counters["words"] = double(novel().words);
}
QV_BENCHMARK(BM_ExportProjectAsEPub)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_ExportProjectAsRTF(benchmark::State& state)
{
    Project* made = haveProject(state);
    if (!made)
        return;
    qint64 files = 0;
    for (auto _ : state) {
        // A new folder each time, so no file is there to be asked about.
        state.PauseTiming();
        const QString folder = made->home.filePath(QStringLiteral("rtf"));
        QDir(folder).removeRecursively();
        state.ResumeTiming();
        qv::Ref<QXFileExportController> controller = qv::make<QXFileExportController>(made->document.get());
        controller->setExportFormatExtension(QStringLiteral("rtf"));
        controller->setExportableItems(made->chapters);
        if (qv::Result<void> exported = controller->exportToDirectory(folder); !exported) {
            state.SkipWithError(exported.error().message().toUtf8().constData());
            return;
        }
        files = QDir(folder).entryList(QDir::Files).size();
    }
    if (files != made->chapters.size())
        state.SkipWithError("not every chapter was exported");
    state.counters["files"] = double(files);
}
QV_BENCHMARK(BM_ExportProjectAsRTF)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

// Floors: pandoc turning the Markdown of the same novel into an ePub, and into a standalone RTF file.
void pandocFloor(benchmark::State& state, const QString& output, const QStringList& options)
{
    Project* made = haveProject(state);
    const std::optional<QString> pandoc = made ? qvbench::requireTool(state, QStringLiteral("pandoc")) : std::nullopt;
    if (!pandoc)
        return;
    const QStringList arguments = QStringList { QStringLiteral("-f"), QStringLiteral("markdown"), QStringLiteral("--metadata"), QStringLiteral("title=") + BookTitle }
        + options + QStringList { QStringLiteral("-o"), made->home.filePath(output), made->markdown };
    for (auto _ : state) {
        if (!qvbench::runTool(state, *pandoc, arguments))
            return;
    }
}

void BM_PandocMarkdownToEPub(benchmark::State& state)
{
    pandocFloor(state, QStringLiteral("pandoc.epub"), {});
}
QV_BENCHMARK(BM_PandocMarkdownToEPub)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_PandocMarkdownToRTF(benchmark::State& state)
{
    pandocFloor(state, QStringLiteral("pandoc.rtf"), { QStringLiteral("-s") });
}
QV_BENCHMARK(BM_PandocMarkdownToRTF)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    qvbench::RatioReporter reporter({
        { "BM_ExportProjectAsEPub", "BM_PandocMarkdownToEPub", "ePub export of the project / pandoc Markdown to ePub", 1.0 / 3, true },
        { "BM_ExportProjectAsRTF", "BM_PandocMarkdownToRTF", "RTF export of the project / pandoc Markdown to RTF", 1.0 / 3, true },
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
