#pragma once

// The editor pane of a project window: one per split of the window's editing area. It shows one project
// item at a time through a content controller that its delegate (the project document) makes for the
// item in the pane's view mode (0 text, 1 outline, 2 storyboard), keeps a back and forward history of
// the items shown (at most 11 after a navigation), and tells its window which controller it shows
// (`didShowController`, which only the window connects to its own parts).
//
// Every navigation is a URL (`navigate`): it resolves to an item of the project in the pane's mode (a
// heading's URL to its whole text in text mode), becomes a new history entry after the shown one (the
// forward entries are dropped) and is shown. An entry caches its controllers per mode, and entries of
// the same item share them, so a pane makes one controller per item and mode. URLs that name no item
// leave the program only for web and mail addresses.
//
// In the responder chain the pane answers "toolbarBack", "toolbarForward", "viewAsText",
// "viewAsOutline", "viewAsStoryboard", "viewModeAction" (the sender's tag), "goToEnclosingGroup",
// "goToChild", "moveToEndOfDocument" and "openInOtherViews". Main thread only.
//
// Linked navigation (QXHistoryViewControllerLinking.cpp): an Alt-click that changes the selection in
// the shown controller, or "openInOtherViews", makes the other panes of the same window show the
// selected item (each adds a history entry); the pane the user works in never follows, and a pane
// following another posts nothing itself, so panes never echo each other. Items moved to the project
// trash or deleted with it leave the history of every pane of that project (its window tells the pane,
// `removeProjectResourcesFromHistory`).

#include "QVAppKit/views/workspace/QXHistoryItem.h"

#include "QVAppKit/views/workspace/QXHistoryView.h"
#include "QVAppKit/views/workspace/QXWorkspaceCoding.h"
#include "QVAppKit/views/workspace/QXViewController.h"

#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Signal.h"
#include "platform/foundation/WeakInterface.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/window/ViewController.h"

#include <QPointer>
#include <QUrl>

class QXHistoryViewControllerClient;
class QXHistoryViewControllerContext;
class QXHistoryViewControllerDelegate;
class QXNavigationBarView;
class QXPaneContentView;
class RDFResource;

class QXHistoryViewController : public qv::ViewController, public qv::MenuDelegate, public QXHistoryViewDelegate, public QXWorkspaceCoding {
public:
    static constexpr qint64 MaximumItemsBeforeCurrent = 9;

    QXHistoryViewController();
    ~QXHistoryViewController() override;

    // Partners, held weakly: `object` is the partner's lifetime (null clears).
    QXHistoryViewControllerDelegate* delegate() const;
    void setDelegate(qv::Object* object, QXHistoryViewControllerDelegate* delegate);
    template<typename T>
    void setDelegate(T* delegate)
    {
        setDelegate(delegate, delegate);
    }
    QXHistoryViewControllerContext* windowController() const;
    void setWindowController(qv::Object* object, QXHistoryViewControllerContext* context);
    template<typename T>
    void setWindowController(T* context)
    {
        setWindowController(context, context);
    }

    // History.
    const QList<qv::Ref<QXHistoryItem>>& arrangedObjects() const { return m_items; }
    // Replaces the history (a restored one) without showing anything; set the selected index next.
    void setArrangedObjects(QList<qv::Ref<QXHistoryItem>> items) { m_items = std::move(items); }
    qint64 selectedIndex() const { return m_selectedIndex; }
    // -1 empties the history; an index past the end is only stored; any other index shows that item.
    void setSelectedIndex(qint64 index);
    bool canGoBack() const { return m_canGoBack; }
    bool canGoForward() const { return m_canGoForward; }

    // Navigation.
    void navigate(const QUrl& url);
    void navigateResource(const RDFResource& resource);
    void toolbarBack(QObject* sender = nullptr);
    void toolbarForward(QObject* sender = nullptr);
    // Shows the container of the shown item with the item selected; beeps when there is none.
    virtual void goToEnclosingGroup(QObject* sender = nullptr);
    bool canGoToEnclosingGroup() const { return true; }
    // Shows the object selected in the content controller.
    void goToChild(QObject* sender = nullptr);

