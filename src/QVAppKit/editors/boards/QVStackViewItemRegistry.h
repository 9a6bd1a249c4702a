#pragma once

// The one prototype of each kind of stack item view: index card, note, photo, image and icon. Storyboards
// name the kind stored for an item by its representation identifier (the rows below, in the order of
// their representation tags 0 to 4); boards picture and edit stacks through copies of the prototype,
// never the prototype itself (the registry hands out the shared instance).

#include "QVAppKit/editors/boards/QVStackViewItemContainer.h"

#include <QString>

#include <array>
#include <memory>

inline const QString QXStackViewItemCardContainer = QStringLiteral("com.quorvel.stackView.container.card");
inline const QString QXStackViewItemNoteContainer = QStringLiteral("com.quorvel.stackView.container.note");
inline const QString QXStackViewItemPhotoContainer = QStringLiteral("com.quorvel.stackView.container.photo");
inline const QString QXStackViewItemImageContainer = QStringLiteral("com.quorvel.stackView.container.image");
inline const QString QXStackViewItemIconContainer = QStringLiteral("com.quorvel.stackView.container.icon");

class QVStackViewItemRegistry {
public:
    enum Kind { Card,
        Note,
        Photo,
        Image,
        Icon,
        KindCount };

    static QVStackViewItemRegistry& sharedInstance();

    // The identifiers by kind, card first; a representation tag is the index.
    static const std::array<QString, KindCount>& representationIdentifiers();
    // The kind an identifier names; -1 for an unknown one.
    static int kindForRepresentation(const QString& identifier);

    QVStackViewItemContainer* cardView() const { return prototype(Card); }
    QVStackViewItemContainer* noteView() const { return prototype(Note); }
    QVStackViewItemContainer* photoView() const { return prototype(Photo); }
    QVStackViewItemContainer* imageView() const { return prototype(Image); }
    QVStackViewItemContainer* iconView() const { return prototype(Icon); }
    QVStackViewItemContainer* prototype(Kind kind) const { return m_prototypes[kind].get(); }
    // Replaces a prototype (the views of the other kinds register themselves here).
    void setPrototype(Kind kind, std::unique_ptr<QVStackViewItemContainer> view) { m_prototypes[kind] = std::move(view); }

    // Index cards are 3 × 2, like paper ones.
    static constexpr QSize CardSize { 180, 120 };
    static constexpr QSize NoteSize { 160, 160 };
    static constexpr QSize PhotoSize { 160, 150 };
    static constexpr QSize ImageSize { 160, 120 };
    // An icon above a line of title.
    static constexpr QSize IconSize { 120, 100 };

private:
    QVStackViewItemRegistry();

    std::array<std::unique_ptr<QVStackViewItemContainer>, KindCount> m_prototypes;
};
