#pragma once

// The current workspace of a project: the arrangement of its windows (per window its frame, column
// widths, the sidebar's rows, what each pane shows with its selection; and full screen) is written into
// the working copy's settings folder ("current-workspace.plist", a workspace dictionary with "windows"
// and "isFullScreen") at every save, and applied when the project opens again. An older file holding a
// single window dictionary is read as a workspace of that one window. A file that cannot be read is
// passed over: the project opens as new, with its top folders expanded and its manuscript shown. Holding
// Alt alone while a project opens skips the saved workspace.

#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"

#include "platform/foundation/Value.h"

class MainWindowController;
class QuorvelDocument;

inline const QString QXCurrentWorkspaceFileName = QStringLiteral("current-workspace.plist");

class ProjectWindowLayout final : public QuorvelDocumentComponent {
public:
    // Reads the saved layout of the project's working copy, if any.
    explicit ProjectWindowLayout(QuorvelDocument& document);

    // The project's layout component, added the first time it is asked for.
    static ProjectWindowLayout& of(QuorvelDocument& document);
    // Arranges the project's first window as it opens: the saved workspace, or for a new project (or
    // one without a readable workspace) the expanded outline with the manuscript revealed and shown. A
    // project made from a template always takes the new project's way and is marked edited.
    static void setupWorkspace(MainWindowController& window);
    // Applies the program's default workspace; a beep when the program has none.
    static void revertToDefaultWorkspace(MainWindowController& window);
    // The program's default workspace; empty when missing or not a dictionary.
    static std::optional<qv::ValueDictionary> defaultWorkspace();

    const qv::ValueDictionary& savedWorkspace() const { return m_saved; }
    QString filePath() const;

    [[nodiscard]] bool willUpdateWorkingCopy(qv::Error* error) override;
    void projectDidOpen() override;

private:
    void read();
    static void showManuscript(MainWindowController& window, QuorvelDocument& project);

    QuorvelDocument& m_document;
    qv::ValueDictionary m_saved;
};
