/*
 * Runs the export sheet: the user ticks project items, picks a type and a format, walks through
 * the step views of the matching export controller and ends the sheet with 1 to go on or 0 to
 * cancel. The type lives in the user defaults and the format in m_exportFormatType; with template
 * mode they decide the active controller, which updateActiveController prepares. Tick states
 * belong to the QXExportItem objects and the rows mirror them, so a change goes to the items first
 * and then through refreshRows. When the sheet ends, its handler passes the controller to the save
 * stage or writes the template itself.
 */
#include "QuorvelApp/window/export/QVExportPanel.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/export/ProjectExport.h"
#include "QuorvelApp/model/export/QVExportFormats.h"
#include "QuorvelApp/window/export/QVExportSaveStage.h"
#include "QuorvelApp/window/export/QXEPubExportController.h"
#include "QuorvelApp/window/export/QXFileExportController.h"
#include "QuorvelApp/window/export/QXOutlineExportController.h"
#include "QuorvelApp/window/export/QXPDFBookExportController.h"
#include "QuorvelApp/window/export/QXScrivenerExportController.h"
#include "QuorvelApp/model/export/QXExportSettings.h"

#include "platform/foundation/ErrorCases.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/panels/Alert.h"
#include "platform/ui/panels/HelpButton.h"
#include "platform/ui/panels/Sheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString ExportTypeIndexKey = QStringLiteral("QVExportTypeIndex");
const QString LastExportExtensionKey = QStringLiteral("QVLastExportExtension");

Qt::CheckState checkStateOf(qint64 state)
{
    // A state other than On or Mixed is shown as unchecked.
    return state == QXExportItem::On ? Qt::Checked : state == QXExportItem::Mixed ? Qt::PartiallyChecked
                                                                                  : Qt::Unchecked;
}

// The item and everything below it; a stack of its own, for a chain of folders may be as deep as its file
// is long.
void setTree(QXExportItem& top, qint64 state)
{
    // The order of the walk does not matter, since every item reached gets the same state.
    QList<QXExportItem*> pending { &top };
    while (!pending.isEmpty()) {
        QXExportItem* item = pending.takeLast();
        item->setSelectionState(state);
        for (const qv::Ref<QXExportItem>& child : item->children())
            pending.append(child.ptr());
    }
}

// Off when every child is off (or there are none), on when every child is on, else mixed.
qint64 stateFromChildren(const QXExportItem& item)
{
    // Starting values settle the empty case: allOn is false and allOff true, so a folder without
    // children is Off. One child On and one Off clear both flags and give Mixed, and so does a
    // single Mixed child.
    bool allOn = !item.children().isEmpty();
    bool allOff = true;
    for (const qv::Ref<QXExportItem>& child : item.children()) {
        allOn = allOn && child->selectionState() == QXExportItem::On;
        allOff = allOff && child->selectionState() == QXExportItem::Off;
    }
    return allOff ? QXExportItem::Off : allOn ? QXExportItem::On
                                              : QXExportItem::Mixed;
}

} // namespace

