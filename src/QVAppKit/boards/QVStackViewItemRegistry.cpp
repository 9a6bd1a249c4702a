/*
 * Keeps one process-wide set of prototypes, with a card built on first use, and turns
 * representation identifiers into kind numbers.
 */
#include "QVAppKit/boards/QVStackViewItemRegistry.h"

#include "QVAppKit/boards/QVCardItemContainer.h"

QVStackViewItemRegistry& QVStackViewItemRegistry::sharedInstance()
{
    // Never released: the prototypes live as long as the process's boards.
    static QVStackViewItemRegistry* registry = new QVStackViewItemRegistry();
    return *registry;
}

QVStackViewItemRegistry::QVStackViewItemRegistry()
{
    auto card = std::make_unique<QVCardItemContainer>();
    card->resize(CardSize);
    card->setOriginalSize(QSizeF(CardSize));
    // Only the Card slot is filled here.
    m_prototypes[Card] = std::move(card);
}

const std::array<QString, QVStackViewItemRegistry::KindCount>& QVStackViewItemRegistry::representationIdentifiers()
{
    // A string's position is the number kindForRepresentation returns, so reordering the list
    // renumbers the kinds.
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
    // An unlisted identifier gives -1, which must be ruled out before the result serves as an
    // index.
    return -1;
}
