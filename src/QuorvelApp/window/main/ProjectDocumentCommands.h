#pragma once

// The File menu's commands that need no open project: New Project, Open…, the Open Recent menu and its
// Clear Menu. They reach the project documents through the document controller, which shows each
// document in its project window (ProjectWindows): opening a project already open brings its window
// forward. A project that cannot be opened is not touched; an alert says why. It sits at the end of every
// responder chain, after the application's delegate. Main thread only.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/panels/PrintPanel.h"
#include "platform/ui/responder/Responder.h"

#include <QUrl>

#include <functional>
#include <memory>

class MainWindowController;
class QuorvelDocument;
class QXStyledTextObject;
class QDialog;
class QMenuBar;
class RDFResource;
class QXSaveAsTemplateController;
class QXTemplateController;
struct TemplateRecord;

class ProjectDocumentCommands final : public qv::Object, public qv::Responder, public qv::MenuDelegate {
public:
    ProjectDocumentCommands();
    ~ProjectDocumentCommands() override;

    // Shows documents in their project windows and runs the open panel for the document controller.
    void install();
    // The menu bar's Open Recent menu lists the recent projects each time it opens.
    void installRecentDocumentsMenu(QMenuBar& bar);

    // A new project: from the template chosen in the General preferences when there is one, else blank.
    void newDocument();
    // File > New Project from Template…: the template chooser; the chosen template makes the project.
    // Answers the chooser (it runs on its own, window-modal).
    QXTemplateController* newProjectFromTemplate();
    // A new untitled project from the template (the blank one is made); failures go to the presenter.
    bool makeProjectFromTemplate(const TemplateRecord& record);
    // File > Save as Template…: the text shown in the main window's current editor, or its project, as a
    // template of the user's. Answers the sheet.
    QXSaveAsTemplateController* saveAsTemplate();
    // The same for the window's item: a text becomes a text-file template (the sheet offers the project
    // too); any other item, or none, offers the project. Answers the sheet.
    QXSaveAsTemplateController* saveAsTemplate(MainWindowController& window, const qv::RefPtr<RDFResource>& item);
    // File > Page Setup…: the main project window's paper, orientation and margins, kept in the project
    // (which is then edited). Answers the panel's dialog.
    QDialog* runPageLayout();
    // The open panel (a dialog of the desktop); the chosen files open. False when the user cancelled.
    bool runOpenPanel();
    // Opens the project; an error goes to an alert (on the window the request came from, if any).
    void openURL(const QUrl& url);

    // Where failures are shown: by default an alert; tests listen here.
    using ErrorPresenter = std::function<void(const qv::Error& error)>;
    void setErrorPresenter(ErrorPresenter presenter) { m_presentError = std::move(presenter); }

    void menuNeedsUpdate(qv::Menu& menu) override;
    bool validateMenuItem(qv::MenuItem& item) override;
    QString className() const override { return QStringLiteral("ProjectDocumentCommands"); }

private:
    void presentError(const qv::Error& error);
    // The project window that is main, or null.
    static MainWindowController* mainProjectWindow();
    // Saves a copy of the project as a template, then its description beside it.
    void writeProjectTemplate(MainWindowController& window, const QUrl& destination, const qv::ValueDictionary& metadata);
    // Writes the text in the native text format, then its description beside it.
    void writeTextTemplate(QuorvelDocument& project, QXStyledTextObject& text, const QUrl& destination, const qv::ValueDictionary& metadata);

    ErrorPresenter m_presentError;
    // The page set-up shown, kept until the next one (or the commands) go.
    std::unique_ptr<qv::PageLayoutPanel> m_pageLayout;
};