QVExportPanel::QVExportPanel(QuorvelDocument& document, const Items& exportableItems, QWidget* parent)
    : QDialog(parent)
    , m_document(document)
    , m_exportableItems(exportableItems)
{
    setObjectName(QStringLiteral("exportPanel"));
    setWindowTitle(qv::localizedString(QStringLiteral("Export")));

    m_typePopup = new QComboBox(this);
    m_typePopup->setObjectName(QStringLiteral("exportTypePopup"));
    // The order is fixed: the row number is the export type, 0 for files, 1 for digital editions
    // and 2 for outlines, and the rest of the panel tests these numbers.
    m_typePopup->addItems({ qv::localizedString(QStringLiteral("Files")), qv::localizedString(QStringLiteral("Digital Edition")),
        qv::localizedString(QStringLiteral("Outline")) });
    m_formatPopup = new QComboBox(this);
    m_formatPopup->setObjectName(QStringLiteral("formatPopup"));

    m_outline = new QTreeWidget(this);
    m_outline->setObjectName(QStringLiteral("exportItemsOutline"));
    m_outline->setHeaderHidden(true);
    m_outline->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_outline->setIconSize(QSize(16, 16));
    // Space sets every selected row, not only the current one.
    m_outline->installEventFilter(this);
    buildOutline(m_exportableItems, nullptr);
    // Every root item shows its children, not deeper.
    for (int row = 0; row < m_outline->topLevelItemCount(); ++row)
        m_outline->topLevelItem(row)->setExpanded(true);

    m_presetMenu = new QMenu(qv::localizedString(QStringLiteral("Preset Menu")), this);
    m_presetButton = new QToolButton(this);
    m_presetButton->setObjectName(QStringLiteral("presetPopup"));
    m_presetButton->setText(qv::localizedString(QStringLiteral("Presets")));
    m_presetButton->setPopupMode(QToolButton::InstantPopup);
    m_presetButton->setMenu(m_presetMenu);
    // Filled each time it opens, so presets saved or deleted since then are up to date.
    connect(m_presetMenu, &QMenu::aboutToShow, this, [this] { rebuildPresetMenu(); });
    m_presetHelpButton = new QToolButton(this);
    m_presetHelpButton->setObjectName(QStringLiteral("presetHelpButton"));
    m_presetHelpButton->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    m_presetHelpButton->setToolTip(qv::localizedString(QStringLiteral("Help with Presets")));
    qv::connectHelpButton(*m_presetHelpButton, QStringLiteral("creating-export-presets"));

    auto* selectAllButton = new QPushButton(qv::localizedString(QStringLiteral("Select All")), this);
    auto* selectNoneButton = new QPushButton(qv::localizedString(QStringLiteral("Select None")), this);
    connect(selectAllButton, &QPushButton::clicked, this, [this] { selectAll(true); });
    connect(selectNoneButton, &QPushButton::clicked, this, [this] { selectAll(false); });

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    help->setObjectName(QStringLiteral("helpButton"));
    qv::connectHelpButton(*help, QStringLiteral("exporting-project-items"));
    m_back = buttons->addButton(qv::localizedString(QStringLiteral("Back")), QDialogButtonBox::ResetRole);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_next = buttons->addButton(qv::localizedString(QStringLiteral("Next...")), QDialogButtonBox::AcceptRole);
    m_next->setObjectName(QStringLiteral("nextButton"));
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    connect(m_back, &QPushButton::clicked, this, [this] { backButtonAction(); });
    // The buttons are connected one by one rather than through the box's accepted signal, because
    // Next often turns a page instead of closing the sheet.
    connect(m_next, &QPushButton::clicked, this, [this] { nextButtonAction(); });
    connect(cancel, &QPushButton::clicked, this, [this] { qv::endSheet(this, 0); });

    m_mirrorFolders = new QCheckBox(qv::localizedString(QStringLiteral("Preserve folder structure")), this);
    m_mirrorFolders->setObjectName(QStringLiteral("mirrorFoldersCheckBox"));
    // The setting belongs to the file export controller; the box reads it here and writes it back
    // on each toggle, so the panel keeps no copy.
    m_mirrorFolders->setChecked(QXFileExportController::shouldMirrorProjectFolders());
    connect(m_mirrorFolders, &QCheckBox::toggled, this, [](bool on) { QXFileExportController::setShouldMirrorProjectFolders(on); });
    m_unavailableNote = new QLabel(qv::localizedString(QStringLiteral("This format cannot be exported yet.")), this);
    m_unavailableNote->setObjectName(QStringLiteral("unavailableNote"));

    m_formatChooser = new QWidget(this);
    auto* form = new QFormLayout(m_formatChooser);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(qv::localizedString(QStringLiteral("Export:")), m_typePopup);
    form->addRow(qv::localizedString(QStringLiteral("Format:")), m_formatPopup);
    auto* selection = new QHBoxLayout;
    selection->addWidget(selectAllButton);
    selection->addWidget(selectNoneButton);
    selection->addStretch();
    selection->addWidget(m_presetButton);
    selection->addWidget(m_presetHelpButton);
    // Page 0 chooses; the active controller's step views follow it.
    auto* firstPage = new QWidget(this);
    auto* firstLayout = new QVBoxLayout(firstPage);
    firstLayout->setContentsMargins(0, 0, 0, 0);
    firstLayout->addWidget(m_formatChooser);
    firstLayout->addWidget(m_outline, 1);
    firstLayout->addLayout(selection);
    firstLayout->addWidget(m_mirrorFolders);
    firstLayout->addWidget(m_unavailableNote);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("exportPages"));
    // Must be the first page added: index 0 means the choosing page throughout, and syncStepPages
    // leaves it alone.
    m_pages->addWidget(firstPage);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addWidget(buttons);
    resize(520, 460);

    // The popup has three rows, so a larger stored number, such as 7, selects the last one.
    m_typePopup->setCurrentIndex(int(qMin<quint64>(exportTypeIndex(), 2)));
    // The activated signal comes from a user's choice and not from setCurrentIndex, so the updates
    // these handlers make to the popups do not call them again.
    connect(m_typePopup, &QComboBox::activated, this, [this](int index) { setExportTypeIndex(quint64(index)); });
    connect(m_formatPopup, &QComboBox::activated, this, [this](int index) { setExportFormatType(m_formatPopup->itemData(index).toLongLong()); });
    // Connected after buildOutline, so that setting the first check states does not run rowChanged
    // for each row.
    connect(m_outline, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row) { rowChanged(row); });
    updateActiveController();
}

