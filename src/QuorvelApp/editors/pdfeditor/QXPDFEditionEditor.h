#pragma once

// The editor of a PDF book edition in an editor pane: the edition's items in book order beside the
// built book in the viewer (with its page guides). The user adds project texts and generated items
// (a table of contents goes to its place in book order), removes items (undoably, also when their texts
// leave the project with the trash), chooses whether pages show trimmed or with their bleed
// ("QXPDFEditionControllerDisplayMode": "page" or "page+bleed"; unset shows the trimmed page) and builds
// the book with a progress window whose Cancel stops the build between items and keeps the old book.
//
// Clicking a page selects the item that made it; selecting an item shows its first page. Typing into the
// pages explains once (until the user says not to again) that the book is edited in its sources.
//
// While shown, the editor looks every 2 seconds for texts saved since the last build. Its placards in the
// window's status bar (the folders' choice of options) show the book's page count, whether the book is
// up to date and the selected item; the window's workspace keeps the positions of its two dividers
// ("mainSplitPosition", "tableSplitPosition"). Main thread only.

#include "QuorvelApp/model/pdfbook/QXPDFEdition.h"
#include "QuorvelApp/editors/pdfview/QXPDFController.h"

#include "QVAppKit/views/themes/views/QVTableView.h"
#include "QVAppKit/window/inspectors/QXInspectorProvider.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusViewProvider.h"

#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/Forward.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/timers/Timer.h"

#include <QPointer>
#include <QProgressDialog>

#include <functional>
#include <memory>

class QPushButton;
class QTreeWidget;
class QXPDFEditionFileInspector;
class QXPDFEditionFormatInspector;
class QStandardItemModel;
class QuorvelDocument;
class QXPDFEditionTextRenderer;
class QXPlacardView;
class QXSplitView;
class RDFResource;

inline const QString QXPDFEditionControllerDisplayModeKey = QStringLiteral("QXPDFEditionControllerDisplayMode");
inline const QString QXPDFViewEditMessageKey = QStringLiteral("QXPDFViewEditMessage");
inline const QString QXPDFEditionMainSplitPositionKey = QStringLiteral("mainSplitPosition");
inline const QString QXPDFEditionTableSplitPositionKey = QStringLiteral("tableSplitPosition");

class QXPDFEditionEditor : public QXPDFController, public QVTableViewKeyDelegate, public qv::MenuDelegate, public QXInspectorProvider, public QXToolbarStatusViewProvider {
public:
    // The tag of the display-box entry that shows the trimmed page; other tags show the page with bleed.
    static constexpr qint64 TrimBoxTag = 3;
    // The narrowest the item column and the pages get, and the lowest the item list and the contents get.
    static constexpr int MinimumColumnWidth = 112;
    static constexpr int MinimumTableHeight = 61;
    static constexpr int MinimumContentsHeight = 86;
    // How often, in seconds, the shown editor looks for texts saved since the last build.
    static constexpr double ModificationCheckInterval = 2.0;
    // What opens a written file in the desktop's PDF viewer; tests put their own in (none: the desktop's).
    using FileOpener = std::function<bool(const QString& path)>;
    static void setFileOpener(FileOpener opener);

    QXPDFEditionEditor();
    ~QXPDFEditionEditor() override;

    QuorvelDocument* document() const { return m_document; }
    // The project (unowned; it outlives its editors); the book follows the items its trash deletes.
    void setDocument(QuorvelDocument* document);
    QXPDFEdition* pdfEdition() const { return m_pdfEdition.get(); }
    void setPdfEdition(QXPDFEdition* edition);
    RDFResource* resource() const;

    // The controls (also for tests); asking for one loads the view.
    QVTableView* filesTable();
    QTreeWidget* contentsOutline();
    QPushButton* addButton();
    QPushButton* actionButton();
    QPushButton* buildButton();
    // The item column beside the pages, and the item list above the contents.
    QXSplitView* mainSplitView();
    QXSplitView* tableSplitView();
    qv::Menu* addMenu() const { return m_addMenu.get(); }
    qv::Menu* addGeneratedItemMenu() const { return m_addGeneratedItemMenu.get(); }
    qv::Menu* actionMenu() const { return m_actionMenu.get(); }
    // The progress window of a build under way, else null.
    QProgressDialog* progressWindow() const { return m_progressWindow; }

