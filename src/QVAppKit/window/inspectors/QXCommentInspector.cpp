/*
 * Shows the comments of a text view as a searchable list and keeps the list and the text in step.
 * updateComments gathers the comment markers from the text storage into the list model, and a
 * filter proxy narrows them by the search text. Row numbers passed between the list, its delegate
 * and the inspector are rows of that filtered list; commentAtRow and rowOfComment translate
 * between them and the markers. Moving the text selection picks the matching row, while clicking a
 * row scrolls the text to its comment. The widgets and models exist only once loadView has run, so
 * methods either call view() first or check for null.
 */
#include "QVAppKit/window/inspectors/QXCommentInspector.h"

#include "QVAppKit/window/inspectors/QXDeleteViewQuietly.h"
#include "QVAppKit/editors/pages/textpages/QVPageController.h"
#include "QVAppKit/views/themes/views/QXThemedBackgroundView.h"
#include "QVAppKit/views/themes/QXThemeKeys.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/themes/QXUITheme.h"

#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXMarkerIcon.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

// The comments as list rows: text (shown and edited) and date.
class QXCommentListModel final : public QAbstractListModel {
public:
    static constexpr int DateRole = Qt::UserRole + 1;

    // Replaces the rows and the lookup table inside one model reset, so views never see one
    // without the other. A reset also drops the list's selection, which the inspector sets again
    // afterwards.
    void setComments(QList<qv::Ref<QXTextMarker>> comments)
    {
        beginResetModel();
        m_comments = std::move(comments);
        m_rows.clear();
        // Running backwards lets the earlier row overwrite the later one: a marker at rows 2 and 5
        // is inserted as 5, then as 2, and ends up as 2.
        for (qsizetype row = m_comments.size() - 1; row >= 0; --row)
            m_rows.insert(m_comments[row].ptr(), int(row)); // a marker in two runs: its first row
        endResetModel();
    }
    const QList<qv::Ref<QXTextMarker>>& comments() const { return m_comments; }
    int rowOf(const QXTextMarker& comment) const { return m_rows.value(&comment, -1); }
    // Walks the rows instead of using the lookup table, because a marker may fill several rows and
    // the table knows just the first. With a search in force the proxy filters a changed row
    // again, so a comment whose new text no longer matches leaves the list.
    void commentDidChange(const QXTextMarker& comment)
    {
        for (qsizetype row = 0; row < m_comments.size(); ++row) {
            if (m_comments[row].ptr() == &comment)
                emit dataChanged(index(int(row)), index(int(row)));
        }
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_comments.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_comments.size())
            return {};
        const QXTextMarker& comment = *m_comments[index.row()];
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return comment.representedObject().toString();
        if (role == DateRole)
            return comment.date().isValid() ? QLocale().toString(comment.date().toLocalTime(), QLocale::ShortFormat) : QString();
        return {};
    }
    // The list opens an editor only on items flagged editable. The model has no setData of its
    // own; the row delegate hands the edited text to the inspector.
    Qt::ItemFlags flags(const QModelIndex& index) const override { return QAbstractListModel::flags(index) | Qt::ItemIsEditable; }

private:
    QList<qv::Ref<QXTextMarker>> m_comments;
    // First row of each marker. The bare pointers stay valid because m_comments holds a reference
    // to the same markers and both are replaced together.
    QHash<const QXTextMarker*, int> m_rows;
};

namespace {

constexpr int RowPadding = 6;

// Draws a row: the comment's text, wrapped, over its date and the Delete link.
class CommentRowDelegate final : public QStyledItemDelegate {
public:
    explicit CommentRowDelegate(QXCommentInspector& inspector, QObject* parent)
        : QStyledItemDelegate(parent), m_inspector(inspector) { }

