/*
 * Edits a book as an ordered list of items, shown in a table above the contents outline and beside
 * the built pages. Changes to the list made here go through undoableInsertFiles and
 * undoableRemoveFilesAtIndexes, which replace the edition's item list, register each other for
 * undo and mark the book for a build; the observation set in setPdfEdition then refills the table.
 * rebuildPDFEdition makes new pages and showBuiltBook displays them. While m_internalFilesUpdate
 * is above zero, selection changes do not move the pages, and while m_progressWindow is set no
 * second build starts.
 */
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionEditor.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/itemchooser/QXProjectItemChooser.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionBuild.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionRoles.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionTextRenderer.h"
#include "QuorvelApp/editors/pdfeditor/PDFEditionItemOrder.h"
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionFileInspector.h"
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionFilesTable.h"
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionFormatInspector.h"
#include "QuorvelApp/editors/pdfview/QXPDFView.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/workspace/QXSplitView.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserName.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/panels/Alert.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

// These two strings are stored in the user defaults by displayBox and read back by viewDidLoad, so
// changing them would lose the user's choice.
const QString displayModePage = QStringLiteral("page");
const QString displayModePageAndBleed = QStringLiteral("page+bleed");

} // namespace

QXPDFEditionEditor::QXPDFEditionEditor()
    : m_ownUndoManager(qv::make<qv::UndoManager>())
    , m_renderer(std::make_unique<QXPDFEditionTextRenderer>())
{
    // The names must match the action names that viewDidLoad and menuNeedsUpdate give to their
    // menu items.
    addActionHandler(QStringLiteral("addProjectResourceAction"), [this](QObject*) { chooseProjectFiles(); });
    // The menu item carries the template's path as its represented object, put there by
    // menuNeedsUpdate; a sender of another type adds nothing.
    addActionHandler(QStringLiteral("addGeneratedFileAction"), [this](QObject* sender) {
        if (auto* item = dynamic_cast<qv::MenuItem*>(sender))
            addGeneratedFile(item->representedObject().toString());
    });
    addActionHandler(QStringLiteral("deleteAction"), [this](QObject*) { deleteSelection(); });
    addActionHandler(QStringLiteral("displayBoxAction"), [this](QObject* sender) {
        auto* item = dynamic_cast<qv::MenuItem*>(sender);
        displayBox(item ? item->tag() : 0);
    });
    addActionHandler(QStringLiteral("rebuildPDFEdition"), [this](QObject*) { rebuildPDFEdition(); });
    addActionHandler(QStringLiteral("exportBookAction"), [this](QObject*) { exportBook(); });
    addActionHandler(QStringLiteral("openInPreview"), [this](QObject*) { openInViewer(); });
    addActionHandler(QStringLiteral("importItemsAction"), [this](QObject*) { static_cast<void>(importItems()); });
    addActionHandler(QStringLiteral("importTemplateAction"), [this](QObject*) { static_cast<void>(importTemplate()); });
    setAttemptedToModifyContents([this] {
        attemptedToModifyContents();
        return true;
    });
}

void QXPDFEditionEditor::setDocument(QuorvelDocument* document)
{
    if (document == m_document)
        return;
    // The old project is let go first, so that emptying its trash no longer touches this book.
    if (m_document)
        m_document->trashWillEmpty().disconnect(this);
    m_document = document;
    // Items of this project deleted with its trash leave the book.
    if (document) {
        document->trashWillEmpty().connect(this, [this](const RDFResourceList& resources) {
            // willDeleteTrash takes a value array, so the resources are wrapped one by one.
            qv::ValueArray doomed;
            for (const auto& resource : resources)
                doomed.append(qv::Value(resource));
            willDeleteTrash(doomed);
        });
    }
}

QXPDFEditionEditor::~QXPDFEditionEditor()
{
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    // The timer is held only weakly here and repeats, so it is stopped explicitly.
    if (qv::Timer* timer = m_modificationTimer.get())
        timer->invalidate();
    // The inspector is reference counted and may live on elsewhere, so its way back to this editor
    // is cut.
    if (m_formatInspector)
        m_formatInspector->setController(nullptr);
    // The placards are the editor's, wherever the status bar shows them.
    for (QXPlacardView* placard : { m_statsPlacard.data(), m_shortcutsPlacard.data(), m_selectionPlacard.data(), m_kindPlacard.data() })
        delete placard;
}

// Makes a new inspector on every call and keeps it in m_fileInspector, so the returned pointer is
// not the caller's to delete. The previous inspector is emptied first, in case something still
// holds it.
qv::ViewController* QXPDFEditionEditor::fileInspectorForController(QXInspectorController&)
{
    if (m_fileInspector) {
        m_fileInspector->setDigitalEdition(nullptr);
        m_fileInspector->setResource(nullptr);
    }
    m_fileInspector = qv::make<QXPDFEditionFileInspector>();
    m_fileInspector->setResource(resource());
    m_fileInspector->setDigitalEdition(m_pdfEdition.get());
    m_fileInspector->setUndoManager(&undoManager());
    return m_fileInspector.get();
}

// Works like fileInspectorForController, but also hands over this editor as the controller. The
// inspector is reloaded by filesSelectionDidChange whenever the table's selection changes.
qv::ViewController* QXPDFEditionEditor::formatInspectorForController(QXInspectorController&)
{
    if (m_formatInspector) {
        m_formatInspector->setController(nullptr);
        m_formatInspector->setDigitalEdition(nullptr);
    }
    m_formatInspector = qv::make<QXPDFEditionFormatInspector>();
    m_formatInspector->setController(this);
    m_formatInspector->setDigitalEdition(m_pdfEdition.get());
    m_formatInspector->setUndoManager(&undoManager());
    return m_formatInspector.get();
}

