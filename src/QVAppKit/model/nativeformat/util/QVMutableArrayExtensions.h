#pragma once

// Lists used as stacks: the ODF reader and writer keep their nesting (interrupted texts, open
// elements) this way. Works on any container with push_back, back, pop_back and empty.

#include "platform/foundation/Exception.h"

#include <utility>

namespace QVAppKitAdditions {

template<typename List, typename T>
void push(List& list, T&& object)
{
    list.push_back(std::forward<T>(object));
}

// The last object, which is removed. Popping an empty list is a programming error.
template<typename List>
auto pop(List& list)
{
    QV_ASSERT_PARAMETER(!list.empty());
    auto object = std::move(list.back());
    list.pop_back();
    return object;
}

} // namespace QVAppKitAdditions