    static QFont smallFont(const QFont& base)
    {
        QFont font = base;
        // Two points under the base size but not below 7: 13 gives 11, 8 gives 7. A font sized in
        // pixels reports -1 and so gets 7 as well.
        font.setPointSizeF(std::max(7.0, base.pointSizeF() - 2));
        return font;
    }
    // Place of the wrapped text in a row. Only the left, top and width of the option's rectangle
    // count, which lets sizeHint call it before the row has a height.
    static QRect textRect(const QStyleOptionViewItem& option, const QString& text)
    {
        const QRect inner = option.rect.adjusted(RowPadding, RowPadding, -RowPadding, 0);
        // The tall rectangle keeps the measured height from being limited. The width is held at 20
        // or more so that wrapping still works in a very narrow list, and an empty comment is
        // measured as a space to keep one line's height.
        const QRect bounds = option.fontMetrics.boundingRect(QRect(0, 0, std::max(20, inner.width()), 100000), Qt::TextWordWrap, text.isEmpty() ? QStringLiteral(" ") : text);
        return { inner.left(), inner.top(), inner.width(), bounds.height() };
    }
    // Place of the Delete link, at the bottom right. paint draws it here and editorEvent tests
    // clicks against it, so both must use this one calculation. In a row 220 wide and 60 high at
    // the origin, a link 40 wide and 12 high starts at x 219 - 6 - 40 = 173 and y 59 - 6 - 12 =
    // 41.
    static QRect deleteRect(const QStyleOptionViewItem& option)
    {
        const QFontMetrics metrics(smallFont(option.font));
        const int width = metrics.horizontalAdvance(qv::localizedString(QStringLiteral("Delete"))) + 4;
        return { option.rect.right() - RowPadding - width, option.rect.bottom() - RowPadding - metrics.height(), width, metrics.height() };
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, QXThemeRegistry::currentTheme().commentHighlightColor());
        painter->setPen(QColor(0, 0, 0, 30));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        const QString text = index.data().toString();
        // A selected row is filled with the comment highlight colour, so it takes the dark text
        // even in dark mode.
        const bool dark = QXThemeRegistry::currentTheme().darkMode() && !(option.state & QStyle::State_Selected);
        painter->setPen(dark ? QColor(255, 255, 255, 217) : QColor(0, 0, 0, 217));
        painter->drawText(textRect(option, text), Qt::TextWordWrap, text);
        painter->setFont(smallFont(option.font));
        painter->setPen(QColor(128, 128, 128));
        const QRect link = deleteRect(option);
        // The date shares the link's top and height, so the two stand on one line.
        painter->drawText(QRect(option.rect.left() + RowPadding, link.top(), link.left() - option.rect.left(), link.height()), Qt::AlignLeft, index.data(QXCommentListModel::DateRole).toString());
        if (option.state & QStyle::State_MouseOver) {
            painter->setPen(option.palette.color(QPalette::Active, QPalette::Highlight));
            painter->drawText(link, Qt::AlignRight, qv::localizedString(QStringLiteral("Delete")));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QFontMetrics small(smallFont(option.font));
        const int width = option.rect.width() > 0 ? option.rect.width() : 220;
        QStyleOptionViewItem sized = option;
        sized.rect = QRect(0, 0, width, 0);
        return { width, RowPadding + textRect(sized, index.data().toString()).height() + 4 + small.height() + RowPadding };
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QPlainTextEdit(parent);
        editor->setObjectName(QStringLiteral("commentEditor"));
        editor->setFrameShape(QFrame::NoFrame);
        // Each change dates the comment now.
        const QPersistentModelIndex persistent(index);
        // The persistent index follows its row when the list changes under the open editor. Once
        // the row is gone it reports row -1, for which commentAtRow returns null. The editor is
        // the connection's context, so the connection ends with it.
        QObject::connect(editor, &QPlainTextEdit::textChanged, editor, [this, editor, persistent] {
            if (qv::RefPtr<QXTextMarker> comment = m_inspector.commentAtRow(persistent.row()))
                comment->setDate(QDateTime::currentDateTime());
            // A plain text edit's document gives its height in lines, not pixels, hence the
            // multiplication: 3 lines of 16 pixels ask for 3 * 16 + 8 = 56.
            editor->setMinimumHeight(int(editor->document()->size().height() * editor->fontMetrics().height()) + 8);
        });
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QPlainTextEdit*>(editor)->setPlainText(index.data(Qt::EditRole).toString());
    }
    // Bypasses the model and goes through setCommentText, which registers the undo, refreshes the
    // rows and tells the inspector's delegate. Nothing is stored if the row no longer has a
    // comment.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (qv::RefPtr<QXTextMarker> comment = m_inspector.commentAtRow(index.row()))
            m_inspector.setCommentText(*comment, static_cast<QPlainTextEdit*>(editor)->toPlainText());
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect.adjusted(2, 2, -2, -2));
    }
    // Escape ends an edit by keeping it (the platform's delegate would drop it); Return stays a new line.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // The commit has to come before the close, as the view takes the text from the editor
            // while it is still open. The inspector is told last, when the edit is over, so it can
            // move the focus.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            m_inspector.editorDidEndWithEscape();
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index) override
    {
        // Works on the release, and on the link's area whether or not the link is drawn. Returning
        // true keeps the event from the default handling.
        if (event->type() == QEvent::MouseButtonRelease && deleteRect(option).contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            m_inspector.deleteComment(index.row());
            return true;
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    QXCommentInspector& m_inspector;
};

// The list: the Delete key removes the selected comments; a click picks a row as the user's choice.
class CommentListView final : public QListView {
public:
    explicit CommentListView(QXCommentInspector& inspector)
        : m_inspector(inspector) { }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // While a row is being edited these keys are left to the normal handling, so correcting
        // text does not delete the comment.
        if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && state() != EditingState) {
            m_inspector.deleteSelectedComments();
            return;
        }
        QListView::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // The base class runs first so that the list has updated its own selection before the
        // inspector shows the comment in the text.
        QListView::mousePressEvent(event);
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            m_inspector.selectRowByUser(index.row());
    }

