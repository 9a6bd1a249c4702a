#pragma once

// A project's named workspaces: saved arrangements of its window (frame, columns, splits, what each pane
// shows and how, full screen), each with a name and a thumbnail picture, kept in the project's working
// copy so they travel inside the project file: "settings/workspaces.plist" (a list of workspace
// dictionaries, each thumbnail stored relative to that file) and the PNGs of "thumbnails"
// ("workspace.png", then "workspace-1.png", ...). The list is read on first use (and again when a revert
// reads the project into a new working copy) and written at every save; changing it does not mark the
// project edited.
//
// The file is the user's: a thumbnail path that leads outside the thumbnails folder is dropped, a file
// that cannot be read gives an empty list (with a warning), and a workspace without windows only sets
// full screen.

#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"
#include "QuorvelApp/window/workspaces/SavedWorkspace.h"

#include "platform/foundation/Value.h"

#include <QImage>

class MainWindowController;
class QuorvelDocument;

inline const QString QXWorkspacesFileName = QStringLiteral("workspaces.plist");

class ProjectWorkspaces final : public QuorvelDocumentComponent {
public:
    static inline const QString NameKey = QStringLiteral("name");
    static inline const QString ThumbnailPathKey = QStringLiteral("thumbnailPath");
    static inline const QString WindowsKey = SavedWorkspace::WindowsKey;
    static inline const QString FullScreenKey = QStringLiteral("isFullScreen");

    explicit ProjectWorkspaces(QuorvelDocument& document);
    // The project's workspaces component, added the first time it is asked for.
    static ProjectWorkspaces& of(QuorvelDocument& document);

    QString workspacesPath() const;
    QString thumbnailDirectory() const;

    // The named workspaces, thumbnails as absolute paths.
    const QList<qv::ValueDictionary>& workspaces();
    // Observers hear every change of the list.
    void setWorkspacesChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    // The arrangement of the project's windows (the given one when the project has none registered): one
    // window dictionary per window, the first window's full screen, and a thumbnail of the first window
    // written into the thumbnails folder when asked.
    qv::ValueDictionary encodeWorkspace(MainWindowController& window, bool includeThumbnail);
    // Applies a workspace: the open windows take the saved ones in order, windows beyond them close and
    // windows missing open, up to `MaximumWindows` (the rest are dropped with a warning); entries that are
    // not dictionaries are skipped. Without "windows" only full screen is set. A list without a usable
    // window changes nothing and answers false, so the project never loses its last window here.
    [[nodiscard]] bool decodeWorkspace(MainWindowController& window, const qv::ValueDictionary& workspace);
    static constexpr qsizetype MaximumWindows = SavedWorkspace::MaximumWindows;

    // The window's arrangement appended as a new workspace named "New Workspace"; its index.
    qsizetype addWorkspace(MainWindowController& window);
    // Replaces the workspace by the window's arrangement, keeping its place and name; the old
    // thumbnail goes.
    void updateWorkspace(qsizetype index, MainWindowController& window);
    void renameWorkspace(qsizetype index, const QString& name);
    // Removes it; its thumbnail file goes unless `keepThumbnail`.
    void deleteWorkspace(qsizetype index, bool keepThumbnail = false);
    // Applies the workspace at the index; nothing for an index outside the list.
    void selectWorkspace(qsizetype index, MainWindowController& window);

    // A thumbnail of the window: 128 points high, on a canvas with room for its shadow.
    static QImage workspaceThumbnail(MainWindowController& window);
    // "workspace.png", else the first free "workspace-<n>.png" (n from 1 to 9999); empty when all are taken.
    static QString uniqueThumbnailName(const QString& folder);

    // The project was read (again, after a revert: into a new working copy): the list is read anew from
    // its file, thumbnails and all, so none names the working copy that went; observers hear it.
    void projectDidOpen() override;
    [[nodiscard]] bool willUpdateWorkingCopy(qv::Error* error) override;

private:
    QList<MainWindowController*> projectWindows(MainWindowController& window) const;
    void load();
    void changed();

    QuorvelDocument& m_document;
    std::optional<QList<qv::ValueDictionary>> m_workspaces;
    std::function<void()> m_changed;
};
