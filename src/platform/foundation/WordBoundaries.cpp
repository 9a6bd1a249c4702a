#include "platform/foundation/WordBoundaries.h"

#include "platform/foundation/IcuSupport.h"

#include <unicode/ubrk.h>

#include <array>
#include <bit>
#include <deque>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv {

namespace {

// Iterators not in use, by locale id, for this thread. A few locales at most are ever asked for; a set
// of boundaries alive while another is made simply opens one more.
class IteratorPool {
public:
    ~IteratorPool()
    {
        for (const Entry& entry : m_entries)
            ubrk_close(entry.iterator);
    }

    UBreakIterator* take(const QString& locale)
    {
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
            if (it->locale == locale) {
                UBreakIterator* iterator = it->iterator;
                m_entries.erase(std::next(it).base());
                return iterator;
            }
        }
        return nullptr;
    }

    void give(const QString& locale, UBreakIterator* iterator)
    {
        if (m_entries.size() >= MaximumKept) {
            ubrk_close(m_entries.front().iterator);
            m_entries.erase(m_entries.begin());
        }
        m_entries.push_back({ locale, iterator });
    }

private:
    static constexpr size_t MaximumKept = 8;
    struct Entry {
        QString locale;
        UBreakIterator* iterator;
    };
    std::vector<Entry> m_entries;
};

IteratorPool& iteratorPool()
{
    thread_local IteratorPool pool;
    return pool;
}

// ---- Counting words of plain text without the iterator ----
//
// Most text is made of letters, digits, blanks and common punctuation. There the word rules come down to
// this: letters and digits join into words; a single punctuation character between two letters or two
// digits may join them ("don't", "3.5", by the rules of the locale); everything else separates words;
// line ends always do. The rules a locale's iterator actually applies to each such character are asked of
// the iterator itself, once per locale and thread, on small probe texts, and a character that behaves
// in any way this model does not describe is left out. Lines holding anything else are counted by the
// iterator, so a count is always the iterator's count.

enum CharacterKind : quint8 { NotPlain,
    Letter,
    Digit,
    Separator,
    JoinsLetters = 4,
    JoinsDigits = 8,
    LineEnd = 16 }; // only in PlainRules::scan: ends every word and line

struct PlainRules {
    std::array<quint8, 256> latin1 {}; // kinds of U+0000..U+00FF
    quint8 quote = NotPlain, rightQuote = NotPlain, leftDoubleQuote = NotPlain, rightDoubleQuote = NotPlain;
    quint8 enDash = NotPlain, emDash = NotPlain, ellipsis = NotPlain;
    std::array<quint8, 256> scan {}; // latin1 with the line ends of U+0000..U+00FF marked LineEnd
    bool asciiBlocks = false; // ASCII letters and digits are word characters and the space a blank

    // The kind, or LineEnd: one look-up for the characters of most text.
    quint8 scanKind(char16_t c) const
    {
        if (c < 0x100)
            return scan[c];
        return c == 0x2028 || c == 0x2029 ? quint8(LineEnd) : kind(c);
    }

    quint8 kind(char16_t c) const
    {
        if (c < 0x100)
            return latin1[c];
        switch (c) {
        case 0x2018: return quote;
        case 0x2019: return rightQuote;
        case 0x201C: return leftDoubleQuote;
        case 0x201D: return rightDoubleQuote;
        case 0x2013: return enDash;
        case 0x2014: return emDash;
        case 0x2026: return ellipsis;
        default: return NotPlain;
        }
    }
};

bool isAsciiWordCharacter(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool isLineEnd(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029 || c == 0x0B || c == 0x0C || c == 0x85; }

qint64 probeCount(UBreakIterator* iterator, const std::u16string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(iterator, reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), &status);
    if (U_FAILURE(status))
        return -1;
    qint64 words = 0;
    for (int32_t end = ubrk_next(iterator); end != UBRK_DONE; end = ubrk_next(iterator)) {
        if (ubrk_getRuleStatus(iterator) >= UBRK_WORD_NONE_LIMIT)
            ++words;
    }
    return words;
}

