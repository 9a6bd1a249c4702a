#pragma once

// The project's writing sessions: the project session holds the project's word count in its end count
// (against the project goal); one daily session per calendar day, the current one last, holds the day's
// words (against the daily goal). Both are kept in the working copy's "stats.json": read when the
// project opens (fresh sessions without one, or for a project made from a template), written when the
// working copy is brought up to date. A counted text's change reaches `updateProjectWordCount`.

#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"
#include "QVWP/sessions/QXSession.h"

#include <QDateTime>
#include <QList>

#include <functional>

class QuorvelDocument;
class RDFResource;

class ProjectSessions final : public QuorvelDocumentComponent {
public:
    // Local time now; tests install their own clock.
    using Clock = std::function<QDateTime()>;

    explicit ProjectSessions(QuorvelDocument& document);

    qv::Ref<QXSession> projectSession() const { return m_projectSession; }
    void setProjectSession(const qv::Ref<QXSession>& session) { m_projectSession = session; }
    qv::RefPtr<QXSession> dailySession() const { return m_dailySession; }
    void setDailySession(const qv::RefPtr<QXSession>& session) { m_dailySession = session; }
    const QList<qv::Ref<QXSession>>& dailySessions() const { return m_dailySessions; }
    void setDailySessions(const QList<qv::Ref<QXSession>>& sessions) { m_dailySessions = sessions; }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Now, by the document's clock.
    QDateTime currentDate() const { return now(); }

    // Reads "stats.json" (fresh sessions without one) and recounts the project; a total or a day's count
    // that differs from before is posted (as a new daily session), so what shows the counts follows a
    // project read again (a revert) at once.
    void setupGoals();
    // Writes "stats.json"; a failure is logged and never stops a save.
    void updateGoalsInModel();
    // A counted text's word count changed by `delta`: both sessions follow, the first change after local
    // midnight starts the day's session, a goal crossed is announced once through the document's
    // presenter, and the change is posted (QXDocumentDidChangeWordCountNotification).
    void updateProjectWordCount(qint64 delta);
    // The project session's end count from the story model's counted items.
    void recalculateProjectWordCount();

    void projectDidOpen() override { setupGoals(); }
    [[nodiscard]] bool willUpdateWorkingCopy(qv::Error*) override
    {
        updateGoalsInModel();
        return true;
    }

private:
    QuorvelDocument& m_document;
    qv::Ref<QXSession> m_projectSession = qv::make<QXSession>();
    qv::RefPtr<QXSession> m_dailySession;
    QList<qv::Ref<QXSession>> m_dailySessions;
    Clock m_clock;

    QDateTime now() const;
    qv::Ref<QXSession> newSession() const;
    void resetSessions();
    void readSessions(const QString& path);
    void announce(qint64 delta, bool dailySessionDidChange);
};
