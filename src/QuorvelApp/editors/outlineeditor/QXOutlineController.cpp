// The outline editor's set-up, columns, display flags, appearance and the item it shows.

#include "QuorvelApp/editors/outlineeditor/QXOutlineController.h"

#include "QVAppKit/views/themes/QXUITheme.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/editors/outline/QXOutlineTableCellView.h"
#include "QuorvelApp/editors/outline/QXRatingTableCellView.h"
#include "QuorvelApp/editors/outlineeditor/QXOutlineFormatInspector.h"
#include "QuorvelApp/editors/outlineeditor/QXOutlineRowDelegate.h"

#include "QVAppKit/views/statusbar/QXCommandBar.h"
#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeKeys.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVRDF/RDFConstants.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/popover/Popover.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The header of the outline editor: the outline column's title follows the summaries flag, and the
// outline column stays first when the others are dragged.
class QXOutlineHeaderView final : public QHeaderView {
public:
    QXOutlineHeaderView(QXOutlineController& controller, QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent)
        , m_controller(controller)
    {
        setSectionsMovable(true);
        setStretchLastSection(false);
        connect(this, &QHeaderView::sectionClicked, this, [this](int logical) { m_controller.sortByColumn(logical); });
        // Reacts to any move that touches or displaces column 0. The correction waits for the next
        // event loop turn, so that it does not move sections from inside the header's own move.
        // With this header as the timer's context, it is dropped if the header is destroyed first.
        connect(this, &QHeaderView::sectionMoved, this, [this](int logical, int, int) {
            if (logical == 0 || visualIndex(0) != 0)
                QTimer::singleShot(0, this, [this] {
                    // Dragging column 2 to the front gives the order 2, 0, 1, 3; moving visual 1
                    // back to 0 gives 0, 2, 1, 3. That move emits sectionMoved for column 0 and
                    // queues one more check, which finds it in place and ends the cycle.
                    if (visualIndex(0) != 0)
                        moveSection(visualIndex(0), 0);
                });
        });
    }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override
    {
        // The base class fills in the model's title first; only section 0's text is then replaced.
        // The text is asked for at each paint, so repainting the header is enough to change it.
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        if (logicalIndex == 0)
            option->text = m_controller.outlineColumnTitle();
    }

private:
    QXOutlineController& m_controller;
};

// The order must match QXOutlineColumn::Index and outlineColumns(), because positions in this list
// serve as logical column numbers in both directions: identifier to index, and index to
// identifier.
const QStringList& columnIdentifiers()
{
    static const QStringList identifiers { QXOutlineColumn::TitleAndSummary, QXOutlineColumn::WordCount, QXOutlineColumn::Rating, QXOutlineColumn::Status };
    return identifiers;
}

} // namespace

QXOutlineController::QXOutlineController(QuorvelDocument* document)
    : QXRDFOutlineController(document)
{
    registerOutlineActions();
}

QXOutlineController::~QXOutlineController()
{
    // The observation callbacks capture this controller, so they are ended before any member goes
    // away. The format inspector is reference counted and can outlive the controller, so its
    // pointer back is cleared.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    m_titleObservation = {};
    m_showOutlineObservation = {};
    m_countObservation = {};
    if (m_formatInspector)
        m_formatInspector->setOutlineController(nullptr);
}

QXHistoryViewController* QXOutlineController::delegate() const
{
    return m_pane.get();
}

void QXOutlineController::setDelegate(QXHistoryViewController* pane)
{
    m_pane = pane;
}

QString QXOutlineController::title() const
{
    RDFResource* root = rootContainer();
    return root ? root->title() : QString();
}

QList<qv::TableColumn> QXOutlineController::outlineColumns() const
{
    return {
        { QXOutlineColumn::TitleAndSummary, QStringLiteral("Title & Summary"), QStringLiteral("title"), true },
        { QXOutlineColumn::WordCount, QStringLiteral("Words"), QStringLiteral("wordCount"), false },
        { QXOutlineColumn::Rating, QStringLiteral("Rating"), QStringLiteral("rating"), false },
        { QXOutlineColumn::Status, QStringLiteral("Status"), QStringLiteral("status"), false },
    };
}

