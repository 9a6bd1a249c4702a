#include "QVWP/converters/fountain/QXFountainWriter.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/QXScreenplayAttributes.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/styles/QVStyleStrings.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"
#include "platform/text/ParagraphStyle.h"

namespace {

bool isBracket(QChar c)
{
    return c == QLatin1Char('[') || c == QLatin1Char(']');
}

// Text of a run for the file: markup characters behind a backslash. A bracket at either end of the run, or
// beside its twin, is escaped too, since the next run or a note's own brackets may stand beside it; a "/"
// at the end would open a boneyard with an emphasis mark that follows.
QString escapedRun(QStringView text)
{
    QString out;
    out.reserve(text.size() + 4);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        bool escape = c == QLatin1Char('\\') || c == QLatin1Char('*') || c == QLatin1Char('_');
        if (isBracket(c))
            escape = i == 0 || i == n - 1 || text[i - 1] == c || text[i + 1] == c;
        if (c == QLatin1Char('/'))
            escape = i == n - 1;
        if (escape)
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QXFountainElement elementOf(QXFountainElement::Type type, const QString& text)
{
    QXFountainElement element;
    element.type = type;
    element.text = text;
    return element;
}

// A paragraph holding a form feed and nothing else is the text's page break.
bool isPageBreakParagraph(QStringView paragraph)
{
    while (!paragraph.isEmpty() && (paragraph.back() == u'\n' || paragraph.back() == u'\r' || paragraph.back() == QChar(0x2029)))
        paragraph.chop(1);
    return paragraph == u"\f";
}

// A note's text with its line ends made "\n"; every line is kept, an empty last one too.
QString noteLines(const QString& note)
{
    QString lines = note;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QChar& c : lines) {
        if (c == QLatin1Char('\r') || c == QChar(0x2029) || c == QChar(0x2028))
            c = QLatin1Char('\n');
    }
    return lines;
}

// In a speech a line of its own in parentheses reads as a parenthetical: a line of a note that would read
// so is joined to the line before it.
void keepNotesWithinSpeech(QString& text, const QList<std::pair<qsizetype, qsizetype>>& noteSpans)
{
    for (const auto& [start, length] : noteSpans) {
        for (qsizetype i = text.indexOf(QLatin1Char('\n'), start); i >= 0 && i < start + length; i = text.indexOf(QLatin1Char('\n'), i + 1)) {
            const qsizetype next = text.indexOf(QLatin1Char('\n'), i + 1);
            const QStringView line = QStringView(text).mid(i + 1, (next < 0 ? text.size() : next) - i - 1).trimmed();
            if (line.startsWith(QLatin1Char('(')) && line.endsWith(QLatin1Char(')')))
                text[i] = QLatin1Char(' ');
        }
    }
}

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2029);
}

// The element a paragraph in the style is; none for a style that names no element (written as action).
std::optional<QXFountainElement::Type> elementTypeOfStyle(const QVStyle& style)
{
    const qint64 pagination = style.paginationStyle();
    const QString name = style.displayName();
    const auto is = [&](qint64 p, const char* displayName) { return pagination == p || name == QLatin1String(displayName); };
    if (style.headerLevel() != 0)
        return QXFountainElement::SectionHeading;
    if (is(QVStyle::PaginateSceneHeading, "Scene Heading"))
        return QXFountainElement::SceneHeading;
    if (is(QVStyle::PaginateAction, "Action"))
        return QXFountainElement::Action;
    if (is(QVStyle::PaginateCharacter, "Character"))
        return QXFountainElement::Character;
    if (is(QVStyle::PaginateParenthetical, "Parenthetical"))
        return QXFountainElement::Parenthetical;
    if (is(QVStyle::PaginateDialogue, "Dialogue"))
        return QXFountainElement::Dialogue;
    if (is(QVStyle::PaginateShot, "Shot"))
        return QXFountainElement::SceneHeading;
    if (is(QVStyle::PaginateTransition, "Transition"))
        return QXFountainElement::Transition;
    return std::nullopt;
}

QVOutline* outlineAt(const qv::AttributedString& text, qint64 location)
{
    return text.attribute(QVOutlineElementAttributeName, location).object<QVOutline>();
}

} // namespace

