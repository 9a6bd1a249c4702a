#pragma once

// A chain of styles far deeper than the stack could recurse over: `levels` empty paragraph styles, each
// the parent of the next, below `root`. Only the deepest is answered; it holds the rest.

#include "QVWP/styles/QVStyle.h"

namespace styletest {

// Deeper than 8 MiB of stack allows at a hundred-odd bytes a level.
inline constexpr qsizetype StackBreakingChain = 200000;

inline qv::Ref<QVStyle> longStyleChain(const qv::Ref<QVStyle>& root, qsizetype levels)
{
    qv::Ref<QVStyle> deepest = root;
    for (qsizetype i = 0; i < levels; ++i) {
        auto child = qv::make<QVStyle>();
        child->setParentStyle(deepest);
        deepest = child;
    }
    return deepest;
}

} // namespace styletest
