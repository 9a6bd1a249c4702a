#include "platform/ui/textview/TypingSlip.h"

#include "platform/foundation/LanguageAlphabet.h"

#include <optional>

namespace qv {

namespace {

// The shortest word a correction may leave of a longer one.
constexpr qsizetype ShortestShortenedWord = 3;

// When `b` is one edit away from `a` (compared as given): the characters of `a` that the edit changes or
// drops (empty for an added letter or a swap); nothing when they are further apart.
std::optional<QString> charactersOneEditTakes(const QString& a, const QString& b)
{
    if (a == b || std::abs(a.size() - b.size()) > 1)
        return a == b ? std::optional<QString>(QString()) : std::nullopt;
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (a.size() == b.size()) {
        if (a.mid(i + 1) == b.mid(i + 1))
            return QString(a[i]); // changed
        if (i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.mid(i + 2) == b.mid(i + 2))
            return QString(); // swapped
        return std::nullopt;
    }
    if (a.size() > b.size())
        return a.mid(i + 1) == b.mid(i) ? std::optional<QString>(QString(a[i])) : std::nullopt; // dropped
    return a.mid(i) == b.mid(i + 1) ? std::optional<QString>(QString()) : std::nullopt; // added
}

} // namespace

bool isSlipOfAFinger(const QString& typed, const QString& guess, const LanguageAlphabet& alphabet)
{
    const std::optional<QString> taken = charactersOneEditTakes(typed.toLower(), guess.toLower());
    if (!taken || !alphabet.containsAll(*taken))
        return false;
    return guess.size() >= typed.size() || guess.size() >= ShortestShortenedWord;
}

} // namespace qv
