/*
 * Wraps one photo view as a stack item view, forwarding the object and the editing calls to it.
 * The photo view does the loading, drawing and writing back.
 */
#include "QVAppKit/editors/boards/QVPhotoItemContainer.h"

#include "QVAppKit/editors/boards/QVPhotoView.h"

QVPhotoItemContainer::QVPhotoItemContainer(QWidget* parent)
    : QVStackViewItemContainer(parent)
    , m_photo(new QVPhotoView(this))
{
    setItemView(m_photo);
}

void QVPhotoItemContainer::setObjectValue(qv::Object* object)
{
    QVStackViewItemContainer::setObjectValue(object);
    m_photo->setObjectValue(object);
    // Asked after the photo has taken the object, because that is when it works out whether it
    // shows a group.
    setGroup(m_photo->isGroup());
}

void QVPhotoItemContainer::beginEditing() { m_photo->beginEditing(); }

void QVPhotoItemContainer::commitEditing() { m_photo->commitEditing(); }

std::unique_ptr<QVStackViewItemContainer> QVPhotoItemContainer::makeCopy() const
{
    auto copy = std::make_unique<QVPhotoItemContainer>();
    copyStateInto(*copy);
    // The default picture and image rectangle belong to the photo view, so the copy's photo is
    // given them here.
    copy->m_photo->setDefaultImage(m_photo->defaultImage());
    copy->m_photo->setImageRect(m_photo->imageRect());
    copy->layoutItemView();
    return copy;
}
