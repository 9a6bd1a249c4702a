/*
 * Chooses the prototype container a board uses to show an item as a photo or an icon.
 * prototypeForResource starts from the registry's prototype, looks up the item's picture and
 * answers a copy that has this picture as its default image. Copies are kept in m_byPicture, which
 * owns them, so callers get a borrowed pointer; nothing here removes an entry.
 */
#include "QuorvelApp/editors/storyboard/QXStoryboardPhotos.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/resources/ProjectItemIcons.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QVAppKit/editors/boards/QVIconItemContainer.h"
#include "QVAppKit/editors/boards/QVPhotoItemContainer.h"
#include "QVAppKit/editors/boards/QVPhotoView.h"
#include "QVRDF/RDFResource.h"

QXStoryboardPhotos& QXStoryboardPhotos::shared()
{
    // Never released, as the registry's prototypes: widgets must not outlive the application object.
    static QXStoryboardPhotos* photos = new QXStoryboardPhotos();
    return *photos;
}

QIcon QXStoryboardPhotos::pictureForResource(const RDFResource& resource, QuorvelDocument* document)
{
    // Without a document the fragment test cannot be made, and the item counts as no fragment.
    const bool isFragment = document && ProjectItemTypes::of(*document).resourceIsStyledTextFragment(&resource);
    return ProjectItemIcons::shared().iconForResource(resource, ProjectItemTypes::resourceIsStyledTextObject(&resource), isFragment);
}

QVStackViewItemContainer* QXStoryboardPhotos::prototypeForResource(QVStackViewItemRegistry::Kind kind, const RDFResource& resource, QuorvelDocument* document)
{
    QVStackViewItemContainer* shared = QVStackViewItemRegistry::sharedInstance().prototype(kind);
    if (!shared || (kind != QVStackViewItemRegistry::Photo && kind != QVStackViewItemRegistry::Icon))
        return shared;
    const QIcon picture = pictureForResource(resource, document);
    if (picture.isNull())
        return shared;
    // Copies of one QIcon share a cacheKey and icons built separately do not, so reuse depends on
    // iconForResource handing out copies of the same icon. The kind belongs to the key because a
    // photo and an icon need different containers for one picture.
    std::unique_ptr<QVStackViewItemContainer>& prototype = m_byPicture[{ int(kind), picture.cacheKey() }];
    if (!prototype) {
        std::unique_ptr<QVStackViewItemContainer> copy = shared->makeCopy();
        // Drawn at the size it is shown: the photo fits the picture into its image rectangle, the icon
        // into its square.
        if (auto* photo = dynamic_cast<QVPhotoItemContainer*>(copy.get())) {
            // The longer side makes a square request: an image rectangle of 120 by 80 asks for 120
            // by 120.
            const QSize side = photo->photo().imageRect().size().toSize();
            const int extent = std::max(side.width(), side.height());
            photo->photo().setDefaultImage(picture.pixmap(QSize(extent, extent)).toImage());
        } else if (auto* icon = dynamic_cast<QVIconItemContainer*>(copy.get())) {
            icon->setDefaultImage(picture.pixmap(QSize(QVIconItemContainer::IconSide, QVIconItemContainer::IconSide)).toImage());
        } else {
            return shared;
        }
        prototype = std::move(copy);
    }
    return prototype.get();
}