    // View modes: 0 text, 1 outline, 2 storyboard.
    quint64 historyViewMode() const { return m_historyViewMode; }
    // Stores the mode and lights the bar's mode button; shows nothing.
    void setHistoryViewMode(quint64 mode);
    void viewAsMode(quint64 mode);
    // The page view mode of text pages: 0 one scrolling view, 1 one page up, 2 two pages up.
    quint64 viewMode() const { return m_viewMode; }
    void setViewMode(quint64 mode) { m_viewMode = mode; }
    double gridZoomFactor() const { return m_gridZoomFactor; }
    void setGridZoomFactor(double factor) { m_gridZoomFactor = factor; }

    // The content controller shown now (null when none).
    QXViewController* selectedViewController() const { return m_selectedViewController.get(); }
    QXHistoryViewControllerClient* selectedClient() const;
    // The content controller's selected object, else null.
    qv::Value selectedResource() const;
    // The URL of the shown item; empty when the history is empty.
    QUrl currentURL() const;

    // URLs and items.
    // The URL without fragment and query (a file URL of the path for "file"); unchanged without a
    // scheme or a path.
    static QUrl baseURLForURL(const QUrl& url);
    // The item a pane in `mode` shows for the URL, or null.
    qv::RefPtr<RDFResource> representedObjectForURL(const QUrl& url, quint64 mode) const;
    // The container holding the item in the project tree; null for the root and items outside it.
    qv::RefPtr<RDFResource> parentForResource(const RDFResource& resource) const;
    // Page identifiers: the entry's URI with the mode's suffix, and back.
    QString pageIdentifierForObject(const QXHistoryItem& item) const;
    static QString resourceIdentifierForPageIdentifier(const QString& identifier);

    // The active pane of its window: the bar's highlight; tells the content controller and the window.
    bool isActiveController() const;
    void setIsActiveController(bool active);
    // Sent with the shown controller each time the pane shows one and when it becomes or stops being
    // the active pane (null while it shows nothing).
    qv::Signal<QXViewController*>& didShowController() { return m_didShowController; }

    // Passed through to the window controller (defaults without one).
    double zoomFactor() const;
    void setZoomFactor(double factor);
    quint64 zoomMode() const;
    bool isRulerVisible() const;
    bool pageGuidesVisible() const;
    void revealObjectInProjectPane(const qv::Value& object);

    bool shouldRestoreFirstResponder() const { return m_shouldRestoreFirstResponder; }
    // State a content controller keeps for as long as the pane lives (across the items it shows); never
    // saved nor copied into a split.
    qv::ValueDictionary& controllerState() { return m_controllerState; }
    qv::Value controllerStateForKey(const QString& key) const { return m_controllerState.value(key); }
    // A null value removes the key.
    void setControllerState(const qv::Value& state, const QString& key);

    // Linked navigation (QXHistoryViewControllerLinking.cpp).
    // Sent by the shown controller whenever its selection changes: the outline menu follows, and an
    // Alt-click made in this pane sends the selected item to the other panes.
    void selectionDidChangeForController(QXViewController& controller);
    // Shows the shown controller's selected item in the other panes of the window.
    void openInOtherViews(QObject* sender = nullptr);
    void navigateOtherViews(const QUrl& url);
    // Navigates as a pane following another (nothing it does then is sent on).
    void linkedNavigateURL(const QUrl& url);
    qint64 linkedNavigation() const { return m_linkedNavigation; }
    // Drops from the history every entry of the resources (and of what lies below them); the shown
    // entry moves to the one before it, or the pane empties.
    void removeProjectResourcesFromHistory(const qv::ValueArray& resources);

    // Full screen hides the navigation bar; the pane's window tells it of its own full-screen changes,
    // and the pane tells the controllers it shows (`fullScreenModeChanged`, sent on each change).
    bool isInFullScreenMode() const { return m_isInFullScreenMode; }
    void setIsInFullScreenMode(bool fullScreen);
    qv::Signal<bool>& fullScreenModeChanged() { return m_fullScreenModeChanged; }
    // A display mode of the shown controller changed (its `displayModeChanged`, passed on for the window).
    qv::Signal<const QString&, const qv::Value&>& displayModeChanged() { return m_displayModeChanged; }

    // Views (made with the pane's view).
    QXNavigationBarView* navigationBar() const;
    QXPaneContentView* defaultBackground() const;
    QWidget* navigationBarContainer() const { return m_navigationBarContainer; }

