#pragma once

// The step controller of export as a Scrivener project ("scriv"): the fully checked items become binder
// items of the package's "Research" folder (folders stay folders, texts and story sheets become RTF texts
// whose comments travel as "scrivcmt://" links and a links file, images are copied as they are), beside
// an empty "Draft" and "Trash". A partly checked folder is left out with everything below it. The
// package is written whole beside the destination and then moved into place (QXScrivenerProject). An
// item that gives nothing to write fails the export, named, before the package is written.
//
// Main thread only.

#include "QuorvelApp/window/export/QXExportController.h"

#include "QVWP/converters/scrivener/QXScrivenerBinderItem.h"

#include "platform/foundation/Error.h"

#include <QStringList>

class RDFResource;

class QXScrivenerExportController final : public QXExportController {
public:
    explicit QXScrivenerExportController(QuorvelDocument* document = nullptr);
    ~QXScrivenerExportController() override;

    QString preferredFilename() const override;
    // Writes the package; a destination without the extension "scriv" gets it.
    qv::Result<void> exportToURL(const QString& path) override;

    // Makes the three top-level folders afresh and fills "Research" with the checked items.
    void buildBinder();
    const QXScrivenerBinderItem::Ptr& draftFolder() const { return m_draftFolder; }
    const QXScrivenerBinderItem::Ptr& researchFolder() const { return m_researchFolder; }
    const QXScrivenerBinderItem::Ptr& trashFolder() const { return m_trashFolder; }

    QString className() const override { return QStringLiteral("QXScrivenerExportController"); }

private:
    QXScrivenerBinderItem::Ptr m_draftFolder;
    QXScrivenerBinderItem::Ptr m_researchFolder;
    QXScrivenerBinderItem::Ptr m_trashFolder;
    // Titles of the texts, sheets and images that gave nothing to write.
    QStringList m_unexported;

    void addBinderItemForExportItem(const QXExportItem& item, QXScrivenerBinderItem& parent);
    void initializeBinderItemFromTextResource(QXScrivenerBinderItem& binderItem, const RDFResource& resource);
    void initializeBinderItemFromImageResource(QXScrivenerBinderItem& binderItem, const RDFResource& resource);
};
