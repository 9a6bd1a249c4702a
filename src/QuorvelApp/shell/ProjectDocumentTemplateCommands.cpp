// The File menu's template commands: a new project from a template, and the main window's project saved
// as a template of the user's (a copy of the project and its description beside it).

#include "QuorvelApp/shell/ProjectDocumentCommands.h"

#include "QuorvelApp/document/QuorvelDocument.h"
#include "QuorvelApp/templates/QXSaveAsTemplateController.h"
#include "QuorvelApp/templates/QXTemplateController.h"
#include "QuorvelApp/window/MainWindowController.h"

#include "QVAppKit/project/documents/QVDocumentController.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/window/Window.h"

#include <QFileInfo>

// Null when there is no main window or when its controller is not a project window's.
MainWindowController* ProjectDocumentCommands::mainProjectWindow()
{
    qv::Window* window = qv::Application::shared().mainWindow();
    return window ? dynamic_cast<MainWindowController*>(window->windowController()) : nullptr;
}

// Returns with the chooser still open; the choice arrives later through its finished signal. The
// chooser deletes itself on closing, so callers must not hold on to the pointer after that.
QXTemplateController* ProjectDocumentCommands::newProjectFromTemplate()
{
    auto* chooser = new QXTemplateController;
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setMode(0);
    QObject::connect(chooser, &QDialog::finished, chooser, [this, chooser](int code) {
        // A chooser that ends without a template chose nothing.
        if (code == 1 && chooser->templateResource())
            static_cast<void>(makeProjectFromTemplate(*chooser->templateResource()));
    });
    chooser->open();
    return chooser;
}

// A blank record opens an untitled document, any other record opens the file at its path as a
// template. On failure the error has already been presented when false is returned.
bool ProjectDocumentCommands::makeProjectFromTemplate(const TemplateRecord& record)
{
    qv::Error error;
    QVDocumentController& controller = QVDocumentController::shared();
    const bool made = record.isBlankProject() ? bool(controller.openUntitledDocumentAndDisplay(true, &error))
                                              : bool(controller.openDocumentFromTemplate(QUrl::fromLocalFile(record.path), true, &error));
    if (!made)
        presentError(error);
    return made;
}

// Null when the main window has no project. Otherwise the sheet is already showing on return, and
// it is deleted after its end handler has run.
QXSaveAsTemplateController* ProjectDocumentCommands::saveAsTemplate()
{
    MainWindowController* window = mainProjectWindow();
    if (!window || !window->quorvelDocument())
        return nullptr;
    auto* sheet = new QXSaveAsTemplateController(window->window());
    // Only the last suffix is cut: "My.Novel.quorv" suggests "My.Novel".
    sheet->setTitle(QFileInfo(window->quorvelDocument()->displayName()).completeBaseName());
    // The window may be gone by the time the sheet ends; the weak pointer is then null and no
    // template is written.
    qv::WeakPtr<MainWindowController> weakWindow(window);
    qv::beginSheet(window->window(), sheet, [this, sheet, weakWindow](int code) {
        if (code == 1 && weakWindow.get())
            writeProjectTemplate(*weakWindow.get(), sheet->destinationURL(), sheet->templateMetadata());
        // Deletion waits for the event loop, since the sheet's own end handler is still running
        // and has just read its values.
        sheet->deleteLater();
    });
    return sheet;
}

// Saves the copy first and writes its description only once that has succeeded, so a failed save
// leaves no new description behind. The callback holds its own copies of the destination and
// metadata, because it may run after this method has returned.
void ProjectDocumentCommands::writeProjectTemplate(MainWindowController& window, const QUrl& destination, const qv::ValueDictionary& metadata)
{
    QuorvelDocument* project = window.quorvelDocument();
    if (!project)
        return;
    // A copy is saved; the project itself stays where it is.
    project->saveToURL(destination, QVProjectDocumentType, qv::SaveOperationType::SaveTo, [this, destination, metadata](const std::optional<qv::Error>& error) {
        if (error) {
            presentError(*error);
            return;
        }
        const QFileInfo info(destination.toLocalFile());
        const qv::Result<QByteArray> data = qv::PropertyListSerialization::dataWithPropertyList(metadata, qv::PropertyListFormat::Xml);
        // The description sits beside the copy under the same base name: /t/Novel.quorv gets
        // /t/Novel.plist. A failed serialization is passed on as a failed write, so the one check
        // below reports both.
        const qv::Result<void> written = data ? qv::AtomicFile::write(info.path() + u'/' + info.completeBaseName() + QStringLiteral(".plist"), *data)
                                              : qv::Result<void>(std::unexpected(data.error()));
        if (!written)
            presentError(written.error());
    });
}
