#pragma once

// The services the program hands its project documents (document/DocumentServices.h): the document's
// services with the program's own editors behind them, whatever the standard makers are. `main` makes
// one, adds the program's facets and presenter, and registers the project document types with it; tests
// that open projects as the program does build their own. Main thread only.

#include "QuorvelApp/model/document/DocumentServices.h"

class ApplicationServices final : public DocumentServices {
public:
    ApplicationServices();
};
