/*
 * Wraps one Hunspell dictionary for checking words, and a second one inside SpellingGuesser for
 * guesses made off the calling thread. The constructor settles on an installed .aff/.dic pair
 * first and reads the user's words last, because these are added to both Hunspell instances. From
 * then on learnWord() and unlearnWord() keep the list, both instances and the file in step, while
 * ignored words live in a list of their own. shared() builds the process-wide checker on first use
 * from the default locale, so a path set beforehand counts for it.
 */
#include "platform/ui/textview/SpellChecker.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/RegularFile.h"
#include "platform/ui/textview/SpellingGuesser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTimer>

#include <hunspell.hxx>

#include <algorithm>

namespace qv {

namespace {

// The learnt words are one per line; a larger file is no list of ours.
constexpr qint64 MaximumUserDictionarySize = 16 * 1024 * 1024;

// Only read while shared() makes a checker; one that already exists keeps the path it was built
// with.
QString& sharedUserPath()
{
    static QString path;
    return path;
}

std::unique_ptr<SpellChecker>& sharedSlot()
{
    static std::unique_ptr<SpellChecker> checker;
    return checker;
}

// The dictionaries in the folders, by name ("en_GB"), each once.
QStringList installedDictionaries(const QStringList& folders)
{
    // Names come in folder order, then by name within a folder. A .dic counts only with its .aff
    // in the same folder, as Hunspell needs both.
    QStringList names;
    for (const QString& folder : folders) {
        const QDir dictionaries(folder);
        for (const QString& entry : dictionaries.entryList({ QStringLiteral("*.dic") }, QDir::Files, QDir::Name)) {
            const QString name = QFileInfo(entry).completeBaseName();
            if (!names.contains(name) && QFileInfo::exists(dictionaries.filePath(name + QStringLiteral(".aff"))))
                names.append(name);
        }
    }
    return names;
}

// The locales a writer of `locale` writes in, most wanted first ("en_GB", then "en_US" for "en"); the C
// locale is English.
QList<QLocale> writingLocales(const QLocale& locale)
{
    QList<QLocale> locales;
    for (const QString& tag : locale.uiLanguages()) {
        QLocale candidate(tag);
        if (candidate.language() == QLocale::C)
            candidate = QLocale(QLocale::English, QLocale::UnitedStates);
        // Different tags can give the same name, as "en" and "en-US" both give "en_US"; the first
        // keeps its rank.
        if (!std::any_of(locales.cbegin(), locales.cend(), [&](const QLocale& known) { return known.name() == candidate.name(); }))
            locales.append(candidate);
    }
    return locales;
}

// "en" of "en_GB".
QString languagePart(const QString& name) { return name.section(QLatin1Char('_'), 0, 0); }

// Hunspell works on the dictionary's encoding; Debian's dictionaries are UTF-8.
std::string encode(const QString& word) { return word.toStdString(); }
QString decode(const std::string& word) { return QString::fromStdString(word); }

} // namespace

SpellChecker::SpellChecker(const QString& language, const QStringList& folders, const QString& userDictionaryPath)
    : m_userDictionaryPath(userDictionaryPath)
{
    // Wanted language first, US English second, then whatever is there. Repeated names do no harm,
    // since the first complete pair ends the search.
    QStringList candidates { language, QStringLiteral("en_US") };
    for (const QString& folder : folders) {
        for (const QString& entry : QDir(folder).entryList({ QStringLiteral("*.dic") }, QDir::Files, QDir::Name))
            candidates.append(QFileInfo(entry).completeBaseName());
    }
    for (const QString& candidate : candidates) {
        // Folders are the inner loop, so the wanted language in the last folder still beats
        // "en_US" in the first.
        for (const QString& folder : folders) {
            const QString base = QDir(folder).filePath(candidate);
            if (QFileInfo::exists(base + QStringLiteral(".aff")) && QFileInfo::exists(base + QStringLiteral(".dic"))) {
                m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(base + QStringLiteral(".aff")).constData(),
                    QFile::encodeName(base + QStringLiteral(".dic")).constData());
                // Built from the same two files, so that guesses and checks rest on the same
                // words.
                m_guesser = std::make_unique<SpellingGuesser>(base + QStringLiteral(".aff"), base + QStringLiteral(".dic"));
                m_language = candidate;
                break;
            }
        }
        if (m_hunspell)
            break;
    }
    // Goes by the dictionary really loaded, which may not be the language asked for.
    if (m_hunspell)
        m_alphabet = LanguageAlphabet(m_language);
    readUserDictionary();
}

SpellChecker::~SpellChecker() = default;

SpellChecker& SpellChecker::shared()
{
    std::unique_ptr<SpellChecker>& checker = sharedSlot();
    if (!checker) {
        // The learnt words stay in the file of the writer's locale, whichever dictionary serves it.
        QString user = sharedUserPath();
        // A writer in "de_AT" served by the "de_DE" dictionary still gets Spelling/de_AT.dic.
        if (user.isEmpty())
            user = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Spelling/%1.dic").arg(QLocale().name()));
        checker = std::make_unique<SpellChecker>(languageForLocale(QLocale(), systemDictionaryFolders()), systemDictionaryFolders(), user);
    }
    return *checker;
}

void SpellChecker::setSharedUserDictionaryPath(const QString& path) { sharedUserPath() = path; }

// References got from shared() earlier end here, so callers must fetch the checker again rather
// than keep it.
void SpellChecker::resetShared() { sharedSlot().reset(); }

