// Writing sessions: the project's word count against its goal, one session per day against the daily
// goal, their file "stats.json" in the working copy, and the notices when a goal is reached.

#include "QuorvelApp/model/document/ProjectSessions.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/document/QuorvelDocumentPresenter.h"
#include "QVRDF/RDFConstants.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JSONSerialization.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RegularFile.h"

#include <QFile>
#include <QSet>
#include <QTimeZone>

namespace {

// Years of daily sessions fit in a few megabytes; a larger file is no file of ours.
constexpr qint64 MaximumSessionsFileSize = 64 * 1024 * 1024;

const QString ProjectRootURI = QStringLiteral("urn:quorvel:projectItems");
const QString ProjectStatsKey = QStringLiteral("projectStats");
const QString SessionsKey = QStringLiteral("sessions");

// Only a session that says when it started is a day's session.
bool hasReadableStartDate(const qv::ValueDictionary& dictionary, const QXSession& session)
{
    return (dictionary.contains(QStringLiteral("startDate")) || dictionary.contains(QStringLiteral("stateDate")))
        && session.startDate() && session.startDate()->isValid();
}

} // namespace

ProjectSessions::ProjectSessions(QuorvelDocument& document)
    : m_document(document)
{
    resetSessions();
}

QDateTime ProjectSessions::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

qv::Ref<QXSession> ProjectSessions::newSession() const
{
    qv::Ref<QXSession> session = qv::make<QXSession>();
    session->setStartDate(now());
    return session;
}

void ProjectSessions::resetSessions()
{
    m_projectSession = newSession();
    m_dailySession = newSession();
    m_dailySessions = { *m_dailySession };
}

void ProjectSessions::setupGoals()
{
    const qint64 total = m_projectSession->wordCount();
    const qint64 today = m_dailySession ? m_dailySession->wordCount() : 0;
    resetSessions();
    // A project made from a template starts its own statistics.
    const QString folder = m_document.temporaryDirectory();
    if (!m_document.isCreatingFromTemplate() && !folder.isEmpty())
        readSessions(folder + QLatin1Char('/') + QVStatisticsFileName);
    m_dailySession = m_dailySessions.isEmpty() ? nullptr : qv::RefPtr<QXSession>(m_dailySessions.last());
    recalculateProjectWordCount();
    // A project read again (a revert) may count otherwise: what shows the counts follows at once.
    const qint64 totalNow = m_projectSession->wordCount();
    if (totalNow != total || (m_dailySession ? m_dailySession->wordCount() : 0) != today)
        announce(totalNow - total, true);
}

void ProjectSessions::readSessions(const QString& path)
{
    // Missing, not a regular file or too large: the project starts its statistics afresh.
    const qv::Result<QByteArray> data = qv::RegularFile::read(path, MaximumSessionsFileSize);
    if (!data)
        return;
    qv::Result<qv::Value> json = qv::JSONSerialization::JSONObjectWithData(*data);
    if (!json || json->kind() != qv::Value::Kind::Dictionary)
        return;
    const qv::ValueDictionary stats = json->toDictionary();
    if (stats.contains(ProjectStatsKey))
        m_projectSession = QXSession::sessionWithDictionary(stats.value(ProjectStatsKey).toDictionary());
    if (!stats.contains(SessionsKey))
        return;
    m_dailySessions.clear();
    for (const qv::Value& element : stats.value(SessionsKey).toArray()) {
        const qv::ValueDictionary dictionary = element.toDictionary();
        qv::Ref<QXSession> session = QXSession::sessionWithDictionary(dictionary);
        if (hasReadableStartDate(dictionary, session))
            m_dailySessions.append(session);
    }
}

