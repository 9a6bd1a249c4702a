/*
 * Measures, paints and edits outline rows made of an icon, a wrapped title, an optional summary
 * and a colour circle. Measuring, painting and the row editor build on the same text position and
 * margins, so the text stays in place when editing begins. The view calls createEditor,
 * setEditorData, setModelData and destroyEditor in turn; the delegate remembers the open editor
 * and its index in between, and sizeHint uses them to let the row grow while the user types. Keys
 * and focus changes in the two fields arrive through eventFilter, and finished text goes to the
 * controller.
 */
#include "QuorvelApp/editors/outlineeditor/QXOutlineRowDelegate.h"

#include "QuorvelApp/editors/outline/QXOutlineTableCellView.h"
#include "QuorvelApp/editors/outlineeditor/QXOutlineController.h"

#include "QVAppKit/views/outline/QXMultilineTextField.h"
#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVRDF/RDFResource.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/ui/itemviews/OutlineView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <limits>

namespace {

// The summary of an item: null when it has none (an empty string is a summary).
std::optional<QString> summaryOf(const RDFResource& resource)
{
    const qv::Value value = resource.valueForKey(QStringLiteral("summary"));
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

// Wrapped text is measured and drawn with the font's metrics (no text document per row: rows are
// measured every time the view lays them out).
int textHeight(const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    // Empty text is measured as a space, so an empty title or summary still takes up one line.
    const QString shown = text.isEmpty() ? QStringLiteral(" ") : text;
    // The width is held to at least 10, as a narrow or deeply indented column could leave none or
    // a negative one. The height is practically without limit, so only the wrapping decides the
    // result.
    return metrics.boundingRect(QRect(0, 0, std::max(width, 10), std::numeric_limits<int>::max() / 2), Qt::TextWordWrap, shown).height();
}

// Wraps with the same flag as textHeight; with another one the drawn lines would not fit the
// measured height.
void drawText(QPainter& painter, const QString& text, const QFont& font, const QColor& color, const QRect& rect)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}

// The frame, document margin and contents margins are all removed so that the text starts at the
// very corner of the field, where the painted text starts. Tab is not left to change the focus: it
// reaches the controller as a key through the delegate's event filter.
QXMultilineTextField* makeField(QWidget* parent)
{
    auto* field = new QXMultilineTextField(parent);
    field->setWraps(true);
    field->setFrameShape(QFrame::NoFrame);
    field->setTabChangesFocus(false);
    field->document()->setDocumentMargin(0);
    field->setContentsMargins(0, 0, 0, 0);
    return field;
}

} // namespace

// The row editor --------------------------------------------------------------------------------------------

QXOutlineRowEditor::QXOutlineRowEditor(QWidget* parent, int indent, int trailing)
    : QWidget(parent)
    , m_title(makeField(this))
    , m_summary(makeField(this))
    , m_indent(indent)
    , m_trailing(trailing)
{
    // Only the fields cover the row: its icon and label stay visible beside them.
    setAutoFillBackground(false);
    // The view gives the focus to the editor as a whole; the proxy passes it on to the title
    // field.
    setFocusProxy(m_title);
    m_summary->hide();
}

bool QXOutlineRowEditor::isSummaryVisible() const
{
    return m_summaryVisible;
}

void QXOutlineRowEditor::setSummaryVisible(bool visible)
{
    m_summaryVisible = visible;
    m_summary->setVisible(visible);
    layoutFields();
}

// The height the fields need at the present width, with a margin above and below. The preferred
// width is set first because the size hints depend on where the text wraps. With a width of 300,
// an indent of 24 and a trailing space of 20, the fields get 256; they never get less than 20.
int QXOutlineRowEditor::fittingHeight() const
{
    const int fieldWidth = std::max(width() - m_indent - m_trailing, 20);
    m_title->setPreferredMaxLayoutWidth(fieldWidth);
    m_summary->setPreferredMaxLayoutWidth(fieldWidth);
    int height = QXOutlineRowDelegate::Margin + m_title->sizeHint().height();
    if (m_summaryVisible)
        height += m_summary->sizeHint().height();
    return height + QXOutlineRowDelegate::Margin;
}

