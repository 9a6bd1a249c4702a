/*
 * Turns the styled text into the RTF body, working inward from paragraphs to links, page-number
 * fields and single attribute runs. Each step returns the index it reached, and its caller goes on
 * from there until the range is used up. The run step compares its attributes with
 * m_previousAttributes, writes words for the difference and then the escaped text, so runs have to
 * be written in text order. The functions that build words return them instead of appending to
 * m_output, yet some also record state on the way, such as list numbers and the fallback width in
 * m_currentUC.
 */
#include "QVWP/converters/rtf/QVRTFWriter.h"
#include "QVWP/converters/rtf/QVRTFUnits.h"

#include "QVWP/converters/rtf/QVRTFTextEncoding.h"
#include "QVWP/converters/rtf/QVStyleRTFAdditions.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVPageNumberField.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Color.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextAttachmentCell.h"
#include "platform/text/TextList.h"
#include "platform/text/TextTab.h"

#include <QBuffer>
#include <QDebug>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <cmath>

namespace {

using QVRTFUnits::number;
using QVRTFUnits::twips;

// A link may be stored as a URL or as a string. A value of another kind gives an empty URL, which
// encodeLinkInRange takes as no link.
QUrl rtfLinkURL(const qv::Value& value)
{
    if (value.kind() == qv::Value::Kind::Url)
        return value.toUrl();
    if (value.kind() == qv::Value::Kind::String)
        return QUrl(value.toString());
    return {};
}

// Leaves `font` null when the value holds no font, so a missing previous font can be passed
// straight on to rtfForFont.
bool isTextFont(const qv::Value& value, const qv::Font** font)
{
    *font = value.object<qv::Font>();
    return *font != nullptr;
}

// The keep-with-next marker some exports ask for.
const QString ScrivenerKeepWithNextMarker = QStringLiteral("<$ScrKeepWithNext>");

} // namespace

qint64 QVRTFDWriter::encodeBlocksInRange(qv::Range range)
{
    qint64 location = range.location;
    while (location < range.end()) {
        const qint64 next = encodeParagraphInRange(qv::Range { location, range.end() - location });
        // Moves on by at least one unit, so a step that makes no progress cannot keep the loop
        // running forever.
        location = next > location ? next : location + 1;
    }
    return location;
}

// Writing starts at range.location even when that lies inside a paragraph, and the paragraph's end
// is cut to the range, so a caller can write part of a paragraph.
qint64 QVRTFDWriter::encodeParagraphInRange(qv::Range range)
{
    qint64 start = 0;
    qint64 end = 0;
    qint64 contentsEnd = 0;
    m_source->getParagraphStart(&start, &end, &contentsEnd, qv::Range { range.location, 0 });
    end = std::min(end, range.end());
    if (m_enableScrivenerScriptHack) {
        // The flag waits for the next run that has text: encodeRunInRange puts the marker in front
        // of it and clears the flag, so the marker is not repeated at later runs of the paragraph.
        auto* style = m_source->attribute(QVParagraphStyleAttributeName, range.location).object<QVStyle>();
        if (style && style->keepWithNext())
            m_emitScrivenerScriptHack = true;
    }
    return encodeInlinesInRange(qv::Range { range.location, end - range.location });
}

qint64 QVRTFDWriter::encodeInlinesInRange(qv::Range range)
{
    qint64 location = range.location;
    while (location < range.end()) {
        const qv::Range rest { location, range.end() - location };
        // A link is looked for first, then a page-number field. Both return NotFound without
        // writing anything when none starts here, which leaves the text to the plain run.
        qint64 next = encodeLinkInRange(rest);
        if (next == qv::NotFound)
            next = encodeFieldsInRange(rest);
        if (next == qv::NotFound)
            next = encodeRunInRange(rest);
        location = next > location ? next : location + 1;
    }
    return location;
}