// Brings an inspector up to date before it is seen; one whose view is not loaded yet has nothing
// to reload.
void QXPDFEditionEditor::willShowInspector(qv::ViewController& inspector)
{
    if (auto* shown = dynamic_cast<QXPDFEditionInspectorBase*>(&inspector); shown && shown->isViewLoaded())
        shown->reload();
}

// Null when the represented object is missing or is not an RDFResource.
RDFResource* QXPDFEditionEditor::resource() const
{
    return dynamic_cast<RDFResource*>(representedObject().objectPointer());
}

// Makes sure the view exists before a control is handed out. The pointer comes by reference and is
// read after view() has run, so it has the value loadView stored; a copy taken before the call
// would still be null. Code inside the editor mostly tests the members directly instead, which
// does not force the view to load.
template<typename T>
T* QXPDFEditionEditor::loaded(const QPointer<T>& control)
{
    view();
    return control;
}

QVTableView* QXPDFEditionEditor::filesTable() { return loaded(m_filesTable); }
QTreeWidget* QXPDFEditionEditor::contentsOutline() { return loaded(m_contentsOutline); }
QPushButton* QXPDFEditionEditor::addButton() { return loaded(m_addButton); }
QPushButton* QXPDFEditionEditor::actionButton() { return loaded(m_actionButton); }
QPushButton* QXPDFEditionEditor::buildButton() { return loaded(m_buildButton); }
QXSplitView* QXPDFEditionEditor::mainSplitView() { return loaded(m_mainSplitView); }
QXSplitView* QXPDFEditionEditor::tableSplitView() { return loaded(m_tableSplitView); }

// Prefers the undo manager of the edition's host, so that edits to the book join the host's other
// undo steps. Without an edition or a host the editor's own manager serves. The answer can change
// when another edition is set.
qv::UndoManager& QXPDFEditionEditor::undoManager()
{
    QXDigitalEditionHost* host = m_pdfEdition ? m_pdfEdition->host() : nullptr;
    return host ? host->editionUndoManager() : *m_ownUndoManager;
}

// Builds the widgets and connects them. The menus that some of the connections open are made
// later, in viewDidLoad, so those connections count on both methods having run before the user
// clicks.
void QXPDFEditionEditor::loadView()
{
    auto* root = new QXSplitView(Qt::Horizontal);
    root->setObjectName(QStringLiteral("pdfEditionMainSplit"));
    m_mainSplitView = root;

    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    // Rows are dragged to move them; texts of the project are dropped in from its sidebar.
    auto* table = new QXPDFEditionFilesTable(*this);
    table->setObjectName(QStringLiteral("filesTable"));
    // The table is the model's parent and deletes it.
    m_filesModel = new QXPDFEditionFilesModel(*this, table);
    m_filesModel->setHorizontalHeaderLabels({ qv::localizedString(QStringLiteral("Item")), qv::localizedString(QStringLiteral("Role")) });
    table->setModel(m_filesModel);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionsMovable(false);
    // The titles take the room the narrow column has; no sideways scrolling.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setKeyDelegate(this);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(table, &QWidget::customContextMenuRequested, table, [this](const QPoint& position) {
        m_actionMenu->popUpContextMenu(m_filesTable, position);
    });
    // Connected after setModel, because setting a model gives the table a new selection model and
    // a connection to an earlier one would hear nothing.
    QObject::connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, table, [this] { filesSelectionDidChange(); });
    m_filesTable = table;

    // The table of contents of the shown book, under the items.
    auto* contents = new QTreeWidget;
    contents->setObjectName(QStringLiteral("contentsOutline"));
    contents->setHeaderLabel(qv::localizedString(QStringLiteral("Contents")));
    contents->setSelectionMode(QAbstractItemView::SingleSelection);
    // Both signals are needed: the first covers selection by mouse or keyboard, the second a click
    // on an entry that is already selected. m_didHandleNavigateInSelectionChange keeps one click
    // from moving the pages twice.
    QObject::connect(contents, &QTreeWidget::itemSelectionChanged, contents, [this] { contentsSelectionDidChange(); });
    QObject::connect(contents, &QTreeWidget::itemClicked, contents, [this] { contentsOutlineClicked(); });
    m_contentsOutline = contents;

    auto* tableSplit = new QXSplitView(Qt::Vertical);
    tableSplit->setObjectName(QStringLiteral("tableSplitView"));
    tableSplit->addArrangedSubview(table, MinimumTableHeight);
    tableSplit->addArrangedSubview(contents, MinimumContentsHeight);
    tableSplit->setSizes({ 300, 200 });
    m_tableSplitView = tableSplit;
    columnLayout->addWidget(tableSplit, 1);

    // The bar under the list: add, actions, build.
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("fileActionsView"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 4, 4, 4);
    // Narrow buttons, so that the column can be as narrow as its minimum.
    m_addButton = new QPushButton(QStringLiteral("+"));
    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_addButton->setToolTip(qv::localizedString(QStringLiteral("Add Items")));
    m_actionButton = new QPushButton(QStringLiteral("\u2699"));
    m_actionButton->setObjectName(QStringLiteral("actionButton"));
    m_buildButton = new QPushButton(qv::localizedString(QStringLiteral("Build")));
    m_buildButton->setObjectName(QStringLiteral("buildButton"));
    for (QPushButton* button : { m_addButton.data(), m_actionButton.data() })
        button->setFixedWidth(button->fontMetrics().height() * 2);
    // With no minimum width and a Preferred policy the button can be squeezed below the width of
    // its label.
    m_buildButton->setMinimumWidth(0);
    m_buildButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    barLayout->addWidget(m_addButton);
    barLayout->addWidget(m_actionButton);
    barLayout->addStretch(1);
    barLayout->addWidget(m_buildButton);
    columnLayout->addWidget(bar);
    // The menus open under their buttons.
    QObject::connect(m_addButton, &QPushButton::clicked, m_addButton,
        [this] { m_addMenu->popUpContextMenu(m_addButton, QPoint(0, m_addButton->height())); });
    QObject::connect(m_actionButton, &QPushButton::clicked, m_actionButton,
        [this] { m_actionMenu->popUpContextMenu(m_actionButton, QPoint(0, m_actionButton->height())); });
    QObject::connect(m_buildButton, &QPushButton::clicked, m_buildButton, [this] { rebuildPDFEdition(); });

    root->addArrangedSubview(column, MinimumColumnWidth);
    root->addArrangedSubview(makePDFView(), MinimumColumnWidth);
    // The pages take what the window gains or loses.
    root->setStretchFactor(0, 0);
    root->setStretchFactor(1, 1);
    root->setSizes({ 200, 600 });
    setView(root);
}

