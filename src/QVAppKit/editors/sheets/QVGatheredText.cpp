/*
 * Keeps a string and a flat list of attribute runs in step while a text is built, mostly at its
 * end. An edit in the middle cuts runs at both ends of its range with splitAt, swaps the runs
 * between, joins equal neighbours and then changes the characters; an append skips the cutting.
 * Look-ups walk from m_cursor, so whatever inserts or erases runs must leave it on a live run with
 * the right start. Between the change of runs and that of characters the two disagree, and nothing
 * may look up in that gap.
 */
#include "QVAppKit/editors/sheets/QVGatheredText.h"

#include "platform/foundation/Assertions.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/Paragraphs.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>

// Walks run by run from the last hit, backwards or forwards. With runs of 3, 4 and 5 characters
// and the cursor on the second (start 3), index 8 moves on to run 2 at start 7, and index 1 goes
// back to run 0 at start 0. An index at or past the length would walk off the list. This const
// method writes m_cursor, so two threads cannot read one text at once.
QVGatheredText::Place QVGatheredText::runAt(qint64 index) const
{
    Place place = m_cursor;
    while (index < place.start) {
        --place.run;
        place.start -= m_runs[place.run].length;
    }
    while (index >= place.start + m_runs[place.run].length) {
        place.start += m_runs[place.run].length;
        ++place.run;
    }
    m_cursor = place;
    return place;
}

// With runs of 3 and 4 characters, splitting at 5 cuts the second into 2 and 2 and answers 2;
// splitting at 3 cuts nothing and answers 1.
size_t QVGatheredText::splitAt(qint64 index)
{
    if (index == m_text.size())
        return m_runs.size();
    const Place place = runAt(index);
    if (place.start == index)
        return place.run;
    qv::RunArray::Run& run = m_runs[place.run];
    // The tail is built before the insert, which may move the list and leave run dangling.
    qv::RunArray::Run tail { place.start + run.length - index, run.attributes };
    run.length = index - place.start;
    // The cursor stays on the run that was cut, whose start is unchanged.
    m_runs.insert(m_runs.begin() + qsizetype(place.run) + 1, std::move(tail));
    return place.run + 1;
}

bool QVGatheredText::sameAttributes(const qv::ValueDictionary& kept, const qv::ValueDictionary& other) const
{
    if (kept.isSharedWith(other))
        return true;
    // Held here, neither dictionary can change: a pair found equal stays equal.
    if (kept.isSharedWith(m_equalPair.first) && other.isSharedWith(m_equalPair.second))
        return true;
    if (kept != other)
        return false;
    m_equalPair = { kept, other };
    return true;
}

void QVGatheredText::joinWithPrevious(size_t index)
{
    if (index == 0 || index >= m_runs.size() || !sameAttributes(m_runs[index - 1].attributes, m_runs[index].attributes))
        return;
    m_runs[index - 1].length += m_runs[index].length;
    m_runs.erase(m_runs.begin() + qsizetype(index));
}

// Runs first, in the text's coordinates before the change; the characters after.
void QVGatheredText::replaceRuns(qv::Range range, std::vector<qv::RunArray::Run> runs)
{
    const size_t first = splitAt(range.location);
    const size_t last = splitAt(range.end());
    m_runs.erase(m_runs.begin() + qsizetype(first), m_runs.begin() + qsizetype(last));
    // A deletion arrives as one run of length 0; dropping it here keeps the rule that no run is
    // empty.
    std::erase_if(runs, [](const qv::RunArray::Run& run) { return run.length == 0; });
    const size_t added = runs.size();
    m_runs.insert(m_runs.begin() + qsizetype(first), std::make_move_iterator(runs.begin()), std::make_move_iterator(runs.end()));
    // The run before the edit keeps its place whatever joins below.
    m_cursor = first > 0 ? Place { first - 1, range.location - m_runs[first - 1].length } : Place { 0, 0 };
    // The later joint goes first, since joining at first would shift the index of the other. After
    // a plain deletion only the joint at first is left, where the two sides of the gap meet.
    if (added > 0)
        joinWithPrevious(first + added);
    joinWithPrevious(first);
}

void QVGatheredText::replaceCharacters(qv::Range range, const QString& string)
{
    if (range.length == 0 && range.location == m_text.size())
        m_text.append(string);
    else
        m_text.replace(range.location, range.length, string);
    checkRuns();
}

void QVGatheredText::checkRuns() const
{
    if constexpr (!qv::debugAssertionsEnabled)
        return;
    qint64 covered = 0;
    for (const qv::RunArray::Run& run : m_runs) {
        QV_DEBUG_ASSERT(run.length > 0);
        covered += run.length;
    }
    QV_DEBUG_ASSERT(covered == m_text.size());
    QV_DEBUG_ASSERT(m_runs.empty() || m_cursor.run < m_runs.size());
}