QXFountainWriter::QXFountainWriter(qv::Ref<qv::AttributedString> attributedString)
    : QXAttributedStringWriter(std::move(attributedString))
{
}

QXFountainWriter::~QXFountainWriter() = default;

QString QXFountainWriter::cleanString(const QString& string)
{
    QString normalized = string;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normalized.replace(QChar(0x2029), QLatin1Char('\n'));
    QStringList paragraphs = normalized.split(QLatin1Char('\n'));
    if (paragraphs.size() > 1 && paragraphs.last().isEmpty())
        paragraphs.removeLast();
    return paragraphs.join(QLatin1Char(' '));
}

QString QXFountainWriter::markupForFontTraits(quint64 traits)
{
    switch (traits & 3) {
    case 1: return QStringLiteral("*");
    case 2: return QStringLiteral("**");
    case 3: return QStringLiteral("***");
    default: return QString();
    }
}

void QXFountainWriter::startEncoding()
{
    m_model = qv::RefPtr<RDFModel>(documentAttributes().value(QVRDFMetadataDocumentAttribute).object<RDFModel>());
    m_elements.clear();
    m_notesApart.clear();
    // The titles a new entry has until the writer names it: "Untitled Section", and "Untitled" with the
    // name of each outline level of the text ("Untitled Chapter").
    const QString untitled = QVStyleStrings::localized("Untitled");
    m_defaultTitles = { QVStyleStrings::localized("Untitled Section") };
    const qv::ValueArray levels = documentAttributes()
                                      .value(QXSettingsDocumentAttribute)
                                      .toDictionary()
                                      .value(QStringLiteral("outlineSettings"))
                                      .toDictionary()
                                      .value(QStringLiteral("outlineLevelSettings"))
                                      .toArray();
    for (const qv::Value& level : levels) {
        const QString name = level.toDictionary().value(QStringLiteral("displayName")).toString();
        if (!name.isEmpty())
            m_defaultTitles.append(untitled + QLatin1Char(' ') + name);
    }
}

bool QXFountainWriter::isDefaultTitle(const QString& title) const
{
    return std::any_of(m_defaultTitles.cbegin(), m_defaultTitles.cend(), [&](const QString& name) { return title.compare(name, Qt::CaseInsensitive) == 0; });
}

qint64 QXFountainWriter::encodeParagraphInRange(qv::Range range)
{
    const qint64 location = range.location;
    m_paragraphString.clear();
    m_noteSpans.clear();
    const qint64 end = QXAttributedStringWriter::encodeParagraphInRange(range);
    closeMarkupIfNecessary(0, false);
    m_openEmphasis = 0;
    m_openUnderlining = false;

    const qv::AttributedString& text = currentString();
    const QVStyle* style = location < text.length() ? text.attribute(QVParagraphStyleAttributeName, location).object<QVStyle>() : nullptr;
    QXFountainElement element;
    element.type = QXFountainElement::Action;
    element.text = m_paragraphString;
    if (style) {
        element.text.replace(QChar(0x2028), QLatin1Char('\n'));
        element.sectionDepth = int(style->headerLevel());
        if (const std::optional<QXFountainElement::Type> type = elementTypeOfStyle(*style))
            element.type = *type;
        else if (m_baseFontFamily.isNull()) {
            const qv::RefPtr<qv::Font> font = style->font();
            if (font && font->familyName().compare(QLatin1String("Courier"), Qt::CaseInsensitive) != 0)
                m_baseFontFamily = font->familyName();
        }
    }
    if (element.type != QXFountainElement::SectionHeading)
        element.sectionDepth = 0;
    if (element.type == QXFountainElement::Dialogue)
        keepNotesWithinSpeech(element.text, m_noteSpans);
    const bool forcedHeading = element.type == QXFountainElement::SceneHeading && !QXFountainScript::readsAsSceneHeading(element.text);
    if (style && style->textTransform() == QVStyle::TransformUpperCase && !forcedHeading)
        element.text = upperCasedParagraph(element.text, element.type == QXFountainElement::Character);
    if (element.type == QXFountainElement::Character && location < text.length())
        element.isDualDialogue = text.attribute(QXDualDialogueAttributeName, location).toInteger() == 2;
    if (isPageBreakParagraph(QStringView(text.string()).mid(location, end - location)))
        element = elementOf(QXFountainElement::PageBreak, QString());

    QVOutline* outline = location < text.length() ? outlineAt(text, location) : nullptr;
    const bool entryBeginsHere = outline && outline->range().location == location;
    if (!m_isScreenplay && element.type == QXFountainElement::Action && entryBeginsHere && outline->level() == 0)
        encodeSceneForIdentifier(outline->identifier());

    if (element.type == QXFountainElement::Action && location < text.length()) {
        const auto* paragraphStyle = text.attribute(qv::ParagraphStyleAttributeName, location).object<qv::ParagraphStyle>();
        element.isCentered = paragraphStyle && paragraphStyle->alignment() == qv::TextAlignment::Center;
    }
    m_elements.append(element);

    if (style && entryBeginsHere
        && (style->headerLevel() > 0 || style->paginationStyle() == QVStyle::PaginateSceneHeading || style->styleName() == QLatin1String("Scene_20_Heading")))
        encodeSummaryForIdentifier(outline->identifier());
    writeNoteAfterParagraph(end, element.type);
    return end;
}

