/*
 * Rewrites the paragraph styles of a range run by run, through a function that the caller
 * supplies.
 */
#include "QVAppKit/sheets/QVParagraphStyleRuns.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"

#include <vector>

namespace QVParagraphStyleRuns {

void change(qv::MutableAttributedString& text, qv::Range range, const Change& change)
{
    // The runs are collected first, as setting attributes during the enumeration would alter what
    // is being walked; the references keep each old style alive until its turn.
    std::vector<std::pair<qv::Range, qv::RefPtr<qv::ParagraphStyle>>> runs;
    text.enumerateAttribute(qv::ParagraphStyleAttributeName, range, 0, [&](const qv::Value& value, qv::Range run, bool&) {
        auto* style = value.object<qv::ParagraphStyle>();
        runs.emplace_back(run, style ? qv::RefPtr<qv::ParagraphStyle>(style) : nullptr);
    });
    for (const auto& [run, style] : runs) {
        // The function gets null for a run without a style, and returns null to leave a run as it
        // is.
        if (qv::RefPtr<qv::ParagraphStyle> changed = change(style.get()))
            text.addAttribute(qv::ParagraphStyleAttributeName, qv::Ref<qv::ParagraphStyle>(*changed), run);
    }
}

}
