#include "platform/layout/Hyphenator.h"

#include "platform/foundation/RegularFile.h"

#include <QDir>
#include <QStringEncoder>

#include <hyphen.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unistd.h>

namespace qv {

namespace {

// Debian's pattern files are about 100 KB; a file far larger is not a pattern file.
constexpr qint64 MaximumPatternFileSize = 16 * 1024 * 1024;
// Longer "words" are no words of a language (a link, a run of letters typed for effect): left whole.
constexpr qsizetype MaximumWordLength = 60;
// The least letters before and after a break, whatever the patterns allow.
constexpr int LeastLettersBefore = 2;
constexpr int LeastLettersAfter = 3;

// libhyphen opens a path itself and would wait on a FIFO or read a device without end: the file is opened
// here as a regular file of a bounded size, and the patterns are read from that descriptor.
_HyphenDict* readPatterns(const QString& path)
{
    Result<int> descriptor = RegularFile::open(path);
    if (!descriptor)
        return nullptr;
    struct stat status { };
    if (::fstat(*descriptor, &status) != 0 || status.st_size > MaximumPatternFileSize) {
        ::close(*descriptor);
        return nullptr;
    }
    FILE* file = ::fdopen(*descriptor, "r");
    if (!file) {
        ::close(*descriptor);
        return nullptr;
    }
    _HyphenDict* patterns = hnj_hyphen_load_file(file);
    std::fclose(file);
    return patterns;
}

// The patterns read from each file, kept for the process: they are only read once loaded. A file that
// could not be read is tried again when asked again.
struct LoadedPatterns {
    std::mutex lock;
    std::map<QString, std::shared_ptr<_HyphenDict>> byPath;
};

LoadedPatterns& loadedPatterns()
{
    static LoadedPatterns loaded;
    return loaded;
}

std::shared_ptr<_HyphenDict> patternsAt(const QString& path)
{
    LoadedPatterns& loaded = loadedPatterns();
    const std::lock_guard<std::mutex> locked(loaded.lock);
    if (const auto found = loaded.byPath.find(path); found != loaded.byPath.end())
        return found->second;
    _HyphenDict* read = readPatterns(path);
    if (!read)
        return nullptr;
    std::shared_ptr<_HyphenDict> patterns(read, hnj_hyphen_free);
    loaded.byPath.emplace(path, patterns);
    return patterns;
}

bool isWordCharacter(QChar character) { return character.isLetter() || character.isMark(); }

} // namespace

Hyphenator::Hyphenator(std::shared_ptr<_HyphenDict> patterns, const QString& language)
    : m_patterns(std::move(patterns))
    , m_language(language)
{
}

Hyphenator::~Hyphenator() = default;

QString Hyphenator::systemPatternFolder() { return QStringLiteral("/usr/share/hyphen"); }

std::unique_ptr<Hyphenator> Hyphenator::forLanguage(const QString& language, const QString& folder)
{
    QStringList candidates { language };
    if (const QString base = language.section(QLatin1Char('_'), 0, 0); base != language)
        candidates.append(base);
    const QDir patterns(folder);
    for (const QString& candidate : candidates) {
        // A name is a language tag, never a path.
        if (candidate.isEmpty() || candidate.contains(QLatin1Char('/')) || candidate.startsWith(QLatin1Char('.')))
            continue;
        if (std::shared_ptr<_HyphenDict> loaded = patternsAt(patterns.filePath(QStringLiteral("hyph_%1.dic").arg(candidate))))
            return std::unique_ptr<Hyphenator>(new Hyphenator(std::move(loaded), candidate));
    }
    return nullptr;
}

std::unique_ptr<Hyphenator> Hyphenator::forLocale(const QLocale& locale, const QString& folder)
{
    const QString name = locale.language() == QLocale::C ? QStringLiteral("en_US") : locale.name();
    if (std::unique_ptr<Hyphenator> hyphenator = forLanguage(name, folder))
        return hyphenator;
    return forLanguage(QStringLiteral("en_US"), folder);
}

QList<qsizetype> Hyphenator::breakPoints(const QString& word) const
{
    QList<qsizetype> points;
    if (word.size() <= LeastLettersBefore + LeastLettersAfter || word.size() > MaximumWordLength
        || !std::all_of(word.cbegin(), word.cend(), isWordCharacter))
        return points;
    // Patterns are lower case; a lower case form of another length (a dotted capital I) keeps the word's own.
    const QString lower = word.toLower();
    const QString& looked = lower.size() == word.size() ? lower : word;
    QByteArray encoded;
    if (m_patterns->utf8) {
        encoded = looked.toUtf8();
    } else {
        QStringEncoder encoder(m_patterns->cset);
        if (!encoder.isValid())
            return points;
        encoded = encoder.encode(looked);
        if (encoder.hasError())
            return points;
    }
    // The answer has one mark per character (code point) of the word; odd marks are break points after it.
    QByteArray marks(encoded.size() + 5, '\0');
    char** replacements = nullptr;
    int* positions = nullptr;
    int* cuts = nullptr;
    const int failed = hnj_hyphen_hyphenate3(m_patterns.get(), encoded.constData(), int(encoded.size()), marks.data(), nullptr, &replacements,
        &positions, &cuts, LeastLettersBefore, LeastLettersAfter, LeastLettersBefore, LeastLettersAfter);
    qsizetype offset = 0; // in UTF-16 code units, after the character the mark belongs to
    qsizetype character = 0;
    for (qsizetype i = 0; !failed && i < looked.size(); ++character) {
        i += looked.at(i).isHighSurrogate() && i + 1 < looked.size() ? 2 : 1;
        offset = i;
        const bool replaced = replacements && replacements[character];
        if ((marks.at(character) & 1) && !replaced && offset < word.size())
            points.append(offset);
    }
    if (replacements) {
        for (qsizetype i = 0; i < encoded.size(); ++i)
            std::free(replacements[i]);
        std::free(replacements);
        std::free(positions);
        std::free(cuts);
    }
    return points;
}

} // namespace qv
