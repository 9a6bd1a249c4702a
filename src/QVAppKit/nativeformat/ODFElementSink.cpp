/*
 * Builds an indented XML document as UTF-8 bytes in a single buffer. Indentation is provisional:
 * each stretch of it is recorded as a pad, and once an element turns out to hold text its pads are
 * cut out again, because white space there would become content. A stack of open elements decides
 * whether a start tag still takes attributes, how deep to indent and which name closes. Slots mark
 * places to be filled later with the output of other sinks, which takeOutput splices in. Calls
 * must come in document order: declaration, one root with its content, then takeOutput; a breach
 * throws.
 */
#include "QVAppKit/nativeformat/ODFElementSink.h"

#include "QVXML/QVXMLWriter.h"
#include "platform/foundation/Exception.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

// Deeper elements are indented as far as this.
constexpr int MaximumIndentDepth = 30;

// The bounds test comes before the second unit is read, so a high surrogate at the very end counts
// as unpaired.
bool isSurrogatePair(QStringView text, qsizetype i)
{
    return QChar::isHighSurrogate(text[i].unicode()) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode());
}

// Whether XML can hold the character at all (tab, line feed and carriage return aside, no C0 control;
// no U+FFFE or U+FFFF).
bool isXMLCharacter(char32_t c)
{
    return c >= 0x20 ? c != 0xFFFE && c != 0xFFFF : c == u'\t' || c == u'\n' || c == u'\r';
}

// Whether text content keeps the character: an XML character that is no control or format character.
bool keptInText(char32_t c)
{
    // ASCII is settled here without the writer's test. DEL is legal XML but is left out of text,
    // while attribute values keep it.
    if (c < 0x80)
        return isXMLCharacter(c) && c != 0x7F;
    return isXMLCharacter(c) && !QVXMLWriter::isIllegalXMLCharacter(c);
}

} // namespace

void ODFElementSink::emptyElement(const QString& prefix, const QString& localName, std::initializer_list<std::pair<QString, QString>> attributes)
{
    startElement(prefix, localName);
    for (const auto& [name, value] : attributes) {
        // Names must be qualified: "a:b" splits into "a" and "b". Without a colon, left(-1) and
        // mid(0) would both give the whole name.
        const qsizetype colon = name.indexOf(u':');
        attribute(name.left(colon), name.mid(colon + 1), value);
    }
    endElement();
}

ODFStreamSink::ODFStreamSink(int depth)
    : m_depth(depth) { }

ODFStreamSink::~ODFStreamSink() = default;

void ODFStreamSink::fail(const char* reason)
{
    throw ODFWriteFailure(QStringLiteral("The XML output went wrong: %1.").arg(QLatin1String(reason)));
}

void ODFStreamSink::startDocument()
{
    if (!m_out.isEmpty())
        fail("the declaration must come first");
    m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
}

void ODFStreamSink::writePad(size_t length, char first)
{
    if (length == 0)
        return;
    const size_t offset = size_t(m_out.size());
    m_out += first;
    m_out.append(qsizetype(length - 1), ' ');
    // A pad that starts where the last one ended extends it, so the line feed after one child and
    // the indent of the next count as one: a byte at 10 followed by four spaces becomes offset 10,
    // length 5.
    if (!m_pads.empty() && m_pads.back().offset + m_pads.back().length == offset)
        m_pads.back().length += length;
    else
        m_pads.push_back({ offset, length });
}

void ODFStreamSink::beforeChild(bool isText)
{
    if (m_open.empty()) {
        if (isText)
            fail("text outside the root element");
        if (m_rootClosed)
            fail("a second root element");
        return;
    }
    OpenElement& parent = m_open.back();
    // The start tag is closed only when the first child arrives; until then attributes may follow,
    // and an element that stays empty can end in "/>".
    if (parent.startTagOpen) {
        m_out += '>';
        parent.startTagOpen = false;
        parent.contentStart = size_t(m_out.size());
        // The '>' just written lies between the coming pad and earlier ones, so writePad cannot
        // merge it into a pad below firstPad, which belongs to an outer element.
        parent.firstPad = m_pads.size();
        if (!parent.holdsText && !isText)
            writePad(1, '\n');
    }
    if (isText) {
        if (!parent.holdsText) {
            // The first text in the element removes the pads of all its content so far, nested
            // children included. From then on holdsText keeps new ones from being added around its
            // children.
            dropPadsFrom(parent.firstPad);
            parent.holdsText = true;
        }
        return;
    }
    if (!parent.holdsText)
        writePad(size_t(std::min(parent.depth + 1, MaximumIndentDepth)) * 2, ' ');
}

