#pragma once

// What the edition export tests share: a project with flat items of given kinds, their export items (all
// checked) and the titles of an arranged list.

#include "../document/ProjectTestSupport.h"

#include "QuorvelApp/model/export/ProjectExport.h"
#include "QuorvelApp/window/export/QXExportController.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include <gtest/gtest.h>

namespace editiontest {

class EditionFixture : public ::testing::Test {
protected:
    projecttest::DataHome home;
    qv::Ref<QuorvelDocument> document = projecttest::makeEmptyProject<QuorvelDocument>(QStringLiteral("Tide"));
    qv::Ref<RDFResource> root = document->model()->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);

    // Items of the root, each with a file of its own in the working copy.
    QList<qv::Ref<QXExportItem>> makeItems(const QStringList& titles, const QString& type = QVNoteClass)
    {
        QList<qv::Ref<QXExportItem>> items;
        for (const QString& title : titles) {
            const QString uri = RDFResource::URIForPath(document->temporaryDirectory() + QStringLiteral("/items/") + title + (type == QVImageClass ? QStringLiteral(".png") : QStringLiteral(".xml")));
            qv::Ref<RDFResource> resource = document->model()->createResource(uri, type);
            resource->setTitle(title);
            root->addItem(resource);
            qv::Ref<QXExportItem> item = ProjectExport::of(*document).exportItemForResource(*resource);
            item->setSelectionState(QXExportItem::On);
            items.append(item);
        }
        return items;
    }

    static QStringList titles(const QList<qv::Ref<QXExportItem>>& items)
    {
        QStringList result;
        for (const qv::Ref<QXExportItem>& item : items)
            result.append(item->title());
        return result;
    }
};

} // namespace editiontest
