// The application's tests run as the program does: a document made without services of its own shows the
// program's editors, which `main` installs at start-up.

#include "QuorvelApp/shell/app/ProgramEditorMakers.h"

#include <gtest/gtest.h>

namespace {

class ProgramEditorsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ProgramEditorMakers::install(); }
};

// gtest owns the environment.
[[maybe_unused]] const ::testing::Environment* const programEditorsEnvironment = ::testing::AddGlobalTestEnvironment(new ProgramEditorsEnvironment);

} // namespace
