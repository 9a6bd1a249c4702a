#pragma once

// A path inside the repository's "tests" folder, where the fixtures live. Only each test executable's main
// knows the folder, so no other object holds a path of one checkout and the compiler cache serves every
// checkout alike.

#include <QString>

namespace qvtest {

QString sourcePath(const QString& relative);

}
