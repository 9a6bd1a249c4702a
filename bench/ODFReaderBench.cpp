// Reading a whole novel from flat ODF into the styled storage a project's text object holds, through
// the entry the project document reads with, against a plain libxml2 xmlTextReader pass over the same
// bytes.
//
// The novel is written by our writer: 150,000 words in 6,000 body paragraphs of 25 words, 60 chapter
// headings with outline entries, 200 comments and 100 bookmarks over words, and 10,000 italic or bold
// runs. The baseline visits every node and attribute of the same document with xmlTextReader, the
// least any streaming reader of it must do; the reader does that and builds the styled text. The
// figure we track is the ratio of the two, printed at the end of the run (target: at most 2). The host's
// speed changes under a shared machine's load, so the ratio is also taken in pairs of a read and a floor
// pass run back to back (BM_ReadNovelBesideFloor): that one is the figure to judge by.
//
// The same pairs are run over a text-heavy file (BM_ReadGeneratedNovelBesideFloor): the generated novel
// of the converter benches (BenchInputs.h, 150,000 words with little markup per character) written the
// way a project writes its texts, with its style sheet.

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVOpenDocExporter2.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/FontManager.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextStorage.h"

#include <QGuiApplication>
#include <QTimeZone>

#include "BenchRegistration.h"
#include "BenchInputs.h"
#include "BenchRatios.h"
#include "PairedRatio.h"
#include "XMLReaderFloor.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int BodyParagraphs = 6000;
constexpr int WordsPerParagraph = 25;
constexpr int Headings = 60;
constexpr int Comments = 200;
constexpr int Bookmarks = 100;
constexpr int LocalRuns = 10000;

// The novel as written, made once for the whole run.
const QByteArray& novel()
{
    static const QByteArray written = [] {
        qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
        auto text = qv::make<qv::MutableAttributedString>();
        const qv::ValueDictionary body = sheet->styleForDisplayName(QStringLiteral("Body Text"))->attributes();
        const qv::ValueDictionary heading = sheet->styleForDisplayName(QStringLiteral("Heading 1"))->attributes();
        const qv::Ref<qv::Font> font = *body.value(qv::FontAttributeName).object<qv::Font>();
        const qv::Ref<qv::Font> styled[] = { qv::FontManager::sharedFontManager().convertFontToHaveTrait(*font, qv::FontTrait::Italic),
            qv::FontManager::sharedFontManager().convertFontToHaveTrait(*font, qv::FontTrait::Bold) };
        static const char* words[] = { "the", "harbour", "lights", "flickered", "as", "Maren", "walked", "slowly", "home", "through", "rain" };
        const QDateTime date(QDate(2024, 3, 5), QTime(14, 22, 10), QTimeZone(3600));
        auto mark = [&](quint64 type, const QString& identifier, qv::Range range, const QString& note) {
            auto marker = QXTextMarker::textMarkerWithIdentifier(identifier, qv::Range(0, 0));
            marker->setTextMarkerType(type);
            if (!note.isEmpty()) {
                marker->setRepresentedObject(note);
                marker->setDate(date);
            }
            text->addAttribute(QXTextMarkerAttributeName, marker, range);
        };

        int comments = 0, bookmarks = 0, runs = 0;
        for (int p = 0; p < BodyParagraphs; ++p) {
            if (p % (BodyParagraphs / Headings) == 0) {
                const qint64 start = text->length();
                const QString title = QStringLiteral("Chapter %1").arg(p / (BodyParagraphs / Headings) + 1);
                text->appendAttributedString(qv::AttributedString::create(title + u'\n', heading));
                const qv::Range range(start, title.size() + 1);
                auto entry = qv::make<QVOutline>(range, 1);
                entry->setIdentifier(QStringLiteral("idCHAPTER%1").arg(p));
                text->addAttribute(QVOutlineElementAttributeName, entry, range);
            }
            QString paragraph;
            std::vector<qv::Range> wordRanges;
            for (int w = 0; w < WordsPerParagraph; ++w) {
                if (w)
                    paragraph += u' ';
                const qint64 start = paragraph.size();
                paragraph += QString::fromLatin1(words[(p * 7 + w) % 11]);
                wordRanges.push_back(qv::Range(start, paragraph.size() - start));
            }
            const qint64 offset = text->length();
            text->appendAttributedString(qv::AttributedString::create(paragraph + u'\n', body));
            auto at = [&](int word) { return qv::Range(offset + wordRanges[word].location, wordRanges[word].length); };
            for (int r = 0; r < 2 && runs < LocalRuns; ++r, ++runs)
                text->addAttribute(qv::FontAttributeName, styled[(p + r) % 2], at(3 + r * 10));
            if (p % (BodyParagraphs / Comments) == 7 && comments < Comments) {
                const qv::Range range(offset + wordRanges[5].location, wordRanges[7].location + wordRanges[7].length - wordRanges[5].location);
                mark(QXTextMarker::Comment, QStringLiteral("idNOTE%1").arg(comments), range, QStringLiteral("Note %1: check this.").arg(comments));
                ++comments;
            }
            if (p % (BodyParagraphs / Bookmarks) == 13 && bookmarks < Bookmarks)
                mark(QXTextMarker::Bookmark, QStringLiteral("idMARK%1").arg(bookmarks++), at(15), QString());
        }
        QVOpenDocExporter2 writer;
        auto data = writer.ODFFromAttributedString(*text, qv::Range(0, text->length()), { { QVStylesheetDocumentAttribute, sheet } });
        return data ? *data : QByteArray();
    }();
    return written;
}

