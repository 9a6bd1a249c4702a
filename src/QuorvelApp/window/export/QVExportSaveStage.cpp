/*
 * Chooses a folder chooser or a save panel according to what the controller wants, and runs the
 * export inside that panel's response handler. The handler holds its own reference to the
 * controller and frees the panel once the export has returned. Cancelling, a failed export and a
 * success whose window has gone report straight to the completion, while a success with the window
 * still there reports through the controller's result presentation.
 */
#include "QuorvelApp/window/export/QVExportSaveStage.h"

#include "QuorvelApp/window/export/QXExportController.h"

#include "QVRDF/RDFConstants.h"
#include "QVWP/actions/QVActionRegistry.h"

#include "platform/foundation/ErrorCases.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/panels/SavePanel.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace QVExportSaveStage {

namespace {

// The panel goes after its own handling has returned.
void release(qv::SavePanel* panel)
{
    // A nested event loop would also deliver this queued call, so release must come after any work
    // that may run one.
    QMetaObject::invokeMethod(
        qApp, [panel] { delete panel; }, Qt::QueuedConnection);
}

} // namespace

QStringList allowedFileTypes(const QXExportController& controller, quint64 exportTypeIndex, const QString& exportFormatExtension)
{
    if (controller.wantsDirectoryURL())
        return {};
    QString extension = exportFormatExtension;
    const QXExportController::Items items = controller.itemsToExport();
    // Only the last item decides, and only for export type 0. An icon URL ending in
    // /art/cover.png?v=2 is cut to its path first, so the suffix is png and the query does not
    // spoil it.
    if (exportTypeIndex == 0 && !items.isEmpty() && items.last()->resource().resourceType() == QVImageClass && exportFormatExtension != QStringLiteral("scriv"))
        extension = QFileInfo(QUrl(items.last()->resource().valueForKey(QStringLiteral("icon")).toString()).path()).suffix();
    const QString type = QVActionRegistry::UTIForExtension(extension);
    // An unknown extension gives an empty list, not a list holding one empty string.
    return type.isEmpty() ? QStringList() : QStringList { type };
}

void exportResourcesInWindow(QWidget* window, QXExportController& controller, quint64 exportTypeIndex, const QString& exportFormatExtension, Completion completion)
{
    // The handler copies this reference, which keeps the controller alive after this function has
    // returned.
    qv::Ref<QXExportController> retained(controller);
    const bool wantsFolder = controller.wantsDirectoryURL();
    qv::SavePanel* panel = nullptr;
    if (wantsFolder) {
        auto* chooser = new qv::OpenPanel;
        chooser->setCanChooseFiles(false);
        chooser->setCanChooseDirectories(true);
        chooser->setTitle(qv::localizedString(QStringLiteral("Choose a folder to export into")));
        panel = chooser;
    } else {
        panel = new qv::SavePanel;
        panel->setNameFieldLabel(qv::localizedString(QStringLiteral("Export As:")));
        if (const QString name = controller.preferredFilename(); !name.isNull())
            panel->setNameFieldStringValue(name);
        panel->setAllowedFileTypes(allowedFileTypes(controller, exportTypeIndex, exportFormatExtension));
    }
    panel->setCanCreateDirectories(true);
    panel->setPrompt(qv::localizedString(QStringLiteral("Export")));
    QPointer<QWidget> shownIn = window;
    panel->beginSheetModalForWindow(window, [panel, wantsFolder, retained, shownIn, completion = std::move(completion)](int response) {
        const QUrl url = panel->URL();
        // Starting as cancelled covers both a dismissed panel and a chosen URL that is not a local
        // file.
        qv::Result<void> done = qv::failure(qv::userCancelledError());
        if (response == qv::ModalResponseOK && url.isLocalFile()) {
            // The panel is let go only after the export: an export that shows its progress runs the event
            // loop, and the panel is still inside its own handling here.
            done = wantsFolder ? retained->exportToDirectory(url.toLocalFile()) : retained->exportToURL(url.toLocalFile());
            release(panel);
            if (done && shownIn) {
                // The completion now belongs to the presentation's callback, and the return below
                // keeps it from being called a second time.
                retained->presentExportResultInWindow(shownIn, [completion] {
                    if (completion)
                        completion({});
                });
                return;
            }
        } else {
            release(panel);
        }
        if (completion)
            completion(done);
    });
}

} // namespace QVExportSaveStage
