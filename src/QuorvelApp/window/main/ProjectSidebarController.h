#pragma once

// The sidebar of a project window: the project outline above the project trash, in two rows whose
// divider the user drags; the trash row starts collapsed. Selecting an item in the outline shows it in
// the window's current pane (the window is the outline's host). Its workspace node keeps the rows' split
// and each outline's own state (its expanded rows). The trash's outline is made when its row first opens
// or the trash is asked for: a window opens without building a view nobody sees.

#include "QVAppKit/views/workspace/QXSplitView.h"
#include "platform/foundation/Value.h"
#include "platform/ui/window/ViewController.h"

#include <QPointer>

class MainWindowController;
class QXProjectOutlineController;
class QXProjectTrashController;
class RDFResource;

class ProjectSidebarController final : public qv::ViewController {
public:
    explicit ProjectSidebarController(MainWindowController& window);
    ~ProjectSidebarController() override;

    // The outline and trash controllers (their views are the two rows); made with the view. The trash's
    // view is made when its row first opens; trashInItsRow() makes it now, for work that needs its window.
    QXProjectOutlineController* outlineController() const { return m_outline.get(); }
    QXProjectTrashController* trashController() const { return m_trash.get(); }
    QXProjectTrashController* trashInItsRow();
    QXSplitView* rowsSplitView() const { return m_rows; }

    bool isTrashCollapsed() const;
    void setTrashCollapsed(bool collapsed);
    // Binds both outlines to the project's root and trash containers again (after a revert).
    void setupForDocument();
    void revealObject(RDFResource& resource);

    void encodeWorkspace(qv::ValueDictionary& node) const;
    void decodeWorkspace(const qv::ValueDictionary& node);

    QString className() const override { return QStringLiteral("ProjectSidebarController"); }

protected:
    void loadView() override;

private:
    // Puts the trash's view into its row, once.
    void placeTrash();

    qv::WeakPtr<MainWindowController> m_window;
    qv::RefPtr<QXProjectOutlineController> m_outline;
    qv::RefPtr<QXProjectTrashController> m_trash;
    QPointer<QXSplitView> m_rows;
    QPointer<QWidget> m_trashRow;
    bool m_trashPlaced { false };
};