QVExportPanel::~QVExportPanel()
{
    // The ePub and PDF handlers capture this panel. A controller that outlives it must not call
    // back, so the handlers are cleared; a controller that was not needed is still null here.
    for (QXExportController* controller : { static_cast<QXExportController*>(m_filesController.get()), static_cast<QXExportController*>(m_epubController.get()), static_cast<QXExportController*>(m_pdfController.get()) }) {
        if (controller)
            controller->setChangeHandler(nullptr);
    }
}

void QVExportPanel::setTemplateMode(const QString& templatePath, const QString& templateDescription)
{
    // Set before updateActiveController runs below, which would otherwise turn the template flag
    // off again when the stored type is 1.
    m_templateMode = true;
    m_templatePath = templatePath;
    // This call also makes the controller. In template mode activeController returns
    // m_pdfController as it stands, so it has to exist by now.
    QXPDFBookExportController& controller = pdfController();
    controller.setTemplatePath(templatePath);
    controller.setTemplateDescription(templateDescription);
    controller.setShouldExportAsTemplate(true);
    setWindowTitle(qv::localizedString(QStringLiteral("Save as Book Template")));
    // Only the items are chosen here: the format is the book template's.
    m_formatChooser->hide();
    m_presetButton->hide();
    m_presetHelpButton->hide();
    updateActiveController();
}

void QVExportPanel::beginSheetModalForWindow(QWidget* window, Completion completion)
{
    // Brings back the last format and then fills the menu; if the current type's menu lacks that
    // format, its first entry is taken instead. A template has a fixed format, so the remembered
    // one is left untouched.
    if (!m_templateMode) {
        setExportFormatType(QVExportFormats::formatTypeForExtension(extensionOfLastExport()));
        updateFormatMenu();
    }
    qv::beginSheet(window, this, [this, window, completion = std::move(completion)](int returnCode) {
        // Only 1, sent by nextButtonAction, goes on. Any other code, or a choice without a
        // controller, is answered as a cancel by the user, so the caller still hears back.
        QXExportController* controller = returnCode == 1 ? activeController() : nullptr;
        if (!controller) {
            if (completion)
                completion(qv::failure(qv::userCancelledError()));
            return;
        }
        // A template goes to the file the Save as Template sheet chose.
        if (m_templateMode) {
            const qv::Result<void> saved = controller->exportToURL(m_templatePath);
            if (completion)
                completion(saved);
            return;
        }
        // The completion is handed on with the controller; from here the save stage has to answer
        // the caller.
        QVExportSaveStage::exportResourcesInWindow(window, *controller, exportTypeIndex(), exportFormatExtension(), completion);
    });
}

QXFileExportController& QVExportPanel::filesController()
{
    // Made at first use and then kept, so switching the type back and forth returns to the same
    // controller. The other accessors work the same way.
    if (!m_filesController)
        m_filesController = qv::make<QXFileExportController>(&m_document);
    return *m_filesController;
}