qint64 QVRTFDWriter::encodeLinkInRange(qv::Range range)
{
    // The longest range is asked for only where a link starts: the stretch without one reaches the
    // paragraph's end, and widening it at every run would walk the rest of a long paragraph each time.
    const QUrl url = rtfLinkURL(m_source->attribute(qv::LinkAttributeName, range.location));
    // Without a usable target no field is opened, and the text is written without a link instead
    // of being lost.
    if (!url.isValid() || url.isEmpty())
        return qv::NotFound;
    qv::Range linkRange;
    m_source->attribute(qv::LinkAttributeName, range.location, &linkRange, range);
    QByteArray target = url.toString(QUrl::FullyEncoded).toLatin1();
    // The target stands in a quoted field instruction: quotes and the RTF specials cannot appear in it.
    target.replace('"', "%22").replace('\\', "%5C").replace('{', "%7B").replace('}', "%7D");
    emitString("{\\field{\\*\\fldinst { HYPERLINK \"" + target + "\" }}{\\fldrslt ");
    qint64 location = linkRange.location;
    // The label goes straight to encodeRunInRange; encodeInlinesInRange would find the same link
    // at its first character again and never return.
    while (location < linkRange.end())
        location = encodeRunInRange(qv::Range { location, linkRange.end() - location });
    emitString("}}");
    return linkRange.end();
}

qint64 QVRTFDWriter::encodeFieldsInRange(qv::Range range)
{
    // As for links: the field's own range only, once one is there.
    auto* field = m_source->attribute(QVTextSpanAttributeName, range.location).object<QVPageNumberField>();
    if (!field)
        return qv::NotFound;
    qv::Range fieldRange;
    m_source->attribute(QVTextSpanAttributeName, range.location, &fieldRange, range);
    // Backslashes are escaped twice: C++ turns four into two, and RTF reads two as one literal
    // backslash. Format "i" therefore reaches the reader as "PAGE \* roman \* MERGEFORMAT". A
    // format not listed here leaves the bare PAGE instruction.
    QByteArray instruction = "PAGE ";
    const QString& format = field->numFormat();
    if (format == QLatin1String("1"))
        instruction += "\\\\* Arabic \\\\* MERGEFORMAT";
    else if (format == QLatin1String("i"))
        instruction += "\\\\* roman \\\\* MERGEFORMAT";
    else if (format == QLatin1String("I"))
        instruction += "\\\\* ROMAN \\\\* MERGEFORMAT";
    else if (format == QLatin1String("a"))
        instruction += "\\\\* alphabetic \\\\* MERGEFORMAT";
    else if (format == QLatin1String("A"))
        instruction += "\\\\* ALPHABETIC \\\\* MERGEFORMAT";
    emitString("{\\field{\\*\\fldinst { ");
    // The instruction is written as a run of its own, with all the words of the field's first character.
    std::optional<qv::ValueDictionary> saved = m_previousAttributes;
    m_previousAttributes.reset();
    const qv::ValueDictionary attributes = m_source->attributesAtIndex(fieldRange.location);
    if (!attributes.isEmpty()) {
        m_currentAttributes = attributes;
        // With an empty dictionary as the previous state, rtfToAddAttributes writes the font's
        // family, size and both trait words in full.
        const qv::ValueDictionary none;
        QByteArray words;
        auto* style = attributes.value(QVParagraphStyleAttributeName).object<QVStyle>();
        words += rtfForParagraphStyle(attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>(), style, attributes);
        qv::ValueDictionary added = attributes;
        // The style word has already come from rtfForParagraphStyle, an attachment would put a
        // picture inside the instruction, and the text span is the field itself, so none of the
        // three is passed on.
        added.remove(QVParagraphStyleAttributeName);
        added.remove(qv::AttachmentAttributeName);
        added.remove(QVTextSpanAttributeName);
        words += rtfToAddAttributes(added, none);
        emitString(words + " ");
    }
    emitString(instruction);
    // Formatting set inside the instruction's braces ends with them, so the result is compared
    // with the attributes that were in force before the field.
    m_previousAttributes = saved;
    emitString("}}{\\fldrslt ");
    qint64 location = fieldRange.location;
    while (location < fieldRange.end())
        location = encodeRunInRange(qv::Range { location, fieldRange.end() - location });
    emitString("}}");
    return fieldRange.end();
}