// The kind of `c` under the iterator's rules, or NotPlain when it fits none.
quint8 probedKind(UBreakIterator* iterator, char16_t c)
{
    const auto count = [&](std::u16string text) { return probeCount(iterator, text); };
    const std::u16string one(1, c);
    const bool letterOrDigit = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
    if (letterOrDigit) {
        // A word alone, and one word with a letter or a digit on either side.
        if (count(one) != 1 || count(one + u"a") != 1 || count(u"a" + one) != 1 || count(one + u"1") != 1 || count(u"1" + one) != 1)
            return NotPlain;
        return c >= u'0' && c <= u'9' ? Digit : Letter;
    }
    // Not a word, never part of one beside a letter or digit, joining at most letter to letter and digit
    // to digit.
    if (count(one) != 0 || count(one + u"a") != 1 || count(u"a" + one) != 1 || count(one + u"1") != 1 || count(u"1" + one) != 1
        || count(one + one) != 0 || count(u"a" + one + u"1") != 2 || count(u"1" + one + u"a") != 2)
        return NotPlain;
    const qint64 letters = count(u"a" + one + u"b");
    const qint64 digits = count(u"1" + one + u"2");
    if ((letters != 1 && letters != 2) || (digits != 1 && digits != 2))
        return NotPlain;
    // Two joiners in a row join nothing.
    if (letters == 1 && count(u"a" + one + one + u"b") != 2)
        return NotPlain;
    if (digits == 1 && count(u"1" + one + one + u"2") != 2)
        return NotPlain;
    return Separator | (letters == 1 ? JoinsLetters : 0) | (digits == 1 ? JoinsDigits : 0);
}

PlainRules probeRules(const QString& locale)
{
    PlainRules rules;
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray localeId = icu::localeId(locale);
    UBreakIterator* iterator = ubrk_open(UBRK_WORD, locale.isEmpty() ? nullptr : localeId.constData(), nullptr, 0, &status);
    if (U_FAILURE(status)) {
        if (iterator)
            ubrk_close(iterator);
        return rules;
    }
    for (char16_t c = 0x20; c < 0x100; ++c) {
        if (c == u'_' || (c >= 0x7F && c < 0xA0) || c == 0xAD)
            continue; // joins words of any kind, controls, the soft hyphen (hidden inside words)
        rules.latin1[c] = probedKind(iterator, c);
    }
    rules.latin1[u'\t'] = probedKind(iterator, u'\t');
    rules.quote = probedKind(iterator, 0x2018);
    rules.rightQuote = probedKind(iterator, 0x2019);
    rules.leftDoubleQuote = probedKind(iterator, 0x201C);
    rules.rightDoubleQuote = probedKind(iterator, 0x201D);
    rules.enDash = probedKind(iterator, 0x2013);
    rules.emDash = probedKind(iterator, 0x2014);
    rules.ellipsis = probedKind(iterator, 0x2026);
    ubrk_close(iterator);
    // Counting starts after a blank: blanks must separate, joining nothing.
    if (rules.latin1[u' '] != Separator || rules.latin1[u'\t'] != Separator)
        return PlainRules();
    return rules;
}

const PlainRules& plainRules(const QString& locale)
{
    thread_local std::deque<std::pair<QString, PlainRules>> known; // entries stay where they are
    for (const auto& [name, rules] : known) {
        if (name == locale)
            return rules;
    }
    PlainRules rules = probeRules(locale);
    rules.scan = rules.latin1;
    for (char16_t c : { u'\n', u'\r', u'\v', u'\f', char16_t(0x85) })
        rules.scan[c] = LineEnd;
    rules.asciiBlocks = rules.scan[u' '] == Separator;
    for (char16_t c = 0; c < 0x80; ++c) {
        if (isAsciiWordCharacter(c))
            rules.asciiBlocks = rules.asciiBlocks && (rules.scan[c] == Letter || rules.scan[c] == Digit);
    }
    known.emplace_back(locale, rules);
    return known.back().second;
}