QXEPubExportController& QVExportPanel::epubController()
{
    if (!m_epubController) {
        m_epubController = qv::make<QXEPubExportController>(&m_document);
        // Only this controller and the PDF one get a change handler, through which they tell the
        // panel to bring its step pages and buttons up to date.
        m_epubController->setChangeHandler([this] { controllerDidChange(); });
    }
    return *m_epubController;
}

QXOutlineExportController& QVExportPanel::outlineController()
{
    if (!m_outlineController)
        m_outlineController = qv::make<QXOutlineExportController>(&m_document);
    return *m_outlineController;
}

QXScrivenerExportController& QVExportPanel::scrivenerController()
{
    if (!m_scrivenerController)
        m_scrivenerController = qv::make<QXScrivenerExportController>(&m_document);
    return *m_scrivenerController;
}

QXPDFBookExportController& QVExportPanel::pdfController()
{
    if (!m_pdfController) {
        m_pdfController = qv::make<QXPDFBookExportController>(&m_document);
        m_pdfController->setChangeHandler([this] { controllerDidChange(); });
    }
    return *m_pdfController;
}

// Only looks up and makes nothing, so the answer is null until updateActiveController or an
// accessor has made the controller. Callers must check for null.
QXExportController* QVExportPanel::activeController() const
{
    // Files in any format (a Scrivener project has its own controller), ePub, Kindle and PDF editions,
    // and outlines; a book template is always the PDF book controller's.
    if (m_templateMode)
        return m_pdfController.get();
    const QString extension = QVExportFormats::extensionForFormatType(m_exportFormatType);
    if (exportTypeIndex() == 1) {
        if (extension == QStringLiteral("pdf"))
            return m_pdfController.get();
        // With type 1, "epub" and "mobi" share one controller, while "rtf", for example, has none
        // and leads to the note that the format is unavailable.
        return extension == QStringLiteral("epub") || extension == QStringLiteral("mobi") ? m_epubController.get() : nullptr;
    }
    if (exportTypeIndex() == 2)
        return m_outlineController.get();
    // A stored type above 2 has no controller.
    if (exportTypeIndex() != 0)
        return nullptr;
    // The cast gives both branches a common pointer type.
    return extension == QStringLiteral("scriv") ? static_cast<QXExportController*>(m_scrivenerController.get()) : m_filesController.get();
}

void QVExportPanel::updateActiveController()
{
    // Makes the controllers of the chosen type first, because the lookup below cannot. Runs after
    // a change of type, format or mode, and finishes by refreshing the note, the check box and the
    // buttons.
    if (exportTypeIndex() == 0) {
        filesController();
        scrivenerController();
    } else if (exportTypeIndex() == 1) {
        epubController();
        // Outside template mode the PDF book controller makes books.
        if (!m_templateMode)
            pdfController().setShouldExportAsTemplate(false);
    } else if (exportTypeIndex() == 2) {
        outlineController();
    }
    QXExportController* controller = activeController();
    if (controller) {
        // Passed on each run, since the controller may just have been made or switched to.
        controller->setExportableItems(m_exportableItems);
        // The controller knows the format from the first page on, so a preset saved there records it
        // (Kindle's options, for one).
        if (controller->exportFormatExtension() != exportFormatExtension())
            controller->setExportFormatExtension(exportFormatExtension());
    }
    // The middle test matters when both pointers are null: they compare equal, and the box would
    // be shown without a files controller.
    m_mirrorFolders->setVisible(controller == m_filesController.get() && controller && !m_templateMode);
    m_unavailableNote->setVisible(!controller);
    updateButtons();
}

void QVExportPanel::nextButtonAction()
{
    QXExportController* controller = activeController();
    // Checked here as well as on the button, so a direct call cannot pass a page that is not
    // complete.
    if (!canGoForward() || !controller)
        return;
    const int page = m_pages->currentIndex();
    if (page == 0) {
        controller->setExportableItems(m_exportableItems);
        controller->setExportFormatExtension(exportFormatExtension());
        // A controller without steps has its whole choice now: the save step follows the sheet.
        if (controller->steps().isEmpty()) {
            qv::endSheet(this, 1);
            return;
        }
        // The step views must be in the stack before page 1 can be shown, and the controller is
        // told which step comes before it appears.
        syncStepPages();
        controller->willDisplayStep(0);
        showPage(1);
        return;
    }
    if (page < m_pages->count() - 1) {
        // Step numbers run one behind page numbers, so the step on the next page has this page's
        // number: going from page 1 to page 2 displays step 1.
        controller->willDisplayStep(quint64(page));
        showPage(page + 1);
        return;
    }
    qv::endSheet(this, 1);
}