// Takes the stretch of equal attributes at the start of the range, cut to that range, and returns
// its end. When m_previousAttributes has no value the comparison is with an empty dictionary, so
// every attribute counts as added.
qint64 QVRTFDWriter::encodeRunInRange(qv::Range range)
{
    qv::Range runRange;
    qv::ValueDictionary attributes = m_source->attributesAtIndex(range.location, &runRange, range);
    auto* style = attributes.value(QVParagraphStyleAttributeName).object<QVStyle>();
    // The style's transform is copied into the run's attributes so that the comparison below sees
    // it: leaving an upper-case style then writes "\caps0" like any other removed attribute.
    if (style && style->textTransform() != QVStyle::TransformNone)
        attributes.insert(QVTextTransformAttributeName, style->textTransform());
    m_currentAttributes = attributes;

    const qv::ValueDictionary previous = m_previousAttributes.value_or(qv::ValueDictionary {});
    // A changed value lands in both dictionaries, the old one in `removed` and the new one in
    // `added`. Going from red text to the default colour depends on this: the removal writes
    // "\cf0", while the addition writes nothing for the default colour.
    qv::ValueDictionary added;
    qv::ValueDictionary removed;
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
        auto old = previous.constFind(it.key());
        if (old == previous.constEnd() || !(*old == it.value()))
            added.insert(it.key(), it.value());
    }
    for (auto it = previous.constBegin(); it != previous.constEnd(); ++it) {
        auto now = attributes.constFind(it.key());
        if (now == attributes.constEnd() || !(*now == it.value()))
            removed.insert(it.key(), it.value());
    }

    QByteArray words;
    auto* paragraph = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
    auto* previousStyle = previous.value(QVParagraphStyleAttributeName).object<QVStyle>();
    auto* previousParagraph = previous.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
    // RTF paragraph settings carry over past "\par", so they are written again only when something
    // differs. Both runs need a style and a paragraph style to count as the same; text without a
    // QVStyle gets its paragraph words at each run. "\pard" resets paragraph settings only, which
    // is why the character attributes can still be compared with the previous run.
    const bool sameParagraph = style && previousStyle && paragraph && previousParagraph && style->pageBreakBefore() == previousStyle->pageBreakBefore()
        && style->keepWithNext() == previousStyle->keepWithNext() && style->avoidsWidowsAndOrphans() == previousStyle->avoidsWidowsAndOrphans()
        && paragraph->isEqual(*previousParagraph) && style == previousStyle;
    if (!sameParagraph || !m_previousAttributes) {
        words += rtfForParagraphStyle(paragraph, style, attributes);
        // The paragraph words already contain the style word; left in `added`, it would be written
        // a second time.
        added.remove(QVParagraphStyleAttributeName);
    }
    // Resets must come before new values. A change from superscript to subscript gives
    // "\nosupersub\sub"; in the other order the reset would cancel the new value.
    words += rtfToRemoveAttributes(removed, previous);
    words += rtfToAddAttributes(added, previous);
    // A space ends the last control word; after a group's closing brace it would be text.
    if (!words.isEmpty())
        emitString(words.endsWith('}') ? words : words + " ");

    if (runRange.length > 0) {
        if (m_emitScrivenerScriptHack) {
            encodeText(ScrivenerKeepWithNextMarker);
            m_emitScrivenerScriptHack = false;
        }
        const QString text = m_source->string();
        encodeText(QStringView(text).mid(runRange.location, runRange.length));
    }
    // RTF readers skip a bare line break, so this only divides the output into lines; breaks that
    // belong to the text were written as "\par".
    emitString("\n");
    m_previousAttributes = m_currentAttributes;
    return runRange.end();
}

// Each control word ends with a space, which the reader takes as part of the word. Without it a
// tab followed by "le" would read as "\table".
void QVRTFDWriter::encodeText(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        switch (unit) {
        case u'\t': out += "\\tab "; break;
        case u'\n': out += "\\par "; break;
        case u'\\': out += "\\\\"; break;
        case u'{': out += "\\{"; break;
        case u'}': out += "\\}"; break;
        case 0x2013: out += "\\endash "; break;
        case 0x2014: out += "\\emdash "; break;
        case 0x2018: out += "\\lquote "; break;
        case 0x2019: out += "\\rquote "; break;
        case 0x201C: out += "\\ldblquote "; break;
        case 0x201D: out += "\\rdblquote "; break;
        case 0x2022: out += "\\bullet "; break;
        case 0xFFFC: break;
        default:
            // Printable ASCII goes out as it is. Other control characters become two-digit
            // hexadecimal escapes, padded because RTF reads exactly two digits: 0x0C gives "\'0c".
            // Everything from 0x80 up goes to rtfForUnichar.
            if (unit >= 0x20 && unit < 0x80)
                out += char(unit);
            else if (unit < 0x20)
                out += "\\'" + QByteArray::number(unit, 16).rightJustified(2, '0');
            else
                out += rtfForUnichar(unit);
            break;
        }
    }
    if (text.size() == 1 && text[0].unicode() == 0xFFFC) {
        // The picture comes from the attachment attribute, written with the run's words.
    }
    emitString(out);
}

