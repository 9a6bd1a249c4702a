// The memory of the novel project (NovelProject.h, 150,000 words) open in its window with its text shown,
// beside the same text in a QTextDocument plus the project's story model, and beside LibreOffice
// converting the same text.
//
// Each figure is the peak resident set of a process of its own (this executable run again, which reports
// its VmHWM), three runs each, min and median:
// - baseline: the application and one window painted, nothing read;
// - project: the project opened through the document controller into its window, its text shown and
//   the window painted, as File > Open does, and then the whole text taken in after the first paint of
//   its start (TextStartPreview.h), the window painted again;
// - floor: the baseline's window, the text set into a QTextDocument (setPlainText) and every RDF file of
//   the project read into a story model;
// - writing window: the same project file read into a minimal Qt writing window
//   (support/MinimalWritingWindow.h: the program's menus, a toolbar, the items' tree, the whole text in a
//   QTextEdit, its visible words checked with Hunspell), shown at the project window's size, its first
//   paint awaited and the window grabbed as the project's is;
// - LibreOffice: `soffice --headless --convert-to txt` of the text file (flat ODF) under
//   /usr/bin/time -v (skipped, saying so, when either is missing).
// Goal: what the project adds to the baseline at most 1.5 times what the writing window adds to it; what
// it adds beside what the floor adds is reported.

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/factory/TextStartPreview.h"
#include "QuorvelApp/editors/texteditor/QXTextController.h"
#include "QuorvelApp/window/main/MainWindowController.h"
#include "QuorvelApp/window/main/ProjectWindows.h"

#include "QVAppKit/model/documents/QVDocumentController.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVRDF/RDFModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/window/Window.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>

#include "BenchSmoke.h"
#include "KeystrokeLatency.h"
#include "NovelProject.h"
#include "ProjectFileFloor.h"
#include "support/FirstPaint.h"
#include "support/MinimalWritingWindow.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

const int Runs = qvbench::rounds(3);
const QString MeasureOption = QStringLiteral("--peak-of");
// Every measured process's window.
const QSize WindowSize(1000, 800);

// This process's peak resident set (VmHWM), in KiB; zero when it cannot be read.
qint64 peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression line(QStringLiteral("^VmHWM:\\s*(\\d+) kB"), QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(status.read(64 * 1024))).captured(1).toLongLong();
}

// The window every measured process paints, so that each pays the same for the window system.
void paintWindow(QWidget& window)
{
    window.resize(WindowSize);
    window.show();
    benchmark::DoNotOptimize(window.grab().cacheKey());
}

