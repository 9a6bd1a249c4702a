/*
 * Turns an ePub held in memory into a Kindle book by way of an outside program, and keeps that
 * program's path and time limit. `convert` goes through fixed stages: write the ePub, run the
 * program, read its book into memory, write the destination; the first stage that fails returns at
 * once. The program's path comes in as an argument, so `convert` itself reads no user defaults.
 * `errorForCode` builds the failures, and its code separates a missing path, a failed run and a
 * file that could not be made.
 */
#include "QuorvelApp/export/QXKindleGen.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularFile.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

namespace QXKindleGen {

namespace {

int s_timeLimit = 10 * 60 * 1000;

// QSaveFile writes to a temporary file and renames it on `commit`, so a failed or short write
// leaves a file already at `path` as it was.
qv::Result<void> writeFile(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return {};
    return qv::failure(errorForCode(FileNotCreatedError, file.errorString()));
}

} // namespace

QString path()
{
    return qv::UserDefaults::standardUserDefaults().stringForKey(PathKey);
}

void setPath(const QString& path)
{
    qv::UserDefaults::standardUserDefaults().setObject(path, PathKey);
}

// An empty path gives no warning either; `convert` answers it with PathNotSetError.
QString warningForPath(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo file(path);
    if (!file.exists())
        return qv::localizedString(QStringLiteral("KindleGen is no longer at this location."));
    // Directories usually carry the executable permission too, hence the test for a plain file.
    if (!file.isFile() || !file.isExecutable())
        return qv::localizedString(QStringLiteral("This file does not appear to be a command line tool."));
    return {};
}

int timeLimitMilliseconds()
{
    return s_timeLimit;
}

// Read when `convert` starts to wait. The value goes to QProcess as it is, where -1 means waiting
// without a limit.
void setTimeLimitMilliseconds(int milliseconds)
{
    s_timeLimit = milliseconds;
}

// `detail` replaces the general explanation when it is not empty; PathNotSetError ignores it. A
// code outside the three gives a default-constructed error.
qv::Error errorForCode(qint64 code, const QString& detail)
{
    qv::Error error;
    if (code == PathNotSetError)
        error = qv::Error(qv::ErrorDomain::Quorvel, code, qv::localizedString(QStringLiteral("The Kindle document could not be created because the KindleGen tool path is not set.")),
            qv::localizedString(QStringLiteral("The KindleGen tool needed to create the Kindle file could not be located.")));
    else if (code == ConverterFailedError)
        error = qv::Error(qv::ErrorDomain::Quorvel, code, qv::localizedString(QStringLiteral("The Kindle document could not be created because the KindleGen tool encountered an error.")),
            detail.isEmpty() ? qv::localizedString(QStringLiteral("The KindleGen tool encountered an error when creating the file.")) : detail);
    else if (code == FileNotCreatedError)
        error = qv::Error(qv::ErrorDomain::Quorvel, code, qv::localizedString(QStringLiteral("The Kindle document could not be created because the file could not be created in the location you chose.")),
            detail.isEmpty() ? qv::localizedString(QStringLiteral("Quorvel encountered an error when trying to create the file.")) : detail);
    return error;
}

qv::Result<QString> convert(const QString& converter, const QByteArray& epub, const QString& baseName, const QString& destination)
{
    if (converter.isEmpty())
        return qv::failure(errorForCode(PathNotSetError));
    // Deleted with its contents on every return below, so the book has to be copied out before
    // then.
    QTemporaryDir folder;
    if (!folder.isValid())
        return qv::failure(errorForCode(FileNotCreatedError, folder.errorString()));
    // The name becomes a file name inside the folder, so one that is empty, hidden or holds a
    // slash is replaced: "Part 1/2" gives "book.epub" and "book.mobi".
    const QString name = baseName.isEmpty() || baseName.startsWith(u'.') || baseName.contains(u'/') ? QStringLiteral("book") : baseName;
    const QString epubPath = folder.filePath(name + QStringLiteral(".epub"));
    const QString bookName = name + QStringLiteral(".mobi");
    if (qv::Result<void> written = writeFile(epubPath, epub); !written)
        return qv::failure(written.error());

    QProcess process;
    process.setProgram(converter);
    // The output is a bare file name, and the working directory set next is the folder that holds
    // the ePub.
    process.setArguments({ epubPath, QStringLiteral("-o"), bookName });
    process.setWorkingDirectory(folder.path());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A converter that asks for input reads end of file instead of waiting until the time limit.
    process.setStandardInputFile(QProcess::nullDevice());
    QByteArray log;
    // Drained as it comes, so a long log never stalls the converter.
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] {
        const QByteArray chunk = process.readAllStandardOutput();
        // A full log makes the count 0 and the chunk is dropped, though it has been read. With 10
        // bytes of room left, a chunk of 50 adds its first 10.
        log.append(chunk.left(qMax<qint64>(0, MaximumLogSize - log.size())));
    });
    process.start();
    if (!process.waitForStarted())
        return qv::failure(errorForCode(ConverterFailedError, process.errorString()));
    if (!process.waitForFinished(s_timeLimit)) {
        process.kill();
        // Waits for the killed process to end before `process` and the folder are destroyed.
        process.waitForFinished();
        return qv::failure(errorForCode(ConverterFailedError, qv::localizedString(QStringLiteral("The KindleGen tool did not finish in time and was stopped."))));
    }
    log.append(process.readAllStandardOutput().left(qMax<qint64>(0, MaximumLogSize - log.size())));
    // The cast makes a negative exit code a huge number, so one comparison refuses it too: 0 and 1
    // pass, 2 and -1 (4294967295) fail.
    if (process.exitStatus() != QProcess::NormalExit || quint32(process.exitCode()) > 1)
        return qv::failure(errorForCode(ConverterFailedError));

    qv::Result<QByteArray> book = qv::RegularFile::read(folder.filePath(bookName), MaximumBookSize);
    if (!book)
        return qv::failure(errorForCode(FileNotCreatedError, book.error().localizedDescription()));
    // The destination is first touched here, so a failure in an earlier stage leaves what was
    // there.
    if (qv::Result<void> copied = writeFile(destination, *book); !copied)
        return qv::failure(copied.error());
    return QString::fromUtf8(log);
}

} // namespace QXKindleGen
