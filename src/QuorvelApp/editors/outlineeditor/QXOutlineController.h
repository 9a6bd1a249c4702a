#pragma once

// The outline editor: the content controller of an editor pane's outline mode. It shows a folder, the
// project root or a text file (its headings) as an outline whose rows hold the item's title with its
// summary below, and optionally its word count, rating and writing status in columns of their own.
// Titles and summaries are edited in place (QXOutlineRowDelegate gives each row its two fields; the keys
// that walk between fields and rows are in QXOutlineControllerEditing.cpp); colour labels, statuses, the
// display toggles, the row background and the menus are in QXOutlineControllerMenus.cpp; the pane client,
// view state, placards, inspectors and printing in QXOutlineControllerPane.cpp.
//
// The display flags start from the user defaults (read once, when the view loads); the view state that a
// pane and its history keep may change them for this editor only. Main thread only.

#include "QuorvelApp/editors/outline/QXRDFOutlineController.h"

#include "QVAppKit/views/colorwell/QXPaletteColorPicker.h"
#include "QVAppKit/views/outline/QXOutlineView.h"
#include "QVAppKit/window/inspectors/QXInspectorProvider.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusViewProvider.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerClient.h"

#include "platform/foundation/KeyValueObserving.h"
#include "platform/ui/Forward.h"

#include <QPointer>

#include <memory>

class QLabel;
class QPrinter;
class QTextDocument;
class QToolButton;
class QXCommandBar;
class QXOutlineFormatInspector;
class QXOutlineRowDelegate;
class QXPlacardView;

// User defaults of the outline editor.
inline const QString QXOutlineControllerShowColorKey = QStringLiteral("QXOutlineControllerShowColor");
inline const QString QXOutlineControllerShowWordCountKey = QStringLiteral("QXOutlineControllerShowWordCount");
inline const QString QXOutlineControllerShowRatingKey = QStringLiteral("QXOutlineControllerShowRating");
inline const QString QXOutlineControllerShowStatusKey = QStringLiteral("QXOutlineControllerShowStatus");
inline const QString QXOutlineControllerBackgroundModeKey = QStringLiteral("QXOutlineControllerBackgroundMode");
inline const QString QVStatusListKey = QStringLiteral("QVStatusList");
// The key under which a pane keeps the view state its outline editor last used.
inline const QString QXOutlineControllerStateKey = QStringLiteral("QXOutlineControllerState");

// Column identifiers, in the order the columns are made.
namespace QXOutlineColumn {
inline const QString TitleAndSummary = QStringLiteral("titleAndSummary");
inline const QString WordCount = QStringLiteral("wordCount");
inline const QString Rating = QStringLiteral("rating");
inline const QString Status = QStringLiteral("status");
enum Index { TitleAndSummaryIndex = 0,
    WordCountIndex = 1,
    RatingIndex = 2,
    StatusIndex = 3 };
}

// Tags of the outline menu's submenus.
namespace QXOutlineMenuTag {
constexpr qint64 Color = 1000;
constexpr qint64 Status = 1001;
constexpr qint64 StatusTail = 1002;
}

