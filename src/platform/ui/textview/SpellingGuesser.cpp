#include "platform/ui/textview/SpellingGuesser.h"

#include <QFile>
#include <QPointer>

#include <hunspell.hxx>

#include <pthread.h>
#include <sched.h>

namespace qv {

SpellingGuesser::SpellingGuesser(const QString& affixPath, const QString& dictionaryPath)
    : m_affixPath(QFile::encodeName(affixPath).toStdString())
    , m_dictionaryPath(QFile::encodeName(dictionaryPath).toStdString())
    , m_home(std::make_unique<QObject>())
    , m_thread([this] { run(); })
{
}

SpellingGuesser::~SpellingGuesser()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_one();
    m_thread.join();
}

void SpellingGuesser::addWord(const QString& word)
{
    post([spelling = word.toStdString()](Hunspell& hunspell) { hunspell.add(spelling); });
}

void SpellingGuesser::removeWord(const QString& word)
{
    post([spelling = word.toStdString()](Hunspell& hunspell) { hunspell.remove(spelling); });
}

void SpellingGuesser::requestGuesses(const QString& word, QObject* receiver, std::function<void(const QStringList&)> done)
{
    QObject* home = m_home.get();
    post([home, spelling = word.toStdString(), guard = QPointer<QObject>(receiver), done = std::move(done)](Hunspell& hunspell) mutable {
        QStringList guesses;
        for (const std::string& guess : hunspell.suggest(spelling))
            guesses.append(QString::fromStdString(guess));
        // The receiver is only looked at on the home thread, where it can be destroyed.
        QMetaObject::invokeMethod(
            home,
            [guard = std::move(guard), done = std::move(done), guesses] {
                if (guard)
                    done(guesses);
            },
            Qt::QueuedConnection);
    });
}

void SpellingGuesser::post(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void SpellingGuesser::run()
{
    // Guessing yields to every other thread: on a busy machine (or a single core) a guess in hand must
    // not slow the keys being typed meanwhile. Where the scheduler refuses, the thread runs as it is.
    sched_param idle {};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
    std::unique_ptr<Hunspell> hunspell;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        if (!hunspell)
            hunspell = std::make_unique<Hunspell>(m_affixPath.c_str(), m_dictionaryPath.c_str());
        job(*hunspell);
    }
}

} // namespace qv
