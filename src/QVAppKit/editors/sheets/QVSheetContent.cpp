/*
 * Makes the export text in two passes: the first walks the attribute runs of the sheet's text and
 * collects changes, the second applies them to a mutable copy, so the source stays as it was.
 * Prompts become deletions, and tokens become their words.
 */
#include "QVAppKit/editors/sheets/QVSheetContent.h"

#include "QVAppKit/editors/sheets/QVTokenAttachmentCell.h"
#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextAttachment.h"

#include <QList>

namespace QVSheetContent {

namespace {

// One change of the text: the range goes, the words (if any) take its place.
struct Change {
    qv::Range range;
    QString words;
    qv::ValueDictionary attributes;
};

// Null when there is no attachment or its cell is of another type; such attachments stay in the
// exported text.
const QVTokenAttachmentCell* tokenOf(const qv::ValueDictionary& attributes)
{
    const auto* attachment = attributes.value(qv::AttachmentAttributeName).object<qv::TextAttachment>();
    const qv::RefPtr<qv::TextAttachmentCell> cell = attachment ? attachment->attachmentCell() : nullptr;
    return dynamic_cast<const QVTokenAttachmentCell*>(cell.get());
}

} // namespace

qv::Ref<qv::AttributedString> exportableText(const qv::AttributedString& text)
{
    const QString characters = text.string();
    QList<Change> changes;
    text.enumerateAttributesInRange({ 0, text.length() }, 0, [&](const qv::ValueDictionary& attributes, qv::Range range, bool&) {
        if (attributes.value(QVXMLStorageElement::DefaultTextAttributeName).toBool()) {
            // A prompt alone in its paragraph takes the paragraph's end with it.
            const bool startsParagraph = range.location == 0 || characters.at(range.location - 1) == u'\n';
            const bool endsParagraph = characters.at(range.end() - 1) == u'\n';
            // In "Name\nPrompt\nNext" the prompt is {5, 6} and the character at 11 is a newline,
            // so the range grows to {5, 7} and "Name\nNext" remains. A run that already ends in a
            // newline is not extended, or it would swallow the end of the next paragraph.
            if (startsParagraph && !endsParagraph && range.end() < characters.size() && characters.at(range.end()) == u'\n')
                ++range.length;
            changes.append({ range, {}, {} });
            return;
        }
        if (const QVTokenAttachmentCell* token = tokenOf(attributes)) {
            qv::ValueDictionary plain = attributes;
            plain.remove(qv::AttachmentAttributeName);
            // Each character of the run stands for a token of its own: a run {4, 2} gives one
            // change at 4 and one at 5.
            for (qint64 at = range.location; at < range.end(); ++at)
                changes.append({ { at, 1 }, token->objectValue().string(), plain });
        }
    });
    auto content = qv::make<qv::MutableAttributedString>(text);
    // From the last, so that the earlier ranges stay where they were.
    for (auto change = changes.crbegin(); change != changes.crend(); ++change) {
        // A token that shows no words is deleted here too.
        if (change->words.isEmpty())
            content->deleteCharactersInRange(change->range);
        else
            content->replaceCharactersInRange(change->range, change->words, change->attributes);
    }
    return content;
}

} // namespace QVSheetContent