// Builds the menus, fills in missing details of the edition and shows the book. The table and the
// pages are filled last, once the base class has run and the display box is chosen.
void QXPDFEditionEditor::viewDidLoad()
{
    m_addMenu = std::make_unique<qv::Menu>(qv::localizedString(QStringLiteral("Add")));
    m_addGeneratedItemMenu = std::make_unique<qv::Menu>(qv::localizedString(QStringLiteral("Generated Item")));
    // This submenu starts empty; menuNeedsUpdate fills it from the edition's templates.
    m_addGeneratedItemMenu->setDelegate(this);
    m_actionMenu = std::make_unique<qv::Menu>(qv::localizedString(QStringLiteral("Actions")));
    // An item given no tag gets 0. Only the two page display entries depend on their tags.
    const auto targeted = [this](qv::MenuItem* item, qint64 tag = 0) {
        item->setTarget(this);
        item->setTag(tag);
    };
    targeted(m_addMenu->addItem(qv::localizedString(QStringLiteral("Project Files…")), QStringLiteral("addProjectResourceAction")));
    m_addMenu->addSubmenu(m_addGeneratedItemMenu.get());
    targeted(m_actionMenu->addItem(qv::localizedString(QStringLiteral("Remove Selected Items from Book")), QStringLiteral("deleteAction")));
    m_actionMenu->addSeparatorItem();
    targeted(m_actionMenu->addItem(qv::localizedString(QStringLiteral("Show Page")), QStringLiteral("displayBoxAction")), TrimBoxTag);
    // displayBox treats a tag other than TrimBoxTag as the page with its bleed.
    targeted(m_actionMenu->addItem(qv::localizedString(QStringLiteral("Show Page with Bleed")), QStringLiteral("displayBoxAction")), 1);
    targeted(m_actionMenu->addItem(qv::localizedString(QStringLiteral("Show Page Guides")), QStringLiteral("togglePageGuides")));
    m_actionMenu->addSeparatorItem();
    targeted(m_actionMenu->addItem(qv::localizedString(QStringLiteral("Build Book")), QStringLiteral("rebuildPDFEdition")));
    m_actionMenu->addSeparatorItem();
    targeted(m_actionMenu->addItem(qv::localizedString(QStringLiteral("Export Book…")), QStringLiteral("exportBookAction")));
    targeted(m_actionMenu->addItem(qv::localizedString(QStringLiteral("Open in PDF Viewer")), QStringLiteral("openInPreview")));
    m_actionMenu->addSeparatorItem();
    targeted(m_actionMenu->addItem(qv::localizedString(QStringLiteral("Import Items into Project")), QStringLiteral("importItemsAction")));
    targeted(m_actionMenu->addItem(qv::localizedString(QStringLiteral("Import Template into Project")), QStringLiteral("importTemplateAction")));

    QXPDFController::viewDidLoad();
    pdfView()->setDisplaysAsBook(true);
    // A narrow window shows the pages smaller rather than cut off.
    pdfView()->setShrinksToFit(true);
    if (m_pdfEdition) {
        // A book made from the plain template takes the name of its project item.
        if (m_pdfEdition->title() == QStringLiteral("Basic PDF") && resource())
            m_pdfEdition->setTitle(resource()->title());
        // A book that names no author (the shipped templates leave it empty) is signed by the user.
        if (m_pdfEdition->author().value_or(QString()).isEmpty()) {
            if (const QString name = qv::fullUserName(); !name.isEmpty()) {
                m_pdfEdition->setAuthor(name);
                // A book built without one shows the name once its pages that print it are laid out again.
                for (const qv::Ref<QXPDFEditionItem>& item : m_pdfEdition->items())
                    item->invalidateVariable(QStringLiteral("author"));
            }
        }
    }
    // A preference never set, or one with another text, leads to the trimmed page.
    const bool withBleed = qv::UserDefaults::standardUserDefaults().stringForKey(QXPDFEditionControllerDisplayModeKey) == displayModePageAndBleed;
    pdfView()->setDisplayBox(withBleed ? QXPDFDisplayBox::Media : QXPDFDisplayBox::Trim);
    reloadFilesTable();
    showBuiltBook();
}

