// The outline editor as an editor pane's content: what it tells the pane and its history (selection,
// expanded rows, view state), the placards it gives the window's status bar, its Format inspector, and
// printing.

#include "QuorvelApp/editors/outlineeditor/QXOutlineController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/editors/fileinspectors/QXFileInspectors.h"
#include "QuorvelApp/editors/outlineeditor/QXOutlineFormatInspector.h"
#include "QuorvelApp/editors/outlineeditor/QXOutlineRowDelegate.h"
#include "QuorvelApp/editors/outlineeditor/QXPrintTextView.h"
#include "QuorvelApp/editors/placards/QXOptionPlacards.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"
#include "QuorvelApp/model/textfile/QXTextOutlineRoot.h"

#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVRDF/RDFConstants.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/document/DocumentPrintInfo.h"
#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/panels/PrintPanel.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QString OutlineBackgroundKey = QStringLiteral("outlineBackground");
const QString AlternatingRowColorValue = QStringLiteral("alternatingRowColor");
const QString ShouldShowSummaryKey = QStringLiteral("shouldShowSummary");
const QString ShouldShowColorKey = QStringLiteral("shouldShowColor");
const QString ColumnStateKey = QStringLiteral("columnState");

} // namespace

// The pane --------------------------------------------------------------------------------------------------

QWidget* QXOutlineController::initialFirstResponder()
{
    return outlineView();
}

// With several rows selected this answers with the first alone; with none it gives a null value.
qv::Value QXOutlineController::selectedObject() const
{
    const RDFResourceList selected = selectedObjects();
    return selected.isEmpty() ? qv::Value() : qv::Value(selected.first());
}

// Values that hold no RDFResource are passed over. The remaining list goes to setSelectedObjects
// even when it is empty. The bool argument has no effect here.
void QXOutlineController::selectItems(const qv::ValueArray& items, bool)
{
    RDFResourceList objects;
    for (const qv::Value& value : items) {
        if (auto* resource = dynamic_cast<RDFResource*>(value.objectPointer()))
            objects.append(qv::Ref<RDFResource>(*resource));
    }
    setSelectedObjects(objects);
}

// An empty URL stands for no selection. The history item stores it as it is, and on the way back
// the isValid test in historyViewControllerWillNavigateToItem passes over it.
QUrl QXOutlineController::currentURL() const
{
    const RDFResourceList selected = selectedObjects();
    return selected.isEmpty() ? QUrl() : QUrl(selected.first()->stringValue());
}

bool QXOutlineController::shouldShowOutlineInNavBar() const
{
    return isTextFile(rootContainer());
}

// Null unless the container is a text file with children in an open document: the styled text is
// looked up by the file's URL and the outline root is taken from that text. A leaf is turned away
// before the text is asked for.
qv::RefPtr<RDFResource> QXOutlineController::outlineResource() const
{
    RDFResource* root = rootContainer();
    QuorvelDocument* document = this->document();
    if (!root || !document || !isTextFile(root) || root->isLeaf())
        return nullptr;
    qv::RefPtr<QXStyledTextObject> text = document->textObjects().styledTextObjectForURL(root->URL());
    return text ? QXTextOutlineRoot::outlineRoot(*text) : nullptr;
}

// Restores in a fixed order, each step over the one before: the item's saved workspace, then its
// selected URL, then the scroll position, and last the view state kept for this pane. Both the
// workspace and the pane state go through decodeViewState, so where the two differ in columns,
// summaries, colours or background the pane's own settings win.
void QXOutlineController::historyViewControllerWillNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item)
{
    historyViewControllerDidChangeActiveState(pane);
    if (!item.state().isEmpty())
        decodeWorkspace(item.state());
    if (QuorvelDocument* document = this->document(); document && item.selectedURL().isValid()) {
        // The history keeps only a URL, so the resource is looked up again in the model. An item
        // deleted since then is not found, and the selection stays as decodeWorkspace left it.
        qv::RefPtr<RDFResource> selected = document->model() ? document->model()->findResource(item.selectedURL().toString()) : nullptr;
        // A URL that names the container itself is passed over, since the container is what the
        // whole outline stands on.
        if (selected && selected.get() != rootContainer())
            setSelectedObjects({ qv::Ref<RDFResource>(*selected) });
    }
    qv::OutlineView* view = outlineView();
    if (!view->selectionModel()->selectedRows().isEmpty())
        view->scrollTo(view->selectionModel()->selectedRows().first());
    // The pane has no entry under this key until updateStateForHistoryViewController has stored
    // one; the kind test then keeps the item's settings instead of decoding an empty dictionary,
    // which would put the defaults back.
    const qv::Value paneState = pane.controllerState().value(QXOutlineControllerStateKey);
    if (paneState.kind() == qv::Value::Kind::Dictionary)
        decodeViewState(paneState.toDictionary());
}

