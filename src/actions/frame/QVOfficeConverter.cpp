/*
 * Turns bytes of one document format into another by running LibreOffice on files in a fresh
 * temporary folder. `convert` looks for the program and then checks both extensions before it
 * touches the disk, writes the input, waits for the process and reads the result back; each of its
 * checks that fails fills the error and answers nothing. The call blocks its thread for as long as
 * the conversion takes.
 */
#include "actions/frame/QVOfficeConverter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace QVOfficeConverter {

namespace {

qv::Error officeError(const QString& reason)
{
    return qv::Error(qv::ErrorDomain::Quorvel, 2, QStringLiteral("The file could not be converted by LibreOffice."), reason);
}

bool isSafeExtension(const QString& extension)
{
    // Both extensions become part of a file name, and the target one a program argument, so only
    // these exact lower-case spellings pass: "DOCX" is refused.
    static const QStringList known { QStringLiteral("rtf"), QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("odt"), QStringLiteral("html") };
    return known.contains(extension);
}

} // namespace

QString program()
{
    for (const char* name : { "soffice", "libreoffice" }) {
        if (const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name)); !found.isEmpty())
            return found;
    }
    return {};
}

std::optional<QByteArray> convert(const QByteArray& data, const QString& fromExtension, const QString& toExtension, qv::Error* error, int timeoutMilliseconds)
{
    const QString office = program();
    if (office.isEmpty()) {
        qv::setError(error, officeError(QStringLiteral("Word and OpenDocument files need LibreOffice, which is not installed.")));
        return std::nullopt;
    }
    if (!isSafeExtension(fromExtension) || !isSafeExtension(toExtension)) {
        qv::setError(error, officeError(QStringLiteral("The format is not one LibreOffice converts here.")));
        return std::nullopt;
    }
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("input.") + fromExtension);
    const QString output = folder.filePath(QStringLiteral("output"));
    QFile file(input);
    // The checks run left to right, so the file is opened only in a folder that exists; a short
    // write counts as a failure.
    if (!folder.isValid() || !QDir().mkpath(output) || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        qv::setError(error, officeError(QStringLiteral("The temporary copy could not be written.")));
        return std::nullopt;
    }
    // Closing flushes the buffered bytes, which the other process could otherwise miss.
    file.close();
    const QStringList arguments {
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(folder.filePath(QStringLiteral("profile"))).toString(),
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--nologo"),
        QStringLiteral("--nolockcheck"),
        QStringLiteral("--convert-to"),
        toExtension,
        QStringLiteral("--outdir"),
        output,
        input,
    };
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(office, arguments);
    if (!process.waitForStarted()) {
        qv::setError(error, officeError(process.errorString()));
        return std::nullopt;
    }
    if (!process.waitForFinished(timeoutMilliseconds)) {
        process.kill();
        // Waits for the killed process to end before the folder it works in is removed on return.
        process.waitForFinished();
        qv::setError(error, officeError(QStringLiteral("LibreOffice took longer than %1 seconds.").arg(timeoutMilliseconds / 1000)));
        return std::nullopt;
    }
    // LibreOffice keeps the base name, so RTF to Word gives "output/input.docx"; a missing file
    // counts as a failure whatever the exit code.
    QFile converted(QDir(output).filePath(QStringLiteral("input.") + toExtension));
    if (process.exitStatus() != QProcess::NormalExit || !converted.open(QIODevice::ReadOnly)) {
        const QString said = QString::fromLocal8Bit(process.readAll()).trimmed();
        qv::setError(error, officeError(said.isEmpty() ? QStringLiteral("LibreOffice wrote no file.") : said.right(300)));
        return std::nullopt;
    }
    return converted.readAll();
}

} // namespace QVOfficeConverter
