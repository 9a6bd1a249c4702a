/*
 * Shows the project's words and today's words against their goals, above an outline where the user
 * picks the items that count. The document is held weakly, and its word-count signal leads to
 * updateCounts, which reads the figures from the document's sessions each time instead of keeping
 * them. The outline's tree is filled while the view loads, from the document set at that moment,
 * so setDocument has to come first. A signal that arrives before loading finds no labels and
 * changes nothing.
 */
#include "QuorvelApp/editors/fileinspectors/QXProjectInspector.h"

#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/fileinspectors/QXFileInspectorSupport.h"

#include "QVAppKit/views/outline/QVOutlineView.h"
#include "QVAppKit/window/inspectors/QXInspectorView.h"
#include "QVWP/sessions/QXSession.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"

#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// "1,234 words", with " of 50,000" when there is a goal.
QString countAgainstGoal(qint64 words, qint64 goal)
{
    const QLocale locale;
    // A goal of zero or less means no goal. The singular exists only in that case: one word reads
    // "1 word" without a goal, but "1 of 500 words" with a goal of 500.
    if (goal > 0)
        return qv::localizedString(QStringLiteral("%1 of %2 words")).arg(locale.toString(words), locale.toString(goal));
    return (words == 1 ? qv::localizedString(QStringLiteral("%1 word")) : qv::localizedString(QStringLiteral("%1 words"))).arg(locale.toString(words));
}

} // namespace

QXProjectInspector::QXProjectInspector()
    : m_goalController(qv::make<QXCountedItemsChooser>())
{
}

QXProjectInspector::~QXProjectInspector()
{
    qv::NotificationCenter::defaultCenter().removeObserver(this);
}

QuorvelDocument* QXProjectInspector::document() const
{
    return m_document.get();
}

void QXProjectInspector::setDocument(QuorvelDocument* document)
{
    // The old document is disconnected first; otherwise its changes would still refresh this
    // inspector, and setting the same document twice would connect it twice.
    if (QuorvelDocument* before = m_document.get())
        before->wordCountChanged().disconnect(this);
    m_document = qv::WeakPtr<QuorvelDocument>(document);
    if (document)
        document->wordCountChanged().connect(this, [this](qint64, bool) { updateCounts(); });
}

void QXProjectInspector::loadView()
{
    // Stored before the inspector view is given the same key below, so the default open list is in
    // place by the time the view can look for it.
    QXFileInspectorSupport::seedExpandedPanes(QXProjectInspectorExpandedPanesKey, defaultExpandedPanes());

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("QXProjectInspector"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_inspectorView = new QXInspectorView;
    m_inspectorView->setAutosaveName(QXProjectInspectorExpandedPanesKey);
    m_inspectorView->addInspectorPane(makeGoalsPane(), qv::localizedString(QStringLiteral("Writing Goals")), QXProjectInspectorGoalsPaneIdentifier);
    m_inspectorView->layoutInspectorPanes();
    scroll->setWidget(m_inspectorView);
    setView(scroll);
    updateCounts();
}

QWidget* QXProjectInspector::makeGoalsPane()
{
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("goalsPane"));
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(10, 8, 10, 8);
    m_projectCount = new QLabel(pane);
    m_projectCount->setObjectName(QStringLiteral("projectCount"));
    m_todayCount = new QLabel(pane);
    m_todayCount->setObjectName(QStringLiteral("todayCount"));
    column->addWidget(m_projectCount);
    column->addWidget(m_todayCount);
    auto* counted = new QLabel(qv::localizedString(QStringLiteral("Count these items towards the project goal:")), pane);
    counted->setWordWrap(true);
    column->addWidget(counted);

    // The order matters: the tree is built from the chooser's document, and the outline view is
    // set up over the finished tree.
    m_goalController->setDocument(m_document.get());
    m_goalController->buildTreeFromDocument();
    QVOutlineView* outline = m_goalController->setupOutlineView();
    outline->setMinimumHeight(200);
    column->addWidget(outline, 1);
    pane->resize(260, 320);
    return pane;
}

void QXProjectInspector::updateCounts()
{
    QuorvelDocument* document = m_document.get();
    // The label is null until the view is loaded, and the weak document pointer is null once the
    // document has gone.
    if (!m_projectCount || !document)
        return;
    const qv::Ref<QXSession> project = document->sessions().projectSession();
    m_projectCount->setText(qv::localizedString(QStringLiteral("Project: %1")).arg(countAgainstGoal(project->endWordCount(), project->wordCountGoal())));
    const qv::RefPtr<QXSession> today = document->sessions().dailySession();
    // Without a daily session both numbers are 0, and a goal of 0 means none, so the line reads
    // "Today: 0 words".
    m_todayCount->setText(qv::localizedString(QStringLiteral("Today: %1")).arg(countAgainstGoal(today ? today->wordCount() : 0, today ? today->wordCountGoal() : 0)));
}
