#pragma once

// Bounds on a saved split tree (the layout QXSplittableViewController writes) before it is decoded. A
// written tree holds what the writer split by hand: splitting gives a node two items, and a screen holds
// a handful of readable panes. A damaged or crafted file may list thousands of panes or nest nodes
// thousands deep, and each pane is an editor with its own views; such a tree is cut to
// `MaximumPanes` panes and `MaximumDepth` levels of nodes, in the order they are written.

#include "platform/foundation/Value.h"

namespace QXSplitTreeBounds {

// 16 panes are four rows of four on a 2,560-point-wide screen, each about 640 × 360 points.
inline constexpr qsizetype MaximumPanes = 16;
// Two panes per node: four levels already reach the panes above; eight leave room for lopsided trees.
inline constexpr qsizetype MaximumDepth = 8;

struct Bounded {
    qv::ValueDictionary tree;
    qsizetype droppedPanes = 0; // panes and nodes left out
};

// The tree as written when it is within the bounds, else the first panes and nodes that fit; a node
// left without children is left out with them (the root keeps its dictionary).
Bounded bounded(const qv::ValueDictionary& tree);

} // namespace QXSplitTreeBounds