QByteArray QVRTFDWriter::rtfForUnichar(char16_t unit)
{
    // Unicode words carry signed 16-bit values; units past 32767 are written below zero.
    const qint64 value = unit > 32767 ? qint64(unit) - 65536 : qint64(unit);
    const QByteArray fallback = QChar::isSurrogate(unit) ? QByteArray() : m_codec->encode(QStringView(&unit, 1), QVRTFEncoding::MacRoman);
    QByteArray out;
    if (fallback.size() == 2) {
        if (m_currentUC != 2)
            out += "\\uc2";
        m_currentUC = 2;
        out += "\\u" + number(value) + "\\'" + fallback.mid(0, 1).toHex() + "\\'" + fallback.mid(1, 1).toHex();
        return out;
    }
    if (m_currentUC != 1)
        out += "\\uc1";
    m_currentUC = 1;
    out += "\\u" + number(value) + "\\'" + (fallback.size() == 1 ? fallback.toHex() : QByteArray("3f"));
    return out;
}

// Borrows encodeText, which can only append to m_output: the output so far is swapped out, the
// text is written into the empty buffer, and the second swap puts the output back and leaves the
// escaped text in `saved`.
QByteArray QVRTFDWriter::escapedText(const QString& text)
{
    QByteArray saved;
    saved.swap(m_output);
    encodeText(text);
    saved.swap(m_output);
    return saved;
}

// The kind of a tab comes before its position, and a left tab, RTF's default, needs no kind: a
// centred tab at 36 points gives "\tqc\tx720". Positions are held within 16 bits.
QByteArray QVRTFDWriter::rtfForTabStops(const qv::ParagraphStyle& paragraph) const
{
    QByteArray words;
    for (const auto& tab : paragraph.tabStops()) {
        switch (tab->tabStopType()) {
        case qv::TextTab::Left: break;
        case qv::TextTab::Right: words += "\\tqr"; break;
        case qv::TextTab::Center: words += "\\tqc"; break;
        case qv::TextTab::Decimal: words += "\\tqdec"; break;
        default: qWarning().noquote() << "WARNING: Unknown tab stop type."; break;
        }
        words += "\\tx" + number(std::clamp<qint64>(twips(tab->location()), -32768, 32767));
    }
    return words;
}

// Paragraph and character styles have separate words. A style of another type gives an empty
// result, which callers can append without a check.
QByteArray QVRTFDWriter::rtfForStyle(const QVStyle& style) const
{
    if (style.styleType() == QVStyle::ParagraphType)
        return "\\s" + number(QVStyleRTFAdditions::styleNumber(style));
    if (style.styleType() == QVStyle::TextType)
        return "\\*\\cs" + number(QVStyleRTFAdditions::styleNumber(style));
    return {};
}

// Numbers lists in order of first use and returns the paragraph's list and level. A paragraph
// three levels deep in the first list gives "\ls1\ilvl2", as lists count from 1 and levels from 0.
QByteArray QVRTFDWriter::rtfForList(const qv::ParagraphStyle& paragraph)
{
    const auto& lists = paragraph.textLists();
    if (lists.isEmpty())
        return {};
    const qv::TextList* top = lists.first().ptr();
    size_t index = 0;
    // Lists are told apart by the address of their outermost TextList, so paragraphs belong to one
    // list only when they share that object; two lists that merely look alike get separate
    // numbers.
    while (index < m_lists.size() && m_lists[index].top != top)
        ++index;
    if (index == m_lists.size())
        m_lists.push_back({ top, {} });
    QStringList& formats = m_lists[index].markerFormats;
    // Only levels not yet known are added, so a deeper paragraph extends the list and a shallower
    // one leaves it alone. RTF lists have nine levels; deeper nesting is written as the ninth,
    // "\ilvl8".
    for (qsizetype level = formats.size(); level < std::min<qsizetype>(lists.size(), 9); ++level)
        formats.append(lists[level]->markerFormat());
    return "\\ls" + number(qint64(index) + 1) + "\\ilvl" + number(std::min<qsizetype>(lists.size(), 9) - 1);
}

