/*
 * Asks ICU for a locale's letters once, on construction, and keeps them as sorted code point
 * ranges that the lookups search without ICU.
 */
#include "platform/foundation/LanguageAlphabet.h"

#include "platform/foundation/IcuSupport.h"

#include <QList>

#include <unicode/ulocdata.h>
#include <unicode/uset.h>

#include <algorithm>
#include <memory>

namespace qv {

LanguageAlphabet::LanguageAlphabet(const QString& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<ULocaleData, decltype(&ulocdata_close)> data(ulocdata_open(icu::localeId(locale).constData(), &status), &ulocdata_close);
    const std::unique_ptr<USet, decltype(&uset_close)> letters(uset_openEmpty(), &uset_close);
    // The status carries over from opening the locale, so a failure there skips this call and is
    // reported below.
    if (U_SUCCESS(status))
        ulocdata_getExemplarSet(data.get(), letters.get(), USET_CASE_INSENSITIVE, ULOCDATA_ES_STANDARD, &status);
    // Leaves the list of ranges empty, and `contains` then answers false for any character.
    if (U_FAILURE(status)) {
        qWarning("WARNING: no letters known for the language %s: %s", qPrintable(locale), u_errorName(status));
        return;
    }
    // The set's ranges come in ascending order; its strings ("ss", "ij") are sequences, not letters.
    const int32_t ranges = uset_getRangeCount(letters.get());
    m_ranges.reserve(size_t(std::max(ranges, 0)));
    for (int32_t i = 0; i < ranges; ++i) {
        UChar32 first = 0, last = 0;
        UErrorCode itemStatus = U_ZERO_ERROR;
        if (uset_getItem(letters.get(), i, &first, &last, nullptr, 0, &itemStatus) == 0 && U_SUCCESS(itemStatus))
            m_ranges.emplace_back(char32_t(first), char32_t(last));
    }
}

bool LanguageAlphabet::contains(char32_t character) const
{
    // Finds the first range that starts after the character, so only the one before it can hold
    // it. With a–z and ß, "{" lands on ß, steps back to a–z and fails, lying past "z".
    const auto after = std::upper_bound(m_ranges.begin(), m_ranges.end(), character, [](char32_t c, const auto& range) { return c < range.first; });
    return after != m_ranges.begin() && character <= std::prev(after)->second;
}

bool LanguageAlphabet::containsAll(const QString& text) const
{
    // Decoding to code points first makes a surrogate pair count as one character.
    const QList<uint> characters = text.toUcs4();
    return std::all_of(characters.begin(), characters.end(), [this](uint c) { return contains(char32_t(c)); });
}

} // namespace qv