// The words of a paragraph in upper case, as its style shows them; its notes keep their case, and a cue's
// extension ("(cont'd)") stays as written: only the name must be upper case to read as a cue.
QString QXFountainWriter::upperCasedParagraph(const QString& text, bool isCue) const
{
    QString out;
    qsizetype from = 0;
    bool upper = true;
    const auto appendOwnWords = [&](qsizetype to) {
        const QStringView words = QStringView(text).mid(from, to - from);
        const qsizetype extension = upper && isCue ? words.indexOf(QLatin1Char('(')) : -1;
        if (extension >= 0) {
            out += words.left(extension).toString().toUpper();
            out += words.mid(extension);
            upper = false;
        } else {
            out += upper ? words.toString().toUpper() : words.toString();
        }
    };
    for (const auto& [start, length] : m_noteSpans) {
        appendOwnWords(start);
        out += QStringView(text).mid(start, length);
        from = start + length;
    }
    appendOwnWords(text.size());
    return out;
}

// A note on the paragraph's line end stands after the paragraph (the reader puts a note block of its own
// there): it is written as a block of its own, so that it keeps its lines whatever the paragraph's element.
// Inside a speech it is not, as a block would end the speech; it goes into the next paragraph.
void QXFountainWriter::writeNoteAfterParagraph(qint64 paragraphEnd, QXFountainElement::Type type)
{
    const qv::AttributedString& text = currentString();
    const qint64 lineEnd = paragraphEnd - 1;
    if (lineEnd < 0 || lineEnd >= text.length() || !isLineEnd(text.string()[lineEnd]))
        return;
    if (type == QXFountainElement::Character || type == QXFountainElement::Parenthetical || type == QXFountainElement::Dialogue) {
        const auto* next = paragraphEnd < text.length() ? text.attribute(QVParagraphStyleAttributeName, paragraphEnd).object<QVStyle>() : nullptr;
        const std::optional<QXFountainElement::Type> nextType = next ? elementTypeOfStyle(*next) : std::nullopt;
        if (nextType == QXFountainElement::Parenthetical || nextType == QXFountainElement::Dialogue)
            return;
    }
    qv::Range effective;
    const auto* marker = text.attribute(QXTextMarkerAttributeName, lineEnd, &effective).object<QXTextMarker>();
    if (!marker || marker->textMarkerType() != QXTextMarker::Comment || marker->textMarkerLocation() != QXTextMarker::IconAfter
        || effective.location != lineEnd || marker->representedObject().isNull() || m_notesApart.contains(marker))
        return;
    m_notesApart.insert(marker);
    m_elements.append(elementOf(QXFountainElement::Comment, escapedRun(noteLines(marker->representedObject().toString()))));
}

