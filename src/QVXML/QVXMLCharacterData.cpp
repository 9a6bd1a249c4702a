/*
 * Reads and edits the text of a libxml2 node as a QString. Setting, appending, inserting and
 * deleting all end in replaceCharactersInRange, which rebuilds the whole text, writes it back as
 * UTF-8 and then dispatches an event carrying the range, the new text and the old text.
 */
#include "QVXML/QVXMLCharacterData.h"

#include "QVXML/QVXMLBinding.h"

#include "platform/foundation/Exception.h"

namespace {

// Compares by subtraction because location + length could overflow. With length 5, {3, 2} passes
// since 2 <= 5 - 3, {5, 0} passes as the end position, and {3, 3} raises.
void checkRange(qv::Range range, qint64 length)
{
    if (range.location < 0 || range.length < 0 || range.location > length || range.length > length - range.location)
        qv::raiseRange(QStringLiteral("Range {%1, %2} out of bounds; string length %3").arg(range.location).arg(range.length).arg(length));
}

} // namespace

QString QVXMLCharacterData::string() const
{
    if (!xmlNode() || !xmlNode()->content)
        return {};
    return QVXMLString(xmlNode()->content);
}

void QVXMLCharacterData::setString(const QString& text)
{
    replaceCharactersInRange(qv::Range { 0, length() }, text);
}

QString QVXMLCharacterData::substringWithRange(qv::Range range) const
{
    const QString text = string();
    checkRange(range, text.size());
    return text.mid(range.location, range.length);
}

void QVXMLCharacterData::appendString(const QString& text)
{
    replaceCharactersInRange(qv::Range { length(), 0 }, text);
}

void QVXMLCharacterData::insertString(const QString& text, qint64 index)
{
    replaceCharactersInRange(qv::Range { index, 0 }, text);
}

void QVXMLCharacterData::deleteCharactersInRange(qv::Range range)
{
    replaceCharactersInRange(range, QStringLiteral(""));
}

void QVXMLCharacterData::replaceCharactersInRange(qv::Range range, const QString& text)
{
    requireNode("replaceCharactersInRange");
    const QString old = string();
    // Null means the node has no content at all. Empty content gives an empty string that is not
    // null and takes the checked path below, where a bad range raises before anything is written
    // or reported.
    if (old.isNull()) {
        setContentSilently(text);
    } else {
        checkRange(range, old.size());
        QString changed = old;
        changed.replace(range.location, range.length, text);
        setContentSilently(changed);
    }
    // Sent after the write, so a listener that reads the node sees the new text; the old one
    // travels in the event.
    notifyDidReplaceCharactersInRange(range, text, old);
}

void QVXMLCharacterData::setContentSilently(const QString& text)
{
    // xmlNodeSetContent would parse entity references in element content; text nodes take it literally,
    // but go through the length-explicit setter so embedded NULs cannot cut the text short.
    const QByteArray bytes = text.toUtf8();
    xmlNodeSetContentLen(xmlNode(), reinterpret_cast<const xmlChar*>(bytes.constData()), int(bytes.size()));
}

void QVXMLCharacterData::notifyDidReplaceCharactersInRange(qv::Range range, const QString& text, const QString& oldString)
{
    auto event = QVXMLMutationEvent::characterDataModifiedEvent(oldString, range, text);
    dispatchEvent(event);
}

QString QVXMLCharacterData::printDescription() const
{
    return QStringLiteral("%1 - [%2] %3").arg(nodeName()).arg(quintptr(this), 0, 16).arg(string());
}