// Uses the same width as fittingHeight, so the fields fill just the height that method reports.
// The summary starts where the title ends, so this has to run again whenever the title gains or
// loses a line.
void QXOutlineRowEditor::layoutFields()
{
    const int width = std::max(this->width() - m_indent - m_trailing, 20);
    m_title->setPreferredMaxLayoutWidth(width);
    m_summary->setPreferredMaxLayoutWidth(width);
    const int titleHeight = m_title->sizeHint().height();
    m_title->setGeometry(m_indent, QXOutlineRowDelegate::Margin, width, titleHeight);
    if (m_summaryVisible)
        m_summary->setGeometry(m_indent, QXOutlineRowDelegate::Margin + titleHeight, width, m_summary->sizeHint().height());
}

void QXOutlineRowEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutFields();
}

// The delegate ------------------------------------------------------------------------------------------

QXOutlineRowDelegate::QXOutlineRowDelegate(QXOutlineController& controller, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_controller(controller)
{
}

// Null when the view is missing or the row's object is not an RDFResource; the callers then fall
// back on the base class or do nothing.
RDFResource* QXOutlineRowDelegate::resourceAt(const QModelIndex& index) const
{
    qv::OutlineView* view = m_controller.outlineView();
    return view ? dynamic_cast<RDFResource*>(view->itemModel()->objectForIndex(index)) : nullptr;
}

// Reads both fonts from the current theme and discards the measured plain row height. The font
// getters call it on first use; after a change of theme it must be called again, or the old fonts
// stay.
void QXOutlineRowDelegate::updateFonts()
{
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    m_titleFont = theme.outlineHeadingFont()->toQFont();
    m_summaryFont = theme.outlineSummaryFont()->toQFont();
    m_plainRowHeight = -1;
}

QFont QXOutlineRowDelegate::titleFont() const
{
    if (!m_titleFont)
        const_cast<QXOutlineRowDelegate*>(this)->updateFonts();
    return *m_titleFont;
}

QFont QXOutlineRowDelegate::summaryFont() const
{
    if (!m_summaryFont)
        const_cast<QXOutlineRowDelegate*>(this)->updateFonts();
    return *m_summaryFont;
}

// The left edge of the text within the row, used by measuring, painting and the editor alike.
int QXOutlineRowDelegate::textLeft(const RDFResource& resource) const
{
    return m_controller.showsIconForItem(resource) ? Margin + IconSize + Margin : Margin;
}

// The height with a margin above and below. A typed summary takes the place of the stored one, so
// a row can be measured for text not yet saved; without one the stored summary counts. It adds
// height only while summaries are shown.
int QXOutlineRowDelegate::rowHeight(const RDFResource& resource, int width, const std::optional<QString>& typedSummary) const
{
    // Room for the colour circle is taken off whenever colours are shown, even for an item without
    // a label, so the wrapping does not change when a label is set.
    const int textWidth = width - textLeft(resource) - Margin - (m_controller.shouldShowColor() ? ColorDiameter + Margin : 0);
    int height = Margin + textHeight(resource.title(), titleFont(), textWidth);
    const std::optional<QString> summary = typedSummary ? typedSummary : summaryOf(resource);
    if (m_controller.shouldShowSummary() && summary)
        height += textHeight(*summary, summaryFont(), textWidth);
    return height + Margin;
}

QSize QXOutlineRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    RDFResource* resource = resourceAt(index);
    qv::OutlineView* view = m_controller.outlineView();
    if (!resource || !view)
        return QStyledItemDelegate::sizeHint(option, index);
    // The view's plain row height: one line of its font (measured once per font).
    if (m_plainRowHeight < 0)
        m_plainRowHeight = QStyledItemDelegate::sizeHint(option, index).height();
    const QSize plain(view->columnWidth(index.column()), m_plainRowHeight);
    const int width = view->columnWidth(index.column()) - (index.column() == 0 ? view->indentation() : 0);
    int height = rowHeight(*resource, width);
    // The row being edited grows with its fields but does not shrink below its stored text until
    // destroyEditor has run.
    if (m_editor && m_editedIndex == index)
        height = std::max(height, m_editor->fittingHeight());
    // The row is never lower than the view's plain row or than the icon with its two margins.
    return QSize(plain.width(), std::max({ height, plain.height(), IconSize + 2 * Margin }));
}

void QXOutlineRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    RDFResource* resource = resourceAt(index);
    if (!resource) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    const QRect rect = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_controller.showsIconForItem(*resource)) {
        const QIcon icon = m_controller.imageForItem(*resource);
        icon.paint(painter, QRect(rect.left() + Margin, rect.top() + Margin, IconSize, IconSize));
    }
    const int left = rect.left() + textLeft(*resource);
    // The same space that rowHeight sets aside, so the text does not run under the circle.
    const int colorSpace = m_controller.shouldShowColor() ? ColorDiameter + Margin : 0;
    const int width = rect.right() - left - Margin - colorSpace;
    const bool selected = option.state & QStyle::State_Selected;
    const QColor titleColor = selected ? option.palette.color(QPalette::HighlightedText) : theme.outlineHeadingColor();
    const QColor summaryColor = selected ? option.palette.color(QPalette::HighlightedText) : theme.outlineSummaryColor();
    const int titleHeight = textHeight(resource->title(), titleFont(), width);
    // A theme may leave a colour unset; an invalid one is replaced by the palette's, for the title
    // and the summary alike.
    drawText(*painter, resource->title(), titleFont(), titleColor.isValid() ? titleColor : option.palette.color(QPalette::Text),
        QRect(left, rect.top() + Margin, width, titleHeight));
    // Drawn directly below the measured title, in whatever height the row has left. An empty
    // summary draws nothing but still has its line in the row.
    if (const std::optional<QString> summary = summaryOf(*resource); summary && m_controller.shouldShowSummary()) {
        drawText(*painter, *summary, summaryFont(), summaryColor.isValid() ? summaryColor : option.palette.color(QPalette::PlaceholderText),
            QRect(left, rect.top() + Margin + titleHeight, width, rect.height() - titleHeight - Margin));
    }
    if (m_controller.shouldShowColor()) {
        const QColor system = QXOutlineTableCellView::systemColorForTag(QXOutlineController::labelTagOf(*resource));
        // An item whose tag has no valid system colour gets no circle, though its place stays
        // clickable in editorEvent.
        if (system.isValid()) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(system);
            painter->drawEllipse(colorRect(rect));
        }
    }
    painter->restore();
}

QRect QXOutlineRowDelegate::colorRect(const QRect& rect)
{
    return QRect(rect.right() - Margin - ColorDiameter, rect.top() + Margin + 2, ColorDiameter, ColorDiameter);
}

bool QXOutlineRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease && m_controller.shouldShowColor()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A little larger than the circle, which is small to hit.
        if (mouse->button() == Qt::LeftButton && colorRect(option.rect).adjusted(-3, -3, 3, 3).contains(mouse->position().toPoint())) {
            if (RDFResource* resource = resourceAt(index)) {
                // The controller gets the exact circle, not the enlarged hit area, as the place to
                // work from. Returning true keeps the release from the base class.
                m_controller.selectPaletteColor(m_controller.rowForItem(*resource), colorRect(option.rect));
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// Returning null means no editing, which is how a read-only outline refuses it. The indent and
// trailing space are those used for the painted text.
QWidget* QXOutlineRowDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    RDFResource* resource = resourceAt(index);
    if (!resource || m_controller.isReadOnly())
        return nullptr;
    auto* editor = new QXOutlineRowEditor(parent, textLeft(*resource), Margin + (m_controller.shouldShowColor() ? ColorDiameter + Margin : 0));
    editor->setFont(titleFont());
    editor->titleField()->setFont(titleFont());
    editor->summaryField()->setFont(summaryFont());
    for (QXMultilineTextField* field : { editor->titleField(), editor->summaryField() }) {
        // The view filters events of the editor widget it was given, not of the fields inside it,
        // so each field needs the filter itself for its keys and focus changes to reach
        // eventFilter.
        field->installEventFilter(const_cast<QXOutlineRowDelegate*>(this));
        connect(field, &QPlainTextEdit::textChanged, this, [this] { m_controller.fieldTextDidChange(); });
    }
    // Remembered for sizeHint, endEditing and eventFilter. The index is kept in persistent form so
    // that it follows its row when rows are added or removed.
    m_editor = editor;
    m_editedIndex = index;
    return editor;
}

void QXOutlineRowDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* row = static_cast<QXOutlineRowEditor*>(editor);
    RDFResource* resource = resourceAt(index);
    if (!resource)
        return;
    // Filling the fields would otherwise count as typing and reach the controller's
    // fieldTextDidChange.
    const QSignalBlocker blockTitle(row->titleField());
    const QSignalBlocker blockSummary(row->summaryField());
    row->titleField()->setPlainText(resource->title());
    const std::optional<QString> summary = summaryOf(*resource);
    row->summaryField()->setPlainText(summary.value_or(QString()));
    // The summary field appears only for an item that has a summary, even an empty one, and only
    // while summaries are shown.
    row->setSummaryVisible(m_controller.shouldShowSummary() && summary.has_value());
    row->titleField()->selectAll();
}

void QXOutlineRowDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    auto* row = static_cast<QXOutlineRowEditor*>(editor);
    RDFResource* resource = resourceAt(index);
    if (!resource)
        return;
    const QString title = row->titleField()->toPlainText();
    std::optional<QString> summary = summaryOf(*resource);
    // With summaries hidden the stored one is passed on unchanged, as the user could not see or
    // edit it. With them shown, the field decides: a visible field gives its text, even when
    // empty, and a hidden field means the item has no summary.
    if (m_controller.shouldShowSummary())
        summary = row->isSummaryVisible() ? std::optional<QString>(row->summaryField()->toPlainText()) : std::nullopt;
    m_controller.commitRowEdit(*resource, title, summary);
}

void QXOutlineRowDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect);
    static_cast<QXOutlineRowEditor*>(editor)->layoutFields();
}

void QXOutlineRowDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    if (editor == m_editor) {
        // Cleared before the base class and the size change below: from here on sizeHint no longer
        // asks the fields for a height, and eventFilter no longer treats them as the row's own.
        m_editor = nullptr;
        m_editedIndex = QPersistentModelIndex();
    }
    QStyledItemDelegate::destroyEditor(editor, index);
    // The row goes back to the height of its stored text (unless the view is going).
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    // The index may have become invalid or belong to another model by now, and such an index must
    // not reach the view.
    if (view && index.isValid() && index.model() == view->model())
        emit const_cast<QXOutlineRowDelegate*>(this)->sizeHintChanged(index);
}

void QXOutlineRowDelegate::endEditing(bool commit)
{
    // A local copy, as the signals below can lead the view back into destroyEditor, which clears
    // the member.
    QXOutlineRowEditor* editor = m_editor;
    if (!editor)
        return;
    // The text is committed before the editor closes, since setModelData reads it from the fields.
    // Without commit the typed text is dropped.
    if (commit)
        emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool QXOutlineRowDelegate::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = dynamic_cast<QXMultilineTextField*>(watched);
    if (field && m_editor && field->parentWidget() == m_editor) {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (event->type() == QEvent::ShortcutOverride) {
                // The fields' own keys win over the window's shortcuts on the same keys.
                if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::ShiftModifier || key->key() == Qt::Key_Backtab) {
                    // Qt sends an accepted override again as an ordinary key press, which then
                    // reaches handleFieldKey. Shift+Tab arrives as Backtab and is named apart; a
                    // key with Control is left to the window's shortcuts unless it is Backtab.
                    event->accept();
                    return true;
                }
                return false;
            }
            // The controller's answer decides: true keeps the key from the field, false lets the
            // field handle it as usual.
            return m_controller.handleFieldKey(*field, *key);
        }
        if (event->type() == QEvent::FocusOut) {
            // Leaving the row (not moving between its two fields) ends the editing with the text kept.
            QPointer<QXOutlineRowEditor> editor = m_editor;
            // Queued because the new focus is not settled while the event is being handled. By the
            // time the call runs, the editor may be gone or another row may be in edit, so both
            // are tested. An open popup, such as a field's context menu, does not end the editing.
            QMetaObject::invokeMethod(
                this, [this, editor] {
                    QWidget* focus = QApplication::focusWidget();
                    if (editor && editor == m_editor && (!focus || !editor->isAncestorOf(focus)) && QApplication::activePopupWidget() == nullptr)
                        endEditing(true);
                },
                Qt::QueuedConnection);
        }
        // The fields are not editors of the view: the base's handling of editors is not for them.
        return false;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