qint64 QXFountainWriter::encodeSpanInRange(qv::Range range)
{
    const qv::AttributedString& text = currentString();
    qv::Range effective;
    const qv::ValueDictionary attributes = text.attributesAtIndex(range.location, &effective);
    const qint64 start = range.location;
    const qint64 end = std::min(effective.end(), range.end());

    quint64 traits = 0;
    if (const auto* font = attributes.value(qv::FontAttributeName).object<qv::Font>())
        traits = qv::FontManager::sharedFontManager().traitsOfFont(*font) & (qv::FontTrait::Italic | qv::FontTrait::Bold);
    const qv::Value underline = attributes.value(qv::UnderlineStyleAttributeName);
    const bool underlined = !underline.isNull() && underline.toInteger() != 0;
    closeMarkupIfNecessary(traits, underlined);

    const QString string = text.string();
    qint64 first = start;
    while (first < end && string[first].isSpace())
        ++first;
    qint64 last = end;
    while (last > first && string[last - 1].isSpace())
        --last;
    m_paragraphString += QStringView(string).mid(start, first - start);
    // Markup opens only around text: an emphasised run of blanks alone would leave an empty pair of marks
    // that reads as emphasis of something else.
    if (last > first) {
        openMarkupIfNecessary(traits, underlined);
        m_paragraphString += escapedRun(QStringView(string).mid(first, last - first));
    }
    m_bufferedWhitespace = string.mid(last, end - last);
    return end;
}

void QXFountainWriter::closeMarkupIfNecessary(quint64 traits, bool underlined)
{
    if (traits == 0 && m_openEmphasis != 0) {
        m_paragraphString += markupForFontTraits(m_openEmphasis);
        m_openEmphasis = 0;
    }
    if (!underlined && m_openUnderlining) {
        m_paragraphString += QLatin1Char('_');
        m_openUnderlining = false;
    }
    m_paragraphString += m_bufferedWhitespace;
    m_bufferedWhitespace.clear();
}

void QXFountainWriter::openMarkupIfNecessary(quint64 traits, bool underlined)
{
    if (underlined && !m_openUnderlining) {
        m_paragraphString += QLatin1Char('_');
        m_openUnderlining = true;
    }
    if (traits != 0 && m_openEmphasis == 0) {
        m_paragraphString += markupForFontTraits(traits);
        m_openEmphasis = traits;
    }
}

void QXFountainWriter::writeNote(const QXTextMarker& marker)
{
    const qv::Value& note = marker.representedObject();
    if (note.isNull() || m_notesApart.contains(&marker))
        return;
    m_paragraphString += m_bufferedWhitespace;
    m_bufferedWhitespace.clear();
    const qsizetype start = m_paragraphString.size();
    m_paragraphString += QStringLiteral("[[") + escapedRun(noteLines(note.toString())) + QStringLiteral("]]");
    m_noteSpans.append({ start, m_paragraphString.size() - start });
}

void QXFountainWriter::encodeCommentStart(QXTextMarker& marker)
{
    writeNote(marker);
}

// Comments that mark a point (the icon before or after one character) are notes as well; without them a
// note read from a Fountain file would be lost on the way back out.
void QXFountainWriter::encodeComment(QXTextMarker& marker)
{
    writeNote(marker);
}

qv::RefPtr<qv::Object> QXFountainWriter::resourceForIdentifier(const QString& identifier) const
{
    if (!m_model || identifier.isEmpty())
        return nullptr;
    const QString uri = baseURL().resolved(QUrl(QStringLiteral("#") + identifier)).toString();
    return m_model->findResource(uri);
}

void QXFountainWriter::encodeSceneForIdentifier(const QString& identifier)
{
    const qv::RefPtr<qv::Object> resource = resourceForIdentifier(identifier);
    if (!resource)
        return;
    const qv::Value title = resource->valueForKey(QStringLiteral("title"));
    const qv::Value summary = resource->valueForKey(QStringLiteral("summary"));
    // An entry the writer never named has no heading of its own: an empty forced heading (".") or the
    // program's stand-in title would read as a scene in every other Fountain reader.
    const QString heading = title.isNull() ? QString() : cleanString(title.toString()).trimmed();
    if (!heading.isEmpty() && !isDefaultTitle(heading))
        m_elements.append(elementOf(QXFountainElement::SceneHeading, escapedRun(heading)));
    if (!summary.isNull() && !summary.toString().isEmpty())
        m_elements.append(elementOf(QXFountainElement::Synopsis, escapedRun(cleanString(summary.toString()))));
}

