/*
 * Shows an item's picture file through a single image view that serves as the whole item view. On
 * each new object the path is looked up, first by the photo view's icon rule and then by the
 * interface icon, and the image view loads what was found.
 */
#include "QVAppKit/editors/boards/QVImageItemContainer.h"

#include "QVAppKit/editors/boards/QVImageFileView.h"
#include "QVAppKit/editors/boards/QVPhotoView.h"

#include <QUrl>

QVImageItemContainer::QVImageItemContainer(QWidget* parent)
    : QVStackViewItemContainer(parent)
    , m_imageView(new QVImageFileView(this))
{
    m_imageView->setCanScaleUp(true);
    m_imageView->setMargin(0);
    m_imageView->setBackgroundColor(Qt::transparent);
    setItemView(m_imageView);
    setCanResize(true);
}

void QVImageItemContainer::setObjectValue(qv::Object* object)
{
    QVStackViewItemContainer::setObjectValue(object);
    if (!object)
        return;
    QString path = QVPhotoView::imagePathForValue(*object);
    if (path.isEmpty()) {
        const qv::Value interfaceIcon = QVPhotoView::valueIfKnown(*object, QStringLiteral("interfaceIcon"));
        // toLocalFile gives an empty string for a URL that is not a file, and an empty path then
        // empties the view.
        path = QUrl(interfaceIcon.toString()).toLocalFile();
    }
    (void)m_imageView->setImageURL(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
}

std::unique_ptr<QVStackViewItemContainer> QVImageItemContainer::makeCopy() const
{
    auto copy = std::make_unique<QVImageItemContainer>();
    copyStateInto(*copy);
    copy->layoutItemView();
    return copy;
}