// ---- Sixteen ASCII characters at a time ----
//
// In prose most of a line is ASCII letters, digits and spaces. Where a locale's rules make those word
// characters and blanks (asked once, PlainRules::asciiBlocks), a word starts at each word character after
// a blank, and a block of them is counted from two bit masks.

constexpr qint64 AsciiBlock = 16;

// Bit i of `plain`: character i is an ASCII letter, digit or space; of `word`: a letter or digit.
struct AsciiBlockMasks {
    unsigned plain;
    unsigned word;
};

#if defined(__SSE2__)
AsciiBlockMasks asciiBlockMasks(const char16_t* text)
{
    // x in [low, low + span] as one unsigned saturating subtraction.
    const auto inRange = [](__m128i x, char16_t low, short span) {
        return _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(x, _mm_set1_epi16(short(low))), _mm_set1_epi16(span)), _mm_setzero_si128());
    };
    const auto classify = [&](const char16_t* eight, __m128i& plain) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(eight));
        // Setting bit 5 takes A-Z onto a-z and nothing else onto them.
        const __m128i word = _mm_or_si128(inRange(_mm_or_si128(v, _mm_set1_epi16(0x20)), u'a', 25), inRange(v, u'0', 9));
        plain = _mm_or_si128(word, _mm_cmpeq_epi16(v, _mm_set1_epi16(u' ')));
        return word;
    };
    __m128i plainLow, plainHigh;
    const __m128i wordLow = classify(text, plainLow);
    const __m128i wordHigh = classify(text + 8, plainHigh);
    return { unsigned(_mm_movemask_epi8(_mm_packs_epi16(plainLow, plainHigh))), unsigned(_mm_movemask_epi8(_mm_packs_epi16(wordLow, wordHigh))) };
}
#else
AsciiBlockMasks asciiBlockMasks(const char16_t* text)
{
    AsciiBlockMasks masks { 0, 0 };
    for (int i = 0; i < AsciiBlock; ++i) {
        const bool word = isAsciiWordCharacter(text[i]);
        masks.word |= unsigned(word) << i;
        masks.plain |= unsigned(word || text[i] == u' ') << i;
    }
    return masks;
}
#endif

// How many bits of a block's mask are set, by bytes (the popcount instruction is not in the base set).
constexpr std::array<quint8, 256> BitsInByte = [] {
    std::array<quint8, 256> bits {};
    for (int i = 1; i < 256; ++i)
        bits[i] = quint8(bits[i / 2] + (i & 1));
    return bits;
}();

// From `position` on, whole blocks of ASCII letters, digits and spaces, and the start of the block that
// holds something else, up to `limit`; `inWord`: the character before `position` is a word character.
// Returns where they end; the words starting in them are added to `words`.
qint64 countAsciiBlocks(const char16_t* text, qint64 position, qint64 limit, bool inWord, qint64& words)
{
    while (limit - position >= AsciiBlock) {
        const AsciiBlockMasks masks = asciiBlockMasks(text + position);
        const int length = masks.plain == 0xFFFF ? int(AsciiBlock) : std::countr_one(masks.plain);
        const unsigned starts = masks.word & ~((masks.word << 1) | unsigned(inWord)) & ((1u << length) - 1);
        words += BitsInByte[starts & 0xFF] + BitsInByte[starts >> 8];
        position += length;
        if (length < AsciiBlock)
            break;
        inWord = masks.word >> 15;
    }
    return position;
}

struct LineCount {
    std::optional<qint64> words; // none when the line is not plain text
    qint64 lineEnd; // the line end character ending the line, or `limit`
};

// What a punctuation character of `kind` (a separator, maybe a joiner) does between a word character of
// kind `last` and a character of kind `nextKind`: `last` when it joins the two into one word, Separator
// when it ends the word.
quint8 afterPunctuation(quint8 last, quint8 kind, quint8 nextKind)
{
    const bool joins = (last == Letter && nextKind == Letter && (kind & JoinsLetters)) || (last == Digit && nextKind == Digit && (kind & JoinsDigits));
    return joins ? last : quint8(Separator);
}