int QXOutlineController::columnIndexForIdentifier(const QString& identifier)
{
    return int(columnIdentifiers().indexOf(identifier));
}

// Builds the widgets only; stored settings and signal connections to the selection and header
// follow in viewDidLoad, which relies on the delegate, placeholder and command bar made here.
void QXOutlineController::loadView()
{
    auto* container = new QWidget;
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    qv::OutlineView* view = makeOutlineView(container);
    view->setObjectName(QStringLiteral("QXOutlineControllerOutlineView"));
    view->setHeader(new QXOutlineHeaderView(*this, view));
    // The tree view makes its header unclickable while it does not sort itself; ours sorts on a click.
    view->header()->setSectionsClickable(true);
    m_rowDelegate = new QXOutlineRowDelegate(*this, view);
    view->setItemDelegateForColumn(QXOutlineColumn::TitleAndSummaryIndex, m_rowDelegate);
    // Both lambdas look things up at the time of the call: an index whose object is not an
    // RDFResource yields null, and the line height follows the title font after a theme change.
    auto* rating = new QXRatingTableCellView(
        [view](const QModelIndex& index) { return dynamic_cast<RDFResource*>(view->itemModel()->objectForIndex(index)); },
        [this] { return QFontMetrics(m_rowDelegate->titleFont()).lineSpacing(); }, view);
    view->setItemDelegateForColumn(QXOutlineColumn::RatingIndex, rating);
    // Rows differ in height with their wrapped titles and summaries; with uniform heights the tree
    // view would measure one row and use its height for the rest.
    view->setUniformRowHeights(false);
    view->setWordWrap(true);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    if (auto* outline = dynamic_cast<QXOutlineView*>(view)) {
        outline->setOutlineDelegate(this);
        // Leaf rows show a bullet where the triangle would be, both beside the title's first line.
        outline->setDrawsLeafBullets(true);
        outline->setShouldAdjustOutlineFrame(true);
        outline->setOutlineFrameOffset(QXOutlineRowDelegate::Margin);
    }
    // The rows and the placeholder share the layout with equal stretch;
    // updateRepresentedObjectControllerContent shows one and hides the other, so the visible one
    // takes the whole space.
    layout->addWidget(view, 1);

    // Shown instead of the rows while the represented text file does not show its outline.
    auto* placeholder = new QLabel(qv::localizedString(QStringLiteral("Outlining is not enabled for this text file.")), container);
    placeholder->setObjectName(QStringLiteral("QXOutlineControllerOutliningDisabledView"));
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->hide();
    layout->addWidget(placeholder, 1);
    m_outliningDisabledView = placeholder;

    // The command bar with the add and action buttons.
    m_commandBar = new QXCommandBar(container);
    m_commandBar->setFixedHeight(26);
    m_addButton = new QToolButton(m_commandBar);
    m_addButton->setObjectName(QStringLiteral("QXOutlineControllerAddButton"));
    m_addButton->setText(QStringLiteral("+"));
    m_addButton->setToolTip(qv::localizedString(QStringLiteral("Add")));
    m_addButton->setAutoRaise(true);
    m_actionButton = new QToolButton(m_commandBar);
    m_actionButton->setObjectName(QStringLiteral("QXOutlineControllerActionButton"));
    m_actionButton->setIcon(QXUITheme::imageOfActionTemplate10());
    m_actionButton->setIconSize(QSize(20, 14));
    m_actionButton->setToolTip(qv::localizedString(QStringLiteral("Outline Options")));
    m_actionButton->setAutoRaise(true);
    m_commandBar->setLeftItems({ m_addButton, m_actionButton });
    // The colour strip: eight buttons, the first (white) takes the label away.
    QList<QWidget*> colorButtons;
    // The tag is captured by value, so each button passes its own number to setColorTag: 0 for the
    // white one, 1 to 7 for the labels.
    for (qint64 tag = 0; tag <= 7; ++tag) {
        auto* button = new QToolButton(m_commandBar);
        button->setObjectName(QStringLiteral("QXOutlineControllerColorButton%1").arg(tag));
        const QColor color = tag == 0 ? QColor(Qt::white) : QXOutlineTableCellView::systemColorForTag(tag);
        button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #999; border-radius: 6px; margin: 6px 2px; }").arg(color.name()));
        button->setFixedWidth(18);
        button->setToolTip(tag == 0 ? qv::localizedString(QStringLiteral("No Label")) : qv::localizedString(QStringLiteral("Label")));
        QObject::connect(button, &QToolButton::clicked, button, [this, tag] { setColorTag(tag); });
        colorButtons << button;
    }
    // After the reversal the list runs from tag 7 to tag 0. Filling from the right edge puts 7
    // outermost, so the strip reads 0 to 7 from left to right.
    std::reverse(colorButtons.begin(), colorButtons.end()); // laid out from the right edge
    m_commandBar->setRightItems(colorButtons);
    m_commandBar->layoutItems();
    layout->addWidget(m_commandBar);
    QObject::connect(m_addButton, &QToolButton::clicked, m_addButton, [this] {
        // The modifier is read at the click: with Alt held an item is added at once and no menu
        // opens.
        if (QApplication::keyboardModifiers() & Qt::AltModifier) {
            addOutlineItemOfSameType();
            return;
        }
        qv::Menu* menu = menuForAddButton(m_addButton);
        // popup() returns while the menu is still open, so the menu cannot be deleted here; it
        // deletes itself on closing, and the pointer must not be kept.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        showMenuUnderButton(*menu, *m_addButton);
    });
    QObject::connect(m_actionButton, &QToolButton::clicked, m_actionButton, [this] { showMenuUnderButton(outlineMenu(), *m_actionButton); });
    setView(container);
}

