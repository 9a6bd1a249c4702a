#pragma once

// The storyboard of a project container: its items as cards on a board. Every model edit (insert,
// remove, colour, trash, new items) goes through the project document, which records the undo; the
// board's moves are one undo step each. What is not part of the model (each card's representation and
// free-form frame) lives in the item's view state, which the document keeps and saves with the project.
// The pane's workspace keeps the layout mode, the scroll position and the selection.

#include "QVAppKit/editors/boards/QVStackViewController.h"
#include "QVAppKit/window/inspectors/QXInspectorProvider.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusViewProvider.h"

#include "QVRDF/RDFResource.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

class QImage;
class QKeyEvent;
class QMimeData;
class QPrinter;

class QuorvelDocument;
class QXHistoryViewController;
class QXStoryboardCommandBar;
class QXStoryboardFormatInspector;
class QXStoryboardPlacards;
struct QXStoryboardPrintOptionValues;
class QXViewState;

class QXStoryboardController : public QVStackViewController, public QXInspectorProvider, public QXToolbarStatusViewProvider {
public:
    QXStoryboardController();
    ~QXStoryboardController() override;

    QString className() const override { return QStringLiteral("QXStoryboardController"); }

    // Workspace keys.
    static inline const QString LayoutModeKey = QStringLiteral("layoutMode");
    static inline const QString FreeStyleLayout = QStringLiteral("freeStyle");
    static inline const QString SelectionKey = QStringLiteral("selection");
    // The offset of a new card from the selected one on a free-form board.
    static constexpr double NewItemOffset = 32;

    QuorvelDocument* document() const;
    void setDocument(QuorvelDocument* document);
    QXHistoryViewController* delegate() const;
    void setDelegate(QXHistoryViewController* pane);
    QXViewState* viewState() const { return m_viewState.get(); }
    void setViewState(QXViewState* state);
    // Above 0 while the storyboard tells the others of its own change to the view state: its board shows
    // the change already and is not reloaded for it again.
    qint64 internalStateUpdate() const { return m_internalStateUpdate; }

    // The container whose items are the cards: the represented object, or the parent of a leaf.
    RDFResource* representedResourceContainer() const;
    RDFResource* lastSelectedResource() const;

    // Item view states: the frame stored for a card (unscaled; empty when none is stored).
    QRectF storedFrameForStack(const RDFResource& resource) const;
    void storeFrameForStack(const QRectF& frame, const RDFResource& resource);
    QString representationForStack(const RDFResource& resource) const;

    // Model edits, through the document.
    void makeParentInsertChild(qv::Object& parent, qv::Object& child, quint64 index) override;
    void makeParentRemoveChildAtIndex(qv::Object& parent, quint64 index) override;
    void makeObjectSetColor(qv::Object& object, const QColor& color) override;
    bool stackViewDoDelete(QVStackView& stackView) override;

    // Adding items (Ctrl+Return and Ctrl+/ on the board, and the add menu).
    virtual void addOutlineItem();
    virtual void addOutlineGroup();
    // Alt-click on the Add button: an item of the selected card's type (of the container's default type
    // with nothing selected), without a menu.
    virtual void addOutlineItemOfSameType();
    // Whether an Alt-click on the Add button adds at once instead of showing the add menu.
    virtual bool addsOnAltClick() const { return true; }
    // Adds a new item of the type after the selected card (at the end without one), opened for editing.
    void addItemOfType(const QString& type);
    // "Text File..." and "Story Sheet..." of the add menu: the template chooser's text (mode 1) or sheet
    // kind (mode 2) becomes a new item as addItemOfType places it.
    void addFromTemplateChooser(int mode);
    // The type of the next item in the shown container, with the title the add menu gives it.
    QString typeToAddForSelection(QString* title) const;
    // The add menu's items: "New Text File...", "New Folder"... for the Add button (`prefixWithAdd`),
    // "Text File...", "Folder"... in the board's context menu.
    virtual void fillAddMenu(qv::Menu& menu, bool prefixWithAdd);
    // With a selection, selects the last selected card's item in the sidebar.
    void revealInProjectPane();

    // Board data source.
    QVStackViewDataSourceMethods implementedMethods() const override;
    qint64 numberOfStacksInStackView(QVStackView& stackView) override;
    qv::Ref<qv::Object> stackAtIndex(QVStackView& stackView, qint64 index) override;
    std::vector<qv::Ref<qv::Object>> stacksInStackView(QVStackView& stackView) override;
    void doubleClickedOnStack(QVStackView& stackView, qv::Object& object) override;
    bool stackViewShouldBeginEditing(QVStackView& stackView) override;
    QRectF targetFrameForStack(QVStackView& stackView, qv::Object& object) override;
    void setTargetFrameForStack(QVStackView& stackView, const QRectF& frame, qv::Object& object) override;
    void stackViewDidResizeStack(QVStackView& stackView, qv::Object& object) override;
    QVStackViewItemContainer* prototypeViewForStack(QVStackView& stackView, qv::Object& object) override;
    // A title or summary edited in place is one undoable edit of the project, as a rename in the sidebar.
    void stackViewDidEditStack(QVStackView& stackView, qv::Object& object, const qv::ValueDictionary& previousValues) override;

    bool validateMenuItem(qv::MenuItem& item) override;

    // The board's selected items, in selection order.
    RDFResourceList selectedResources() const;
    // Shows the selected cards as the kind of the display tag (0 card ... 4 icon); other tags do nothing.
    void changeRepresentationOfSelectionToTag(qint64 tag);

