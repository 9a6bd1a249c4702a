/*
 * Reads RTF bytes into attributed text, page settings, fonts, styles, lists and comments.
 * nextToken() keeps one token ahead, and group() and step() descend through the nested groups,
 * sending text and properties to the destination on top of a stack whose bottom is the document
 * itself. When a group closes, popState() ends the destinations opened in it and hands each to the
 * one below. Numbers are looked up as text is read, so the tables have to come before the text
 * that uses them. Broken structure throws and fails the read, while input that just stops keeps
 * what was read.
 */
#include "QVWP/converters/rtf/QVRTFDocument.h"
#include "QVWP/converters/rtf/QVRTFUnits.h"

#include "QVWP/converters/rtf/QVRTFListDestinations.h"
#include "QVWP/converters/rtf/QVRTFPictureDestinations.h"
#include "QVWP/converters/rtf/QVRTFTableDestinations.h"
#include "QVWP/converters/rtf/QVStyleRTFAdditions.h"
#include "QVWP/fonts/QVFontTable.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/Exception.h"
#include "platform/text/Color.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextList.h"

#include <QDebug>

#include <algorithm>
#include <climits>
#include <utility>

// A fault in the input's structure, with the code the error reports.
class QVRTFDocument::ParseError {
public:
    explicit ParseError(qint64 code)
        : code(code) { }
    qint64 code;
};