QXOutlineView* QXOutlineController::editorOutlineView()
{
    return dynamic_cast<QXOutlineView*>(outlineView());
}

void QXOutlineController::showMenuUnderButton(qv::Menu& menu, QToolButton& button)
{
    // The button's bottom left corner in screen coordinates, since popup() expects a global
    // position.
    menu.popup(button.mapToGlobal(QPoint(0, button.height())));
}

// Brings the loaded view in line with the stored settings, then connects the signals and shows the
// state of the represented object, which may have been set before the view existed.
void QXOutlineController::viewDidLoad()
{
    qv::OutlineView* view = outlineView();
    registerDragTypesWithOutlineView();
    const qv::UserDefaults& defaults = qv::UserDefaults::standardUserDefaults();

    // Plain rows unless the stored mode is exactly 1.
    m_backgroundMode = 2; // neither mode, so that the first set applies
    // Because the mode was just set to 2, this call passes the change test in setBackgroundMode,
    // so it also writes the result back: a stored 5 becomes 0.
    setBackgroundMode(defaults.integerForKey(QXOutlineControllerBackgroundModeKey) == 1 ? 1 : 0);

    // Every column starts shown; the defaults then hide those the user hid.
    m_shouldShowSummary = m_shouldShowWordCount = m_shouldShowRating = m_shouldShowStatus = true;
    // Colour labels are shown when nothing is stored, hence the separate test for null. The three
    // column flags below take whatever boolForKey returns, and the summary flag is not read from
    // the defaults at all.
    setShouldShowColor(defaults.objectForKey(QXOutlineControllerShowColorKey).isNull() ? true : defaults.boolForKey(QXOutlineControllerShowColorKey));
    setShouldShowRating(defaults.boolForKey(QXOutlineControllerShowRatingKey));
    setShouldShowWordCount(defaults.boolForKey(QXOutlineControllerShowWordCountKey));
    setShouldShowStatus(defaults.boolForKey(QXOutlineControllerShowStatusKey));

    // The default statuses are stored only while the key has no value, so a list the user has
    // edited is kept. This comes before updateStatusMenu so that the list exists by then.
    if (defaults.objectForKey(QVStatusListKey).isNull()) {
        qv::ValueArray list;
        for (const QString& status : defaultStatusList())
            list.append(status);
        qv::UserDefaults::standardUserDefaults().setObject(list, QVStatusListKey);
    }
    updateStatusMenu();

    if (QuorvelDocument* project = document())
        project->itemColorChanged().connect(this, [this](qv::Object& item) { resourceColorDidChange(item); });
    // This connects to the selection model the view has now. Setting another model on the view
    // would create a new selection model, and this connection would not follow it.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view, [this] { selectionDidChange(); });
    // The outline column's width decides where titles and summaries wrap, so a new width means new
    // row heights. The other columns' widths cause no new layout.
    QObject::connect(view->header(), &QHeaderView::sectionResized, view, [this](int logical, int, int) {
        if (logical == QXOutlineColumn::TitleAndSummaryIndex)
            noteRowsChanged();
    });
    updateRepresentedObjectControllerContent();
    // The starting width is set before the stretch mode, because a stretched section takes its
    // width from the space the header has left and not from resizeSection.
    view->header()->resizeSection(QXOutlineColumn::TitleAndSummaryIndex, 420);
    view->header()->setSectionResizeMode(QXOutlineColumn::TitleAndSummaryIndex, QHeaderView::Stretch);
}

