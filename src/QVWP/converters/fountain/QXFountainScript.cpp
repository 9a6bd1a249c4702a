/*
 * Converts Fountain text into a list of typed elements with a title page, and writes such a list
 * back as text. Reading first normalises line ends and drops boneyard, then cuts the result into
 * line views; the title page is taken first and the body goes on from the line index it left, so
 * that order matters. The small text tests at the top are shared by both directions: the parser
 * uses them to classify a line, and the generator uses them to see whether a line would be misread
 * and needs a forcing mark. A change to one of these tests therefore changes what is read and what
 * is written together.
 */
#include "QVWP/converters/fountain/QXFountainScript.h"

#include <QRegularExpression>

#include <vector>

namespace {

// An empty or null view counts as blank too.
bool isBlank(QStringView line)
{
    for (QChar c : line) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// A line of two or more spaces and nothing else keeps a block of action or dialogue going as an empty line.
bool isHeldBlankLine(QStringView line)
{
    // A line holding a single space is not held: it ends the block just as an empty line does.
    return line.size() >= 2 && isBlank(line);
}

// Letters without case are not lower case, so a name in a script that has no case still passes the
// upper-case tests built on this.
bool hasLowerCaseLetter(QStringView text)
{
    for (QChar c : text) {
        if (c.isLower())
            return true;
    }
    return false;
}

bool hasLetter(QStringView text)
{
    for (QChar c : text) {
        if (c.isLetter())
            return true;
    }
    return false;
}

// "INT", "EXT", "EST", "INT/EXT", "INT./EXT" or "I/E" in any case, then "." or " ".
bool isSceneHeadingText(QStringView trimmed)
{
    // The size test comes first because the character after the intro is then read: "INT" alone is
    // no heading. That character also rules out longer words, so "INTERIOR" fails on its "E", and
    // "INT/EXT. CAR" fails as "int" but passes as "int/ext".
    const auto introduces = [&](QStringView intro) {
        return trimmed.size() > intro.size() && trimmed.startsWith(intro, Qt::CaseInsensitive)
            && (trimmed[intro.size()] == QLatin1Char('.') || trimmed[intro.size()] == QLatin1Char(' '));
    };
    return introduces(u"int") || introduces(u"ext") || introduces(u"est") || introduces(u"int/ext") || introduces(u"int./ext") || introduces(u"i/e");
}

bool isTransitionText(QStringView trimmed)
{
    // "CUT TO:" passes; "Cut TO:" fails on its lower-case letters, and "FADE OUT." fails on its
    // ending, so both need ">" to be transitions.
    return trimmed.endsWith(QLatin1String("TO:")) && !hasLowerCaseLetter(trimmed);
}

// A character cue: upper-case letters before any extension "(...)", an optional dual-dialogue "^".
bool isCharacterCueText(QStringView trimmed)
{
    // The mark goes before the name is judged. "BOB (cont'd) ^" is judged on "BOB " alone, so
    // lower case inside the extension does no harm. "(V.O.)" leaves an empty name and "23" has no
    // letter, so neither is a cue.
    if (trimmed.endsWith(QLatin1Char('^')))
        trimmed.chop(1);
    const qsizetype paren = trimmed.indexOf(QLatin1Char('('));
    const QStringView name = trimmed.left(paren < 0 ? trimmed.size() : paren);
    return hasLetter(name) && !hasLowerCaseLetter(name);
}

bool isPageBreakText(QStringView trimmed)
{
    // Two signs are too few: "==" is left to the synopsis test, which readElement makes after this
    // one.
    if (trimmed.size() < 3)
        return false;
    for (QChar c : trimmed) {
        if (c != QLatin1Char('='))
            return false;
    }
    return true;
}

bool isEscaped(const QString& text, qsizetype index)
{
    qsizetype backslashes = 0;
    while (index - backslashes - 1 >= 0 && text[index - backslashes - 1] == QLatin1Char('\\'))
        ++backslashes;
    return backslashes % 2 == 1;
}

// Line ends made "\n" and boneyard ("/* ... */", unescaped) removed; the boneyard's line ends stay so that
// the blocks around it keep their blank lines.
QString normalizedBody(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const char16_t* data = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Characters that stay as they are go over in one piece.
        qsizetype plain = i;
        // The characters that stop this scan are the ones the branches below handle; a new special
        // character must be added in both places.
        while (plain < n && data[plain] != u'\r' && data[plain] != u'\u2029' && data[plain] != u'\u2028' && data[plain] != u'/')
            ++plain;
        if (plain > i) {
            out.append(QStringView(data + i, plain - i));
            // The loop's own ++i then lands on the character that stopped the scan.
            i = plain - 1;
            continue;
        }
        const char16_t c = data[i];
        if (c == u'\r') {
            // Skipping the "\n" of a "\r\n" pair keeps one line end from becoming two, which would
            // put a blank line after each line and break up the blocks.
            if (i + 1 < n && data[i + 1] == u'\n')
                ++i;
            out += QLatin1Char('\n');
        } else if (c == u'\u2029' || c == u'\u2028') {
            out += QLatin1Char('\n');
        } else if (c == u'/' && i + 1 < n && data[i + 1] == u'*' && !isEscaped(text, i)) {
            qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                end = n;
            for (qsizetype j = i; j < end && j < n; ++j) {
                if (data[j] == u'\n')
                    out += QLatin1Char('\n');
            }
            i = std::min(end + 1, n);
        } else {
            out += QChar(c);
        }
    }
    return out;
}

// Group 1 is the key and group 2 the value; a new group in the key list must be non-capturing, or
// readTitlePage takes the wrong text. The pattern is anchored at the line start, so an indented
// "Date: x" is not a key but a value of the key above it.
const QRegularExpression& titleKeyPattern()
{
    // The keys title pages use; a line like "FADE IN:" or "Note: ..." must stay part of the script.
    static const QRegularExpression pattern(QStringLiteral("^(title|credit|authors?|source|notes|draft date|date|contact(?: info)?|copyright|revision|watermark|font|type|tl|tc|tr|cc|bl|br|header|footer)[ \t]*:(.*)$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// A heading ending in "#number#" (blanks around it; none and no "#" inside it) gives up the number. Scanned
// from the end, so that a long heading costs one pass.
QString withoutSceneNumber(QStringView heading, QString* number)
{
    // For "INT. A #1#" (10 characters) the scan stops at open = 7, the number is the 10 - 7 - 2 =
    // 1 character from 8, and the heading is "INT. A". A blank met before the opening "#" means
    // there is no number: the heading comes back whole, only trimmed, and *number is left
    // untouched.
    QStringView text(heading);
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    if (text.size() < 2 || text.back() != QLatin1Char('#'))
        return heading.trimmed().toString();
    qsizetype open = text.size() - 2;
    while (open >= 0 && text[open] != QLatin1Char('#') && !text[open].isSpace())
        --open;
    if (open < 0 || text[open] != QLatin1Char('#'))
        return heading.trimmed().toString();
    *number = text.mid(open + 1, text.size() - open - 2).toString();
    return text.left(open).trimmed().toString();
}

// Joins lines with "\n".
QString joinedLines(const std::vector<QStringView>& lines)
{
    QString text;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Testing the index rather than whether the text is empty keeps leading empty lines.
        if (i)
            text += QLatin1Char('\n');
        text.append(lines[i]);
    }
    return text;
}

// Works on views of the normalised text's lines: only the elements' own texts are copied.
class Parser {
public:
    // The lines are views into m_body, so m_body must not be changed while the parser is in use.
    explicit Parser(QString body)
        : m_body(std::move(body))
    {
        const QStringView all(m_body);
        qsizetype start = 0;
        for (qsizetype end; (end = all.indexOf(QLatin1Char('\n'), start)) >= 0; start = end + 1)
            m_lines.push_back(all.mid(start, end - start));
        // The rest after the last "\n" is a line even when empty, so there is at least one line,
        // also for empty text.
        m_lines.push_back(all.mid(start));
    }

    // Must run before readBody. The first line decides: unless it holds a known key, nothing is
    // consumed and the whole text is body. Otherwise the entries run up to the first blank line.
    // "Title: A" followed by "   B" gives the key "title" with the values "A" and "B".
    void readTitlePage(QXFountainScript& script)
    {
        if (m_lines.empty() || !titleKeyPattern().match(m_lines.front()).hasMatch())
            return;
        while (m_index < lineCount() && !isBlank(m_lines[m_index])) {
            const QStringView line = m_lines[m_index++];
            const QRegularExpressionMatch match = titleKeyPattern().match(line);
            if (match.hasMatch()) {
                script.titlePage.append({ match.captured(1).trimmed().toLower(), {} });
                const QString value = match.captured(2).trimmed();
                // A key with nothing after its colon gets no empty value, so its values are just
                // the lines below it.
                if (!value.isEmpty())
                    script.titlePage.last().second.append(value);
            } else if (!script.titlePage.isEmpty()) {
                script.titlePage.last().second.append(line.trimmed().toString());
            }
        }
    }

    // The start of the body counts as following a blank line, so a heading on the very first line
    // is recognised. Each branch of readElement must move m_index past at least the current line,
    // or this loop would not end.
    void readBody(QList<QXFountainElement>& elements)
    {
        bool previousBlank = true;
        while (m_index < lineCount()) {
            if (isBlank(m_lines[m_index])) {
                previousBlank = true;
                ++m_index;
                continue;
            }
            readElement(elements, previousBlank);
            previousBlank = false;
        }
    }

private:
    qsizetype lineCount() const { return qsizetype(m_lines.size()); }

    // The last line of the text counts as followed by a blank one.
    bool nextLineIsBlank() const
    {
        return m_index + 1 >= lineCount() || isBlank(m_lines[m_index + 1]);
    }

    // Callers that need more than type and text set it on elements.last() straight after this
    // call.
    void add(QList<QXFountainElement>& elements, QXFountainElement::Type type, QString text)
    {
        QXFountainElement element;
        element.type = type;
        element.text = std::move(text);
        elements.append(std::move(element));
    }

    // The order of the tests is part of the grammar: "===" before "=", and "> text <" before ">".
    // Forcing marks work whatever surrounds the line, while unmarked headings, transitions and
    // cues need a blank line before them. The line after tells those apart: "CUT TO:" followed by
    // a blank line is a transition, but followed by text it is a character cue. What no test
    // claims is action.
    void readElement(QList<QXFountainElement>& elements, bool previousBlank)
    {
        const QStringView trimmed = m_lines[m_index].trimmed();
        if (isPageBreakText(trimmed)) {
            add(elements, QXFountainElement::PageBreak, QString());
            ++m_index;
        } else if (trimmed.startsWith(QLatin1Char('#'))) {
            qsizetype depth = 0;
            while (depth < trimmed.size() && trimmed[depth] == QLatin1Char('#'))
                ++depth;
            add(elements, QXFountainElement::SectionHeading, trimmed.mid(depth).trimmed().toString());
            // The depth is capped at 64, however many "#" the line has; the title still starts
            // after all of them.
            elements.last().sectionDepth = int(std::min<qsizetype>(depth, 64));
            ++m_index;
        } else if (trimmed.startsWith(QLatin1Char('='))) {
            add(elements, QXFountainElement::Synopsis, trimmed.mid(1).trimmed().toString());
            ++m_index;
        } else if (trimmed.startsWith(QLatin1String("[[")) && readNoteBlock(elements)) {
        } else if (trimmed.startsWith(QLatin1Char('~'))) {
            add(elements, QXFountainElement::Lyrics, trimmed.mid(1).trimmed().toString());
            ++m_index;
        } else if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('>')) && trimmed.endsWith(QLatin1Char('<'))) {
            add(elements, QXFountainElement::Action, trimmed.mid(1, trimmed.size() - 2).trimmed().toString());
            elements.last().isCentered = true;
            ++m_index;
        } else if (trimmed.startsWith(QLatin1Char('>'))) {
            add(elements, QXFountainElement::Transition, trimmed.mid(1).trimmed().toString());
            ++m_index;
        } else if (trimmed.startsWith(QLatin1Char('.')) && !trimmed.startsWith(QLatin1String(".."))) {
            // Two leading dots do not force a heading, so a line that opens with an ellipsis stays
            // action.
            addSceneHeading(elements, trimmed.mid(1));
            ++m_index;
        } else if (trimmed.startsWith(QLatin1Char('!'))) {
            readAction(elements, true);
        } else if (trimmed.startsWith(QLatin1Char('@'))) {
            // A forced cue is not tested for upper case, nor for a following line; without one it
            // gives a character element with no dialogue.
            readDialogue(elements, trimmed.mid(1).trimmed());
        } else if (previousBlank && nextLineIsBlank() && isSceneHeadingText(trimmed)) {
            addSceneHeading(elements, trimmed);
            ++m_index;
        } else if (previousBlank && nextLineIsBlank() && isTransitionText(trimmed)) {
            add(elements, QXFountainElement::Transition, trimmed.toString());
            ++m_index;
        } else if (previousBlank && !nextLineIsBlank() && isCharacterCueText(trimmed)) {
            readDialogue(elements, trimmed);
        } else {
            readAction(elements, false);
        }
    }

    // Takes the heading without its forcing dot. The scene number stays null when the heading has
    // none.
    void addSceneHeading(QList<QXFountainElement>& elements, QStringView text)
    {
        QString number;
        add(elements, QXFountainElement::SceneHeading, withoutSceneNumber(text, &number));
        elements.last().sceneNumber = number;
    }

    // A block that is one note and nothing else is a note element.
    bool readNoteBlock(QList<QXFountainElement>& elements)
    {
        // Works on a local index, so that on false neither m_index nor the elements have changed
        // and readElement can go on with its later tests.
        qsizetype end = m_index;
        std::vector<QStringView> lines;
        while (end < lineCount() && !isBlank(m_lines[end]))
            lines.push_back(m_lines[end++].trimmed());
        const QString joined = joinedLines(lines);
        qsizetype close = 2;
        while ((close = joined.indexOf(QLatin1String("]]"), close)) >= 0 && isEscaped(joined, close))
            close += 2;
        // The first unescaped "]]" must be the very end of the block. "[[a]]" has 5 characters and
        // closes at 3, so it is a note with the text "a"; "[[a]] b" also closes at 3 but would
        // need 5, so it is left to the later tests with its brackets in the text.
        if (close != joined.size() - 2)
            return false;
        add(elements, QXFountainElement::Comment, joined.mid(2, joined.size() - 4));
        m_index = end;
        return true;
    }

    // Takes lines up to the next blank line that is not held. Only the first line has been tested
    // for marks, so a later line starting with "#" or "INT." is plain action text. Lines are not
    // trimmed, which keeps their indentation.
    void readAction(QList<QXFountainElement>& elements, bool forced)
    {
        std::vector<QStringView> lines;
        // Lives outside the branch because lines may hold a view of it until the lines are joined.
        QString first;
        if (forced) {
            first = m_lines[m_index].toString();
            first.remove(first.indexOf(QLatin1Char('!')), 1);
            // A lone "!" gives an action with empty text: the trimming loop below leaves one line
            // in place.
            lines.push_back(isBlank(first) ? QStringView() : QStringView(first));
        } else {
            lines.push_back(m_lines[m_index]);
        }
        ++m_index;
        while (m_index < lineCount() && (!isBlank(m_lines[m_index]) || isHeldBlankLine(m_lines[m_index]))) {
            const QStringView line = m_lines[m_index++];
            lines.push_back(isBlank(line) ? QStringView() : line);
        }
        // Trailing held blank lines belong to nobody.
        while (lines.size() > 1 && lines.back().isEmpty())
            lines.pop_back();
        add(elements, QXFountainElement::Action, joinedLines(lines));
    }

    // Reads a cue and the block under it. The cue is passed in without its "@", and m_index must
    // still be on the cue's line, which is consumed here.
    void readDialogue(QList<QXFountainElement>& elements, QStringView cue)
    {
        QXFountainElement character;
        character.type = QXFountainElement::Character;
        // Only the cue that carries the "^" is flagged; the one it pairs with is not touched.
        if (cue.endsWith(QLatin1Char('^'))) {
            character.isDualDialogue = true;
            cue.chop(1);
        }
        character.text = cue.trimmed().toString();
        elements.append(std::move(character));
        ++m_index;

        std::vector<QStringView> dialogue;
        // Ends the current run of speech. The lines "Hi", "(beat)", "Bye" give dialogue,
        // parenthetical, dialogue, because a parenthetical flushes what came before it and so
        // keeps the order.
        const auto flush = [&] {
            if (dialogue.empty())
                return;
            while (dialogue.size() > 1 && dialogue.back().isEmpty())
                dialogue.pop_back();
            add(elements, QXFountainElement::Dialogue, joinedLines(dialogue));
            dialogue.clear();
        };
        while (m_index < lineCount() && (!isBlank(m_lines[m_index]) || isHeldBlankLine(m_lines[m_index]))) {
            // Trimming turns a held blank line into an empty one, which is how an empty line gets
            // into the dialogue text.
            const QStringView trimmed = m_lines[m_index++].trimmed();
            // Both parentheses must be on the same line; otherwise the line is speech.
            if (trimmed.startsWith(QLatin1Char('(')) && trimmed.endsWith(QLatin1Char(')'))) {
                flush();
                add(elements, QXFountainElement::Parenthetical, trimmed.toString());
            } else {
                dialogue.push_back(trimmed);
            }
        }
        flush();
    }

    QString m_body;
    std::vector<QStringView> m_lines;
    // The next unread line, carried over from the title page to the body.
    qsizetype m_index { 0 };
};

// For the elements that Fountain writes on one line: a line break left in their text would make
// the rest a separate line with a meaning of its own.
QString singleLine(const QString& text)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.trimmed();
}