private:
    QXCommentInspector& m_inspector;
};

} // namespace

QXCommentInspector::QXCommentInspector()
{
    qv::NotificationCenter::defaultCenter().addObserver(this, QXThemeDidChangeNotification, nullptr, [this](const qv::Notification& notice) {
        const QString key = notice.userInfo.value(QXThemeChangedKeyKey).toString();
        // Changes of other single theme keys are ignored, since updateAppearance chooses its
        // backgrounds by dark mode.
        if (key == QXThemeAllKeysChangedKey || key == QXThemeDarkModeKey)
            updateAppearance();
    });
    addActionHandler(QStringLiteral("performFindPanelAction"), [this](QObject*) {
        // Has to come first: it loads the view if needed, and m_searchField is null until then.
        setSearchVisible(true);
        m_searchField->setFocus(Qt::OtherFocusReason);
    });
}

QXCommentInspector::~QXCommentInspector()
{
    // The view's and its editor's news drop our listener by themselves; the editor may be going already.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    QXDeleteViewQuietly(*this);
}

// Builds a column of search bar, list and button bar. The search bar starts hidden, and the list
// lies inside the empty-state view, whose text shows when the list is hidden.
void QXCommentInspector::loadView()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("commentInspector"));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_headerView = new QXThemedBackgroundView;
    m_headerView->setBorderMask(QXBorderBottom);
    m_headerView->setFixedHeight(32);
    auto* search = new QHBoxLayout(m_headerView);
    search->setContentsMargins(6, 4, 6, 4);
    m_searchField = new QLineEdit;
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(qv::localizedString(QStringLiteral("Search")));
    m_searchField->setClearButtonEnabled(true);
    // The text is matched literally as a substring, not as a pattern. The proxy filters by its
    // default display role, so the comment's text is searched but not its date. m_filter is set
    // further down, before the field's text can change.
    QObject::connect(m_searchField, &QLineEdit::textChanged, m_searchField, [this](const QString& text) { m_filter->setFilterFixedString(text); });
    search->addWidget(m_searchField);
    m_headerView->hide();
    column->addWidget(m_headerView);

    m_emptyStateView = new QXThemedBackgroundView;
    m_emptyStateView->setObjectName(QStringLiteral("emptyStateView"));
    m_emptyStateView->setBorderMask(0);
    m_emptyStateView->setEmptyViewText(qv::localizedString(QStringLiteral("No Comments")));
    m_emptyStateView->setAlwaysDrawEmptyViewText(true); // the list covers it while it has rows
    auto* stack = new QVBoxLayout(m_emptyStateView);
    stack->setContentsMargins(0, 0, 0, 0);
    m_model = new QXCommentListModel;
    m_filter = new QSortFilterProxyModel(root);
    // The model belongs to the proxy and the proxy to the root widget, so both are destroyed along
    // with the view.
    m_model->setParent(m_filter);
    m_filter->setSourceModel(m_model);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    auto* list = new CommentListView(*this);
    list->setObjectName(QStringLiteral("commentsTableView"));
    list->setModel(m_filter);
    list->setItemDelegate(new CommentRowDelegate(*this, list));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    list->setMouseTracking(true);
    list->setWordWrap(true);
    list->setResizeMode(QListView::Adjust);
    list->setLayoutMode(QListView::Batched); // long lists are measured a batch at a time
    list->setBatchSize(200);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView = list;
    stack->addWidget(list);
    column->addWidget(m_emptyStateView, 1);

    m_footerView = new QXThemedBackgroundView;
    m_footerView->setBorderMask(QXBorderTop);
    m_footerView->setFixedHeight(28);
    auto* buttons = new QHBoxLayout(m_footerView);
    buttons->setContentsMargins(4, 2, 4, 2);
    m_addButton = new QToolButton;
    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_addButton->setText(QStringLiteral("+"));
    m_addButton->setToolTip(qv::localizedString(QStringLiteral("Add Comment")));
    m_addButton->setAutoRaise(true);
    QObject::connect(m_addButton, &QToolButton::clicked, m_addButton, [this] { addComment(); });
    // The delegate may have been set before the view was loaded, when setDelegate had no button to
    // enable.
    m_addButton->setEnabled(m_delegate.get() != nullptr);
    m_searchButton = new QToolButton;
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    m_searchButton->setIcon(QXUITheme::imageOfSearch10());
    m_searchButton->setCheckable(true);
    m_searchButton->setAutoRaise(true);
    m_searchButton->setToolTip(qv::localizedString(QStringLiteral("Search Comments")));
    // clicked is sent for the user's clicks but not for setChecked, so setSearchVisible can update
    // the button without calling itself again.
    QObject::connect(m_searchButton, &QToolButton::clicked, m_searchButton, [this](bool on) { setSearchVisible(on); });
    buttons->addWidget(m_addButton);
    buttons->addStretch();
    buttons->addWidget(m_searchButton);
    column->addWidget(m_footerView);

    // Comes before updateComments, which calls view() itself and must find the view already set.
    setView(root);
    updateAppearance();
    updateComments();
}