void QXOutlineController::historyViewControllerDidChangeActiveState(QXHistoryViewController&)
{
    // The add and action buttons stay in every pane: they are the way to the outline menu, and a single
    // pane is not always the active one.
    view();
    if (m_commandBar)
        m_commandBar->show();
}

// Stores the view state alone, without the workspace of the base class, as this entry belongs to
// the pane and is applied to whichever item it shows next.
void QXOutlineController::updateStateForHistoryViewController(QXHistoryViewController& pane)
{
    qv::ValueDictionary state;
    encodeViewState(state);
    pane.controllerState().insert(QXOutlineControllerStateKey, state);
}

// The counterpart of historyViewControllerWillNavigateToItem: what is written here, the URL of the
// first selected row and the full workspace, is what that method reads back.
void QXOutlineController::historyViewControllerUpdateStateForItem(QXHistoryViewController&, QXHistoryItem& item)
{
    item.setSelectedURL(currentURL());
    qv::ValueDictionary state;
    encodeWorkspace(state);
    item.setState(state);
}

// The base class and the view state share one flat dictionary, so the keys at the top of this file
// must not clash with those of the base class.
void QXOutlineController::encodeWorkspace(qv::ValueDictionary& workspace)
{
    QXRDFOutlineController::encodeWorkspace(workspace);
    encodeViewState(workspace);
}

void QXOutlineController::decodeWorkspace(const qv::ValueDictionary& workspace)
{
    QXRDFOutlineController::decodeWorkspace(workspace);
    decodeViewState(workspace);
}

// View state ----------------------------------------------------------------------------------------------

void QXOutlineController::encodeViewState(qv::ValueDictionary& state) const
{
    // Only mode 1 is written as a value. Mode 0 takes the key out, because the dictionary may come
    // with entries already in it, and decodeViewState reads a missing key as mode 0.
    if (m_backgroundMode == 1)
        state.insert(OutlineBackgroundKey, AlternatingRowColorValue);
    else if (m_backgroundMode == 0)
        state.remove(OutlineBackgroundKey);
    state.insert(ShouldShowSummaryKey, m_shouldShowSummary);
    state.insert(ShouldShowColorKey, m_shouldShowColor);
    qv::ValueArray columns;
    qv::OutlineView* view = const_cast<QXOutlineController*>(this)->outlineView();
    // Only shown columns are saved, and their order in the array is the order decodeViewState
    // brings back. A column missing from the array is thereby saved as hidden.
    for (const QString& identifier : shownColumnIdentifiers()) {
        qv::ValueDictionary column;
        column.insert(QStringLiteral("identifier"), identifier);
        // The width is written as text with six decimals, so 120 becomes "120.000000";
        // decodeViewState turns it back through a float into the whole number 120.
        column.insert(QStringLiteral("width"), QString::asprintf("%f", double(view->columnWidth(columnIndexForIdentifier(identifier)))));
        columns.append(column);
    }
    state.insert(ColumnStateKey, columns);
}

