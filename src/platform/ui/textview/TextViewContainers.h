#pragma once

// What the views of text flowing through several containers need beyond TextView's own interface.

#include <QtGlobal>

#include <optional>

class QScrollArea;
class QWidget;

namespace qv {

class TextView;

// Moving up or down (to `y`, in the view's coordinates) past the edge of the view's container, one of
// several: the character at `goalX` on the last line of the nearest container before with text, or the
// first line of the one after; past the ends of the chain, the start or the end of the text. None within
// the container, or for a view of the only container.
std::optional<qint64> verticalStepAcrossContainers(TextView& view, double goalX, double y, bool down);

// The nearest scroll area around `view` whose document view holds it (the view itself, or the pages
// around a page's body view); none outside one.
QScrollArea* enclosingDocumentArea(const QWidget& view);

} // namespace qv
