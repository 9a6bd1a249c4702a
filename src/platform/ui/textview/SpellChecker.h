#pragma once

// Spelling over Hunspell with the system's dictionaries (/usr/share/hunspell) and the user's own word
// list. One shared checker serves every text view of the process.
//
// The shared checker's language follows the writer's locale (the default locale, which is the system's
// unless a test sets another): the dictionary of the locale's language and country ("en_GB" for a
// British writer), else another installed dictionary of its language, else US English, else the first
// dictionary found; without any dictionary every word passes and there are no guesses. Learnt words are
// kept one per line in `<application data>/Spelling/<locale>.dic` ("en_GB.dic"), written atomically at
// every change, and read when the checker starts; ignored words last for the checker's life.

#include "platform/foundation/LanguageAlphabet.h"

#include <QString>
#include <QStringList>

#include <QObject>

#include <functional>
#include <memory>

class Hunspell;
class QLocale;

namespace qv {

class SpellingGuesser;

class SpellChecker {
public:
    // `dictionaryFolders`: where to look for "<language>.aff"/".dic"; `userDictionaryPath`: the learnt
    // words' file.
    SpellChecker(const QString& language, const QStringList& dictionaryFolders, const QString& userDictionaryPath);
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    static SpellChecker& shared();
    // Tests point the shared checker at a user dictionary of their own.
    static void setSharedUserDictionaryPath(const QString& path);
    // The next use of the shared checker makes it anew, for the default locale of then (tests that set
    // another locale); guesses still pending from the old one never come.
    static void resetShared();
    // The installed dictionary for a writer of `locale` (see above); "en_US" when none of its languages
    // has one.
    static QString languageForLocale(const QLocale& locale, const QStringList& dictionaryFolders);
    // The folders the shared checker reads its dictionaries from.
    static QStringList systemDictionaryFolders();

    bool isAvailable() const { return bool(m_hunspell); }
    QString language() const { return m_language; }
    // The letters the dictionary's language writes every day (none without a dictionary).
    const LanguageAlphabet& alphabet() const { return m_alphabet; }
    // Whether the dictionary is of one of the languages a writer of `locale` writes in ("en_US" is, for
    // "en_GB"); the C locale counts as English.
    bool speaksLanguageOf(const QLocale& locale) const;
    QString userDictionaryPath() const { return m_userDictionaryPath; }

    // Whether a word is spelt correctly (learnt and ignored words are).
    bool checkWord(const QString& word) const;
    // The guesses for a word, at once (tens of milliseconds: not for the typing path).
    QStringList guessesForWord(const QString& word) const;
    // The same guesses made on another thread; `done` is called later on this thread, and not at all
    // if `receiver` is destroyed first. Without a dictionary the answer is no guesses.
    void requestGuesses(const QString& word, QObject* receiver, std::function<void(const QStringList&)> done);
    void learnWord(const QString& word);
    void unlearnWord(const QString& word);
    bool hasLearnedWord(const QString& word) const { return m_learnt.contains(word); }
    void ignoreWord(const QString& word) { m_ignored.append(word); }

private:
    void readUserDictionary();
    bool writeUserDictionary() const;

    QString m_language;
    LanguageAlphabet m_alphabet;
    QString m_userDictionaryPath;
    std::unique_ptr<Hunspell> m_hunspell;
    std::unique_ptr<SpellingGuesser> m_guesser;
    QStringList m_learnt;
    QStringList m_ignored;
};

} // namespace qv