void ODFStreamSink::dropPadsFrom(size_t firstPad)
{
    if (firstPad >= m_pads.size())
        return;
    // Slots are plain offsets and are not moved along with the bytes, so none may lie behind the
    // first pad removed. Slots before it keep their place.
    if (!m_slots.empty() && m_slots.back() > m_pads[firstPad].offset)
        fail("a slot inside an element that holds text");
    // Each stretch between pads slides down over the gap. With "<p>", a 3-byte pad at 3, "<a/>"
    // and a 1-byte pad at 10, the four bytes at 6 move to 3 and the size drops from 11 to 7,
    // giving "<p><a/>". Source and target can overlap, hence memmove.
    size_t write = m_pads[firstPad].offset;
    for (size_t k = firstPad; k < m_pads.size(); ++k) {
        const size_t read = m_pads[k].offset + m_pads[k].length;
        const size_t next = k + 1 < m_pads.size() ? m_pads[k + 1].offset : size_t(m_out.size());
        std::memmove(m_out.data() + write, m_out.data() + read, next - read);
        write += next - read;
    }
    m_out.resize(qsizetype(write));
    m_pads.resize(firstPad);
}

void ODFStreamSink::startElement(const QString& prefix, const QString& localName)
{
    beforeChild(false);
    openElement(prefix, localName);
}

void ODFStreamSink::startCharacterElement(const QString& prefix, const QString& localName)
{
    // The element counts as text of its parent: pads already written there are dropped, and it
    // cannot be the root.
    beforeChild(true);
    openElement(prefix, localName);
}

void ODFStreamSink::openElement(const QString& prefix, const QString& localName)
{
    // Inherited from the parent, so nothing below an element with text is indented, however deep.
    const bool holdsText = !m_open.empty() && m_open.back().holdsText;
    // A root starts at the sink's own depth, which lets a part be indented to suit the place where
    // it is spliced in.
    const int depth = m_open.empty() ? m_depth : m_open.back().depth + 1;
    // Open names lie end to end in m_names, used as a stack: endElement copies its name from there
    // and cuts the buffer back to this offset.
    const size_t nameOffset = m_names.size();
    const size_t tagStart = size_t(m_out.size());
    m_out += '<';
    const size_t nameStart = size_t(m_out.size());
    appendName(prefix, localName);
    m_names.append(m_out.constData() + nameStart, size_t(m_out.size()) - nameStart);
    m_open.push_back({ tagStart, nameOffset, m_names.size() - nameOffset, depth, true, holdsText, 0, 0 });
}

void ODFStreamSink::attribute(const QString& prefix, const QString& localName, const QString& value)
{
    // Null is refused with a raised exception, not an ODFWriteFailure; an empty value that is not
    // null is written as "".
    if (value.isNull())
        qv::raise(QString::fromLatin1(qv::ExceptionName::InternalInconsistency), QStringLiteral("Invalid parameter not satisfying: content"));
    if (m_open.empty() || !m_open.back().startTagOpen)
        fail("an attribute after the element's content");
    const size_t start = size_t(m_out.size());
    m_out += ' ';
    appendName(prefix, localName);
    m_out += "=\"";
    const size_t valueStart = size_t(m_out.size());
    appendEscaped(value, true);
    m_out += '"';
    // Values hold no quote, so ` name="` found earlier in the tag is that attribute.
    const std::string_view key(m_out.data() + start, valueStart - start);
    const size_t tagStart = m_open.back().tagStart;
    // The key takes in the leading space and the opening quote, so looking for "b" does not hit
    // "ab". Only the current tag is searched.
    const size_t earlier = std::string_view(m_out.data() + tagStart, start - tagStart).find(key);
    if (earlier == std::string_view::npos)
        return;
    // A repeated attribute keeps its first position but takes the later value: a="1" b="2"
    // followed by a="3" leaves a="3" b="2". The new value is copied out before the buffer is cut,
    // and after that only the length of the key is used, as its view may no longer be valid.
    const QByteArray later = m_out.sliced(qsizetype(valueStart), m_out.size() - 1 - qsizetype(valueStart));
    m_out.resize(qsizetype(start));
    const qsizetype oldValue = qsizetype(tagStart + earlier + key.size());
    m_out.replace(oldValue, m_out.indexOf('"', oldValue) - oldValue, later);
}