// Whether the parser, meeting this text as the first line of a block between blank lines, would take it for
// anything but action.
bool startsWithMarker(const QString& trimmed)
{
    // Wider than the parser's own tests: a single "[" or a leading ".." would not be taken for a
    // mark. The surplus "!" costs nothing, as readAction removes it again. Empty text counts as
    // marked, both to protect trimmed[0] and because an empty action has to be written as "!" to
    // be read back.
    static const QString markers = QStringLiteral(".!@#=~>[");
    return trimmed.isEmpty() || markers.contains(trimmed[0]);
}

// moreLinesFollow mirrors nextLineIsBlank: headings and transitions are recognised only on a line
// standing alone, cues only with a line under them. So "BOB" alone needs no mark, while "BOB" with
// a second line does.
bool firstLineReadsAsOther(const QString& line, bool moreLinesFollow)
{
    const QString trimmed = line.trimmed();
    if (startsWithMarker(trimmed))
        return true;
    if (!moreLinesFollow && (isSceneHeadingText(trimmed) || isTransitionText(trimmed)))
        return true;
    return moreLinesFollow && isCharacterCueText(trimmed);
}

QStringList blockLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // Two spaces are the shortest line that isHeldBlankLine accepts, so "a", "", "b" stays one
        // block. A single empty line has nothing to hold together and is left as it is.
        if (isBlank(line) && lines.size() > 1)
            line = QStringLiteral("  ");
    }
    return lines;
}

} // namespace

