#pragma once

// The outline of the project trash ("urn:quorvel:trash") under the sidebar. Items dragged out of it into
// the project move (never copy); the delete keys delete nothing here. Emptying the trash asks first, then
// sends the document's `trashWillEmpty` (every item below the trash, each container after its contents)
// so that holders of those items let go, deletes each item with its file
// and every statement that names it, clears the undo history and marks the project edited.
//
//     auto trash = qv::make<QXProjectTrashController>(*document);  // shows the document's trash
//     sidebarSplitter->addWidget(trash->view());
//
// The window forwards its Empty Trash command here (action "emptyTrash"). Main thread only.

#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"

class QXProjectTrashController final : public QXProjectOutlineController {
public:
    explicit QXProjectTrashController(QuorvelDocument& document);

    // Asks, then empties the trash (the answer comes through `completeEmptyTrash`).
    void emptyTrash();
    void completeEmptyTrash(int returnCode);
    // Every item below the container, each container after its contents; a container met again (a
    // folder that holds itself) is not walked twice.
    static void recursiveGatherItemsInContainer(const RDFResource& container, RDFResourceList& array);
    void recursiveDeleteAllItemsInContainer(RDFResource* container);

    bool doDelete() override { return true; }
    bool validateMenuItem(qv::MenuItem& item) override;

    QString className() const override { return QStringLiteral("QXProjectTrashController"); }

protected:
    void viewDidLoad() override;
};
