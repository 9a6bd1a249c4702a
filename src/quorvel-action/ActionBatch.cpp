/*
 * Converts a list of files and returns 0 when nothing was refused or failed, 1 otherwise. The run
 * first drops inputs whose outputs would share a name, then checks the output folder, and then
 * converts the rest in this process or splits them among child processes of the same program. A
 * child takes the in-process path, writes paths and notes to standard output and marks finished
 * files on standard error; the parent passes the text on and turns the marks into progress.
 */
#include "ActionBatch.h"

#include "ActionRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTextStream>
#include <QThread>

namespace ActionBatch {

namespace {

// A worker tells its parent that one more file is done with this line on standard error.
const QByteArray doneLine = QByteArrayLiteral("\x1b[done]\n");
// Runs of at least this many files report their progress.
constexpr qsizetype progressThreshold = 20;

class Progress {
public:
    explicit Progress(qsizetype total)
        : m_total(total) { }
    void step(QTextStream& err)
    {
        ++m_done;
        if (m_total < progressThreshold)
            return;
        // Reports at each tenth and at the end: 25 files give a step of 2, so lines appear at 2, 4
        // and so on to 24, then at 25.
        const qsizetype tenth = std::max<qsizetype>(1, m_total / 10);
        if (m_done % tenth == 0 || m_done == m_total)
            err << QStringLiteral("quorvel-action: %1 of %2 files done\n").arg(m_done).arg(m_total) << Qt::flush;
    }

private:
    qsizetype m_total;
    qsizetype m_done { 0 };
};

int runHere(const ActionCommandLine& line, ActionRunner& runner)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    Progress progress(line.files.size());
    int status = 0;
    for (const QString& file : line.files) {
        ActionRunner::Outcome outcome;
        try {
            // A throw leaves the outcome as it was constructed, so only the error set below is
            // reported for the file.
            outcome = runner.run(line, file);
        } catch (const std::exception& exception) {
            // A file that trips an internal check fails alone; the batch goes on.
            outcome.error = QStringLiteral("The file could not be converted (%1).").arg(QString::fromUtf8(exception.what()));
        }
        for (const QString& written : outcome.outputs)
            out << written << '\n';
        for (const QString& note : outcome.notes)
            out << note << '\n';
        // Flushed before the error is written, so a file's paths and notes leave first.
        out.flush();
        if (!outcome.error.isEmpty()) {
            err << QStringLiteral("quorvel-action: %1: %2\n").arg(file, outcome.error);
            status = 1;
        }
        if (line.worker)
            err << QString::fromLatin1(doneLine);
        else
            progress.step(err);
        err.flush();
    }
    return status;
}

int runInWorkers(const ActionCommandLine& line, int jobs)
{
    QTextStream err(stderr);
    Progress progress(line.files.size());
    QList<QProcess*> workers;
    int finished = 0;
    int status = 0;
    QEventLoop loop;
    const qsizetype total = line.files.size();
    for (int index = 0; index < jobs; ++index) {
        // Consecutive slices cover the list without gaps: 10 files in 3 jobs give 0 to 3, 3 to 6
        // and 6 to 10, each end excluded.
        const qsizetype begin = total * index / jobs;
        const qsizetype end = total * (index + 1) / jobs;
        if (begin == end)
            continue;
        auto* worker = new QProcess;
        workers.append(worker);
        worker->setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(worker, &QProcess::readyReadStandardOutput, worker, [worker] {
            const QByteArray data = worker->readAllStandardOutput();
            fwrite(data.constData(), 1, size_t(data.size()), stdout);
            fflush(stdout);
        });
        QObject::connect(worker, &QProcess::readyReadStandardError, worker, [worker, &progress, &err] {
            // Only whole lines are taken, so a done mark that arrives in two pieces is still
            // recognized.
            while (worker->canReadLine()) {
                const QByteArray text = worker->readLine();
                if (text == doneLine)
                    progress.step(err);
                else
                    err << QString::fromLocal8Bit(text) << Qt::flush;
            }
        });
        // canReadLine and readLine work on the current read channel, which is standard output by
        // default.
        worker->setReadChannel(QProcess::StandardError);
        QObject::connect(worker, &QProcess::finished, worker, [&, worker](int code, QProcess::ExitStatus exit) {
            if (exit != QProcess::NormalExit || code != 0)
                status = 1;
            if (exit != QProcess::NormalExit)
                err << QStringLiteral("quorvel-action: a worker stopped (%1); its remaining files were not converted.\n").arg(worker->errorString()) << Qt::flush;
            if (++finished == workers.size())
                loop.quit();
        });
        // A worker converts its slice in its own process, and withoutCollisions lets the slice
        // through, since the parent has already checked the whole list.
        QStringList arguments = line.argumentsWithoutFiles;
        arguments << QStringLiteral("--worker") << QStringLiteral("--jobs") << QStringLiteral("1") << QStringLiteral("--");
        arguments << line.files.mid(begin, end - begin);
        worker->start(QCoreApplication::applicationFilePath(), arguments);
    }
    if (!workers.isEmpty())
        loop.exec();
    for (QProcess* worker : std::as_const(workers)) {
        // A last line without a line break stays unread by the handler above and is passed on
        // here.
        const QByteArray rest = worker->readAllStandardError();
        if (!rest.isEmpty())
            err << QString::fromLocal8Bit(rest).remove(QString::fromLatin1(doneLine));
        delete worker;
    }
    err.flush();
    return status;
}

// Inputs that would be written under one name (the same base name into one folder): all but the first
// are refused, so no run writes over what it wrote itself.
ActionCommandLine withoutCollisions(const ActionCommandLine& line, ActionRunner& runner, int& status)
{
    if (line.worker || !runner.writesFiles(line))
        return line;
    ActionCommandLine kept = line;
    kept.files.clear();
    QHash<QString, QString> owners;
    for (const QString& file : line.files) {
        const QFileInfo input(file);
        const QString folder = line.outputFolder.isEmpty() ? input.absolutePath() : QFileInfo(line.outputFolder).absoluteFilePath();
        // The last suffix does not count: notes.txt and notes.md in one folder clash, while
        // notes.v1.txt and notes.v2.txt do not. With an output folder set, files from different
        // folders can clash too, and a file listed twice clashes with itself.
        const QString key = QDir(folder).filePath(input.completeBaseName());
        if (const QString owner = owners.value(key); !owner.isEmpty()) {
            QTextStream(stderr) << QStringLiteral("quorvel-action: %1: it would be written under the same name as “%2”; rename one of them.\n").arg(file, owner);
            status = 1;
            continue;
        }
        owners.insert(key, file);
        kept.files.append(file);
    }
    return kept;
}

} // namespace

int run(const ActionCommandLine& requested, ActionRunner& runner)
{
    int refused = 0;
    const ActionCommandLine line = withoutCollisions(requested, runner, refused);
    if (!line.outputFolder.isEmpty()) {
        const QFileInfo folder(line.outputFolder);
        if (!folder.exists())
            static_cast<void>(QDir().mkpath(line.outputFolder)); // a failure shows in the check below
        // QFileInfo caches what it has read, so a new one is needed to see a folder just made.
        const QFileInfo made(line.outputFolder);
        if (!made.isDir() || !made.isWritable()) {
            QTextStream(stderr) << QStringLiteral("quorvel-action: the output folder “%1” cannot be written to; no file was converted.\n").arg(line.outputFolder);
            return 1;
        }
    }
    const int cores = std::max(1, QThread::idealThreadCount());
    // A job count of zero or less means one per core, and there are no more jobs than files: 3
    // files on 8 cores give 3.
    const int jobs = int(std::min<qsizetype>(line.jobs > 0 ? line.jobs : cores, line.files.size()));
    if (line.files.isEmpty())
        return refused;
    const int status = line.worker || jobs <= 1 ? runHere(line, runner) : runInWorkers(line, jobs);
    return std::max(status, refused);
}

} // namespace ActionBatch
