/*
 * Turns the bytes of a Fountain script into styled text. The title page is read first, as it
 * settles novel or screenplay and the base font, from which the style sheet and the attributes of
 * the paragraph kinds follow; the elements are then walked once, in order. Text and runs gather in
 * m_string and m_runs and enter the storage in one insertion at the end, so positions meanwhile
 * count from m_textStart. The walk also keeps a current outline entry, closed when the next one
 * begins, collects notes as comment markers and feeds the completion lists. These go out in the
 * document attributes, and the comments are set on the text last.
 */
#include "QVWP/converters/fountain/QXFountainReader.h"

#include "QVWP/converters/QVConverterIdentifiers.h"
#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/QXScreenplayAttributes.h"
#include "QVWP/controllers/QVCompletionController.h"
#include "QVWP/converters/fountain/QXFountainScript.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/styles/QVStyleStrings.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "QVWP/util/QVWPStringAdditions.h"

#include "QVRDF/RDFConstants.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"

namespace {

// Escaped characters stand in the text as noncharacters while the markup is taken apart, so that no
// search for a marker sees them; the input's own noncharacters of that block become U+FFFD first.
const QString EscapableCharacters = QStringLiteral("\\*_[]/");
// A character's index in EscapableCharacters is added to this base: a backslash is held as U+FDD0,
// an asterisk as U+FDD1, a slash as U+FDD5. The noncharacters of this block end at U+FDEF, so the
// string can grow to 32 entries at most.
constexpr char16_t EscapeBase = 0xFDD0;
// Joins the lines of a screenplay's paragraph; the parser's element texts hold none of their own.
constexpr QChar FountainLineJoiner(0x2028);

// Puts one held character in place of a backslash and the escapable character after it: a,
// backslash, asterisk, b becomes a, U+FDD1, b. A backslash before anything else stays as text.
QString withEscapesHeld(const QString& text)
{
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    // The second bound leaves a backslash at the very end of the text as it is, since nothing
    // follows for it to escape.
    for (qsizetype i = text.indexOf(QLatin1Char('\\')); i >= 0 && i + 1 < text.size(); i = text.indexOf(QLatin1Char('\\'), i + 1)) {
        const qsizetype escaped = EscapableCharacters.indexOf(text[i + 1]);
        if (escaped < 0)
            continue;
        out.append(QStringView(text).mid(copied, i - copied));
        out += QChar(char16_t(EscapeBase + escaped));
        // Moves i onto the escaped character, so that the search goes on behind it. Of two
        // backslashes and an asterisk, the first backslash takes the second with it and the
        // asterisk stays a live marker.
        copied = ++i + 1;
    }
    out.append(QStringView(text).mid(copied));
    return out;
}

// Gives back what a held character stands for. Anything below the base makes the index negative
// and, like anything past the list, comes back unchanged.
QChar releasedCharacter(QChar c)
{
    const int index = c.unicode() - EscapeBase;
    return index >= 0 && index < EscapableCharacters.size() ? EscapableCharacters[index] : c;
}

// One character replaces one, so positions counted before the release still hold after it.
QString withEscapesReleased(QString text)
{
    for (QChar& c : text)
        c = releasedCharacter(c);
    return text;
}

// Has to run on the whole input before parsing: a U+FDD1 already in the file would otherwise be
// released later as an asterisk that nobody wrote.
QString withoutHeldNoncharacters(QString text)
{
    const auto held = [](QChar c) { return c.unicode() >= EscapeBase && c.unicode() < EscapeBase + EscapableCharacters.size(); };
    if (std::none_of(text.cbegin(), text.cend(), held))
        return text; // as a rule: no copy
    for (QChar& c : text) {
        if (held(c))
            c = QChar(0xFFFD);
    }
    return text;
}

// For texts that do not go through markedText: section titles, summaries and standalone comments.
// Escapes are resolved, but emphasis markers stay in the text.
QString unescapedText(const QString& text)
{
    return withEscapesReleased(withEscapesHeld(text));
}

// Line ends are kept, unlike with QString::trimmed. A text of nothing but blanks gives an empty
// one, as the first loop stops at the end.
QString trimmedOfSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// A paragraph's text with what its markup says of each character (emphasis and underlining) and the notes
// taken out of it, each with the position where it stood.
enum : quint8 {
    // Separate bits, so that a character can carry several at once; appendMarkedParagraph uses the
    // combined value, 0 to 7, as an index.
    MarkItalic = 1,
    MarkBold = 2,
    MarkUnderline = 4,
};

} // namespace

struct FountainMarkedText {
    QString text;
    std::vector<quint8> marks; // one per character of `text`
    // Positions count in the text without any markup, because notes are taken out last.
    QList<std::pair<qsizetype, QString>> notes;
};

