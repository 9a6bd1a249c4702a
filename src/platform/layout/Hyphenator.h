#pragma once

// Where a word may be broken with a hyphen, in one language, from the hyphenation patterns installed on
// the system (/usr/share/hyphen/hyph_<language>.dic, read by libhyphen).
//
// A hyphenator is made for a language ("en_GB") and falls back to the language's other patterns ("en")
// when the country's are missing; with none at all there is no hyphenator. Break points are offsets
// into the word (UTF-16 code units, each after at least two letters and before at least three, or the
// patterns' own minimums when larger): "extraordinarily" gives 2, 7, 9, 12 ("ex-traor-di-nar-ily").
// A point that would change the spelling around the break (the patterns of some languages ask for that)
// is left out, as are the points of anything but a run of letters.
//
// A pattern file is read once per process and shared by every hyphenator of it: reading one costs more
// than laying out a chapter, and a book lays each of its items out with a layout manager of its own.
// libhyphen only reads the patterns once they are loaded.

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>

struct _HyphenDict;

namespace qv {

class Hyphenator {
public:
    // The hyphenator of `language`, or null when no patterns of it are installed in `folder`.
    static std::unique_ptr<Hyphenator> forLanguage(const QString& language, const QString& folder = systemPatternFolder());
    // The hyphenator of the writer's locale ("en_GB", then any "en"), else of US English; null when none
    // of those is installed.
    static std::unique_ptr<Hyphenator> forLocale(const QLocale& locale, const QString& folder = systemPatternFolder());
    static QString systemPatternFolder();

    ~Hyphenator();
    Hyphenator(const Hyphenator&) = delete;
    Hyphenator& operator=(const Hyphenator&) = delete;

    // The language of the patterns found ("en_US").
    const QString& language() const { return m_language; }
    // The offsets in `word` where it may be broken, ascending.
    QList<qsizetype> breakPoints(const QString& word) const;

private:
    Hyphenator(std::shared_ptr<_HyphenDict> patterns, const QString& language);

    std::shared_ptr<_HyphenDict> m_patterns;
    QString m_language;
};

} // namespace qv