namespace {

using QVRTFUnits::pointsFromTwips;

// The input ended before the groups it opened were closed.
struct TruncatedInput { };

// The codes show up only in the log and in the error's text; the error itself is ReadFailed for
// all of them.
constexpr qint64 ErrorCodeBadHex = 4;
constexpr qint64 ErrorCodeBinary = 5;
constexpr qint64 ErrorCodeBinaryInSkippedGroup = 6;
constexpr qint64 ErrorCodeUnexpectedToken = -1;

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexDigit(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Page lengths stay within what a page can be (22 inches a side at most).
double pageLength(qint64 value)
{
    // 12240 twips are 612 points, a negative value becomes 0, and anything beyond 31680 twips
    // stays at 1584.
    return std::clamp(pointsFromTwips(value), 0.0, 1584.0);
}

} // namespace

QVRTFDocument::QVRTFDocument()
    : QVRTFDestination(QVRTFDocumentDestination, nullptr)
    , m_masterPage(defaultMasterPageWithName(QStringLiteral("Standard")))
    , m_fallbackParagraphStyle(QVStyle::defaultParagraphStyle())
{
    attachDocument(this);
    // The base constructor was given no document and left the style without a layout.
    QVStyleRTFAdditions::setPageLayout(automaticStyle(), qv::Ref<QVPageLayout>(pageLayout()));
}

QVRTFDocument::~QVRTFDocument() = default;

// These values stand until the file's own words replace them: a page of 8.5 by 11 inches (612 by
// 792 points) with side margins of 1.25 inches. The text keeps 72 points from the top and bottom
// edges, and the 36-point margins are the lower limit that setProperty() holds those distances to.
qv::Ref<QVMasterPage> QVRTFDocument::defaultMasterPageWithName(const QString& name)
{
    auto layout = qv::make<QVPageLayout>();
    layout->setPageSize(QSizeF(612, 792));
    layout->setOrientation(0);
    layout->setLeftMargin(90);
    layout->setRightMargin(90);
    layout->setTopMargin(36);
    layout->setBottomMargin(36);
    layout->setContentTopMargin(72);
    layout->setContentBottomMargin(72);
    auto masterPage = qv::make<QVMasterPage>(layout);
    masterPage->setName(name);
    return masterPage;
}

QVPageLayout& QVRTFDocument::pageLayout() const
{
    return *m_masterPage->pageLayout();
}

// MARK: Reading

bool QVRTFDocument::initWithData(const QByteArray& data, qv::Error* error)
{
    // Borrowed, not copied, so the data must stay unchanged until parse() returns.
    m_buffer = data.constData();
    m_bufferLength = data.size();
    m_position = 0;
    try {
        parse();
    } catch (const ParseError& failure) {
        qWarning().noquote() << QStringLiteral("WARNING: RTF parser failed with code %1").arg(failure.code);
        qv::setError(error, qv::Error(QVRTFErrorDomain, QVRTFError::ReadFailed, QStringLiteral("The file is corrupted or is not an RTF file."), QStringLiteral("RTF parser failed with code %1").arg(failure.code)));
        // Needed on failure too, because the bottom entry of the stack is a reference to this very
        // document.
        m_destinations.clear();
        return false;
    } catch (const qv::Exception& exception) {
        qv::setError(error, qv::Error(QVRTFErrorDomain, QVRTFError::ReadFailed, QStringLiteral("The file is corrupted or is not an RTF file."), exception.reason()));
        m_destinations.clear();
        return false;
    }
    m_buffer = nullptr;
    return true;
}

void QVRTFDocument::fail(qint64 code)
{
    throw ParseError(code);
}

void QVRTFDocument::parse()
{
    m_destinations.push_back(qv::Ref<QVRTFDestination>(*this));
    try {
        nextToken();
        // Input that is empty or holds nothing but line breaks counts as an empty document, not as
        // an error.
        if (m_token == QVRTFTokenEndOfInput) {
            m_destinations.clear();
            return;
        }
        if (m_token != QVRTFTokenGroupStart)
            fail(ErrorCodeUnexpectedToken);
        group(0);
    } catch (const TruncatedInput&) {
        // Close what the input left open, innermost first, as its closing braces would have.
        m_truncated = true;
        // Groups passed over by skipGroup() were not entered in m_groups, so just those with a
        // pushState() to match are closed.
        while (!m_groups.empty())
            popState();
        qWarning().noquote() << QStringLiteral("WARNING: RTF input ends inside a group; the text up to that point was read.");
    }
    m_destinations.clear();
}

// MARK: Tokenizer

void QVRTFDocument::nextToken()
{
    // Wipes what the last token carried. A caller that still needs its text, parameter or control
    // word has to take it before calling this.
    m_tokenParameter = 0;
    m_tokenHasParameter = false;
    m_tokenText.clear();
    m_textPending = false;
    m_tokenControlWord = nullptr;
    // Raw line breaks carry no meaning in RTF text; paragraphs end at a control word.
    while (m_position < m_bufferLength && (m_buffer[m_position] == '\r' || m_buffer[m_position] == '\n'))
        ++m_position;
    if (m_position >= m_bufferLength) {
        m_token = QVRTFTokenEndOfInput;
        return;
    }
    const char c = m_buffer[m_position];
    if (c == '{') {
        ++m_position;
        m_token = QVRTFTokenGroupStart;
    } else if (c == '}') {
        ++m_position;
        m_token = QVRTFTokenGroupEnd;
    } else if (c == '\\') {
        ++m_position;
        tokenizeControlWord();
    } else {
        tokenizeText();
    }
}

// Reads what follows a backslash in one of two forms: letters with an optional signed number and
// one optional space, or a single other character. From "\li-720 x" it takes the name "li" and the
// parameter -720, and leaves "x" as the next token.
void QVRTFDocument::tokenizeControlWord()
{
    if (m_position >= m_bufferLength)
        throw TruncatedInput();
    char name[32];
    unsigned length = 0;
    const char first = m_buffer[m_position];
    if (isLetter(first)) {
        // Names longer than the buffer are cut; no known word is that long, so they stay unknown.
        while (m_position < m_bufferLength && isLetter(m_buffer[m_position])) {
            if (length < sizeof(name) - 1)
                name[length] = m_buffer[m_position];
            ++length;
            ++m_position;
        }
        if (length > sizeof(name) - 1)
            length = sizeof(name) - 1;
        bool negative = false;
        if (m_position < m_bufferLength && m_buffer[m_position] == '-') {
            negative = true;
            ++m_position;
            if (m_position >= m_bufferLength)
                throw TruncatedInput();
        }
        qint64 value = 0;
        while (m_position < m_bufferLength && isDigit(m_buffer[m_position])) {
            // Saturates at the 32-bit range instead of overflowing.
            value = std::min<qint64>(value * 10 + (m_buffer[m_position] - '0'), qint64(INT32_MAX) + 1);
            m_tokenHasParameter = true;
            ++m_position;
        }
        if (negative)
            value = -value;
        // 2147483648, the most the loop lets through, becomes exactly INT32_MIN when negated and
        // is cut to INT32_MAX otherwise.
        m_tokenParameter = std::clamp<qint64>(value, INT32_MIN, INT32_MAX);
        if (m_position < m_bufferLength && m_buffer[m_position] == ' ')
            ++m_position;
    } else {
        ++m_position;
        name[length++] = (first == '\r' || first == '\n') ? 0 : first;
        // A backslash right before a line break means the same as "par", so it is looked up under
        // that name.
        if (first == '\r' || first == '\n') {
            length = 3;
            name[0] = 'p';
            name[1] = 'a';
            name[2] = 'r';
        } else if (first == '\'') {
            // Input that ends inside the escape counts as truncated and keeps the text so far,
            // whereas characters that are no hex digits fail the whole read.
            if (m_position + 2 > m_bufferLength)
                throw TruncatedInput();
            const int high = hexDigit(m_buffer[m_position]);
            const int low = hexDigit(m_buffer[m_position + 1]);
            if (high < 0 || low < 0)
                fail(ErrorCodeBadHex);
            m_position += 2;
            // For the digits "e9" this is 14 * 16 + 9 = 233.
            m_tokenParameter = high * 16 + low;
            m_tokenHasParameter = true;
        }
    }
    name[length] = '\0';
    m_tokenBytes = QByteArray(name, length);
    m_tokenControlWord = QVRTFControlTable_Find(name, length);
    if (!m_tokenControlWord) {
        m_token = QVRTFTokenUnknownWord;
        return;
    }
    m_token = m_tokenControlWord->token;
    // Escaped braces have the same tokens as real ones in the table. They become text here, or the
    // grammar would open or close a group on them.
    if (m_token == QVRTFTokenGroupStart || m_token == QVRTFTokenGroupEnd) {
        m_tokenText = m_token == QVRTFTokenGroupStart ? QStringLiteral("{") : QStringLiteral("}");
        m_token = QVRTFTokenText;
        m_tokenControlWord = nullptr;
    }
}

// Marks where the run lies and leaves the decoding to tokenText(). The delay matters: step() reads
// one token past a property word before applying it, so text right after a code page word is
// already tokenized when the encoding changes. Text in skipped groups is not decoded at all.
void QVRTFDocument::tokenizeText()
{
    const qsizetype start = m_position;
    while (m_position < m_bufferLength) {
        const char c = m_buffer[m_position];
        if (c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n')
            break;
        ++m_position;
    }
    m_token = QVRTFTokenText;
    m_textStart = start;
    m_textLength = m_position - start;
    m_textPending = true;
}

// Decodes once per token, so the result can be edited in place, as readUnicodeCharacter() does,
// and later calls return the edited text. The content lasts until the next nextToken().
QString& QVRTFDocument::tokenText()
{
    if (m_textPending) {
        m_tokenText = m_codec.decode(QByteArrayView(m_buffer + m_textStart, m_textLength), m_stringEncoding);
        m_textPending = false;
    }
    return m_tokenText;
}

// MARK: Grammar

void QVRTFDocument::expect(int32_t token)
{
    if (m_token == token)
        return;
    // The end of input is told apart from a wrong token so that parse() can keep the text read so
    // far. A match does not move on; callers do that themselves.
    if (m_token == QVRTFTokenEndOfInput)
        throw TruncatedInput();
    fail(ErrorCodeUnexpectedToken);
}

// Must be called on the opening brace; a nested group leaves the token after its closing brace for
// the caller. The depth limit also bounds the recursion through groupBody() and step().
void QVRTFDocument::group(int depth)
{
    expect(QVRTFTokenGroupStart);
    nextToken();
    if (depth >= maxGroupDepth) {
        // Deeper than any real document nests: the group is passed over whole.
        skipGroup();
    } else {
        pushState();
        groupBody(depth);
        popState();
    }
    expect(QVRTFTokenGroupEnd);
    // The root group's closing brace ends the read: what follows it is not looked at.
    if (depth > 0)
        nextToken();
}

void QVRTFDocument::groupBody(int depth)
{
    // This ends because step() moves on by at least one token or throws. Content that is skipped
    // stops on the very brace awaited here.
    while (m_token != QVRTFTokenGroupEnd)
        step(depth);
}

void QVRTFDocument::pushState()
{
    noteFormattingChange();
    // Remembers who was on top at the opening brace: that destination gets the startGroup() here
    // and the matching endGroup() in popState(), even if others were opened in between.
    m_groups.push_back(&currentDestination());
    currentDestination().startGroup();
}

void QVRTFDocument::popState()
{
    noteFormattingChange();
    QVRTFDestination* remembered = m_groups.back();
    // Destinations started inside the group end with it, innermost first.
    while (m_destinations.size() > 1 && &currentDestination() != remembered) {
        // The child leaves the stack first, so that currentDestination() is already its parent,
        // and this reference keeps it alive through the call. For a field in the body, the
        // instruction and the result end into the field, and the field later ends into the
        // document.
        qv::Ref<QVRTFDestination> ended = m_destinations.back();
        m_destinations.pop_back();
        currentDestination().endDestination(*ended);
    }
    m_groups.pop_back();
    // Comes after the children have ended, so that a picture is still added with the formatting of
    // its group.
    currentDestination().endGroup();
}

// Passes over the rest of the current group and stops on its closing brace without taking it, so
// the caller sees the group end as usual. No destination hears of the content.
void QVRTFDocument::skipGroup()
{
    int level = 0;
    while (true) {
        if (m_token == QVRTFTokenEndOfInput)
            throw TruncatedInput();
        // The raw bytes after this word may look like braces, so nesting could not be counted
        // through them.
        if (m_token == QVRTFTokenBin)
            fail(ErrorCodeBinaryInSkippedGroup);
        if (m_token == QVRTFTokenGroupStart) {
            ++level;
        } else if (m_token == QVRTFTokenGroupEnd) {
            if (level == 0)
                return;
            --level;
        }
        nextToken();
    }
}

// Handles one construct, which may be a whole nested group, and leaves the first unhandled token
// in m_token.
void QVRTFDocument::step(int depth)
{
    switch (m_token) {
    case QVRTFTokenEndOfInput:
        throw TruncatedInput();
    case QVRTFTokenText:
        currentDestination().setText(tokenText());
        nextToken();
        return;
    case QVRTFTokenGroupStart:
        group(depth + 1);
        return;
    // Only the word is dropped and the group is read on. After the ignorable mark,
    // specialControlWord() skips the rest of the group instead.
    case QVRTFTokenUnknownWord:
        nextToken();
        return;
    default:
        break;
    }
    const QVRTFControlWord* word = m_tokenControlWord;
    if (!word) {
        nextToken();
        return;
    }
    switch (word->kind) {
    case QVRTFCharacterWord: {
        if (word->index == '\n') {
            currentDestination().paragraphBreak();
        } else if (word->index > 0xff) {
            // Indexes above 255 are UTF-16 units already; smaller ones are bytes that still need
            // decoding.
            currentDestination().setText(QString(QChar(char16_t(word->index))));
        } else {
            const char byte = char(word->index);
            // These bytes are read as Windows-1252 whatever the document's encoding: 149 is a
            // bullet there but an accented letter in Mac Roman.
            const bool windows = (word->index >= 145 && word->index <= 151) || word->index == 160;
            currentDestination().setText(m_codec.decode(QByteArrayView(&byte, 1), windows ? QVRTFEncoding::Windows1252 : m_stringEncoding));
        }
        nextToken();
        return;
    }
    case QVRTFDestinationWord:
        destinationControlWord(depth);
        return;
    case QVRTFPropertyWord: {
        // Worked out before nextToken() clears the parameter. A written 0 counts as a number and
        // is not replaced by the default, unless the word is marked usesDefault, which ignores any
        // written number.
        const qint64 value = (!m_tokenHasParameter || word->usesDefault) ? word->defaultValue : m_tokenParameter;
        nextToken();
        noteFormattingChange();
        currentDestination().setProperty(*word, value);
        return;
    }
    case QVRTFSpecialWord:
        specialControlWord(depth);
        return;
    default:
        nextToken();
        return;
    }
}

// Fields and plain destinations share the style of the destination they open in, so their text
// starts with the formatting in force there. Tables, lists and pictures are not given it.
qv::Ref<QVRTFDestination> QVRTFDocument::makeDestination(int32_t type)
{
    qv::RefPtr<QVStyle> shared(&currentDestination().automaticStyle());
    switch (type) {
    case QVRTFFontTableType: return qv::make<QVRTFFontTableDestination>(this);
    // Gets the font table read so far, so that table's group has to end before the stylesheet
    // opens.
    case QVRTFStylesheetType: return qv::make<QVRTFStylesheetDestination>(this, m_fontTable);
    case QVRTFFieldDestination: return qv::make<QVRTFField>(this, shared);
    case QVRTFListDestination: return qv::make<QVRTFList>(this);
    case QVRTFListLevelDestination: return qv::make<QVRTFListLevel>(this);
    case QVRTFListTableDestination: return qv::make<QVRTFListTable>(this);
    case QVRTFListOverrideDestination: return qv::make<QVRTFListOverride>(this);
    case QVRTFListOverrideTableDestination: return qv::make<QVRTFListOverrideTable>(this);
    case QVRTFPictDestination: return qv::make<QVRTFPict>(this);
    default: return qv::make<QVRTFDestination>(type, this, shared);
    }
}

void QVRTFDocument::destinationControlWord(int depth)
{
    // Bound to the table's entry, so it stays usable after nextToken() resets m_tokenControlWord.
    const QVRTFControlWord& word = *m_tokenControlWord;
    nextToken();
    // Skipped destinations, and destinations piled deeper than groups can nest, are passed over whole.
    if (word.index == QVRTFSkippedDestination || m_destinations.size() > size_t(maxGroupDepth)) {
        skipGroup();
        return;
    }
    if (word.index == QVRTFColorTable) {
        readColorTable();
        return;
    }
    noteFormattingChange();
    qv::Ref<QVRTFDestination> destination = makeDestination(word.index);
    currentDestination().startDestination(*destination);
    // The new destination gets no startGroup() for the group it was opened in. That group belongs
    // to the parent, and the new one counts just the groups nested inside it.
    m_destinations.push_back(destination);
}

// Components hold until a semicolon stores them. In ";\red255;" the first semicolon stores black
// as entry 0 and the second stores pure red as entry 1. The closing brace is left for group().
void QVRTFDocument::readColorTable()
{
    int red = 0;
    int green = 0;
    int blue = 0;
    while (m_token != QVRTFTokenGroupEnd) {
        if (m_token == QVRTFTokenEndOfInput)
            throw TruncatedInput();
        const auto component = [&] { return int(std::clamp<qint64>(m_tokenParameter, 0, 255)); };
        if (m_token == QVRTFTokenRed)
            red = component();
        else if (m_token == QVRTFTokenGreen)
            green = component();
        else if (m_token == QVRTFTokenBlue)
            blue = component();
        else if (m_token == QVRTFTokenText) {
            // Every semicolon ends an entry.
            for (QChar c : std::as_const(tokenText())) {
                if (c != QLatin1Char(';'))
                    continue;
                // Entries past the limit are dropped but still read, so parsing goes on normally
                // after an oversized table.
                if (m_colorTable.size() < maxTableEntries)
                    m_colorTable.append(qv::Color::colorWithDeviceRed(red / 255.0, green / 255.0, blue / 255.0, 1.0));
                red = green = blue = 0;
            }
        }
        nextToken();
    }
}

void QVRTFDocument::specialControlWord(int depth)
{
    switch (m_token) {
    case QVRTFTokenIgnorable:
        nextToken();
        // A known word after the mark is not skipped: it stays in m_token and the next step()
        // reads it as usual.
        if (m_token == QVRTFTokenUnknownWord)
            skipGroup();
        return;
    case QVRTFTokenHexEscape:
        readHexEscapes();
        return;
    case QVRTFTokenUnicode:
        readUnicodeCharacter();
        return;
    case QVRTFTokenUnicodePair:
        readUnicodePair(depth);
        return;
    case QVRTFTokenCell:
    case QVRTFTokenNestedCell:
        currentDestination().endTableCell();
        nextToken();
        return;
    case QVRTFTokenRow:
        currentDestination().endTableRow();
        nextToken();
        return;
    default:
        fail(ErrorCodeBinary);
    }
}

QVRTFEncoding QVRTFDocument::fontEncoding()
{
    QVRTFDestination& destination = currentDestination();
    // A destination that records no properties uses font 0, and a number without a font falls back
    // to charset 0.
    const qint64 number = destination.keepsProperties() ? destination.recordedProperty(98, 0) : 0;
    qv::RefPtr<QVFont> font = fontAtIndex(number);
    return QVRTFTextEncoding::encodingForCharset(font ? font->charset() : 0);
}

void QVRTFDocument::readHexEscapes()
{
    // Neighbouring escapes are joined before decoding, because a character can take two bytes: in
    // Shift JIS, 82 and a0 together make one character and could not be decoded apart.
    QByteArray bytes;
    try {
        while (m_token == QVRTFTokenHexEscape) {
            bytes.append(char(m_tokenParameter));
            nextToken();
        }
    } catch (const TruncatedInput&) {
        // nextToken() throws when the input ends inside an escape. The bytes gathered before it
        // are still delivered, since parse() keeps the text read so far.
        currentDestination().setText(m_codec.decode(bytes, fontEncoding()));
        throw;
    }
    currentDestination().setText(m_codec.decode(bytes, fontEncoding()));
}

void QVRTFDocument::readUnicodeCharacter()
{
    // RTF writes the unit as a signed 16-bit number, so high units arrive negative: -3913 becomes
    // 61623. The second remainder brings values that were not negative back below 65536.
    const char16_t unit = char16_t(((m_tokenParameter % 65536) + 65536) % 65536);
    currentDestination().setText(QString(QChar(unit)));
    nextToken();
    // The count comes straight from the file and is limited so that a huge one cannot hold up the
    // loop.
    const qint64 count = std::clamp<qint64>(currentDestination().uc(), 0, maxUnicodeFallback);
    for (qint64 i = 0; i < count; ++i) {
        // A hex escape counts as one fallback character, and so does one character of text. With a
        // count of 1, a run "?abc" after the word becomes "abc" and stays in m_token for the next
        // step().
        if (m_token == QVRTFTokenHexEscape)
            nextToken();
        else if (m_token == QVRTFTokenText && !tokenText().isEmpty())
            tokenText().remove(0, 1);
    }
}

void QVRTFDocument::readUnicodePair(int depth)
{
    // {\upr {ANSI text}{\*\ud {Unicode text}}}: the ANSI form is passed over, the Unicode form read.
    nextToken();
    expect(QVRTFTokenGroupStart);
    nextToken();
    skipGroup();
    nextToken();
    expect(QVRTFTokenGroupStart);
    nextToken();
    expect(QVRTFTokenIgnorable);
    nextToken();
    expect(QVRTFTokenUnicodeDestination);
    nextToken();
    // This group gets no pushState(), so what a word sets in this loop lasts until the group
    // around the pair closes.
    while (m_token != QVRTFTokenGroupStart) {
        if (m_token == QVRTFTokenGroupEnd)
            fail(ErrorCodeUnexpectedToken);
        step(depth + 1);
    }
    // Two levels below the pair's own group: one for the group with the Unicode destination word
    // and one for the text group in it.
    group(depth + 2);
    expect(QVRTFTokenGroupEnd);
    nextToken();
}

// MARK: Lookups

qv::RefPtr<QVFont> QVRTFDocument::fontAtIndex(qint64 index) const
{
    return qv::RefPtr<QVFont>(m_fontsByNumber.value(index));
}

qv::RefPtr<qv::Color> QVRTFDocument::colorAtIndex(qint64 index) const
{
    if (index < 0 || index >= m_colorTable.size())
        return nullptr;
    return m_colorTable[index];
}

qv::RefPtr<QVStyle> QVRTFDocument::styleAtIndex(qint64 index) const
{
    // This number means no style, even though the map may hold an entry under it.
    if (index == QVStyleRTFAdditions::NoStyleNumber)
        return nullptr;
    return qv::RefPtr<QVStyle>(m_stylesByNumber.value(index));
}

QList<qv::Ref<qv::TextList>> QVRTFDocument::listAtIndex(qint64 index) const
{
    // The override index leads to a list ID and the ID to the list, so both tables are needed. If
    // a step fails the result is empty, and attributes() then sets no list.
    if (!m_listTable || !m_listOverrideTable)
        return {};
    qv::RefPtr<QVRTFList> list = m_listTable->listForListID(m_listOverrideTable->listIDForOverrideIndex(index));
    return list ? list->listLevels() : QList<qv::Ref<qv::TextList>> {};
}

// MARK: Document properties and destinations

void QVRTFDocument::setProperty(const QVRTFControlWord& word, qint64 value)
{
    // These words act on the page only while the document is on top of the stack; inside another
    // destination they reach that one's setProperty() instead.
    QVPageLayout& layout = pageLayout();
    switch (word.index) {
    case QVRTFPaperWidth:
        // Sizes of 0 or less are ignored and leave the page as it was, whereas negative margins
        // become 0.
        if (value > 0)
            layout.setPageWidth(pageLength(value));
        return;
    case QVRTFPaperHeight:
        if (value > 0)
            layout.setPageHeight(pageLength(value));
        return;
    case QVRTFMarginLeft: layout.setLeftMargin(pageLength(value)); return;
    case QVRTFMarginRight: layout.setRightMargin(pageLength(value)); return;
    // The text may not start above the page's top margin: 360 twips are 18 points and become 36
    // with the default layout.
    case QVRTFMarginTop: layout.setContentTopMargin(std::max(pageLength(value), layout.topMargin())); return;
    case QVRTFMarginBottom: layout.setContentBottomMargin(std::max(pageLength(value), layout.bottomMargin())); return;
    case QVRTFHeaderY: layout.setHeaderSpacing(pageLength(value)); return;
    case QVRTFFooterY: layout.setFooterSpacing(pageLength(value)); return;
    case QVRTFSelectStart: m_selection.location = value; return;
    case QVRTFSelectLength: m_selection.length = value; return;
    case QVRTFWidowControl: return;
    case QVRTFCocoaVersion: m_cocoaVersionNumber = value; return;
    case QVRTFCharacterSet:
        if (word.token == 112) // "mac"
            m_stringEncoding = QVRTFEncoding::MacRoman;
        return;
    case QVRTFAnsiCodePage: QVRTFTextEncoding::encodingForCodePage(value, &m_stringEncoding); return;
    default: QVRTFDestination::setProperty(word, value); return;
    }
}

void QVRTFDocument::setHeaderFooter(qint64 type, const qv::MutableAttributedString& collected)
{
    auto text = collected.mutableCopy();
    // The break that ends the last paragraph is dropped, or the header would end in an empty line.
    if (text->string().endsWith(QLatin1Char('\n')))
        text->deleteCharactersInRange(qv::Range { text->length() - 1, 1 });
    QVMasterPage& page = *m_masterPage;
    switch (type) {
    case QVRTFHeader:
        page.setHeader(text);
        page.setHasHeaders(true);
        break;
    case QVRTFHeaderLeft:
        page.setHasHeaders(true);
        page.setDifferentHeaders(true);
        page.setLeftHeader(text);
        break;
    // Goes into the same slot as a plain header, so the later of the two in the file wins. Footers
    // work alike.
    case QVRTFHeaderRight:
        page.setHasHeaders(true);
        page.setDifferentHeaders(true);
        page.setHeader(text);
        break;
    case QVRTFFooter:
        page.setFooter(text);
        page.setHasFooters(true);
        break;
    case QVRTFFooterLeft:
        page.setHasFooters(true);
        page.setDifferentFooters(true);
        page.setLeftFooter(text);
        break;
    case QVRTFFooterRight:
        page.setHasFooters(true);
        page.setDifferentFooters(true);
        page.setFooter(text);
        break;
    default: break;
    }
}

void QVRTFDocument::endDestination(QVRTFDestination& child)
{
    QVRTFDestination::endDestination(child);
    // New tables change what style and list numbers name.
    if (child.type() == QVRTFStylesheetType || child.type() == QVRTFListTableDestination || child.type() == QVRTFListOverrideTableDestination)
        m_attributeCache.clear();
    switch (child.type()) {
    case QVRTFFontTableType:
        if (auto* table = dynamic_cast<QVRTFFontTableDestination*>(&child)) {
            m_fontTable = table->fontTable();
            m_fontsByNumber.clear();
            const auto& fonts = m_fontTable->fonts();
            // Walked backwards because insert() replaces an earlier entry: when two fonts share a
            // number, the first in the table stays. The styles below are mapped the same way.
            for (auto font = fonts.rbegin(); font != fonts.rend(); ++font)
                m_fontsByNumber.insert((*font)->fontNumber(), font->ptr());
        }
        break;
    case QVRTFHeader:
    case QVRTFHeaderLeft:
    case QVRTFHeaderRight:
    case QVRTFFooter:
    case QVRTFFooterLeft:
    case QVRTFFooterRight:
        if (child.textStorage())
            setHeaderFooter(child.type(), *child.textStorage());
        break;
    // The ended destination itself is kept, because listAtIndex() goes on asking it for lists; the
    // override table is kept likewise.
    case QVRTFListTableDestination:
        if (auto* table = dynamic_cast<QVRTFListTable*>(&child))
            m_listTable = qv::RefPtr<QVRTFListTable>(table);
        break;
    case QVRTFListOverrideTableDestination:
        if (auto* table = dynamic_cast<QVRTFListOverrideTable*>(&child))
            m_listOverrideTable = qv::RefPtr<QVRTFListOverrideTable>(table);
        break;
    // The base takes no text from this type, so the image that a picture left in it is moved to
    // the body here.
    case QVRTFShpPictDestination:
        if (child.textStorage() && textStorage())
            textStorage()->appendAttributedString(*child.textStorage());
        break;
    case QVRTFStylesheetType:
        if (auto* reader = dynamic_cast<QVRTFStylesheetDestination*>(&child)) {
            m_stylesheet = reader->stylesheet();
            QVStyleRTFAdditions::fixStylesRTF(*m_stylesheet);
            m_stylesByNumber.clear();
            const auto& styles = m_stylesheet->styles();
            for (auto style = styles.rbegin(); style != styles.rend(); ++style)
                m_stylesByNumber.insert(QVStyleRTFAdditions::styleNumber(**style), style->ptr());
        }
        break;
    // The note's text is not added to the body but kept in a comment marker.
    case QVRTFFootnote:
    case QVRTFAnnotation:
        if (child.textStorage())
            addComment(*child.textStorage());
        break;
    default: break;
    }
}

void QVRTFDocument::addComment(const qv::MutableAttributedString& note)
{
    if (!textStorage())
        return;
    if (m_comments.size() >= maxComments) {
        // exchange() sets the flag and returns its old value, so the warning is given once however
        // many notes follow.
        if (!std::exchange(m_commentsLeftOut, true))
            qWarning().noquote() << QStringLiteral("WARNING: RTF text holds more than %1 notes; the rest are left out.").arg(maxComments);
        return;
    }
    // The note's own mark (its number, a tab or a space before its text) is no part of its text.
    const QString text = note.string().trimmed();
    // An empty range at the present end of the body: after "abc" it lies at 3, and text read later
    // follows it.
    auto marker = qv::make<QXTextMarker>(qv::Range { textStorage()->length(), 0 });
    marker->setTextMarkerType(QXTextMarker::Comment);
    // A note without text still gets its marker, with an empty value.
    marker->setRepresentedObject(text.isEmpty() ? qv::Value() : qv::Value(text));
    m_comments.append(marker);
}