// From `position` on, the stretch of letters, digits and blanks that join nothing (most of a line of
// prose): each word starts at a word character after a blank, so its words are counted without a branch
// per character. Returns where the stretch ends; `last` and `words` are carried on as the line's count
// would carry them.
qint64 countPlainStretch(const char16_t* text, qint64 position, qint64 limit, const PlainRules& rules, quint8& last, qint64& words)
{
    const std::array<quint8, 256>& scan = rules.scan;
    for (; position < limit; ++position) {
        if (rules.asciiBlocks) {
            // Sixteen ASCII letters, digits and spaces at a time, then the character that stopped them.
            const qint64 start = position;
            position = countAsciiBlocks(text, position, limit, last != Separator, words);
            if (position > start)
                last = scan[text[position - 1]];
            if (position == limit)
                break;
        }
        const char16_t c = text[position];
        const quint8 kind = c < 0x100 ? scan[c] : quint8(NotPlain);
        if (quint8(kind - Letter) > quint8(Separator - Letter))
            break;
        words += (kind != Separator) & (last == Separator);
        last = kind;
    }
    return position;
}

// Counts the words overlapping the line from `from` up to its line end or `limit`, whichever comes first,
// in one pass that finds that end too; `from` is a line's start or lies inside a line. The line stretch
// from the blank before `from` to the line's end must be plain text.
LineCount countPlainLine(const char16_t* text, qint64 length, qint64 from, qint64 limit, const PlainRules& rules)
{
    const auto toLineEnd = [&](qint64 position) {
        while (position < limit && rules.scanKind(text[position]) != LineEnd)
            ++position;
        return position;
    };
    // Start after a blank or line end (a boundary no rule looks across) at or before `from`.
    qint64 position = from;
    while (position > 0) {
        const char16_t c = text[position - 1];
        if (c == u' ' || c == u'\t' || isLineEnd(c))
            break;
        if (rules.kind(c) == NotPlain)
            return { std::nullopt, toLineEnd(from) };
        --position;
    }
    qint64 words = 0;
    quint8 last = Separator; // the kind of the word character before, or Separator outside a word
    bool counted = false; // whether the word under way is counted (it overlaps the line)
    const auto* scan = rules.scan.data();
    for (; position < limit; ++position) {
        // Where every word is counted as it starts, the plain stretch ahead goes at once. It stops short of
        // the last character, whose neighbour beyond `limit` the steps below look at.
        if (position >= from && (last == Separator || counted)) {
            position = countPlainStretch(text, position, limit - 1, rules, last, words);
            counted = true;
        }
        const char16_t c = text[position];
        const quint8 kind = c < 0x100 ? scan[c] : rules.scanKind(c);
        if (kind == Letter || kind == Digit) {
            if (last == Separator)
                counted = false;
            last = kind;
            // The rest of the word's Latin-1 letters and digits, up to `from` before it is reached (a word
            // is counted where it overlaps the line).
            const qint64 stop = position < from ? from : limit;
            while (position + 1 < stop && text[position + 1] < 0x100) {
                const quint8 next = scan[text[position + 1]];
                if (next != Letter && next != Digit)
                    break;
                last = next;
                ++position;
            }
        } else if (kind == LineEnd) {
            return { words, position };
        } else if (kind == NotPlain) {
            return { std::nullopt, toLineEnd(position) };
        } else if (last == Separator) {
            continue;
        } else if (position + 1 >= length) {
            last = Separator;
            continue;
        } else {
            // A joiner stays inside the word when the same kind of character follows it.
            const quint8 nextKind = rules.scanKind(text[position + 1]);
            if (nextKind == NotPlain)
                return { std::nullopt, toLineEnd(position) };
            last = afterPunctuation(last, kind, nextKind);
            if (last == Separator)
                continue;
        }
        if (!counted && position >= from) {
            ++words;
            counted = true;
        }
    }
    // A word reaching past `limit` is followed to its end: whether it is a word at all depends on all of
    // it. Nothing after `limit` is counted.
    for (qint64 after = limit; after < length && last != Separator; ++after) {
        const quint8 kind = rules.scanKind(text[after]);
        if (kind == NotPlain)
            return { std::nullopt, limit };
        if (kind == Letter || kind == Digit)
            continue;
        if (kind == LineEnd || after + 1 >= length)
            break;
        const quint8 nextKind = rules.scanKind(text[after + 1]);
        if (nextKind == NotPlain)
            return { std::nullopt, limit };
        last = afterPunctuation(last, kind, nextKind);
    }
    return { words, limit };
}

} // namespace