    // The only ways the item list changes; each registers its opposite on the project's undo manager,
    // drops the tables of contents and marks the book as needing a build.
    void undoableInsertFiles(const QList<qv::Ref<QXPDFEditionItem>>& items, const QList<qsizetype>& rows);
    void undoableRemoveFilesAtIndexes(QList<qsizetype> rows);

    // The commands.
    void addProjectResources(const QList<qv::Ref<RDFResource>>& resources);
    void addGeneratedFile(const QString& templatePath);
    void deleteSelection();
    void displayBox(qint64 tag);
    // Builds the book; false when the build was cancelled or failed (the old book stays).
    bool rebuildPDFEdition();
    QList<qsizetype> selectedRows() const;
    void selectRows(const QList<qsizetype>& rows);

    // Taking the book out of the editor (QXPDFEditionEditorCommands.cpp). Export asks for a file in a
    // sheet; the book is written without its bookmarks when the user says so
    // ("QXRemoveBookmarksOnPDFExport"), and the editor keeps its contents either way.
    static bool removeBookmarksOnExport();
    static void setRemoveBookmarksOnExport(bool remove);
    void exportBook();
    qv::Result<void> writeBook(const QString& path) const;
    // Writes the book, named after its project item, into a new temporary folder and opens it there.
    void openInViewer();
    // A new folder at the end of the text files' container holding a text file per item, made from the
    // item's prepared text (a table of contents filled in from the built book), written beside the file
    // it came from; undo moves the folder to the trash. Null when there is nothing to import into.
    qv::RefPtr<RDFResource> importItems();
    // The same with a copy of each file of the book template, in the project's notes folder.
    qv::RefPtr<RDFResource> importTemplate();

    // Drags in the item list (QXPDFEditionEditorDragging.cpp). A dragged row writes its text's address;
    // a drop between rows of the list's own rows moves them there together, in their order (one undo
    // step); a drop of texts of this project (from its sidebar) adds them there in the drag's order,
    // each taking its styles from the book's text template (one undo step). A drop onto a row, of
    // anything but texts (a folder among them), or of another project's items is refused.
    enum class DropOperation { None,
        Copy,
        Move };
    // The rows of a drag out of the item list while it lasts, else none.
    const QList<qsizetype>& indexesOfFilesBeingDragged() const { return m_indexesOfFilesBeingDragged; }
    void setIndexesOfFilesBeingDragged(QList<qsizetype> rows) { m_indexesOfFilesBeingDragged = std::move(rows); }
    void writeRows(const QList<qsizetype>& rows, qv::Pasteboard& pasteboard) const;
    DropOperation validateDrop(const qv::Pasteboard& pasteboard) const;
    // Drops before `row` (past the last row when out of range); false when refused.
    bool acceptDrop(const qv::Pasteboard& pasteboard, qsizetype row);
    // The project's items of those identifiers, in their order; identifiers naming none are left out.
    QList<qv::Ref<RDFResource>> resourcesForStringValues(const qv::ValueArray& values) const;

    // The item list shows the items' titles and roles again.
    void reloadItems() { reloadFilesTable(); }

    // The inspectors: a new one of the asked kind each time, the previous one let go of the book.
    qv::ViewController* fileInspectorForController(QXInspectorController& panel) override;
    qv::ViewController* formatInspectorForController(QXInspectorController& panel) override;
    void willShowInspector(qv::ViewController& inspector) override;
    void willHideInspector(qv::ViewController*) override { }
    QXPDFEditionFileInspector* fileInspector() const { return m_fileInspector.get(); }
    QXPDFEditionFormatInspector* formatInspector() const { return m_formatInspector.get(); }