void ODFStreamSink::text(QStringView text)
{
    // Text of nothing but left-out characters is no text: the element stays empty.
    qsizetype first = 0;
    while (first < text.size()) {
        const bool pair = isSurrogatePair(text, first);
        if (keptInText(pair ? QChar::surrogateToUcs4(text[first], text[first + 1]) : text[first].unicode()))
            break;
        first += pair ? 2 : 1;
    }
    if (first == text.size())
        return;
    beforeChild(true);
    appendEscaped(text.mid(first), false);
}

void ODFStreamSink::endElement()
{
    if (m_open.empty())
        fail("an end without a start");
    const OpenElement element = m_open.back();
    if (element.startTagOpen) {
        m_out += "/>";
    } else {
        // An element with child elements only gets its end tag on a line of its own, indented like
        // its start tag.
        if (!element.holdsText)
            writePad(size_t(std::min(element.depth, MaximumIndentDepth)) * 2, ' ');
        m_out += "</";
        m_out.append(m_names.data() + element.nameOffset, qsizetype(element.nameLength));
        m_out += '>';
    }
    m_names.resize(element.nameOffset);
    m_open.pop_back();
    if (!m_open.empty()) {
        if (!m_open.back().holdsText)
            writePad(1, '\n');
    } else {
        m_rootClosed = true;
        // Only a sink at depth 0 ends with a line feed. A part does without, because reserveSlot
        // has already put one behind the slot.
        if (m_depth == 0)
            m_out += '\n';
    }
}

void ODFStreamSink::reserveSlot()
{
    if (m_open.empty())
        fail("a slot outside the root element");
    beforeChild(false);
    // The offset lies after the indent and before the line feed, so a part lands on an indented
    // line. If the slot stays inside a pad that is later dropped, dropPadsFrom fails.
    m_slots.push_back(size_t(m_out.size()));
    writePad(1, '\n');
}

QByteArray ODFStreamSink::takeOutput(std::initializer_list<const ODFStreamSink*> parts)
{
    if (!m_open.empty() || !m_rootClosed)
        fail("the document is not complete");
    // Parts are matched to slots by position, so they must be passed in the order in which the
    // slots were reserved.
    if (parts.size() != m_slots.size())
        fail("slots and parts do not match");
    qsizetype added = 0;
    for (const ODFStreamSink* part : parts) {
        if (!part->m_open.empty() || !part->m_rootClosed)
            fail("a part is not complete");
        added += part->m_out.size();
    }
    // From the last slot back: what follows a slot moves on by the parts at and before it, then the
    // slot's part goes in front of it.
    const qsizetype written = m_out.size();
    m_out.resize(written + added);
    char* data = m_out.data();
    qsizetype end = written;
    qsizetype shift = added;
    // With 10 bytes, slots at 4 and 7 and parts of 2 and 3 bytes, the tail at 7 moves to 12 and
    // the second part goes to 9; then the bytes from 4 to 6 move to 6 and the first part goes to
    // 4. Working backwards, no byte is overwritten before it has moved.
    for (qsizetype k = qsizetype(parts.size()) - 1; k >= 0; --k) {
        const ODFStreamSink& part = *parts.begin()[k];
        const qsizetype slot = qsizetype(m_slots[size_t(k)]);
        std::memmove(data + slot + shift, data + slot, size_t(end - slot));
        shift -= part.m_out.size();
        std::memcpy(data + slot + shift, part.m_out.constData(), size_t(part.m_out.size()));
        end = slot;
    }
    m_slots.clear();
    return std::exchange(m_out, QByteArray());
}

void ODFStreamSink::appendUTF8(char32_t c)
{
    // The lead byte tells the length and each further byte carries six bits: U+20AC becomes E2 82
    // AC.
    if (c < 0x80) {
        m_out += char(c);
    } else if (c < 0x800) {
        m_out += char(0xC0 | (c >> 6));
        m_out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        m_out += char(0xE0 | (c >> 12));
        m_out += char(0x80 | ((c >> 6) & 0x3F));
        m_out += char(0x80 | (c & 0x3F));
    } else {
        m_out += char(0xF0 | (c >> 18));
        m_out += char(0x80 | ((c >> 12) & 0x3F));
        m_out += char(0x80 | ((c >> 6) & 0x3F));
        m_out += char(0x80 | (c & 0x3F));
    }
}

