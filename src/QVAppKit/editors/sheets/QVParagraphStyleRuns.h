#pragma once

// Changing the paragraph styles of a stretch of text run by run, as the list and table elements do: each
// run of equal paragraph style in the range is handed to `change`, which answers the new style or none to
// leave the run alone. Runs are collected first, so the change may set attributes freely.

#include "platform/foundation/Range.h"
#include "platform/text/Forward.h"

#include <functional>

namespace QVParagraphStyleRuns {

// `style` is none for a run without a paragraph style.
using Change = std::function<qv::RefPtr<qv::ParagraphStyle>(const qv::ParagraphStyle* style)>;
void change(qv::MutableAttributedString& text, qv::Range range, const Change& change);

}
