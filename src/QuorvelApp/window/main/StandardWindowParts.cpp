// The parts every project window has: the sidebar, the editing area, the inspector column (the inspector
// panel), and in the status bar the placards of the shown editor and the project's word count.

#include "QuorvelApp/window/main/MainWindowPart.h"

#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/window/inspectors/QXTextStyleToolbar.h"
#include "QuorvelApp/window/main/EditingAreaController.h"
#include "QuorvelApp/window/main/MainWindowController.h"
#include "QuorvelApp/window/main/MainWindowPlacards.h"
#include "QuorvelApp/window/main/ProjectSidebarController.h"

#include "QVAppKit/window/inspectors/QXInspectorController.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"
#include "QVAppKit/views/workspace/QXViewController.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/responder/Application.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The placards of the editor shown in the active pane (the bar follows the panes of its window; the
// window hosts it with the project's own placards), the text editor's style picker, and a button that
// shows and hides the inspector column.
class EditorStatusController final : public qv::ViewController {
public:
    explicit EditorStatusController(MainWindowController& window)
        : m_window(&window) { }

protected:
    void loadView() override
    {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* styles = new QXTextStyleToolbar; // the text editor's style picker
        layout->addWidget(styles);
        auto* bar = new QXToolbarStatusView;
        bar->setObjectName(QStringLiteral("editorStatusView"));
        if (MainWindowController* window = m_window.get()) {
            bar->setHost(window, &window->placards());
            // Null: the window shows nothing, and neither keeps the text it showed.
            window->paneDidShowController().connect(this, [styles = QPointer(styles), bar = QPointer(bar)](QXViewController* shown) {
                if (styles)
                    styles->didShowController(shown);
                if (bar && shown)
                    bar->didShowController(shown);
                else if (bar)
                    bar->didShowNothing();
            });
        }
        // Room for the Tab/Return placard's names beside the others, yet never a window wider than a small
        // screen: below this the placards share what the row has.
        bar->setMinimumWidth(420);
        layout->addWidget(bar, 1);
        auto* inspectors = new QToolButton;
        inspectors->setObjectName(QStringLiteral("inspectorsButton"));
        inspectors->setText(qv::localizedString(QStringLiteral("Inspector")));
        inspectors->setToolTip(qv::localizedString(QStringLiteral("Show or hide the inspectors")));
        inspectors->setAutoRaise(true);
        QObject::connect(inspectors, &QToolButton::clicked, inspectors, [inspectors] {
            // The window answers it whenever it has an inspector column; nothing else to do when not.
            static_cast<void>(qv::Application::shared().sendAction(QStringLiteral("toggleInspectors"), nullptr, inspectors));
        });
        layout->addWidget(inspectors);
        setView(row);
    }

private:
    qv::WeakPtr<MainWindowController> m_window;
};

// The project's word count at the foot of the window, kept up to date as the writer types.
class WordCountPlacardController final : public qv::ViewController {
public:
    explicit WordCountPlacardController(MainWindowController& window)
        : m_window(&window) { }
    ~WordCountPlacardController() override { qv::NotificationCenter::defaultCenter().removeObserver(this); }

protected:
    void loadView() override
    {
        m_label = new QLabel;
        m_label->setObjectName(QStringLiteral("projectWordCountPlacard"));
        setView(m_label);
        QuorvelDocument* project = m_window.get() ? m_window.get()->quorvelDocument() : nullptr;
        if (project)
            qv::NotificationCenter::defaultCenter().addObserver(this, QXDocumentDidChangeWordCountNotification, project, [this](const qv::Notification&) { update(); });
        update();
    }

private:
    void update()
    {
        QuorvelDocument* project = m_window.get() ? m_window.get()->quorvelDocument() : nullptr;
        const qint64 words = project && project->model() ? project->sessions().projectSession()->wordCount() : 0;
        m_label->setText(qv::localizedString(QStringLiteral("%1 total words")).arg(words));
    }

    qv::WeakPtr<MainWindowController> m_window;
    QPointer<QLabel> m_label;
};

} // namespace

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
    sidebar.encodeState = [](qv::ViewController& part, qv::ValueDictionary& node) { static_cast<ProjectSidebarController&>(part).encodeWorkspace(node); };
    sidebar.decodeState = [](qv::ViewController& part, const qv::ValueDictionary& node) { static_cast<ProjectSidebarController&>(part).decodeWorkspace(node); };
    MainWindowParts::registerPart(sidebar);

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
    inspector.make = [](MainWindowController& window) {
        qv::Ref<QXInspectorController> panel = qv::make<QXInspectorController>();
        window.paneDidShowController().connect(panel.ptr(), [target = panel.ptr()](QXViewController* shown) {
            if (shown)
                target->didShowController(shown);
            else
                target->didShowNothing();
        });
        return qv::Ref<qv::ViewController>(panel);
    };
    MainWindowParts::registerPart(inspector);

    MainWindowPart editorStatus;
    editorStatus.identifier = QStringLiteral("editorStatus");
    editorStatus.title = qv::localizedString(QStringLiteral("Status Bar"));
    editorStatus.placement = MainWindowPartPlacement::StatusBar;
    editorStatus.make = [](MainWindowController& window) { return qv::Ref<qv::ViewController>(qv::make<EditorStatusController>(window)); };
    MainWindowParts::registerPart(editorStatus);

    MainWindowPart status;
    status.identifier = MainWindowStatusBarPart;
    status.title = qv::localizedString(QStringLiteral("Status Bar"));
    status.placement = MainWindowPartPlacement::StatusBar;
    status.make = [](MainWindowController& window) { return qv::Ref<qv::ViewController>(qv::make<WordCountPlacardController>(window)); };
    MainWindowParts::registerPart(status);
}
