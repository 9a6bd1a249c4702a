#pragma once

// Writes a new Scrivener package (a ".scriv" folder, version 1.5 layout) from a tree of binder items: the
// binder file named after the package, "Files/Docs" with one file per text or image (named by the item's
// number) and one links file per text with comments, "Files/version.txt", and the empty "ProjectNotes",
// "QuickLook", "Settings" and "Snapshots" folders.

#include "QXScrivenerBinder.h"

#include "platform/foundation/Error.h"

#include <QMap>

class QXScrivenerProject {
public:
    QXScrivenerProject();

    // The top-level items (draft "0", research "1", trash "2", each with its items) become the binder's;
    // every other item is numbered from 3 in depth-first order and its file renamed to match.
    bool importBinderItems(const QList<QXScrivenerBinderItem::Ptr>& items);
    // Writes the package at the folder URL, replacing nothing that exists there unless the whole write
    // succeeds.
    [[nodiscard]] bool saveToURL(const QUrl& url, qv::Error* error);

    // The package without its binder file.
    qv::Ref<qv::FileWrapper> fileWrapper() const;
    // File name to file of "Files/Docs".
    QMap<QString, qv::Ref<qv::FileWrapper>> documentFileWrappers() const;
    qv::Ref<qv::FileWrapper> version() const;

    QXScrivenerBinder& binder() { return m_binder; }
    const QXScrivenerBinderItem::Ptr& rootBinderItem() const { return m_rootBinderItem; }

private:
    void addFileWrapperForItem(const QXScrivenerBinderItem& item, QMap<QString, qv::Ref<qv::FileWrapper>>& files) const;

    QXScrivenerBinder m_binder;
    QXScrivenerBinderItem::Ptr m_rootBinderItem;
};