QByteArray QVRTFDWriter::rtfForParagraphStyle(const qv::ParagraphStyle* paragraph, const QVStyle* style, const qv::ValueDictionary& attributes)
{
    // Starting from "\pard" clears what the previous paragraph set, so the words below can leave
    // out values that are zero.
    QByteArray words = "\\pard";
    if (paragraph) {
        words += rtfForTabStops(*paragraph);
        if (paragraph->baseWritingDirection() == qv::WritingDirection::RightToLeft)
            words += "\\rtlpar";
        // RTF counts the first line from the left indent, while the paragraph style counts both
        // from the margin. A head indent of 36 points with a first line at 18 gives
        // "\li720\fi-360".
        const qint64 head = twips(paragraph->headIndent());
        const qint64 first = twips(paragraph->firstLineHeadIndent());
        if (head != 0)
            words += "\\li" + number(head);
        if (first != head)
            words += "\\fi" + number(first - head);
        // A tail indent of zero or less is a distance from the right margin and only changes sign.
        // A positive one is a line width from the left margin, so it is taken from the text width:
        // a 612-point page with two 72-point margins and a tail of 400 leaves 68 points,
        // "\ri1360".
        const double tail = paragraph->tailIndent();
        if (tail <= 0) {
            words += "\\ri" + number(twips(-tail));
        } else {
            const QVPageLayout& layout = *m_pageLayout;
            words += "\\ri" + number(qint64(std::lround((layout.pageWidth() - layout.rightMargin() - layout.leftMargin() - tail) * 20.0)));
        }
        if (paragraph->paragraphSpacingBefore() != 0)
            words += "\\sb" + number(twips(paragraph->paragraphSpacingBefore()));
        if (paragraph->paragraphSpacing() != 0)
            words += "\\sa" + number(twips(paragraph->paragraphSpacing()));
        const double multiple = paragraph->lineHeightMultiple();
        const double minimum = paragraph->minimumLineHeight();
        const double maximum = paragraph->maximumLineHeight();
        // A multiple wins over fixed heights. Equal minimum and maximum mean an exact height,
        // which RTF marks with a negative value: 14 points give "\sl-280". A minimum alone is
        // written as a positive value, which means at least that height, and without either "\sl0"
        // leaves the height to the reader.
        if (multiple != 0) {
            // A multiple is counted in single lines of 12 points (240 twips), as readers take it.
            words += "\\sl" + number(qint64(12.0 * multiple * 20.0)) + "\\slmult1";
        } else if (minimum > 0 && minimum == maximum) {
            words += "\\sl-" + number(twips(minimum)) + "\\slmult0";
        } else if (minimum <= 0) {
            words += "\\sl0";
        } else {
            words += "\\sl" + number(twips(minimum)) + "\\slmult0";
        }
        // Natural alignment is what "\\pard" leaves; only a stated alignment gets a word.
        switch (paragraph->alignment()) {
        case 0: words += "\\ql"; break;
        case 1: words += "\\qr"; break;
        case 2: words += "\\qc"; break;
        case 3: words += "\\qj"; break;
        default: break;
        }
        // Header levels count from 1 and RTF outline levels from 0; level 0 is body text and gets
        // no word.
        if (paragraph->headerLevel() >= 1)
            words += "\\outlinelevel" + number(paragraph->headerLevel() - 1);
        words += rtfForList(*paragraph);
    }
    if (style) {
        if (style->pageBreakBefore())
            words += "\\pagebb";
        if (style->avoidsWidowsAndOrphans())
            words += "\\widctlpar";
        if (style->keepWithNext())
            words += "\\keepn";
        words += rtfForStyle(*style);
    }
    return words;
}

// Writes only what differs from `previous`, or everything when it is null. The traits need their
// off words too, since "\b" stays in force until "\b0" ends it.
QByteArray QVRTFDWriter::rtfForFont(const qv::Font& font, const qv::Font* previous)
{
    QByteArray words;
    if (!previous || previous->familyName() != font.familyName())
        words += rtfForFontName(font.familyName());
    // RTF sizes are in half points, so 10.5 points give "\fs21"; further fractions are cut, and
    // the lower bound keeps a tiny font from becoming size 0.
    const qint64 size = std::clamp<qint64>(qint64(font.pointSize() * 2), 1, 32767);
    if (!previous || qint64(previous->pointSize() * 2) != size)
        words += "\\fs" + number(size);
    const bool italic = font.traits() & qv::FontTrait::Italic;
    const bool bold = font.traits() & qv::FontTrait::Bold;
    if (!previous || italic != bool(previous->traits() & qv::FontTrait::Italic))
        words += italic ? "\\i" : "\\i0";
    if (!previous || bold != bool(previous->traits() & qv::FontTrait::Bold))
        words += bold ? "\\b" : "\\b0";
    return words;
}