void QXCommentInspector::setDelegate(qv::Object* object, QXCommentInspectorDelegate* delegate)
{
    m_delegate.set(object, delegate);
    if (m_addButton)
        m_addButton->setEnabled(m_delegate.get() != nullptr);
}

// Moves the selection listener from the old text view to the new one. The list is not refilled
// here: it keeps the old comments until updateComments is called.
void QXCommentInspector::setTextView(qv::TextView* view)
{
    // The listener may sit on the page controller or on the view itself, so it is taken off both
    // before the new one is connected. Otherwise the old text would go on moving the list's
    // selection.
    if (QVPageController* before = m_followedController.get())
        before->selectionChanged().disconnect(this);
    m_followedController = nullptr;
    if (qv::TextView* before = m_textView)
        before->selectionChanged().disconnect(this);
    m_textView = view;
    m_lastSelectionLocation = -1;
    if (!view)
        return;
    // Each settled selection change of our view, or of another view of its text (the next page's, whose
    // selection the view shares), checks whether it moved onto another comment.
    const auto follow = [this](qv::TextView&) { textViewSelectionDidChange(); };
    // The controller is preferred because it also reports changes made in the other pages' views;
    // a view without one is followed directly.
    if (auto* controller = dynamic_cast<QVPageController*>(view->delegate())) {
        m_followedController = controller;
        controller->selectionChanged().connect(this, follow);
    } else {
        view->selectionChanged().connect(this, follow);
    }
}

// All comments in text order, including those the search hides. Empty until the view is loaded.
QList<qv::Ref<QXTextMarker>> QXCommentInspector::comments() const
{
    return m_model ? m_model->comments() : QList<qv::Ref<QXTextMarker>>();
}

