#pragma once

// How deep the items of a read document may nest. Every walk over the items costs their depth, so a
// document whose containers hold each other deeper than this (along any chain of memberships, once its
// cycles are broken) is refused as unsafe, as deep XML is (RDFModel::modelWithData).

#include <QtGlobal>

namespace QVRDF {

inline constexpr qint64 MaximumItemDepth = 20000;

} // namespace QVRDF