    // The status bar (QXPDFEditionEditorPlacards.cpp): the folders' options, the host's four placards
    // from the host, the others from `placardForOption`. The page count ("1 page", "%@ pages"), the
    // build state ("PDF is out-of-date", "PDF is up-to-date") and the selection ("No Selection", the
    // item's title, "Multiple Selection") are kept and refreshed; "PDF Book" names the kind.
    std::optional<QList<QXPlacardView*>> statusBarItemsForView(QXToolbarStatusView& view) override;
    QXPlacardView* placardForOption(const QString& option);
    QXPlacardView* statsPlacard();
    QXPlacardView* shortcutsPlacard();
    QXPlacardView* selectionPlacard();
    // Refreshes: the first and last only while their placard exists, the second making it.
    void updateStatsPlacard();
    void updateShortcutsPlacard();
    void updateSelectionPlacard();

    // The positions of both dividers go into the workspace and come back from it (a missing or zero
    // position leaves its divider where it is).
    void encodeWorkspace(qv::ValueDictionary& workspace) override;
    void decodeWorkspace(const qv::ValueDictionary& workspace) override;

    bool validateMenuItem(qv::MenuItem& item) override;
    void pdfViewWillClickOnPage(QXPDFView& view, qsizetype pageIndex, const QPointF& point) override;
    bool qvTableViewDoDelete(QVTableView& table) override;
    void menuNeedsUpdate(qv::Menu& menu) override;

    void viewWillAppear() override;
    void viewWillDisappear() override;
    // The repeating check for saved texts while the view is shown, else null.
    qv::Timer* modificationTimer() const { return m_modificationTimer.get(); }

    QString className() const override { return QStringLiteral("QXPDFEditionEditor"); }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    // A control, once the view is loaded.
    template<typename T>
    T* loaded(const QPointer<T>& control);
    qv::UndoManager& undoManager();
    void reloadFilesTable();
    void reloadContentsOutline();
    void contentsSelectionDidChange();
    void contentsOutlineClicked();
    void goToPage(qsizetype page);
    qv::RefPtr<RDFResource> newImportFolder(const QString& title, RDFResource*& parent, qint64& index);
    void showBuiltBook();
    void filesSelectionDidChange();
    void chooseProjectFiles();
    void attemptedToModifyContents();
    // Texts saved since the last build mark their items stale; the build state shows it.
    void checkItemModificationTimes();
    // The placard of the option, made on first use (and then filled by `fill` when there is one).
    QXPlacardView* keptPlacard(QPointer<QXPlacardView>& placard, const QString& option, void (QXPDFEditionEditor::*fill)() = nullptr);
    void willDeleteTrash(const qv::ValueArray& resources);
    qv::Ref<QXPDFEditionItem> itemForTextResource(RDFResource& resource, const std::optional<qv::ValueDictionary>& textTemplate);

    QuorvelDocument* m_document { nullptr };
    qv::RefPtr<QXPDFEdition> m_pdfEdition;
    qv::KeyValueObservation m_itemsObservation;
    qv::Ref<qv::UndoManager> m_ownUndoManager;
    std::unique_ptr<QXPDFEditionTextRenderer> m_renderer;
    QPointer<QVTableView> m_filesTable;
    QStandardItemModel* m_filesModel { nullptr };
    QPointer<QPushButton> m_addButton;
    QPointer<QPushButton> m_actionButton;
    QPointer<QPushButton> m_buildButton;
    std::unique_ptr<qv::Menu> m_addMenu;
    std::unique_ptr<qv::Menu> m_addGeneratedItemMenu;
    std::unique_ptr<qv::Menu> m_actionMenu;
    QPointer<QProgressDialog> m_progressWindow;
    QPointer<QTreeWidget> m_contentsOutline;
    QPointer<QXSplitView> m_mainSplitView;
    QPointer<QXSplitView> m_tableSplitView;
    QPointer<QXPlacardView> m_statsPlacard;
    QPointer<QXPlacardView> m_shortcutsPlacard;
    QPointer<QXPlacardView> m_selectionPlacard;
    QPointer<QXPlacardView> m_kindPlacard;
    qv::WeakPtr<qv::Timer> m_modificationTimer;
    qv::RefPtr<QXPDFEditionFileInspector> m_fileInspector;
    qv::RefPtr<QXPDFEditionFormatInspector> m_formatInspector;
    QList<qsizetype> m_indexesOfFilesBeingDragged;
    bool m_didHandleNavigateInSelectionChange { false };
    qint64 m_internalFilesUpdate { 0 };
};
