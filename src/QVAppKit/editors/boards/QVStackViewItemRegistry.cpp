/*
 * Builds one prototype view per kind when the registry is first asked for, and maps representation
 * identifiers to kinds. The enum order ties it together: the same number indexes the prototypes
 * and the identifier table, so a kind found from an identifier leads straight to its prototype.
 */
#include "QVAppKit/editors/boards/QVStackViewItemRegistry.h"

#include "QVAppKit/editors/boards/QVCardItemContainer.h"
#include "QVAppKit/editors/boards/QVIconItemContainer.h"
#include "QVAppKit/editors/boards/QVImageItemContainer.h"
#include "QVAppKit/editors/boards/QVNoteItemContainer.h"
#include "QVAppKit/editors/boards/QVPhotoItemContainer.h"
#include "QVAppKit/editors/boards/QVPhotoView.h"

// The first call creates widgets, so it has to come after the QApplication exists.
QVStackViewItemRegistry& QVStackViewItemRegistry::sharedInstance()
{
    // Never released: the prototypes live as long as the process's boards.
    static QVStackViewItemRegistry* registry = new QVStackViewItemRegistry();
    return *registry;
}

QVStackViewItemRegistry::QVStackViewItemRegistry()
{
    auto card = std::make_unique<QVCardItemContainer>();
    // Both sizes are set because they serve apart: resize gives the widget its geometry, while the
    // original size is what a stack item without a target size falls back on.
    card->resize(CardSize);
    card->setOriginalSize(QSizeF(CardSize));
    m_prototypes[Card] = std::move(card);

    auto note = std::make_unique<QVNoteItemContainer>();
    note->resize(NoteSize);
    note->setOriginalSize(QSizeF(NoteSize));
    m_prototypes[Note] = std::move(note);

    auto photo = std::make_unique<QVPhotoItemContainer>();
    photo->resize(PhotoSize);
    // At 160 × 150 the image rectangle set below is 144 × 110 from (8, 8), leaving 32 points under
    // it.
    photo->setOriginalSize(QSizeF(PhotoSize));
    // The picture above a band for the title.
    photo->photo().setImageRect(QRectF(8, 8, PhotoSize.width() - 16, PhotoSize.height() - 40));
    m_prototypes[Photo] = std::move(photo);

    auto image = std::make_unique<QVImageItemContainer>();
    image->resize(ImageSize);
    image->setOriginalSize(QSizeF(ImageSize));
    m_prototypes[Image] = std::move(image);

    auto icon = std::make_unique<QVIconItemContainer>();
    icon->resize(IconSize);
    icon->setOriginalSize(QSizeF(IconSize));
    m_prototypes[Icon] = std::move(icon);
}

const std::array<QString, QVStackViewItemRegistry::KindCount>& QVStackViewItemRegistry::representationIdentifiers()
{
    // The order must follow Kind, since the position found here is returned as the kind.
    static const std::array<QString, KindCount> identifiers { QXStackViewItemCardContainer, QXStackViewItemNoteContainer,
        QXStackViewItemPhotoContainer, QXStackViewItemImageContainer, QXStackViewItemIconContainer };
    return identifiers;
}

int QVStackViewItemRegistry::kindForRepresentation(const QString& identifier)
{
    const auto& identifiers = representationIdentifiers();
    for (int kind = 0; kind < KindCount; ++kind)
        if (identifiers[static_cast<size_t>(kind)] == identifier)
            return kind;
    // Check for this before using the result as a Kind: prototype() indexes its array without a
    // range check.
    return -1;
}