// Receives attributes that are gone as well as those whose value changed. Fonts, links and
// attachments get no word here: a new font is handled by the comparison in rtfForFont, and the
// other two have nothing to switch off.
QByteArray QVRTFDWriter::rtfToRemoveAttributes(const qv::ValueDictionary& removed, const qv::ValueDictionary& previous)
{
    QByteArray words;
    for (auto it = removed.constBegin(); it != removed.constEnd(); ++it) {
        const QString& key = it.key();
        if (key == qv::ForegroundColorAttributeName)
            words += "\\cf0";
        else if (key == qv::BackgroundColorAttributeName)
            words += "\\cb0";
        else if (key == qv::UnderlineStyleAttributeName)
            words += "\\ulnone";
        else if (key == qv::SuperscriptAttributeName)
            words += "\\nosupersub";
        else if (key == qv::BaselineOffsetAttributeName)
            words += qint64(previous.value(key).toDouble()) < 0 ? "\\dn0" : "\\up0";
        else if (key == qv::LigatureAttributeName)
            words += "\\zwnj";
        else if (key == QVTextTransformAttributeName && previous.value(key).toInteger() == QVStyle::TransformUpperCase)
            words += "\\caps0";
    }
    return words;
}

QByteArray QVRTFDWriter::rtfToAddAttributes(const qv::ValueDictionary& added, const qv::ValueDictionary& previous)
{
    QByteArray words;
    static const qv::Ref<qv::Color> defaultText = qv::Color::textColor();
    for (auto it = added.constBegin(); it != added.constEnd(); ++it) {
        const QString& key = it.key();
        const qv::Value& value = it.value();
        if (key == qv::FontAttributeName) {
            const qv::Font* font = nullptr;
            const qv::Font* old = nullptr;
            if (isTextFont(value, &font)) {
                isTextFont(previous.value(key), &old);
                words += rtfForFont(*font, old);
            }
        } else if (key == qv::ForegroundColorAttributeName) {
            auto* color = value.object<qv::Color>();
            // The default text colour is not entered in the colour table; when it replaces another
            // colour, the "\cf0" from rtfToRemoveAttributes has already selected it.
            if (color && !color->isEqual(*defaultText))
                words += "\\cf" + number(numberForColor(*color));
        } else if (key == qv::BackgroundColorAttributeName) {
            auto* color = value.object<qv::Color>();
            if (color)
                words += "\\cb" + number(numberForColor(*color));
        } else if (key == qv::UnderlineStyleAttributeName) {
            if (value.toInteger() != 0)
                words += "\\ul";
        } else if (key == qv::SuperscriptAttributeName) {
            // The sign chooses between raised and lowered text. A step of one is written as the
            // bare word, a larger one with its number, so 2 gives "\super2" and -2 gives "\sub2".
            const qint64 s = value.toInteger();
            if (s >= 1)
                words += s == 1 ? QByteArray("\\super") : "\\super" + number(s);
            else if (s < 0)
                words += s == -1 ? QByteArray("\\sub") : "\\sub" + number(-s);
        } else if (key == qv::BaselineOffsetAttributeName) {
            const qint64 b = std::clamp<qint64>(qint64(value.toDouble() * 2), -32768, 32767);
            if (b > 0)
                words += "\\up" + number(b);
            else if (b < 0)
                words += "\\dn" + number(-b);
        } else if (key == qv::LigatureAttributeName) {
            words += "\\zwj";
        } else if (key == qv::AttachmentAttributeName) {
            if (auto* attachment = value.object<qv::TextAttachment>())
                words += rtfForImage(*attachment);
        } else if (key == QVTextTransformAttributeName) {
            if (value.toInteger() == QVStyle::TransformUpperCase)
                words += "\\caps";
        } else if (key == QVParagraphStyleAttributeName) {
            if (auto* style = value.object<QVStyle>())
                words += rtfForStyle(*style);
        }
    }
    return words;
}

