/*
 * Runs an external command line converter on an ePub and returns its log, along with the setting,
 * warning and error texts that go with it. The converter's path is kept in the user defaults, but
 * convert takes it as an argument and does not read the setting itself. convert stages the ePub in
 * a temporary folder, blocks while the process works there and then copies the finished book out;
 * errorForCode builds the errors for its failures. The log it returns is in the form preflightLog
 * takes to produce coloured text.
 */
#include "QuorvelApp/model/export/QXKindleGen.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularFile.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/Paragraphs.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

namespace QXKindleGen {

namespace {

// QSaveFile writes to a temporary file and puts it at `path` in commit, so a failed or short write
// leaves an existing file there as it was. All three steps report through the same error, with the
// file's own error string as detail.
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

QUrl defaultDownloadURL()
{
    return QUrl(QStringLiteral("https://kdp.amazon.com/en_US/help/topic/G202131170"));
}

QUrl downloadURL()
{
    // Only a web page is handed to the browser; anything else in the setting falls back to the vendor's.
    const QUrl stored(qv::UserDefaults::standardUserDefaults().stringForKey(DownloadURLKey).trimmed(), QUrl::StrictMode);
    // QUrl lower-cases the scheme while parsing, so a setting typed with "HTTPS" passes too. An
    // unset key gives an empty URL, which is not valid and ends at the default.
    if (stored.isValid() && !stored.host().isEmpty() && (stored.scheme() == QLatin1String("https") || stored.scheme() == QLatin1String("http")))
        return stored;
    return defaultDownloadURL();
}

QString warningForPath(const QString& path)
{
    // An unset path gives no warning here; convert reports that case as PathNotSetError.
    if (path.isEmpty())
        return {};
    const QFileInfo file(path);
    if (!file.exists())
        return qv::localizedString(QStringLiteral("KindleGen is no longer at this location."));
    // The isFile test is needed besides isExecutable because a folder usually carries the execute
    // permission as well.
    if (!file.isFile() || !file.isExecutable())
        return qv::localizedString(QStringLiteral("This file does not appear to be a command line tool."));
    return {};
}

qv::Error errorForCode(qint64 code, const QString& detail)
{
    // A code outside the three known ones returns this default-constructed error. PathNotSetError
    // ignores `detail`; the other two show it in place of their general explanation.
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

qv::Ref<qv::Color> warningLabelColor()
{
    // Yellow darkened enough to read on a light background.
    return qv::Color::colorWithCalibratedRed(0.75, 0.6, 0.0);
}

qv::Ref<qv::Color> errorLabelColor()
{
    return qv::Color::colorWithCalibratedRed(1.0, 0.0, 0.0);
}

qv::Ref<qv::AttributedString> preflightLog(const QString& results)
{
    const qv::ValueDictionary plain { { qv::FontAttributeName, qv::Font::userFontOfSize(12) }, { qv::ParagraphStyleAttributeName, qv::ParagraphStyle::defaultParagraphStyle() } };
    qv::Ref<qv::MutableAttributedString> log = qv::MutableAttributedString::create(QString(), plain);
    const QString warning = QStringLiteral("Warning");
    const QString error = QStringLiteral("Error");
    qint64 start = 0;
    while (start < results.size()) {
        qint64 paragraphStart = 0, end = 0, contentsEnd = 0;
        qv::getParagraphStart(results, &paragraphStart, &end, &contentsEnd, qv::Range(start, 0));
        const QString paragraph = results.mid(paragraphStart, end - paragraphStart);
        // Moves on before any `continue` below, so skipped paragraphs cannot hold the loop in
        // place.
        start = end;
        const qsizetype colon = paragraph.indexOf(u':');
        const bool isWarning = paragraph.startsWith(warning);
        // The cut is made at the first colon, whatever stands before it: "Warning(a):W1: text"
        // becomes the label "Warning: " followed by "W1: text", and "(a)" is dropped.
        if (colon < 0 || (!isWarning && !paragraph.startsWith(error)))
            continue;
        // A copy, so that the colour stays on the label and the text after it goes back to
        // `plain`.
        qv::ValueDictionary label = plain;
        label.insert(qv::ForegroundColorAttributeName, isWarning ? warningLabelColor() : errorLabelColor());
        log->appendString(qv::localizedString(isWarning ? warning : error) + QStringLiteral(": "), label);
        log->appendString(paragraph.mid(colon + 1), plain);
    }
    return log;
}

qv::Result<QString> convert(const QString& converter, const QByteArray& epub, const QString& baseName, const QString& destination, int timeLimitMilliseconds)
{
    if (converter.isEmpty())
        return qv::failure(errorForCode(PathNotSetError));
    // The folder and everything in it are removed when this object goes out of scope, on the error
    // returns too, so the book has to be copied out before the function ends.
    QTemporaryDir folder;
    if (!folder.isValid())
        return qv::failure(errorForCode(FileNotCreatedError, folder.errorString()));
    // The name becomes part of a path inside the folder, so a slash would point into a subfolder
    // that does not exist. "Part 1/2" therefore runs as "book"; the destination's name is not
    // affected.
    const QString name = baseName.isEmpty() || baseName.startsWith(u'.') || baseName.contains(u'/') ? QStringLiteral("book") : baseName;
    const QString epubPath = folder.filePath(name + QStringLiteral(".epub"));
    const QString bookName = name + QStringLiteral(".mobi");
    if (qv::Result<void> written = writeFile(epubPath, epub); !written)
        return qv::failure(written.error());

    QProcess process;
    process.setProgram(converter);
    // The output is passed as a bare file name, without a folder. The arguments go as a list, so
    // spaces in the name need no quoting.
    process.setArguments({ epubPath, QStringLiteral("-o"), bookName });
    process.setWorkingDirectory(folder.path());
    // Standard error goes to the application's own and never enters `log`.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A converter that asks for input meets the end of the file at once instead of waiting until
    // the time limit.
    process.setStandardInputFile(QProcess::nullDevice());
    QByteArray log;
    // Drained as it comes, so a long log never stalls the converter.
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] {
        const QByteArray chunk = process.readAllStandardOutput();
        // Reads the whole chunk but keeps what still fits: with 100 bytes left under the limit, a
        // 4096-byte chunk adds 100, and later ones add none.
        log.append(chunk.left(qMax<qint64>(0, MaximumLogSize - log.size())));
    });
    process.start();
    if (!process.waitForStarted())
        return qv::failure(errorForCode(ConverterFailedError, process.errorString()));
    // The limit counts from here, after the start has succeeded.
    if (!process.waitForFinished(timeLimitMilliseconds)) {
        process.kill();
        // Lets the killed process end before `process` and then `folder` are destroyed on return.
        process.waitForFinished();
        return qv::failure(errorForCode(ConverterFailedError, qv::localizedString(QStringLiteral("The KindleGen tool did not finish in time and was stopped."))));
    }
    log.append(process.readAllStandardOutput().left(qMax<qint64>(0, MaximumLogSize - log.size())));
    // The cast folds negative codes into the same test: -1 becomes 4294967295, so just 0 and 1
    // pass. A crash is caught by exitStatus, whatever the code.
    if (process.exitStatus() != QProcess::NormalExit || quint32(process.exitCode()) > 1)
        return qv::failure(errorForCode(ConverterFailedError));

    // A successful exit status does not prove that a book was written; a missing or oversized one
    // ends here, with the destination still untouched.
    qv::Result<QByteArray> book = qv::RegularFile::read(folder.filePath(bookName), MaximumBookSize);
    if (!book)
        return qv::failure(errorForCode(FileNotCreatedError, book.error().localizedDescription()));
    if (qv::Result<void> copied = writeFile(destination, *book); !copied)
        return qv::failure(copied.error());
    // Bytes that are not valid UTF-8, such as a character split by the size limit, become
    // replacement characters and do not fail the conversion.
    return QString::fromUtf8(log);
}

} // namespace QXKindleGen
