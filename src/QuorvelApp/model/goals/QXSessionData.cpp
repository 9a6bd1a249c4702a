/*
 * Builds the CSV text of a session list and replaces the document's session record with a fresh
 * one. The export is a single pass that carries the running total from row to row, so the order of
 * the list decides the totals. The reset works through the document's session store and ends by
 * marking the document changed.
 */
#include "QuorvelApp/model/goals/QXSessionData.h"

#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"

#include "platform/foundation/LocalizedString.h"

QString QXSessionData::csvHeader()
{
    return qv::localizedString(QStringLiteral("Date,Daily Word Count,Total Word Count,Word Count Goal\n"));
}

QString QXSessionData::csvField(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    // The inner quotes are doubled before the outer pair goes on: 5" x becomes "5"" x".
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray QXSessionData::csvDataForSessions(const QXSessionList& sessions, const QLocale& locale)
{
    QString text = csvHeader();
    qint64 total = 0;
    for (const qv::Ref<QXSession>& session : sessions) {
        // Counts of 500, -200 and 300 give totals of 500, 300 and 600.
        total += session->wordCount();
        const QDate day = QXGoalStatistics::dayOfSession(session);
        const QStringList fields { csvField(day.isValid() ? locale.toString(day, QLocale::ShortFormat) : QString()), QString::number(session->wordCount()),
            QString::number(total), QString::number(session->wordCountGoal()) };
        text += fields.join(u',') + u'\n';
    }
    return text.toUtf8();
}

void QXSessionData::resetSessions(QuorvelDocument& document)
{
    // The goal is read before setDailySession replaces the session that holds it; with no daily
    // session it starts at 0.
    const qv::RefPtr<QXSession> previous = document.sessions().dailySession();
    const qint64 dailyGoal = previous ? previous->wordCountGoal() : 0;
    qv::Ref<QXSession> session = qv::make<QXSession>();
    session->setStartDate(document.sessions().currentDate());
    document.sessions().setDailySession(qv::RefPtr<QXSession>(session.ptr()));
    session->setWordCountGoal(dailyGoal);
    document.sessions().setDailySessions({ session });
    document.sessions().projectSession()->setStartWordCount(0);
    document.sessions().projectSession()->setEndWordCount(0);
    document.sessions().recalculateProjectWordCount();
    // Nothing to undo, but a change to keep: the next save writes it, and closing asks about it.
    document.updateChangeCount(qv::DocumentChangeType::Done);
}
