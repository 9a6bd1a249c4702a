#pragma once

// Runs a chain over many files. One process converts its files one after another; a larger batch is
// split among worker processes of quorvel-action itself (one per core unless --jobs says otherwise), so
// the actions never share a process's converters between threads. Written paths go to standard output,
// failures and progress to standard error. Answers the exit status: 0, or 1 when some file failed.

#include "ActionCommandLine.h"

class ActionRunner;

namespace ActionBatch {

int run(const ActionCommandLine& line, ActionRunner& runner);

} // namespace ActionBatch
