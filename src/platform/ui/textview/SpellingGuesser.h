#pragma once

// Guesses for misspelt words, made on a thread of their own with a Hunspell of their own: a guess takes
// tens of milliseconds, too long to wait for while the user types. The answer comes back through the
// event loop of the thread that made the guesser, and only while the object that asked still lives.
// The guessing thread runs at idle priority, behind the thread that takes the keys.
//
// Jobs run in the order they were given, so words learnt or unlearnt before a request count for it.

#include <QObject>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class Hunspell;

namespace qv {

class SpellingGuesser {
public:
    // The dictionary is read on the guesser's thread when the first job comes.
    SpellingGuesser(const QString& affixPath, const QString& dictionaryPath);
    // Waits for the job in hand; the jobs still waiting are dropped, their answers never come.
    ~SpellingGuesser();
    SpellingGuesser(const SpellingGuesser&) = delete;
    SpellingGuesser& operator=(const SpellingGuesser&) = delete;

    void addWord(const QString& word);
    void removeWord(const QString& word);
    // Calls `done` with the guesses for `word`, later, on this guesser's home thread; not at all if
    // `receiver` is destroyed first.
    void requestGuesses(const QString& word, QObject* receiver, std::function<void(const QStringList&)> done);

private:
    using Job = std::function<void(Hunspell&)>;
    void post(Job job);
    void run();

    const std::string m_affixPath;
    const std::string m_dictionaryPath;
    // Receives the answers on the home thread; outlives the worker, which is joined first.
    std::unique_ptr<QObject> m_home;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping { false };
    std::thread m_thread;
};

} // namespace qv
