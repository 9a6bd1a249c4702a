/*
 * Turns a stream of element, attribute and text calls into UTF-8 XML, held in one growing byte
 * buffer beside a stack of open elements. A start tag stays unclosed until content arrives, so
 * attributes can still join it and an empty element can end in "/>"; beforeChild closes it and
 * decides the layout. The remaining state is offsets into the same buffer: pads mark white space
 * that may be taken out again, slots mark where separately written parts go. Calls must nest,
 * attributes must come before their element's content, and takeOutput comes last, once the root
 * has ended.
 */
#include "QVAppKit/model/nativeformat/ODFElementSink.h"

#include "QVXML/QVXMLWriter.h"
#include "platform/foundation/Exception.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Deeper elements are indented as far as this.
constexpr int MaximumIndentDepth = 30;

// The bounds check comes before the second read, so a high surrogate at the very end of the text
// counts as standing alone.
bool isSurrogatePair(QStringView text, qsizetype i)
{
    return QChar::isHighSurrogate(text[i].unicode()) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode());
}

// Printable ASCII that is written as it is: no markup character ('"' only in attributes).
bool isPlainASCII(char16_t c, bool inAttribute)
{
    return c >= 0x20 && c < 0x7F && c != u'<' && c != u'>' && c != u'&' && (c != u'"' || !inAttribute);
}

// Copies the plain ASCII (isPlainASCII) at the start of the `count` units to `out`, one byte each, and
// answers how many it copied. Eight units at a time where the processor has the vector instructions; `out`
// must have room for the next eight bytes beyond the last copied whenever eight units are left.
qsizetype copyPlainASCII(const char16_t* units, qsizetype count, char* out, bool inAttribute)
{
    qsizetype n = 0;
#if defined(__SSE2__)
    const __m128i belowSpace = _mm_set1_epi16(0x20);
    const __m128i aboveTilde = _mm_set1_epi16(0x7E);
    const __m128i less = _mm_set1_epi16(u'<');
    const __m128i greater = _mm_set1_epi16(u'>');
    const __m128i ampersand = _mm_set1_epi16(u'&');
    // In text a quote is plain: comparing with a unit that cannot occur among the printable ones finds none.
    const __m128i quote = _mm_set1_epi16(inAttribute ? u'"' : 0);
    for (; n + 8 <= count; n += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + n));
        // Signed comparisons: units from 0x8000 count as negative, below the space.
        __m128i other = _mm_or_si128(_mm_cmplt_epi16(block, belowSpace), _mm_cmpgt_epi16(block, aboveTilde));
        other = _mm_or_si128(other, _mm_or_si128(_mm_cmpeq_epi16(block, less), _mm_cmpeq_epi16(block, greater)));
        other = _mm_or_si128(other, _mm_or_si128(_mm_cmpeq_epi16(block, ampersand), _mm_cmpeq_epi16(block, quote)));
        // All eight bytes are stored before the mask is looked at, so bytes past the plain run may
        // be garbage; the caller overwrites them or cuts them off, as it advances only by the
        // returned count.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + n), _mm_packus_epi16(block, block));
        // The mask has two bits per unit, hence the halving: with '<' as the third unit, bits 4
        // and 5 are set, the lowest is 4, and two units count as copied.
        if (const int mask = _mm_movemask_epi8(other))
            return n + __builtin_ctz(unsigned(mask)) / 2;
    }
#endif
    // Finishes the last seven or fewer units, or the whole text where there are no vector
    // instructions, and stops at the first unit that needs other treatment.
    for (; n < count && isPlainASCII(units[n], inAttribute); ++n)
        out[n] = char(units[n]);
    return n;
}

} // namespace

// Names are given qualified and split at the first colon: "a:b" becomes prefix "a" and local name
// "b". Values go through attribute, so a null one raises there.
void ODFElementSink::emptyElement(const QString& prefix, const QString& localName, std::initializer_list<std::pair<QString, QString>> attributes)
{
    startElement(prefix, localName);
    for (const auto& [name, value] : attributes) {
        const qsizetype colon = name.indexOf(u':');
        attribute(name.left(colon), name.mid(colon + 1), value);
    }
    endElement();
}