void QVExportPanel::backButtonAction()
{
    const int page = m_pages->currentIndex();
    if (page == 0) {
        // Back on the first page is a cancel; updateButtons hides the button there.
        qv::endSheet(this, 0);
        return;
    }
    if (QXExportController* controller = activeController())
        controller->willDisplayStep(page == 1 ? QXExportController::FirstPageStep : quint64(page - 2));
    showPage(page - 1);
}

void QVExportPanel::showPage(int page)
{
    m_pages->setCurrentIndex(page);
    updateButtons();
}

// Step view i sits at page i + 1; pages of views no longer among the steps go.
void QVExportPanel::syncStepPages()
{
    QXExportController* controller = activeController();
    const QList<QWidget*> steps = controller ? controller->steps() : QList<QWidget*>();
    // Remembered because removing and inserting pages can change which one is current.
    QWidget* shown = m_pages->currentWidget();
    // Runs from the end so that a removal does not shift the pages still to be visited, and stops
    // before page 0. removeWidget takes a view out of the stack without deleting it.
    for (int page = m_pages->count() - 1; page >= 1; --page) {
        QWidget* view = m_pages->widget(page);
        if (!steps.contains(view))
            m_pages->removeWidget(view);
    }
    for (int index = 0; index < steps.size(); ++index) {
        // Moves only what is out of place. With pages first, A, C and steps A, B, C, B is not
        // found (-1) and goes in at 2, which pushes C to 3, where it belongs.
        if (m_pages->indexOf(steps.at(index)) != index + 1) {
            m_pages->removeWidget(steps.at(index));
            m_pages->insertWidget(index + 1, steps.at(index));
        }
    }
    // If the view that was shown is no longer a step, the stack's own choice of page stands.
    if (m_pages->indexOf(shown) >= 0)
        m_pages->setCurrentWidget(shown);
}

void QVExportPanel::controllerDidChange()
{
    // On the first page the step pages can wait, as nextButtonAction brings them up to date on the
    // way out. The buttons cannot: their state depends on the controller.
    if (m_pages->currentIndex() > 0)
        syncStepPages();
    updateButtons();
}

bool QVExportPanel::canGoForward() const
{
    if (!hasSelectedItems() || !activeController())
        return false;
    // The first page asks for no more than a ticked item and a controller; the controller's own
    // test applies to its steps.
    if (m_pages->currentIndex() == 0)
        return true;
    return activeController()->canGoForward();
}

quint64 QVExportPanel::exportTypeIndex() const
{
    const qint64 stored = qv::UserDefaults::standardUserDefaults().integerForKey(ExportTypeIndexKey);
    // A negative number in the defaults is read as type 0.
    return stored < 0 ? 0 : quint64(stored);
}

void QVExportPanel::setExportTypeIndex(quint64 index)
{
    qv::UserDefaults::standardUserDefaults().setInteger(qint64(index), ExportTypeIndexKey);
    if (m_typePopup->currentIndex() != int(index) && index <= 2)
        m_typePopup->setCurrentIndex(int(index));
    // The menu comes first because the formats depend on the type; it may replace
    // m_exportFormatType, and the active controller follows from both.
    updateFormatMenu();
    updateActiveController();
}

void QVExportPanel::setExportFormatType(qint64 type)
{
    m_exportFormatType = type;
    const QString extension = QVExportFormats::extensionForFormatType(type);
    // A format without an extension is not remembered, so the next sheet starts from "rtf" through
    // extensionOfLastExport.
    if (extension.isEmpty())
        qv::UserDefaults::standardUserDefaults().removeObject(LastExportExtensionKey);
    else
        qv::UserDefaults::standardUserDefaults().setObject(extension, LastExportExtensionKey);
    updateActiveController();
}

