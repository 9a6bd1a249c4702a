#pragma once

// One element a table-driven importer knows: its local name, a small code for its namespace (for
// readers of the table; dispatch ignores it) and the names of the handlers called around its content.
// A record with neither handler makes the importer skip the element with everything inside it.
// Records live in static tables and are never freed.

#include <cstdint>

struct QVXMLImporterInfo {
    const char* name;
    std::int32_t namespaceCode;
    const char* startHandler;
    const char* endHandler;
};