WordBoundaries::WordBoundaries(QString text, const QString& locale)
    : m_text(std::move(text))
    , m_locale(locale)
{
    UErrorCode status = U_ZERO_ERROR;
    if (UBreakIterator* kept = iteratorPool().take(m_locale)) {
        ubrk_setText(kept, icu::chars(m_text), icu::length(m_text), &status);
        if (U_SUCCESS(status)) {
            m_iterator = kept;
            return;
        }
        ubrk_close(kept);
        status = U_ZERO_ERROR;
    }
    const QByteArray localeId = icu::localeId(m_locale);
    m_iterator = ubrk_open(UBRK_WORD, m_locale.isEmpty() ? nullptr : localeId.constData(), icu::chars(m_text), icu::length(m_text), &status);
    if (U_FAILURE(status)) {
        // Only a broken ICU data install gets here; the text then simply has no words.
        qWarning("WARNING: word break iterator unavailable: %s", u_errorName(status));
        if (m_iterator)
            ubrk_close(m_iterator);
        m_iterator = nullptr;
    }
}

WordBoundaries::~WordBoundaries()
{
    if (!m_iterator)
        return;
    // The kept iterator must not point at a text that goes away with us.
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(m_iterator, nullptr, 0, &status);
    if (U_SUCCESS(status))
        iteratorPool().give(m_locale, m_iterator);
    else
        ubrk_close(m_iterator);
}

WordBoundaries::Segment WordBoundaries::segmentStartingAt(qint64 start) const
{
    int32_t end = ubrk_following(m_iterator, static_cast<int32_t>(start));
    if (end == UBRK_DONE)
        return { start, start, false };
    // The rule status of a boundary describes the segment that ends there.
    int32_t status = ubrk_getRuleStatus(m_iterator);
    return { start, end, status >= UBRK_WORD_NONE_LIMIT };
}

WordBoundaries::Segment WordBoundaries::segmentAt(qint64 index) const
{
    int32_t start = ubrk_preceding(m_iterator, static_cast<int32_t>(index + 1));
    if (start == UBRK_DONE)
        start = 0;
    return segmentStartingAt(start);
}

WordBoundaries::Segment WordBoundaries::nextSegment(qint64 start) const
{
    // Stepping on from the current boundary reads the iterator's cache; `following` would look it up.
    int32_t end = ubrk_next(m_iterator);
    if (end == UBRK_DONE)
        return { start, start, false };
    return { start, end, ubrk_getRuleStatus(m_iterator) >= UBRK_WORD_NONE_LIMIT };
}

template<typename Visit>
void WordBoundaries::forEachWordInRange(Range range, Visit&& visit) const
{
    const qint64 length = m_text.size();
    if (!m_iterator || length == 0)
        return;
    const Range clipped = range.clippedToLength(length);
    const qint64 start = clipped.location;
    const qint64 end = clipped.end();
    if (start == length)
        return;
    Segment segment = segmentAt(start);
    while (true) {
        bool overlaps = segment.start < end || (segment.start == start && start == end);
        if (!overlaps || segment.end <= segment.start)
            break;
        if (segment.isWord)
            visit(Range { segment.start, segment.end - segment.start });
        if (segment.end >= length)
            break;
        segment = nextSegment(segment.end);
    }
}