// Switches to another edition and follows its item list. Neither the table nor the pages are
// refilled here: viewDidLoad does that, so the edition belongs in place before the view loads.
void QXPDFEditionEditor::setPdfEdition(QXPDFEdition* edition)
{
    // The old observation ends before the edition is exchanged, so that changes to the former book
    // no longer refill this table.
    m_itemsObservation.invalidate();
    m_pdfEdition = qv::RefPtr<QXPDFEdition>(edition);
    // The list follows the book's items, also as another pane's editor of the same book changes them.
    if (m_pdfEdition)
        m_itemsObservation = m_pdfEdition->observe(QStringLiteral("items"), 0, [this](qv::Object&, const qv::KeyValueChange&) { reloadFilesTable(); });
}

void QXPDFEditionEditor::viewWillAppear()
{
    QXPDFController::viewWillAppear();
    // Checks once at once, as the timer fires only after its first interval.
    checkItemModificationTimes();
    // A timer still running from an earlier call is kept, so that the checks are not doubled.
    if (!m_modificationTimer) {
        // The callback holds the editor weakly: the timer does not keep it alive and stops itself
        // once the editor is gone.
        qv::Ref<qv::Timer> timer = qv::Timer::scheduledTimer(ModificationCheckInterval, true, [self = qv::WeakPtr<QXPDFEditionEditor>(this)](qv::Timer& timer) {
            if (QXPDFEditionEditor* editor = self.get())
                editor->checkItemModificationTimes();
            else
                timer.invalidate();
        });
        m_modificationTimer = qv::WeakPtr<qv::Timer>(timer.ptr());
    }
}

void QXPDFEditionEditor::viewWillDisappear()
{
    QXPDFController::viewWillDisappear();
    if (qv::Timer* timer = m_modificationTimer.get())
        timer->invalidate();
    // Cleared along with the timer, because viewWillAppear starts a new one only when this is
    // empty.
    m_modificationTimer = {};
}

void QXPDFEditionEditor::checkItemModificationTimes()
{
    // A build runs its own check first; this one would only repeat it.
    if (m_pdfEdition && !m_progressWindow) {
        QXPDFEditionBuild build(*m_pdfEdition, *m_renderer);
        build.updateItemModificationTimes();
    }
    // Refreshed even while a build runs or without an edition.
    updateShortcutsPlacard();
}

void QXPDFEditionEditor::encodeWorkspace(qv::ValueDictionary& workspace)
{
    QXPDFController::encodeWorkspace(workspace);
    // The splits are missing until the view has loaded; their positions are then simply not
    // written.
    if (m_mainSplitView)
        workspace.insert(QXPDFEditionMainSplitPositionKey, double(m_mainSplitView->positionOfDividerAtIndex(0)));
    if (m_tableSplitView)
        workspace.insert(QXPDFEditionTableSplitPositionKey, double(m_tableSplitView->positionOfDividerAtIndex(0)));
}

// Restores the two divider positions unless the base class asks to wait. The base is called in
// either case, so that it can keep or apply the workspace.
void QXPDFEditionEditor::decodeWorkspace(const qv::ValueDictionary& workspace)
{
    if (!deferWorkspaceDecoding()) {
        const std::pair<QXSplitView*, QString> splits[] = { { m_mainSplitView, QXPDFEditionMainSplitPositionKey }, { m_tableSplitView, QXPDFEditionTableSplitPositionKey } };
        for (const auto& [split, key] : splits) {
            const int position = int(workspace.value(key).toDouble());
            // A position of 0 leaves the split at the sizes loadView gave it.
            if (!split || position == 0)
                continue;
            // The first pane takes the position, the second the rest; a split not laid out yet keeps
            // these sizes when it is.
            const QList<int> sizes = split->sizes();
            const int total = std::accumulate(sizes.cbegin(), sizes.cend(), 0);
            // With sizes of 200 and 600, a stored position of 250 gives 250 and 550. A position of
            // 900 leaves the second pane 1 rather than a negative size.
            split->setSizes({ position, std::max(1, total - position) });
        }
    }
    // The base keeps a workspace that comes too early and hands it back here when the view appears.
    QXPDFController::decodeWorkspace(workspace);
}

// Rebuilds the rows from the edition. The selection is kept by row number and not by item: after
// the selected row 1 is removed, row 1 is selected again and now stands for the item that
// followed.
void QXPDFEditionEditor::reloadFilesTable()
{
    if (!m_filesModel)
        return;
    const QList<qsizetype> selected = selectedRows();
    // Emptying and reselecting the table would otherwise send the pages to the first page and on
    // to an item. It is a counter so that such stretches can nest, and each increment needs its
    // decrement.
    ++m_internalFilesUpdate;
    m_filesModel->removeRows(0, m_filesModel->rowCount());
    if (m_pdfEdition) {
        const QHash<QString, QString> labels = QXPDFEditionRoles::localizedRolesByRoles();
        for (const qv::Ref<QXPDFEditionItem>& item : m_pdfEdition->items()) {
            const QString role = item->role().value_or(QString());
            // A role without a localized label is shown under its own name.
            m_filesModel->appendRow({ new QStandardItem(item->title().value_or(QString())), new QStandardItem(labels.value(role, role)) });
        }
    }
    selectRows(selected);
    --m_internalFilesUpdate;
}

