/*
 * Turns the runs of an attribute over a copied range into keyed-archive bytes, and puts such bytes
 * back onto pasted text. On copy, collectRuns walks the text, a callback picks the value to store
 * for each run, and archiveRuns encodes the list. On paste, runsFromData decodes it, and
 * addStyleRuns and addOutlineRuns set the attributes. Stored ranges count from the start of the
 * copy, so the receiving text must begin where the copied text began. stripTextBlocks and
 * joinLists use no archive and edit paragraph styles in place.
 */
#include "QVAppKit/editors/editor/pasteboard/QVStyledTextPasteboard.h"

#include "QVAppKit/model/textruns/QVAttributeRun.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"

namespace QVStyledTextPasteboard {

namespace {

// What the pasteboard runs may hold besides plain values.
const QStringList PasteboardRunClasses { QStringLiteral("QVAttributeRun"), QStringLiteral("QVOutline") };

// Both ends are clamped, the end never below the start, so a range outside the text turns short or
// empty: with 10 characters, {8, 5} becomes {8, 2} and {12, 5} becomes {10, 0}.
qv::Range clippedToText(qv::Range range, const qv::AttributedString& text)
{
    const qint64 start = std::clamp<qint64>(range.location, 0, text.length());
    return { start, std::clamp<qint64>(range.end(), start, text.length()) - start };
}

// Each run of `attributeName` over `range` (the longest over the whole text), cut to the range and
// shifted to the range's start, with the value `objectFor` gives it.
QList<qv::Ref<QVAttributeRun>> collectRuns(const QString& attributeName, qv::Range range, const qv::AttributedString& text,
    const std::function<qv::Value(const qv::Value& value, qv::Range run, qv::Range cut)>& objectFor)
{
    range = clippedToText(range, text);
    QList<qv::Ref<QVAttributeRun>> runs;
    for (qint64 index = range.location; index < range.end();) {
        qv::Range run;
        // Searching the whole text gives the run's full extent, which may begin before the range.
        // For the range {5, 10} and a run {0, 8} the cut is {5, 3}, stored as {0, 3}, and the walk
        // goes on at 8.
        const qv::Value value = text.attribute(attributeName, index, &run, { 0, text.length() });
        const qv::Range cut = qv::Range::intersection(run, range);
        runs.append(QVAttributeRun::create(objectFor(value, run, cut), { cut.location - range.location, cut.length }));
        index = run.end();
    }
    return runs;
}

} // namespace

QByteArray archiveRuns(const QList<qv::Ref<QVAttributeRun>>& runs)
{
    qv::ValueArray array;
    for (const qv::Ref<QVAttributeRun>& run : runs)
        array.append(qv::Value(run));
    auto data = qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(array));
    return data ? *data : QByteArray();
}

// Stores the style's name instead of the style, so that pasting can look it up in the receiving
// stylesheet. A run without a style is still recorded, with a null value.
QByteArray styleRunsFromRange(qv::Range range, const qv::AttributedString& text)
{
    return archiveRuns(collectRuns(QVParagraphStyleAttributeName, range, text, [](const qv::Value& value, qv::Range, qv::Range) {
        const auto* style = value.object<QVStyle>();
        return style ? qv::Value(style->styleName()) : qv::Value();
    }));
}

QByteArray outlineRunsFromRange(qv::Range range, const qv::AttributedString& text)
{
    return archiveRuns(collectRuns(QVOutlineElementAttributeName, range, text, [](const qv::Value& value, qv::Range run, qv::Range cut) {
        // An entry the copy cuts through is stored as null: for a run {4, 6} and the range {0, 8}
        // the cut is {4, 4}, which differs from the run.
        return value.object<QVOutline>() && run == cut ? value : qv::Value();
    }));
}

QByteArray runsForAttribute(const QString& attributeName, qv::Range range, const qv::AttributedString& text)
{
    return archiveRuns(collectRuns(attributeName, range, text, [](const qv::Value& value, qv::Range, qv::Range) { return value; }));
}

QList<qv::Ref<QVAttributeRun>> runsFromData(const QByteArray& data, const QStringList& moreClasses)
{
    if (data.isEmpty())
        return {};
    auto root = qv::KeyedUnarchiver::unarchivedValue(data, PasteboardRunClasses + moreClasses);
    if (!root || root->kind() != qv::Value::Kind::Array)
        return {};
    QList<qv::Ref<QVAttributeRun>> runs;
    for (const qv::Value& element : root->toArray()) {
        if (auto* run = element.object<QVAttributeRun>())
            runs.append(qv::Ref<QVAttributeRun>(*run));
    }
    return runs;
}

