#pragma once

// The content controller an editor pane shows for a folder (any ordered container) in text mode: the
// folder's direct children as the items of a card list (`QXCardList`), whose data source and delegate it
// is: it makes the item views (folders, images, index cards with the item's icon and synopsis) and turns
// the list's gestures into project edits. Every edit goes through the project's undoable item edits, so one gesture is one undo
// step; the cards follow the folder's "items" and are never edited directly. It also answers the pane
// (selection, scroll position), the window's status bar (item count, shortcuts, selection) and the menu
// commands that reach it through the responder chain (zoom, new item and folder, rename, duplicate,
// delete, reveal). Main thread only.

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QVAppKit/editors/cardlist/QXCardList.h"
#include "QVAppKit/editors/cardlist/QXCardListItemView.h"

#include "QVAppKit/window/inspectors/QXInspectorProvider.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusViewProvider.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerClient.h"
#include "QVRDF/RDFResource.h"
#include "QVAppKit/views/workspace/QXViewController.h"

#include "platform/foundation/KeyValueObserving.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/responder/Responder.h"

#include <QBrush>
#include <QImage>
#include <QPointer>
#include <QScrollArea>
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
                           public QXCardListDataSource,
                           public QXCardListDelegate,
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

    // The card list and the scroll area it is the document view of.
    QXCardList* cardList() const { return m_cardList; }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    // The cell of the cards at actual size; the zoom scales it.
    static constexpr QSizeF CellSize { 128, 197 };

    // Pane client.
    QWidget* historyContentView() override;
    QWidget* initialFirstResponder() override;
    qv::Value selectedObject() const override;
    void selectItems(const qv::ValueArray& items, bool byExtendingSelection) override;
    void historyViewControllerWillNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item) override;
    void historyViewControllerUpdateStateForItem(QXHistoryViewController& pane, QXHistoryItem& item) override;
    void historyViewControllerDidChangeActiveState(QXHistoryViewController& pane) override;
    void encodeWorkspace(qv::ValueDictionary& workspace) override;
    void decodeWorkspace(const qv::ValueDictionary& workspace) override;

    // Zoom: the cards' scale, in steps of 0.25 between 0.25 and 4. The cards are made anew at the scaled
    // cell size; the selection stays.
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

    // The selected items, in the folder's order.
    RDFResourceList selectedResources() const;

    // Card list data source: the folder's items (the folder's own, one level).
    qint64 numberOfChildrenOfItem(QXCardList& list, qv::Object* item) override;
    qv::Ref<qv::Object> childOfItem(QXCardList& list, qint64 index, qv::Object* item) override;
    QXCardListItemView* viewForItem(QXCardList& list, qv::Object& item, const QRectF& frame) override;
    QMimeData* pasteboardWriterForItems(QXCardList& list, const std::vector<qv::Object*>& items) override;
    // Items of this project move (copy with Ctrl, or when the source offers no move); files from outside
    // that a reader takes are copied in.
    Qt::DropAction validateDrop(QXCardList& list, const QMimeData& data, qv::Object* item, qint64 childIndex) override;
    bool acceptDrop(QXCardList& list, const QMimeData& data, qv::Object* item, qint64 childIndex) override;

    // Card list delegate.
    bool isGroupItem(QXCardList&, qv::Object&) override { return false; }
    void didDoubleClickView(QXCardList& list, QXCardListItemView& card) override;
    bool editsLabels() const override { return true; }
    bool shouldBeginEditingForView(QXCardList&, QXCardListItemView& card) override { return card.resource() != nullptr; }
    void didEndEditingForView(QXCardList& list, QXCardListItemView& card, const QString& text) override;
    QMenu* menuForEvent(QXCardList& list, QContextMenuEvent& event) override;
    bool performKeyEquivalent(QXCardList& list, QKeyEvent& event) override;
    void deleteSelection(QXCardList& list) override;
    void selectionDidChange(QXCardList& list) override;

    QString className() const override { return QStringLiteral("QXFolderController"); }

    // The theme's page background, or in full screen (of this folder's window only) its full-screen one.
    void setIsInFullScreenMode(bool inFullScreen) override;
    QBrush backgroundBrush() const;

private:
    void observeTheme();
    void updateBackground();
    // The bar of the add and action buttons: the theme's status bar gradient with its border on top.
    void updateBarBackground();
    void registerAddingActions();
    void addButtonClicked(QToolButton& button);
    void addOutlineItemForResource(RDFResource& resource);
    // The cards made anew at the scaled cell size, keeping the selection.
    void rebuildCards();
    // The cards follow the folder's items; the panes hear when a selected card went with its item.
    void reloadCards();
    // The card's icon or picture as the item and the theme's icon choice ask for it now.
    void updateCardIcon(QXCardListItemView& card);
    QImage pictureOfImageItem(const RDFResource& item) const;
    void refreshCardIcons();
    // The dragged items of a card or outline drag of this project, or nothing.
    std::optional<RDFResourceList> draggedResources(const QMimeData& data) const;
    // The files of a drag from outside that can become items (images, texts a reader takes).
    QList<QUrl> droppedFiles(const QMimeData& data) const;
    Qt::DropAction dropActionFor(const QXCardList& list, const QMimeData& data) const;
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
    QPointer<QScrollArea> m_scrollArea;
    QPointer<QXCardList> m_cardList;
    double m_scale { 1.0 };
    bool m_rebuildingCards { false };
    QPointer<qv::Menu> m_addMenu;
    QPointer<qv::Menu> m_cardMenu;
    QPointer<QXPlacardView> m_statsPlacard;
    QPointer<QXPlacardView> m_shortcutsPlacard;
    QPointer<QXPlacardView> m_selectionPlacard;
    QPointer<QXPlacardView> m_kindPlacard;
    qv::RefPtr<qv::ViewController> m_fileInspector;
};
