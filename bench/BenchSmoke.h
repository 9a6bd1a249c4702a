#pragma once

// The smoke run (QV_BENCH_SMOKE=1, as the test suite runs every benchmark): each case once, at its least
// size, external floors included, so a broken benchmark fails the tests. It proves each benchmark still
// runs to its end; its times are not figures and no target is judged on them.

#include <cstdlib>
#include <string_view>

namespace qvbench {

inline bool smoke()
{
    const char* value = std::getenv("QV_BENCH_SMOKE");
    return value && std::string_view(value) == "1";
}

// The rounds a benchmark with a main of its own measures: one in the smoke run.
inline int rounds(int measured)
{
    return smoke() ? 1 : measured;
}

} // namespace qvbench