namespace {

// Takes out the pairs of `open` and `close` found from the start, each search going on after the last
// closing marker (an opening one without a closing one ends the search), and marks what each pair encloses
// with `mark`, or, for notes (mark 0), takes that out as well. One pass over the text whatever it holds.
void takeMarkerPairs(FountainMarkedText& marked, QStringView open, QStringView close, quint8 mark)
{
    // This refers to the text still being read, so marked must not change before the final
    // assignment.
    const QString& text = marked.text;
    qsizetype opening = text.indexOf(open);
    qsizetype closing = opening < 0 ? -1 : text.indexOf(close, opening + open.size());
    if (closing < 0)
        return;
    FountainMarkedText out;
    out.text.reserve(text.size());
    out.marks.reserve(marked.marks.size());
    // Taken over only past the early return, which has to leave marked as it was, notes included.
    out.notes = std::move(marked.notes);
    qsizetype cursor = 0;
    // Copies a stretch of text and its marks together, so that both stay equally long, and adds
    // the new mark to those set by earlier passes.
    const auto keep = [&](qsizetype from, qsizetype to, quint8 added) {
        out.text.append(QStringView(text).mid(from, to - from));
        const size_t first = out.marks.size();
        out.marks.insert(out.marks.end(), marked.marks.begin() + from, marked.marks.begin() + to);
        for (size_t i = first; i < out.marks.size(); ++i)
            out.marks[i] |= added;
    };
    // With a single asterisk as marker, "a *b* c" has its pair at 2 and 4: "a " is kept, "b" is
    // kept with the mark, the cursor goes to 5 and the rest follows after the loop, giving "a b c"
    // with index 2 marked.
    while (opening >= 0 && closing >= 0) {
        keep(cursor, opening, 0);
        const qsizetype inner = opening + open.size();
        if (mark)
            keep(inner, closing, mark);
        else
            out.notes.append({ out.text.size(), text.mid(inner, closing - inner) });
        cursor = closing + close.size();
        opening = text.indexOf(open, cursor);
        closing = opening < 0 ? -1 : text.indexOf(close, opening + open.size());
    }
    keep(cursor, text.size(), 0);
    marked = std::move(out);
}

// Emphasis ("***", "**", "*"), underlining ("_") and notes ("[[ ]]"), taken out in that order, each kind
// from what the kinds before it left; escapes held as noncharacters never match a marker.
FountainMarkedText markedText(const QString& heldText)
{
    FountainMarkedText marked { heldText, std::vector<quint8>(size_t(heldText.size()), 0), {} };
    if (heldText.contains(QLatin1Char('*'))) {
        // The longest marker goes first. If the single asterisk were tried first, "**x**" would be
        // read as two empty pairs around an x, and the bold would be lost.
        takeMarkerPairs(marked, u"***", u"***", MarkItalic | MarkBold);
        takeMarkerPairs(marked, u"**", u"**", MarkBold);
        takeMarkerPairs(marked, u"*", u"*", MarkItalic);
    }
    if (heldText.contains(QLatin1Char('_')))
        takeMarkerPairs(marked, u"_", u"_", MarkUnderline);
    // Notes come last, so that their positions need no correction for markers removed afterwards.
    // Emphasis markers inside a note are gone by then as well.
    if (heldText.contains(QLatin1Char('[')))
        takeMarkerPairs(marked, u"[[", u"]]", 0);
    // The markers are out, so the escaped characters can return without being taken for one. The
    // notes still hold theirs; appendMarkedParagraph releases them.
    for (QChar& c : marked.text)
        c = releasedCharacter(c);
    return marked;
}

// The attributes with a centred copy of their paragraph style, indents cleared.
qv::ValueDictionary centeredAttributes(qv::ValueDictionary attributes)
{
    // Works on a mutable copy, since the paragraph style object may be shared with the style and
    // with other paragraphs. Attributes without a paragraph style are returned as they came.
    if (const auto* style = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>()) {
        qv::Ref<qv::MutableParagraphStyle> centered = style->mutableCopy();
        centered->setAlignment(qv::TextAlignment::Center);
        centered->setFirstLineHeadIndent(0);
        centered->setHeadIndent(0);
        centered->setTailIndent(0);
        attributes.insert(qv::ParagraphStyleAttributeName, qv::Value(centered));
    }
    return attributes;
}

// Appends the lines of an element's text (ended by "\n": the parser's texts have no other line ends)
// joined by `joiner` into one paragraph with its LF, each line without its leading blanks when asked.
void appendJoinedLines(QString& joined, QStringView text, bool dropLeadingBlanks, QChar joiner)
{
    // With a space as joiner, "a\nb" becomes "a b\n". An empty text still gives its final LF,
    // hence an empty paragraph.
    for (qsizetype lineStart = 0;;) {
        const qsizetype found = text.indexOf(QLatin1Char('\n'), lineStart);
        const qsizetype end = found < 0 ? text.size() : found;
        qsizetype start = lineStart;
        while (dropLeadingBlanks && start < end && (text[start] == QLatin1Char(' ') || text[start] == QLatin1Char('\t')))
            ++start;
        joined.append(text.mid(start, end - start));
        if (found < 0)
            break;
        joined += joiner;
        lineStart = end + 1;
    }
    joined += QLatin1Char('\n');
}

// Whether a paragraph may hold emphasis, notes or escapes; one without any of their characters is
// taken as it stands.
bool mayHoldMarkup(const QString& text)
{
    // A closing bracket needs no test, as it means nothing without an opening one; a slash matters
    // only behind a backslash, which is tested.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'*' || u == u'_' || u == u'[' || u == u'\\')
            return true;
    }
    return false;
}

// The side of every element in a dual-dialogue group (QXDualDialogueAttributeName), else 0: a cue marked
// "^" and its lines are beside the speaker whose lines come just before, who goes first.
std::vector<qint64> dualDialogueSides(const QList<QXFountainElement>& elements)
{
    using Type = QXFountainElement::Type;
    // Says whether an element belongs to the speech under a cue; the cue itself is not part of it.
    const auto inBlock = [&](qsizetype i) { return elements[i].type == Type::Dialogue || elements[i].type == Type::Parenthetical; };
    std::vector<qint64> sides(size_t(elements.size()), 0);
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (elements[i].type != Type::Character || !elements[i].isDualDialogue)
            continue;
        // Walks back over the previous speech to the element before it, which is that speech's cue
        // if there is one. An index of -1 means that the script starts with the speech.
        qsizetype first = i - 1;
        while (first >= 0 && inBlock(first))
            --first;
        // A cue that already has a side keeps it. After A, B^ and C^, A is on side 1 and B on side
        // 2; without this test C would move B to side 1.
        if (first >= 0 && elements[first].type == Type::Character && sides[size_t(first)] == 0) {
            for (qsizetype j = first; j < i; ++j)
                sides[size_t(j)] = 1;
        }
        // The cue is let in by its index, since inBlock would end the loop at once. Cue, dialogue,
        // cue marked "^", dialogue thus give 1, 1, 2, 2.
        for (qsizetype j = i; j < elements.size() && (j == i || inBlock(j)); ++j)
            sides[size_t(j)] = 2;
    }
    return sides;
}

} // namespace

