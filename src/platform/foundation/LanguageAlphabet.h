#pragma once

// The letters a language writes every day (ICU's standard exemplar characters of the locale, both
// cases): "a"–"z" for English, with "ä", "ö", "ü" and "ß" for German. A letter outside it ("ï" in an
// English text) is one a writer typed on purpose, never a slip of a finger. A language ICU does not know
// falls back to the root locale's letters ("a"–"z").

#include <QString>

#include <utility>
#include <vector>

namespace qv {

class LanguageAlphabet {
public:
    // No letters at all.
    LanguageAlphabet() = default;
    // `locale`: a language or locale name ("en_GB", "de-DE").
    explicit LanguageAlphabet(const QString& locale);

    // Whether the code point is one of the alphabet's letters.
    bool contains(char32_t character) const;
    // Whether every code point of the text is (an empty text is).
    bool containsAll(const QString& text) const;

private:
    // Inclusive ranges of code points, in ascending order.
    std::vector<std::pair<char32_t, char32_t>> m_ranges;
};

} // namespace qv
