#pragma once

// Names of the text model's types for headers that only point or refer to them (see
// platform/foundation/Forward.h).

#include "platform/foundation/Forward.h"

namespace qv {

class AbstractLayoutManager;
class AttributedString;
class Color;
class FileWrapper;
class Font;
class FontCatalog;
class FontManager;
class MutableAttributedString;
class MutableParagraphStyle;
class ParagraphStyle;
class RunArray;
class TextAttachment;
class TextAttachmentCell;
class TextBlock;
class TextList;
class TextStorage;
class TextStorageDelegate;
class TextTab;
struct FontFace;

using TextListList = QList<Ref<TextList>>;
using TextBlockList = QList<Ref<TextBlock>>;
using TextTabList = QList<Ref<TextTab>>;

} // namespace qv