QXFountainScript QXFountainScript::parse(const QString& text)
{
    QXFountainScript script;
    // Normalising comes before the title page is read, so boneyard is removed from there too.
    Parser parser(normalizedBody(text));
    parser.readTitlePage(script);
    parser.readBody(script.elements);
    return script;
}

// A value outside the enumeration gives a null string.
QString QXFountainScript::typeName(QXFountainElement::Type type)
{
    switch (type) {
    case QXFountainElement::SceneHeading: return QStringLiteral("Scene Heading");
    case QXFountainElement::Action: return QStringLiteral("Action");
    case QXFountainElement::Character: return QStringLiteral("Character");
    case QXFountainElement::Dialogue: return QStringLiteral("Dialogue");
    case QXFountainElement::Parenthetical: return QStringLiteral("Parenthetical");
    case QXFountainElement::Transition: return QStringLiteral("Transition");
    case QXFountainElement::SectionHeading: return QStringLiteral("Section Heading");
    case QXFountainElement::Synopsis: return QStringLiteral("Synopsis");
    case QXFountainElement::Comment: return QStringLiteral("Comment");
    case QXFountainElement::PageBreak: return QStringLiteral("Page Break");
    case QXFountainElement::Lyrics: return QStringLiteral("Lyrics");
    case QXFountainElement::Boneyard: return QStringLiteral("Boneyard");
    }
    return QString();
}

