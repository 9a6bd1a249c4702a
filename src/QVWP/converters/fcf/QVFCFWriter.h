#pragma once

// Writes a range of styled text as FCF: the header, then one chunk per paragraph with the element type of
// its style (by pagination style, else by the style's display name) and its text in 7-bit ASCII
// (characters outside it lose their accents or become "?"), each paragraph but the last ended by a
// carriage return.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"
#include "platform/text/Forward.h"

#include <QByteArray>

class QVFCFWriter {
public:
    explicit QVFCFWriter(qv::Ref<qv::AttributedString> attributedString);

    QByteArray dataFromRange(qv::Range range, const qv::ValueDictionary& documentAttributes);
    // The element type written for a style's pagination class.
    static quint32 elementTypeForPagination(qint64 pagination);

private:
    qv::Ref<qv::AttributedString> m_attributedString;
};
