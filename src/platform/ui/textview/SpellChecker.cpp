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

namespace qv {

namespace {

// The learnt words are one per line; a larger file is no list of ours.
constexpr qint64 MaximumUserDictionarySize = 16 * 1024 * 1024;

QString& sharedUserPath()
{
    static QString path;
    return path;
}

// Hunspell works on the dictionary's encoding; Debian's dictionaries are UTF-8.
std::string encode(const QString& word) { return word.toStdString(); }
QString decode(const std::string& word) { return QString::fromStdString(word); }

} // namespace

SpellChecker::SpellChecker(const QString& language, const QStringList& folders, const QString& userDictionaryPath)
    : m_userDictionaryPath(userDictionaryPath)
{
    QStringList candidates { language, QStringLiteral("en_US") };
    for (const QString& folder : folders) {
        for (const QString& entry : QDir(folder).entryList({ QStringLiteral("*.dic") }, QDir::Files, QDir::Name))
            candidates.append(QFileInfo(entry).completeBaseName());
    }
    for (const QString& candidate : candidates) {
        for (const QString& folder : folders) {
            const QString base = QDir(folder).filePath(candidate);
            if (QFileInfo::exists(base + QStringLiteral(".aff")) && QFileInfo::exists(base + QStringLiteral(".dic"))) {
                m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(base + QStringLiteral(".aff")).constData(),
                    QFile::encodeName(base + QStringLiteral(".dic")).constData());
                m_guesser = std::make_unique<SpellingGuesser>(base + QStringLiteral(".aff"), base + QStringLiteral(".dic"));
                m_language = candidate;
                break;
            }
        }
        if (m_hunspell)
            break;
    }
    readUserDictionary();
}

SpellChecker::~SpellChecker() = default;

SpellChecker& SpellChecker::shared()
{
    static SpellChecker checker = [] {
        QString user = sharedUserPath();
        const QString language = QLocale().name();
        if (user.isEmpty())
            user = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Spelling/%1.dic").arg(language));
        return SpellChecker(language, { QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell") }, user);
    }();
    return checker;
}

void SpellChecker::setSharedUserDictionaryPath(const QString& path) { sharedUserPath() = path; }

bool SpellChecker::checkWord(const QString& word) const
{
    if (!m_hunspell || word.isEmpty() || m_learnt.contains(word) || m_ignored.contains(word))
        return true;
    if (m_hunspell->spell(encode(word)))
        return true;
    // A word typed with a typographic apostrophe is spelt like the straight one.
    QString straight = word;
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
    if (m_guesser)
        m_guesser->requestGuesses(word, receiver, std::move(done));
    else if (receiver)
        QTimer::singleShot(0, receiver, [done = std::move(done)] { done({}); });
}

void SpellChecker::learnWord(const QString& word)
{
    if (word.isEmpty() || m_learnt.contains(word))
        return;
    m_learnt.append(word);
    if (m_hunspell)
        m_hunspell->add(encode(word));
    if (m_guesser)
        m_guesser->addWord(word);
    writeUserDictionary();
}

void SpellChecker::unlearnWord(const QString& word)
{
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
    const Result<QByteArray> data = RegularFile::read(m_userDictionaryPath, MaximumUserDictionarySize);
    if (!data)
        return;
    // A small list of words; anything that is not one word per line is skipped.
    for (const QByteArray& line : data->split('\n')) {
        const QString word = QString::fromUtf8(line).trimmed();
        if (word.isEmpty() || word.contains(QLatin1Char(' ')) || m_learnt.contains(word))
            continue;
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
    QByteArray data = m_learnt.join(QLatin1Char('\n')).toUtf8();
    data.append('\n');
    auto written = AtomicFile::write(m_userDictionaryPath, data);
    if (!written)
        qWarning("WARNING: the learnt words could not be saved: %s", qPrintable(m_userDictionaryPath));
    return bool(written);
}

} // namespace qv
