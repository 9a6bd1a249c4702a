#pragma once

// Names of the platform interface layer's types for headers that only point or refer to them (see
// platform/foundation/Forward.h).

#include "platform/layout/Forward.h"

namespace qv {

class Document;
class DocumentPrintInfo;

enum class PrintOrientation;
enum class DocumentChangeType;
enum class SaveOperationType;

} // namespace qv
