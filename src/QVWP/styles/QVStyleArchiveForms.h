#pragma once

// The archived forms of the paragraph record (with its tab stops) and of colours, which the platform
// classes do not archive themselves: each is stored as a plain dictionary of its fields and rebuilt on
// reading. Reading is forgiving: a missing or wrongly typed field reads as the record's default, and
// anything that cannot be rebuilt (not a dictionary, a colour without four finite components) reads as
// none. Fonts use the shared plain form of QVCodingSupport.

#include "platform/foundation/Value.h"
#include "platform/text/Color.h"
#include "platform/text/ParagraphStyle.h"

namespace QVStyleArchiveForms {

qv::Value paragraphStyleValue(const qv::ParagraphStyle& record);
qv::RefPtr<qv::MutableParagraphStyle> paragraphStyleFromValue(const qv::Value& value);

qv::Value colorValue(const qv::Color& color);
qv::RefPtr<qv::Color> colorFromValue(const qv::Value& value);

}