QStringList SpellChecker::systemDictionaryFolders() { return { QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell") }; }

QString SpellChecker::languageForLocale(const QLocale& locale, const QStringList& folders)
{
    const QStringList installed = installedDictionaries(folders);
    const QList<QLocale> locales = writingLocales(locale);
    // The writer's own country's spelling first, for each of their languages in turn ...
    for (const QLocale& wanted : locales) {
        if (installed.contains(wanted.name()))
            return wanted.name();
    }
    // ... then another country's: the language's main one ("de_DE" for "de_AT"), else any.
    for (const QLocale& wanted : locales) {
        const QString main = QLocale(wanted.language()).name();
        if (installed.contains(main))
            return main;
        // The list is sorted within each folder, so with only "de_CH" and "de_LU" in one folder a
        // writer in "de_AT" gets "de_CH".
        for (const QString& name : installed) {
            if (languagePart(name) == languagePart(wanted.name()))
                return name;
        }
    }
    return QStringLiteral("en_US");
}

// Only the language part is compared, so the country's spelling does not matter. Without a
// dictionary m_language is empty and matches no locale.
bool SpellChecker::speaksLanguageOf(const QLocale& locale) const
{
    const QList<QLocale> locales = writingLocales(locale);
    return std::any_of(locales.cbegin(), locales.cend(), [this](const QLocale& wanted) { return languagePart(wanted.name()) == languagePart(m_language); });
}

bool SpellChecker::checkWord(const QString& word) const
{
    // Ignored words are known only to this list and never to Hunspell, so it has to be asked
    // before the dictionary.
    if (!m_hunspell || word.isEmpty() || m_learnt.contains(word) || m_ignored.contains(word))
        return true;
    if (m_hunspell->spell(encode(word)))
        return true;
    // A word typed with a typographic apostrophe is spelt like the straight one.
    QString straight = word;
    // "don’t" is asked again as "don't". A word without U+2019 comes out unchanged and is not
    // looked up twice.
    straight.replace(QChar(0x2019), QLatin1Char('\''));
    return straight != word && m_hunspell->spell(encode(straight));
}

QStringList SpellChecker::guessesForWord(const QString& word) const
{
    QStringList guesses;
    if (!m_hunspell)
        return guesses;
    for (const std::string& guess : m_hunspell->suggest(encode(word)))
        guesses.append(decode(guess));
    return guesses;
}

void SpellChecker::requestGuesses(const QString& word, QObject* receiver, std::function<void(const QStringList&)> done)
{
    // Without a guesser the empty answer still goes through the event loop, so `done` never runs
    // inside this call. With no receiver it is not called.
    if (m_guesser)
        m_guesser->requestGuesses(word, receiver, std::move(done));
    else if (receiver)
        QTimer::singleShot(0, receiver, [done = std::move(done)] { done({}); });
}

void SpellChecker::learnWord(const QString& word)
{
    // A word already learnt is neither added to Hunspell again nor the reason for another write.
    if (word.isEmpty() || m_learnt.contains(word))
        return;
    m_learnt.append(word);
    if (m_hunspell)
        m_hunspell->add(encode(word));
    // Queued behind earlier jobs, so a request for guesses made after this call already knows the
    // word.
    if (m_guesser)
        m_guesser->addWord(word);
    writeUserDictionary();
}

void SpellChecker::unlearnWord(const QString& word)
{
    // Zero removed means the word was never learnt; stopping here keeps the dictionary's own words
    // from being taken out of Hunspell.
    if (!m_learnt.removeAll(word))
        return;
    if (m_hunspell)
        m_hunspell->remove(encode(word));
    if (m_guesser)
        m_guesser->removeWord(word);
    writeUserDictionary();
}

void SpellChecker::readUserDictionary()
{
    if (m_userDictionaryPath.isEmpty())
        return;
    // When nothing can be read, the checker simply starts with no learnt words.
    const Result<QByteArray> data = RegularFile::read(m_userDictionaryPath, MaximumUserDictionarySize);
    if (!data)
        return;
    // A small list of words; anything that is not one word per line is skipped.
    for (const QByteArray& line : data->split('\n')) {
        // Trimming also takes off the "\r" of a file with Windows line ends; the final newline
        // leaves an empty piece, skipped below.
        const QString word = QString::fromUtf8(line).trimmed();
        if (word.isEmpty() || word.contains(QLatin1Char(' ')) || m_learnt.contains(word))
            continue;
        // Done here rather than through learnWord(), which would rewrite the file for each word
        // read from it.
        m_learnt.append(word);
        if (m_hunspell)
            m_hunspell->add(encode(word));
        if (m_guesser)
            m_guesser->addWord(word);
    }
}

bool SpellChecker::writeUserDictionary() const
{
    if (m_userDictionaryPath.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(m_userDictionaryPath).absolutePath());
    // The whole list is written each time: two words give "a\nb\n", and an empty list a lone
    // newline, which reads back as no words.
    QByteArray data = m_learnt.join(QLatin1Char('\n')).toUtf8();
    data.append('\n');
    auto written = AtomicFile::write(m_userDictionaryPath, data);
    // A failed write is only logged; the words still count for as long as this checker lives.
    if (!written)
        qWarning("WARNING: the learnt words could not be saved: %s", qPrintable(m_userDictionaryPath));
    return bool(written);
}

} // namespace qv