qv::ValueDictionary QVGatheredText::attributesAtIndex(qint64 index, qv::Range* effectiveRange) const
{
    qv::checkIndex(index, m_text.size(), "attributesAtIndex");
    const Place place = runAt(index);
    if (effectiveRange)
        *effectiveRange = { place.start, m_runs[place.run].length };
    return m_runs[place.run].attributes;
}

void QVGatheredText::forEachRun(qv::Range range, const RunVisitor& visit) const
{
    qv::checkRange(range, m_text.size(), "forEachRun");
    if (range.length == 0)
        return;
    const Place first = runAt(range.location);
    qint64 start = first.start;
    // Visits are clipped to the range: with two runs of 5, the range from 3 of length 4 gives 3 to
    // 5 and 5 to 7. The visitor must not edit the text, as the index and start are carried from
    // one call to the next.
    for (size_t run = first.run; run < m_runs.size() && start < range.end(); start += m_runs[run++].length) {
        const qint64 from = std::max(start, range.location);
        const qint64 to = std::min(start + m_runs[run].length, range.end());
        visit({ from, to - from }, m_runs[run].attributes);
    }
}

void QVGatheredText::replaceCharactersInRange(qv::Range range, const QString& string)
{
    qv::checkRange(range, m_text.size(), "replaceCharactersInRange");
    // The attributes of the first character replaced, else of the one before, else of the one after.
    qv::ValueDictionary attributes;
    // Copied before replaceRuns erases the run it came from. Inserting at 5, where one run ends
    // and the next begins, takes the attributes of character 4; an empty text gives an empty
    // dictionary.
    if (range.length > 0)
        attributes = attributesAtIndex(range.location);
    else if (range.location > 0)
        attributes = attributesAtIndex(range.location - 1);
    else if (!m_text.isEmpty())
        attributes = attributesAtIndex(0);
    replaceRuns(range, { { string.size(), std::move(attributes) } });
    replaceCharacters(range, string);
}

void QVGatheredText::replaceCharactersInRange(qv::Range range, const QString& string, const qv::ValueDictionary& attributes)
{
    qv::checkRange(range, m_text.size(), "replaceCharactersInRange");
    if (range.length == 0 && range.location == m_text.size())
        appendRun(string.size(), attributes);
    else
        replaceRuns(range, { { string.size(), attributes } });
    replaceCharacters(range, string);
}

// The flow's own way in: the last run grows, or one run is added after it.
void QVGatheredText::appendRun(qint64 length, const qv::ValueDictionary& attributes)
{
    if (length == 0)
        return;
    if (!m_runs.empty() && sameAttributes(m_runs.back().attributes, attributes))
        m_runs.back().length += length;
    else
        m_runs.push_back({ length, attributes });
}

void QVGatheredText::replaceCharactersWithRuns(qv::Range range, const QString& string, std::vector<qv::RunArray::Run> runs)
{
    qv::checkRange(range, m_text.size(), "replaceCharactersInRange");
    // Checked before anything is changed: runs shorter or longer than the string would put later
    // look-ups off.
    checkRunsCover(runs, string.size());
    replaceRuns(range, std::move(runs));
    replaceCharacters(range, string);
}

qint64 QVGatheredText::appendUTF8(QByteArrayView text, const qv::ValueDictionary& attributes)
{
    const qint64 start = m_text.size();
    if (std::all_of(text.begin(), text.end(), [](char byte) { return uchar(byte) < 0x80; })) {
        // Most sheet text is ASCII, whose UTF-8 bytes are its Latin-1 ones: widened without a decoder.
        m_text.append(QLatin1StringView(text.data(), text.size()));
    } else {
        // As QString::fromUtf8 reads it: a leading byte-order mark dropped, a cut sequence replaced.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The space asked for is an upper bound, so the string is made long enough first and cut
        // back to where the decoder stopped: the 5 bytes of "café" leave 4 characters.
        m_text.resize(start + decoder.requiredSpace(text.size()));
        QChar* end = decoder.appendToBuffer(m_text.data() + start, text);
        m_text.truncate(end - m_text.constData());
    }
    appendRun(m_text.size() - start, attributes);
    checkRuns();
    return m_text.size() - start;
}