class QXOutlineController : public QXRDFOutlineController,
                            public QXHistoryViewControllerClient,
                            public QXInspectorProvider,
                            public QXToolbarStatusViewProvider,
                            public QXPaletteColorPickerDelegate,
                            public QXOutlineViewDelegate {
public:
    explicit QXOutlineController(QuorvelDocument* document);
    ~QXOutlineController() override;

    // The pane showing the editor (held weakly).
    QXHistoryViewController* delegate() const;
    void setDelegate(QXHistoryViewController* pane);

    // The represented object's title.
    QString title() const;
    void setRepresentedObject(const qv::Value& object) override;

    // Columns and display ---------------------------------------------------------------------------------
    bool shouldShowSummary() const { return m_shouldShowSummary; }
    void setShouldShowSummary(bool show);
    bool shouldShowColor() const { return m_shouldShowColor; }
    void setShouldShowColor(bool show);
    bool shouldShowWordCount() const { return m_shouldShowWordCount; }
    void setShouldShowWordCount(bool show);
    bool shouldShowRating() const { return m_shouldShowRating; }
    void setShouldShowRating(bool show);
    bool shouldShowStatus() const { return m_shouldShowStatus; }
    void setShouldShowStatus(bool show);
    // 0: plain rows on the theme's outline background; 1: alternating row colours. Stored in the defaults.
    quint64 backgroundMode() const { return m_backgroundMode; }
    void setBackgroundMode(quint64 mode);
    // Whether the column header is shown (any optional column shown).
    bool isTableHeaderShown() const;
    // The title of the outline column's header.
    QString outlineColumnTitle() const;
    // The identifiers of the shown columns in display order, the outline column first.
    QStringList shownColumnIdentifiers() const;
    // The logical index of a column by identifier, or -1.
    static int columnIndexForIdentifier(const QString& identifier);
    void updateAppearance();
    void themeDidChange(const qv::Notification& notification) override;
    // Re-measures every row's height, or one row's.
    void noteRowsChanged();
    void noteRowChanged(int row);
    QXOutlineRowDelegate& rowDelegate() const { return *m_rowDelegate; }
    // The placeholder shown instead of rows while a text file's outline is off (null while not shown).
    QWidget* outliningDisabledView() const;

    // Editing and keys (QXOutlineControllerEditing.cpp) ---------------------------------------------------
    bool doEnter() override;
    bool doDelete() override;
    bool performKeyEquivalent(const QKeyEvent& event) override;
    // The outline view's own keys: the same operations (Ctrl never reaches the first three).
    bool qxOutlineViewDoEnter(QXOutlineView&) override { return doEnter(); }
    bool qxOutlineViewDoDelete(QXOutlineView&) override { return doDelete(); }
    bool qxOutlineViewPerformKeyEquivalent(QXOutlineView&, const QKeyEvent& event) override { return performKeyEquivalent(event); }
    // The outline view, a QXOutlineView (null before the view loads).
    QXOutlineView* editorOutlineView();
    void renameOutlineItem() override;
    // Opens the selected item in the pane (Ctrl+Down).
    void moveToEndOfDocument();
    // A key typed into a field of the row editor (true: handled here).
    bool handleFieldKey(QWidget& field, QKeyEvent& key);
    // The row editor's text changed: the row grows or shrinks with it.
    void fieldTextDidChange();
    // Stores a row's edited title and summary (each change its own undo step); null summary: none.
    void commitRowEdit(RDFResource& resource, const QString& title, const std::optional<QString>& summary);
    // Sorting (QXOutlineControllerSorting.cpp): 0 in the model's order, 1 ascending, -1 descending by
    // the column `sortColumn` (-1 while unsorted). Drops are refused while the outline is sorted.
    qint64 currentSortOrder() const { return m_currentSortOrder; }
    int sortColumn() const { return m_sortColumn; }
    void setSortOrder(int column, qint64 order);
    // A click on the column's header: ascending, then descending, then the model's order again.
    void sortByColumn(int column);
    unsigned validateDrop(const qv::Pasteboard& pasteboard, RDFResource* item, qint64 childIndex) override;
    // Without a selection new items go to the end of the container shown, where the writer sees them.
    QXOutlinePlacement bestParentForInsertingResource(const RDFResource& resource, const RDFResource* anchor) const override;

    // Labels, statuses, menus (QXOutlineControllerMenus.cpp) ----------------------------------------------
    // Colour labels: tags 1 to 7 (red, orange, yellow, green, blue, purple, gray), 0 for none.
    static QString labelTitle(qint64 tag);
    // The label of an item: 0 without a colour or with one that is no label's.
    static qint64 labelTagOf(const RDFResource& resource);
    // What an item stores for a label: the current theme's colour, or nothing for 0.
    static qv::Value labelColorValue(qint64 tag);
    void setColorTag(qint64 tag);
    void makeObjectSetColor(RDFResource& resource, const qv::Value& color);
    // The colour-label picker in a popover below a row's label circle (`rect`, in the viewport).
    void selectPaletteColor(int row, const QRect& rect);
    qv::Popover* colorPopover() const { return m_colorPopover.get(); }
    void makeObjectSetColor(qv::Object* object, const QColor& color) override;
    static QStringList statusList();
    static QStringList defaultStatusList();
    void setStatus(const qv::Value& status);
    void editStatusList();
    void updateStatusMenu();
    void updateColorMenu();
    void toggleShowSummary();
    void toggleShowColor();
    void toggleShowWordCount();
    void toggleShowRating();
    void toggleShowStatus();
    // The outline menu (colour submenu tagged 1000, Status submenu tagged 1001): the action button's menu.
    qv::Menu& outlineMenu();
    bool validateMenuItem(qv::MenuItem& item) override;

    // Pane client, placards, inspectors, printing (QXOutlineControllerPane.cpp) -----------------------------
    QWidget* historyContentView() override { return view(); }
    QWidget* initialFirstResponder() override;
    qv::Value selectedObject() const override;
    void selectItems(const qv::ValueArray& items, bool byExtendingSelection) override;
    QUrl currentURL() const;
    bool shouldShowOutlineInNavBar() const override;
    qv::RefPtr<RDFResource> outlineResource() const override;
    void historyViewControllerWillNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item) override;
    void historyViewControllerDidChangeActiveState(QXHistoryViewController& pane) override;
    void updateStateForHistoryViewController(QXHistoryViewController& pane) override;
    void historyViewControllerUpdateStateForItem(QXHistoryViewController& pane, QXHistoryItem& item) override;
    void encodeWorkspace(qv::ValueDictionary& workspace) override;
    void decodeWorkspace(const qv::ValueDictionary& workspace) override;
    void encodeViewState(qv::ValueDictionary& state) const;
    void decodeViewState(const qv::ValueDictionary& state);

    std::optional<QList<QXPlacardView*>> statusBarItemsForView(QXToolbarStatusView& view) override;
    QXPlacardView* placardForOption(const QString& option);
    QXPlacardView& statsPlacard();
    QXPlacardView& shortcutsPlacard();
    QXPlacardView& selectionPlacard();
    void updateStatsPlacard();
    void updateShortcutsPlacard();
    void updateSelectionPlacard();

    qv::ViewController* fileInspectorForController(QXInspectorController& panel) override;
    qv::ViewController* formatInspectorForController(QXInspectorController& panel) override;
    void willShowInspector(qv::ViewController&) override { }
    void willHideInspector(qv::ViewController*) override { }
    quint64 supportedInspectorTypes() const override { return QXFileInspectorType | QXFormatInspectorType; }
    QXOutlineFormatInspector* outlineFormatInspector() const { return m_formatInspector.get(); }

    // The text printed for the outline: one heading paragraph per item, its title then its summary.
    std::unique_ptr<QTextDocument> printedText() const;
    // Prints the outline on the printer (its paper and margins); false when nothing could be drawn.
    bool printToPrinter(QPrinter& printer) const;
    bool printToPDF(const QString& path) const;
    // File > Print: the print panel on the window, then the printer chosen.
    void printDocument();

    QString className() const override { return QStringLiteral("QXOutlineController"); }

