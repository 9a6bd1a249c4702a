/*
 * Shows a text view's completions in a small list and hands the chosen word back to the view.
 * showCompletions asks the view for the partial word's range and its completions and keeps both.
 * Keys passed to handleKey and clicks on the list end in finish, which hides the popup and calls
 * the view's insertCompletion with the range kept earlier. finish therefore relies on a preceding
 * showCompletions.
 */
#include "platform/ui/textview/CompletionPopup.h"

#include "platform/ui/textview/TextView.h"
#include "platform/ui/textview/TextViewCommandRegistry.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace qv {

CompletionPopup::CompletionPopup(TextView& view)
    : QFrame(&view, Qt::ToolTip | Qt::FramelessWindowHint), m_view(view)
{
    setObjectName(QStringLiteral("CompletionPopup"));
    // Showing without activation, together with NoFocus on the list, leaves the keyboard with the
    // text while the popup is up.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    m_list = new QListWidget(this);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemClicked, this, [this] { finish(TextMovement::Return); });
}

bool CompletionPopup::showCompletions()
{
    m_range = m_view.rangeForUserCompletion();
    qint64 index = 0;
    m_words = m_range.location == NotFound ? QStringList() : m_view.completionsForPartialWordRange(m_range, &index);
    if (m_words.isEmpty()) {
        hide();
        return false;
    }
    m_list->clear();
    m_list->addItems(m_words);
    // The index comes from the view and may lie outside the list, so it is clamped: with 3 words,
    // 5 selects row 2 and -1 selects row 0. The list is not empty here, which keeps the upper
    // bound at 0 or more.
    m_list->setCurrentRow(int(std::clamp<qint64>(index, 0, m_words.size() - 1)));
    const int rows = int(std::min<qsizetype>(m_words.size(), 8));
    resize(std::max(160, m_list->sizeHintForColumn(0) + 24), rows * m_list->sizeHintForRow(0) + 6);
    // Anchored at the start of the partial word, so the list keeps its place as the word grows.
    QRectF caret = m_view.insertionRectForCharacterIndex(m_range.location);
    QPoint below = m_view.viewport()->mapToGlobal(m_view.viewportPointFromView(caret.bottomLeft()).toPoint());
    move(below + QPoint(0, 2));
    show();
    return true;
}

QString CompletionPopup::currentWord() const
{
    QListWidgetItem* item = m_list->currentItem();
    return item ? item->text() : QString();
}

bool CompletionPopup::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
        m_list->setCurrentRow(std::max(0, m_list->currentRow() - 1));
        return true;
    case Qt::Key_Down:
        m_list->setCurrentRow(std::min(m_list->count() - 1, m_list->currentRow() + 1));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        finish(TextMovement::Return);
        return true;
    case Qt::Key_Tab:
        finish(TextMovement::Tab);
        return true;
    case Qt::Key_Escape:
        finish(TextMovement::Cancel);
        return true;
    default:
        return false;
    }
}

void CompletionPopup::finish(int movement)
{
    hide();
    // On Cancel the word handed over is the text now standing in the range, whatever row is
    // highlighted.
    const QString word = movement == TextMovement::Cancel ? m_view.string().mid(m_range.location, m_range.length) : currentWord();
    m_view.insertCompletion(word, m_range, movement, true);
}

namespace {

const TextViewCommandRegistration completionCommands {
    { "complete:", [](TextView& view) { view.complete(); } },
    // Escape ends a completion; otherwise it is there for the delegate.
    { "cancelOperation:", [](TextView& view) {
         if (CompletionPopup* popup = view.completionPopup(); popup && popup->isVisible())
             popup->finish(TextMovement::Cancel);
     } },
};

} // namespace

} // namespace qv