    // Inspectors: the shown item's file inspector and the storyboard's own format inspector.
    qv::ViewController* fileInspectorForController(QXInspectorController& panel) override;
    qv::ViewController* formatInspectorForController(QXInspectorController& panel) override;
    void willShowInspector(qv::ViewController& inspector) override;
    void willHideInspector(qv::ViewController*) override { }
    QXStoryboardFormatInspector* storyboardFormatInspector() const { return m_formatInspector.get(); }

    // The status bar's placards (QXStoryboardPlacards), made when the bar first asks.
    std::optional<QList<QXPlacardView*>> statusBarItemsForView(QXToolbarStatusView& view) override;
    QXStoryboardPlacards& placards();
    // What the statistics placard counts: all items inside the shown one (the cards' with theirs).
    virtual qint64 countOfItemsInside();

    // The bar under the board: add menu, colour buttons and zoom (QXStoryboardCommandBar).
    QXStoryboardCommandBar* commandBar() const;
    using QVStackViewController::setScaleFactor;
    void setScaleFactor(QVStackView& stackView, double scale) override;

    // File ▸ Print…: the print panel with the storyboard's options, then the cards on pages.
    void printDocument();
    bool printToPrinter(QPrinter& printer, const QXStoryboardPrintOptionValues& options);

    // Free style (cards at the places given by hand) or the column grid; switching keeps the selection
    // and marks the project edited.
    bool isFreeStyle() const;
    void setFreeStyle(bool freeStyle);
    // Between the cards of a grid: files (imported as the sidebar imports them), a picture and plain text
    // become new items of the container at the drop, one undo step; the board's own cards move. Onto a
    // card that shows a picture (a photo): an image file or picture, or one image item of the sidebar,
    // becomes the card's picture ("icon"), one undo step; a PDF is refused.
    unsigned validateDrop(QVStackView& stackView, const QVStackDraggingInfo& info, qint64 index, QVStackDropOperation operation) override;
    bool acceptDrop(QVStackView& stackView, const QVStackDraggingInfo& info, qint64 index, QVStackDropOperation operation) override;
    // The type of the item dropped text becomes; its summary is the text.
    virtual QString leafClassName() const;

    // Layout mode, scroll position and selection.
    void encodeWorkspace(qv::ValueDictionary& workspace) override;
    void decodeWorkspace(const qv::ValueDictionary& workspace) override;

protected:
    void viewDidLoad() override;
    // A board that can be a grid or free style.
    QVStackView* makeStackView() override;
    // Whether the context menu offers "Free Style" (an item's own board is always free style).
    virtual bool offersLayoutModes() const { return true; }
    // A board key this storyboard answers (Ctrl+Return, Ctrl+/); true when handled.
    bool performKeyEquivalent(const QKeyEvent& event);
    // An add menu's title for a new item of a kind: "New %@" with the prefix, else the kind's name.
    static QString newItemTitle(const QString& title, bool prefixWithAdd);
    // Places a new card 32 points from the reference on a free-form board.
    void placeNewStack(const RDFResource& made, const RDFResource* reference);
    void selectAndEditResource(RDFResource& resource);
    // Reloads the board and selects the resources again (read before whatever changed the board).
    void reloadSelecting(QVStackView& board, const RDFResourceList& selected);
    // A picture a drag carries as image data (not as a file); null when it carries none.
    static QImage droppedPicture(const QMimeData& data);
    // The project items a drag names, nothing when it carries none.
    std::optional<RDFResourceList> draggedResources(const QMimeData& data) const;
    // Whether a drag holds pictures: image files of kinds the project takes, or image data.
    bool carriesImages(const QMimeData& data) const;
    // The files of this machine a drag carries.
    static QList<QUrl> droppedFiles(const QMimeData& data);
    // The user changed a card's kind, place or size. The view state is saved with the project but is no
    // part of the model and has no undo: the project is marked edited so that closing asks to save it,
    // and the other storyboards of the same state show it again.
    void arrangementDidChange();

private:
    class KeyFilter;

    // How the workspace names a card's item: a file of the working copy by its path there.
    QString workspaceIdentifier(const RDFResource& resource) const;

    void addStoryboardMenuItems();
    // The picture types a drag may carry besides files and text.
    void registerDropTypes();
    // A new item inserted after the selected card, placed and opened for editing.
    void insertNewItem(RDFResource& made);
    bool acceptDroppedItems(const QMimeData& data, qint64 index);
    // A drop onto the card at the index: its validation and what it does.
    unsigned validateDropOnStack(const QMimeData& data, qint64 index);
    bool acceptDropOnStack(const QMimeData& data, qint64 index);
    // The image item whose "icon" a drop onto a card gives it: one dragged from the sidebar, or one made
    // (undoably) from the dropped image file or picture. Null when there is none.
    qv::RefPtr<RDFResource> iconSourceForDrop(const QMimeData& data);
    void addRevealItem();
    void addLayoutModeItem();
    void addCommandBar();
    // File ▸ Print…, and the column commands that the format inspector follows.
    void addPrintAndFormatActions();
    // Opens the add submenu before the board's context menu shows.
    void updateAddMenu();
    // Another storyboard changed the view state this one shows.
    void viewStateDidChange();

    qv::WeakPtr<QuorvelDocument> m_document;
    qv::WeakPtr<QXHistoryViewController> m_pane;
    qv::RefPtr<QXViewState> m_viewState;
    QPointer<qv::Menu> m_addMenu;
    QPointer<QObject> m_keyFilter;
    qv::RefPtr<QXStoryboardFormatInspector> m_formatInspector;
    qv::RefPtr<qv::ViewController> m_fileInspector;
    std::unique_ptr<QXStoryboardPlacards> m_placards;
    QPointer<QWidget> m_commandBar;
    // Above 0 while this storyboard tells the others of its own change (nested tellings count).
    qint64 m_internalStateUpdate { 0 };
};
