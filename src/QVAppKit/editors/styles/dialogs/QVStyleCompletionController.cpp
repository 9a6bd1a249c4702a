/*
 * Runs a pop-up list of styles that can be narrowed by typing and ends in a choice or in the typed
 * keys going to the text. The list widget hands its keys to the controller, which holds them in
 * m_typing and hides the rows that do not match. Hiding the window is the one point of delivery:
 * the list's event filter calls windowWillClose(), which sends whatever is still held to the text
 * view. A choice therefore clears m_typing before it closes the window. setStyles() comes before
 * displayCompletionsForRange(), which sizes and places the window by the rows it finds.
 */
#include "QVAppKit/editors/styles/dialogs/QVStyleCompletionController.h"

#include "QVAppKit/editors/styles/dialogs/QVStyleCompletionWindow.h"

#include "QVWP/styles/QVStyle.h"

#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int StylePopupWidth = 220;
constexpr int StylePopupMaximumRows = 12;

// The list: Return and Enter choose the selected style; typing narrows it (the controller's keys).
class StyleCompletionList : public QListWidget {
public:
    explicit StyleCompletionList(QVStyleCompletionController& controller)
        : m_controller(controller)
    {
        // Text composed with an input method (an accent, a dead key) is typing too.
        setAttribute(Qt::WA_InputMethodEnabled);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Return is tested before typeKey(), so it chooses a style and is not held as typing.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_controller.qvTableViewDoEnter())
            return;
        // Comes before the base class, whose own keyboard search would otherwise take the letters.
        // Arrows and page keys are refused by typeKey() and reach the base class.
        if (m_controller.typeKey(*event))
            return;
        QListWidget::keyPressEvent(event);
    }
    void inputMethodEvent(QInputMethodEvent* event) override
    {
        if (m_controller.typeCommit(*event))
            event->accept();
    }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        // Reports input as enabled although the list has no editor open, so that the platform's
        // input method goes on composing here.
        return query == Qt::ImEnabled ? QVariant(true) : QListWidget::inputMethodQuery(query);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A Hide event arrives whichever way the window closes, by choice, Escape or a click
        // elsewhere. It is passed on afterwards, not consumed.
        if (watched == window() && event->type() == QEvent::Hide)
            m_controller.windowWillClose();
        return QListWidget::eventFilter(watched, event);
    }

private:
    QVStyleCompletionController& m_controller;
};

} // namespace

QVStyleCompletionController& QVStyleCompletionController::sharedInstance()
{
    // Made on first use and kept for the life of the program.
    static QVStyleCompletionController* shared = new QVStyleCompletionController;
    return *shared;
}

QVStyleCompletionController::QVStyleCompletionController()
    : m_window(new QVStyleCompletionWindow)
    , m_tableView(new StyleCompletionList(*this))
{
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tableView->setObjectName(QStringLiteral("QVStyleCompletionTable"));
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_tableView);
    // Focus given to the window lands in the list, where the keys are handled.
    m_window->setFocusProxy(m_tableView);
    m_window->installEventFilter(m_tableView);
    QObject::connect(m_tableView, &QListWidget::itemActivated, m_tableView, [this] { qvTableViewDoEnter(); });
}

// Deleting a window that is still shown can hide it and so reach windowWillClose(). With the
// typing emptied first there is nothing to send to a text view. The list goes with the window, its
// parent through the layout.
QVStyleCompletionController::~QVStyleCompletionController()
{
    m_typing.clear();
    m_textView = nullptr;
    delete m_window.data();
}

// Row n stands for m_styles[n], which the other methods rely on. Typing held for the old list is
// dropped, not delivered.
void QVStyleCompletionController::setStyles(const QList<qv::Ref<QVStyle>>& styles)
{
    m_styles = styles;
    m_typing.clear();
    m_tableView->clear();
    for (const qv::Ref<QVStyle>& style : styles)
        m_tableView->addItem(style->displayName());
    if (!styles.isEmpty())
        m_tableView->setCurrentRow(0);
    // Reset before the resize, so that fitToRows() does not move the window to suit the line it
    // last stood on.
    m_standsOnLine = false;
    fitToRows(int(styles.size()));
}