// One measured process: does what `what` names with `arguments` and prints its peak; the exit status.
int measure(const QString& what, const QStringList& arguments)
{
    if (what == u"baseline") {
        QWidget window;
        paintWindow(window);
    } else if (what == u"floor" && arguments.size() == 2) {
        QWidget window;
        paintWindow(window);
        QFile text(arguments[0]);
        if (!text.open(QIODevice::ReadOnly))
            return 1;
        QTextDocument document;
        document.setPlainText(QString::fromUtf8(text.readAll()));
        std::vector<qv::Ref<RDFModel>> models;
        for (QDirIterator files(arguments[1], { QStringLiteral("*.rdf") }, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
            qv::Result<qv::Ref<RDFModel>> model = RDFModel::modelWithContentsOfURL(QUrl::fromLocalFile(files.next()));
            if (!model)
                return 1;
            models.push_back(*model);
        }
        if (models.empty() || document.characterCount() < 2)
            return 1;
    } else if (what == u"writing-window" && arguments.size() == 1) {
        const std::unique_ptr<qvbench::MinimalWritingWindow> window = qvbench::MinimalWritingWindow::open(arguments[0]);
        if (!window)
            return 1;
        QElapsedTimer clock;
        clock.start();
        qvbench::PaintsSeen paints(window->editor(), clock);
        window->show(WindowSize);
        if (!qvbench::awaitFirstPaint(paints) || window->checkedWordCount() == 0 || window->editor().document()->characterCount() < 2)
            return 1;
        benchmark::DoNotOptimize(window->window().grab().cacheKey());
    } else if (what == u"project" && arguments.size() == 2) {
        // The parent's private home (XDG_DATA_HOME) holds the working copy and the defaults.
        qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/measured.defaults")));
        QVDocumentController::shared().setDocumentShower([](qv::Document& document) { ProjectWindows::show(static_cast<QuorvelDocument&>(document)); });
        qv::Error error;
        qv::RefPtr<qv::Document> document = QVDocumentController::shared().openDocumentWithContentsOfURL(QUrl::fromLocalFile(arguments[0]), true, &error);
        auto* project = dynamic_cast<QuorvelDocument*>(document.get());
        MainWindowController* window = project ? ProjectWindows::windowForDocument(*project) : nullptr;
        if (!window)
            return 1;
        window->navigateResource(*project->model()->findResource(QStringLiteral("urn:quorvel:projectItems"))->items().first());
        window->window()->resize(WindowSize);
        benchmark::DoNotOptimize(window->window()->grab().cacheKey());
        // The pane paints the start of a long text first: the figure is of the whole text, once swapped in.
        const QXHistoryViewController* pane = window->currentEditor();
        for (QDeadlineTimer deadline(30'000); pane && pane->selectedViewController() && TextStartPreview::of(*pane->selectedViewController()) && !deadline.hasExpired();)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        benchmark::DoNotOptimize(window->window()->grab().cacheKey());
        // The figure is of the text's editor holding the whole text; anything else is no measurement.
        const auto* editor = pane ? dynamic_cast<const QXTextController*>(pane->selectedViewController()) : nullptr;
        const bool whole = editor && !TextStartPreview::of(*editor) && editor->textStorage().length() == arguments[1].toLongLong();
        if (whole)
            std::printf("peak %lld\n", peakKiB());
        else
            std::fputs("the project's text is not shown whole in its editor\n", stderr);
        window->window()->close();
        QCoreApplication::processEvents();
        ProjectWindows::releaseAll();
        return whole ? 0 : 1;
    } else {
        return 2;
    }
    std::printf("peak %lld\n", peakKiB());
    return 0;
}

// Runs a command to its end and gives its standard output and error; none when it failed.
std::optional<QByteArray> run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(600 * 1000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return std::nullopt;
    }
    return process.readAllStandardOutput() + process.readAllStandardError();
}

// The peak (KiB) a measured process of this executable reports.
std::optional<qint64> peakOfChild(const QString& what, const QStringList& arguments)
{
    const std::optional<QByteArray> output = run(QCoreApplication::applicationFilePath(), QStringList { MeasureOption, what } + arguments);
    const QRegularExpressionMatch found = QRegularExpression(QStringLiteral("peak (\\d+)")).match(QString::fromUtf8(output.value_or(QByteArray())));
    if (!found.hasMatch())
        return std::nullopt;
    return found.captured(1).toLongLong();
}

// LibreOffice's peak (KiB) converting the text, as /usr/bin/time reports it.
std::optional<qint64> peakOfLibreOffice(const QString& soffice, const QString& text)
{
    QTemporaryDir profile;
    QTemporaryDir out;
    const std::optional<QByteArray> output = run(QStringLiteral("/usr/bin/time"),
        { QStringLiteral("-v"), soffice, QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(), QStringLiteral("--headless"),
            QStringLiteral("--convert-to"), QStringLiteral("txt"), QStringLiteral("--outdir"), out.path(), text });
    const QRegularExpressionMatch found = QRegularExpression(QStringLiteral("Maximum resident set size \\(kbytes\\): (\\d+)")).match(QString::fromUtf8(output.value_or(QByteArray())));
    if (!found.hasMatch() || QDir(out.path()).entryList(QDir::Files).isEmpty())
        return std::nullopt;
    return found.captured(1).toLongLong();
}

struct Figures {
    std::vector<double> mib;
    double least() const { return mib.empty() ? 0 : *std::min_element(mib.begin(), mib.end()); }
    double median() const { return qvbench::medianAndP99(mib).first; }
};

void print(const char* label, const Figures& figures)
{
    if (figures.mib.empty())
        std::printf("%-52s skipped\n", label);
    else
        std::printf("%-52s min %7.1f MiB, median %7.1f MiB\n", label, figures.least(), figures.median());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() >= 3 && arguments[1] == MeasureOption)
        return measure(arguments[2], arguments.mid(3));

    if (qvbench::novelProject().file.isEmpty()) {
        std::fputs("the project could not be made\n", stderr);
        return 1;
    }
    // The text and story model as files of their own: unpacked from the project file.
    QTemporaryDir unpacked;
    // The text is the project's largest XML file.
    QString textFile;
    qsizetype textSize = 0;
    qvbench::unzipIntoFolder(qvbench::novelProject().file, unpacked.path(), [&](const QString& path, const QByteArray& contents) {
        if (path.endsWith(QLatin1String(".xml")) && contents.size() > textSize) {
            textFile = path;
            textSize = contents.size();
        }
    });
    const QString plainFile = unpacked.filePath(QStringLiteral("novel.txt"));
    const QString flatFile = unpacked.filePath(QStringLiteral("novel.fodt"));
    QFile plain(plainFile);
    if (textFile.isEmpty() || !QFile::copy(textFile, flatFile) || !plain.open(QIODevice::WriteOnly)
        || plain.write(qvbench::novel().builder.text->string().toUtf8()) < 0) {
        std::fputs("the project's text could not be unpacked\n", stderr);
        return 1;
    }
    plain.close();

    Figures baseline, project, floor, writingWindow, libreOffice;
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    for (int round = 0; round < Runs; ++round) {
        const auto add = [](Figures& figures, std::optional<qint64> kib) {
            if (kib)
                figures.mib.push_back(*kib / 1024.0);
        };
        add(baseline, peakOfChild(QStringLiteral("baseline"), {}));
        add(project, peakOfChild(QStringLiteral("project"), { qvbench::novelProject().file, QString::number(qvbench::novel().builder.text->length()) }));
        add(floor, peakOfChild(QStringLiteral("floor"), { plainFile, unpacked.path() }));
        add(writingWindow, peakOfChild(QStringLiteral("writing-window"), { qvbench::novelProject().file }));
        if (!soffice.isEmpty() && QFile::exists(QStringLiteral("/usr/bin/time")))
            add(libreOffice, peakOfLibreOffice(soffice, flatFile));
    }
    std::printf("peak resident set of a process of its own (%d runs; %lld words):\n", Runs, qvbench::novelProject().words);
    print("application and a painted window (baseline)", baseline);
    print("the project open, its text shown", project);
    print("the text in a QTextDocument plus the story model", floor);
    print("a minimal Qt writing window of the project", writingWindow);
    print("LibreOffice converting the text", libreOffice);
    if (soffice.isEmpty())
        std::printf("LibreOffice (soffice) is not installed: its figure is skipped\n");
    if (baseline.mib.empty() || project.mib.empty() || floor.mib.empty() || writingWindow.mib.empty()) {
        std::fputs("a measured process failed\n", stderr);
        return 1;
    }
    const double added = project.median() - baseline.median();
    const auto addedRatio = [&](const char* label, const Figures& other, double target) {
        const double otherAdded = other.median() - baseline.median();
        const double ratio = otherAdded > 0 ? added / otherAdded : 0;
        std::printf("added to the baseline, medians: project %.1f MiB, %s %.1f MiB: %.2fx", added, label, otherAdded, ratio);
        if (target > 0)
            std::printf(" (target: at most %gx) %s", target, otherAdded > 0 && ratio <= target ? "met" : "MISSED");
        std::printf("\n");
    };
    addedRatio("writing window", writingWindow, 1.5);
    addedRatio("floor (report)", floor, 0);
    if (!libreOffice.mib.empty())
        std::printf("the project open / LibreOffice converting the text, medians: %.2fx\n", project.median() / libreOffice.median());
    return 0;
}
