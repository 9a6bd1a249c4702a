#pragma once

// The layout of a project's window kept in the project: the window's workspace (frame, column widths,
// the sidebar's rows, what each pane shows with its selection) is written into the working copy's
// settings folder ("current-workspace.plist") at every save, and applied to the window when the project
// opens again. A file that cannot be read is passed over: the window opens as new.

#include "QuorvelApp/document/QuorvelDocumentComponent.h"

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
    // Applies the saved layout to the project's new window.
    static void restoreWindow(MainWindowController& window);

    const qv::ValueDictionary& savedWorkspace() const { return m_saved; }
    QString filePath() const;

    [[nodiscard]] bool willUpdateWorkingCopy(qv::Error* error) override;
    void projectDidOpen() override;

private:
    void read();

    QuorvelDocument& m_document;
    qv::ValueDictionary m_saved;
};
