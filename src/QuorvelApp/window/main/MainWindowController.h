#pragma once

// The window of an open project. Three columns side by side, built from the declared window parts
// (MainWindowPart.h): the sidebar (the project outline over its trash), the editing area (editor panes
// that show one project item each) and the inspector column, with the status bar at the foot.
//
// The window is every pane's context: the display settings all panes share (zoom, zoom mode, page view
// mode, rulers, page guides, kept in the user defaults where the next window starts from), the sidebar
// reveal, and the saved state. It keeps the current editor (the pane that receives navigation), which
// follows the keyboard focus into panes and stays put when the focus goes to the sidebar or inspector.
//
// Its workspace (`encodeWorkspace`) is the window's frame, the column widths and each part's node; the
// project keeps it in its working copy and the window takes it back when the project opens again.
//
// The window belongs to its project: the document's commands (save, save as, duplicate, revert) are
// answered here, and closing the window closes the project, after asking about unsaved changes
// (MainWindowDocumentActions.cpp). Main thread only.

#include "QuorvelApp/window/main/MainWindowPart.h"
#include "QuorvelApp/editors/outline/QXProjectOutlineHost.h"

#include "QVAppKit/editors/pages/textpages/QVPageViewModeContext.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerContext.h"
#include "QVAppKit/views/workspace/QXSplitView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Signal.h"
#include "platform/foundation/Value.h"
#include "platform/ui/document/Document.h"
#include "platform/ui/window/WindowController.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class EditingAreaController;
class FullScreenTools;
class MainWindowPlacards;
class ProjectPaneDelegate;
class QVPageController;
class QXOpenQuicklyController;
class QXProjectOutlineController;
class QXTextController;
class QuorvelDocument;
class QXHistoryViewController;
class QXSplittableViewController;
class QXViewController;

class RDFResource;

// User defaults of the window-wide display settings.
inline const QString QVZoomFactorDefaultsKey = QStringLiteral("QVZoomFactor");
inline const QString QVZoomModeDefaultsKey = QStringLiteral("QVZoomMode");
inline const QString QVViewModeDefaultsKey = QStringLiteral("QVViewMode");
inline const QString QVRulerModeDefaultsKey = QStringLiteral("QVRulerMode");
inline const QString QVPageGuideModeDefaultsKey = QStringLiteral("QVPageGuideMode");
// Whether showing and hiding a sidebar grows and shrinks the window (absent: yes).
inline const QString QXTogglingSidebarsChangesWindowSizeKey = QStringLiteral("QXTogglingSidebarsChangesWindowSize");

// Identifiers of the standard parts, which are also the names of their workspace nodes.
inline const QString MainWindowSidebarPart = QStringLiteral("project");
inline const QString MainWindowEditingAreaPart = QStringLiteral("editorContainer");
inline const QString MainWindowInspectorPart = QStringLiteral("inspector");
inline const QString MainWindowStatusBarPart = QStringLiteral("statusBar");