QString QVExportPanel::exportFormatExtension() const
{
    const QString extension = QVExportFormats::extensionForFormatType(m_exportFormatType);
    return extension.isEmpty() ? QStringLiteral("rtf") : extension;
}

QString QVExportPanel::extensionOfLastExport()
{
    const QString extension = qv::UserDefaults::standardUserDefaults().stringForKey(LastExportExtensionKey);
    return extension.isEmpty() ? QStringLiteral("rtf") : extension;
}

// The format menu of the export type, the chosen format selected (the first when the type lacks it).
void QVExportPanel::updateFormatMenu()
{
    m_formatPopup->clear();
    for (const QVExportFormats::Format& format : QVExportFormats::formatsOfExportType(exportTypeIndex()))
        m_formatPopup->addItem(qv::localizedString(format.title), format.type);
    // findData gives -1 when the new type does not offer the chosen format, and the first entry is
    // then used.
    const int found = m_formatPopup->findData(m_exportFormatType);
    m_formatPopup->setCurrentIndex(found < 0 ? 0 : found);
    // Called even when the format was found, so the member, the defaults and the controller agree
    // with the menu. An empty menu yields type 0.
    setExportFormatType(m_formatPopup->currentData().toLongLong());
}

// A row for each item, below its parent's row; the walk keeps its own stack.
void QVExportPanel::buildOutline(const Items& items, QTreeWidgetItem* parent)
{
    QList<std::pair<const Items*, QTreeWidgetItem*>> levels { { &items, parent } };
    // Holds, for each open level, the index of the next item to visit. It must grow and shrink
    // together with levels.
    QList<qsizetype> next { 0 };
    while (!levels.isEmpty()) {
        // Copied rather than referenced, since the append below may move the list's storage.
        const auto [level, above] = levels.last();
        if (next.last() == level->size()) {
            levels.removeLast();
            next.removeLast();
            continue;
        }
        // Advances this level's index before a new level is appended; after that, next.last()
        // belongs to the children.
        const qv::Ref<QXExportItem>& item = (*level)[next.last()++];
        auto* row = above ? new QTreeWidgetItem(above) : new QTreeWidgetItem(m_outline);
        row->setText(0, item->title());
        row->setIcon(0, item->image());
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, checkStateOf(item->selectionState()));
        // Both directions are needed: from row to item for clicks and refreshes, from item to row
        // for parentOf.
        m_itemsOfRows.insert(row, item.ptr());
        m_rowsOfItems.insert(item.ptr(), row);
        levels.append({ &item->children(), row });
        next.append(0);
    }
}

bool QVExportPanel::hasSelectedItems() const
{
    // Looking at the root items is enough: setItemState and loadPreset work out folders from their
    // children, so a ticked item deep down leaves its root On or Mixed.
    return std::any_of(m_exportableItems.begin(), m_exportableItems.end(), [](const qv::Ref<QXExportItem>& item) { return item->selectionState() != QXExportItem::Off; });
}

QXExportItem* QVExportPanel::parentOf(const QXExportItem& item) const
{
    // Found through the tree the panel shows, not the item's own link.
    const QTreeWidgetItem* row = m_rowsOfItems.value(const_cast<QXExportItem*>(&item));
    // Null for a root item or one without a row, which ends the walk up in setItemState.
    return row && row->parent() ? m_itemsOfRows.value(row->parent()) : nullptr;
}

void QVExportPanel::setItemState(QXExportItem& item, bool on)
{
    // Goes down first, then up. Each ancestor is worked out from its children, so the nearest has
    // to be right before the next one: clearing one of two ticked files makes their folder Mixed,
    // and then the folder above it Mixed as well.
    setTree(item, on ? QXExportItem::On : QXExportItem::Off);
    for (QXExportItem* ancestor = parentOf(item); ancestor; ancestor = parentOf(*ancestor))
        ancestor->setSelectionState(stateFromChildren(*ancestor));
    refreshRows();
}

void QVExportPanel::selectAll(bool on)
{
    // Starting from the roots reaches the whole tree, so no ancestor needs working out.
    for (const qv::Ref<QXExportItem>& item : m_exportableItems)
        setTree(*item, on ? QXExportItem::On : QXExportItem::Off);
    refreshRows();
}

