#pragma once

// The file inspector of the project itself (what a pane shows for the project's root container): a stack
// of collapsible panes of which only "Writing Goals" is placed. That pane shows the project's word count
// and today's words against their goals and the outline of folders and text files with a box each that
// says whether the text counts towards the project's words (QXCountedItemsChooser).
//
// Which panes are open is kept under "QXProjectInspectorExpandedPanes"; with nothing stored the first
// project inspector stores the goals and versions panes, so "Writing Goals" starts open. Properties are
// set before the view is first loaded. Main thread only.

#include "QuorvelApp/editors/itemchooser/QXCountedItemsChooser.h"

#include "QVAppKit/window/inspectors/QXInspectorView.h"
#include "QVRDF/RDFResource.h"

#include "platform/foundation/Object.h"
#include "platform/ui/window/ViewController.h"

#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QStringList>

class QuorvelDocument;

inline const QString QXProjectInspectorExpandedPanesKey = QStringLiteral("QXProjectInspectorExpandedPanes");
inline const QString QXProjectInspectorGoalsPaneIdentifier = QStringLiteral("com.quorvel.inspector.project.file.goalsPane");
inline const QString QXProjectInspectorVersionsPaneIdentifier = QStringLiteral("com.quorvel.inspector.project.file.versionsPane");

class QXProjectInspector : public qv::ViewController {
public:
    QXProjectInspector();
    ~QXProjectInspector() override;

    RDFResource* resource() const { return m_resource.get(); }
    void setResource(RDFResource* resource) { m_resource = qv::RefPtr<RDFResource>(resource); }
    QuorvelDocument* document() const;
    void setDocument(QuorvelDocument* document);
    QIcon resourceImage() const { return m_resourceImage; }
    void setResourceImage(const QIcon& image) { m_resourceImage = image; }

    // The panes' default open list, stored when the user defaults hold none.
    static QStringList defaultExpandedPanes() { return { QXProjectInspectorGoalsPaneIdentifier, QXProjectInspectorVersionsPaneIdentifier }; }

    QXInspectorView* inspectorView() const { return m_inspectorView; }
    QXCountedItemsChooser& goalController() const { return *m_goalController; }
    // The goals pane's count lines, for tests.
    QLabel* projectCountLabel() const { return m_projectCount; }
    QLabel* todayCountLabel() const { return m_todayCount; }
    // Shows the counts again (after every change of the project's word count).
    void updateCounts();

    QString className() const override { return QStringLiteral("QXProjectInspector"); }

protected:
    void loadView() override;

private:
    QWidget* makeGoalsPane();

    qv::RefPtr<RDFResource> m_resource;
    qv::WeakPtr<QuorvelDocument> m_document;
    QIcon m_resourceImage;
    qv::Ref<QXCountedItemsChooser> m_goalController;
    QPointer<QXInspectorView> m_inspectorView;
    QPointer<QLabel> m_projectCount;
    QPointer<QLabel> m_todayCount;
};
