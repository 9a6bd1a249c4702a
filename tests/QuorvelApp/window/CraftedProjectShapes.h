#pragma once

// Makes crafted shapes of project data in an unpacked project folder: chains and fans of many folders,
// styles, parent styles, headings, cards and sheet points, written as a file from outside could hold
// them (flat descriptions, whatever their depth), for the tests that open such projects through every
// view of the window.

#include <QString>

namespace craftedshapes {

enum class Shape {
    FolderChain, // folders, each inside the one before
    FolderFan, // folders side by side in one folder
    StylesFan, // a text with that many named paragraph styles
    ParentStyleChain, // a text whose styles each take the one before as parent
    HeadingsFan, // a text with that many headings, each mirrored as an outline entry
    CardsFan, // a category of characters, each a card on its storyboard
    SheetPointsFan, // a character with that many character points on its sheet
};

// The title of the item a shape is about, the one a writer would select to look at it.
QString focusTitle(Shape shape);

// Writes `count` of the shape into the project unpacked at `folder` (its story, and a text of its own
// where the shape lives in a text). False, with the reason in `failure`, when a file cannot be read or
// written.
bool craft(const QString& folder, Shape shape, int count, QString* failure);

} // namespace craftedshapes