ODFStreamSink::ODFStreamSink(int depth)
    : m_depth(depth) { }

ODFStreamSink::~ODFStreamSink() = default;

// Does not return, so callers use it as a guard without an else branch.
void ODFStreamSink::fail(const char* reason)
{
    throw ODFWriteFailure(QStringLiteral("The XML output went wrong: %1.").arg(QLatin1String(reason)));
}

void ODFStreamSink::startDocument()
{
    if (!m_out.isEmpty())
        fail("the declaration must come first");
    m_out.appendLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
}

// Writes `first` followed by spaces and records the range, so that dropPadsFrom can find it. White
// space written by any other route would stay in the output for good.
void ODFStreamSink::writePad(size_t length, char first)
{
    if (length == 0)
        return;
    const size_t offset = m_out.size();
    char* pad = m_out.extend(length);
    pad[0] = first;
    std::memset(pad + 1, ' ', length - 1);
    // Touching pads are merged: the line break after one child and the indentation of the next
    // become one record. The '>' of a start tag always separates an element's first pad from older
    // ones, so a merge cannot reach back into the surrounding element's pads.
    if (!m_pads.empty() && m_pads.back().offset + m_pads.back().length == offset)
        m_pads.back().length += length;
    else
        m_pads.push_back({ offset, length });
}

// Runs before anything is put into the current element. It closes a pending start tag, then either
// adds the layout an element child needs or, for text, switches the element to unformatted
// content.
void ODFStreamSink::beforeChild(bool isText)
{
    if (m_open.empty()) {
        if (isText)
            fail("text outside the root element");
        if (m_rootClosed)
            fail("a second root element");
        // The root gets no white space before it; for a part, the slot already supplies the
        // indentation.
        return;
    }
    OpenElement& parent = m_open.back();
    if (parent.startTagOpen) {
        m_out.append('>');
        parent.startTagOpen = false;
        parent.contentStart = m_out.size();
        // Remembers where this element's pads begin in the list. Pads of children that have since
        // closed come after this index too, so dropping from here also flattens everything inside
        // them.
        parent.firstPad = m_pads.size();
        if (!parent.holdsText && !isText)
            writePad(1, '\n');
    }
    if (isText) {
        if (!parent.holdsText) {
            // Only the first text has pads to drop; from then on holdsText keeps new ones from
            // being written, here and in elements opened later inside.
            dropPadsFrom(parent.firstPad);
            parent.holdsText = true;
        }
        return;
    }
    // A child of a depth 0 element gets 2 spaces; from depth 30 on the width stays at 60.
    if (!parent.holdsText)
        writePad(size_t(std::min(parent.depth + 1, MaximumIndentDepth)) * 2, ' ');
}

// Closes the gaps left by the pads in a single forward pass. For "<p>", a 3-byte pad at 3, "<a/>"
// at 6 and a 1-byte pad at 10, the four bytes move to 3 and the size falls from 11 to 7. Only
// content of the innermost open element moves, so the tagStart offsets of open elements stay
// right.
void ODFStreamSink::dropPadsFrom(size_t firstPad)
{
    if (firstPad >= m_pads.size())
        return;
    // Slot offsets only grow, so looking at the last one is enough. Moving bytes in front of a
    // slot would leave its stored offset pointing at the wrong place.
    if (!m_slots.empty() && m_slots.back() > m_pads[firstPad].offset)
        fail("a slot inside an element that holds text");
    size_t write = m_pads[firstPad].offset;
    for (size_t k = firstPad; k < m_pads.size(); ++k) {
        const size_t read = m_pads[k].offset + m_pads[k].length;
        const size_t next = k + 1 < m_pads.size() ? m_pads[k + 1].offset : m_out.size();
        std::memmove(m_out.data() + write, m_out.data() + read, next - read);
        write += next - read;
    }
    m_out.resize(write);
    m_pads.resize(firstPad);
}

