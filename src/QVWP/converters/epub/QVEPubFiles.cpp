/*
 * Puts bytes on disk with a reported error, filters text down to what XML can hold, and reads
 * attributes as strings. The functions keep no state, and escapedMarkup builds on xmlCharacters.
 */
#include "QVWP/converters/epub/QVEPubFiles.h"

#include <QFile>
#include <QFileInfo>

namespace QVEPubFiles {

bool writeFile(const QString& path, const QByteArray& contents, qv::Error* error)
{
    QFile file(path);
    // QFile buffers its writes, so a full disk may show only at the flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size() || !file.flush()) {
        qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteVolumeReadOnly, QStringLiteral("The file “%1” couldn't be saved.").arg(QFileInfo(path).fileName()), file.errorString()));
        return false;
    }
    return true;
}

QString xmlCharacters(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar character = text.at(index);
        const char16_t code = character.unicode();
        // A valid pair is kept whole and uses up two units: U+1F600 arrives as D83D DE00. A
        // surrogate that reaches the next test is therefore unpaired.
        if (character.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()) {
            clean.append(character);
            clean.append(text.at(++index));
            continue;
        }
        if (character.isSurrogate() || code == 0xFFFE || code == 0xFFFF)
            continue;
        if (code < 0x20 && code != '\t' && code != '\n' && code != '\r')
            continue;
        clean.append(character);
    }
    return clean;
}

QString escapedMarkup(const QString& text)
{
    // toHtmlEscaped does not remove forbidden characters, so they are filtered first.
    return xmlCharacters(text).toHtmlEscaped();
}

QString stringValue(const qv::ValueDictionary& attributes, const QString& key)
{
    const qv::Value value = attributes.value(key);
    return value.kind() == qv::Value::Kind::String ? value.toString() : QString();
}

} // namespace QVEPubFiles
