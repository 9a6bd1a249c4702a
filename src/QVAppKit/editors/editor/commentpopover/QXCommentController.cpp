/*
 * Builds the comment editor's widgets and carries what the user does in them to the marker, the
 * resource and the delegate. loadView() copies the marker's text into the field once, so the
 * represented object has to be set before the view is first asked for. After that, data flows only
 * outward: each text change runs textDidChange(), which writes to marker and resource. The buttons
 * end in the two action methods, which change nothing themselves and pass the request to a weakly
 * held delegate.
 */
#include "QVAppKit/editors/editor/commentpopover/QXCommentController.h"

#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/LocalizedString.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

QXCommentController::QXCommentController() = default;

QXCommentController::~QXCommentController()
{
    // The view goes with the popover that holds it.
}

QXTextMarker* QXCommentController::marker() const
{
    return representedObject().object<QXTextMarker>();
}

QPlainTextEdit* QXCommentController::textView()
{
    // Asking for the view loads it if need be, and loading fills the widget members. They are
    // guarded pointers, so they turn null if the widgets are destroyed.
    view();
    return m_textView;
}

QPushButton* QXCommentController::deleteButton()
{
    view();
    return m_deleteButton;
}

QToolButton* QXCommentController::segmentButton(int segment)
{
    view();
    // Any segment but 0 means the next button, the same reading as in commentNavigationAction().
    return segment == 0 ? m_previousButton : m_nextButton;
}

void QXCommentController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("QXCommentController"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(8, 8, 8, 6);
    layout->setSpacing(4);

    m_textView = new QPlainTextEdit(view);
    m_textView->setObjectName(QStringLiteral("commentText"));
    m_textView->setFrameShape(QFrame::NoFrame);
    // The colours are fixed and do not follow the palette: black text directly on whatever
    // background lies behind the view.
    m_textView->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: black; }"));
    m_textView->setMinimumSize(220, 80);
    m_textView->setPlaceholderText(qv::localizedString(QStringLiteral("Comment")));
    layout->addWidget(m_textView);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(0);
    m_deleteButton = new QPushButton(qv::localizedString(QStringLiteral("Delete")), view);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_deleteButton->setFlat(true);
    QFont small = m_deleteButton->font();
    // Two points smaller, but never below 8: 13 becomes 11 and 9 becomes 8. A font sized in pixels
    // reports -1 points and also ends at 8.
    small.setPointSizeF(std::max(8.0, small.pointSizeF() - 2));
    m_deleteButton->setFont(small);
    m_deleteButton->setStyleSheet(QStringLiteral("QPushButton { color: palette(highlight); border: none; }"));
    m_deleteButton->setCursor(Qt::PointingHandCursor);
    // The view is the context object here and in the connections below, so they end when it is
    // destroyed.
    QObject::connect(m_deleteButton, &QPushButton::clicked, view, [this] { deleteCommentAction(); });
    bar->addWidget(m_deleteButton);
    bar->addStretch(1);

    // The two segments of the navigation control.
    auto* segments = new QButtonGroup(view);
    m_previousButton = new QToolButton(view);
    m_previousButton->setArrowType(Qt::LeftArrow);
    m_previousButton->setToolTip(qv::localizedString(QStringLiteral("Previous Comment")));
    m_nextButton = new QToolButton(view);
    m_nextButton->setArrowType(Qt::RightArrow);
    m_nextButton->setToolTip(qv::localizedString(QStringLiteral("Next Comment")));
    // These ids are what idClicked delivers, so they must match the segment numbers
    // commentNavigationAction() tests.
    segments->addButton(m_previousButton, 0);
    segments->addButton(m_nextButton, 1);
    QObject::connect(segments, &QButtonGroup::idClicked, view, [this](int segment) { commentNavigationAction(segment); });
    bar->addWidget(m_previousButton);
    bar->addWidget(m_nextButton);
    layout->addLayout(bar);

    if (QXTextMarker* comment = marker()) {
        m_loading = true;
        m_textView->setPlainText(comment->representedObject().toString());
        m_loading = false;
    }
    // Connected only after the stored text has gone in, so opening a comment does not count as an
    // edit and leaves its date alone.
    QObject::connect(m_textView, &QPlainTextEdit::textChanged, view, [this] {
        if (!m_loading)
            textDidChange();
    });
    setView(view);
    m_textView->setFocus(Qt::OtherFocusReason);
}

void QXCommentController::textDidChange()
{
    // Without a marker nothing is written, not even to the resource.
    QXTextMarker* comment = marker();
    if (!comment)
        return;
    // The marker carries the text as typed (an empty comment has none); the resource carries it for the file.
    const QString text = m_textView ? m_textView->toPlainText() : comment->representedObject().toString();
    comment->setRepresentedObject(text.isEmpty() ? qv::Value() : qv::Value(text));
    comment->setDate(QDateTime::currentDateTime());
    // The resource is optional. Emptied text is stored here as an empty string, while the marker
    // gets a null value.
    if (m_resource)
        m_resource->setValueForKey(text, QStringLiteral("summary"));
}

void QXCommentController::deleteCommentAction()
{
    // Neither marker nor resource is touched here, and with the delegate gone the click has no
    // effect.
    if (QXCommentControllerDelegate* owner = m_delegate.get())
        owner->deleteComment(*this);
}

void QXCommentController::commentNavigationAction(int segment)
{
    QXCommentControllerDelegate* owner = m_delegate.get();
    if (!owner)
        return;
    if (segment == 0)
        owner->previousComment(*this);
    else
        owner->nextComment(*this);
}