void ODFStreamSink::startElement(const QString& prefix, const QString& localName)
{
    beforeChild(false);
    openElement(prefix, localName);
}

// Differs from startElement only in telling the parent that text is coming, which removes the
// parent's layout so far.
void ODFStreamSink::startCharacterElement(const QString& prefix, const QString& localName)
{
    beforeChild(true);
    openElement(prefix, localName);
}

void ODFStreamSink::openElement(const QString& prefix, const QString& localName)
{
    const bool holdsText = !m_open.empty() && m_open.back().holdsText;
    // A root starts at the depth given to the constructor, so a part is indented as if it stood
    // inside the other sink.
    const int depth = m_open.empty() ? m_depth : m_open.back().depth + 1;
    const size_t nameOffset = m_names.size();
    const size_t tagStart = m_out.size();
    m_out.append('<');
    const size_t nameStart = m_out.size();
    appendName(prefix, localName);
    // The name is kept as the encoded bytes just written, so the end tag matches the start tag
    // exactly. m_names works as a stack in step with m_open.
    m_names.append(m_out.data() + nameStart, m_out.size() - nameStart);
    m_open.push_back({ tagStart, nameOffset, m_names.size() - nameOffset, depth, true, holdsText, 0, 0 });
}

void ODFStreamSink::attribute(const QString& prefix, const QString& localName, const QString& value)
{
    // Null is refused, but an empty string that is not null is written as an empty value.
    if (value.isNull())
        qv::raise(QString::fromLatin1(qv::ExceptionName::InternalInconsistency), QStringLiteral("Invalid parameter not satisfying: content"));
    if (m_open.empty() || !m_open.back().startTagOpen)
        fail("an attribute after the element's content");
    const size_t start = m_out.size();
    m_out.append(' ');
    appendName(prefix, localName);
    m_out.append("=\"", 2);
    const size_t valueStart = m_out.size();
    appendEscaped(value, true);
    m_out.append('"');
    // Values hold no quote, so ` name="` found earlier in the tag is that attribute.
    const std::string_view key(m_out.data() + start, valueStart - start);
    // The search covers only the current tag, up to the new attribute, so it cannot find the new
    // attribute itself or one of a parent.
    const size_t tagStart = m_open.back().tagStart;
    const size_t earlier = std::string_view(m_out.data() + tagStart, start - tagStart).find(key);
    if (earlier == std::string_view::npos)
        return;
    // The later value takes the earlier one's place, and the later attribute goes.
    const std::string later(m_out.data() + valueStart, m_out.size() - 1 - valueStart);
    // With `<a x="1" y="2"` (14 bytes) and a later x of 345, oldValue is 6, oldEnd 7 and tail 7,
    // so the new size is 16. The value was copied out first because the moves below overwrite the
    // place it was written to.
    m_out.resize(start);
    const size_t oldValue = tagStart + earlier + key.size();
    const size_t oldEnd = size_t(static_cast<const char*>(std::memchr(m_out.data() + oldValue, '"', start - oldValue)) - m_out.data());
    const size_t tail = start - oldEnd;
    const size_t newSize = oldValue + later.size() + tail;
    // A longer value needs the size raised before the tail moves right; a shorter one is cut only
    // after the tail has moved left.
    if (newSize > start)
        m_out.resize(newSize);
    std::memmove(m_out.data() + oldValue + later.size(), m_out.data() + oldEnd, tail);
    std::memcpy(m_out.data() + oldValue, later.data(), later.size());
    m_out.resize(newSize);
}