protected:
    void loadView() override;
    void viewDidLoad() override;
    QList<qv::TableColumn> outlineColumns() const override;
    qv::Menu* makeContextMenu(QWidget* parent) override;

private:
    friend class QXOutlineRowDelegate;
    void registerOutlineActions();
    void setColumnShown(int column, bool shown);
    void updateTableHeader();
    void updateRepresentedObjectControllerContent();
    void selectionDidChange();
    void resourceColorDidChange(qv::Object& item);
    qv::Menu* makeOutlineMenu(QWidget* parent);
    void showMenuUnderButton(qv::Menu& menu, QToolButton& button);
    // Moving between rows and fields.
    void editRowField(int row, bool summary, bool caretAtEnd);
    bool moveVertically(QWidget& field, bool down);
    bool moveHorizontally(QWidget& field, bool forward, bool tab);

    qv::WeakPtr<QXHistoryViewController> m_pane;
    QXOutlineRowDelegate* m_rowDelegate { nullptr };
    QPointer<QWidget> m_outliningDisabledView;
    QPointer<QXCommandBar> m_commandBar;
    QPointer<QToolButton> m_addButton;
    QPointer<QToolButton> m_actionButton;
    QPointer<qv::Menu> m_outlineMenu;
    std::unique_ptr<QXPlacardView> m_statsPlacard;
    std::unique_ptr<QXPlacardView> m_shortcutsPlacard;
    std::unique_ptr<QXPlacardView> m_selectionPlacard;
    std::unique_ptr<QXPlacardView> m_kindPlacard;
    qv::RefPtr<QXOutlineFormatInspector> m_formatInspector;
    qv::RefPtr<qv::ViewController> m_fileInspector;
    std::unique_ptr<qv::Popover> m_colorPopover;
    qv::KeyValueObservation m_titleObservation;
    qv::KeyValueObservation m_showOutlineObservation;
    qv::KeyValueObservation m_countObservation;
    bool m_shouldShowSummary { true };
    bool m_shouldShowColor { true };
    bool m_shouldShowWordCount { true };
    bool m_shouldShowRating { true };
    bool m_shouldShowStatus { true };
    quint64 m_backgroundMode { 0 };
    qint64 m_currentSortOrder { 0 };
    int m_sortColumn { -1 };
};
