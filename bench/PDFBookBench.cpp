// A 150,000-word novel built into a 6 × 9 inch PDF book, beside LibreOffice converting the same text to
// PDF. Each side runs in a process of its own under /usr/bin/time -v, which gives its wall time and its
// peak resident set; both read the same flat ODF file the bench writes first.
//
// - book: the text read as a project text is read (into the styled storage), put into a book of one item
//   on 6 × 9 inch pages with the edition's margins, built (laid out, printed and assembled with its boxes
//   and bookmarks) and written;
// - LibreOffice: `soffice --headless --convert-to pdf` of the file (skipped, saying so, when soffice or
//   /usr/bin/time is missing).
// Goals: the book at least 3 times faster, with at most half the peak memory.

#include "QuorvelApp/model/pdfbook/QXPDFEdition.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionBuild.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionRoles.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionTextRenderer.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/RegularFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "BenchInputs.h"
#include "BenchSmoke.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

const int Runs = qvbench::rounds(3);
const QString BuildOption = QStringLiteral("--build-book");

// The child: the file read into a book of one item, built and written to `output`; the exit status.
int buildBook(const QString& input, const QString& output)
{
    const qv::Result<QByteArray> data = qv::RegularFile::read(input);
    if (!data)
        return 1;
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    qv::ValueDictionary attributes;
    qv::Error error;
    const qv::ValueDictionary options { { NSBaseURLDocumentOption, QUrl::fromLocalFile(input) } };
    if (!OpenDocAdditions::initWithODF(*storage, *data, options, &attributes, &error))
        return 1;
    qv::Ref<QXStyledTextObject> text = qv::make<QXStyledTextObject>();
    text->setTextStorage(qv::RefPtr<qv::TextStorage>(storage.ptr()));
    text->setDocumentAttributes(attributes);

    qv::Ref<QXPDFEdition> edition = qv::make<QXPDFEdition>();
    edition->setTitle(QStringLiteral("Novel"));
    qv::Ref<QVPageLayout> layout = edition->pageLayout()->copy();
    layout->setPageSize(QSizeF(432, 648));
    edition->setPageLayout(layout);
    qv::Ref<QXPDFEditionItem> item = QXPDFEditionItem::createWithDictionaryRepresentation({});
    item->setTitle(QStringLiteral("Novel"));
    item->setRole(QXPDFEditionRoles::TextRole);
    item->setPdfEdition(edition.ptr());
    item->setStyledTextObject(text);
    edition->setItems({ item });

    QXPDFEditionTextRenderer renderer;
    QXPDFEditionBuild build(*edition, renderer);
    const qv::Result<QXPDFEditionBuild::Outcome> built = build.rebuild();
    if (!built || *built != QXPDFEditionBuild::Outcome::Built || !edition->pdfData())
        return 1;
    std::printf("pages %zu\n", build.pageNumbers().size());
    return qv::AtomicFile::write(output, *edition->pdfData()) ? 0 : 1;
}

struct Measured {
    double seconds = 0;
    double mib = 0;
    QString output;
};