// Skips leading characters that would be left out anyway. If nothing remains, it returns before
// beforeChild, so neither the start tag nor the layout changes.
void ODFStreamSink::text(QStringView text)
{
    // Text of nothing but left-out characters is no text: the element stays empty.
    qsizetype first = 0;
    while (first < text.size()) {
        const bool pair = isSurrogatePair(text, first);
        if (!QVXMLWriter::isIllegalXMLCharacter(pair ? QChar::surrogateToUcs4(text[first], text[first + 1]) : text[first].unicode()))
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
        m_out.append("/>", 2);
    } else {
        // The last child already left a line break behind it, so only the indentation of the end
        // tag is missing.
        if (!element.holdsText)
            writePad(size_t(std::min(element.depth, MaximumIndentDepth)) * 2, ' ');
        // Three bytes more than the name: "</" and ">".
        char* tag = m_out.extend(element.nameLength + 3);
        tag[0] = '<';
        tag[1] = '/';
        std::memcpy(tag + 2, m_names.data() + element.nameOffset, element.nameLength);
        tag[element.nameLength + 2] = '>';
    }
    m_names.resize(element.nameOffset);
    m_open.pop_back();
    if (!m_open.empty()) {
        if (!m_open.back().holdsText)
            writePad(1, '\n');
    } else {
        m_rootClosed = true;
        // A part ends without a line break, since the slot has one after it.
        if (m_depth == 0)
            m_out.append('\n');
    }
}

void ODFStreamSink::reserveSlot()
{
    if (m_open.empty())
        fail("a slot outside the root element");
    beforeChild(false);
    // The offset lies between the indentation just written and the line break that follows, so the
    // part lands on a line of its own.
    m_slots.push_back(m_out.size());
    writePad(1, '\n');
}

// Requires a closed root and exactly one finished part per slot. With 10 bytes written, slots at 4
// and 7 and parts of 3 and 2 bytes, bytes 7 to 9 move to 12 and the second part goes to 10; then
// bytes 4 to 6 move to 7 and the first part goes to 4, giving 15 in all.
QByteArray ODFStreamSink::takeOutput(std::initializer_list<const ODFStreamSink*> parts)
{
    if (!m_open.empty() || !m_rootClosed)
        fail("the document is not complete");
    if (parts.size() != m_slots.size())
        fail("slots and parts do not match");
    size_t added = 0;
    for (const ODFStreamSink* part : parts) {
        if (!part->m_open.empty() || !part->m_rootClosed)
            fail("a part is not complete");
        added += part->m_out.size();
    }
    // From the last slot back: what follows a slot moves on by the parts at and before it, then the
    // slot's part goes in front of it.
    const size_t written = m_out.size();
    // Reserving first makes any growth exact; resize alone could double the buffer.
    m_out.reserve(written + added);
    m_out.resize(written + added);
    char* data = m_out.data();
    size_t end = written;
    size_t shift = added;
    for (qsizetype k = qsizetype(parts.size()) - 1; k >= 0; --k) {
        const ODFStreamSink& part = *parts.begin()[k];
        const size_t slot = m_slots[size_t(k)];
        // Working from the back moves each stretch into room already vacated, so no byte is
        // overwritten before it has been moved.
        std::memmove(data + slot + shift, data + slot, end - slot);
        shift -= part.m_out.size();
        if (part.m_out.size() > 0)
            std::memcpy(data + slot + shift, part.m_out.data(), part.m_out.size());
        end = slot;
    }
    m_slots.clear();
    return m_out.take();
}

void ODFStreamSink::Output::expand(size_t needed, bool exactly)
{
    // Doubling, from at least 256 bytes, keeps many small appends cheap; the exact form serves
    // callers that know the final size.
    const size_t capacity = exactly ? needed : std::max({ needed, m_capacity * 2, size_t(256) });
    if (capacity > size_t(std::numeric_limits<qsizetype>::max() / 2))
        fail("the output is too long");
    m_bytes.resize(qsizetype(capacity));
    // The bytes may have moved, so pointers obtained earlier from data or extend must not be used
    // after a call that can grow the buffer.
    m_data = m_bytes.data();
    m_capacity = capacity;
}

QByteArray ODFStreamSink::Output::take()
{
    // Cuts off the spare capacity, which would otherwise be handed out as content. The fields are
    // then reset so that the next append allocates afresh.
    m_bytes.resize(qsizetype(m_size));
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
    return std::exchange(m_bytes, QByteArray());
}