// Rebuilds the list from the whole text. A row is added for each attribute run found with a
// comment marker, so a marker whose run is split appears more than once. Markers of other types
// are passed over.
void QXCommentInspector::updateComments()
{
    view();
    QList<qv::Ref<QXTextMarker>> found;
    if (m_textView && m_textView->textStorage()) {
        const qv::TextStorage& storage = *m_textView->textStorage();
        storage.enumerateAttribute(QXTextMarkerAttributeName, { 0, storage.length() }, 0, [&](const qv::Value& value, qv::Range, bool&) {
            auto* marker = value.object<QXTextMarker>();
            if (marker && marker->textMarkerType() == QXTextMarker::Comment)
                found.append(qv::Ref<QXTextMarker>(*marker));
        });
    }
    m_model->setComments(std::move(found));
    // Forgetting the last location forces the check below to run in full, which selects the row
    // again after the model reset cleared the selection.
    m_lastSelectionLocation = -1;
    updateEmptyState();
    textViewSelectionDidChange();
}

void QXCommentInspector::updateEmptyState()
{
    // Asks the model, not the filter: a search without matches leaves an empty list on show, and
    // the empty-state text appears only when the text has no comments.
    m_tableView->setVisible(m_model->rowCount({}) > 0);
}

void QXCommentInspector::noteNewComments(const qv::ValueArray& newMarkers, const qv::ValueArray& deletedMarkers)
{
    if (!newMarkers.isEmpty() || !deletedMarkers.isEmpty())
        updateComments();
}

int QXCommentInspector::numberOfRows() const
{
    return m_filter ? m_filter->rowCount() : 0;
}

// Takes a row of the filtered list and needs m_filter to be set; callers check that first.
QModelIndex QXCommentInspector::sourceIndexOfRow(int row) const
{
    return m_filter->mapToSource(m_filter->index(row, 0));
}

// The comment shown at a row of the filtered list, or null for a row out of range. If comments A,
// B and C are searched and only C matches, row 0 maps to source row 2 and gives C.
qv::RefPtr<QXTextMarker> QXCommentInspector::commentAtRow(int row) const
{
    if (!m_filter || row < 0 || row >= m_filter->rowCount())
        return nullptr;
    const QModelIndex source = sourceIndexOfRow(row);
    if (!source.isValid())
        return nullptr;
    return qv::RefPtr<QXTextMarker>(m_model->comments().at(source.row()).ptr());
}

// The reverse of commentAtRow. With only C of A, B and C shown, C gives 0, while A maps to an
// invalid index and gives -1, the same answer as for a marker not in the model.
int QXCommentInspector::rowOfComment(const QXTextMarker& comment) const
{
    if (!m_model || !m_filter)
        return -1;
    const int source = m_model->rowOf(comment);
    if (source < 0)
        return -1;
    return m_filter->mapFromSource(m_model->index(source)).row();
}

