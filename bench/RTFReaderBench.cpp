// Reading a whole novel from RTF, beside pandoc reading the same file to plain text and beside our flat
// ODF reader reading the same novel.
//
// The novel: 150,000 words in 6,000 body paragraphs of 25 words, 60 chapter headings and 12,000 italic or
// bold words, in the default style sheet, written once by our RTF writer and once by our flat ODF writer.
// Our reader runs the import path (bytes to a styled text storage with its document attributes). pandoc
// runs as the program a user would run ("pandoc -f rtf -t plain"), reading the file from disk; its time
// is wall time, so every figure here is wall time. The figures we track are printed at the end: our
// reader against pandoc (target: at least 10x faster) and against our flat ODF reader.

#include "QVAppKit/odf/ODFDocumentAttributes.h"
#include "QVAppKit/odf/QVOpenDocExporter2.h"
#include "QVAppKit/odf/QVTextStorageODFAdditions.h"
#include "QVWP/converters/rtf/QVRTFImport.h"
#include "QVWP/converters/rtf/QVRTFWriter.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/FontManager.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextStorage.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

constexpr int BodyParagraphs = 6000;
constexpr int WordsPerParagraph = 25;
constexpr int Headings = 60;

struct Novel {
    QByteArray rtf;
    QByteArray odf;
    QString rtfPath;
};

const Novel& novel()
{
    static const Novel written = [] {
        qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
        auto text = qv::make<qv::MutableAttributedString>();
        const qv::ValueDictionary body = sheet->styleForDisplayName(QStringLiteral("Body Text"))->attributes();
        const qv::ValueDictionary heading = sheet->styleForDisplayName(QStringLiteral("Heading 1"))->attributes();
        const qv::Ref<qv::Font> font = *body.value(qv::FontAttributeName).object<qv::Font>();
        const qv::Ref<qv::Font> styled[] = { qv::FontManager::sharedFontManager().convertFontToHaveTrait(*font, qv::FontTrait::Italic),
            qv::FontManager::sharedFontManager().convertFontToHaveTrait(*font, qv::FontTrait::Bold) };
        static const char* words[] = { "the", "harbour", "lights", "flickered", "as", "Maren", "walked", "slowly", "home", "through", "rain" };
        for (int p = 0; p < BodyParagraphs; ++p) {
            if (p % (BodyParagraphs / Headings) == 0)
                text->appendString(QStringLiteral("Chapter %1\n").arg(p / (BodyParagraphs / Headings) + 1), heading);
            const qint64 offset = text->length();
            QString paragraph;
            qint64 marked[2] = { 0, 0 };
            for (int w = 0; w < WordsPerParagraph; ++w) {
                if (w)
                    paragraph += u' ';
                if (w == 3 || w == 13)
                    marked[w == 13] = paragraph.size();
                paragraph += QString::fromLatin1(words[(p * 7 + w) % 11]);
            }
            text->appendString(paragraph + u'\n', body);
            for (int r = 0; r < 2; ++r)
                text->addAttribute(qv::FontAttributeName, styled[(p + r) % 2], qv::Range(offset + marked[r], 4));
        }
        const qv::ValueDictionary attributes { { QVStylesheetDocumentAttribute, sheet } };
        Novel novel;
        novel.rtf = QVRTFWriter::dataFromAttributedString(*text, &attributes).value_or(QByteArray());
        QVOpenDocExporter2 writer;
        novel.odf = writer.ODFFromAttributedString(*text, qv::Range(0, text->length()), attributes).value_or(QByteArray());
        static QTemporaryDir folder;
        novel.rtfPath = folder.filePath(QStringLiteral("novel.rtf"));
        QFile file(novel.rtfPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(novel.rtf);
        return novel;
    }();
    return written;
}

void BM_ReadRTFNovel(benchmark::State& state)
{
    const Novel& data = novel();
    qint64 characters = 0;
    for (auto _ : state) {
        qv::ValueDictionary attributes;
        qv::Error error;
        qv::RefPtr<QVStyledTextStorage> storage = RTFAdditions::initWithQVRTF(data.rtf, &attributes, &error);
        if (!storage) {
            state.SkipWithError(("the reader failed: " + error.localizedFailureReason()).toUtf8().constData());
            return;
        }
        characters = storage->length();
    }
    state.counters["characters"] = double(characters);
    state.counters["bytes"] = double(data.rtf.size());
    state.SetBytesProcessed(state.iterations() * data.rtf.size());
}
BENCHMARK(BM_ReadRTFNovel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor from outside: pandoc reading the same file to plain text.
void BM_PandocRTFToPlain(benchmark::State& state)
{
    const Novel& data = novel();
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty()) {
        state.SkipWithError("pandoc is not installed (scripts/setup installs it)");
        return;
    }
    qint64 characters = 0;
    for (auto _ : state) {
        QProcess process;
        process.start(pandoc, { QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"), QStringLiteral("plain"), data.rtfPath });
        if (!process.waitForFinished(600000) || process.exitCode() != 0) {
            state.SkipWithError("pandoc failed to read the novel");
            return;
        }
        characters = process.readAllStandardOutput().size();
    }
    state.counters["output bytes"] = double(characters);
    state.SetBytesProcessed(state.iterations() * data.rtf.size());
}
BENCHMARK(BM_PandocRTFToPlain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Our own reader of the native format on the same novel.
void BM_ReadODFNovel(benchmark::State& state)
{
    const Novel& data = novel();
    const qv::ValueDictionary options { { NSBaseURLDocumentOption, QUrl::fromLocalFile(QStringLiteral("/tmp/quorvel-bench/novel.fodt")) } };
    qint64 characters = 0;
    for (auto _ : state) {
        auto storage = qv::TextStorage::create();
        qv::ValueDictionary documentAttributes;
        qv::Error error;
        if (!OpenDocAdditions::initWithODF(*storage, data.odf, options, &documentAttributes, &error)) {
            state.SkipWithError("the flat ODF reader failed");
            return;
        }
        characters = storage->length();
    }
    state.counters["characters"] = double(characters);
    state.counters["bytes"] = double(data.odf.size());
}
BENCHMARK(BM_ReadODFNovel)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const auto [entry, inserted] = m_times.emplace(run.run_name.function_name, run.GetAdjustedRealTime());
            if (!inserted)
                entry->second = std::min(entry->second, run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto ours = m_times.find("BM_ReadRTFNovel");
        if (ours == m_times.end() || ours->second <= 0)
            return;
        if (const auto pandoc = m_times.find("BM_PandocRTFToPlain"); pandoc != m_times.end())
            std::printf("pandoc -t plain / our RTF reader: %.1fx wall time (target: at least 10x)\n", pandoc->second / ours->second);
        if (const auto odf = m_times.find("BM_ReadODFNovel"); odf != m_times.end())
            std::printf("our RTF reader / our flat ODF reader: %.2fx wall time\n", ours->second / odf->second);
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
