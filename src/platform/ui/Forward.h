#pragma once

// Names of the platform interface layer's types for headers that only point or refer to them (see
// platform/foundation/Forward.h).

#include "platform/layout/Forward.h"

namespace qv {

class Alert;
class ArrayController;
class Document;
class DocumentPrintInfo;
class Menu;
class MenuItem;
class OutlineView;
class Pasteboard;
class Popover;
class ProgressIndicator;
class Responder;
class TableView;
class TextView;
class TextViewDelegate;
class Toolbar;
class ToolbarItem;
class TreeController;
class ViewController;
class Window;
class WindowController;
struct SortDescriptor;

enum class PrintOrientation;
enum class DocumentChangeType;
enum class SaveOperationType;

} // namespace qv
