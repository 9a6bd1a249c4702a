/*
 * Binds a plain text editor to an item's summary in both directions. setObjectValue fills the
 * editor, and the editor's change signal writes edits back through textChanged; m_settingText
 * tells the two apart. The editor paints no background, so the gradient drawn by the container
 * shows through as the paper.
 */
#include "QVAppKit/editors/boards/QVNoteItemContainer.h"

#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include <QPainter>
#include <QPlainTextEdit>

QVNoteItemContainer::QVNoteItemContainer(QWidget* parent)
    : QVStackViewItemContainer(parent)
    , m_note(new QPlainTextEdit(this))
{
    m_note->setFrameShape(QFrame::NoFrame);
    m_note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_note->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport is a widget of its own and would otherwise fill its background over the paper.
    m_note->viewport()->setAutoFillBackground(false);
    m_note->setAttribute(Qt::WA_TranslucentBackground);
    m_note->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    setItemView(m_note);
    QObject::connect(m_note, &QPlainTextEdit::textChanged, m_note, [this] { textChanged(); });
}

QString QVNoteItemContainer::text() const { return m_note->toPlainText(); }

void QVNoteItemContainer::setObjectValue(qv::Object* object)
{
    QVStackViewItemContainer::setObjectValue(object);
    if (!object)
        return;
    setGroup(!object->valueForKey(QStringLiteral("isLeaf")).toBool());
    const qv::Value summary = object->valueForKey(QStringLiteral("summary"));
    // setPlainText emits textChanged before it returns. Without the flag, merely showing an item
    // could rewrite its summary, for instance one with CR LF line ends, which the editor gives
    // back as LF.
    m_settingText = true;
    m_note->setPlainText(summary.isNull() ? QString() : summary.toString());
    m_settingText = false;
}

void QVNoteItemContainer::textChanged()
{
    qv::Object* object = objectValue();
    if (m_settingText || !object)
        return;
    const QString text = m_note->toPlainText();
    if (object->valueForKey(QStringLiteral("summary")).toString() != text)
        object->setValueForKey(qv::Value(text), QStringLiteral("summary"));
}

void QVNoteItemContainer::beginEditing()
{
    m_note->setFocus();
    m_note->moveCursor(QTextCursor::End);
}

std::unique_ptr<QVStackViewItemContainer> QVNoteItemContainer::makeCopy() const
{
    auto copy = std::make_unique<QVNoteItemContainer>();
    copyStateInto(*copy);
    // The font belongs to the inner editor, so it is handed over here, before the copy is laid
    // out.
    copy->m_note->setFont(m_note->font());
    copy->layoutItemView();
    return copy;
}

void QVNoteItemContainer::paintEvent(QPaintEvent* event)
{
    {
        // The enclosing block ends this painter before the base class paints: Qt allows only one
        // active painter on a widget at a time.
        QPainter painter(this);
        const QRectF paper = itemView() ? QRectF(itemView()->geometry()) : QRectF(rect());
        QXThemeRegistry::currentTheme().commentGradient().drawInRect(painter, paper, 270);
    }
    QVStackViewItemContainer::paintEvent(event);
}
