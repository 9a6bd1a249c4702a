/*
 * Turns the text of a crash log into the named fields of a report, and those into a form body.
 * parseCrashLog builds the field list from the versions, library and symbol that summarize finds;
 * formBody later puts the user's description and the log into "Extra", evens out its line ends and
 * percent-encodes the values. Two layouts of stack frames are understood, and the first frame
 * after the "Crashed:" line decides which reader runs. Details that cannot be found stay
 * placeholders, so an odd log still gives a report.
 */
#include "QuorvelApp/shell/app/CrashReport.h"

#include "platform/foundation/LocalizedString.h"

#include <QRegularExpression>

#include <cstdlib>
#include <cxxabi.h>

namespace CrashReport {

namespace {

// The rest of the line when the label begins it; nothing otherwise.
QString labelledValue(const QString& log, const QString& label)
{
    // Only the first occurrence counts. "Version:" found inside "OS Version:" does not start its
    // line, so it gives the placeholder and not the system's version.
    const qsizetype at = log.indexOf(label);
    if (at < 0)
        return Placeholder;
    // lastIndexOf gives -1 when no break comes before, so the start becomes 0 and a label on the
    // very first line is accepted.
    const qsizetype lineStart = log.lastIndexOf(u'\n', at) + 1;
    const qsizetype carriage = log.lastIndexOf(u'\r', at) + 1;
    if (std::max(lineStart, carriage) != at)
        return Placeholder;
    qsizetype end = at + label.size();
    while (end < log.size() && log[end] != u'\n' && log[end] != u'\r')
        ++end;
    return log.mid(at + label.size(), end - at - label.size()).trimmed();
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// A frame as this program's own crash logs write it: "/path/libX.so(symbol+0x1f) [0x7f...]"; the symbol is
// empty for the signal's return path and functions of no export.
QRegularExpressionMatch writtenFrame(const QString& line)
{
    // For "/opt/libA.so(run+0x1f) [0x7f12]" capture 1 is "/opt/libA.so" and capture 2 is "run".
    static const QRegularExpression frame(QStringLiteral("^(.*)\\(([^+()]*)\\+0x[0-9a-fA-F]+\\)\\s*\\[0x[0-9a-fA-F]+\\]\\s*$"));
    return frame.match(line.trimmed());
}

// The first of the frames that names its function.
void readWrittenFrames(const QStringList& lines, Summary& summary)
{
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = writtenFrame(line);
        if (!match.hasMatch() || match.captured(2).isEmpty())
            continue;
        const QString path = match.captured(1);
        summary.library = path.mid(path.lastIndexOf(u'/') + 1);
        const QByteArray mangled = match.captured(2).toUtf8();
        int status = -1;
        char* demangled = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
        // A name that is not a mangled C++ one, such as a plain C function, gives a nonzero status
        // and is kept as written.
        summary.symbol = status == 0 && demangled ? QString::fromUtf8(demangled) : match.captured(2);
        // __cxa_demangle allocates its result with malloc, so it is released with free; a null
        // result is harmless here.
        std::free(demangled);
        return;
    }
}

} // namespace

Summary summarize(const QString& log)
{
    Summary summary;
    summary.appVersion = labelledValue(log, QStringLiteral("Version:"));
    summary.osVersion = labelledValue(log, QStringLiteral("OS Version:"));
    // The versions are already read at this point, so the early returns below lose only the
    // library and the symbol.
    const qsizetype crashed = log.indexOf(QStringLiteral("Crashed:"));
    if (crashed < 0)
        return summary;
    const qsizetype lineEnd = log.indexOf(u'\n', crashed);
    if (lineEnd < 0)
        return summary;
    // The program's own logs: the first frame that names its function.
    const QStringList frames = log.mid(lineEnd + 1).split(u'\n');
    if (!frames.isEmpty() && writtenFrame(frames.first()).hasMatch()) {
        readWrittenFrames(frames, summary);
        return summary;
    }
    qsizetype next = lineEnd + 1;
    qsizetype frameEnd = next;
    while (frameEnd < log.size() && log[frameEnd] != u'\n' && log[frameEnd] != u'\r')
        ++frameEnd;
    const QString frame = log.mid(next, frameEnd - next);
    if (frame.isEmpty())
        return summary;
    // "<number> <library> <address> <symbol...>"
    qsizetype i = 0;
    // Traced with "0 libA 0x10 run + 12": the number is skipped, "libA" becomes the library,
    // "0x10" is skipped, and the whole rest, "run + 12", is the symbol, inner blanks included.
    while (i < frame.size() && !isBlank(frame[i]))
        ++i;
    while (i < frame.size() && isBlank(frame[i]))
        ++i;
    const qsizetype libraryStart = i;
    while (i < frame.size() && !isBlank(frame[i]))
        ++i;
    if (i > libraryStart)
        summary.library = frame.mid(libraryStart, i - libraryStart);
    while (i < frame.size() && isBlank(frame[i]))
        ++i;
    while (i < frame.size() && !isBlank(frame[i]))
        ++i;
    while (i < frame.size() && isBlank(frame[i]))
        ++i;
    const QString symbol = frame.mid(i).trimmed();
    if (!symbol.isEmpty())
        summary.symbol = symbol;
    return summary;
}

Fields parseCrashLog(const QString& crashLog)
{
    const Summary summary = summarize(crashLog);
    // The arg call with four values fills the markers in one pass, so a "%1" inside a symbol is
    // not taken for a marker.
    return {
        { QStringLiteral("ScoutUserName"), QStringLiteral("Quorvel Crash Reporter") },
        { QStringLiteral("ScoutProject"), QStringLiteral("Quorvel-CrashLogs") },
        { QStringLiteral("ScoutArea"), QStringLiteral("CrashLogs") },
        { QStringLiteral("Description"),
            QStringLiteral("CRASH: os:%1 app:%2 %3:%4").arg(summary.osVersion, summary.appVersion, summary.library, summary.symbol) },
        { QStringLiteral("Extra"), crashLog },
        { QStringLiteral("ScoutDefaultMessage"), qv::localizedString("Thanks again for helping us improve Quorvel!") },
        { QStringLiteral("FriendlyResponse"), QStringLiteral("1") },
    };
}

QString substituteCRLF(const QString& text)
{
    if (text.isEmpty())
        return text;
    // "\r\n" stands first among the alternatives so that the pair counts as one break; otherwise
    // each such line end would add an empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n|\u2028|\u2029"));
    QStringList lines = text.split(lineBreak);
    // A text that ends with a line end has no further line.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    // "a\nb" and "a\nb\n" both become "a\r\nb\r\n", while a blank line at the end, as in "a\n\n",
    // is kept as "a\r\n\r\n".
    QString result;
    for (const QString& line : lines)
        result += line + QStringLiteral("\r\n");
    return result;
}

// A space becomes "%20" and not "+", and a CR LF pair becomes "%0D%0A".
QByteArray percentEncode(const QString& value)
{
    return value.toUtf8().toPercentEncoding(QByteArray(), QByteArray());
}

QByteArray formBody(Fields fields, const QString& userDescription, const QString& crashLog)
{
    QList<QByteArray> pairs;
    for (auto& [name, value] : fields) {
        // The value stored under "Extra" is ignored in favour of the two arguments: description
        // "hi" and log "x" are sent as "hi\r\n\r\nx\r\n" before encoding. Names are not encoded,
        // so they must not contain "&" or "=".
        QString sent = value;
        if (name == QLatin1String("Extra"))
            sent = substituteCRLF(QStringLiteral("%1\n\n%2").arg(userDescription, crashLog));
        pairs << name.toUtf8() + '=' + percentEncode(sent);
    }
    return pairs.join('&');
}

QString withoutHomeFolder(const QString& crashLog, const QString& home)
{
    // Replacing an empty string would put "~" between all characters, and replacing "/" would
    // spoil every path in the log.
    if (home.isEmpty() || home == QLatin1String("/"))
        return crashLog;
    QString result = crashLog;
    return result.replace(home, QStringLiteral("~"));
}

// The first field of that name wins; a missing name gives a null string, which compares equal to
// an empty value.
QString valueOf(const Fields& fields, const QString& name)
{
    for (const auto& [key, value] : fields) {
        if (key == name)
            return value;
    }
    return QString();
}

} // namespace CrashReport