QList<int> QXCommentInspector::selectedRows() const
{
    QList<int> rows;
    if (!m_tableView)
        return rows;
    for (const QModelIndex& index : m_tableView->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model gives no promise of row order, so the rows are sorted.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void QXCommentInspector::selectAndEditComment(const QXTextMarker& comment)
{
    view();
    const int row = rowOfComment(comment);
    // A comment hidden by the search has no row and is not edited.
    if (row < 0)
        return;
    // While the counter is above zero selectRowByUser does nothing, so a selection made by the
    // program is not taken for the user's choice and does not scroll the text. Each increment
    // needs its decrement.
    ++m_internalSelectionUpdate;
    const QModelIndex index = m_filter->index(row, 0);
    m_tableView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_tableView->scrollTo(index);
    --m_internalSelectionUpdate;
    m_tableView->edit(index);
}

// Selects the row of the comment at the start of the text selection, or clears the list's
// selection when there is none there or the search hides it.
void QXCommentInspector::textViewSelectionDidChange()
{
    if (!m_textView || !m_textView->textStorage() || !m_tableView || !m_filter)
        return;
    const qv::Range selection = m_textView->selectedRange();
    // Only the start counts: extending a selection from location 10, length 0 to length 5 stops
    // here.
    if (selection.location == m_lastSelectionLocation)
        return; // another view's selection, or ours without moving
    m_lastSelectionLocation = selection.location;
    const qv::TextStorage& storage = *m_textView->textStorage();
    int row = -1;
    // With the caret at the very end of the text the location equals the length, and there is no
    // character whose attribute could be read.
    if (selection.location < storage.length()) {
        auto* marker = storage.attribute(QXTextMarkerAttributeName, selection.location).object<QXTextMarker>();
        if (marker && marker->textMarkerType() == QXTextMarker::Comment)
            row = rowOfComment(*marker);
    }
    QItemSelectionModel& rows = *m_tableView->selectionModel();
    // Typing inside (or outside) one comment changes nothing in the list.
    const QModelIndexList selected = rows.selectedRows();
    // Nothing to do when no row is wanted and none is selected, or when the wanted row is the sole
    // one selected. If rows 1 and 3 are selected and 3 is wanted, the selection is reduced to 3.
    if (row < 0 ? selected.isEmpty() : (selected.size() == 1 && selected.first().row() == row))
        return;
    ++m_internalSelectionUpdate;
    if (row >= 0) {
        const QModelIndex index = m_filter->index(row, 0);
        rows.setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_tableView->scrollTo(index);
    } else {
        rows.clearSelection();
    }
    --m_internalSelectionUpdate;
}

// Scrolls to the clicked comment and flashes it, without moving the text selection or the focus.
// The return to the text view is called off first, even if the click then shows nothing.
void QXCommentInspector::selectRowByUser(int row)
{
    m_shouldReturnToTextView = false;
    if (m_internalSelectionUpdate > 0 || !m_textView || !m_textView->textStorage())
        return;
    const qv::RefPtr<QXTextMarker> comment = commentAtRow(row);
    if (!comment)
        return;
    const qv::Range range = QVWPAdditions::rangeOfMarker(*m_textView->textStorage(), *comment);
    // The list may be older than the text, so the comment may no longer be in it.
    if (range.location == qv::NotFound)
        return;
    m_textView->scrollRangeToVisible(range);
    m_textView->showFindIndicatorForRange(range);
}

// Callers must have checked that the text view and its storage exist. The list is not refreshed
// here.
void QXCommentInspector::removeMarker(const QXTextMarker& comment)
{
    qv::TextStorage& storage = *m_textView->textStorage();
    const qv::Range range = QVWPAdditions::rangeOfMarker(storage, comment);
    if (range.location == qv::NotFound)
        return;
    const bool point = range.length == 1 && (comment.textMarkerLocation() == QXTextMarker::IconBefore || comment.textMarkerLocation() == QXTextMarker::IconAfter);
    // A point comment's icon goes; a hidden one leaves the character it rests on (a picture too).
    if (point && QXMarkerIcon::isMarkerIconAt(storage, range.location) && m_textView->shouldChangeTextInRange(range, QString())) {
        m_textView->replaceCharactersInRange(range, QString());
        m_textView->didChangeText();
        return;
    }
    // A missing replacement string announces a change of attributes alone. didChangeText follows
    // only when the change was allowed, so the two calls stay paired.
    if (m_textView->shouldChangeTextInRange(range, std::nullopt)) {
        // Grouping makes the two removals one edit of the storage. The background colour goes with
        // the marker, over the marker's whole range.
        storage.beginEditing();
        storage.removeAttribute(QXTextMarkerAttributeName, range);
        storage.removeAttribute(qv::BackgroundColorAttributeName, range);
        storage.endEditing();
        m_textView->didChangeText();
    }
}

void QXCommentInspector::deleteComment(int row)
{
    // The reference keeps the marker alive while the text and then the list let go of it.
    const qv::RefPtr<QXTextMarker> comment = commentAtRow(row);
    if (!comment || !m_textView || !m_textView->textStorage())
        return;
    removeMarker(*comment);
    updateComments();
}

void QXCommentInspector::deleteSelectedComments()
{
    if (!m_textView || !m_textView->textStorage())
        return;
    // Rows are turned into markers before the text is touched, because row numbers lose their
    // meaning once the list changes.
    QList<qv::Ref<QXTextMarker>> selected;
    for (int row : selectedRows()) {
        if (qv::RefPtr<QXTextMarker> comment = commentAtRow(row))
            selected.append(comment.releaseNonNull());
    }
    if (selected.isEmpty())
        return;
    qv::TextStorage& storage = *m_textView->textStorage();
    // The runs are collected first and changed afterwards, so attributes are not removed during
    // the enumeration. No characters are removed, so the later ranges stay right.
    QList<qv::Range> runs;
    storage.enumerateAttribute(QXTextMarkerAttributeName, { 0, storage.length() }, 0, [&](const qv::Value& value, qv::Range run, bool&) {
        auto* marker = value.object<QXTextMarker>();
        if (marker && std::any_of(selected.begin(), selected.end(), [marker](const qv::Ref<QXTextMarker>& s) { return s.ptr() == marker; }))
            runs.append(run);
    });
    for (qv::Range run : runs) {
        if (m_textView->shouldChangeTextInRange(run, std::nullopt)) {
            storage.removeAttribute(QXTextMarkerAttributeName, run);
            m_textView->didChangeText();
        }
    }
    updateComments();
}

void QXCommentInspector::addComment()
{
    if (QXCommentInspectorDelegate* delegate = m_delegate.get())
        delegate->addCommentForInspector(*this);
}

void QXCommentInspector::setCommentText(QXTextMarker& comment, const QString& text)
{
    const QString old = comment.representedObject().toString();
    // Ending an edit without a change leaves no undo step and does not notify the delegate.
    if (old == text)
        return;
    if (qv::UndoManager* undo = m_textView ? m_textView->undoManager() : nullptr) {
        // Undo calls this method again with the old text, which registers the opposite step for
        // redo: after changing "a" to "b", undo sets "a" and registers "b". The marker is held
        // strongly and the inspector weakly; if the inspector is gone, the text is put back
        // directly on the marker.
        undo->registerUndo(this, [self = qv::WeakPtr<QXCommentInspector>(this), comment = qv::Ref<QXTextMarker>(comment), old] {
            if (QXCommentInspector* inspector = self.get())
                inspector->setCommentText(*comment, old);
            else
                comment->setRepresentedObject(old);
        });
        undo->setActionName(qv::localizedString(QStringLiteral("Edit Comment")));
    }
    comment.setRepresentedObject(text);
    comment.setDate(QDateTime::currentDateTime());
    if (m_model)
        m_model->commentDidChange(comment);
    if (QXCommentInspectorDelegate* delegate = m_delegate.get())
        delegate->commentInspectorDidChangeComment(*this, comment);
}

void QXCommentInspector::editorDidEndWithEscape()
{
    // The flag is cleared once used, so one request moves the focus back only once.
    if (m_shouldReturnToTextView && m_textView) {
        m_textView->setFocus(Qt::OtherFocusReason);
        m_shouldReturnToTextView = false;
    }
}

void QXCommentInspector::setSearchVisible(bool visible)
{
    view();
    // Clearing the field also clears the filter through textChanged; otherwise comments would stay
    // hidden with no search in sight.
    if (!visible)
        m_searchField->clear();
    m_headerView->setVisible(visible);
    // Keeps the button in step when the search bar is opened by the find action and not by a
    // click.
    m_searchButton->setChecked(visible);
    if (visible)
        m_searchField->setFocus(Qt::OtherFocusReason);
    else
        m_searchField->clearFocus();
}

bool QXCommentInspector::isSearchVisible() const
{
    // isHidden tells whether the bar itself was hidden; isVisible would also be false whenever the
    // inspector is off screen.
    return m_headerView && !m_headerView->isHidden();
}

// Filters the list through the field's textChanged signal; the search bar is not shown by this.
void QXCommentInspector::setSearchText(const QString& text)
{
    view();
    m_searchField->setText(text);
}

void QXCommentInspector::updateAppearance()
{
    // A theme change can arrive before the view is loaded. loadView calls this itself, so nothing
    // is missed.
    if (!m_headerView)
        return;
    const bool dark = QXThemeRegistry::currentTheme().darkMode();
    const QColor grid = QApplication::palette().color(QPalette::Mid);
    m_headerView->setBorderColor(grid);
    m_footerView->setBorderColor(grid);
    if (dark) {
        m_headerView->setBackgroundColor(Qt::transparent);
        m_footerView->setBackgroundColor(Qt::transparent);
        m_emptyStateView->setBackgroundColor(Qt::transparent);
    } else {
        m_emptyStateView->setBackgroundColor(Qt::white);
    }
}
