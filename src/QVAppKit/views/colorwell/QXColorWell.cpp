#include "QVAppKit/views/colorwell/QXColorWell.h"

#include "QVAppKit/views/themes/QXThemedColorPicker.h"
#include "platform/ui/popover/Popover.h"

#include <QKeyEvent>
#include <QMouseEvent>

QXColorWell::QXColorWell(QWidget* parent)
    : qv::ColorWell(parent)
{
}

QXColorWell::~QXColorWell() = default;

void QXColorWell::paletteDidSetColor(const qv::Ref<qv::Color>& color)
{
    setColor(color->toQColor());
    if (m_delegate)
        m_delegate->setColor(color);
}

void QXColorWell::openPicker()
{
    if (isActive())
        deactivate();
    auto picker = QXThemedColorPicker::create();
    picker->setColorWell(this);
    // The previous popover goes now: it was closed by its picker or by a click outside.
    if (m_popover)
        m_popover->close();
    m_popover = std::make_unique<qv::Popover>();
    m_popover->setContentViewController(picker);
    m_popover->setDelegate(picker.ptr());
    m_popover->setBehavior(qv::PopoverBehavior::Transient);
    // Below the well (the anchor's bottom edge in the widget's top-down coordinates).
    m_popover->showRelativeToRect(rect(), this, qv::RectEdge::MaxY);
}

void QXColorWell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    openPicker();
}

void QXColorWell::mouseReleaseEvent(QMouseEvent* event)
{
    // The press opened the picker; the plain well's click (which opens the colour panel) must not follow.
    event->accept();
}

void QXColorWell::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        openPicker();
        return;
    }
    qv::ColorWell::keyPressEvent(event);
}
