/*
 * Runs a small search window above a project window: typed text becomes a list of results, and the
 * chosen one is opened in the owner window. The widgets are built on first use and then only
 * hidden, so the last text is still there next time. Each text change searches below the root,
 * hands the results to the list model, selects the first row and fits the window's height. Focus
 * stays in the search field, and an event filter turns its arrow, Return and Escape keys into
 * calls on the controller. The controller's result list and the model are filled together, so a
 * row number in the list is also an index into the results.
 */
#include "QuorvelApp/window/main/QXOpenQuicklyController.h"

#include "QuorvelApp/editors/factory/ProjectPaneDelegate.h"
#include "QuorvelApp/window/main/MainWindowController.h"
#include "QuorvelApp/window/main/QXOpenQuicklyResultsModel.h"

#include "QVAppKit/views/themes/views/QXOutlineCells.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/window/Window.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int WindowWidth = 520;
constexpr int RowHeight = 44;
constexpr int IconSize = 32;

// A result row: the icon, the title with the typed letters marked, and below it, smaller, the titles
// above the item.
class ResultCellDelegate final : public QXHighlightingCellDelegate {
public:
    using QXHighlightingCellDelegate::QXHighlightingCellDelegate;

    // The fixed height is what lets resizeToResults() work out the window's height from the number
    // of rows alone.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return { QXHighlightingCellDelegate::sizeHint(option, index).width(), RowHeight };
    }

    // Paints in three layers: the background over the whole row, the icon and title in the upper
    // three fifths, the path below. With a row 44 high starting at 0, the split falls at 44 * 3 /
    // 5 = 26.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        QStyleOptionViewItem panel = option;
        initStyleOption(&panel, index);
        // Text and icon are emptied so that this first pass draws nothing but the row's
        // background.
        panel.text.clear();
        panel.icon = QIcon();
        QApplication::style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, option.widget);

        const int split = option.rect.top() + option.rect.height() * 3 / 5;
        QStyleOptionViewItem title = option;
        title.rect.setBottom(split);
        title.decorationSize = QSize(IconSize, IconSize);
        QXHighlightingCellDelegate::paint(painter, title, index);

        QFont small = option.font;
        small.setPointSizeF(small.pointSizeF() * 0.85);
        // The path starts 32 + 10 = 42 pixels from the row's left edge, clear of the icon.
        const int textLeft = option.rect.left() + IconSize + 10;
        const QRect pathRect(textLeft, split, option.rect.right() - textLeft - 4, option.rect.bottom() - split);
        painter->save();
        painter->setFont(small);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
        // Elided on the left: a path too wide for the row loses its beginning and keeps its end.
        painter->drawText(pathRect, Qt::AlignLeft | Qt::AlignTop, QFontMetrics(small).elidedText(index.data(QXOpenQuicklyResultsModel::PathRole).toString(), Qt::ElideLeft, pathRect.width()));
        painter->restore();
    }
};

// Keys of the search field and the window's own events.
class OpenQuicklyEvents final : public QObject {
public:
    OpenQuicklyEvents(QXOpenQuicklyController& controller, QObject* parent)
        : QObject(parent)
        , m_controller(controller)
    {
    }

protected:
    // Returning true swallows an event, so the handled keys never reach the line edit; everything
    // else passes through unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowDeactivate && watched == m_controller.window()) {
            // A click elsewhere dismisses the window; after the event, so the click goes where it was meant.
            QMetaObject::invokeMethod(
                watched, [controller = qv::WeakPtr<QXOpenQuicklyController>(&m_controller)] {
                    // By the time this runs the controller may be gone or the window active again,
                    // so both are checked before closing.
                    if (QXOpenQuicklyController* self = controller.get(); self && self->window() && !self->window()->isActiveWindow())
                        self->close();
                },
                Qt::QueuedConnection);
            return false;
        }
        if (event->type() != QEvent::KeyPress || watched != m_controller.searchField())
            return false;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up: m_controller.moveUp(); return true;
        case Qt::Key_Down: m_controller.moveDown(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: m_controller.navigateToCurrentSelection(); return true;
        case Qt::Key_Escape: m_controller.close(); return true;
        default: return false;
        }
    }

private:
    QXOpenQuicklyController& m_controller;
};

} // namespace