    // The navigation bar's menus (QXHistoryViewControllerMenus.cpp).
    // Brings the bar up to date with the history: the project item menu with the shown item marked, the
    // outline menu, fresh back and forward menus.
    void updateHistoryUI();
    // The outline menu of the shown controller, with its selected object marked.
    void updateSecondaryNavigationPopup();
    // Adds entries for the items and, depth first, their descendants (indented by depth).
    void addItemsForResources(const QList<qv::Ref<RDFResource>>& resources, qint64 level, qv::Menu& menu, const QString& action);
    void menuNeedsUpdate(qv::Menu& menu) override;
    // Actions of the menu entries.
    void chooseResource(QObject* sender);
    void chooseHistoryItem(QObject* sender);
    // The objects marked in the project item menu and the outline menu; their titles are followed.
    const qv::Value& primaryNavObject() const { return m_primaryNavObject; }
    void setPrimaryNavObject(const qv::Value& object);
    const qv::Value& secondaryNavObject() const { return m_secondaryNavObject; }
    void setSecondaryNavObject(const qv::Value& object);
    // Control-1 and Control-2 (Meta on this desktop) open the two pop-ups while the focus is in the
    // content area.
    bool historViewPerformKeyEquivalent(QXHistoryView& view, const QKeyEvent& event) override;

    // The pane in a window's workspace (QXHistoryViewControllerWorkspace.cpp): whether its bar is hidden,
    // the item shown (a project file by its path inside the working copy), the view and page modes, the
    // zooms and the shown controller's own state; not the history. Decoding shows that item alone, or
    // nothing when it is no longer in the project (a saved workspace never opens anything outside it).
    void encodeWorkspace(qv::ValueDictionary& workspace) override;
    void decodeWorkspace(const qv::ValueDictionary& workspace) override;

    bool validateMenuItem(qv::MenuItem& item) override;
    QString className() const override { return QStringLiteral("QXHistoryViewController"); }

protected:
    void loadView() override;
    void viewDidLoad() override;
    // Sounds the desktop's beep.
    virtual void beep();

private:
    void registerActions();
    void observeLinkedNavigation();
    // Another pane of the window asks this one to show the URL (unless this pane leads or already follows).
    void historyViewControllerURLDidChange(const QUrl& url);
    void pruneHistory();
    void snapshotCurrentState();
    void navigateToObject(QXHistoryItem& item);
    qv::RefPtr<QXViewController> viewControllerForIdentifier(const QString& pageIdentifier);
    void placeContentView(QWidget* view);
    void removeContentView();
    bool focusIsInContentArea() const;
    void openUnresolvedURL(const QUrl& url);
    void updateAppearance();
    void followDisplayModesOf(QXViewController& controller);
    void titleDidChange(const qv::Object& object);
    qv::MenuItem* historyMenuItem(qint64 index);

    QList<qv::Ref<QXHistoryItem>> m_items;
    qint64 m_selectedIndex { -1 };
    quint64 m_historyViewMode { 0 };
    quint64 m_viewMode { 1 };
    double m_gridZoomFactor { 1.0 };
    qv::WeakPtr<QXViewController> m_selectedViewController;
    qv::WeakInterface<QXHistoryViewControllerDelegate> m_delegate;
    qv::WeakInterface<QXHistoryViewControllerContext> m_context;
    QPointer<QXPaneContentView> m_defaultBackground;
    QPointer<QWidget> m_navigationBarContainer;
    QPointer<QXHistoryView> m_historyView;
    QPointer<QXNavigationBarView> m_navigationBar;
    qv::ValueDictionary m_controllerState;
    bool m_canGoBack { false };
    bool m_canGoForward { false };
    bool m_shouldRestoreFirstResponder { false };
    bool m_wantsActive { false };
    bool m_isInFullScreenMode { false };
    qint64 m_linkedNavigation { 0 };
    qv::Value m_primaryNavObject;
    qv::Value m_secondaryNavObject;
    qv::KeyValueObservation m_primaryTitleObservation;
    qv::KeyValueObservation m_secondaryTitleObservation;
    qv::Signal<QXViewController*> m_didShowController;
    qv::Signal<bool> m_fullScreenModeChanged;
    qv::Signal<const QString&, const qv::Value&> m_displayModeChanged;
    qv::WeakPtr<QXViewController> m_followedController; // whose display modes the pane passes on
};
