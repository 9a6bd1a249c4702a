#pragma once

// The change-stylesheet sheet run for a text: the styles the text uses mapped to styles of the new sheet.
// Kept apart from the text's model, which declares the style map's keys for itself until the styled
// editor's declaration is the only one.

#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <functional>

class QWidget;

namespace qv {
class TextStorage;
class TextView;
}

namespace QXStyleMapSheet {

// Restyles a text storage through its view by the map (one undoable change of the view per row) and moves
// the typing attributes along.
using Restyle = std::function<void(qv::TextStorage& storage, qv::ValueDictionary& typingAttributes, qv::TextView& view)>;

// Shows the sheet on the window; `accepted` runs on OK when every style in use is mapped.
void run(QWidget* window, const QVStyleList& stylesInUse, const qv::RefPtr<QVStylesheet>& current, const qv::Ref<QVStylesheet>& replacement, std::function<void(const Restyle& restyle)> accepted);

} // namespace QXStyleMapSheet
