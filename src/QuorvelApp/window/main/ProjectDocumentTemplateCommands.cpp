// The File menu's template commands: a new project from a template, and the main window's project saved
// as a template of the user's: the text shown in the current editor as a text-file template, or the
// project (a copy of it, or a book template made in the export panel), each with its description beside it.

#include "QuorvelApp/window/main/ProjectDocumentCommands.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/window/templates/QXSaveAsTemplateController.h"
#include "QuorvelApp/editors/templates/QXTemplateController.h"
#include "QuorvelApp/model/templates/TemplateFiles.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/window/main/MainWindowController.h"
#include "QuorvelApp/window/main/ProjectExportCommands.h"

#include "QVAppKit/views/workspace/QXViewController.h"
#include "QVAppKit/model/documents/QVDocumentController.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerClient.h"
#include "QVRDF/RDFNote.h"

#include "platform/ui/panels/Sheet.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/window/Window.h"

#include <QApplication>
#include <QFileInfo>

// Null when no window is main, and also when the main window belongs to another kind of
// controller, such as a panel's; callers must expect both.
MainWindowController* ProjectDocumentCommands::mainProjectWindow()
{
    qv::Window* window = qv::Application::shared().mainWindow();
    return window ? dynamic_cast<MainWindowController*>(window->windowController()) : nullptr;
}

// The chooser frees itself once closed, so the returned pointer is good only until then. The
// chooser is also the context of the connection, which ends with it. Qt defers the deletion, so
// the handler can still read the chosen template from it.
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

// The record's path is read only when the record is not the blank project. The result tells the
// caller whether a project was made; the error has been presented by then.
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

namespace {

// The text file shown in the window's current editor, or null.
qv::RefPtr<RDFResource> shownTextFile(MainWindowController& window)
{
    QXHistoryViewController* pane = window.currentEditor();
    QXViewController* controller = pane ? pane->selectedViewController() : nullptr;
    const qv::RefPtr<RDFResource> shown(controller ? controller->representedObject().object<RDFResource>() : nullptr);
    return shown && ProjectItemTypes::resourceIsStyledTextObject(shown.get()) ? shown : nullptr;
}

} // namespace

QXSaveAsTemplateController* ProjectDocumentCommands::saveAsTemplate()
{
    MainWindowController* window = mainProjectWindow();
    if (!window)
        return nullptr;
    // The text shown in the current editor may become a text-file template; otherwise the project.
    return saveAsTemplate(*window, shownTextFile(*window));
}

QXSaveAsTemplateController* ProjectDocumentCommands::saveAsTemplate(MainWindowController& window, const qv::RefPtr<RDFResource>& item)
{
    if (!window.quorvelDocument())
        return nullptr;
    QuorvelDocument& project = *window.quorvelDocument();
    const qv::RefPtr<RDFResource> text = item && ProjectItemTypes::resourceIsStyledTextObject(item.get()) ? item : nullptr;
    // An item can be a text by type and still have no text object here; the sheet then offers the
    // project, as it does for no item.
    const qv::RefPtr<QXStyledTextObject> textObject = text ? project.textObjects().styledTextObjectForURL(text->URL()) : nullptr;
    auto* sheet = new QXSaveAsTemplateController(window.window());
    const QString projectTitle = QFileInfo(project.displayName()).completeBaseName();
    if (textObject) {
        sheet->setTitle(text->title());
        sheet->setCanSaveTextFileTemplate(true);
        // Texts that are not an RDFNote have no outline setting to pass on, so the cast fails and
        // the outline is off.
        const auto* note = dynamic_cast<const RDFNote*>(text.get());
        sheet->setShowOutline(note && note->showOutline());
        sheet->setCategory(textObject->isScreenplay() ? 2 : 1);
    } else {
        sheet->setTitle(projectTitle);
    }
    // The sheet is answered after this method has returned, so the window is held weakly and may
    // be gone by then. The text object is held by reference count, which keeps it alive until the
    // answer, whatever the editor shows meanwhile.
    qv::WeakPtr<MainWindowController> weakWindow(&window);
    qv::beginSheet(window.window(), sheet, [this, sheet, weakWindow, textObject, projectTitle](int code) {
        // The answers are copied out before the sheet is given up. It is released before the
        // checks below, so a cancelled sheet, or one whose window has gone, is freed too;
        // deleteLater() is needed since the sheet's own end is still being handled.
        const QUrl destination = sheet->destinationURL();
        const qv::ValueDictionary metadata = sheet->templateMetadata();
        const int type = sheet->templateType();
        sheet->deleteLater();
        MainWindowController* shownIn = weakWindow.get();
        if (code != 1 || !shownIn || !shownIn->quorvelDocument())
            return;
        // The text is tested along with the type: without a text object, a text-file answer goes
        // on to the last branch and saves the project.
        if (type == QXSaveAsTemplateController::TextFileTemplate && textObject) {
            writeTextTemplate(*shownIn->quorvelDocument(), *textObject, destination, metadata);
        } else if (type == QXSaveAsTemplateController::BookTemplate) {
            // The export panel makes the book template, once this sheet has left the window.
            const QString description = metadata.value(QStringLiteral("description")).toString();
            // Queued, so it runs from the event loop after this callback has returned. The window
            // can close in between, hence the second look at the weak pointer.
            QMetaObject::invokeMethod(
                qApp, [weakWindow, destination, description] {
                    if (MainWindowController* window = weakWindow.get())
                        ProjectExportCommands::exportProjectAsBookTemplate(*window, destination.toLocalFile(), description);
                },
                Qt::QueuedConnection);
        } else {
            writeProjectTemplate(*shownIn, destination, metadata);
        }
    });
    return sheet;
}

// The description is written only after the text, so a failed text leaves no description without
// its template. If the description fails, the text stays at the destination and the error is
// presented.
void ProjectDocumentCommands::writeTextTemplate(QuorvelDocument& project, QXStyledTextObject& text, const QUrl& destination, const qv::ValueDictionary& metadata)
{
    qv::Error error;
    if (!project.textObjects().writeStyledTextObject(text, destination, &error)) {
        presentError(error);
        return;
    }
    if (const qv::Result<void> written = TemplateFiles::writeSidecar(destination.toLocalFile(), metadata); !written)
        presentError(written.error());
}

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
        if (const qv::Result<void> written = TemplateFiles::writeSidecar(destination.toLocalFile(), metadata); !written)
            presentError(written.error());
    });
}