class MainWindowController : public qv::WindowController,
                             public QXHistoryViewControllerContext,
                             public QVPageViewModeContext,
                             public QXProjectOutlineHost {
public:
    MainWindowController();
    ~MainWindowController() override;

    QuorvelDocument* quorvelDocument() const;
    // Binds the window to the project: the parts are made for it, the panes ask it for their items.
    void setDocument(qv::Document* document) override;
    // The pane delegate every pane of this window shares (answers nothing once the project is gone).
    ProjectPaneDelegate* paneDelegate() const { return m_paneDelegate.get(); }

    // Parts.
    qv::ViewController* partController(const QString& identifier) const;
    bool isPartCollapsed(const QString& identifier) const;
    // Sidebars may grow and shrink the window (`mayResizeWindow`, unless it is full screen).
    void setPartCollapsed(const QString& identifier, bool collapsed, bool mayResizeWindow = true);
    void togglePart(const QString& identifier);
    // The three-column split (sidebar, editing area, inspector), made with the window.
    QXSplitView* mainSplitView() const { return m_mainSplit; }
    bool inspectorVisible() const { return !isPartCollapsed(MainWindowInspectorPart); }
    static bool togglingSidebarsChangeWindowSize();

    // Panes.
    QXHistoryViewController* currentEditor() const;
    // Null, or a pane of this window; the pane becomes the active one.
    void setCurrentEditor(QXHistoryViewController* pane);
    // A new pane of this window (its context this window, its delegate the project).
    qv::Ref<QXHistoryViewController> newHistoryViewController();
    // The panes shown, in the editing area's order.
    QList<QXHistoryViewController*> visiblePanes() const;
    // The pane that holds the responder (itself or an ancestor view), or null.
    QXHistoryViewController* historyViewControllerEnclosingWidget(const QWidget* widget) const;
    // The innermost node of the editing area that holds the current pane (the root without one).
    QXSplittableViewController* activeSplittableViewController() const;
    // Shows the URL in the current pane (the first one when none is current); nothing without a pane.
    void navigate(const QUrl& url) override;
    void navigateResource(const RDFResource& resource);
    // Shows the URL in the first pane, in text mode, whichever pane is current.
    void navigateSearch(const QUrl& url) override;
    // The sidebar's "Save … as Template": File ▸ Save as Template… for that item (the File commands
    // along the responder chain answer it).
    void saveResourceAsFileTemplate(RDFResource& resource) override;
    // Open in New Window: a further window on this project showing the item.
    void openResourceInNewWindow(RDFResource& resource) override;
    // Whether closing this window closes the project (no other window shows it).
    bool isLastWindowOfProject() const;

    // Window-wide display settings; the setters write the user defaults. A change made in a text page
    // of this window (its scroll view's or page view's notice) comes back here, and every text shown
    // next in any pane of the window takes it; another window's pages change nothing here
    // (MainWindowDisplaySettings.cpp).
    double zoomFactor() const override { return m_zoomFactor; }
    void setZoomFactor(double factor) override;
    quint64 zoomMode() const override { return m_zoomMode; }
    void setZoomMode(quint64 mode);
    quint64 viewMode() const { return m_viewMode; }
    void setViewMode(quint64 mode);
    quint64 pageViewMode() const override { return m_viewMode; }
    bool isRulerVisible() const override { return m_rulerVisible; }
    void setRulerVisible(bool visible);
    bool pageGuidesVisible() const override { return m_pageGuidesVisible; }
    void setPageGuidesVisible(bool visible);
    double gridZoomFactor() const override { return 1.0; }
    void setGridZoomFactor(double) override { }
    void revealObjectInProjectPane(const qv::Value& object) override;
    void invalidateRestorableState() override;

    // Workspace.
    void encodeWorkspace(qv::ValueDictionary& workspace);
    void decodeWorkspace(const qv::ValueDictionary& workspace);
    // The node whose "identifier" is the given one, searched depth first through "subviews"; null when
    // none is.
    static const qv::ValueDictionary* itemWithIdentifier(const QString& identifier, const qv::ValueDictionary& node);
    // A main split state saved before the window had its inspector column ("2 a b") as three columns with
    // the inspector collapsed ("3 a b 225H"); other states unchanged.
    static QString mainSplitStateWithInspector(const QString& state);

    // Layouts of the editing area, item commands and their menu items (MainWindowMenuCommands.cpp).
    // Two panes side by side (`vertical`) or one above the other: the current one and the first other.
    void splitWorkspaceVertically(bool vertical);
    // Only the current pane stays (nothing while the area is not split).
    void singleViewWorkspace();
    // The texts chosen in the sidebar become one new text; the texts go to the trash.
    void mergeTextFiles();
    bool canMergeTextFiles() const;
    QXProjectOutlineController* projectOutlineController() const;
    EditingAreaController* editingArea() const;
    // File ▸ Print: the text shown in the current pane, through the print panel as a sheet; a beep
    // when the pane shows nothing printable.
    void printDocument();
    QVPageController* printableController() const;
    // File ▸ Open Quickly: the window's one open-quickly window over the project's items, made on first use.
    void openQuickly();
    QXOpenQuicklyController* openQuicklyController() const { return m_openQuickly.get(); }
    // The project's word-count and progress placards and the placard editor: the host of the window's
    // status bars (MainWindowPlacards.h).
    MainWindowPlacards& placards() const { return *m_placards; }
    // The inspector column's page: shown with the type when it shows another or none, hidden when it
    // shows this one (View ▸ File Info, View ▸ Format).
    void toggleInspectorOfType(quint64 type);
    bool inspectorShowsType(quint64 type) const;

    // Typed signals between the parts.
    qv::Signal<QXHistoryViewController*>& currentEditorChanged() { return m_currentEditorChanged; }
    qv::Signal<const QString&, bool>& partVisibilityChanged() { return m_partVisibilityChanged; }
    // A pane of this window showed a controller, or became or stopped being the active pane (the pane's
    // `didShowController`): the status bar, the style picker, the inspector and the toolbar follow it.
    qv::Signal<QXViewController*>& paneDidShowController() { return m_paneDidShowController; }
    // Sent with true as the window starts entering full screen and with false as it starts leaving it;
    // the window's panes follow it (and the controllers they show follow their pane).
    qv::Signal<bool>& fullScreenWillChange() { return m_fullScreenWillChange; }

    // The project's commands (MainWindowDocumentActions.cpp). The completions hear whether the project
    // was saved.
    using SaveCompletion = std::function<void(bool saved)>;
    void saveDocument(SaveCompletion completion);
    void saveDocumentAs(SaveCompletion completion);
    void duplicateDocument();
    void revertDocumentToSaved();
    // After the project was read again: the sidebar and panes take up the new model, texts shown from
    // the old working copy from the same place in the new one.
    void documentDidRevert(const QString& oldWorkingCopy);

    QString windowTitleForDocumentDisplayName(const QString& displayName) const override;
    bool windowShouldClose(qv::Window& window) override;
    void windowWillClose(qv::Window& window) override;
    bool validateMenuItem(qv::MenuItem& item) override;
    // The sidebar's commands (add, rename, duplicate, delete, empty the trash) are answered here for the
    // menu bar, by the sidebar's outlines, wherever the focus is.
    qv::ActionHandler handlerForAction(const QString& action) const override;

    QString className() const override { return QStringLiteral("MainWindowController"); }

    // The tools shown while the window is in full screen (fullscreen/FullScreenTools).
    FullScreenTools& fullScreenTools() const { return *m_fullScreenTools; }
    // The text editor the current pane shows, or null.
    QXTextController* currentTextEditor() const;
    // Full screen gives the text the whole screen: the sidebar and the inspector collapse, and leaving
    // puts back each one whose state the writer did not choose meanwhile (MainWindowAppearance.cpp).
    void windowWillEnterFullScreen(qv::Window& window) override;
    void windowWillExitFullScreen(qv::Window& window) override;
    void windowDidEnterFullScreen(qv::Window& window) override;
    void windowDidExitFullScreen(qv::Window& window) override;
    // The window's own widgets in the theme's light or dark look (the desktop's palette while the
    // theme agrees with it); follows the theme's "darkMode" and all-keys changes only.
    void updateAppearance();
    bool hasDarkAppearance() const { return m_darkAppearance; }

protected:
    qv::Window* loadWindow() override;
    void windowDidLoad() override;

private:
    struct BuiltPart;
    void buildParts();
    void readDisplaySettings();
    void followDisplayModes(QXHistoryViewController& pane); // MainWindowDisplaySettings.cpp
    void observeTheme(); // MainWindowAppearance.cpp
    void registerWindowActions();
    void registerDocumentActions(); // MainWindowDocumentActions.cpp
    // Help ▸ Diagnostics ▸ Crash: at once without unsaved changes, else after the writer confirms.
    void crashOnRequest();
    void registerMenuCommands(); // MainWindowMenuCommands.cpp
    // Validates the commands of MainWindowMenuCommands.cpp; false for other actions.
    bool validateMenuCommand(qv::MenuItem& item, bool& enabled);
    void saveProjectToURL(const QUrl& url, qv::SaveOperationType operation, SaveCompletion completion);
    // Validates the document commands; false for other actions.
    bool validateDocumentAction(qv::MenuItem& item, bool& enabled) const;
    void focusDidChange(QWidget* now);
    const BuiltPart* builtPart(const QString& identifier) const;
    int columnIndex(const QString& identifier) const;
    qv::Responder* sidebarResponderForAction(const QString& action) const;

    std::vector<BuiltPart> m_parts;
    QPointer<QXSplitView> m_mainSplit;
    qv::WeakPtr<QXHistoryViewController> m_currentEditor;
    qv::RefPtr<ProjectPaneDelegate> m_paneDelegate;
    qv::RefPtr<QXOpenQuicklyController> m_openQuickly;
    std::unique_ptr<MainWindowPlacards> m_placards;
    std::unique_ptr<FullScreenTools> m_fullScreenTools;
    double m_zoomFactor { 1.0 };
    quint64 m_zoomMode { 0 };
    quint64 m_viewMode { 1 };
    bool m_rulerVisible { false };
    bool m_pageGuidesVisible { false };
    bool m_closingDocument { false };
    bool m_darkAppearance { false };
    // The columns' states when the window went full screen.
    bool m_sidebarWasCollapsedBeforeFullScreen { false };
    bool m_inspectorWasCollapsedBeforeFullScreen { false };
    QMetaObject::Connection m_focusConnection;
    qv::Signal<QXHistoryViewController*> m_currentEditorChanged;
    qv::Signal<const QString&, bool> m_partVisibilityChanged;
    qv::Signal<QXViewController*> m_paneDidShowController;
    qv::Signal<bool> m_fullScreenWillChange;
};
