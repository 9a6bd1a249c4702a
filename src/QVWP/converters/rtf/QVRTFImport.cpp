/*
 * Runs the RTF parser over the bytes and turns its result into a styled text storage and a
 * dictionary of document attributes. The parsed text is first changed in place: paragraph
 * attributes are evened out over whole paragraphs, then the collected notes are attached to
 * characters as comment markers. The storage takes the text after both steps, so any further
 * change to it belongs before that point.
 */
#include "QVWP/converters/rtf/QVRTFImport.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/rtf/QVRTFDocument.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXTextMarker.h"
#include "QVWP/util/QVWPStringAdditions.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/MutableAttributedString.h"

namespace {

// A paragraph is formatted as its paragraph mark is (the properties in effect at "\\par"), so text that
// a group formatted otherwise - a list marker group with its own "\\pard" - does not decide it.
void applyParagraphMarks(qv::MutableAttributedString& text)
{
    // Goes paragraph by paragraph. In "ab\ncd" the first pass covers 0 to 3 and reads the
    // attributes of the line break at 2; the second covers 3 to 5 and, having no break, goes by
    // the last character, at 4.
    const qint64 length = text.length();
    qint64 start = 0;
    while (start < length) {
        qint64 paragraphStart = 0;
        qint64 end = 0;
        qint64 contentsEnd = 0;
        text.getParagraphStart(&paragraphStart, &end, &contentsEnd, qv::Range { start, 0 });
        // Each pass has to move forward, or the loop would stay on the same paragraph for ever.
        if (end <= start)
            break;
        const qv::ValueDictionary mark = text.attributesAtIndex(end - 1);
        for (const QString* key : { &qv::ParagraphStyleAttributeName, &QVParagraphStyleAttributeName }) {
            const qv::Value value = mark.value(*key);
            // A mark without the attribute leaves the paragraph's own values standing; nothing is
            // removed.
            if (value.isNull())
                continue;
            qv::Range effective;
            // One run with the mark's value already spans the paragraph, so there is nothing to
            // write.
            if (text.attribute(*key, paragraphStart, &effective) == value && effective.location <= paragraphStart && effective.end() >= end)
                continue;
            text.addAttribute(*key, value, qv::Range { paragraphStart, end - paragraphStart });
        }
        start = end;
    }
}

// The notes of the body as comment markers over the characters at their places, keyed by identifier.
// Identifiers are unique everywhere, so that pasted notes never take the place of a text's own comments.
qv::ValueDictionary placeComments(const QList<qv::Ref<QXTextMarker>>& comments, qv::MutableAttributedString& text)
{
    qv::ValueDictionary references;
    // A marker needs a character to carry it, so an empty body keeps no notes.
    if (text.length() == 0)
        return references;
    for (const qv::Ref<QXTextMarker>& marker : comments) {
        // A note at the very end has its point at the text's length, where no character follows,
        // so the placement gives both the range to mark and the location that goes with it.
        const QXTextMarker::PointPlacement placement = QXTextMarker::placementForPoint(marker->range().location, text.length());
        marker->setRange(placement.range);
        marker->setTextMarkerLocation(placement.location);
        marker->setIdentifier(QVWPAdditions::uniqueID());
        references.insert(marker->identifier(), qv::Value(marker));
        text.addAttribute(QXTextMarkerAttributeName, qv::Value(marker), placement.range);
    }
    return references;
}

} // namespace

namespace RTFAdditions {

qv::RefPtr<QVStyledTextStorage> initWithQVRTF(const QByteArray& data, qv::ValueDictionary* documentAttributes, qv::Error* error)
{
    auto document = qv::make<QVRTFDocument>();
    // On a failed read the caller's dictionary is left as it was.
    if (!document->initWithData(data, error))
        return nullptr;

    applyParagraphMarks(*document->textStorage());
    const qv::ValueDictionary references = placeComments(document->comments(), *document->textStorage());
    auto storage = QVStyledTextStorage::create();
    storage->beginEditing();
    storage->setAttributedString(*document->textStorage());
    storage->endEditing();

    if (documentAttributes) {
        // Built apart and assigned whole at the end, so entries the caller's dictionary held
        // before do not survive.
        qv::ValueDictionary attributes;
        if (auto stylesheet = document->stylesheet())
            attributes.insert(QVStylesheetDocumentAttribute, stylesheet);
        const QVMasterPage& page = *document->masterPage();
        attributes.insert(QVMasterPagesKey, qv::ValueDictionary { { page.name(), qv::Value(document->masterPage()) } });
        const QVPageLayout& layout = document->pageLayout();
        // The margins pass through float and so keep single precision only: 72 stays 72, but 70.85
        // comes out as about 70.8499985.
        attributes.insert(NSLeftMarginDocumentAttribute, double(float(layout.leftMargin())));
        attributes.insert(NSRightMarginDocumentAttribute, double(float(layout.rightMargin())));
        attributes.insert(NSTopMarginDocumentAttribute, double(float(layout.contentTopMargin())));
        attributes.insert(NSBottomMarginDocumentAttribute, double(float(layout.contentBottomMargin())));
        if (document->selection().location != qv::NotFound) {
            attributes.insert(QXSettingsDocumentAttribute,
                qv::ValueDictionary { { QStringLiteral("documentSettings"), qv::ValueDictionary { { QStringLiteral("selectedRange"), document->selection().toString() } } } });
        }
        if (!references.isEmpty())
            attributes.insert(QVReferencesDocumentAttribute, references);
        if (document->hasLinks())
            attributes.insert(QStringLiteral("hasLinks"), true);
        if (document->isTruncated())
            attributes.insert(QVRTFTruncatedDocumentAttribute, true);
        *documentAttributes = attributes;
    }
    return storage;
}

} // namespace RTFAdditions