void addStyleRuns(const QByteArray& data, qv::MutableAttributedString& text, const QVStylesheet& stylesheet)
{
    for (const qv::Ref<QVAttributeRun>& run : runsFromData(data)) {
        const qv::Range range = clippedToText(run->range(), text);
        // Runs copied without a style hold no string, so the text there keeps the style it has.
        if (range.length <= 0 || run->object().kind() != qv::Value::Kind::String)
            continue;
        if (qv::RefPtr<QVStyle> style = stylesheet.styleForName(run->object().toString()))
            text.addAttribute(QVParagraphStyleAttributeName, qv::Value(qv::Ref<QVStyle>(*style)), range);
    }
}

void addOutlineRuns(const QByteArray& data, qv::MutableAttributedString& text, const std::function<bool(const QString&)>& isInUse,
    const std::function<QString()>& newIdentifier)
{
    for (const qv::Ref<QVAttributeRun>& run : runsFromData(data)) {
        auto* entry = run->object().object<QVOutline>();
        const qv::Range range = clippedToText(run->range(), text);
        if (!entry || range.length <= 0)
            continue;
        // The entry was decoded from the data, so renaming it leaves the one in the copied text
        // alone.
        if (isInUse(entry->identifier()))
            entry->setIdentifier(newIdentifier());
        text.addAttribute(QVOutlineElementAttributeName, run->object(), range);
    }
}

void stripTextBlocks(qv::MutableAttributedString& text)
{
    text.beginEditing();
    for (qint64 index = 0; index < text.length();) {
        qv::Range run;
        const auto* style = text.attribute(qv::ParagraphStyleAttributeName, index, &run).object<qv::ParagraphStyle>();
        if (!style) {
            text.addAttribute(qv::ParagraphStyleAttributeName, qv::Value(qv::ParagraphStyle::defaultParagraphStyle()), run);
        } else if (!style->textBlocks().isEmpty()) {
            // The style object may be in use elsewhere, so the change goes into a copy.
            qv::Ref<qv::MutableParagraphStyle> plain = style->mutableCopy();
            plain->setTextBlocks({});
            text.addAttribute(qv::ParagraphStyleAttributeName, qv::Value(plain), run);
        }
        index = run.end();
    }
    text.endEditing();
}

// Joins the unbroken series of list paragraphs at the start of `pasted` and stops at the first
// paragraph without a list. A location at the very end of `target` has no character to read lists
// from, so nothing is joined there.
bool joinLists(qv::MutableAttributedString& pasted, qint64 location, const qv::AttributedString& target)
{
    if (location < 0 || location >= target.length() || pasted.length() == 0)
        return false;
    const auto* targetStyle = target.attribute(qv::ParagraphStyleAttributeName, location).object<qv::ParagraphStyle>();
    if (!targetStyle || targetStyle->textLists().isEmpty())
        return false;
    const auto& targetLists = targetStyle->textLists();
    bool replaced = false;
    for (qint64 start = 0; start < pasted.length();) {
        const qv::Range paragraph = pasted.paragraphRangeForRange({ start, 0 });
        const auto* style = pasted.attribute(qv::ParagraphStyleAttributeName, start).object<qv::ParagraphStyle>();
        if (!style || style->textLists().isEmpty())
            break;
        const auto& lists = style->textLists();
        auto joined = lists;
        // Stops before the innermost level and at the target's depth. With target lists A, B, the
        // pasted X, Y, Z become A, B, Z and X, Y become A, Y, while a single X stays as it is.
        for (qsizetype i = 0; i + 1 < lists.size() && i < targetLists.size(); ++i) {
            joined[i] = targetLists[i];
            replaced = true;
        }
        if (joined != lists) {
            qv::Ref<qv::MutableParagraphStyle> changed = style->mutableCopy();
            changed->setTextLists(joined);
            pasted.addAttribute(qv::ParagraphStyleAttributeName, qv::Value(changed), paragraph);
        }
        // Moves on by at least one character, so the loop ends even if a paragraph range came back
        // empty.
        start = std::max(paragraph.end(), start + 1);
    }
    return replaced;
}

} // namespace QVStyledTextPasteboard