// Complete before the constructor, which may have to destroy the list on the way out.
struct QXFountainReader::ConvertedFont {
    // Font and traits together are the key that convertedFont looks for; converted is the result
    // kept for it.
    qv::Value font;
    quint64 traits;
    qv::Ref<qv::Font> converted;
};

// Starts with an entry for what stands before the first heading. It gets a marker only if it has
// some length by the time it is closed, so a text whose first heading is at position 0 has no
// introduction.
QXFountainReader::QXFountainReader()
    : m_currentSceneOutline(QVOutline::entryWithRange(qv::Range { 0, 0 }, 0))
{
    const QString introduction = QVStyleStrings::localized("Introduction");
    m_currentSceneOutline->setTitle(introduction);
    m_currentSceneOutline->setIdentifier(uniqueSceneID(m_references));
    m_currentSceneProperties = { { QStringLiteral("title"), introduction }, { QStringLiteral("resourceType"), QVQuorvelObjectClass } };
    // The lists start with common words, so that completion has something to offer for a script
    // that uses none; words met in the script are moved to the front.
    m_sceneIntros = { QStringLiteral("INT"), QStringLiteral("EXT"), QStringLiteral("I/E") };
    m_times = { QStringLiteral("DAY"), QStringLiteral("NIGHT"), QStringLiteral("AFTERNOON"), QStringLiteral("MORNING"), QStringLiteral("EVENING"),
        QStringLiteral("LATER"), QStringLiteral("MOMENTS LATER"), QStringLiteral("CONTINUOUS"), QStringLiteral("THE NEXT DAY") };
    m_extensions = { QStringLiteral("(O.S.)"), QStringLiteral("(CONT'D)"), QStringLiteral("(V.O.)"), QStringLiteral("(O.C.)"), QStringLiteral("(SUBTITLE)") };
    m_transitions = { QStringLiteral("CUT TO:"), QStringLiteral("FADE IN:"), QStringLiteral("FADE OUT."), QStringLiteral("FADE TO:"), QStringLiteral("DISSOLVE TO:"),
        QStringLiteral("BACK TO:"), QStringLiteral("MATCH CUT TO:"), QStringLiteral("JUMP CUT TO:"), QStringLiteral("FADE TO BLACK.") };
}

QXFountainReader::~QXFountainReader() = default;

// The script is added behind the text this storage already holds. Without a storage, reading
// creates one.
void QXFountainReader::setAttributedString(qv::RefPtr<QVStyledTextStorage> storage)
{
    m_attributedString = std::move(storage);
}

void QXFountainReader::setStylesheet(qv::RefPtr<QVStylesheet> sheet)
{
    m_stylesheet = std::move(sheet);
}

QString QXFountainReader::uniqueCommentID(const qv::ValueDictionary& references)
{
    return QVConverterIdentifiers::unusedIdentifier(QStringLiteral("comment"), m_commentCounter, references);
}

QString QXFountainReader::uniqueSceneID(const qv::ValueDictionary& references)
{
    return QVConverterIdentifiers::unusedIdentifier(QStringLiteral("scene"), m_sceneCounter, references);
}