// Encodes by range in one to four bytes: U+20AC falls in the third and gives E2 82 AC.
void ODFStreamSink::appendUTF8(char32_t c)
{
    if (c < 0x80) {
        m_out.append(char(c));
    } else if (c < 0x800) {
        m_out.append(char(0xC0 | (c >> 6)));
        m_out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        m_out.append(char(0xE0 | (c >> 12)));
        m_out.append(char(0x80 | ((c >> 6) & 0x3F)));
        m_out.append(char(0x80 | (c & 0x3F)));
    } else {
        m_out.append(char(0xF0 | (c >> 18)));
        m_out.append(char(0x80 | ((c >> 12) & 0x3F)));
        m_out.append(char(0x80 | ((c >> 6) & 0x3F)));
        m_out.append(char(0x80 | (c & 0x3F)));
    }
}

// Names are not escaped, so they must already be legal XML names. A lone surrogate becomes '?',
// whereas in values it is left out.
void ODFStreamSink::appendName(const QString& prefix, const QString& localName)
{
    auto append = [this](const QString& part) {
        // Names are ASCII nearly always: their leading ASCII is copied in one pass, the room for all of it
        // taken first and what is left unused given back.
        const char16_t* units = QStringView(part).utf16();
        const qsizetype size = part.size();
        char* out = m_out.extend(size_t(size));
        qsizetype ascii = 0;
        for (; ascii < size && units[ascii] < 0x80; ++ascii)
            out[ascii] = char(units[ascii]);
        if (ascii == size)
            return;
        m_out.resize(m_out.size() - size_t(size - ascii));
        for (qsizetype i = ascii; i < size; ++i) {
            const char16_t c = part[i].unicode();
            if (c < 0x80)
                m_out.append(char(c));
            else if (isSurrogatePair(part, i))
                appendUTF8(QChar::surrogateToUcs4(part[i], part[i + 1])), ++i;
            else
                appendUTF8(QChar::isSurrogate(c) ? U'?' : c);
        }
    };
    if (!prefix.isEmpty()) {
        append(prefix);
        m_out.append(':');
    }
    append(localName);
}

void ODFStreamSink::appendEscaped(QStringView text, bool inAttribute)
{
    // At most six bytes for one UTF-16 unit ("&quot;"); written in place, then cut to size.
    const size_t start = m_out.size();
    // The generous size also meets copyPlainASCII's need for spare room: with eight units left, at
    // least 48 bytes remain.
    m_out.resize(start + size_t(text.size()) * 6); // new bytes are left as they are: all written before being kept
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
            // The plain run may reach the end of the text, so `i` is checked again before the next
            // unit is read.
            const qsizetype plain = copyPlainASCII(units + i, size - i, out, inAttribute);
            out += plain;
            i += plain;
            if (i == size)
                break;
            const char16_t c = units[i];
            if (c < 0x80) {
                switch (c) {
                case u'<': put("&lt;", 4); continue;
                case u'>': put("&gt;", 4); continue;
                case u'&': put("&amp;", 5); continue;
                // Written as a reference in text as well, because an XML parser turns a bare
                // carriage return into a line feed.
                case u'\r': put("&#13;", 5); continue;
                case u'"':
                    if (inAttribute)
                        put("&quot;", 6);
                    else
                        *out++ = '"';
                    continue;
                // In an attribute a parser would normalize a bare line feed or tab to a space; the
                // reference preserves it. In text both survive as they are.
                case u'\n':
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
                    if (QVXMLWriter::isIllegalXMLCharacter(c))
                        continue;
                    *out++ = char(c);
                    continue;
                }
            }
            char32_t character = c;
            // Consumes the low half along with the high one, so the pair yields one four-byte
            // sequence.
            if (isSurrogatePair(text, i))
                character = QChar::surrogateToUcs4(c, units[++i]);
            // Only what XML cannot hold is left out (a surrogate standing alone among it); every other
            // character, format characters too, is the writer's.
            if (QVXMLWriter::isIllegalXMLCharacter(character))
                continue;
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
        // Gives back what the estimate left over; the bytes beyond `out` were never valid output.
        m_out.resize(size_t(out - buffer));
    }
}