// Every setting has a default for a missing key: summaries off, colours on, plain background, and
// no optional columns. An empty dictionary therefore resets the view and does not leave it alone.
// Each setter is called only when its value differs, which spares the view needless updates.
void QXOutlineController::decodeViewState(const qv::ValueDictionary& state)
{
    qv::OutlineView* view = outlineView();
    const qv::Value summary = state.value(ShouldShowSummaryKey);
    const bool showSummary = !summary.isNull() && summary.toBool();
    if (showSummary != m_shouldShowSummary)
        setShouldShowSummary(showSummary);
    const qv::Value color = state.value(ShouldShowColorKey);
    // Unlike the summary flag, a missing colour flag counts as true.
    const bool showColor = color.isNull() || color.toBool();
    if (showColor != m_shouldShowColor)
        setShouldShowColor(showColor);
    const quint64 mode = state.value(OutlineBackgroundKey).toString() == AlternatingRowColorValue ? 1 : 0;
    if (mode != m_backgroundMode)
        setBackgroundMode(mode);

    // The optional columns in their saved order and widths; one without a width stays hidden.
    QList<int> wanted { QXOutlineColumn::TitleAndSummaryIndex };
    bool widthChanged = false;
    for (const qv::Value& entry : state.value(ColumnStateKey).toArray()) {
        const qv::ValueDictionary column = entry.toDictionary();
        const int index = columnIndexForIdentifier(column.value(QStringLiteral("identifier")).toString());
        // An index of zero or below names no optional column, and a column listed twice keeps the
        // place and width of its first entry. Without the test for repeats, the list could never
        // equal the current columns.
        if (index <= 0 || wanted.contains(index) || column.value(QStringLiteral("width")).isNull())
            continue;
        const int width = int(column.value(QStringLiteral("width")).toString().toFloat());
        // The width is set while the column may still be hidden. Qt reports 0 for a hidden column,
        // so one that is about to appear normally counts as changed; the header keeps the new size
        // until the section is shown.
        if (view->columnWidth(index) != width) {
            view->setColumnWidth(index, width);
            widthChanged = true;
        }
        wanted.append(index);
    }
    QList<int> current;
    for (const QString& identifier : shownColumnIdentifiers())
        current.append(columnIndexForIdentifier(identifier));
    // The lists are compared with their order, so the same columns in another order also lead to
    // the moves below. The title column heads the wanted list, whatever the saved state says.
    if (current != wanted) {
        QHeaderView* header = view->header();
        // Columns are placed from left to right, starting after the title. With sections 0, 1, 2,
        // 3 on screen and 0, 3, 1 wanted, section 3 moves to place 1, giving 0, 3, 1, 2; section 1
        // then already stands at place 2. The visual index is read afresh on each turn because
        // every move shifts the others.
        for (int visual = 1; visual < wanted.size(); ++visual)
            header->moveSection(header->visualIndex(wanted[visual]), visual);
        // The flags are set directly, not through the toggle methods, so they must be kept in step
        // with the hidden state of the columns set just below.
        m_shouldShowWordCount = wanted.contains(QXOutlineColumn::WordCountIndex);
        m_shouldShowRating = wanted.contains(QXOutlineColumn::RatingIndex);
        m_shouldShowStatus = wanted.contains(QXOutlineColumn::StatusIndex);
        for (int index : { int(QXOutlineColumn::WordCountIndex), int(QXOutlineColumn::RatingIndex), int(QXOutlineColumn::StatusIndex) })
            view->setColumnHidden(index, !wanted.contains(index));
    }
    // New widths change how the text wraps and so the row heights, which is why a change of width
    // alone also has to reach the rows.
    if (current != wanted || widthChanged) {
        updateTableHeader();
        noteRowsChanged();
    }
}

// Placards -----------------------------------------------------------------------------------------------

std::optional<QList<QXPlacardView*>> QXOutlineController::statusBarItemsForView(QXToolbarStatusView& view)
{
    RDFResource* root = rootContainer();
    QStringList options;
    if (isTextFile(root))
        options = QXStatusOptions::defaultFileOptions();
    else if (root && root->resourceType() == RDFSeqClass)
        options = QXStatusOptions::defaultFolderOptions();
    else
        options = QXStatusOptions::defaultSheetOptions();
    return QXPlacardsForOptions(view, options, [this](const QString& option) { return placardForOption(option); });
}