bool QVExportPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_outline && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // With no selection or with a modifier held, the key goes on to the tree as usual.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && !m_outline->selectedItems().isEmpty()) {
            setSelectedRowsState();
            // Consumes the key; otherwise the tree would also toggle its current row and undo part
            // of the change.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void QVExportPanel::setSelectedRowsState()
{
    // In the order the rows are shown: the first selected row decides whether all go on or off.
    QList<QXExportItem*> selected;
    for (QTreeWidgetItemIterator row(m_outline, QTreeWidgetItemIterator::Selected); *row; ++row) {
        if (QXExportItem* item = m_itemsOfRows.value(*row))
            selected.append(item);
    }
    if (selected.isEmpty())
        return;
    // Rows that are Off, On, On all become On; Mixed, Off both become Off, because only a first
    // row that is Off turns them on.
    const bool on = selected.first()->selectionState() == QXExportItem::Off;
    for (QXExportItem* item : selected)
        setItemState(*item, on);
}

void QVExportPanel::rowChanged(QTreeWidgetItem* row)
{
    // Rows written by refreshRows raise the same signal as a click. The flag keeps those from
    // being taken for the user's changes and calling refreshRows again.
    QXExportItem* item = m_updatingRows ? nullptr : m_itemsOfRows.value(row);
    if (!item)
        return;
    // A click on a mixed box turns it on.
    setItemState(*item, row->checkState(0) != Qt::Unchecked);
}

void QVExportPanel::refreshRows()
{
    m_updatingRows = true;
    // Goes over every row, since one click can change a whole branch and its ancestors.
    for (auto row = m_itemsOfRows.begin(); row != m_itemsOfRows.end(); ++row)
        row.key()->setCheckState(0, checkStateOf(row.value()->selectionState()));
    m_updatingRows = false;
    updateButtons();
}

void QVExportPanel::updateButtons()
{
    const bool onFirstPage = m_pages->currentIndex() == 0;
    m_next->setEnabled(canGoForward());
    // The first page does not count as the last even when it is the only one, so a controller
    // without steps keeps the "Next..." label.
    const bool onLastPage = !onFirstPage && m_pages->currentIndex() == m_pages->count() - 1;
    const QString lastLabel = m_templateMode ? QStringLiteral("Save") : QStringLiteral("Export...");
    m_next->setText(qv::localizedString(onLastPage ? lastLabel : QStringLiteral("Next...")));
    m_back->setVisible(!onFirstPage);
    // Past the first page the controller decides whether the user may go back.
    m_back->setEnabled(!onFirstPage && activeController() && activeController()->canGoBack());
}

void QVExportPanel::rebuildPresetMenu()
{
    m_presetMenu->clear();
    m_presetMenu->addAction(qv::localizedString(QStringLiteral("Presets")))->setEnabled(false);
    const QList<qv::Ref<QXExportSettings>> presets = ProjectExport::of(m_document).exportPresets();
    QList<qv::Ref<QXExportSettings>> named;
    for (const qv::Ref<QXExportSettings>& preset : presets) {
        // A preset without a name would give a blank entry, so it appears in neither list.
        if (!preset->presetName().isEmpty())
            named.append(preset);
    }
    // The handler captures a Ref of its own, which keeps the preset alive until the action is
    // triggered or removed.
    for (const qv::Ref<QXExportSettings>& preset : named)
        connect(m_presetMenu->addAction(preset->presetName()), &QAction::triggered, this, [this, preset] { loadPreset(*preset); });
    if (!named.isEmpty())
        m_presetMenu->addSeparator();
    connect(m_presetMenu->addAction(qv::localizedString(QStringLiteral("Save as Preset..."))), &QAction::triggered, this, [this] { savePreset(); });
    QMenu* deleteMenu = m_presetMenu->addMenu(qv::localizedString(QStringLiteral("Delete Preset")));
    if (named.isEmpty())
        deleteMenu->addAction(qv::localizedString(QStringLiteral("There are no presets to delete.")))->setEnabled(false);
    for (const qv::Ref<QXExportSettings>& preset : named) {
        connect(deleteMenu->addAction(preset->presetName()), &QAction::triggered, this, [this, preset] { ProjectExport::of(m_document).removeExportPreset(*preset); });
    }
}

