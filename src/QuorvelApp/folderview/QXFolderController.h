#pragma once

// The content controller an editor pane shows for a folder (any ordered container) in text mode: the
// folder's direct children as cards of a `QXStackView`, which it feeds and whose gestures it turns into
// project edits. Every edit goes through the project's undoable item edits, so one gesture is one undo
// step; the cards follow the folder's "items" and are never edited directly. It also answers the pane
// (selection, scroll position), the window's status bar (item count, shortcuts, selection) and the menu
// commands that reach it through the responder chain (zoom, new item and folder, rename, duplicate,
// delete, reveal). Main thread only.

#include "QuorvelApp/document/QuorvelDocument.h"
#include "QuorvelApp/folderview/QXStackView.h"

#include "QVAppKit/window/inspectors/QXInspectorProvider.h"
#include "QVAppKit/window/statusbar/QXToolbarStatusViewProvider.h"
#include "QVAppKit/window/workspace/QXHistoryViewControllerClient.h"
#include "QVRDF/RDFResource.h"
#include "QVAppKit/window/workspace/QXViewController.h"

#include "platform/foundation/KeyValueObserving.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/responder/Responder.h"

#include <QBrush>
#include <QIcon>
#include <QPointer>
#include <QUrl>

#include <vector>

class QuorvelDocument;
class QXPlacardView;
class QXThemedBackgroundView;
class QXToolbarStatusView;
class QToolButton;

class QXFolderController : public QXViewController,
                           public QXHistoryViewControllerClient,
                           public QXToolbarStatusViewProvider,
                           public QXStackViewDelegate,
                           public QXInspectorProvider {
public:
    QXFolderController();
    ~QXFolderController() override;

    QuorvelDocument* document() const { return m_document.get(); }
    void setDocument(QuorvelDocument* document);
    // The pane that shows the controller.
    QXHistoryViewController* delegate() const;
    void setDelegate(QXHistoryViewController* pane);
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    // The shown container.
    void setRepresentedObject(const qv::Value& object) override;
    RDFResource* container() const;

    QXStackView* stackView() const { return m_stackView; }

    // Pane client.
    QWidget* historyContentView() override;
    QWidget* initialFirstResponder() override { return m_stackView; }
    qv::Value selectedObject() const override;
    void selectItems(const qv::ValueArray& items, bool byExtendingSelection) override;
    void historyViewControllerWillNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item) override;
    void historyViewControllerUpdateStateForItem(QXHistoryViewController& pane, QXHistoryItem& item) override;
    void historyViewControllerDidChangeActiveState(QXHistoryViewController& pane) override;
    void encodeWorkspace(qv::ValueDictionary& workspace) override;
    void decodeWorkspace(const qv::ValueDictionary& workspace) override;

    // Zoom: the card list's magnification, in steps of 0.25 between 0.25 and 4.
    double scaleFactor() const;
    void setScaleFactor(double factor);
    void zoomIn();
    void zoomOut();
    void zoomActualSize();

    // Editing (each one undo step).
    void addItem(); // an item of the folder's default kind, after the selection
    void addGroup(); // a new folder, after the selection
    void editOutlineItem(); // renames the last selected card in place
    void duplicateOutlineItem();
    void deleteOutlineItem();
    void revealInProjectPane();
    void openOutlineItem(); // shows the last selected card's item in the pane
    // A new item of the type (a text, a character ...) after the selection; of the last selected item's
    // kind (an item of the default kind when nothing is selected); from a template the chooser gives
    // (mode 1 texts, 2 story sheets).
    void addItemOfType(const QString& type);
    void addOutlineItemOfSameType();
    void addFromTemplateChooser(int mode);
    bool validateMenuItem(qv::MenuItem& item) override;

    // The add menu ("+" and a right click on empty space) and the card menu (a right click on a card, the
    // action button), made on first use.
    qv::Menu* addMenu();
    qv::Menu* cardMenu();

    // Status bar.
    std::optional<QList<QXPlacardView*>> statusBarItemsForView(QXToolbarStatusView& view) override;
    QXPlacardView* placardForOption(const QString& option);
    // "1 item", "1,234 items".
    static QString statsText(qint64 count);

    // Inspectors: the folder inspector for folders (none for the project root, whose inspector is the
    // project's); no format inspector.
    qv::ViewController* fileInspectorForController(QXInspectorController& panel) override;
    qv::ViewController* formatInspectorForController(QXInspectorController&) override { return nullptr; }
    void willShowInspector(qv::ViewController&) override { }
    void willHideInspector(qv::ViewController*) override { }
    quint64 supportedInspectorTypes() const override { return QXFileInspectorType; }

    // Card list.
    RDFResourceList childrenOfRootResource(QXStackView& view) override;
    QXStackItemView* viewForItem(QXStackView& view, RDFResource& item, const QRect& frame) override;
    void selectionDidChange(QXStackView& view) override;
    bool didDoubleClickView(QXStackView& view, QXStackItemView& card) override;
    void didEndEditingForView(QXStackView& view, QXStackItemView& card, const QString& text) override;
    bool stackViewDelete(QXStackView& view) override;
    bool performKeyEquivalent(QXStackView& view, const QKeyEvent& event) override;
    QMenu* menuForCard(QXStackView& view, QXStackItemView* card) override;
    QMimeData* pasteboardWriterForItems(QXStackView& view, const RDFResourceList& items) override;
    Qt::DropAction validateDrop(QXStackView& view, const QMimeData& data, Qt::DropActions allowed, Qt::KeyboardModifiers keys) override;
    bool acceptDrop(QXStackView& view, const QMimeData& data, Qt::DropAction action, qint64 childIndex) override;

    QString className() const override { return QStringLiteral("QXFolderController"); }

    // The theme's page background, or in full screen (of this folder's window only) its full-screen one.
    void setIsInFullScreenMode(bool inFullScreen) override;
    QBrush backgroundBrush() const;