// The represented object --------------------------------------------------------------------------------

void QXOutlineController::setRepresentedObject(const qv::Value& object)
{
    // The old object's observations end before the base class switches objects, so no callback for
    // the previous root can arrive during or after the change. Without a new root they stay empty.
    m_titleObservation = {};
    m_showOutlineObservation = {};
    m_countObservation = {};
    QXRDFOutlineController::setRepresentedObject(object);
    RDFResource* root = rootContainer();
    if (!root)
        return;
    // The count is refreshed before it is observed, so this refresh does not itself trigger
    // updateStatsPlacard; later changes do.
    root->updateCountOfDescendents();
    m_countObservation = root->observe(QStringLiteral("countOfDescendents"), {}, [this](qv::Object&, const qv::KeyValueChange&) { updateStatsPlacard(); });
    // Turning a text file's outline on or off changes both which widget is visible and which rows
    // exist, so the visibility is updated and the data reloaded.
    m_showOutlineObservation = root->observe(QStringLiteral("showOutline"), {}, [this](qv::Object&, const qv::KeyValueChange&) {
        updateRepresentedObjectControllerContent();
        reloadData();
    });
    m_titleObservation = root->observe(QStringLiteral("title"), {}, [this](qv::Object&, const qv::KeyValueChange&) {
        if (QXHistoryViewController* pane = delegate())
            pane->updateHistoryUI();
    });
    updateRepresentedObjectControllerContent();
}

QWidget* QXOutlineController::outliningDisabledView() const
{
    // isHidden() tells whether the placeholder was hidden explicitly. Unlike isVisible(), it gives
    // the right answer while the window or a parent is not on screen yet.
    return m_outliningDisabledView && !m_outliningDisabledView->isHidden() ? m_outliningDisabledView.data() : nullptr;
}

void QXOutlineController::updateRepresentedObjectControllerContent()
{
    // An object can be set before the view loads; there is nothing to switch then, and viewDidLoad
    // calls this again.
    qv::OutlineView* view = outlineView();
    if (!view || !m_outliningDisabledView)
        return;
    RDFResource* root = rootContainer();
    // A text file whose outline is off is a leaf: it shows the placeholder and no rows.
    const bool disabled = root && isTextFile(root) && root->isLeaf();
    // A folder without children keeps its empty rows area, since the placeholder is for text files
    // only. With no root the rows area is shown too.
    m_outliningDisabledView->setVisible(disabled);
    view->setVisible(!disabled);
}