// Hands over four makers and not four finished placards, so a placard the option does not name
// need not be built.
QXPlacardView* QXOutlineController::placardForOption(const QString& option)
{
    const auto kind = [this]() -> QXPlacardView& {
        // This placard is made anew each time, so its title fits the present container, and the
        // one before it is destroyed. A pointer kept from an earlier call is no longer valid after
        // this line.
        m_kindPlacard = std::make_unique<QXPlacardView>();
        RDFResource* root = rootContainer();
        m_kindPlacard->setTitle(isTextFile(root) ? qv::localizedString(QStringLiteral("Text File")) : root ? ProjectItemTypes::localizedNameForResource(*root)
                                                                                                           : QString());
        return *m_kindPlacard;
    };
    return QXOptionPlacards::placardForOption(option, { [this]() -> QXPlacardView& { return statsPlacard(); }, [this]() -> QXPlacardView& { return shortcutsPlacard(); }, [this]() -> QXPlacardView& { return selectionPlacard(); }, kind });
}

// Made on first use and owned by the controller, as are the shortcuts and selection placards. The
// member must be set before updateStatsPlacard is called, since that method returns at once while
// there is no placard.
QXPlacardView& QXOutlineController::statsPlacard()
{
    if (!m_statsPlacard) {
        m_statsPlacard = std::make_unique<QXPlacardView>();
        m_statsPlacard->setObjectName(QStringLiteral("QXOutlineControllerStatsPlacard"));
        updateStatsPlacard();
    }
    return *m_statsPlacard;
}

QXPlacardView& QXOutlineController::shortcutsPlacard()
{
    if (!m_shortcutsPlacard) {
        m_shortcutsPlacard = std::make_unique<QXPlacardView>();
        updateShortcutsPlacard();
    }
    return *m_shortcutsPlacard;
}

QXPlacardView& QXOutlineController::selectionPlacard()
{
    if (!m_selectionPlacard) {
        m_selectionPlacard = std::make_unique<QXPlacardView>();
        updateSelectionPlacard();
    }
    return *m_selectionPlacard;
}

// Can be called at any time: until the status bar has asked for the placard there is nothing to
// update, and the descendants are not counted.
void QXOutlineController::updateStatsPlacard()
{
    if (!m_statsPlacard)
        return;
    RDFResource* root = rootContainer();
    m_statsPlacard->setTitle(QXOptionPlacards::itemCountText(root ? root->countOfDescendents() : 0));
}

void QXOutlineController::updateShortcutsPlacard()
{
    if (!m_shortcutsPlacard)
        return;
    // The menu is built only to read its shortcuts and is deleted when this method returns.
    std::unique_ptr<qv::Menu> menu(menuForAddButton());
    m_shortcutsPlacard->setTitle(QXOptionPlacards::shortcutsText(*menu));
}

// The title comes from the action objects: none, several, or the kind of the single one. A text
// file is tested before a heading, and a heading needs the document to find its styled text;
// without a document it gets the general name of its type.
void QXOutlineController::updateSelectionPlacard()
{
    if (!m_selectionPlacard)
        return;
    const RDFResourceList objects = objectsForAction();
    QString title;
    if (objects.isEmpty())
        title = qv::localizedString(QStringLiteral("No Selection"));
    else if (objects.size() > 1)
        title = qv::localizedString(QStringLiteral("Multiple Selection"));
    else if (isTextFile(objects.first().ptr()))
        title = qv::localizedString(QStringLiteral("Text File"));
    else if (isHeading(objects.first().ptr()) && document()) {
        qv::RefPtr<QXStyledTextObject> text = document()->textObjects().styledTextObjectForURL(objects.first()->URL());
        // Only a heading with children has its depth looked up in the text; a leaf counts as level
        // 0. The level then picks the name, and a heading whose text cannot be found leaves the
        // title empty.
        const qint64 level = text && !objects.first()->isLeaf() ? QXTextOutlineRoot::outlineDepthOfResource(*text, *objects.first()) : 0;
        title = text ? text->defaultNameForLevel(level) : QString();
    } else {
        title = ProjectItemTypes::localizedNameForResource(*objects.first());
    }
    m_selectionPlacard->setTitle(title);
}

// Inspectors ---------------------------------------------------------------------------------------------

qv::ViewController* QXOutlineController::fileInspectorForController(QXInspectorController& panel)
{
    QuorvelDocument* project = document();
    return QXFileInspectors::inspectorForResource(panel, project, dynamic_cast<RDFResource*>(representedObject().objectPointer()), project ? &project->undoManager() : nullptr, m_fileInspector);
}