// Splits at both ends so that only characters in the range change, then asks change once per
// stretch of equal styles and writes the answer into its runs. Three runs of one style, the first
// and third sharing a dictionary, cost one call and two new dictionaries.
void QVGatheredText::changeParagraphStyles(qv::Range range, const QVParagraphStyleRuns::Change& change)
{
    qv::checkRange(range, m_text.size(), "changeParagraphStyles");
    if (range.length == 0)
        return;
    const size_t first = splitAt(range.location);
    // last is also the index of the run after the range, which may match its neighbour once the
    // styles have changed. The joining loop therefore starts there, or at the last run when the
    // range ends the text, and goes down so that erasing a run leaves the lower indices right.
    const size_t last = splitAt(range.end());
    // The run before the range keeps its index and start whatever joins below: the cursor rests there.
    const Place before = first > 0 ? Place { first - 1, range.location - m_runs[first - 1].length } : Place { 0, 0 };
    // The stretch's first style is held: changing a run may free the style it had.
    qv::RefPtr<qv::ParagraphStyle> stretch;
    qv::RefPtr<qv::ParagraphStyle> changed;
    QVarLengthArray<std::pair<qv::ValueDictionary, qv::ValueDictionary>, 4> made; // before, after
    for (size_t index = first; index < last; ++index) {
        qv::ValueDictionary& attributes = m_runs[index].attributes;
        auto* style = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
        if (index == first || !qv::objectsEqual(stretch.get(), style)) {
            stretch = qv::RefPtr<qv::ParagraphStyle>(style);
            changed = change(style);
            // A later stretch gets its own answer, so dictionaries made for an earlier one must
            // not be reused.
            made.clear();
        }
        if (!changed)
            continue;
        const auto shared = std::find_if(made.begin(), made.end(), [&](const auto& pair) { return pair.first.isSharedWith(attributes); });
        if (shared != made.end()) {
            attributes = shared->second;
            continue;
        }
        // This copy keeps the old dictionary shared, so the insert writes into a new one and later
        // runs can still be recognised by the old.
        qv::ValueDictionary before = attributes;
        attributes.insert(qv::ParagraphStyleAttributeName, qv::Ref<qv::ParagraphStyle>(*changed));
        made.emplace_back(std::move(before), attributes);
    }
    // Runs that now hold equal attributes join, from the one after the range back to the first.
    for (size_t index = std::min(last, m_runs.size() - 1); index >= first && index > 0; --index)
        joinWithPrevious(index);
    m_cursor = before;
    checkRuns();
}

void QVGatheredText::setAttributes(const qv::ValueDictionary& attributes, qv::Range range)
{
    qv::checkRange(range, m_text.size(), "setAttributes");
    if (range.length == 0)
        return;
    const Place place = runAt(range.location);
    const qv::RunArray::Run& run = m_runs[place.run];
    // Nothing is cut when one run already holds these attributes over the whole range.
    if (place.start + run.length >= range.end() && run.attributes == attributes)
        return;
    replaceRuns(range, { { range.length, attributes } });
    checkRuns();
}

// The paragraph style value of `attributes` (null without one), read in place.
static const qv::Value& paragraphStyleOf(const qv::ValueDictionary& attributes)
{
    static const qv::Value none;
    const auto found = attributes.constFind(qv::ParagraphStyleAttributeName);
    return found == attributes.constEnd() ? none : *found;
}

bool QVGatheredText::needsNoFixing() const
{
    const char16_t* text = reinterpret_cast<const char16_t*>(m_text.utf16());
    const qint64 length = m_text.size();
    qint64 start = 0;
    for (size_t index = 0; index < m_runs.size(); start += m_runs[index++].length) {
        const qv::ValueDictionary& attributes = m_runs[index].attributes;
        const auto attachment = attributes.constFind(qv::AttachmentAttributeName);
        if (attachment != attributes.constEnd() && !attachment->isNull()
            && !std::all_of(text + start, text + start + m_runs[index].length, [](char16_t character) { return character == qv::AttachmentCharacter; }))
            return false;
        // A paragraph starts after a separator, a CR and LF counting as one; runs meeting inside one must
        // hold equal styles.
        const bool startsParagraph = start == 0
            || (qv::isParagraphSeparator(text[start - 1]) && !(text[start - 1] == u'\r' && start < length && text[start] == u'\n'));
        // A run that begins at the LF of a CR LF pair is still inside the paragraph, so its style
        // must equal that of the run before; one that begins after the LF is free. The first run
        // starts at 0 and never reaches index - 1.
        if (!startsParagraph && !m_runs[index - 1].attributes.isSharedWith(attributes)
            && !(paragraphStyleOf(m_runs[index - 1].attributes) == paragraphStyleOf(attributes)))
            return false;
    }
    return true;
}

std::pair<QString, std::vector<qv::RunArray::Run>> QVGatheredText::take()
{
    // The exchange leaves known empty values behind, which a plain move would not promise.
    std::pair<QString, std::vector<qv::RunArray::Run>> taken { std::exchange(m_text, QString()), std::exchange(m_runs, {}) };
    m_cursor = { 0, 0 };
    m_equalPair = {};
    return taken;
}