bool QXFountainScript::readsAsSceneHeading(const QString& heading)
{
    const QString line = singleLine(heading);
    return isSceneHeadingText(line) && !line.contains(QLatin1Char('#'));
}

QString QXFountainScript::fountainText() const
{
    QString out;
    for (const auto& [key, values] : titlePage) {
        // The first colon on the line ends the key, so the key itself must not hold one.
        const QString name = singleLine(key).remove(QLatin1Char(':'));
        if (values.size() == 1) {
            out += name + QStringLiteral(": ") + singleLine(values.first()) + QLatin1Char('\n');
        } else {
            // Several values, or none, go below the key. The indentation keeps a value such as
            // "Date: x" from being read as a new key, since the key pattern matches only at the
            // line start.
            out += name + QStringLiteral(":\n");
            for (const QString& value : values)
                out += QStringLiteral("   ") + singleLine(value) + QLatin1Char('\n');
        }
    }
    // Without this blank line the first element would be read as more values of the last key.
    if (!titlePage.isEmpty())
        out += QLatin1Char('\n');
    else if (!elements.isEmpty() && titleKeyPattern().match(elements.first().text.section(QLatin1Char('\n'), 0, 0)).hasMatch())
        out += QLatin1Char('\n'); // a first line like "Note: ..." would otherwise open a title page

    const QXFountainElement* previous = nullptr;
    for (const QXFountainElement& element : elements) {
        // The lines of a speech follow their cue directly, because readDialogue stops at an empty
        // line. Elements outside a speech get an empty line before them, which unmarked headings,
        // transitions and cues need to be recognised.
        const bool inDialogue = previous
            && (previous->type == QXFountainElement::Character || previous->type == QXFountainElement::Parenthetical || previous->type == QXFountainElement::Dialogue)
            && (element.type == QXFountainElement::Parenthetical || element.type == QXFountainElement::Dialogue);
        if (previous && !inDialogue)
            out += QLatin1Char('\n');
        previous = &element;

        switch (element.type) {
        case QXFountainElement::SceneHeading: {
            const QString heading = singleLine(element.text);
            // "INT. A - DAY" is written as it is, "KITCHEN" as ".KITCHEN".
            out += (readsAsSceneHeading(heading) ? QString() : QStringLiteral(".")) + heading;
            if (!suppressSceneNumbers && !element.sceneNumber.isEmpty())
                out += QStringLiteral(" #") + element.sceneNumber + QLatin1Char('#');
            out += QLatin1Char('\n');
            break;
        }
        case QXFountainElement::Action: {
            const QStringList lines = blockLines(element.text);
            // Each line gets its own pair of marks because the parser recognises centering line by
            // line.
            if (element.isCentered) {
                for (const QString& line : lines)
                    out += QStringLiteral("> ") + line.trimmed() + QStringLiteral(" <\n");
                break;
            }
            // Marking the first line is enough, since readAction does not test the lines after it.
            if (firstLineReadsAsOther(lines.first(), lines.size() > 1) || isPageBreakText(lines.first().trimmed()))
                out += QLatin1Char('!');
            out += lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
            break;
        }
        case QXFountainElement::Character: {
            const QString cue = singleLine(element.text);
            // "McCLANE" fails the cue test on its lower-case "c" and is written "@McCLANE".
            const bool natural = isCharacterCueText(cue) && !startsWithMarker(cue) && !cue.endsWith(QLatin1Char('^'));
            out += (natural ? QString() : QStringLiteral("@")) + cue + (element.isDualDialogue ? QStringLiteral(" ^") : QString()) + QLatin1Char('\n');
            break;
        }
        case QXFountainElement::Parenthetical:
            out += singleLine(element.text) + QLatin1Char('\n');
            break;
        case QXFountainElement::Dialogue:
            out += blockLines(element.text).join(QLatin1Char('\n')) + QLatin1Char('\n');
            break;
        case QXFountainElement::Transition: {
            const QString transition = singleLine(element.text);
            const bool natural = isTransitionText(transition) && !startsWithMarker(transition);
            out += (natural ? QString() : QStringLiteral("> ")) + transition + QLatin1Char('\n');
            break;
        }
        case QXFountainElement::SectionHeading:
            // A depth of 0, the default, still gets one "#", or the title would lose its type. The
            // blank after the signs keeps a title like "#1" from adding to the depth: "# #1" reads
            // back as depth 1 with the title "#1".
            out += QString(std::max(1, element.sectionDepth), QLatin1Char('#')) + QLatin1Char(' ') + singleLine(element.text) + QLatin1Char('\n');
            break;
        case QXFountainElement::Synopsis:
            // The blank matters here as well: a synopsis "==" becomes "= ==", which the page-break
            // test rejects.
            out += QStringLiteral("= ") + singleLine(element.text) + QLatin1Char('\n');
            break;
        case QXFountainElement::Comment:
            // A note keeps its lines; an empty one is held by two spaces so that the note stays one block.
            out += QStringLiteral("[[") + blockLines(element.text).join(QLatin1Char('\n')) + QStringLiteral("]]\n");
            break;
        case QXFountainElement::PageBreak:
            out += QStringLiteral("===\n");
            break;
        case QXFountainElement::Lyrics:
            // The parser takes one line per "~", so each line needs its own.
            for (const QString& line : element.text.split(QLatin1Char('\n')))
                out += QLatin1Char('~') + line + QLatin1Char('\n');
            break;
        case QXFountainElement::Boneyard:
            out += QStringLiteral("/*") + QString(element.text).replace(QLatin1String("*/"), QLatin1String("* /")) + QStringLiteral("*/\n");
            break;
        }
    }
    return out;
}