void QXFountainWriter::encodeSummaryForIdentifier(const QString& identifier)
{
    const qv::RefPtr<qv::Object> resource = resourceForIdentifier(identifier);
    if (!resource)
        return;
    const qv::Value summary = resource->valueForKey(QStringLiteral("summary"));
    if (!summary.isNull())
        m_elements.append(elementOf(QXFountainElement::Synopsis, escapedRun(cleanString(summary.toString()))));
}

// The title page read with the text, in its order, with the title, author, type and font the text has now
// in place of the ones read; those not read before go first (title and author) or last (type and font).
QList<std::pair<QString, QStringList>> QXFountainWriter::titlePage() const
{
    const QString title = documentAttributes().value(NSTitleDocumentAttribute).toString();
    const QString author = documentAttributes().value(NSAuthorDocumentAttribute).toString();
    const QString type = m_isScreenplay ? QString() : QStringLiteral("Novel");
    // An entry keeps the lines it was read with while their text is the value; else the value takes its place.
    const auto valueLines = [](const QString& value, const QStringList& lines) { return lines.join(QLatin1Char(' ')) == value ? lines : QStringList { value }; };
    QList<std::pair<QString, QStringList>> read;
    bool hasTitle = false, hasAuthor = false, hasType = false, hasFont = false;
    for (const qv::Value& entryValue : documentAttributes().value(QXFountainTitlePageDocumentAttribute).toArray()) {
        const qv::ValueDictionary entry = entryValue.toDictionary();
        const QString key = entry.value(QStringLiteral("key")).toString().toLower();
        QStringList lines;
        for (const qv::Value& line : entry.value(QStringLiteral("values")).toArray())
            lines.append(line.toString());
        if (key.isEmpty())
            continue;
        if (key == QLatin1String("title")) {
            if (!std::exchange(hasTitle, true) && !title.isEmpty())
                read.append({ key, valueLines(title, lines) });
        } else if (key == QLatin1String("author") || key == QLatin1String("authors")) {
            if (!std::exchange(hasAuthor, true) && !author.isEmpty())
                read.append({ key, valueLines(author, lines) });
        } else if (key == QLatin1String("type") && (!m_isScreenplay || lines.join(QString()).compare(QLatin1String("novel"), Qt::CaseInsensitive) == 0)) {
            if (!std::exchange(hasType, true) && !type.isEmpty())
                read.append({ key, { type } });
        } else if (key == QLatin1String("font")) {
            if (!std::exchange(hasFont, true) && !m_baseFontFamily.isEmpty())
                read.append({ key, { m_baseFontFamily } });
        } else {
            read.append({ key, lines });
        }
    }
    QList<std::pair<QString, QStringList>> page;
    if (!hasTitle && !title.isEmpty())
        page.append({ QStringLiteral("title"), { title } });
    if (!hasAuthor && !author.isEmpty())
        page.append({ QStringLiteral("author"), { author } });
    page += read;
    if (!hasType && !type.isEmpty())
        page.append({ QStringLiteral("type"), { type } });
    if (!hasFont && !m_baseFontFamily.isEmpty())
        page.append({ QStringLiteral("font"), { m_baseFontFamily } });
    // Keys as title pages spell them: "Draft date".
    for (auto& entry : page)
        entry.first[0] = entry.first[0].toUpper();
    return page;
}

std::optional<QByteArray> QXFountainWriter::data()
{
    QXFountainScript script;
    script.elements = m_elements;
    // A script that ends in a note ends in an empty paragraph that only holds the note's place; the reader
    // makes it again.
    const qsizetype count = script.elements.size();
    if (count >= 2 && script.elements[count - 2].type == QXFountainElement::Comment && script.elements.last().text.isEmpty()
        && script.elements.last().type != QXFountainElement::PageBreak)
        script.elements.removeLast();
    script.suppressSceneNumbers = true;
    script.titlePage = titlePage();
    return script.fountainText().toUtf8();
}
