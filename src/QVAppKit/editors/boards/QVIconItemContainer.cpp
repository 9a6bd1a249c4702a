/*
 * Shows an item as a picture over an editable title line, both living in one inner widget handed
 * to the base class as the item view. setObjectValue pulls picture and title from the object, and
 * commitEditing pushes only the title back. Geometry is set by hand in layoutParts, which has to
 * run again whenever the inner widget's size may have changed.
 */
#include "QVAppKit/editors/boards/QVIconItemContainer.h"

#include "QVAppKit/editors/boards/QVImageFileView.h"
#include "QVAppKit/editors/boards/QVPhotoView.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QUrl>

QVIconItemContainer::QVIconItemContainer(QWidget* parent)
    : QVStackViewItemContainer(parent)
    , m_container(new QWidget(this))
    , m_imageView(new QVImageFileView(m_container))
    , m_textField(new QLineEdit(m_container))
{
    m_imageView->setMargin(0);
    m_imageView->setBackgroundColor(Qt::transparent);
    m_textField->setFrame(false);
    m_textField->setAlignment(Qt::AlignCenter);
    m_textField->setAttribute(Qt::WA_TranslucentBackground);
    m_textField->setStyleSheet(QStringLiteral("background: transparent"));
    setItemView(m_container);
    layoutParts();
}

void QVIconItemContainer::setDefaultImage(const QImage& image)
{
    m_defaultImage = image;
    // With an object set, the new default is only stored; it appears when setObjectValue next runs
    // and finds no readable icon.
    if (!objectValue())
        m_imageView->setImageFile(image.isNull() ? std::nullopt : std::optional<QVImageFile>(QVImageFile { image }));
}

void QVIconItemContainer::setObjectValue(qv::Object* object)
{
    QVStackViewItemContainer::setObjectValue(object);
    if (!object) {
        m_textField->clear();
        return;
    }
    // Only a plain file is read: a pipe or a device named by project data must not block the board.
    const QUrl url(QVPhotoView::valueIfKnown(*object, QStringLiteral("interfaceIcon")).toString());
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    // The tests run in this order so that the file is opened only after isFile() has accepted it.
    // A failed setImageURL leaves the earlier picture in the view, so the default must be set
    // explicitly or the previous item's icon would remain.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !m_imageView->setImageURL(QUrl::fromLocalFile(path)))
        m_imageView->setImageFile(m_defaultImage.isNull() ? std::nullopt : std::optional<QVImageFile>(QVImageFile { m_defaultImage }));
    m_textField->setText(object->valueForKey(QStringLiteral("title")).toString());
    // setText leaves the cursor at the end; moving it back shows a long title from its beginning.
    m_textField->setCursorPosition(0);
}

void QVIconItemContainer::beginEditing()
{
    m_textField->setFocus();
    m_textField->selectAll();
}

void QVIconItemContainer::commitEditing()
{
    qv::Object* object = objectValue();
    if (object && object->valueForKey(QStringLiteral("title")).toString() != m_textField->text())
        object->setValueForKey(qv::Value(m_textField->text()), QStringLiteral("title"));
}

std::unique_ptr<QVStackViewItemContainer> QVIconItemContainer::makeCopy() const
{
    auto copy = std::make_unique<QVIconItemContainer>();
    copyStateInto(*copy);
    copy->setDefaultImage(m_defaultImage);
    copy->m_textField->setFont(m_textField->font());
    copy->layoutItemView();
    // Must follow layoutItemView, since it reads the size of the inner widget.
    copy->layoutParts();
    return copy;
}

void QVIconItemContainer::resizeEvent(QResizeEvent* event)
{
    QVStackViewItemContainer::resizeEvent(event);
    layoutParts();
}

// The icon centred at the top, the title on one line below it.
void QVIconItemContainer::layoutParts()
{
    // With an area of 100 by 60 and a title hint of 20, side is min(64, 100, 36) = 36: the icon
    // sits at (32, 4) and the title at y 42 with height min(20, 18) = 18.
    const QSize area = m_container->size();
    const int side = std::min({ IconSide, area.width(), std::max(0, area.height() - m_textField->sizeHint().height() - 4) });
    m_imageView->setGeometry((area.width() - side) / 2, 4, side, side);
    const int line = m_textField->sizeHint().height();
    m_textField->setGeometry(0, 4 + side + 2, area.width(), std::max(0, std::min(line, area.height() - side - 6)));
}
