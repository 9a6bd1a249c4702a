#include "QuorvelApp/window/fullscreen/FullScreenTools.h"

#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/window/main/MainWindowController.h"

#include "QVWP/sessions/QXSession.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/timers/Timer.h"
#include "platform/ui/window/Window.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace {

// How often the pointer is looked at while the window is in full screen, in seconds.
constexpr double PointerInterval = 0.15;

// Calls back when the watched window moves or changes size.
class FrameWatcher : public QObject {
public:
    FrameWatcher(QWidget& watched, std::function<void()> changed)
        : QObject(&watched)
        , m_changed(std::move(changed))
    {
        watched.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            m_changed();
        return false;
    }

private:
    std::function<void()> m_changed;
};

} // namespace

FullScreenTools::FullScreenTools(MainWindowController& window)
    : m_window(window)
{
}

FullScreenTools::~FullScreenTools()
{
    delete m_frameWatcher.data();
    if (qv::Timer* timer = m_pointerTimer.get())
        timer->invalidate();
}

QWidget* FullScreenTools::makePanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("fullScreenToolPanel"));
    panel->setAutoFillBackground(true);
    panel->setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(12, 6, 12, 6);
    const struct {
        const char* title;
        const char* action;
        const char* name;
    } buttons[] = {
        { "Project", "toggleProjectView", "toggleProjectViewButton" },
        { "Inspectors", "toggleInspectors", "toggleInspectorsButton" },
        { "Exit Full Screen", "toggleFullScreen", "exitFullScreenButton" },
    };
    for (const auto& entry : buttons) {
        auto* button = new QPushButton(qv::localizedString(QString::fromUtf8(entry.title)), panel);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setFocusPolicy(Qt::NoFocus);
        const QString action = QString::fromLatin1(entry.action);
        QObject::connect(button, &QPushButton::clicked, button, [this, action, button] { sendToWindow(action, button); });
        row->addWidget(button);
    }
    m_wordCount = new QLabel(panel);
    m_wordCount->setObjectName(QStringLiteral("fullScreenWordCount"));
    row->addSpacing(12);
    row->addWidget(m_wordCount);
    row->activate();
    // A fixed size: the panel's frames are computed from it before it is first shown.
    panel->setFixedSize(std::max(panel->sizeHint().width(), 420), panel->sizeHint().height());
    return panel;
}

void FullScreenTools::sendToWindow(const QString& action, QObject* sender)
{
    // The panel is a window of its own: the command goes to the project window's chain.
    qv::Window* window = m_window.window();
    if (qv::Responder* target = qv::Application::shared().targetForAction(action, window))
        qv::Application::shared().sendAction(action, target, sender);
}

void FullScreenTools::updateWordCount()
{
    QuorvelDocument* document = m_window.quorvelDocument();
    if (!m_wordCount || !document)
        return;
    const qint64 words = document->sessions().projectSession()->endWordCount();
    m_wordCount->setText((words == 1 ? qv::localizedString(QStringLiteral("%1 word")) : qv::localizedString(QStringLiteral("%1 words"))).arg(QLocale().toString(words)));
}

void FullScreenTools::windowDidEnterFullScreen()
{
    qv::Window* window = m_window.window();
    if (!window || m_controller)
        return;
    m_controller = qv::make<QXFullScreenToolController>(makePanel());
    m_controller->setScreenEdge(QXFullScreenToolController::TopEdge);
    m_controller->setAutoHide(true);
    // The panel counts this window's project.
    if (QuorvelDocument* document = m_window.quorvelDocument()) {
        document->wordCountChanged().disconnect(m_listening.ptr());
        document->wordCountChanged().connect(m_listening.ptr(), [this](qint64, bool) { updateWordCount(); });
    }
    updateWordCount();
    m_controller->addToWindow(*window, false);
    // The desktop sizes the window to the screen after it says it is in full screen: the panel keeps to
    // the edge of the window as it is now.
    m_frameWatcher = new FrameWatcher(*window, [this] {
        if (QWidget* panel = m_controller ? m_controller->window() : nullptr)
            m_controller->setFrame(panel->isHidden() ? m_controller->outFrame() : m_controller->inFrame());
    });
    // Shown once on entering, so the writer sees where the tools are; it stays until the pointer moves.
    m_lastPointer = window->mapFromGlobal(QCursor::pos());
    m_controller->animateIn();
    qv::Ref<qv::Timer> timer = qv::Timer::scheduledTimer(PointerInterval, true, [this](qv::Timer&) {
        if (qv::Window* shown = m_window.window())
            pointerDidMove(shown->mapFromGlobal(QCursor::pos()));
    });
    m_pointerTimer = qv::WeakPtr<qv::Timer>(timer.ptr());
}

void FullScreenTools::windowDidExitFullScreen()
{
    if (qv::Timer* timer = m_pointerTimer.get())
        timer->invalidate();
    m_pointerTimer = {};
    m_lastPointer = { -1, -1 };
    delete m_frameWatcher.data();
    if (!m_controller)
        return;
    // The panel may be the sender of the very command that left full screen (its Exit button): it is
    // hidden now and goes, with its controller, once that command is over.
    m_controller->removeFromWindow();
    if (QWidget* panel = m_controller->window())
        panel->hide();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [leaving = std::move(m_controller)] {}, Qt::QueuedConnection);
    m_controller = nullptr;
}

void FullScreenTools::pointerDidMove(const QPoint& point)
{
    qv::Window* window = m_window.window();
    if (!m_controller || !window || point == m_lastPointer)
        return;
    m_lastPointer = point;
    const bool visible = m_controller->isVisible();
    const QRect area = m_controller->trackingRectForViewVisibility(visible, window->rect());
    m_controller->setTrackingArea(area);
    if (!visible && area.contains(point))
        m_controller->animateIn();
    else if (visible && m_controller->autoHide() && area.contains(point))
        m_controller->animateOut();
}

void FullScreenTools::toggle()
{
    if (m_controller)
        m_controller->toggleWindow();
}

bool FullScreenTools::validateMenuItem(qv::MenuItem& item, bool& enabled) const
{
    if (item.action() != FullScreenToolsToggleAction)
        return false;
    const bool shown = m_controller && m_controller->isVisible();
    item.setTitle(shown ? qv::localizedString(QStringLiteral("Hide Full Screen Tools")) : qv::localizedString(QStringLiteral("Show Full Screen Tools")));
    enabled = bool(m_controller);
    return true;
}
