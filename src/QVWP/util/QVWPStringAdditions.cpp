/*
 * Makes identifiers, takes file names apart, cleans up text and decodes bytes of unknown encoding.
 * The file-name functions build on one another: the last component is isolated first, its
 * extension is found from there, and the base name and the type lookup both rest on that
 * extension.
 */
#include "QVWP/util/QVWPStringAdditions.h"

#include "platform/foundation/CharsetDetection.h"
#include "platform/foundation/TypeRegistry.h"

#include <QStringDecoder>
#include <QUuid>

namespace QVWPAdditions {

QString UUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString uniqueID()
{
    return QStringLiteral("id") + QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

QString stringWithData(const QByteArray& data, QString* usedEncoding, qv::Error* error)
{
    // Stateless makes a sequence cut off at the end of the data an error instead of leaving it
    // pending for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError()) {
        if (usedEncoding)
            *usedEncoding = QStringLiteral("UTF-8");
        // Empty data is a success, so it must not come back as the null string that stands for
        // failure.
        return text.isNull() ? QStringLiteral("") : text;
    }
    qv::Result<qv::CharsetDetection::DecodedText> detected = qv::CharsetDetection::decode(data);
    if (!detected) {
        qv::setError(error, detected.error());
        return {};
    }
    return detected->text;
}

static QString lastPathComponent(const QString& path)
{
    QString trimmed = path;
    // The size test keeps a lone "/" from being chopped to nothing; its last component is then
    // empty.
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

QString pathExtension(const QString& path)
{
    const QString name = lastPathComponent(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A position of -1 means no dot and 0 a hidden name such as ".hidden"; the second test catches
    // "name.".
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot + 1);
}

QString basename(const QString& path)
{
    const QString name = lastPathComponent(path);
    const QString extension = pathExtension(name);
    return extension.isEmpty() ? name : name.left(name.size() - extension.size() - 1);
}

QString stringByDeletingLastInteger(const QString& text)
{
    // A scanner that skips whitespace and line breaks before each item and alternates between a run of
    // non-digits and an integer; the result ends where the last run of non-digits ended.
    const qsizetype size = text.size();
    auto skipWhitespace = [&](qsizetype position) {
        while (position < size && (text[position].isSpace()))
            ++position;
        return position;
    };
    qsizetype position = 0;
    qsizetype lastStop = 0;
    // "Chapter 12": the non-digits end at 8, which lastStop keeps, the integer moves position to
    // 10 and the loop ends, leaving 8 characters. In "Take 2b" a second pass finds "b" and moves
    // lastStop to the end.
    while (skipWhitespace(position) < size) {
        qsizetype start = skipWhitespace(position);
        qsizetype end = start;
        while (end < size && !text[end].isDigit())
            ++end;
        if (end > start)
            position = end;
        lastStop = position;

        start = skipWhitespace(position);
        end = start;
        while (end < size && text[end].isDigit())
            ++end;
        if (end > start)
            position = end;
    }
    return text.left(lastStop);
}

QString stringByDeletingNewlines(const QString& text)
{
    QString result = text;
    // Replacement is one for one, so the length stays and CR LF becomes two spaces.
    for (QChar& c : result) {
        switch (c.unicode()) {
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x85:
        case 0x2028:
        case 0x2029:
            c = QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    return result;
}

std::optional<QString> utiForExtension(const QString& path)
{
    const QString extension = pathExtension(path);
    if (extension.isEmpty())
        return std::nullopt;
    return qv::TypeRegistry::shared().preferredIdentifierForExtension(extension);
}

} // namespace QVWPAdditions