// Returns null, with the error left to the decoding, when the bytes give no string. An empty
// string is not null and is read as an empty script.
qv::RefPtr<QVStyledTextStorage> QXFountainReader::attributedStringWithData(const QByteArray& data, const qv::ValueDictionary*, qv::ValueDictionary* documentAttributes, qv::Error* error)
{
    const QString string = QVWPAdditions::stringWithData(data, nullptr, error);
    if (string.isNull())
        return nullptr;
    const QXFountainScript script = QXFountainScript::parse(withoutHeldNoncharacters(string));

    // Must come before the next two lines, which depend on the novel flag and the base font it
    // finds.
    processTitlePage(script.titlePage);
    const qv::RefPtr<qv::Font> font = qv::Font::fontWithName(m_baseFontFamily, 12.0);
    m_stylesheet = m_isNovel ? QVStylesheet::defaultNovelStylesheetWithFont(font) : QVStylesheet::defaultScreenplayStylesheetWithFont(font);
    if (!m_attributedString)
        m_attributedString = QVStyledTextStorage::create();
    m_string.clear();
    m_string.reserve(string.size()); // the text is never longer than its source
    m_runs.clear();
    // Fixes where the script begins in the storage, whose length does not change again until the
    // insertion after the loop.
    m_textStart = m_attributedString->length();
    chooseAttributes();

    m_pendingSectionLevel = 0;
    m_previousParagraphOpenedSection = false;
    m_sceneCount = 0;
    bool lastWasComment = false;
    const std::vector<qint64> sides = dualDialogueSides(script.elements);
    for (qsizetype index = 0; index < script.elements.size(); ++index) {
        const QXFountainElement& element = script.elements[index];
        // paragraphAttributes reads the side from this member, so it has to be set before the
        // element is built.
        m_dualDialogueSide = sides[size_t(index)];
        lastWasComment = false;
        switch (element.type) {
        case QXFountainElement::SceneHeading:
            // In a novel the heading's text is not written: it survives as the title of the
            // outline entry. A separator paragraph marks the break instead, except right after a
            // section heading or another paragraph that opened a section.
            if (m_isNovel) {
                if (m_pendingSectionLevel == 0 && !m_previousParagraphOpenedSection)
                    appendRun(QStringLiteral("#\n"), m_separatorAttributes);
                startOutlineEntry(element.text, 0);
                // The scene has opened its own entry, so the paragraph after it must not start an
                // untitled one.
                m_previousParagraphOpenedSection = false;
            } else {
                // The entry starts before the paragraph is built, so that the heading lies inside
                // its own scene.
                startOutlineEntry(element.text, 0);
                buildParagraph(element.text, SceneHeadingKind, m_hasKindAttributes[SceneHeadingKind] ? &m_kindAttributes[SceneHeadingKind] : nullptr, false, element.isCentered);
            }
            ++m_sceneCount;
            m_pendingSectionLevel = 0;
            break;
        case QXFountainElement::SectionHeading: {
            const int level = element.sectionDepth;
            const qv::RefPtr<QVStyle> style = sectionStyle(level);
            const QString title = trimmedOfSpacesAndTabs(element.text);
            // The outline gets the title with its escapes resolved, while buildParagraph gets the
            // source form and resolves them itself. Resolving first would turn an escaped asterisk
            // into a marker there.
            startOutlineEntry(unescapedText(title), level);
            // Set before the paragraph is built: in a novel, a level of 0 would make a section
            // heading that follows another one start an untitled section.
            m_pendingSectionLevel = level;
            const qv::ValueDictionary attributes = style ? style->attributes() : qv::ValueDictionary();
            buildParagraph(title, SectionKind, style ? &attributes : nullptr, true, element.isCentered);
            break;
        }
        case QXFountainElement::Action:
        case QXFountainElement::Character:
        case QXFountainElement::Dialogue:
        case QXFountainElement::Parenthetical:
        case QXFountainElement::Transition: {
            const Kind kind = element.type == QXFountainElement::Action ? ActionKind
                : element.type == QXFountainElement::Character          ? CharacterKind
                : element.type == QXFountainElement::Dialogue           ? DialogueKind
                : element.type == QXFountainElement::Parenthetical      ? ParentheticalKind
                                                                        : TransitionKind;
            // Cleared before the paragraph is built, so that in a novel the text right under a
            // section heading gets an entry of its own.
            m_pendingSectionLevel = 0;
            // A kind without a style in the sheet passes null, and buildParagraph then writes
            // nothing.
            buildParagraph(element.text, kind, m_hasKindAttributes[kind] ? &m_kindAttributes[kind] : nullptr, false, element.isCentered);
            break;
        }
        case QXFountainElement::PageBreak:
            // A paragraph holding a form feed, the text's own page break.
            m_pendingSectionLevel = 0;
            if (m_hasKindAttributes[ActionKind])
                appendRun(QStringLiteral("\f\n"), paragraphAttributes(ActionKind, m_kindAttributes[ActionKind]));
            m_previousParagraphOpenedSection = false;
            break;
        case QXFountainElement::Synopsis:
            // Kept with the open entry and written to its marker when that entry ends; a later
            // synopsis in the same entry replaces it. The pending section level is left alone, so
            // a scene heading after a section's synopsis still goes without a separator.
            m_currentSceneProperties.insert(QStringLiteral("summary"), unescapedText(trimmedOfSpacesAndTabs(element.text)));
            m_previousParagraphOpenedSection = false;
            break;
        case QXFountainElement::Comment:
            // The comment has no length yet; applyReferences later gives it a character to stand
            // on.
            addComment(unescapedText(element.text), textLength());
            lastWasComment = true;
            m_pendingSectionLevel = 0;
            m_previousParagraphOpenedSection = false;
            break;
        case QXFountainElement::Lyrics:
        case QXFountainElement::Boneyard:
            m_pendingSectionLevel = 0;
            m_previousParagraphOpenedSection = false;
            break;
        }
    }
    // Ends the text with an empty paragraph. In a text with nothing but comments, its LF is the
    // one character they can be attached to, as applyReferences does nothing for an empty text.
    if (lastWasComment) {
        const qv::ValueDictionary attributes = !m_runs.empty() ? m_runs.back().attributes
            : m_textStart > 0                                  ? m_attributedString->attributesAtIndex(m_textStart - 1)
                                                               : qv::ValueDictionary();
        appendRun(QStringLiteral("\n"), attributes);
    }
    // The run lengths add up to the length of m_string, because text and runs are always appended
    // in step.
    m_attributedString->replaceCharactersWithRuns(qv::Range { m_textStart, 0 }, m_string, std::move(m_runs));
    m_string.clear();
    m_runs.clear();
    // No heading follows to close the last entry. The storage's length is used because m_string is
    // empty now and textLength would give the start of the script.
    endOutlineEntryAtLocation(m_attributedString->length());
    // Comes after the last entry is closed, since the settings take the references and that
    // scene's marker has only just been added.
    if (documentAttributes)
        *documentAttributes = settingsDictionary();
    applyReferences();
    return m_attributedString;
}

// Keys are compared in lower case only. Title and author lines are joined by spaces, so "Big" and
// "Fish" give "Big Fish", while type and font go by their last line.
void QXFountainReader::processTitlePage(const QList<std::pair<QString, QStringList>>& titlePage)
{
    m_titlePage.clear();
    for (const auto& [key, values] : titlePage) {
        qv::ValueArray lines;
        for (const QString& value : values)
            lines.append(value);
        // Stored before the test for values, so that a key without any is kept for writing; the
        // tests below call last(), which needs at least one.
        m_titlePage.append(qv::ValueDictionary { { QStringLiteral("key"), key }, { QStringLiteral("values"), lines } });
        if (values.isEmpty())
            continue;
        if (key == QLatin1String("type") && values.last().compare(QLatin1String("novel"), Qt::CaseInsensitive) == 0)
            m_isNovel = true;
        else if (key == QLatin1String("font"))
            m_baseFontFamily = values.last();
        else if (key == QLatin1String("title"))
            m_title = values.join(QLatin1Char(' '));
        else if (key == QLatin1String("author") || key == QLatin1String("authors"))
            m_author = values.join(QLatin1Char(' '));
    }
}