void ODFStreamSink::appendName(const QString& prefix, const QString& localName)
{
    auto append = [this](const QString& part) {
        // Names are ASCII nearly always: their leading ASCII is copied in one piece.
        const char16_t* units = QStringView(part).utf16();
        const qsizetype start = m_out.size();
        qsizetype ascii = 0;
        while (ascii < part.size() && units[ascii] < 0x80)
            ++ascii;
        m_out.resize(start + ascii);
        std::copy(units, units + ascii, m_out.data() + start);
        for (qsizetype i = ascii; i < part.size(); ++i) {
            const char16_t c = part[i].unicode();
            if (c < 0x80)
                m_out += char(c);
            else if (isSurrogatePair(part, i))
                appendUTF8(QChar::surrogateToUcs4(part[i], part[i + 1])), ++i;
            else
                appendUTF8(QChar::isSurrogate(c) ? U'?' : c);
        }
    };
    if (!prefix.isEmpty()) {
        append(prefix);
        m_out += ':';
    }
    append(localName);
}

void ODFStreamSink::appendEscaped(QStringView text, bool inAttribute)
{
    // At most six bytes for one UTF-16 unit ("&quot;"); written in place, then cut to size.
    const qsizetype start = m_out.size();
    m_out.resize(start + text.size() * 6); // new bytes are left as they are: all written before being kept
    char* const buffer = m_out.data();
    {
        char* out = buffer + start;
        auto put = [&out](const char* literal, size_t length) {
            std::memcpy(out, literal, length);
            out += length;
        };
        const char16_t* units = text.utf16();
        const qsizetype size = text.size();
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = units[i];
            if (c < 0x80) {
                switch (c) {
                case u'<': put("&lt;", 4); continue;
                case u'>': put("&gt;", 4); continue;
                case u'&': put("&amp;", 5); continue;
                // Escaped in text as well, since an XML parser turns a bare carriage return into a
                // line feed.
                case u'\r': put("&#13;", 5); continue;
                case u'"':
                    if (inAttribute)
                        put("&quot;", 6);
                    else
                        *out++ = '"';
                    continue;
                case u'\n':
                    // A parser normalises bare line feeds and tabs in attribute values to spaces;
                    // as character references they survive.
                    if (inAttribute)
                        put("&#10;", 5);
                    else
                        *out++ = '\n';
                    continue;
                case u'\t':
                    if (inAttribute)
                        put("&#9;", 4);
                    else
                        *out++ = '\t';
                    continue;
                default:
                    if (c < 0x20 || (c == 0x7F && !inAttribute))
                        continue;
                    *out++ = char(c);
                    continue;
                }
            }
            char32_t character = c;
            if (QChar::isSurrogate(c)) {
                if (isSurrogatePair(text, i))
                    character = QChar::surrogateToUcs4(c, units[++i]);
                else
                    character = U'?'; // as the platform's UTF-8 encoding writes a lone surrogate
            }
            // Attribute values lose only what XML cannot hold; text also loses control and format
            // characters, by the same test that text() uses to find its first kept character.
            if (inAttribute ? !isXMLCharacter(character) : !keptInText(character))
                continue;
            // Only the '?' put in for a lone surrogate gets here, as other ASCII was dealt with in
            // the switch.
            if (character < 0x80) {
                *out++ = char(character);
            } else if (character < 0x800) {
                *out++ = char(0xC0 | (character >> 6));
                *out++ = char(0x80 | (character & 0x3F));
            } else if (character < 0x10000) {
                *out++ = char(0xE0 | (character >> 12));
                *out++ = char(0x80 | ((character >> 6) & 0x3F));
                *out++ = char(0x80 | (character & 0x3F));
            } else {
                *out++ = char(0xF0 | (character >> 18));
                *out++ = char(0x80 | ((character >> 12) & 0x3F));
                *out++ = char(0x80 | ((character >> 6) & 0x3F));
                *out++ = char(0x80 | (character & 0x3F));
            }
        }
        // The difference is taken from the start of the whole output, not of this value, so
        // earlier bytes are kept.
        m_out.resize(out - buffer);
    }
}