// Thirty rows give the height of 12, with scrolling for the rest, and no rows give the height of
// one.
void QVStyleCompletionController::fitToRows(int rows)
{
    rows = std::clamp(rows, 1, StylePopupMaximumRows);
    // The size hint is -1 for an empty list, so the font height plus 4 serves as the lower bound.
    const int rowHeight = std::max(m_tableView->sizeHintForRow(0), m_tableView->fontMetrics().height() + 4);
    // Read before the resize, because the foot is found from the old height: a window at y 300 and
    // 200 high has its foot at 500, so at a new height of 80 it moves to y 420.
    const QRect frame = m_window->geometry();
    m_window->resize(StylePopupWidth, rows * rowHeight + 2 * m_tableView->frameWidth());
    // A list standing on the line keeps its foot there.
    if (m_standsOnLine)
        m_window->move(frame.x(), frame.y() + frame.height() - m_window->height());
}

bool QVStyleCompletionController::isShown() const { return m_window && m_window->isVisible(); }

// On a screen from 0 to 800, a window 200 high goes to y 120 for a line from 100 to 120. For a
// line from 700 to 720 only 80 are left below, so it goes to y 500. A window exactly as high as
// the room below goes above.
QPoint QVStyleCompletionController::windowOriginForLine(const QRect& line, const QSize& size, const QRect& screen)
{
    const int lineBottom = line.y() + line.height();
    const int roomBelow = screen.y() + screen.height() - lineBottom;
    if (size.height() < roomBelow)
        return { line.x(), lineBottom };
    return { line.x(), line.y() - size.height() };
}

void QVStyleCompletionController::displayCompletionsForRange(qv::Range range, qv::TextView& view, qv::Object* delegate, DidEndSelector selector)
{
    setDelegate(delegate);
    setSelector(std::move(selector));
    m_textView = &view;

    // The line of the range in view coordinates: the glyphs of a non-empty range, else the insertion
    // point (which also stands in an empty paragraph or an empty text).
    const qint64 length = view.textStorage() ? view.textStorage()->length() : 0;
    // Keeps the range inside the text; without a storage it becomes empty at the start.
    range = range.clippedToLength(length);
    QRectF line;
    if (range.length > 0) {
        // The glyph rectangle is relative to the text container, so the container's origin is
        // added to get view coordinates.
        if (std::optional<QRectF> glyphs = view.boundingRectForCharacterRange(range))
            line = glyphs->translated(view.textContainerOrigin());
    }
    if (line.isEmpty())
        line = view.insertionRectForCharacterIndex(range.location);
    const QRectF shown = view.viewportRectFromView(line);
    const QPoint topLeft = view.viewport()->mapToGlobal(shown.topLeft().toPoint());
    // An insertion point can have no width, so each side is at least 1. The height is rounded up
    // to keep the window clear of the line.
    const QRect lineOnScreen(topLeft, QSize(std::max(1, int(shown.width())), std::max(1, int(std::ceil(shown.height())))));
    QScreen* screen = view.screen() ? view.screen() : QGuiApplication::primaryScreen();
    // With no screen known, a very large area stands in.
    const QRect visible = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);

    // Every style is offered again, whatever was typed into the list last time.
    m_typing.clear();
    // An empty prefix matches each name, so this shows all rows and sets the window's height. It
    // has to precede the placement, which depends on that height.
    narrowToTypedPrefix();
    const QPoint origin = windowOriginForLine(lineOnScreen, m_window->size(), visible);
    // Remembered for later narrowing, which must keep the window's bottom edge in place when it is
    // above the line.
    m_standsOnLine = origin.y() < lineOnScreen.y();
    m_window->move(origin);
    m_window->show();
    m_window->activateWindow();
    m_tableView->setFocus();
}

