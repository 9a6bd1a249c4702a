#include "QVAppKit/editors/sheets/QVParagraphStyleRuns.h"

#include "QVAppKit/editors/sheets/QVGatheredText.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"

#include <typeinfo>
#include <vector>

namespace QVParagraphStyleRuns {

void change(qv::MutableAttributedString& text, qv::Range range, const Change& change)
{
    // A sheet being shown changes its gathered runs in place, without building each run's attributes anew.
    if (typeid(text) == typeid(QVGatheredText)) {
        static_cast<QVGatheredText&>(text).changeParagraphStyles(range, change);
        return;
    }
    // The stored runs as they are (the text's own walk), neighbours of equal paragraph styles joined.
    std::vector<std::pair<qv::Range, qv::RefPtr<qv::ParagraphStyle>>> runs;
    text.forEachRun(range, [&](qv::Range run, const qv::ValueDictionary& attributes) {
        auto* style = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
        if (!runs.empty() && runs.back().first.end() == run.location && qv::objectsEqual(runs.back().second.get(), style))
            runs.back().first.length += run.length;
        else
            runs.emplace_back(run, qv::RefPtr<qv::ParagraphStyle>(style));
    });
    for (const auto& [run, style] : runs) {
        if (qv::RefPtr<qv::ParagraphStyle> changed = change(style.get()))
            text.addAttribute(qv::ParagraphStyleAttributeName, qv::Ref<qv::ParagraphStyle>(*changed), run);
    }
}

}
