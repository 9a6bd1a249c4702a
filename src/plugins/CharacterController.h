#pragma once

// The character sheet. Besides the common sheet behaviour it keeps the character's development points:
// an ordered list of point items (values of the character-point property), each of which may name a
// section of the manuscript. Points are added after another one (or at the end), moved up and down,
// assigned a section or none, and deleted (undoably, through the plug-in); the sections a point can be
// assigned to are the model's sections by their order.

#include "plugins/StorySheetController.h"

class CharacterController final : public StorySheetController {
public:
    QString className() const override { return QStringLiteral("CharacterController"); }

    // The character's points, in the model's order; empty without a character.
    QList<qv::Ref<RDFResource>> characterPoints() const;

    // A new point right after `after` when that is one of the points, else at the end.
    qv::RefPtr<RDFResource> addCharacterPoint(const RDFResource* after);
    // Removes the point from the model; undo puts it back with its values.
    void deleteCharacterPoint(RDFResource& point);
    // Swap with the neighbour; false (nothing moves) for the first point up, the last down, or a point
    // that is not the character's.
    bool canMoveCharacterPoint(const RDFResource& point, int direction) const;
    bool moveCharacterPoint(const RDFResource& point, int direction);
    void exchangeCharacterPoints(qsizetype first, qsizetype second);
    // The point's section, or none.
    void assignSection(RDFResource& point, RDFResource* section);

protected:
    QString untitledTitle() const override;

private:
    void setCharacterPoints(const QList<qv::Ref<RDFResource>>& points);
};
