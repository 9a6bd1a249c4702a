#pragma once

// The editing area of a project window: the editor panes, each showing one project item, and what each
// pane shows saved in the window's workspace (the item, the view mode and what its editor keeps to come
// back: selection and scroll position), so a project reopens where the writer left it.

#include "platform/foundation/Value.h"
#include "platform/ui/window/ViewController.h"

class MainWindowController;
class QuorvelDocument;
class QXHistoryViewController;

class EditingAreaController final : public qv::ViewController {
public:
    explicit EditingAreaController(MainWindowController& window);
    ~EditingAreaController() override;

    // The panes shown, in order.
    QList<QXHistoryViewController*> visiblePanes() const;

    void encodeWorkspace(qv::ValueDictionary& node) const;
    void decodeWorkspace(const qv::ValueDictionary& node);

    // One pane's own state: the item it shows, its mode and its editor's saved state. Items kept in files
    // of the project are written by their path inside it, since the project's folder differs from one
    // opening to the next.
    static qv::ValueDictionary paneWorkspace(QXHistoryViewController& pane, const QuorvelDocument& project);
    static void applyPaneWorkspace(QXHistoryViewController& pane, const qv::ValueDictionary& workspace, const QuorvelDocument& project);

    QString className() const override { return QStringLiteral("EditingAreaController"); }

protected:
    void loadView() override;

private:
    qv::WeakPtr<MainWindowController> m_window;
    QList<qv::Ref<QXHistoryViewController>> m_panes;
};