// Settles once per script which attributes each kind of paragraph gets. It needs the style sheet
// to be chosen already.
void QXFountainReader::chooseAttributes()
{
    for (int kind = 0; kind < KindCount; ++kind) {
        m_kindAttributes[kind].clear();
        m_hasKindAttributes[kind] = false;
    }
    if (m_isNovel) {
        qv::RefPtr<QVStyle> base = m_stylesheet->styleForDisplayName(QVStyleStrings::localized("Section Text"));
        if (!base)
            base = m_stylesheet->defaultParagraphStyle();
        // A novel sets its kinds alike, as body text. The loop relies on SectionKind standing
        // behind the other paragraph kinds in the enumeration.
        for (int kind = 0; kind < SectionKind; ++kind) {
            m_kindAttributes[kind] = base->attributes();
            m_hasKindAttributes[kind] = true;
        }
        const qv::RefPtr<QVStyle> separator = m_stylesheet->styleForDisplayName(QVStyleStrings::localized("Section Separator"));
        // A sheet without a separator style sets the "#" paragraphs like body text.
        m_separatorAttributes = (separator ? separator : base)->attributes();
        return;
    }
    static constexpr std::pair<qint64, Kind> paginations[] = {
        { QVStyle::PaginateSceneHeading, SceneHeadingKind },
        { QVStyle::PaginateAction, ActionKind },
        { QVStyle::PaginateCharacter, CharacterKind },
        { QVStyle::PaginateParenthetical, ParentheticalKind },
        { QVStyle::PaginateDialogue, DialogueKind },
        { QVStyle::PaginateTransition, TransitionKind },
    };
    // The first style in the sheet with a matching pagination wins. A kind that finds none keeps
    // its flag false, and its paragraphs are left out.
    for (const qv::Ref<QVStyle>& style : m_stylesheet->styles()) {
        for (const auto& [pagination, kind] : paginations) {
            if (style->paginationStyle() == pagination && !m_hasKindAttributes[kind]) {
                m_kindAttributes[kind] = style->attributes();
                m_hasKindAttributes[kind] = true;
            }
        }
    }
}

// Finds the heading style of a level or makes one from the Action style. Null means that there is
// no Action style either: the section then gets its outline entry but no paragraph.
qv::RefPtr<QVStyle> QXFountainReader::sectionStyle(int level)
{
    if (qv::RefPtr<QVStyle> style = m_stylesheet->styleForHeaderLevel(quint64(level)))
        return style;
    const qv::RefPtr<QVStyle> action = m_stylesheet->styleForDisplayName(QStringLiteral("Action"));
    if (!action)
        return nullptr;
    // A copy, so that the Action style itself does not become a heading. The copy keeps its look
    // and has Action as parent and as the style of the next paragraph.
    const qv::Ref<QVStyle> heading = action->copy();
    heading->setHeaderLevel(level);
    heading->setParentStyle(action);
    heading->setNextStyle(action);
    const QString displayName = QVStyleStrings::localized("Heading %1").arg(level);
    heading->setDisplayName(displayName);
    heading->setStyleName(QVStylesheet::styleNameForDisplayName(displayName));
    // Once in the sheet, the style is there for the next heading of this level and goes out with
    // the document attributes.
    m_stylesheet->addStyle(heading);
    return heading;
}

// The storage position where the next character will land, counting text that is still waiting in
// m_string.
qint64 QXFountainReader::textLength() const
{
    return m_textStart + m_string.size();
}

// The reference returned points to a member that a later call may overwrite, so it must be used or
// copied before the next one.
const qv::ValueDictionary& QXFountainReader::paragraphAttributes(Kind kind, const qv::ValueDictionary& styleAttributes)
{
    // Paragraphs of dual dialogue, rare, get their own dictionary.
    if (m_dualDialogueSide != 0 && kind != SectionKind) {
        // The kept dictionary is copied, not changed, as later paragraphs outside the dual
        // dialogue use it again.
        m_dualDialogueAttributes = entryAttributes(kind, styleAttributes);
        m_dualDialogueAttributes.insert(QXDualDialogueAttributeName, m_dualDialogueSide);
        return m_dualDialogueAttributes;
    }
    return entryAttributes(kind, styleAttributes);
}

// Adds the current outline entry to a style's attributes and keeps the result for each kind, so
// that paragraphs of one kind in one entry share a dictionary and addRun can join them. The kind's
// own dictionary is recognised by its address; passing a copy of it would bypass the keeping.
const qv::ValueDictionary& QXFountainReader::entryAttributes(Kind kind, const qv::ValueDictionary& styleAttributes)
{
    // Section headings take the style of their level: only the kinds with one style are kept.
    if (kind == SectionKind || &styleAttributes != &m_kindAttributes[kind]) {
        // This slot is filled anew on each such call and its flag stays false, so nothing from the
        // previous heading is used again.
        m_entryAttributes[SectionKind] = styleAttributes;
        m_entryAttributes[SectionKind].insert(QVOutlineElementAttributeName, m_currentSceneOutline);
        return m_entryAttributes[SectionKind];
    }
    if (!m_hasEntryAttributes[kind]) {
        m_entryAttributes[kind] = styleAttributes;
        m_entryAttributes[kind].insert(QVOutlineElementAttributeName, m_currentSceneOutline);
        m_hasEntryAttributes[kind] = true;
    }
    return m_entryAttributes[kind];
}

void QXFountainReader::appendRun(const QString& text, const qv::ValueDictionary& attributes)
{
    m_string += text;
    addRun(text.size(), attributes);
}

// The caller has to append the same number of characters to m_string. Empty runs are dropped.
void QXFountainReader::addRun(qint64 length, const qv::ValueDictionary& attributes)
{
    if (length == 0)
        return;
    // Neighbours holding the same dictionary join here; equal ones that are not shared join in the storage.
    if (!m_runs.empty() && m_runs.back().attributes.isSharedWith(attributes))
        m_runs.back().length += length;
    else
        m_runs.push_back({ length, attributes });
}

