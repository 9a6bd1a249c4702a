#pragma once

// The photos of a storyboard. A photo whose item has no image of its own shows the picture of the item's
// kind (a character's, a setting's, a text's...): one copy of the board registry's photo prototype per
// picture, given it as the default image, kept for the rest of the process as the registry's are.

#include <QIcon>

#include <map>
#include <memory>

class QuorvelDocument;
class QVStackViewItemContainer;
class RDFResource;

class QXStoryboardPhotos {
public:
    static QXStoryboardPhotos& shared();

    // The photo prototype for the item: the registry's own when its kind has no picture.
    QVStackViewItemContainer* prototypeForResource(const RDFResource& resource, QuorvelDocument* document);
    // The picture a photo of the item shows without an image of its own.
    static QIcon pictureForResource(const RDFResource& resource, QuorvelDocument* document);

private:
    std::map<qint64, std::unique_ptr<QVStackViewItemContainer>> m_byPicture;
};
