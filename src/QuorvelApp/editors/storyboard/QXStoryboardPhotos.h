#pragma once

// The photos and icons of a storyboard. A photo whose item has no image of its own, and an icon whose item
// names no icon file, show the picture of the item's kind (a character's, a setting's, a text's...): one
// copy of the board registry's photo or icon prototype per picture, given it as the default image, kept
// for the rest of the process as the registry's are.

#include "QVAppKit/editors/boards/QVStackViewItemRegistry.h"

#include <QIcon>

#include <map>
#include <memory>
#include <utility>

class QuorvelDocument;
class QVStackViewItemContainer;
class RDFResource;

class QXStoryboardPhotos {
public:
    static QXStoryboardPhotos& shared();

    // The photo prototype for the item: the registry's own when its kind has no picture.
    QVStackViewItemContainer* prototypeForResource(const RDFResource& resource, QuorvelDocument* document)
    {
        return prototypeForResource(QVStackViewItemRegistry::Photo, resource, document);
    }
    // The same for a photo or an icon; any other kind answers the registry's prototype.
    QVStackViewItemContainer* prototypeForResource(QVStackViewItemRegistry::Kind kind, const RDFResource& resource, QuorvelDocument* document);
    // The picture a photo of the item shows without an image of its own.
    static QIcon pictureForResource(const RDFResource& resource, QuorvelDocument* document);

private:
    // By kind and picture.
    std::map<std::pair<int, qint64>, std::unique_ptr<QVStackViewItemContainer>> m_byPicture;
};