// Closes the open entry at the present end of the text and begins the next one there.
void QXFountainReader::startOutlineEntry(const QString& title, qint64 level)
{
    const qint64 length = textLength();
    // Must come first: it reads the outline entry and the properties that are replaced below.
    endOutlineEntryAtLocation(length);
    m_currentSceneOutline = QVOutline::entryWithRange(qv::Range { length, 0 }, level);
    // The kept dictionaries point to the entry just closed; without this, new paragraphs would
    // still be assigned to it.
    for (bool& made : m_hasEntryAttributes)
        made = false;
    m_currentSceneOutline->setTitle(title);
    m_currentSceneOutline->setIdentifier(uniqueSceneID(m_references));
    m_currentSceneProperties = {
        { QStringLiteral("title"), title },
        { QStringLiteral("resourceType"), level > 0 ? RDFSeqClass : QVQuorvelObjectClass },
        { QStringLiteral("level"), level },
    };
}

// Sets the final range and leaves a scene marker in the references. An entry begun at 120 and
// closed at 300 gets location 120 and length 180.
void QXFountainReader::endOutlineEntryAtLocation(qint64 location)
{
    const qv::Range range { m_currentSceneOutline->range().location, location - m_currentSceneOutline->range().location };
    m_currentSceneOutline->setRange(range);
    // An entry without text leaves no marker, and its properties, a synopsis included, go no
    // further.
    if (range.length == 0 || m_currentSceneProperties.isEmpty())
        return;
    qv::Ref<QXTextMarker> marker = QXTextMarker::textMarkerWithIdentifier(m_currentSceneOutline->identifier(), range);
    marker->setTextMarkerType(QXTextMarker::Scene);
    marker->setRepresentedObject(m_currentSceneProperties);
    m_references.insert(marker->identifier(), marker);
}

// Only records the comment; the attribute on the text is set by applyReferences once the text is
// in the storage.
void QXFountainReader::addComment(const QString& text, qint64 location)
{
    qv::Ref<QXTextMarker> marker = QXTextMarker::textMarkerWithIdentifier(uniqueCommentID(m_references), qv::Range { location, 0 });
    marker->setTextMarkerType(QXTextMarker::Comment);
    marker->setRepresentedObject(text);
    m_references.insert(marker->identifier(), marker);
}

// Writes one element as one paragraph. Attributes may be null, in which case nothing is written;
// sectionFlag says whether the paragraph opens a section, which the next paragraph or scene
// heading in a novel looks at.
void QXFountainReader::buildParagraph(const QString& elementText, Kind kind, const qv::ValueDictionary* attributes, bool sectionFlag, bool centered)
{
    if (!attributes) {
        m_previousParagraphOpenedSection = sectionFlag;
        return;
    }
    QString text = elementText;
    // The ">" that forces a transition is markup and does not belong in the text.
    if (kind == TransitionKind && text.startsWith(QLatin1Char('>')))
        text.remove(0, 1);
    if (m_isNovel) {
        // A lone "#" in a novel is a separator: it is written as it stands, and the paragraph
        // after it begins a new untitled section.
        if (text == QLatin1String("#"))
            sectionFlag = true;
        // Looks at the previous paragraph's flag, so it has to run before the flag is overwritten.
        // Starting the entry here also puts this paragraph inside it, as its attributes are
        // fetched further down.
        if (m_previousParagraphOpenedSection && m_pendingSectionLevel == 0)
            startOutlineEntry(QVStyleStrings::localized("Untitled Section"), 0);
    }
    m_previousParagraphOpenedSection = sectionFlag;

    // Leading blanks in action are kept as part of the text; the other kinds lose them on each
    // line.
    const bool dropLeadingBlanks = kind != ActionKind;
    const QChar joiner = m_isNovel ? QLatin1Char(' ') : FountainLineJoiner;
    // Only these kinds feed the completion lists, so the plain path copies the paragraph out of
    // m_string for them alone.
    const bool learns = kind == SceneHeadingKind || kind == CharacterKind || kind == TransitionKind;

    // Most paragraphs hold no markup, escapes or centring (joining the lines adds none): they go straight
    // into the text, all of them in one run of the current outline entry's attributes for their kind.
    if (!centered && !mayHoldMarkup(text)) {
        const qint64 start = m_string.size();
        appendJoinedLines(m_string, text, dropLeadingBlanks, joiner);
        const QString paragraph = learns ? m_string.mid(start) : QString();
        // An opening "FADE IN:" is set like a scene heading and learned as one, but starts no
        // outline entry. The comparison includes the LF that appendJoinedLines has added.
        if (kind == TransitionKind && paragraph == QLatin1String("FADE IN:\n") && m_hasKindAttributes[SceneHeadingKind]) {
            addRun(m_string.size() - start, paragraphAttributes(SceneHeadingKind, m_kindAttributes[SceneHeadingKind]));
            updateCompletionsFromSceneHeading(paragraph);
            return;
        }
        addRun(m_string.size() - start, paragraphAttributes(kind, *attributes));
        updateCompletions(kind, paragraph);
        return;
    }

    // The lines are joined by line separators until the notes are out, so that a note keeps its lines
    // whatever joins the paragraph's.
    QString string;
    appendJoinedLines(string, text, dropLeadingBlanks, FountainLineJoiner);
    FountainMarkedText marked = markedText(withEscapesHeld(string));
    // Both joiners are one character long, so the marks and the note positions still fit the text.
    if (joiner != FountainLineJoiner)
        marked.text.replace(FountainLineJoiner, joiner);
    // A note over two lines comes out with a line break even in a novel, where the paragraph's own
    // lines are joined by spaces.
    for (auto& note : marked.notes)
        note.second.replace(FountainLineJoiner, QLatin1Char('\n'));
    Kind styled = kind;
    const qv::ValueDictionary* styleAttributes = attributes;
    // The same treatment as on the plain path, tested after the markup is gone, so that an
    // emphasised "FADE IN:" is recognised too.
    if (kind == TransitionKind && marked.text == QLatin1String("FADE IN:\n") && m_hasKindAttributes[SceneHeadingKind]) {
        styled = SceneHeadingKind;
        styleAttributes = &m_kindAttributes[SceneHeadingKind];
    }
    // Every run of the paragraph belongs to the current outline entry.
    const qv::ValueDictionary& entry = paragraphAttributes(styled, *styleAttributes);
    // Centring makes a dictionary of its own and leaves the one kept for the entry unchanged.
    appendMarkedParagraph(marked, centered ? centeredAttributes(entry) : entry);
    updateCompletions(styled, marked.text);
}

