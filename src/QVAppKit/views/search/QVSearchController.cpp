/*
 * Connects a search to an outline view: it fills the tree with results, draws the rows and reports
 * the chosen one. setSearchString runs the search and hands the top-level results to the tree
 * controller as content, then rebuilds the view if there is one. Selection changes and the Space
 * key both end in doSpace, which passes a URL to the delegate. Painting asks rowForResult what
 * text and highlight fit the row.
 */
#include "QVAppKit/views/search/QVSearchController.h"

#include "platform/ui/itemviews/OutlineView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// A long line keeps this many characters before its match when its start is cut off.
constexpr qint64 KeptBeforeMatch = 12;
const QString Ellipsis = QStringLiteral("...");

} // namespace

// Draws a result: its icon (groups), its text, and a highlight behind the match (hits).
class QVSearchController::RowDelegate final : public QStyledItemDelegate {
public:
    RowDelegate(QVSearchController& controller, QObject* parent)
        : QStyledItemDelegate(parent), m_controller(controller) { }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        qv::OutlineView* view = m_controller.m_view;
        // Without a view, a model or a search result behind the index, the standard drawing takes
        // over.
        auto* result = view && view->itemModel() ? dynamic_cast<QVSearchResult*>(view->itemModel()->objectForIndex(index)) : nullptr;
        if (!result) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem base = option;
        initStyleOption(&base, index);
        // Text and icon are emptied so that the style draws just the row's background and
        // selection; both are painted by hand below.
        base.text.clear();
        base.icon = QIcon();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &base, painter, option.widget);

        QRect area = option.rect.adjusted(4, 0, -4, 0);
        if (!result->icon().isNull()) {
            // The icon is at most 16 high and wide and is centred vertically: in a row 20 high it
            // starts 2 below the top.
            const int side = std::min(16, area.height() - 2);
            result->icon().paint(painter, QRect(area.left(), area.top() + (area.height() - side) / 2, side, side));
            area.setLeft(area.left() + side + 4);
        }
        // The width is what remains after the icon, so the cut is decided on the space the text
        // really gets.
        const Row row = rowForResult(*result, area.width(), option.fontMetrics);
        const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        const bool selected = option.state & QStyle::State_Selected;
        if (row.highlight.location != qv::NotFound) {
            // The mark is measured from the text before the match, then widened by one pixel on
            // each side.
            const int left = option.fontMetrics.horizontalAdvance(row.text.left(row.highlight.location));
            const int width = option.fontMetrics.horizontalAdvance(row.text.mid(row.highlight.location, row.highlight.length));
            const QRect mark(area.left() + left - 1, area.top() + 2, width + 2, area.height() - 4);
            painter->fillRect(mark, QColor(255, 214, 10, selected ? 200 : 150));
        }
        // A selected hit keeps the normal text colour, because its match stands on the yellow
        // mark; selected rows without a match use the highlighted colour.
        painter->setPen(option.palette.color(group, selected && row.highlight.location == qv::NotFound ? QPalette::HighlightedText : QPalette::Text));
        QString shown = row.text;
        // Each line break becomes one space, so the text stays on a single line and its character
        // positions still agree with the highlight.
        shown.replace(u'\n', u' ').replace(u'\r', u' ').replace(QChar(0x2028), u' ').replace(QChar(0x2029), u' ');
        painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
            option.fontMetrics.elidedText(shown, Qt::ElideRight, area.width()));
    }

private:
    QVSearchController& m_controller;
};

// Space chooses the selected row and never reaches the view.
class QVSearchController::KeyFilter final : public QObject {
public:
    KeyFilter(QVSearchController& controller, QObject* parent)
        : QObject(parent), m_controller(controller) { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Returning doSpace's result, which is true, stops the event before the view can act
            // on Space. With Ctrl held the key passes through.
            if (key->key() == Qt::Key_Space && !(key->modifiers() & Qt::ControlModifier))
                return m_controller.doSpace();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QVSearchController& m_controller;
};

QVSearchController::QVSearchController()
    : m_search(qv::make<QVSearch>())
    , m_root(qv::make<QVSearchResultGroup>())
{
    setChildrenKeyPath(QStringLiteral("subgroups"));
    setLeafKeyPath(QStringLiteral("isLeaf"));
}

QVSearchController::~QVSearchController() = default;

void QVSearchController::setSearchString(const QString& string)
{
    m_root->setSubgroups({});
    m_search->setSearchString(string);
    m_search->startSearch();
    m_root->setSubgroups(m_search->searchResults());
    // The tree controller takes a list of plain objects, so the results are copied into one of
    // that element type.
    QList<qv::Ref<qv::Object>> roots;
    for (const qv::Ref<QVSearchResult>& result : m_root->subgroups())
        roots.append(qv::Ref<qv::Object>(*result));
    setContent(roots);
    if (!m_view)
        return;
    // The order matters: a reset collapses the tree, so expanding has to come after it.
    m_view->reset();
    m_view->expandAll();
}

void QVSearchController::setOutlineView(qv::OutlineView* view)
{
    m_view = view;
    if (!view)
        return;
    // Binding comes before the selection model is used below, since a Qt view gets a new selection
    // model whenever its model is set.
    view->bind(qv::Ref<qv::TreeController>(*this), { { QStringLiteral("result"), QString(), QStringLiteral("propertyValue"), false } });
    view->setHeaderHidden(true);
    // The row delegate and the key filter are children of the view and are deleted with it.
    view->setItemDelegate(new RowDelegate(*this, view));
    view->installEventFilter(new KeyFilter(*this, view));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setDragEnabled(false);
    view->setAcceptDrops(false);
    // The view is the connection's context, so the connection ends when the view is destroyed.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view, [this] { doSpace(); });
}

qv::OutlineView* QVSearchController::outlineView() const
{
    return m_view;
}

bool QVSearchController::doSpace()
{
    if (!m_view)
        return true;
    const QList<qv::Object*> selected = m_view->selectedObjects();
    // No selection or several rows report nothing, yet the key still counts as used.
    if (selected.size() != 1)
        return true;
    auto* result = dynamic_cast<QVSearchResult*>(selected.first());
    if (result && !result->url().isEmpty() && m_delegate)
        m_delegate->searchControllerDidSelectURL(*this, result->url());
    return true;
}

QVSearchController::Row QVSearchController::rowForResult(const QVSearchResult& result, int availableWidth, const QFontMetrics& metrics)
{
    Row row { result.propertyValue(), result.range() };
    if (row.highlight.location == qv::NotFound)
        return row;
    const qint64 location = row.highlight.location;
    // Measured to the end of the match, so a line is left whole as long as its match is visible,
    // even if its tail is elided.
    const int widthToMatchEnd = metrics.horizontalAdvance(row.text.left(row.highlight.end()));
    if (location > KeptBeforeMatch && widthToMatchEnd > availableWidth) {
        // For a match at 40 the text becomes "..." plus the line from 28 on, and the highlight
        // moves to 12 + 3 = 15. Its length is unchanged.
        row.text = Ellipsis + row.text.mid(location - KeptBeforeMatch);
        row.highlight.location = KeptBeforeMatch + Ellipsis.size();
    }
    return row;
}
