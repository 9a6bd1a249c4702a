/*
 * Reads and writes a writing session's dictionary form and drives the clock of a running one. The
 * readers at the top accept strings as well as plain numbers and fall back to zero or no date on
 * text they cannot use; the writers produce strings that those readers take back. While a session
 * runs, its timer calls tick() through a weak target, and tick() is what advances the elapsed
 * time. Starting and stopping go through setSessionIsRunning(), which keeps flag and timer
 * together.
 */
#include "QVWP/sessions/QXSession.h"

#include "QVWP/sessions/QXWeakTimerTarget.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/StoredDateShapes.h"

#include <QLocale>

#include <limits>

namespace {

const QString StartDateKey = QStringLiteral("startDate");
const QString LegacyStartDateKey = QStringLiteral("stateDate");
const QString ElapsedTimeKey = QStringLiteral("elapsedTime");
const QString StartWordCountKey = QStringLiteral("startWordCount");
const QString EndWordCountKey = QStringLiteral("endWordCount");
const QString WordCountGoalKey = QStringLiteral("wordCountGoal");

// en_US_POSIX, so the stored form never depends on the user's language or calendar.
const QString StoredDatePattern = QStringLiteral("yyyy-MM-dd HH:mm:ss ZZZ");

constexpr double TimerInterval = 1.0;
// Above 5% of the interval (0.05 s), so setTolerance() switches the timer to the coarse type.
constexpr double TimerTolerance = 0.1;

// A count as stored: a number, or a decimal string read as far as it goes ("12 words" is 12). Counts are
// written unsigned, so a string beyond the signed range is the unsigned form of a negative number.
qint64 readInteger(const qv::Value& value)
{
    if (value.kind() != qv::Value::Kind::String)
        return value.toInteger();
    const QString text = value.toString().trimmed();
    qsizetype index = 0;
    const bool negative = index < text.size() && text.at(index) == u'-';
    if (index < text.size() && (text.at(index) == u'-' || text.at(index) == u'+'))
        ++index;
    quint64 magnitude = 0;
    // isDigit() also accepts digits of other scripts, for which subtracting '0' gives no digit
    // value; the ASCII test ends the number there.
    for (; index < text.size() && text.at(index).isDigit() && text.at(index).unicode() < 128; ++index) {
        const quint64 digit = text.at(index).unicode() - u'0';
        // Tested before multiplying, since the product itself could wrap. With 1844674407370955161
        // read so far, a 5 still fits and gives the largest quint64, while a 6 returns the signed
        // limit.
        if (magnitude > (std::numeric_limits<quint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        magnitude = magnitude * 10 + digit;
    }
    // Unsigned wrap-around makes both spellings of a negative number meet: "-3" and
    // "18446744073709551613" each give -3.
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

double readDouble(const qv::Value& value)
{
    if (value.kind() != qv::Value::Kind::String)
        return value.toDouble();
    bool ok = false;
    // Unlike a count, the text must be a number as a whole: "12.5 s" gives 0, not 12.5.
    const double seconds = QLocale::c().toDouble(value.toString().trimmed(), &ok);
    return ok ? seconds : 0;
}

std::optional<QDateTime> readDate(const qv::Value& value)
{
    if (value.kind() != qv::Value::Kind::String)
        return std::nullopt;
    // Sessions are read as a project opens: the date as this program writes it needs no formatter.
    if (std::optional<QDateTime> stored = qv::readStoredDateOfShape(value.toString(), qv::SpacedStoredDateShape))
        return stored;
    // Reached when the quick reader does not recognise the text; if the formatter cannot read it
    // either, the result is no date.
    const auto formatter = qv::DateFormatter::create(StoredDatePattern);
    return formatter ? formatter->dateFromString(value.toString()) : std::nullopt;
}

// The stored form in the system's zone (an empty `timeZone`) or in the one named.
QString writeDate(const QDateTime& date, const QString& timeZone = {})
{
    const auto formatter = qv::DateFormatter::create(StoredDatePattern, qv::DateFormatter::StoredDateLocale, timeZone);
    return formatter ? formatter->stringFromDate(date) : QString();
}

QString unsignedString(qint64 value)
{
    return QString::number(quint64(value));
}

} // namespace

QStringList QXSession::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    // The word count is computed from the two stored counts, so a change to either one has to be
    // announced as a change to it.
    if (key == QStringLiteral("wordCount"))
        return { StartWordCountKey, EndWordCountKey };
    return qv::Object::keyPathsForValuesAffectingValueForKey(key);
}

qv::Ref<QXSession> QXSession::sessionWithDictionary(const qv::ValueDictionary& dictionary)
{
    // The constructor sets the start date to now, and that stays only when neither date key is
    // present. A key whose date cannot be read clears it, and an unreadable "startDate" does not
    // fall back to the older key.
    qv::Ref<QXSession> session = qv::make<QXSession>();
    if (dictionary.contains(StartDateKey))
        session->m_startDate = readDate(dictionary.value(StartDateKey));
    else if (dictionary.contains(LegacyStartDateKey))
        session->m_startDate = readDate(dictionary.value(LegacyStartDateKey));
    session->m_elapsedTime = readDouble(dictionary.value(ElapsedTimeKey));
    session->m_startWordCount = readInteger(dictionary.value(StartWordCountKey));
    session->m_endWordCount = readInteger(dictionary.value(EndWordCountKey));
    session->m_wordCountGoal = readInteger(dictionary.value(WordCountGoalKey));
    return session;
}

QXSession::QXSession()
    : m_startDate(QDateTime::currentDateTime())
{
}

// A running session leaves its timer to the schedule; the timer's next firing finds the session gone
// and invalidates itself.
QXSession::~QXSession() = default;

qv::Ref<QXSession> QXSession::copy() const
{
    qv::Ref<QXSession> session = qv::make<QXSession>();
    session->m_startDate = m_startDate;
    session->m_elapsedTime = m_elapsedTime;
    session->m_startWordCount = m_startWordCount;
    session->m_endWordCount = m_endWordCount;
    // Goes through the setter, not the field, so that a running copy schedules its own timer
    // instead of sharing this one's.
    session->setSessionIsRunning(m_sessionIsRunning);
    return session;
}

qv::ValueDictionary QXSession::dictionaryRepresentation() const
{
    qv::ValueDictionary dictionary;
    if (m_startDate)
        dictionary.insert(StartDateKey, writeDate(*m_startDate));
    // Fixed notation with the fewest digits that read back as the same double: 90 seconds become
    // "90", never an exponent.
    if (m_elapsedTime > 0)
        dictionary.insert(ElapsedTimeKey, QString::number(m_elapsedTime, 'f', QLocale::FloatingPointShortest));
    if (m_startWordCount > 0)
        dictionary.insert(StartWordCountKey, unsignedString(m_startWordCount));
    if (m_endWordCount > 0)
        dictionary.insert(EndWordCountKey, unsignedString(m_endWordCount));
    // Tested against 0 rather than for being positive, so a negative goal is kept: -1 is written
    // as "18446744073709551615" and read back as -1.
    if (m_wordCountGoal != 0)
        dictionary.insert(WordCountGoalKey, unsignedString(m_wordCountGoal));
    return dictionary;
}

void QXSession::setSessionIsRunning(bool running)
{
    if (running && !m_timer) {
        // The timer keeps its action until it is invalidated, so the action captures the weak
        // target; a strong reference to the session here would keep it alive as long as it runs.
        qv::Ref<QXWeakTimerTarget> target = qv::make<QXWeakTimerTarget>(this);
        m_timer = qv::ScheduledTimer::schedule(TimerInterval, true, [target](qv::ScheduledTimer& timer) { target->timerDidFire(timer); });
        m_timer->setTolerance(TimerTolerance);
    } else if (!running && m_timer) {
        // Dropping the reference alone would not stop the firings, because the schedule holds the
        // timer too.
        m_timer->invalidate();
        m_timer = nullptr;
    }
    m_sessionIsRunning = running;
}

void QXSession::tick(qv::ScheduledTimer&)
{
    // Counts firings rather than measuring time, so the step must match TimerInterval; a late
    // firing still adds exactly one second.
    m_elapsedTime += 1.0;
}

QString QXSession::description() const
{
    // Written in UTC so that the text does not vary with the system's time zone.
    const QString date = m_startDate ? writeDate(*m_startDate, QStringLiteral("UTC")) : QStringLiteral("(null)");
    return QString::asprintf("%p: startDate:%s elapsedTime:%f startCount:%lld endCount:%lld running:%d", static_cast<const void*>(this),
        qUtf8Printable(date), m_elapsedTime, static_cast<long long>(m_startWordCount), static_cast<long long>(m_endWordCount), m_sessionIsRunning ? 1 : 0);
}