// The text goes in with a run for every stretch of one formatting; the notes become comments where they
// stood.
void QXFountainReader::appendMarkedParagraph(const FountainMarkedText& marked, const qv::ValueDictionary& attributes)
{
    // Taken before the text is appended, since the note positions count from the start of the
    // paragraph.
    const qint64 start = textLength();
    m_string += marked.text;
    // One place for each combination of the three mark bits, filled when first needed. Stretches
    // with the same marks thus share a dictionary within the paragraph.
    std::optional<qv::ValueDictionary> formatted[8];
    const auto attributesFor = [&](quint8 mark) -> const qv::ValueDictionary& {
        if (mark == 0)
            return attributes;
        std::optional<qv::ValueDictionary>& made = formatted[mark & 7];
        if (!made) {
            made = attributes;
            const qv::Value font = attributes.value(qv::FontAttributeName);
            const quint64 traits = (mark & MarkItalic ? qv::FontTrait::Italic : 0) | (mark & MarkBold ? qv::FontTrait::Bold : 0);
            // Traits are 0 for mere underlining, so the font is left alone then. Attributes
            // without a font get no emphasis but can still be underlined.
            if (const qv::Font* current = font.object<qv::Font>(); current && traits) {
                const qv::Ref<qv::Font> converted = convertedFont(font, *current, traits);
                // When the conversion gives an equal font, the attribute that is already there
                // stays.
                if (!converted->isEqual(*current))
                    made->insert(qv::FontAttributeName, qv::Value(converted));
            }
            if (mark & MarkUnderline)
                made->insert(qv::UnderlineStyleAttributeName, qint64(1));
        }
        return *made;
    };
    const size_t length = marked.marks.size();
    // The text "a b c\n" with only the b in italics has the marks 0, 0, 1, 0, 0, 0 and gives runs
    // of 2, 1 and 3 characters.
    for (size_t from = 0; from < length;) {
        size_t to = from + 1;
        while (to < length && marked.marks[to] == marked.marks[from])
            ++to;
        addRun(qint64(to - from), attributesFor(marked.marks[from]));
        from = to;
    }
    // The notes were cut from text whose escapes were still held, so they are released here.
    for (const auto& [position, note] : marked.notes)
        addComment(withEscapesReleased(note), start + position);
}

void QXFountainReader::updateCompletions(Kind kind, const QString& paragraph)
{
    if (kind == SceneHeadingKind)
        updateCompletionsFromSceneHeading(paragraph);
    else if (kind == CharacterKind)
        updateCompletionsFromCharacter(paragraph);
    else if (kind == TransitionKind)
        updateCompletionsFromTransition(paragraph);
}

// Answers from the list of earlier conversions when font and traits are the same, and otherwise
// converts and remembers the result.
qv::Ref<qv::Font> QXFountainReader::convertedFont(const qv::Value& value, const qv::Font& font, quint64 traits)
{
    // A script's emphasis converts the few fonts of its styles again and again.
    for (const ConvertedFont& known : m_convertedFonts) {
        if (known.traits == traits && known.font == value)
            return known.converted;
    }
    const qv::FontManager& fonts = qv::FontManager::sharedFontManager();
    // Traits are applied one at a time: bold first if asked for, then italic on top of the bold
    // font. Italic alone is done by this first call.
    qv::Ref<qv::Font> converted = fonts.convertFontToHaveTrait(font, traits & qv::FontTrait::Bold ? qv::FontTrait::Bold : traits);
    if (traits & qv::FontTrait::Bold && traits & qv::FontTrait::Italic)
        converted = fonts.convertFontToHaveTrait(*converted, qv::FontTrait::Italic);
    m_convertedFonts.push_back({ value, traits, converted });
    return converted;
}

// Puts the collected comments on the text. It has to wait for the insertion, because the ranges
// refer to characters in the storage.
void QXFountainReader::applyReferences()
{
    if (m_attributedString->length() == 0)
        return;
    m_attributedString->beginEditing();
    for (const qv::Value& value : std::as_const(m_references)) {
        QXTextMarker* marker = value.object<QXTextMarker>();
        // Scene markers are passed over: they go out with the references and set no attribute on
        // the text.
        if (!marker || marker->textMarkerType() != QXTextMarker::Comment)
            continue;
        qv::Range range = marker->range();
        // An attribute needs at least one character. A comment at position 5 takes the character
        // at 4 with its icon after it; one at position 0 has nothing before it and takes the first
        // character with its icon before.
        if (range.length == 0 && range.location > 0) {
            range = qv::Range { range.location - 1, 1 };
            marker->setTextMarkerLocation(QXTextMarker::IconAfter);
        } else if (range.length == 0) {
            range = qv::Range { 0, 1 };
            marker->setTextMarkerLocation(QXTextMarker::IconBefore);
        }
        marker->setRange(range);
        m_attributedString->addAttribute(QXTextMarkerAttributeName, value, range);
    }
    m_attributedString->endEditing();
}