// Columns and flags ---------------------------------------------------------------------------------------

QString QXOutlineController::outlineColumnTitle() const
{
    return m_shouldShowSummary ? qv::localizedString(QStringLiteral("Title & Summary")) : qv::localizedString(QStringLiteral("Title"));
}

void QXOutlineController::setColumnShown(int column, bool shown)
{
    // Needs the loaded view, as do the word count, rating and status setters that call it; the
    // summary and colour setters only record their flag while there is none.
    qv::OutlineView* view = outlineView();
    // Equal values mean the column is already as wanted: for shown = true and a visible column
    // this compares false with false and returns.
    if (view->isColumnHidden(column) == !shown)
        return;
    view->setColumnHidden(column, !shown);
    // Checked after the column is visible again, because a hidden section reports width 0. A
    // column that comes back at 30 is widened to 90, while one at 40 or more keeps its width.
    if (shown && view->columnWidth(column) < 40)
        view->setColumnWidth(column, 90);
}

void QXOutlineController::setShouldShowSummary(bool show)
{
    if (show == m_shouldShowSummary)
        return;
    m_shouldShowSummary = show;
    if (qv::OutlineView* view = outlineView()) {
        // The flag alters the outline column's header title as well as the row contents, so the
        // header is repainted and the rows are measured again.
        view->header()->viewport()->update();
        noteRowsChanged();
    }
}

void QXOutlineController::setShouldShowColor(bool show)
{
    m_shouldShowColor = show;
    if (qv::OutlineView* view = outlineView())
        view->viewport()->update();
}

void QXOutlineController::setShouldShowWordCount(bool show)
{
    // The flag is stored before updateTableHeader, which reads all three column flags. While
    // viewDidLoad applies them one by one, those not yet read still count as shown, so the last
    // setter decides whether the header disappears.
    m_shouldShowWordCount = show;
    setColumnShown(QXOutlineColumn::WordCountIndex, show);
    updateTableHeader();
}

void QXOutlineController::setShouldShowRating(bool show)
{
    m_shouldShowRating = show;
    setColumnShown(QXOutlineColumn::RatingIndex, show);
    updateTableHeader();
}

void QXOutlineController::setShouldShowStatus(bool show)
{
    m_shouldShowStatus = show;
    setColumnShown(QXOutlineColumn::StatusIndex, show);
    updateTableHeader();
}

bool QXOutlineController::isTableHeaderShown() const
{
    return m_shouldShowWordCount || m_shouldShowRating || m_shouldShowStatus;
}

void QXOutlineController::updateTableHeader()
{
    if (qv::OutlineView* view = outlineView())
        view->setHeaderHidden(!isTableHeaderShown());
}

QStringList QXOutlineController::shownColumnIdentifiers() const
{
    QStringList identifiers;
    // outlineView() is not const, hence the cast; the view is only read here and must be loaded.
    qv::OutlineView* view = const_cast<QXOutlineController*>(this)->outlineView();
    const QHeaderView* header = view->header();
    for (int visual = 0; visual < header->count(); ++visual) {
        // Walks the header in visual order and translates to logical numbers. With the order 0, 2,
        // 1, 3 and column 1 hidden, the result is titleAndSummary, rating, status.
        const int logical = header->logicalIndex(visual);
        if (!view->isColumnHidden(logical))
            identifiers << columnIdentifiers().value(logical);
    }
    return identifiers;
}

void QXOutlineController::noteRowsChanged()
{
    if (qv::OutlineView* view = outlineView())
        view->doItemsLayout();
}

void QXOutlineController::noteRowChanged(int row)
{
    RDFResource* item = itemAtRow(row);
    qv::OutlineView* view = outlineView();
    // Qt's item views listen to this signal of their delegates and lay out their items again,
    // asking for fresh size hints. A row without an item is ignored.
    if (item && view)
        emit m_rowDelegate->sizeHintChanged(view->itemModel()->indexForObject(item));
}