// One inspector is made on first request and kept for later ones. It holds a bare pointer back to
// this controller, which therefore has to be cleared before the controller goes.
qv::ViewController* QXOutlineController::formatInspectorForController(QXInspectorController&)
{
    if (!m_formatInspector) {
        m_formatInspector = qv::make<QXOutlineFormatInspector>();
        m_formatInspector->setOutlineController(this);
    }
    return m_formatInspector.get();
}

// Printing -----------------------------------------------------------------------------------------------

std::unique_ptr<QTextDocument> QXOutlineController::printedText() const
{
    auto text = std::make_unique<QTextDocument>();
    QTextCursor cursor(text.get());
    bool first = true;
    const auto add = [&](const RDFResource& item, int level) {
        // A new QTextDocument already has one empty block, which the first item uses; a block
        // inserted before it would leave a blank line at the top.
        if (!first)
            cursor.insertBlock();
        first = false;
        QTextBlockFormat heading;
        // Heading levels run from 1 to 6, so level 0 becomes heading 1 and everything from level 5
        // down is heading 6.
        heading.setHeadingLevel(std::min(level + 1, 6));
        heading.setTopMargin(level == 0 ? 12 : 6);
        QTextCharFormat headingFont;
        headingFont.setFontWeight(QFont::Bold);
        // The size drops by two points a level and stops at 11: level 0 gives 18, level 3 gives
        // 12, and level 4 would give 10 but gets 11.
        headingFont.setFontPointSize(std::max(11.0, 18.0 - 2 * level));
        cursor.setBlockFormat(heading);
        cursor.setBlockCharFormat(headingFont);
        cursor.insertText(item.title(), headingFont);
        const qv::Value summary = item.valueForKey(QStringLiteral("summary"));
        if (!summary.isNull() && !summary.toString().isEmpty()) {
            // The explicit empty formats keep the summary from taking over the heading level,
            // margin and bold type of the block above it.
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            QTextCharFormat body;
            body.setFontPointSize(11);
            cursor.insertText(summary.toString(), body);
        }
    };
    // Each item before the items inside it; the walk keeps its own stack, for a chain of folders may be as
    // deep as its file is long.
    struct Pending {
        qv::Ref<RDFResource> item;
        int level;
    };
    QList<Pending> pending;
    const auto pushChildren = [&pending](const RDFResource& parent, int level) {
        const RDFResourceList children = parent.children();
        // Children are pushed in reverse because the list is taken from its end. For A and B the
        // list becomes B, A; A is taken first, and its own children go on top of B, so they are
        // printed before it.
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            pending.append({ *child, level });
    };
    if (RDFResource* root = rootContainer())
        pushChildren(*root, 0);
    while (!pending.isEmpty()) {
        const Pending next = pending.takeLast();
        add(*next.item, next.level);
        pushChildren(*next.item, next.level + 1);
    }
    return text;
}

bool QXOutlineController::printToPrinter(QPrinter& printer) const
{
    QXPrintTextView printView(printedText());
    return printView.print(printer, title());
}

// Prints without a panel, with the document's print settings when there is one. Success needs both
// a print that reports success and a file with content, so the size is looked at only after
// printing.
bool QXOutlineController::printToPDF(const QString& path) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setCreator(QStringLiteral("Quorvel"));
    if (QuorvelDocument* document = this->document())
        qv::applyPrintInfo(*document->printInfo(), printer);
    return printToPrinter(printer) && QFileInfo(path).size() > 0;
}

void QXOutlineController::printDocument()
{
    QuorvelDocument* document = this->document();
    if (!document)
        return;
    // The callback holds a share of the panel, which keeps it alive after this method has returned
    // while the sheet is still open.
    auto panel = std::make_shared<qv::PrintPanel>(*document->printInfo());
    QWidget* window = outlineView()->window();
    panel->beginSheetModalForWindow(window, [this, self = qv::WeakPtr<QXOutlineController>(this), panel](int code) {
        // The controller may be gone by the time the sheet closes, so the weak pointer is tested
        // before anything is called on it.
        if (code == qv::ModalResponseOK && self.get())
            printToPrinter(panel->printer());
    });
}