QList<Range> WordBoundaries::wordsInRange(Range range) const
{
    QList<Range> words;
    forEachWordInRange(range, [&](Range word) { words.append(word); });
    return words;
}

qint64 WordBoundaries::countWordsInRange(Range range) const
{
    const qint64 length = m_text.size();
    const Range clipped = range.clippedToLength(length);
    if (!m_iterator || clipped.length == 0 || !usesPlainCounting) {
        qint64 count = 0;
        forEachWordInRange(range, [&](Range) { ++count; });
        return count;
    }
    // Line by line: plain lines are counted here, the others by the iterator. No word crosses a line end.
    const PlainRules& rules = plainRules(m_locale);
    const char16_t* text = reinterpret_cast<const char16_t*>(m_text.utf16());
    qint64 count = 0;
    qint64 plainLines = 0;
    qint64 lineStart = clipped.location;
    while (lineStart < clipped.end()) {
        const LineCount line = countPlainLine(text, length, lineStart, clipped.end(), rules);
        if (line.words) {
            count += *line.words;
            if (line.lineEnd > lineStart)
                ++plainLines;
        } else {
            forEachWordInRange({ lineStart, line.lineEnd - lineStart }, [&](Range) { ++count; });
        }
        lineStart = line.lineEnd + 1;
    }
    plainLinesCounted += plainLines; // once a count: a thread-local look-up costs a call
    return count;
}

std::optional<Range> WordBoundaries::blankBoundedRange(Range range, qint64 reach) const
{
    const qint64 length = m_text.size();
    if (range.location < 0 || range.length < 0 || range.location > length || range.length > length - range.location)
        return std::nullopt;
    const PlainRules& rules = plainRules(m_locale);
    if (rules.latin1[u' '] != Separator)
        return std::nullopt;
    const char16_t* text = reinterpret_cast<const char16_t*>(m_text.utf16());
    const auto blank = [&](qint64 i) { return text[i] == u' ' || text[i] == u'\t' || isLineEnd(text[i]); };
    qint64 start = range.location;
    while (start > 0 && !blank(start - 1)) {
        if (range.location - start >= reach)
            return std::nullopt;
        --start;
    }
    qint64 end = range.end();
    while (end < length && !blank(end)) {
        if (end - range.end() >= reach)
            return std::nullopt;
        ++end;
    }
    return Range { start, end - start };
}

Range WordBoundaries::wordAtIndex(qint64 index) const
{
    if (!m_iterator || index < 0 || index >= m_text.size())
        return { NotFound, 0 };
    Segment segment = segmentAt(index);
    return segment.isWord ? Range { segment.start, segment.end - segment.start } : Range { NotFound, 0 };
}

qint64 WordBoundaries::nextWordFromIndex(qint64 index, bool forward) const
{
    qint64 length = m_text.size();
    if (!m_iterator)
        return forward ? NotFound : 0;
    index = std::clamp<qint64>(index, 0, length);
    if (forward) {
        if (index >= length)
            return NotFound;
        for (Segment segment = segmentAt(index);; segment = segmentStartingAt(segment.end)) {
            if (segment.isWord)
                return segment.end;
            if (segment.end >= length || segment.end <= segment.start)
                return NotFound;
        }
    }
    if (length == 0)
        return 0;
    // A word that ends at or runs over `index`, else one that starts exactly there, counts as before it.
    if (index > 0) {
        Segment segment = segmentAt(index - 1);
        if (segment.isWord)
            return segment.start;
    }
    if (index < length) {
        Segment segment = segmentAt(index);
        if (segment.isWord && segment.start == index)
            return index;
    }
    qint64 start = index > 0 ? segmentAt(index - 1).start : 0;
    while (start > 0) {
        int32_t previous = ubrk_preceding(m_iterator, static_cast<int32_t>(start));
        if (previous == UBRK_DONE)
            break;
        Segment before = segmentStartingAt(previous);
        if (before.isWord)
            return before.start;
        start = previous;
    }
    return 0;
}

} // namespace qv
