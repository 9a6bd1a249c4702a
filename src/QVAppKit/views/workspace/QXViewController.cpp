#include "QVAppKit/views/workspace/QXViewController.h"

// No view state of its own: the workspace stays as it is.
void QXViewController::encodeWorkspace(qv::ValueDictionary&) { }

void QXViewController::decodeWorkspace(const qv::ValueDictionary&) { }
