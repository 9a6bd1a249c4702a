// The book's outline from the items' headings and the table of contents made from it.

#include "QuorvelApp/model/pdfbook/QXPDFEditionController.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextTab.h"

namespace QXPDFEditionController {

void appendHeadingsToOutline(OutlineEntry& root, const std::vector<Heading>& headings, quint64 pageOffset)
{
    // The open path: the root, its last child, that one's last child, and so on.
    std::vector<OutlineEntry*> stack { &root };
    while (!stack.back()->children.empty())
        stack.push_back(&stack.back()->children.back());
    for (const Heading& heading : headings) {
        if (heading.level <= 0)
            continue;
        while (heading.level < static_cast<qint64>(stack.size()))
            stack.pop_back();
        OutlineEntry& parent = *stack.back();
        parent.children.push_back(OutlineEntry { heading.label, heading.pageInItem + pageOffset, {} });
        if (heading.level + 1 > static_cast<qint64>(stack.size()))
            stack.push_back(&parent.children.back());
    }
}

namespace {

// The attributes of a line at that depth: the "TOC<depth>" style's, with exactly one right tab at the
// text width. A depth the sheet has no style for still gets the tab, so its numbers line up at the right
// edge instead of running into the labels.
qv::ValueDictionary lineAttributes(const QVStylesheet* stylesheet, qint64 depth, double textWidth)
{
    const qv::RefPtr<QVStyle> style = stylesheet ? stylesheet->styleForDisplayName(QStringLiteral("TOC%1").arg(depth)) : nullptr;
    qv::ValueDictionary attributes = style ? style->attributes() : qv::ValueDictionary();
    const qv::ParagraphStyle* paragraph = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
    qv::Ref<qv::MutableParagraphStyle> tabbed = paragraph ? paragraph->mutableCopy() : qv::make<qv::MutableParagraphStyle>();
    tabbed->setTabStops({ qv::TextTab::create(qv::TextTab::Right, textWidth) });
    attributes.insert(qv::ParagraphStyleAttributeName, qv::Value(tabbed->copy()));
    return attributes;
}

} // namespace

void addTOCEntries(const OutlineEntry& entry, qv::TextStorage& storage, qint64 depth, const QVStylesheet* stylesheet, double textWidth,
    const PageNumberForIndex& pageNumber)
{
    const qv::ValueDictionary attributes = lineAttributes(stylesheet, depth, textWidth);
    for (const OutlineEntry& child : entry.children) {
        const QString line = QStringLiteral("%1\t%2\n").arg(child.label).arg(pageNumber(child.pageIndex));
        storage.replaceCharactersInRange(qv::Range(storage.length(), 0), line, attributes);
        if (!child.children.empty())
            addTOCEntries(child, storage, depth + 1, stylesheet, textWidth, pageNumber);
    }
}

std::optional<qv::Range> replaceGeneratedTOC(qv::TextStorage& storage, const qv::AttributedString& generated)
{
    const QString text = storage.string();
    const qint64 start = text.indexOf(TOCStartMarker);
    const qint64 end = text.indexOf(TOCEndMarker);
    if (start < 0 || end < 0 || end < start)
        return std::nullopt;
    const qint64 from = storage.paragraphRangeForRange(qv::Range(start, 0)).location;
    const qint64 to = storage.paragraphRangeForRange(qv::Range(end, 0)).end();
    return replaceFilledTOC(storage, qv::Range(from, to - from), generated);
}

std::optional<qv::Range> replaceFilledTOC(qv::TextStorage& storage, qv::Range filled, const qv::AttributedString& generated)
{
    if (filled.location < 0 || filled.length < 0 || filled.end() > storage.length())
        return std::nullopt;
    storage.beginEditing();
    storage.replaceCharactersInRange(filled, QString());
    storage.insertAttributedString(generated, filled.location);
    storage.endEditing();
    return qv::Range(filled.location, generated.length());
}

} // namespace QXPDFEditionController
