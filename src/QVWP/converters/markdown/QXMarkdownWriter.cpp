/*
 * Turns an attributed string into Markdown by appending to one output string as paragraphs, lists,
 * runs and attachments are encoded. The methods share a line-start flag: paragraphs and list items
 * raise it, written text and images lower it, and the escaping of runs depends on it. List nesting
 * is tracked by a level counter that recursion raises and lowers. Images are collected in an
 * assets directory during encoding and packaged with the text only for a text bundle, so encoding
 * has to finish before the wrapper is assembled.
 */
#include "QVWP/converters/markdown/QXMarkdownWriter.h"

#include "QVWP/additions/QVWPParagraphStyleAdditions.h"

#include "platform/foundation/JSONSerialization.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextList.h"

#include <QUrl>

#include "QVWP/converters/QVConverterDocumentAttributes.h"

namespace {

// Characters Markdown (and its common extensions) reads as markup anywhere in a line.
bool isInlineMarkup(QChar c)
{
    // Characters that matter only at the start of a line, such as "-", "+", "=" or the dot after a
    // number, are absent here because escapedText handles them itself.
    switch (c.unicode()) {
    case '\\':
    case '`':
    case '*':
    case '_':
    case '{':
    case '}':
    case '[':
    case ']':
    case '<':
    case '>':
    case '#':
    case '|':
    case '~':
    case '^':
    case '$':
    case '@':
    case '&':
    case '!':
        return true;
    default:
        return false;
    }
}

} // namespace

// Puts a backslash before each markup character. With atLineStart it also drops leading blanks and
// defuses a list marker, so pass true only when nothing but a block prefix precedes the text on
// its line.
QString QXMarkdownWriter::escapedText(QStringView text, bool atLineStart)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    qsizetype i = 0;
    if (atLineStart) {
        // Leading blanks would make an indented code block; a leading list or heading marker a block.
        while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
            ++i;
        // Only the backslash is added; the main loop writes the character itself, so "- a" becomes
        // "\- a". A "#" or ">" is left to isInlineMarkup, since listing it here too would double
        // its backslash.
        if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+') || text[i] == QLatin1Char('=')))
            out += QLatin1Char('\\');
        qsizetype digits = i;
        while (digits < text.size() && text[digits].isDigit())
            ++digits;
        // The backslash goes before the punctuation, as Markdown has no escape for a digit: "12.
        // x" becomes "12\. x". The digits are copied here and i moves to the dot, which the loop
        // then writes. In "12 x" nothing matches and i stays put.
        if (digits > i && digits < text.size() && (text[digits] == QLatin1Char('.') || text[digits] == QLatin1Char(')'))) {
            out += text.mid(i, digits - i);
            out += QLatin1Char('\\');
            i = digits;
        }
    }
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isInlineMarkup(c))
            out += QLatin1Char('\\');
        // A line break inside a run becomes a space, because a real one would end a heading or
        // start a new line that has not had line-start escaping.
        if (c == QChar(0x2028) || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            out += QLatin1Char(' ');
        else
            out += c;
    }
    return out;
}

void QXMarkdownWriter::startEncoding()
{
    // Has to run before any encoding: it empties the text of an earlier pass and creates the
    // directory that encodeAttachmentsInRange adds to without a null check.
    m_outputString.clear();
    m_assets = qv::FileWrapper::createDirectory();
    m_atLineStart = true;
}

std::optional<QByteArray> QXMarkdownWriter::data()
{
    return m_outputString.toUtf8();
}

qint64 QXMarkdownWriter::encodeParagraphInRange(qv::Range range)
{
    const qv::ParagraphStyle* style = paragraphStyleAt(range.location);
    const qint64 level = style ? style->headerLevel() : 0;
    if (level >= 1) {
        // Markdown has six heading levels, so a deeper one is clamped: level 8 is written as
        // "######".
        m_outputString += QString(std::min<qint64>(level, 6), QLatin1Char('#')) + QLatin1Char(' ');
    }
    m_atLineStart = true;
    const qint64 end = QXAttributedStringWriter::encodeParagraphInRange(range);
    // The blank line is what separates paragraphs; a single newline would let Markdown join them.
    m_outputString += QStringLiteral("\n\n");
    m_atLineStart = true;
    return end;
}

