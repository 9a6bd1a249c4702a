// The parts every project window has: the sidebar, the editing area, the inspector column and the
// status bar's word count.

#include "QuorvelApp/window/MainWindowPart.h"

#include "QuorvelApp/document/QuorvelDocument.h"
#include "QuorvelApp/window/EditingAreaController.h"
#include "QuorvelApp/window/MainWindowController.h"
#include "QuorvelApp/window/ProjectSidebarController.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// The inspector column's place: its panes come with the editors that fill them.
class InspectorPlaceController final : public qv::ViewController {
protected:
    void loadView() override
    {
        auto* place = new QWidget;
        auto* layout = new QVBoxLayout(place);
        auto* label = new QLabel(qv::localizedString(QStringLiteral("No Inspector")));
        label->setAlignment(Qt::AlignCenter);
        // Disabled so that the text is drawn greyed, as a placeholder.
        label->setEnabled(false);
        layout->addWidget(label);
        setView(place);
    }
};

// The project's word count at the foot of the window, kept up to date as the writer types.
class WordCountPlacardController final : public qv::ViewController {
public:
    explicit WordCountPlacardController(MainWindowController& window)
        : m_window(&window) { }
    // The observer's callback captures this controller; left registered, it would be called on a
    // destroyed object at the next change.
    ~WordCountPlacardController() override { qv::NotificationCenter::defaultCenter().removeObserver(this); }

protected:
    void loadView() override
    {
        m_label = new QLabel;
        m_label->setObjectName(QStringLiteral("projectWordCountPlacard"));
        setView(m_label);
        QuorvelDocument* project = m_window.get() ? m_window.get()->quorvelDocument() : nullptr;
        // Listens for this project's notifications alone. Without a project nothing is registered
        // and the label stays at zero.
        if (project)
            qv::NotificationCenter::defaultCenter().addObserver(this, QXDocumentDidChangeWordCountNotification, project, [this](const qv::Notification&) { update(); });
        // Gives the label its first text, as no notification need come before the writer types.
        update();
    }

private:
    void update()
    {
        QuorvelDocument* project = m_window.get() ? m_window.get()->quorvelDocument() : nullptr;
        // The model is checked before the session is asked, and a missing window, project or model
        // counts as 0 words.
        const qint64 words = project && project->model() ? project->projectSession()->wordCount() : 0;
        // The number is put into the translated sentence, so a translation may place it elsewhere.
        // A count of 1200 reads "1200 total words" in English, without a thousands separator.
        m_label->setText(qv::localizedString(QStringLiteral("%1 total words")).arg(words));
    }

    qv::WeakPtr<MainWindowController> m_window;
    // Becomes null by itself if Qt deletes the label along with its parent widget.
    QPointer<QLabel> m_label;
};

} // namespace

// Describes four parts and registers them. The make functions capture nothing and build a new
// controller for the window they are given, so one registration can serve several windows. Titles
// are translated as this runs, so the translations must be in place by then.
void registerStandardWindowParts()
{
    MainWindowPart sidebar;
    sidebar.identifier = MainWindowSidebarPart;
    sidebar.title = qv::localizedString(QStringLiteral("Project View"));
    sidebar.toggleAction = QStringLiteral("toggleProjectView");
    sidebar.key = QStringLiteral("p");
    sidebar.placement = MainWindowPartPlacement::Sidebar;
    sidebar.minimumWidth = 160;
    sidebar.preferredWidth = 240;
    sidebar.make = [](MainWindowController& window) { return qv::Ref<qv::ViewController>(qv::make<ProjectSidebarController>(window)); };
    // The cast holds only because make above returns this same class; a change to one needs the
    // same change in the other two functions.
    sidebar.encodeState = [](qv::ViewController& part, qv::ValueDictionary& node) { static_cast<ProjectSidebarController&>(part).encodeWorkspace(node); };
    sidebar.decodeState = [](qv::ViewController& part, const qv::ValueDictionary& node) { static_cast<ProjectSidebarController&>(part).decodeWorkspace(node); };
    MainWindowParts::registerPart(sidebar);

    // Has neither a toggle action nor a key, unlike the sidebar and the inspector.
    MainWindowPart editing;
    editing.identifier = MainWindowEditingAreaPart;
    editing.title = qv::localizedString(QStringLiteral("Editor"));
    editing.placement = MainWindowPartPlacement::EditingArea;
    editing.minimumWidth = 57;
    editing.preferredWidth = 700;
    editing.make = [](MainWindowController& window) { return qv::Ref<qv::ViewController>(qv::make<EditingAreaController>(window)); };
    editing.encodeState = [](qv::ViewController& part, qv::ValueDictionary& node) { static_cast<EditingAreaController&>(part).encodeWorkspace(node); };
    editing.decodeState = [](qv::ViewController& part, const qv::ValueDictionary& node) { static_cast<EditingAreaController&>(part).decodeWorkspace(node); };
    MainWindowParts::registerPart(editing);

    MainWindowPart inspector;
    inspector.identifier = MainWindowInspectorPart;
    inspector.title = qv::localizedString(QStringLiteral("Inspector"));
    inspector.toggleAction = QStringLiteral("toggleInspectors");
    inspector.key = QStringLiteral("i");
    inspector.placement = MainWindowPartPlacement::Inspector;
    inspector.startsCollapsed = true;
    inspector.minimumWidth = 230;
    inspector.preferredWidth = 260;
    // The placeholder needs nothing from the window, and with no state of its own it has no encode
    // or decode function.
    inspector.make = [](MainWindowController&) { return qv::Ref<qv::ViewController>(qv::make<InspectorPlaceController>()); };
    MainWindowParts::registerPart(inspector);

    MainWindowPart status;
    status.identifier = MainWindowStatusBarPart;
    status.title = qv::localizedString(QStringLiteral("Status Bar"));
    status.placement = MainWindowPartPlacement::StatusBar;
    // No state functions here either: the count is taken afresh from the project.
    status.make = [](MainWindowController& window) { return qv::Ref<qv::ViewController>(qv::make<WordCountPlacardController>(window)); };
    MainWindowParts::registerPart(status);
}
