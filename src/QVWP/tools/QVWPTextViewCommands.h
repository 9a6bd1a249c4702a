#pragma once

// The text tools as commands of a text view. Each runs its tool on the view's text storage, through the
// view's change protocol, over the range the user may change for the selection, or over the whole text
// when that range is empty. A view without a text storage is left alone. `sender` is the control that
// sent the command; the commands do not depend on it.

#include "QVWP/textobjects/QVTextViewInterface.h"

#include "platform/foundation/Object.h"

namespace QVWPAdditions {

void convertToSmartQuotes(QVTextViewInterface& view, const qv::Object* sender = nullptr);
void convertToStraightQuotes(QVTextViewInterface& view, const qv::Object* sender = nullptr);
void convertItalicsToUnderline(QVTextViewInterface& view, const qv::Object* sender = nullptr);
void convertUnderlineToItalics(QVTextViewInterface& view, const qv::Object* sender = nullptr);
void convertMarkdownToBoldAndItalics(QVTextViewInterface& view, const qv::Object* sender = nullptr);
void addLeadingTabs(QVTextViewInterface& view, const qv::Object* sender = nullptr);
void removeLeadingTabs(QVTextViewInterface& view, const qv::Object* sender = nullptr);

} // namespace QVWPAdditions