qint64 QXMarkdownWriter::encodeSpanInRange(qv::Range range)
{
    qv::Range run;
    const qv::ValueDictionary attributes = currentString().attributesAtIndex(range.location, &run);
    // The attribute run can reach beyond the requested range, so it is clipped; the returned end
    // is where the next run starts.
    const qint64 end = std::min(run.end(), range.end());
    const QString whole = currentString().string().mid(range.location, end - range.location);

    QString marker;
    if (auto* font = attributes.value(qv::FontAttributeName).object<qv::Font>()) {
        const quint64 traits = qv::FontManager::sharedFontManager().traitsOfFont(*font);
        const bool bold = traits & qv::FontTrait::Bold;
        const bool italic = traits & qv::FontTrait::Italic;
        marker = bold && italic ? QStringLiteral("***") : bold ? QStringLiteral("**")
            : italic                                           ? QStringLiteral("*")
                                                               : QString();
    }
    // Emphasis markers must touch the words they mark: blanks at the run's ends stand outside them.
    qsizetype first = 0;
    // Without a marker the core is the whole run. With one, a bold "word " splits into core "word"
    // and trailing blank, giving "**word** ". An all-blank run ends up entirely in leading, so no
    // empty pair of markers is written.
    qsizetype last = whole.size();
    if (!marker.isEmpty()) {
        while (first < last && whole[first].isSpace())
            ++first;
        while (last > first && whole[last - 1].isSpace())
            --last;
    }
    const QString leading = whole.left(first);
    const QString core = whole.mid(first, last - first);
    const QString trailing = whole.mid(last);
    if (!leading.isEmpty())
        m_outputString += escapedText(leading, m_atLineStart);
    if (!core.isEmpty()) {
        // When the core opens the line it is still escaped as line-start text, although the marker
        // is written in front of it.
        const QString escaped = escapedText(core, m_atLineStart && leading.isEmpty());
        m_outputString += marker + escaped + marker;
        m_atLineStart = false;
    }
    if (!trailing.isEmpty())
        m_outputString += escapedText(trailing, false);
    if (!whole.trimmed().isEmpty())
        m_atLineStart = false;
    return end;
}

qint64 QXMarkdownWriter::encodeAttachmentsInRange(qv::Range range)
{
    auto* attachment = currentString().attribute(qv::AttachmentAttributeName, range.location).object<qv::TextAttachment>();
    // NotFound reports that there is no attachment here. An attachment without a file wrapper
    // writes nothing, yet its one character is still consumed.
    if (!attachment)
        return qv::NotFound;
    if (qv::RefPtr<qv::FileWrapper> wrapper = attachment->fileWrapper()) {
        // Only a file name: a name with folders or ".." could not reach outside "assets" anyway, but keep
        // the link and the stored name equal.
        QString name = wrapper->preferredFilename().section(QLatin1Char('/'), -1);
        if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
            name = QStringLiteral("image");
        auto copy = qv::FileWrapper::createRegularFile(wrapper->regularFileContents(), name);
        const QString stored = m_assets->addFileWrapper(copy);
        // The link uses the name the directory returned, not the one requested. Percent-encoding
        // keeps blanks and parentheses from breaking the link target: "my pic.png" becomes
        // "my%20pic.png".
        m_outputString += QStringLiteral("![](assets/%1)").arg(QString::fromLatin1(QUrl::toPercentEncoding(stored)));
        m_atLineStart = false;
    }
    return range.location + 1;
}