void QVExportPanel::savePreset()
{
    auto* ask = new QInputDialog(this);
    ask->setObjectName(QStringLiteral("savePresetWindow"));
    ask->setLabelText(qv::localizedString(QStringLiteral("Preset Name:")));
    // The dialog is opened without waiting for an answer, so it has to delete itself once closed.
    ask->setAttribute(Qt::WA_DeleteOnClose);
    connect(ask, &QInputDialog::textValueSelected, this, [this](const QString& name) {
        if (name.isEmpty())
            return;
        // The RefPtr takes its own hold while the temporary Ref still exists, that is, until the
        // end of this statement.
        qv::RefPtr<QXExportSettings> preset(currentSettings(name).ptr());
        // A preset that was not written is not kept; say so rather than seem to have saved it.
        if (qv::Result<void> added = ProjectExport::of(m_document).addExportPreset(preset); !added) {
            // The alert must outlive this handler, as its sheet stays open after the return;
            // release() gives up the automatic deletion.
            qv::Alert* shown = qv::Alert::alertWithError(added.error()).release();
            shown->beginSheetModalForWindow(this, [shown](int) {
                // Deletion is queued because the alert is still in the middle of calling this
                // handler.
                QMetaObject::invokeMethod(
                    qApp, [shown] { delete shown; }, Qt::QueuedConnection);
            });
        }
    });
    ask->open();
}

qv::Ref<QXExportSettings> QVExportPanel::currentSettings(const QString& name) const
{
    QXExportController* controller = activeController();
    // Without an active controller, a blank settings object still carries the name, type and
    // format set below.
    qv::Ref<QXExportSettings> settings = controller ? controller->currentSettings() : qv::make<QXExportSettings>();
    settings->setPresetName(name);
    // loadPreset reads these words back and takes any word it does not know as files, so both
    // places must use the same ones. A type above 2 leaves the word as it was.
    if (const quint64 type = exportTypeIndex(); type <= 2)
        settings->setExportType(type == 1 ? QStringLiteral("eBook") : type == 2 ? QStringLiteral("outline")
                                                                                : QStringLiteral("files"));
    settings->setExportFormatExtension(exportFormatExtension());
    return settings;
}

void QVExportPanel::loadPreset(const QXExportSettings& preset)
{
    const QString type = preset.exportType();
    // The format first, so that the type's menu selects it.
    m_exportFormatType = QVExportFormats::formatTypeForExtension(preset.exportFormatExtension());
    // Assigning the member directly above, instead of calling setExportFormatType, avoids an
    // update for the old type; the menu update inside this call then stores the format.
    setExportTypeIndex(type == QStringLiteral("eBook") ? 1 : type == QStringLiteral("outline") ? 2
                                                                                               : 0);
    showPage(0);
    // Exactly the stored items are checked; a stored path the project no longer has matches nothing.
    const QStringList paths = preset.projectItems();
    const QSet<QString> chosen(paths.begin(), paths.end());
    // A std::function, because the lambda has to call itself by name.
    const std::function<void(const Items&)> apply = [&](const Items& items) {
        for (const qv::Ref<QXExportItem>& item : items) {
            if (item->isLeaf())
                item->setSelectionState(chosen.contains(m_document.relativePathForResource(item->resource())) ? QXExportItem::On : QXExportItem::Off);
            apply(item->children());
            // Folders come after their children, from whom their state is worked out: with one of
            // two files in the preset, the folder ends up Mixed.
            if (!item->isLeaf())
                item->setSelectionState(stateFromChildren(*item));
        }
    };
    apply(m_exportableItems);
    refreshRows();
    // Done after the type and the ticks are in place, since setExportTypeIndex may have switched
    // controllers. Without a controller the ticks and the format still apply.
    if (QXExportController* controller = activeController()) {
        controller->setExportableItems(m_exportableItems);
        controller->setCurrentSettings(preset);
    }
    // refreshRows updated the buttons before the preset reached the controller, whose answer to
    // canGoForward may differ now.
    updateButtons();
}

int QVExportPanel::currentPage() const
{
    return m_pages->currentIndex();
}