bool QVStyleCompletionController::qvTableViewDoEnter()
{
    // Holds a reference, so the style outlives the closing and the call below even if the list of
    // styles is replaced meanwhile.
    qv::RefPtr<QVStyle> chosen;
    for (int row = m_tableView->count() - 1; row >= 0 && !chosen; --row) {
        if (m_tableView->item(row)->isSelected() && row < m_styles.size())
            chosen = m_styles[row];
    }
    // What was typed chose the style; none of it goes into the text. The text view takes the keyboard
    // back before the style is applied to it.
    m_typing.clear();
    m_window->close();
    if (m_textView) {
        m_textView->activateWindow();
        m_textView->setFocus();
    }
    // The delegate is asked only whether it still exists; the style itself goes to the selector.
    // This is read after the window has closed, since events handled by then may have ended the
    // delegate.
    qv::Object* delegate = m_delegate.get();
    if (delegate && m_selector && chosen)
        m_selector(*chosen);
    return true;
}

bool QVStyleCompletionController::typeKey(const QKeyEvent& key)
{
    // Shift is left out, so capitals and Shift+Tab count as plain typing.
    const bool plain = !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (key.key() == Qt::Key_Backspace && plain && !m_typing.isEmpty()) {
        // Takes back one held event: "He" becomes "H" and more rows may return. A shorter prefix
        // still matches what the longer one matched, so the result needs no test.
        m_typing.takeBackLast();
        narrowToTypedPrefix();
        return true;
    }
    // Backspace with nothing typed, and Tab, are the text's keys: the writer has left the list.
    const bool leavesList = plain && (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab);
    if (!leavesList && !qv::TextView::typesText(key))
        return false;
    // Held before the test, so that the key that ends the narrowing reaches the text too. With
    // "Heading" and "Body", "h" leaves "Heading"; a following "x" matches nothing, and both
    // letters go into the text. Tab and Backspace are held for the same reason.
    m_typing.hold(key);
    if (leavesList || !narrowToTypedPrefix())
        passTypingToText();
    return true;
}

bool QVStyleCompletionController::typeCommit(const QInputMethodEvent& commit)
{
    // An event with no committed text is still composing, so there is nothing to hold yet.
    if (commit.commitString().isEmpty())
        return false;
    m_typing.hold(commit);
    if (!narrowToTypedPrefix())
        passTypingToText();
    return true;
}

// Collects the matching rows before hiding any, so that with no match all rows are shown and the
// selection stays. Case is ignored: "bo" keeps both "Body" and "Bold".
bool QVStyleCompletionController::narrowToTypedPrefix()
{
    const QString& prefix = m_typing.prefix();
    QList<int> matching;
    for (int row = 0; row < m_tableView->count(); ++row) {
        if (row < m_styles.size() && m_styles[row]->displayName().startsWith(prefix, Qt::CaseInsensitive))
            matching.append(row);
    }
    for (int row = 0; row < m_tableView->count(); ++row)
        m_tableView->item(row)->setHidden(!matching.isEmpty() && !matching.contains(row));
    if (matching.isEmpty())
        return false;
    // If the selected row has just been hidden, the first visible match takes over, so Return does
    // not choose a style out of sight.
    if (!matching.contains(m_tableView->currentRow()))
        m_tableView->setCurrentRow(matching.first());
    fitToRows(int(matching.size()));
    return true;
}

void QVStyleCompletionController::passTypingToText()
{
    // Closing delivers the held keys to the view, and handling them may destroy it or change
    // m_textView. The local guarded pointer keeps to the same view and turns null if it is gone.
    const QPointer<qv::TextView> view = m_textView;
    m_window->close();
    if (view) {
        view->activateWindow();
        view->setFocus();
    }
}

// Does nothing after a choice, which has emptied the typing already. If the text view is gone the
// keys are dropped, so they cannot turn up in a later text.
void QVStyleCompletionController::windowWillClose()
{
    if (m_typing.isEmpty())
        return;
    if (m_textView)
        m_typing.deliverTo(*m_textView);
    else
        m_typing.clear();
}