qint64 QXMarkdownWriter::encodeListInRange(qv::Range range)
{
    // The level still counts the enclosing lists, so 0 asks for the outermost one. Returning
    // before the increment keeps the counter balanced.
    const std::optional<ListAt> found = listAtLevel(range, m_listLevel);
    if (!found)
        return qv::NotFound;
    const qv::TextList& list = *found->list;
    const qint64 listEnd = found->end;
    ++m_listLevel;
    qint64 location = range.location;
    while (location < listEnd) {
        const qv::ParagraphStyle* itemStyle = paragraphStyleAt(location);
        const qint64 depth = itemStyle ? itemStyle->textLists().size() : 0;
        // From here the level equals the depth of this list's own items. A paragraph of depth 2
        // met at level 1 goes to a recursive call, which gets the rest of this list's range and
        // returns where it stopped.
        if (depth != m_listLevel) {
            const qint64 next = encodeListInRange(qv::Range { location, listEnd - location });
            if (next == qv::NotFound || next <= location) {
                // A nested paragraph too short to start a list is written as an item of this one.
                location = paragraphAt(location).end;
                continue;
            }
            location = next;
            continue;
        }
        // Four spaces per enclosing list: none at level 1, eight at level 3.
        m_outputString += QString(4 * (m_listLevel - 1), QLatin1Char(' '));
        if (QVWPAdditions::isOrderedList(list))
            m_outputString += QStringLiteral("%1. ").arg(currentString().itemNumberInTextList(list, location));
        else
            m_outputString += QStringLiteral("* ");
        qint64 contentEnd = 0;
        const qv::Range item = rangeOfItemTextInTextList(list, location, &contentEnd);
        // Item text is escaped as line-start text, since a "-" right after the marker would open a
        // nested list.
        m_atLineStart = true;
        encodeInlinesInRange(qv::Range { item.location, std::max<qint64>(0, contentEnd - item.location) });
        m_outputString += QLatin1Char('\n');
        // Moving at least one character forward keeps an empty item from looping forever.
        location = std::max(item.end(), location + 1);
    }
    --m_listLevel;
    // A blank line ends the list, so the next paragraph is not read as part of its last item.
    if (m_listLevel == 0)
        m_outputString += QLatin1Char('\n');
    return location;
}

// Returns a single text file, or a directory with info.json, the text and any assets when the
// document type is a text bundle. Null means that encoding or the JSON step failed.
qv::RefPtr<qv::FileWrapper> QXMarkdownWriter::fileWrapperFromRange(qv::Range range, const qv::ValueDictionary& documentAttributes, qv::Error* error)
{
    std::optional<QByteArray> markdown = dataFromRange(range, documentAttributes, error);
    if (!markdown)
        return nullptr;
    auto text = qv::FileWrapper::createRegularFile(*markdown, QStringLiteral("text.md"));
    if (documentAttributes.value(NSFileTypeDocumentAttribute).toString() != QXFileTypeDocumentAttributeTextBundle)
        return text;
    const qv::ValueDictionary info {
        { QStringLiteral("version"), qint64(2) },
        { QStringLiteral("type"), QXFileTypeDocumentAttributeMarkdown },
        { QStringLiteral("transient"), true },
        { QStringLiteral("creatorIdentifier"), QStringLiteral("com.quorvel.quorvel") },
    };
    qv::Result<QByteArray> json = qv::JSONSerialization::dataWithJSONObject(info, qv::JSONSerialization::PrettyPrinted);
    if (!json) {
        qv::setError(error, json.error());
        return nullptr;
    }
    auto bundle = qv::FileWrapper::createDirectory();
    bundle->addFileWrapper(qv::FileWrapper::createRegularFile(*json, QStringLiteral("info.json")));
    bundle->addFileWrapper(text);
    // The folder is left out when no image was stored. Its name has to match the "assets/" prefix
    // that encodeAttachmentsInRange writes into links.
    if (!m_assets->fileWrappers().isEmpty()) {
        m_assets->setPreferredFilename(QStringLiteral("assets"));
        bundle->addFileWrapper(qv::Ref<qv::FileWrapper>(*m_assets));
    }
    return bundle;
}
