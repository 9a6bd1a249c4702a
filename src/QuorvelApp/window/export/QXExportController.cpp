/*
 * Turns the tree of exportable items into the flat list an export works on, and supplies the
 * answers a subclass falls back on. itemsToExport calls the virtual assembleItemsToExport, which
 * hands each accepted root to visit; currentSettings runs the same walk to record paths. The
 * document is held weakly, so its users must cope with null. Both export functions fail here, and
 * a subclass replaces the one that fits its kind of destination.
 */
#include "QuorvelApp/window/export/QXExportController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/export/ExportErrors.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"

QXExportController::QXExportController(QuorvelDocument* document)
    : m_document(document)
{
}

QXExportController::~QXExportController() = default;

QuorvelDocument* QXExportController::document() const
{
    return m_document.get();
}

qv::Ref<QXExportSettings> QXExportController::currentSettings() const
{
    qv::Ref<QXExportSettings> settings = qv::make<QXExportSettings>();
    QStringList paths;
    // With the document gone no relative path can be worked out, so the settings come back with an
    // empty list.
    if (QuorvelDocument* document = m_document.get()) {
        for (const qv::Ref<QXExportItem>& item : itemsToExport())
            paths.append(document->relativePathForResource(item->resource()));
    }
    settings->setProjectItems(paths);
    return settings;
}

qv::Result<void> QXExportController::exportToURL(const QString&)
{
    QV_ASSERT_PARAMETER(0);
    return qv::failure(ExportErrors::make(ExportErrors::UnsupportedDestination, qv::localizedString(QStringLiteral("Export failed.")),
        qv::localizedString(QStringLiteral("This format exports a folder of files, not a single file."))));
}

qv::Result<void> QXExportController::exportToDirectory(const QString&)
{
    return qv::failure(ExportErrors::make(ExportErrors::UnsupportedDestination, qv::localizedString(QStringLiteral("Export failed.")),
        qv::localizedString(QStringLiteral("This format exports a single file, not a folder of files."))));
}

QXExportController::Items QXExportController::assembleItemsToExport() const
{
    Items items;
    for (const qv::Ref<QXExportItem>& root : m_exportableItems) {
        // visit does not test the item it starts from, so the root is tested here.
        if (canExportItem(*root))
            visit(root, items);
    }
    return items;
}

// The checked leaves in the tree's order; the walk keeps its own stack, for a chain of folders may be as
// deep as its file is long.
void QXExportController::visit(const qv::Ref<QXExportItem>& top, Items& into) const
{
    QList<qv::Ref<QXExportItem>> pending { top };
    while (!pending.isEmpty()) {
        const qv::Ref<QXExportItem> item = pending.takeLast();
        // Only a leaf's own check mark counts; a folder's selection state is not consulted.
        if (item->isLeaf()) {
            if (item->selectionState() == QXExportItem::On)
                into.append(item);
            continue;
        }
        const auto& children = item->children();
        // Pushed in reverse because the stack is taken from its end: children A, B, C go on as C,
        // B, A, so A comes off first and its own children are handled before B.
        for (auto child = children.crbegin(); child != children.crend(); ++child) {
            if (canExportItem(**child))
                pending.append(*child);
        }
    }
}

void QXExportController::presentExportResultInWindow(QWidget*, std::function<void()> done)
{
    if (done)
        done();
}