QByteArray QVRTFDWriter::hexadecimalStringForData(const QByteArray& data)
{
    return data.toHex();
}

// Decodes the attachment, encodes it again as JPEG or PNG and wraps the bytes as a picture group.
// An attachment without a usable image gives an empty result, and the run then has no picture
// words. The leading space of the group ends whatever control word stands before it.
QByteArray QVRTFDWriter::rtfForImage(qv::TextAttachment& attachment)
{
    qv::RefPtr<qv::FileWrapper> wrapper = attachment.fileWrapper();
    QImage image;
    if (wrapper && wrapper->isRegularFile()) {
        const QByteArray contents = wrapper->regularFileContents();
        QBuffer buffer;
        buffer.setData(contents);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // The size is read from the image's header before its pixels are decoded, so an image over
        // 16384 pixels a side, or one of unknown size, costs no memory for decoding. The limit is
        // the same as QVRTFPict::maxImageSide.
        const QSize size = reader.size();
        if (size.isValid() && size.width() <= 16384 && size.height() <= 16384)
            reader.read(&image);
    }
    // The cell's image is the second choice, for attachments without a file or with one that could
    // not be read.
    if (image.isNull() && attachment.attachmentCell())
        image = attachment.attachmentCell()->image();
    if (image.isNull())
        return {};

    QString name = wrapper ? wrapper->filename() : QString();
    if (name.isEmpty() && wrapper)
        name = wrapper->preferredFilename();
    if (name.isEmpty()) {
        // The counter keeps made-up names apart within one writer, and the name is stored in the
        // wrapper, so the attachment keeps it after writing.
        name = QStringLiteral("__unnamed_file_%1.tiff").arg(m_unnamedAttachmentCounter++);
        if (wrapper)
            wrapper->setPreferredFilename(name);
    }
    // The name's extension decides the output format, whatever the file's contents were: "jpg" and
    // "jpeg" give JPEG at full quality, everything else PNG, including the made-up ".tiff" names.
    const QString extension = QFileInfo(name).suffix().toLower();
    const bool jpeg = extension == QLatin1String("jpg") || extension == QLatin1String("jpeg");
    QByteArray encoded;
    QBuffer out(&encoded);
    out.open(QIODevice::WriteOnly);
    if (!image.save(&out, jpeg ? "JPEG" : "PNG", jpeg ? 100 : -1))
        return {};

    QSizeF cell = attachment.attachmentCell() ? attachment.attachmentCell()->cellSize() : QSizeF();
    // Without a cell size the image's own size is used, with its device pixel ratio taken into
    // account.
    if (cell.isEmpty())
        cell = image.deviceIndependentSize();
    QByteArray group = " {\\*\\shppict {\\pict {\\*\\nisusfilename " + escapedText(QFileInfo(name).completeBaseName()) + "} ";
    // Width and height are in pixels, while the goals give the displayed size in twips: a cell of
    // 100 by 50 points gives "\picwgoal2000" and "\pichgoal1000".
    group += "\\picw" + number(image.width()) + " \\pich" + number(image.height());
    group += " \\picwgoal" + number(qint64(cell.width() * 20)) + " \\pichgoal" + number(qint64(cell.height() * 20)) + " ";
    group += jpeg ? "\\jpegblip " : "\\pngblip ";
    group += hexadecimalStringForData(encoded);
    group += "}}";
    return group;
}

