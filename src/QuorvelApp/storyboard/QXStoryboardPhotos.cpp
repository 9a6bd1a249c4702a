/*
 * Picks the photo prototype for a storyboard item by the picture of its kind, copying the
 * registry's prototype once per picture and reusing the copy afterwards. The returned pointers
 * stay owned by the registry or by this cache, so callers must not delete them.
 */
#include "QuorvelApp/storyboard/QXStoryboardPhotos.h"

#include "QuorvelApp/document/QuorvelDocument.h"
#include "QuorvelApp/editors/ProjectItemIcons.h"
#include "QuorvelApp/items/ProjectItemTypes.h"

#include "QVAppKit/boards/QVPhotoItemContainer.h"
#include "QVAppKit/boards/QVPhotoView.h"
#include "QVAppKit/boards/QVStackViewItemRegistry.h"
#include "QVRDF/RDFResource.h"

QXStoryboardPhotos& QXStoryboardPhotos::shared()
{
    // Never released, as the registry's prototypes: widgets must not outlive the application object.
    static QXStoryboardPhotos* photos = new QXStoryboardPhotos();
    return *photos;
}

QIcon QXStoryboardPhotos::pictureForResource(const RDFResource& resource, QuorvelDocument* document)
{
    // Fragments are recognised through the document, so without one the item counts as none.
    const bool isFragment = document && ProjectItemTypes::of(*document).resourceIsStyledTextFragment(&resource);
    return ProjectItemIcons::shared().iconForResource(resource, ProjectItemTypes::resourceIsStyledTextObject(&resource), isFragment);
}

QVStackViewItemContainer* QXStoryboardPhotos::prototypeForResource(const RDFResource& resource, QuorvelDocument* document)
{
    QVStackViewItemContainer* shared = QVStackViewItemRegistry::sharedInstance().photoView();
    const QIcon picture = pictureForResource(resource, document);
    if (!shared || picture.isNull())
        return shared;
    // Copies of one QIcon share a cache key, while an icon built anew gets another, so reuse
    // depends on the same icon coming back for a kind.
    std::unique_ptr<QVStackViewItemContainer>& prototype = m_byPicture[picture.cacheKey()];
    if (!prototype) {
        std::unique_ptr<QVStackViewItemContainer> copy = shared->makeCopy();
        auto* photo = dynamic_cast<QVPhotoItemContainer*>(copy.get());
        if (!photo)
            return shared;
        // Drawn at the size it is shown: the photo fits the picture into its image rectangle.
        const QSize side = photo->photo().imageRect().size().toSize();
        // The longer side is asked for as a square: an image rectangle of 120 by 90 requests 120
        // by 120.
        const int extent = std::max(side.width(), side.height());
        photo->photo().setDefaultImage(picture.pixmap(QSize(extent, extent)).toImage());
        prototype = std::move(copy);
    }
    return prototype.get();
}