QXOpenQuicklyController::QXOpenQuicklyController(MainWindowController& window)
    : m_owner(&window)
{
}

QXOpenQuicklyController::~QXOpenQuicklyController()
{
    // The event filter and the signal connections refer back to this controller. They belong to
    // the window and go with it, so none can call a destroyed controller.
    delete m_window.data();
}

// Builds the widgets once; callers check `m_window` first. The window is a child of the owner's
// window when there is one.
void QXOpenQuicklyController::buildWindow()
{
    MainWindowController* owner = m_owner.get();
    m_window = new QWidget(owner ? owner->window() : nullptr, Qt::Tool | Qt::FramelessWindowHint);
    m_window->setObjectName(QStringLiteral("QXOpenQuicklyWindow"));
    m_window->setWindowTitle(qv::localizedString(QStringLiteral("Open Quickly")));
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_searchStrip = new QWidget(m_window);
    auto* strip = new QHBoxLayout(m_searchStrip);
    strip->setContentsMargins(10, 8, 8, 8);
    m_field = new QLineEdit(m_searchStrip);
    m_field->setObjectName(QStringLiteral("openQuicklySearchField"));
    m_field->setPlaceholderText(qv::localizedString(QStringLiteral("Open Quickly")));
    m_field->setFrame(false);
    QFont large = m_field->font();
    large.setPointSizeF(large.pointSizeF() * 1.5);
    m_field->setFont(large);
    strip->addWidget(m_field, 1);
    m_clearButton = new QToolButton(m_searchStrip);
    m_clearButton->setText(QStringLiteral("✕"));
    m_clearButton->setAutoRaise(true);
    // Clicking the button must not take the focus from the search field, where the key handling
    // listens.
    m_clearButton->setFocusPolicy(Qt::NoFocus);
    m_clearButton->setToolTip(qv::localizedString(QStringLiteral("Clear")));
    strip->addWidget(m_clearButton);
    layout->addWidget(m_searchStrip);

    auto* line = new QFrame(m_window);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    layout->addWidget(line);

    m_list = new QListView(m_window);
    m_list->setObjectName(QStringLiteral("openQuicklyResults"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setIconSize(QSize(IconSize, IconSize));
    // Allowed because the delegate gives every row the same height.
    m_list->setUniformItemSizes(true);
    m_list->setSpacing(0);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The typing stays in the field while the list is clicked.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setItemDelegate(new ResultCellDelegate(m_list));
    m_model = new QXOpenQuicklyResultsModel(m_list);
    m_list->setModel(m_model);
    layout->addWidget(m_list, 1);

    auto* events = new OpenQuicklyEvents(*this, m_window);
    m_field->installEventFilter(events);
    m_window->installEventFilter(events);
    // The window is the context of these connections, so they end with it although the lambdas
    // capture `this`.
    QObject::connect(m_field, &QLineEdit::textChanged, m_window, [this] { updateResults(); });
    QObject::connect(m_clearButton, &QToolButton::clicked, m_window, [this] { clearText(); });
    QObject::connect(m_list, &QListView::doubleClicked, m_window, [this] { navigateToCurrentSelection(); });
    m_window->resize(WindowWidth, searchStripHeight());
}

// Uses the size hint, not the current height, so the answer is right before the first layout; 0
// until the window is built.
int QXOpenQuicklyController::searchStripHeight() const
{
    return m_searchStrip ? m_searchStrip->sizeHint().height() : 0;
}

void QXOpenQuicklyController::showWindow()
{
    if (!m_window)
        buildWindow();
    // Placed only when hidden, so asking again does not move a window already on screen. Over an
    // owner at left 100 and 1200 wide, the left edge is 100 + (1200 - 520) / 2 = 440.
    if (MainWindowController* owner = m_owner.get(); owner && !m_window->isVisible()) {
        const QRect over = owner->window()->frameGeometry();
        m_window->move(over.left() + (over.width() - WindowWidth) / 2, over.top() + over.height() / 5);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_field->setFocus(Qt::OtherFocusReason);
    // The text of the last search is selected, so typing replaces it.
    m_field->selectAll();
    // close() emptied the results but left the text, and unchanged text sends no signal, so the
    // search is run again here.
    updateResults();
}

// Hides the window and drops the results, keeping the widgets and the text. A second call does no
// harm, which matters because hiding may deactivate the window and queue another close.
void QXOpenQuicklyController::close()
{
    if (m_window)
        m_window->hide();
    m_results.clear();
    if (m_model)
        m_model->setResults({}, nullptr);
}

QListView* QXOpenQuicklyController::tableView() const
{
    return m_list;
}

bool QXOpenQuicklyController::isVisible() const
{
    return m_window && m_window->isVisible();
}

QString QXOpenQuicklyController::searchText() const
{
    return m_field ? m_field->text() : QString();
}

// Works before the window was ever shown. The search follows from the field's textChanged signal,
// which is sent only when the text differs.
void QXOpenQuicklyController::setSearchText(const QString& text)
{
    if (!m_window)
        buildWindow();
    m_field->setText(text);
}

void QXOpenQuicklyController::clearText()
{
    setSearchText(QString());
    // Clearing a field that is already empty sends no signal, so the results are refreshed
    // explicitly.
    updateResults();
}

void QXOpenQuicklyController::updateResults()
{
    if (!m_window)
        return;
    // Without a root there is nothing to search, and the list is simply empty.
    m_results = m_root ? QXOpenQuicklySearch::resultsBelow(*m_root, searchText()) : QList<QXOpenQuicklyResult>();
    QXOpenQuicklyResultsModel::IconProvider icons;
    if (MainWindowController* owner = m_owner.get()) {
        // The model keeps this function, so it holds the owner weakly and gives an empty icon once
        // the owner or its pane delegate is gone.
        icons = [owner = qv::WeakPtr<MainWindowController>(owner)](const RDFResource& resource) {
            ProjectPaneDelegate* delegate = owner.get() ? owner.get()->paneDelegate() : nullptr;
            return delegate ? delegate->imageForResource(resource) : QIcon();
        };
    }
    m_model->setResults(m_results, std::move(icons));
    // With the first row selected, Return opens the first result without any arrow key.
    if (!m_results.isEmpty())
        selectRow(0);
    resizeToResults();
}

void QXOpenQuicklyController::resizeToResults()
{
    const int rows = int(std::min<qsizetype>(m_results.size(), MaximumVisibleRows));
    // Three rows give 44 * 3 plus the strip, plus 1 for the dividing line, as the spacing is 0.
    // Past MaximumVisibleRows the height stops growing and the list scrolls.
    const int height = RowHeight * rows + searchStripHeight() + (rows ? 1 + m_list->spacing() * (rows - 1) : 0);
    m_list->setVisible(rows > 0);
    // The top edge stays where it is; the window grows and shrinks downwards.
    const QRect before = m_window->geometry();
    // The fixed height is changed first; the old one would otherwise limit the geometry set next.
    m_window->setFixedHeight(height);
    m_window->setGeometry(before.left(), before.top(), before.width(), height);
}

// Gives -1 when nothing is selected or the list is not built yet.
int QXOpenQuicklyController::selectedRow() const
{
    if (!m_list || !m_list->selectionModel())
        return -1;
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Does not check `row`: callers pass one within the results, after the window is built.
void QXOpenQuicklyController::selectRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_list->scrollTo(index);
}

// Stops at the top: from row 0 the target is -1, which fails the range check and leaves the
// selection alone. With nothing selected it picks row 0.
void QXOpenQuicklyController::moveUp()
{
    const int selected = selectedRow();
    const int row = selected < 0 ? 0 : selected - 1;
    if (row >= 0 && row < m_results.size())
        selectRow(row);
}

// Stops at the end as moveUp() does at the top: with five results, row 4 leads to 5 and nothing
// changes.
void QXOpenQuicklyController::moveDown()
{
    const int selected = selectedRow();
    const int row = selected < 0 ? 0 : selected + 1;
    if (row >= 0 && row < m_results.size())
        selectRow(row);
}

void QXOpenQuicklyController::navigateToCurrentSelection()
{
    const int row = selectedRow();
    MainWindowController* owner = m_owner.get();
    if (row < 0 || row >= m_results.size() || !owner)
        return;
    // Holds its own reference, because close() clears `m_results` before the resource's URL is
    // read.
    const qv::Ref<RDFResource> chosen = m_results[row].resource;
    close();
    owner->navigate(chosen->URL());
    // The keyboard goes back to the project window, where the item was opened.
    owner->window()->activateWindow();
}