// What the document must hold for the figures to mean anything.
bool checkNovel(benchmark::State& state, const QByteArray& data)
{
    const std::pair<const char*, qsizetype> counts[] = { { "<text:h ", Headings }, { "<office:annotation", Comments }, { "<text:bookmark-start ", Bookmarks } };
    for (const auto& [token, expected] : counts) {
        if (data.count(token) != expected) {
            state.SkipWithError((QStringLiteral("the novel has %1 of %2, not %3").arg(data.count(token)).arg(QString::fromLatin1(token)).arg(expected)).toUtf8().constData());
            return false;
        }
    }
    return true;
}

struct NovelRead {
    qint64 characters = 0;
    qint64 words = 0;
    QString error; // empty when the read succeeded
};

// One read the way the project document reads a text: into the styled storage, with its word count.
NovelRead readNovel(const QByteArray& data)
{
    static const qv::ValueDictionary options { { NSBaseURLDocumentOption, QUrl::fromLocalFile(QStringLiteral("/tmp/quorvel-bench/novel.fodt")) } };
    auto storage = QVStyledTextStorage::create();
    qv::ValueDictionary documentAttributes;
    qv::Error error;
    if (!OpenDocAdditions::initWithODF(*storage, data, options, &documentAttributes, &error))
        return { 0, 0, error.message().isEmpty() ? QStringLiteral("no text") : error.message() };
    return { storage->length(), storage->wordCount(), QString() };
}

void BM_ReadNovel(benchmark::State& state)
{
    const QByteArray& data = novel();
    if (!checkNovel(state, data))
        return;
    NovelRead read;
    for (auto _ : state) {
        read = readNovel(data);
        if (!read.error.isEmpty()) {
            state.SkipWithError(("the reader failed: " + read.error).toUtf8().constData());
            return;
        }
    }
    state.counters["characters"] = double(read.characters);
    state.counters["words"] = double(read.words);
    state.counters["bytes"] = double(data.size());
    state.SetBytesProcessed(state.iterations() * data.size());
}
QV_BENCHMARK(BM_ReadNovel)->Unit(benchmark::kMillisecond);

// Baseline: every node and attribute of the same bytes through libxml2's streaming reader.
void BM_Libxml2TextReaderPass(benchmark::State& state)
{
    const QByteArray& data = novel();
    if (!checkNovel(state, data))
        return;
    qint64 nodes = 0;
    for (auto _ : state) {
        const qvbench::XMLReaderPass pass = qvbench::xmlReaderPass(data, "novel.fodt");
        nodes = pass.nodes;
        benchmark::DoNotOptimize(pass.seen);
        if (!pass.ok) {
            state.SkipWithError("libxml2 could not read the novel");
            return;
        }
    }
    state.counters["nodes"] = double(nodes);
    state.SetBytesProcessed(state.iterations() * data.size());
}
QV_BENCHMARK(BM_Libxml2TextReaderPass)->Unit(benchmark::kMillisecond);

// A read and a floor pass over `data` in pairs, so that both halves of each ratio see the machine at the
// same speed.
void readBesideFloor(benchmark::State& state, const QByteArray& data)
{
    qvbench::runPairs(
        state, [&] { return readNovel(data).error.isEmpty(); },
        [&] {
            const qvbench::XMLReaderPass pass = qvbench::xmlReaderPass(data, "novel.fodt");
            benchmark::DoNotOptimize(pass.seen);
            return pass.ok;
        },
        "the reader or libxml2 failed on the novel");
    state.counters["bytes"] = double(data.size());
}

void BM_ReadNovelBesideFloor(benchmark::State& state)
{
    const QByteArray& data = novel();
    if (checkNovel(state, data))
        readBesideFloor(state, data);
}
QV_BENCHMARK(BM_ReadNovelBesideFloor)->Unit(benchmark::kMillisecond);

// The generated novel as a project writes a text: its storage with its style sheet.
const QByteArray& generatedNovel()
{
    static const QByteArray written = [] {
        const GeneratedNovel& generated = qvbench::novel();
        const std::optional<QByteArray> data = OpenDocAdditions::ODFFromRange(*generated.builder.text,
            qv::Range(0, generated.builder.text->length()), { { QVStylesheetDocumentAttribute, generated.builder.sheet } });
        return data ? *data : QByteArray();
    }();
    return written;
}

void BM_ReadGeneratedNovelBesideFloor(benchmark::State& state)
{
    const QByteArray& data = generatedNovel();
    if (data.isEmpty()) {
        state.SkipWithError("the generated novel could not be written");
        return;
    }
    readBesideFloor(state, data);
}
QV_BENCHMARK(BM_ReadGeneratedNovelBesideFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    qvbench::PairedRatioReporter reporter({ { "BM_ReadNovel", "BM_Libxml2TextReaderPass", "read into the styled storage / libxml2 xmlTextReader pass", 2 } },
        { { "BM_ReadNovelBesideFloor", "read into the styled storage / libxml2 xmlTextReader pass", 2 },
            { "BM_ReadGeneratedNovelBesideFloor", "read the generated novel into the styled storage / libxml2 xmlTextReader pass", 2 } });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