void ProjectSessions::updateGoalsInModel()
{
    const QString folder = m_document.temporaryDirectory();
    if (folder.isEmpty())
        return;
    qv::ValueArray sessions;
    for (const qv::Ref<QXSession>& session : std::as_const(m_dailySessions))
        sessions.append(session->dictionaryRepresentation());
    const qv::ValueDictionary stats { { ProjectStatsKey, m_projectSession->dictionaryRepresentation() }, { SessionsKey, sessions } };
    qv::Result<QByteArray> data = qv::JSONSerialization::dataWithJSONObject(stats);
    // Statistics are a convenience: failing to keep them never stops a save.
    if (!data || !qv::AtomicFile::write(folder + QLatin1Char('/') + QVStatisticsFileName, *data))
        qWarning("Couldn't write the writing statistics");
}

namespace {

// The words of the counted items among `items` and below them: an item counted in the project's words adds
// its count; a folder that is not adds its items'. The walk keeps its own stack (a chain of folders may be
// as deep as its file is long) and meets each item once, wherever else a folder places it: a chain of
// folders that each place the next twice has 2^length paths.
qint64 projectWordsOfItems(const RDFResourceList& items)
{
    qint64 words = 0;
    QList<const RDFResource*> pending;
    QSet<const RDFResource*> met;
    const auto meet = [&](const RDFResource& item) {
        if (!met.contains(&item)) {
            met.insert(&item);
            pending.append(&item);
        }
    };
    for (const auto& item : items)
        meet(*item);
    while (!pending.isEmpty()) {
        const RDFResource& item = *pending.takeLast();
        if (item.valueForKey(QStringLiteral("includeInProjectWordCount")).toBool()) {
            const auto count = item.valueForProperty(QVWordCountProperty);
            words += count ? count->stringValue().toLongLong() : 0;
        } else if (item.isContainer()) {
            for (const auto& below : item.items())
                meet(*below);
        }
    }
    return words;
}

} // namespace

void ProjectSessions::recalculateProjectWordCount()
{
    m_projectSession->setEndWordCount(0);
    qv::RefPtr<RDFModel> model = m_document.model();
    qv::RefPtr<RDFResource> root = model ? model->findResource(ProjectRootURI) : nullptr;
    if (!root)
        return;
    m_projectSession->setEndWordCount(projectWordsOfItems(root->items()));
}

void ProjectSessions::updateProjectWordCount(qint64 delta)
{
    const bool projectGoalWasReached = m_projectSession->goalReached();
    const bool dailyGoalWasReached = m_dailySession && m_dailySession->goalReached();

    m_projectSession->setEndWordCount(m_projectSession->endWordCount() + delta);
    if (!projectGoalWasReached && m_projectSession->goalReached())
        m_document.presenter().presentGoalReached(qv::localizedString(QStringLiteral("Project Word Count Goal Reached")),
            qv::localizedString(QStringLiteral("You've reached your project word count goal!")));

    // The first change after local midnight opens the new day's session; it counts for the new day.
    const QDateTime current = now();
    const QDateTime midnight = current.date().startOfDay(current.timeZone());
    bool dailySessionDidChange = false;
    if (!m_dailySession || !m_dailySession->startDate() || *m_dailySession->startDate() <= midnight) {
        qv::Ref<QXSession> session = newSession();
        session->setWordCountGoal(m_dailySession ? m_dailySession->wordCountGoal() : 0);
        session->setStartWordCount(m_projectSession->wordCount());
        session->setEndWordCount(m_projectSession->wordCount());
        m_dailySessions.append(session);
        m_dailySession = session;
        dailySessionDidChange = true;
    }
    m_dailySession->setEndWordCount(m_dailySession->endWordCount() + delta);
    if (!dailyGoalWasReached && m_dailySession->goalReached())
        m_document.presenter().presentGoalReached(qv::localizedString(QStringLiteral("Daily Word Count Goal Reached")),
            qv::localizedString(QStringLiteral("You've reached your daily word count goal!")));

    announce(delta, dailySessionDidChange);
}

void ProjectSessions::announce(qint64 delta, bool dailySessionDidChange)
{
    qv::NotificationCenter::defaultCenter().post(QXDocumentDidChangeWordCountNotification, &m_document,
        { { QStringLiteral("wordCountDelta"), delta }, { QStringLiteral("dailySessionDidChange"), dailySessionDidChange } });
    m_document.wordCountChanged().send(delta, dailySessionDidChange);
}