// Appearance --------------------------------------------------------------------------------------------

void QXOutlineController::setBackgroundMode(quint64 mode)
{
    const quint64 previous = m_backgroundMode;
    m_backgroundMode = mode;
    // An unchanged mode neither repaints nor writes the defaults.
    if (mode == previous)
        return;
    if (qv::OutlineView* view = outlineView())
        view->setAlternatingRowColors(mode == 1);
    updateAppearance();
    qv::UserDefaults::standardUserDefaults().setObject(qint64(mode), QXOutlineControllerBackgroundModeKey);
}

void QXOutlineController::updateAppearance()
{
    qv::OutlineView* view = outlineView();
    if (!view)
        return;
    // The base colour is always set explicitly, since the view's palette may still hold the
    // previous theme's colour. Where the theme's background is not used, because rows alternate or
    // it gives no valid colour, the style's standard palette supplies it.
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    QPalette palette = view->palette();
    if (m_backgroundMode != 1 && theme.outlineBackgroundColor().isValid())
        palette.setColor(QPalette::Base, theme.outlineBackgroundColor());
    else
        palette.setColor(QPalette::Base, view->style()->standardPalette().color(QPalette::Base));
    view->setPalette(palette);
    if (QXOutlineView* outline = editorOutlineView()) {
        // Grid lines only on plain rows, and only where the theme gives them a colour.
        outline->setHorizontalGridColor(m_backgroundMode != 1 ? theme.outlineGridColor() : QColor());
        // The outline frame is as high as one line of the title font, so this must run again after
        // the delegate's fonts change.
        if (m_rowDelegate)
            outline->setOutlineFrameHeight(QFontMetrics(m_rowDelegate->titleFont()).lineSpacing());
    }
    if (m_commandBar)
        m_commandBar->update();
    view->viewport()->update();
}

void QXOutlineController::themeDidChange(const qv::Notification& notification)
{
    const QString key = notification.userInfo.value(QXThemeChangedKeyKey).toString();
    static const QStringList appearanceKeys { QXThemeOutlineHeadingFontKey, QXThemeOutlineHeadingColorKey, QXThemeOutlineSummaryFontKey, QXThemeOutlineSummaryColorKey,
        QXThemeOutlineBackgroundColorKey, QXThemeOutlineGridColorKey, QXThemeDarkModeKey, QXThemeAllKeysChangedKey };
    // The order matters: the delegate takes the new fonts first, updateAppearance then measures
    // the title font for the frame height, and the rows are laid out last. These keys are dealt
    // with here and do not reach the base class.
    if (appearanceKeys.contains(key)) {
        if (m_rowDelegate)
            m_rowDelegate->updateFonts();
        updateAppearance();
        noteRowsChanged();
        return;
    }
    QXRDFOutlineController::themeDidChange(notification);
}

// Selection ---------------------------------------------------------------------------------------------

void QXOutlineController::selectionDidChange()
{
    // The inspector and the pane may both be absent: one is created separately, the other is held
    // weakly and may be gone. The placards are updated either way.
    if (m_formatInspector)
        m_formatInspector->updateColorMenu();
    updateShortcutsPlacard();
    updateSelectionPlacard();
    if (QXHistoryViewController* pane = delegate())
        pane->selectionDidChangeForController(*this);
}

void QXOutlineController::resourceColorDidChange(qv::Object& item)
{
    auto* resource = dynamic_cast<RDFResource*>(&item);
    // The signal comes from the document, so the item need not belong to this outline. Objects
    // that are no resource, or for which parentOfObject finds nothing, are skipped.
    if (!resource || !parentOfObject(*resource))
        return;
    // The whole viewport is repainted, which avoids looking up the item's row. The format
    // inspector's colour menu is updated too, as it may be showing this item's label.
    if (qv::OutlineView* view = outlineView())
        view->viewport()->update();
    if (m_formatInspector)
        m_formatInspector->updateColorMenu();
}