private:
    void observeThemeAndFullScreen();
    void updateBackground();
    // The bar of the add and action buttons: the theme's status bar gradient with its border on top.
    void updateBarBackground();
    void registerAddingActions();
    void addButtonClicked(QToolButton& button);
    void addOutlineItemForResource(RDFResource& resource);
    // The card's icon as the item and the theme's icon choice ask for it now.
    void updateCardIcon(QXStackItemView& card);
    QIcon pictureOfImageItem(const RDFResource& item) const;
    void refreshCardIcons();
    // The dragged items of a card or outline drag of this project, or nothing.
    std::optional<RDFResourceList> draggedResources(const QMimeData& data) const;
    // The files of a drag from outside that can become items (images, texts a reader takes).
    QList<QUrl> droppedFiles(const QMimeData& data) const;
    bool handleFileDrop(const QList<QUrl>& files, RDFResource& container, qint64 index);
    bool handleResourceMove(const RDFResourceList& items, RDFResource& container, qint64 index);
    bool handleResourceCopy(const RDFResourceList& items, RDFResource& container, qint64 index);
    void refreshStatsPlacard();
    void refreshSelectionPlacards();
    QString shortcutsText() const;
    QString selectionText() const;

    qv::WeakPtr<QuorvelDocument> m_document;
    qv::WeakPtr<QXHistoryViewController> m_pane;
    QString m_title;
    std::vector<qv::KeyValueObservation> m_observations;
    QPointer<QWidget> m_view;
    QPointer<QXThemedBackgroundView> m_barBackground;
    QPointer<QXStackView> m_stackView;
    QPointer<qv::Menu> m_addMenu;
    QPointer<qv::Menu> m_cardMenu;
    QPointer<QXPlacardView> m_statsPlacard;
    QPointer<QXPlacardView> m_shortcutsPlacard;
    QPointer<QXPlacardView> m_selectionPlacard;
    QPointer<QXPlacardView> m_kindPlacard;
    qv::RefPtr<qv::ViewController> m_fileInspector;
};