// A command run under /usr/bin/time -v: its wall time and peak, when it ran to success and wrote `output`.
std::optional<Measured> timed(const QString& program, const QStringList& arguments, const QString& output)
{
    QFile::remove(output);
    QProcess process;
    process.start(QStringLiteral("/usr/bin/time"), QStringList { QStringLiteral("-v"), program } + arguments);
    if (!process.waitForFinished(1800 * 1000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().right(2000).constData());
        return std::nullopt;
    }
    const QString report = QString::fromUtf8(process.readAllStandardError());
    const QString printed = QString::fromUtf8(process.readAllStandardOutput());
    const QRegularExpressionMatch peak = QRegularExpression(QStringLiteral("Maximum resident set size \\(kbytes\\): (\\d+)")).match(report);
    const QRegularExpressionMatch wall = QRegularExpression(QStringLiteral("Elapsed \\(wall clock\\) time \\(h:mm:ss or m:ss\\): (?:(\\d+):)?(\\d+):([\\d.]+)")).match(report);
    if (!peak.hasMatch() || !wall.hasMatch() || QFileInfo(output).size() == 0)
        return std::nullopt;
    const double seconds = wall.captured(1).toDouble() * 3600 + wall.captured(2).toDouble() * 60 + wall.captured(3).toDouble();
    return Measured { seconds, peak.captured(1).toDouble() / 1024.0, printed };
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void print(const char* label, const std::vector<Measured>& runs)
{
    if (runs.empty()) {
        std::printf("%-40s skipped\n", label);
        return;
    }
    std::vector<double> seconds, mib;
    for (const Measured& run : runs) {
        seconds.push_back(run.seconds);
        mib.push_back(run.mib);
    }
    std::printf("%-40s wall min %7.2f s, median %7.2f s; peak min %7.1f MiB, median %7.1f MiB\n", label, *std::min_element(seconds.begin(), seconds.end()),
        median(seconds), *std::min_element(mib.begin(), mib.end()), median(mib));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 4 && arguments[1] == BuildOption)
        return buildBook(arguments[2], arguments[3]);

    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("novel.fodt"));
    const GeneratedNovel& novel = qvbench::novel();
    const std::optional<QByteArray> flat = OpenDocAdditions::ODFFromRange(*novel.builder.text, { 0, novel.builder.text->length() },
        qv::ValueDictionary { { QVStylesheetDocumentAttribute, qv::Value(novel.builder.sheet) } });
    if (!flat || !qv::AtomicFile::write(input, *flat)) {
        std::fputs("the novel could not be written\n", stderr);
        return 1;
    }
    if (!QFile::exists(QStringLiteral("/usr/bin/time"))) {
        std::fputs("/usr/bin/time is not installed\n", stderr);
        return 1;
    }
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    std::vector<Measured> book, libreOffice;
    for (int round = 0; round < Runs; ++round) {
        if (std::optional<Measured> run = timed(QCoreApplication::applicationFilePath(), { BuildOption, input, folder.filePath(QStringLiteral("book.pdf")) },
                folder.filePath(QStringLiteral("book.pdf"))))
            book.push_back(*run);
        if (!soffice.isEmpty()) {
            QTemporaryDir profile;
            if (std::optional<Measured> run = timed(soffice,
                    { QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(), QStringLiteral("--headless"),
                        QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), folder.path(), input },
                    folder.filePath(QStringLiteral("novel.pdf"))))
                libreOffice.push_back(*run);
        }
    }
    std::printf("a %lld-word novel into a PDF, each in a process of its own (%d runs):\n", qlonglong(novel.words), Runs);
    print("the 6 x 9 book built", book);
    if (!book.empty())
        std::printf("the book has %s\n", qPrintable(book.back().output.trimmed()));
    print("LibreOffice converting the text to PDF", libreOffice);
    if (book.empty()) {
        std::fputs("the book could not be built\n", stderr);
        return 1;
    }
    // Without its floor the benchmark measured nothing it can judge: that is a failure, not a skip.
    if (libreOffice.empty()) {
        std::fputs(soffice.isEmpty() ? "LibreOffice (soffice) is not installed: the floor could not be measured\n"
                                     : "LibreOffice could not convert the text: the floor could not be measured\n",
            stderr);
        return 1;
    }
    std::vector<double> bookSeconds, bookMiB, officeSeconds, officeMiB;
    for (const Measured& run : book) {
        bookSeconds.push_back(run.seconds);
        bookMiB.push_back(run.mib);
    }
    for (const Measured& run : libreOffice) {
        officeSeconds.push_back(run.seconds);
        officeMiB.push_back(run.mib);
    }
    const double speed = median(officeSeconds) / median(bookSeconds);
    const double memory = median(bookMiB) / median(officeMiB);
    std::printf("LibreOffice's time / the book's, medians: %.2fx (target: at least 3x) %s\n", speed, speed >= 3 ? "met" : "MISSED");
    std::printf("the book's peak / LibreOffice's, medians: %.2fx (target: at most 0.5x) %s\n", memory, memory <= 0.5 ? "met" : "MISSED");
    return 0;
}