// Builds the document attributes from what the walk has left behind, so it must run after the last
// element: heading styles added on the way, completions and references are complete only then.
qv::ValueDictionary QXFountainReader::settingsDictionary()
{
    qv::ValueDictionary settings;
    if (const qv::RefPtr<QVStyle> sceneHeading = m_stylesheet->styleForDisplayName(QStringLiteral("Scene Heading"))) {
        const qv::ValueArray levels { qv::ValueDictionary {
            { QStringLiteral("displayName"), QVStyleStrings::localized("Scene") },
            { QStringLiteral("defaultStyle"), sceneHeading->styleName() },
        } };
        settings.insert(QStringLiteral("outlineSettings"), qv::ValueDictionary { { QStringLiteral("outlineLevelSettings"), levels } });
    }
    qv::ValueDictionary documentSettings { { QStringLiteral("completions"), completionsDictionary() } };
    // Scenes are counted by their headings. A novel without any would list its body text entries
    // in the outline, and this setting hides them.
    if (m_isNovel && m_sceneCount == 0)
        documentSettings.insert(QStringLiteral("shouldHideBodyTextEntriesInOutline"), true);
    settings.insert(QStringLiteral("documentSettings"), documentSettings);

    // Master pages already present are kept; the standard one is made only when there are none.
    if (m_masterPages.isEmpty()) {
        qv::Ref<QVMasterPage> standard = QVMasterPage::masterPageWithPrintInfo(qv::PrintInfo::defaultPrintInfo());
        standard->setName(QVStyleStrings::localized("Standard"));
        if (const qv::RefPtr<QVPageLayout>& layout = standard->pageLayout()) {
            layout->setLeftMargin(108);
            layout->setRightMargin(72);
            layout->setHeaderSpacing(36);
            layout->setFooterSpacing(36);
            layout->setContentTopMargin(72);
            layout->setContentBottomMargin(72);
        }
        m_masterPages.insert(QStringLiteral("Standard"), standard);
    }
    qv::ValueDictionary attributes {
        { QVStylesheetDocumentAttribute, m_stylesheet },
        { QStringLiteral("settings"), settings },
        { QVMasterPagesKey, m_masterPages },
        { QVReferencesDocumentAttribute, m_references },
    };
    // The title page's title and author travel as the text's own, so that writing the text again keeps them.
    if (!m_title.isEmpty())
        attributes.insert(NSTitleDocumentAttribute, m_title);
    if (!m_author.isEmpty())
        attributes.insert(NSAuthorDocumentAttribute, m_author);
    // The whole title page, every key in its order, for the writer.
    if (!m_titlePage.isEmpty())
        attributes.insert(QXFountainTitlePageDocumentAttribute, m_titlePage);
    return attributes;
}

// MARK: Completions

void QXFountainReader::moveToFront(QStringList& list, const QString& word)
{
    // Scripts name the same place and people over and over: most words are at the front already.
    if (list.isEmpty() || list.first() != word)
        QVMoveCompletionToFront(list, word);
}

bool QXFountainReader::parseSceneHeading(const QString& heading, QString* intro, QString* location, QString* time) const
{
    return QVCompletionController::parseSceneHeading(heading, m_times, intro, location, time);
}

bool QXFountainReader::parseCharacter(const QString& cue, QString* name, QString* extension)
{
    return QVCompletionController::parseCharacter(cue, name, extension);
}

void QXFountainReader::updateCompletionsFromSceneHeading(const QString& paragraph)
{
    // "INT. HOUSE - DAY" has one separator and is parsed without the list; "INT. HOUSE - KITCHEN -
    // DAY" has two, and the known times help to tell where the location ends.
    QString intro, location, time;
    // The times only choose between several " - " in a heading: with one at most, none need be tried.
    if (paragraph.count(QLatin1String("- ")) <= 1)
        QVCompletionController::parseSceneHeading(paragraph, {}, &intro, &location, &time);
    else
        parseSceneHeading(paragraph, &intro, &location, &time);
    if (!intro.isEmpty())
        moveToFront(m_sceneIntros, intro);
    if (!location.isEmpty())
        moveToFront(m_locations, location);
    if (!time.isEmpty())
        moveToFront(m_times, time);
}

void QXFountainReader::updateCompletionsFromCharacter(const QString& paragraph)
{
    QString name, extension;
    // The whole cue, LF included, is the key, so a speaker who returns with the same extension is
    // parsed once.
    if (const auto known = m_characterParts.constFind(paragraph); known != m_characterParts.cend()) {
        std::tie(name, extension) = *known;
    } else {
        parseCharacter(paragraph, &name, &extension);
        m_characterParts.insert(paragraph, { name, extension });
    }
    // A part that parsing left null is not learned.
    if (!name.isNull())
        moveToFront(m_characters, name);
    if (!extension.isNull())
        moveToFront(m_extensions, extension);
}

// Stored in capitals and without the LF, so "cut to:\n" counts as the "CUT TO:" already in the
// list.
void QXFountainReader::updateCompletionsFromTransition(const QString& paragraph)
{
    const QString transition = paragraph.trimmed().toUpper();
    if (!transition.isEmpty())
        moveToFront(m_transitions, transition);
}

qv::ValueArray QXFountainReader::settingsDictionaryArrayWithStrings(const QStringList& strings)
{
    return QVCompletionController::settingsDictionaryArrayWithStrings(strings);
}

// Takes the lists in their present order, with the script's words moved ahead of the initial ones,
// so it belongs after the walk.
qv::ValueDictionary QXFountainReader::completionsDictionary() const
{
    return {
        { QStringLiteral("characters"), settingsDictionaryArrayWithStrings(m_characters) },
        { QStringLiteral("extensions"), settingsDictionaryArrayWithStrings(m_extensions) },
        { QStringLiteral("sceneIntros"), settingsDictionaryArrayWithStrings(m_sceneIntros) },
        { QStringLiteral("locations"), settingsDictionaryArrayWithStrings(m_locations) },
        { QStringLiteral("times"), settingsDictionaryArrayWithStrings(m_times) },
        { QStringLiteral("transitions"), settingsDictionaryArrayWithStrings(m_transitions) },
    };
}
