// The document's operations that its facets answer, under the names the rest of the program calls.

#include "QuorvelApp/document/QuorvelDocument.h"

#include "QuorvelApp/document/ProjectFolders.h"
#include "QuorvelApp/document/ProjectSessions.h"
#include "QuorvelApp/document/ProjectViewStates.h"
#include "QuorvelApp/textfile/QXStyledTextObject.h"

#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/stylesheets/QVStylesheet.h"

// Text files by URL.
void QuorvelDocument::syncOutlineOfTextAtURL(const QUrl& url) { m_textObjects->syncOutlineOfTextAtURL(url); }

// Writing sessions.
qv::Ref<QXSession> QuorvelDocument::projectSession() const { return m_sessions->projectSession(); }
void QuorvelDocument::setProjectSession(const qv::Ref<QXSession>& session) { m_sessions->setProjectSession(session); }
qv::RefPtr<QXSession> QuorvelDocument::dailySession() const { return m_sessions->dailySession(); }
void QuorvelDocument::setDailySession(const qv::RefPtr<QXSession>& session) { m_sessions->setDailySession(session); }
const QList<qv::Ref<QXSession>>& QuorvelDocument::dailySessions() const { return m_sessions->dailySessions(); }
void QuorvelDocument::setDailySessions(const QList<qv::Ref<QXSession>>& sessions) { m_sessions->setDailySessions(sessions); }
void QuorvelDocument::setupGoals() { m_sessions->setupGoals(); }
void QuorvelDocument::updateGoalsInModel() { m_sessions->updateGoalsInModel(); }
void QuorvelDocument::updateProjectWordCount(qint64 delta) { m_sessions->updateProjectWordCount(delta); }
void QuorvelDocument::recalculateProjectWordCount() { m_sessions->recalculateProjectWordCount(); }
void QuorvelDocument::addProjectWordCountFromResource(const RDFResource& resource) { m_sessions->addProjectWordCountFromResource(resource); }
void QuorvelDocument::setClock(Clock clock) { m_sessions->setClock(std::move(clock)); }