// Puts the last built PDF on display, preferring the data the edition holds over the file at its
// URL. When neither can be read the shown document becomes null, which also empties the contents
// outline.
void QXPDFEditionEditor::showBuiltBook()
{
    if (!m_pdfEdition)
        return;
    std::optional<QByteArray> bytes = m_pdfEdition->pdfData();
    if (!bytes) {
        const QUrl url = m_pdfEdition->pdfDocumentURL();
        if (!url.isEmpty()) {
            if (qv::Result<qv::Ref<QXPDFDocument>> read = QXPDFDocument::documentWithURL(url))
                bytes = (*read)->dataRepresentation();
        }
    }
    qv::RefPtr<QXPDFDocument> shown;
    if (bytes) {
        if (qv::Result<qv::Ref<QXPDFDocument>> made = QXPDFDocument::documentWithData(*bytes))
            shown = *made;
    }
    if (shown) {
        // The guides frame the parts of every page the edition lays out.
        for (qsizetype index = 0; index < shown->pageCount(); ++index) {
            // The frames are asked for by page index, counted from 0.
            const QXPDFEdition::PageFrames frames = m_pdfEdition->pageFramesForPage(quint64(index));
            QXPDFPage& page = shown->pageAtIndex(index);
            page.setHeaderRect(frames.headerRect);
            page.setBodyRect(frames.bodyRect);
            page.setFooterRect(frames.footerRect);
        }
    }
    // Set before the outline is reloaded, because reloadContentsOutline reads the document back
    // through pdfDocument().
    setPdfDocument(shown.get());
    reloadContentsOutline();
    updateStatsPlacard();
}