// Writes one entry of the style sheet: number, formatting, relations and name, in braces. Most
// formatting is written only where the style says it defines the value, so a setting it leaves
// open is not fixed in the file.
QByteArray QVRTFDWriter::rtfForStyleDefinition(const QVStyle& style)
{
    QByteArray words = "{";
    const qint64 styleNumber = QVStyleRTFAdditions::styleNumber(style);
    if (styleNumber != 0)
        words += rtfForStyle(style);
    if (style.definesParagraphSpacingBefore())
        words += "\\sb" + number(twips(style.paragraphSpacingBefore()));
    if (style.definesParagraphSpacing())
        words += "\\sa" + number(twips(style.paragraphSpacing()));
    if (style.paragraphStyle()) {
        for (const auto& tab : style.tabStops()) {
            switch (tab->tabStopType()) {
            case qv::TextTab::Right: words += "\\tqr"; break;
            case qv::TextTab::Center: words += "\\tqc"; break;
            case qv::TextTab::Decimal: words += "\\tqdec"; break;
            default: break;
            }
            words += "\\tx" + number(twips(tab->location()));
        }
    }
    if (style.definesBaseWritingDirection() && style.baseWritingDirection() == qv::WritingDirection::RightToLeft)
        words += "\\rtlpar";
    if (style.definesHeadIndent())
        words += "\\li" + number(twips(style.headIndent()));
    // As in running text, the first line is relative to the left indent: 54 points with a head
    // indent of 36 gives "\fi360".
    if (style.definesFirstLineHeadIndent())
        words += "\\fi" + number(twips(style.firstLineHeadIndent()) - twips(style.headIndent()));
    if (style.definesTailIndent()) {
        const double tail = style.tailIndent();
        if (tail <= 0)
            words += "\\ri" + number(twips(-tail));
        else
            words += "\\ri" + number(qint64(std::lround((m_pageLayout->pageWidth() - m_pageLayout->rightMargin() - m_pageLayout->leftMargin() - tail) * 20.0)));
    }
    if (style.definesLineHeightMultiple() || style.definesMinimumLineHeight() || style.definesMaximumLineHeight()) {
        // The same choice as in rtfForParagraphStyle, except that a style without a multiple or a
        // positive minimum gets no word. A multiple of 1.5 gives 12 * 1.5 * 20 = 360, written as
        // "\sl360\slmult1".
        if (style.lineHeightMultiple() != 0)
            words += "\\sl" + number(qint64(12.0 * style.lineHeightMultiple() * 20.0)) + "\\slmult1";
        else if (style.minimumLineHeight() > 0 && style.minimumLineHeight() == style.maximumLineHeight())
            words += "\\sl-" + number(twips(style.minimumLineHeight())) + "\\slmult0";
        else if (style.minimumLineHeight() > 0)
            words += "\\sl" + number(twips(style.minimumLineHeight())) + "\\slmult0";
    }
    if (style.definesAlignment()) {
        switch (style.alignment()) {
        case 0: words += "\\ql"; break;
        case 1: words += "\\qr"; break;
        case 2: words += "\\qc"; break;
        case 3: words += "\\qj"; break;
        default: break;
        }
    }
    // Levels 1 to 9 become 0 to 8, the range of RTF's outline levels; others are left out.
    if (style.definesOutlineLevel() && style.outlineLevel() >= 1 && style.outlineLevel() <= 9)
        words += "\\outlinelevel" + number(style.outlineLevel() - 1);
    if (style.definesFont() && style.font())
        words += rtfForFontName(style.font()->familyName());
    if (style.definesFontSize())
        words += "\\fs" + number(std::clamp<qint64>(qint64(style.fontSize() * 2), 1, 32767));
    if (style.definesHasBoldFontWeight())
        words += style.hasBoldFontWeight() ? "\\b" : "\\b0";
    if (style.definesHasItalicFontStyle())
        words += style.hasItalicFontStyle() ? "\\i" : "\\i0";
    if (style.definesUnderlineStyle() && style.underlineStyle() != 0)
        words += "\\ul";
    if (style.definesTextTransform() && style.textTransform() == QVStyle::TransformUpperCase)
        words += "\\caps";
    if (style.definesPageBreakBefore() && style.pageBreakBefore())
        words += "\\pagebb";
    if (style.definesAvoidsWidowsAndOrphans() && style.avoidsWidowsAndOrphans())
        words += "\\widctlpar";
    if (style.definesKeepWithNext() && style.keepWithNext())
        words += "\\keepn";
    // Relations are written as numbers, so these must be the numbers rtfForStyle gives the related
    // styles; both come from QVStyleRTFAdditions::styleNumber.
    if (style.parentStyle())
        words += "\\sbasedon" + number(QVStyleRTFAdditions::styleNumber(*style.parentStyle()));
    if (style.nextStyle())
        words += "\\snext" + number(QVStyleRTFAdditions::styleNumber(*style.nextStyle()));
    // A style without a name is called after its number, such as "style3". The space ends the last
    // control word and the semicolon ends the name.
    QString name = style.displayName();
    if (name.isEmpty())
        name = QStringLiteral("style%1").arg(styleNumber);
    words += " " + escapedText(name) + ";}\n";
    return words;
}