QList<qsizetype> QXPDFEditionEditor::selectedRows() const
{
    QList<qsizetype> rows;
    if (!m_filesTable)
        return rows;
    for (const QModelIndex& index : m_filesTable->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model gives no useful order. Callers rely on ascending rows:
    // filesSelectionDidChange takes the last one as the lowest in the table.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Replaces the selection with the given rows, and an empty list clears it. Rows the table no
// longer has are dropped, which happens after items were removed.
void QXPDFEditionEditor::selectRows(const QList<qsizetype>& rows)
{
    if (!m_filesTable)
        return;
    QItemSelection selection;
    for (const qsizetype row : rows) {
        // The range spans every column, since selectedRows counts a row only when it is selected
        // across its whole width.
        if (row >= 0 && row < m_filesModel->rowCount())
            selection.select(m_filesModel->index(int(row), 0), m_filesModel->index(int(row), m_filesModel->columnCount() - 1));
    }
    m_filesTable->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void QXPDFEditionEditor::filesSelectionDidChange()
{
    // The format inspector edits the selected items.
    if (m_formatInspector && m_formatInspector->isViewLoaded())
        m_formatInspector->reload();
    updateSelectionPlacard();
    // Tested after the inspector and the placard are refreshed, so that these follow selections
    // made by code too; only the page movement is held back.
    if (m_internalFilesUpdate != 0 || !m_pdfEdition)
        return;
    const QList<qsizetype> rows = selectedRows();
    const QList<qv::Ref<QXPDFEditionItem>>& items = m_pdfEdition->items();
    // With rows 1 and 4 selected, the pages go to the start of item 4. No selection, or a row
    // beyond the item list, leads to page 0.
    const quint64 page = rows.isEmpty() || rows.last() >= items.size() ? 0 : items[rows.last()]->startingPDFPageIndex();
    goToPage(qsizetype(page));
}

void QXPDFEditionEditor::goToPage(qsizetype page)
{
    QXPDFView* shown = pdfView();
    // Adding the scroll point turns the page's place in the visible area into a place in the whole
    // content: a page top at 120 while scrolled by 500 gives 620. A page outside the document is
    // ignored, so callers need not check first.
    if (shown && shown->document() && page >= 0 && page < shown->document()->pageCount())
        shown->scrollToPoint(shown->pageRect(page).topLeft().toPoint() + shown->scrollPoint());
}

// Mirrors the nested outline of the shown PDF as tree rows. Each row keeps its page index under
// Qt::UserRole, where the two contents handlers look for it.
void QXPDFEditionEditor::reloadContentsOutline()
{
    if (!m_contentsOutline)
        return;
    m_contentsOutline->clear();
    // Held as a std::function and captured by reference so that it can call itself for the
    // children. A null parent makes a top-level row.
    const std::function<void(QTreeWidgetItem*, const QList<QXPDFDocument::OutlineItem>&)> add = [&](QTreeWidgetItem* parent, const QList<QXPDFDocument::OutlineItem>& entries) {
        for (const QXPDFDocument::OutlineItem& entry : entries) {
            auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_contentsOutline);
            row->setText(0, entry.label);
            row->setData(0, Qt::UserRole, qlonglong(entry.pageIndex));
            add(row, entry.children);
        }
    };
    if (const QXPDFDocument* shown = pdfDocument())
        add(nullptr, shown->outline());
    m_contentsOutline->expandAll();
}

void QXPDFEditionEditor::contentsSelectionDidChange()
{
    const QList<QTreeWidgetItem*> selected = m_contentsOutline ? m_contentsOutline->selectedItems() : QList<QTreeWidgetItem*>();
    // An emptied selection, as after clearing the outline, moves nothing and leaves the flag
    // alone.
    if (selected.isEmpty())
        return;
    goToPage(qsizetype(selected.first()->data(0, Qt::UserRole).toLongLong()));
    m_didHandleNavigateInSelectionChange = true;
}

void QXPDFEditionEditor::contentsOutlineClicked()
{
    // A click on the entry already selected goes to its page again; one that changed the selection has gone.
    if (!m_didHandleNavigateInSelectionChange && m_contentsOutline && !m_contentsOutline->selectedItems().isEmpty())
        goToPage(qsizetype(m_contentsOutline->selectedItems().first()->data(0, Qt::UserRole).toLongLong()));
    // Reset on every click, so that the next click on the same entry moves the pages again.
    m_didHandleNavigateInSelectionChange = false;
}

// Selects the table row of the item that made the clicked page, so that the list follows the
// pages. A click outside the pages, with a negative index, only refreshes the placard.
void QXPDFEditionEditor::pdfViewWillClickOnPage(QXPDFView&, qsizetype pageIndex, const QPointF&)
{
    updateSelectionPlacard();
    if (!m_pdfEdition || pageIndex < 0)
        return;
    QXPDFEditionBuild build(*m_pdfEdition, *m_renderer);
    QXPDFEditionItem* item = build.itemForPage(quint64(pageIndex));
    const QList<qv::Ref<QXPDFEditionItem>>& items = m_pdfEdition->items();
    // Items are matched by identity, as two may share a title or role. A page with no item gives a
    // null pointer and leaves the selection as it was.
    const auto found = std::find_if(items.cbegin(), items.cend(), [item](const qv::Ref<QXPDFEditionItem>& candidate) { return candidate.ptr() == item; });
    if (!item || found == items.cend())
        return;
    const qsizetype row = found - items.cbegin();
    // Selecting the item that made the page must not move the book to the item's first page.
    ++m_internalFilesUpdate;
    selectRows({ row });
    --m_internalFilesUpdate;
}

// Puts items at the given rows, one row per item, and registers the removal as undo. The rows are
// those the items have in the finished list and should ascend: B and C at rows 1 and 2 of A, D
// give A, B, C, D.
void QXPDFEditionEditor::undoableInsertFiles(const QList<qv::Ref<QXPDFEditionItem>>& items, const QList<qsizetype>& rows)
{
    if (!m_pdfEdition || items.isEmpty() || items.size() != rows.size())
        return;
    QList<qv::Ref<QXPDFEditionItem>> list = m_pdfEdition->items();
    // A row past the end appends, as when the list has become shorter in the meantime.
    for (qsizetype i = 0; i < items.size(); ++i)
        list.insert(std::clamp<qsizetype>(rows[i], 0, list.size()), items[i]);
    m_pdfEdition->setItems(list);
    // Called from an undo, the removal registers its own opposite, which becomes the redo. The
    // weak pointer makes the step do nothing once the editor is gone.
    undoManager().registerUndo(this, [self = qv::WeakPtr<QXPDFEditionEditor>(this), rows] {
        if (self)
            self->undoableRemoveFilesAtIndexes(rows);
    });
    m_pdfEdition->invalidateTOC();
    m_pdfEdition->setNeedsBuild(true);
    updateShortcutsPlacard();
}

// Takes the rows by value because it sorts and cleans its copy. That copy also goes into the undo
// step, so rows and removed items stay paired in ascending order.
void QXPDFEditionEditor::undoableRemoveFilesAtIndexes(QList<qsizetype> rows)
{
    if (!m_pdfEdition)
        return;
    QList<qv::Ref<QXPDFEditionItem>> list = m_pdfEdition->items();
    std::sort(rows.begin(), rows.end());
    // A row named twice would otherwise also remove the item that moved into its place.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.removeIf([&](qsizetype row) { return row < 0 || row >= list.size(); });
    if (rows.isEmpty())
        return;
    QList<qv::Ref<QXPDFEditionItem>> removed;
    for (const qsizetype row : rows)
        removed.append(list[row]);
    // Goes from the last row to the first so that the remaining row numbers stay true. Removing
    // rows 1 and 3 from A, B, C, D takes D and then B; starting with B would move D to row 2.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        list.removeAt(*row);
    m_pdfEdition->setItems(list);
    // Undo puts back the same items, with their settings, at the rows they had.
    undoManager().registerUndo(this, [self = qv::WeakPtr<QXPDFEditionEditor>(this), removed, rows] {
        if (self)
            self->undoableInsertFiles(removed, rows);
    });
    m_pdfEdition->invalidateTOC();
    m_pdfEdition->setNeedsBuild(true);
    updateShortcutsPlacard();
}

// Makes a book item for a project text from the edition's text template. Without a template it
// starts from an empty dictionary and falls back to the text role.
qv::Ref<QXPDFEditionItem> QXPDFEditionEditor::itemForTextResource(RDFResource& resource, const std::optional<qv::ValueDictionary>& textTemplate)
{
    qv::Ref<QXPDFEditionItem> item = QXPDFEditionItem::createWithDictionaryRepresentation(textTemplate.value_or(qv::ValueDictionary()));
    item->setPdfEdition(m_pdfEdition.get());
    item->setRole(item->role().value_or(QXPDFEditionRoles::TextRole));
    item->setResource(qv::RefPtr<RDFResource>(&resource));
    // Comes after the template has been read, so that the text's own title replaces one the
    // template may bring.
    item->setTitle(resource.title());
    if (textTemplate && textTemplate->contains(QStringLiteral("path")))
        item->setTemplatePath(textTemplate->value(QStringLiteral("path")).toString());
    item->setShouldReplaceStyles(true);
    return item;
}

// Appends the texts to the end of the book in a single insertion, so one undo takes them all out
// again. They share one template, looked up once.
void QXPDFEditionEditor::addProjectResources(const QList<qv::Ref<RDFResource>>& resources)
{
    if (!m_pdfEdition || resources.isEmpty())
        return;
    const std::optional<qv::ValueDictionary> textTemplate = m_pdfEdition->templateForRole(QXPDFEditionRoles::TextRole);
    QList<qv::Ref<QXPDFEditionItem>> items;
    QList<qsizetype> rows;
    const qsizetype count = m_pdfEdition->items().size();
    for (const qv::Ref<RDFResource>& resource : resources) {
        // Counts the items gathered so far: two texts added to a book of 3 get rows 3 and 4.
        rows.append(count + items.size());
        items.append(itemForTextResource(*resource, textTemplate));
    }
    undoableInsertFiles(items, rows);
}

// Opens a sheet to pick texts and returns at once; the items are added when the sheet closes.
// Without a model, a root for the project's items or a table whose window can carry the sheet,
// nothing opens.
void QXPDFEditionEditor::chooseProjectFiles()
{
    if (!m_document || !m_document->model() || !m_filesTable)
        return;
    qv::RefPtr<RDFResource> root = m_document->model()->findResource(QXProjectItemsURI);
    if (!root)
        return;
    auto* chooser = new QXProjectItemChooser(m_filesTable->window());
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setDocument(m_document);
    chooser->setMessage(qv::localizedString(QStringLiteral("Choose a project file to add:")));
    chooser->setAllowsMultipleSelection(true);
    chooser->buildTreeWithRootResource(*root, { QVNoteClass });
    // Editor and chooser are both held weakly, since either may be gone by the time the sheet
    // ends. Only the code 1 adds files.
    chooser->beginSheetForWindow(m_filesTable->window(), [self = qv::WeakPtr<QXPDFEditionEditor>(this), chooser = QPointer<QXProjectItemChooser>(chooser)](int code) {
        if (!self || !chooser || code != 1)
            return;
        QList<qv::Ref<RDFResource>> chosen;
        for (const qv::Ref<RDFResource>& resource : chooser->selectedResources())
            chosen.append(resource);
        self->addProjectResources(chosen);
    });
}

// Refills the submenu of generated items whenever it is asked to update, so it follows the
// edition's current templates. The old entries go first, or they would pile up.
void QXPDFEditionEditor::menuNeedsUpdate(qv::Menu& menu)
{
    if (&menu != m_addGeneratedItemMenu.get() || !m_pdfEdition)
        return;
    menu.removeAllItems();
    for (const qv::Value& entry : m_pdfEdition->generatedTemplates()) {
        const qv::ValueDictionary generated = entry.toDictionary();
        qv::MenuItem* item = menu.addItem(generated.value(QStringLiteral("title")).toString(), QStringLiteral("addGeneratedFileAction"));
        item->setRepresentedObject(generated.value(QStringLiteral("path")));
        item->setTarget(this);
    }
}

// Adds an item made from the template at this path, placed by its role and not at the end. An
// unknown path adds nothing.
void QXPDFEditionEditor::addGeneratedFile(const QString& templatePath)
{
    if (!m_pdfEdition)
        return;
    const std::optional<qv::ValueDictionary> generated = m_pdfEdition->templateForPath(templatePath);
    if (!generated)
        return;
    qv::Ref<QXPDFEditionItem> item = QXPDFEditionItem::createWithDictionaryRepresentation(*generated);
    item->setPdfEdition(m_pdfEdition.get());
    item->setTemplatePath(generated->value(QStringLiteral("path")).toString());
    item->setGeneratedFile(true);
    // A template of a role the book order lacks is a fault of the template: nothing is added.
    const std::optional<qsizetype> row = PDFEditionItemOrder::insertionIndexForRole(m_pdfEdition->items(), item->role().value_or(QString()));
    if (!row) {
        qWarning("A generated book item with the role \"%s\" has no place in a book", qPrintable(item->role().value_or(QString())));
        return;
    }
    undoableInsertFiles({ item }, { *row });
}

void QXPDFEditionEditor::deleteSelection()
{
    const QList<qsizetype> rows = selectedRows();
    if (!rows.isEmpty())
        undoableRemoveFilesAtIndexes(rows);
}

// Lets the table's delete request take the same undoable way as the menu entry; it answers true
// even when nothing is selected.
bool QXPDFEditionEditor::qvTableViewDoDelete(QVTableView&)
{
    deleteSelection();
    return true;
}

// Removes the items whose source text is about to be deleted, matching by object identity. Items
// without a source are kept. The rows are collected first and removed in one call, which makes a
// single undo step.
void QXPDFEditionEditor::willDeleteTrash(const qv::ValueArray& resources)
{
    if (!m_pdfEdition)
        return;
    QList<qsizetype> rows;
    const QList<qv::Ref<QXPDFEditionItem>>& items = m_pdfEdition->items();
    for (qsizetype row = 0; row < items.size(); ++row) {
        const RDFResource* source = items[row]->resource().get();
        const bool deleted = source && std::any_of(resources.cbegin(), resources.cend(), [&](const qv::Value& value) { return value.objectPointer() == source; });
        if (deleted)
            rows.append(row);
    }
    if (!rows.isEmpty())
        undoableRemoveFilesAtIndexes(rows);
}

void QXPDFEditionEditor::displayBox(qint64 tag)
{
    const bool trimmed = tag == TrimBoxTag;
    if (QXPDFView* shown = pdfView())
        shown->setDisplayBox(trimmed ? QXPDFDisplayBox::Trim : QXPDFDisplayBox::Media);
    // Stored even when there is no PDF view, so that the choice applies when an editor next loads
    // its view.
    qv::UserDefaults::standardUserDefaults().setObject(trimmed ? displayModePage : displayModePageAndBleed, QXPDFEditionControllerDisplayModeKey);
}

// Builds the book under a modal progress dialog and shows the result. It answers true only for a
// finished build; a cancelled or failed one leaves the edition marked as it was.
bool QXPDFEditionEditor::rebuildPDFEdition()
{
    if (!m_pdfEdition || m_progressWindow)
        return false;
    QWidget* parent = m_filesTable ? m_filesTable->window() : nullptr;
    QProgressDialog progress(qv::localizedString(QStringLiteral("Building the book…")), qv::localizedString(QStringLiteral("Cancel")), 0, 1000, parent);
    progress.setObjectName(QStringLiteral("progressWindow"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // Both are off because the dialog would otherwise close and reset itself on reaching 1000,
    // perhaps before the build has returned.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.show();
    // Set for the whole build because the progress callback processes events: the timer or a menu
    // can call in meanwhile, and checkItemModificationTimes and this method then hold back.
    m_progressWindow = &progress;
    QXPDFEditionBuild build(*m_pdfEdition, *m_renderer);
    build.setProgress([&progress](const QString& status, double done) {
        progress.setLabelText(status);
        // A share of 0.25 shows as 250 of 1000; values outside 0 to 1 are clamped.
        progress.setValue(int(std::clamp(done, 0.0, 1.0) * 1000));
        // The Cancel button is heard between items.
        QCoreApplication::processEvents();
        // False tells the build to stop.
        return !progress.wasCanceled();
    });
    const qv::Result<QXPDFEditionBuild::Outcome> outcome = build.rebuild();
    // The dialog lives on this method's stack, so the pointer is cleared before the returns below.
    m_progressWindow = nullptr;
    progress.close();
    updateShortcutsPlacard();
    if (!outcome) {
        if (m_document)
            m_document->presentErrorLater(outcome.error());
        return false;
    }
    // An outcome other than Built is no error, so nothing is reported.
    if (*outcome != QXPDFEditionBuild::Outcome::Built)
        return false;
    m_pdfEdition->setNeedsBuild(false);
    // The built book is part of the project: it is kept by the next save, and Quit asks for one.
    if (m_document)
        m_document->updateChangeCount(qv::DocumentChangeType::Done);
    showBuiltBook();
    // Repeated here because the earlier call ran before the need for a build was cleared.
    updateShortcutsPlacard();
    return true;
}

// Explains in a sheet that the pages are only a preview, unless the user has turned the message
// off. Without a table there is no window to carry it.
void QXPDFEditionEditor::attemptedToModifyContents()
{
    qv::UserDefaults& defaults = qv::UserDefaults::standardUserDefaults();
    if (defaults.boolForKey(QXPDFViewEditMessageKey) || !m_filesTable)
        return;
    // Shared so that the closing callback, which holds a copy, keeps the alert alive until the
    // sheet has ended.
    auto alert = std::make_shared<qv::Alert>();
    alert->setAlertStyle(qv::AlertStyle::Informational);
    alert->setMessageText(qv::localizedString(QStringLiteral("Book content can't be edited in this PDF preview.")));
    alert->setInformativeText(qv::localizedString(
        QStringLiteral("To edit the book content, modify the source file and rebuild the PDF. Click the Help button for more information.")));
    alert->setShowsHelp(true);
    alert->setShowsSuppressionButton(true);
    alert->beginSheetModalForWindow(m_filesTable->window(), [alert](int) {
        if (alert->suppressionButton()->isChecked())
            qv::UserDefaults::standardUserDefaults().setBool(true, QXPDFViewEditMessageKey);
        else
            qv::UserDefaults::standardUserDefaults().removeObject(QXPDFViewEditMessageKey);
    });
}

// Decides whether an entry can be chosen, and also updates the wording of the delete entry and the
// tick of the display entries on the way.
bool QXPDFEditionEditor::validateMenuItem(qv::MenuItem& item)
{
    const QString action = item.action();
    if (action == QStringLiteral("deleteAction")) {
        QList<QXPDFEditionItem*> selected;
        if (m_pdfEdition) {
            const QList<qv::Ref<QXPDFEditionItem>>& items = m_pdfEdition->items();
            for (const qsizetype row : selectedRows()) {
                // Skips a row beyond the edition's items, should the table be behind the list.
                if (row < items.size())
                    selected.append(items[row].ptr());
            }
        }
        item.setTitle(PDFEditionItemOrder::removeEntryTitle(selected));
        return !selected.isEmpty();
    }
    if (action == QStringLiteral("displayBoxAction")) {
        const bool trimmed = pdfView() && pdfView()->displayBox() == QXPDFDisplayBox::Trim;
        // An entry is ticked when both sides agree. With the trimmed page shown, the TrimBoxTag
        // entry compares true with true and is on, while the bleed entry compares false with true
        // and is off.
        item.setState((item.tag() == TrimBoxTag) == trimmed ? qv::ControlState::On : qv::ControlState::Off);
        return true;
    }
    if (action == QStringLiteral("rebuildPDFEdition"))
        return m_pdfEdition && !m_progressWindow;
    if (action == QStringLiteral("addProjectResourceAction") || action == QStringLiteral("addGeneratedFileAction"))
        return m_pdfEdition != nullptr;
    // Only a built book can leave the editor.
    if (action == QStringLiteral("exportBookAction"))
        return pdfDocument() != nullptr;
    if (action == QStringLiteral("openInPreview"))
        return pdfDocument() != nullptr && resource() != nullptr;
    // Both import entries need a project to import into and something in the edition to take from
    // it.
    if (action == QStringLiteral("importItemsAction"))
        return m_pdfEdition && m_document && !m_pdfEdition->items().isEmpty();
    if (action == QStringLiteral("importTemplateAction"))
        return m_pdfEdition && m_document && !m_pdfEdition->availableTemplates().isEmpty();
    // Other actions, such as the page guides entry, are left to the base class.
    return QXPDFController::validateMenuItem(item);
}
