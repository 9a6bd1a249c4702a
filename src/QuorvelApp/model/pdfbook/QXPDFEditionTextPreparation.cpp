// Transformations of an item's private text (its style map made on the way) and the page geometry it is
// laid out on.

#include "QuorvelApp/model/pdfbook/PDFEditionStyleMap.h"
#include "QuorvelApp/model/pdfbook/QXPDFEdition.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStyleMapKeys.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/tools/QXTextTools.h"

#include "platform/layout/LayoutManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"

#include <QHash>

// Needs the edition, a stylesheet on both sides and a text storage; when one is missing, the
// earlier map stays as it was. It reads the text's own stylesheet and the styles in use, so it has
// to run before that stylesheet is swapped, as useTemplateStylesForItem does.
void QXPDFEditionItem::updateReplacementStyleMap()
{
    QXPDFEdition* edition = m_pdfEdition.get();
    QVStylesheet* current = m_styledTextObject ? m_styledTextObject->stylesheet() : nullptr;
    QVStylesheet* replacement = m_templateTextObject ? m_templateTextObject->stylesheet() : nullptr;
    if (!edition || !current || !replacement || !m_styledTextObject->textStorage())
        return;
    // The item's present map is itself an input here, then the result takes its place.
    m_replacementStyleMap = PDFEditionStyleMap::reconciledStyleMap(edition->changeStylesheetController(), QVWPAdditions::stylesInUse(*m_styledTextObject->textStorage()),
        *current, *replacement, m_templateTextObject->outlineTemplate(), m_replacementStyleMap);
}

namespace QXPDFEditionController {

// Fills in {{title}} and {{author}} in one forward pass, ignoring case but not spaces: "{{ title
// }}" matches no name. With the title "Emma", the text "{{title}}!" has its braces at 0 and 7, so
// nine characters are replaced and the scan goes on at 4, the "!".
void replaceVariablesInTextStorage(qv::TextStorage& storage, const QString& title, const QString& author)
{
    const QHash<QString, QString> values { { QStringLiteral("title"), title }, { QStringLiteral("author"), author } };
    const QString open = QStringLiteral("{{");
    const QString close = QStringLiteral("}}");
    storage.beginEditing();
    qint64 position = 0;
    while (position < storage.length()) {
        // Read anew in each round, because a replacement shifts the positions of what follows it.
        const QString text = storage.string();
        const qint64 start = text.indexOf(open, position);
        if (start < 0)
            break;
        // An opening without a closing ends the whole scan, since no later opening could find a
        // closing either.
        const qint64 end = text.indexOf(close, start + open.size());
        if (end < 0)
            break;
        const QString value = values.value(text.mid(start + open.size(), end - start - open.size()).toLower());
        // An unknown name and a missing title or author both end up here: the placeholder stays in
        // the text as typed, and the scan moves past it.
        if (value.isEmpty()) {
            position = end + close.size();
            continue;
        }
        storage.replaceCharactersInRange(qv::Range(start, end + close.size() - start), value);
        // Going on behind the inserted value keeps it from being scanned itself; a title that
        // contained "{{title}}" would otherwise be expanded without end.
        position = start + value.size();
    }
    storage.endEditing();
}

void replaceSectionSeparators(QXStyledTextObject& text, const QString& replacementSeparator)
{
    const qv::RefPtr<QVStyledTextStorage>& storage = text.textStorage();
    if (!storage)
        return;
    // Only the blank-line choice is translated, into a paragraph holding one space. Other
    // separators are used as given, so they must bring their own line break: the loop replaces the
    // old paragraph together with its line break.
    const QString separator = replacementSeparator == QXPDFEdition::blankLineSeparator() ? QStringLiteral(" \n") : replacementSeparator;
    storage->beginEditing();
    qint64 position = 0;
    while (position < storage->length()) {
        const qv::Range paragraph = storage->paragraphRangeForRange(qv::Range(position, 0));
        if (paragraph.length == 0)
            break;
        if (text.paragraphEndsSection(paragraph, nullptr)) {
            storage->replaceCharactersInRange(paragraph, separator);
            position = paragraph.location + separator.size();
        } else {
            position = paragraph.end();
        }
    }
    storage->endEditing();
    // Recorded after the loop, so the text's own separator setting does not change while
    // paragraphs are still being tested.
    text.setSectionSeparator(separator);
}

// The order matters. Variables come last, so quotes and dashes inside the title or author are left
// as the book has them, and a "--" in a replacement separator is not turned into a dash. Each step
// takes the storage's length again, as the one before may have changed it.
void performTextReplacementForItem(QXPDFEditionItem& item, const QXPDFEdition& edition)
{
    const qv::RefPtr<QXStyledTextObject>& text = item.styledTextObject();
    if (!text || !text->textStorage())
        return;
    qv::TextStorage& storage = *text->textStorage();
    // The tools report only impossible ranges here (the whole text); a book is built regardless.
    if (item.useSmartQuotes())
        static_cast<void>(QXTextTools::changeToSmartQuotesInRange(qv::Range(0, storage.length()), storage, nullptr));
    if (item.useSmartDashes())
        static_cast<void>(QXTextTools::replaceOccurrencesOfString(QStringLiteral("--"), QString(QChar(0x2014)), qv::Range(0, storage.length()), storage, nullptr));
    if (item.replaceSectionSeparator())
        replaceSectionSeparators(*text, item.replacementSeparator());
    replaceVariablesInTextStorage(storage, edition.title().value_or(QString()), edition.author().value_or(QString()));
}

// The body style is the "defaultStyle" of the first outline level, looked up by name in the text's
// current stylesheet; without levels or a sheet it is null. Call it before the template's
// stylesheet is put in, or the name is looked up in the wrong sheet.
qv::RefPtr<QVStyle> bodyTextStyle(QXStyledTextObject& text)
{
    const qv::ValueArray levels = text.outlineTemplate();
    QVStylesheet* sheet = text.stylesheet();
    if (levels.isEmpty() || !sheet)
        return nullptr;
    return sheet->styleForName(levels.first().toDictionary().value(QStringLiteral("defaultStyle")).toString());
}

// Moves the text to the template's master page and stylesheet and returns the style that now
// stands for body text. The caller must go on with the returned one, because
// makeFlushFirstParagraphsForItem compares styles by pointer. Without a text or a template sheet,
// nothing changes.
qv::RefPtr<QVStyle> useTemplateStylesForItem(QXPDFEditionItem& item, qv::RefPtr<QVStyle> bodyStyle)
{
    QXStyledTextObject* text = item.styledTextObject().get();
    QXStyledTextObject* templateText = item.templateTextObject().get();
    QVStylesheet* templateSheet = templateText ? templateText->stylesheet() : nullptr;
    if (!text || !templateSheet)
        return bodyStyle;
    // The dictionaries are edited as local values and written back, so the change takes effect
    // only with setDocumentAttributes. Other master pages in the dictionary are kept.
    if (QVMasterPage* master = templateText->masterPage()) {
        qv::ValueDictionary attributes = text->documentAttributes();
        qv::ValueDictionary pages = attributes.value(QVMasterPagesKey).toDictionary();
        pages.insert(QVStandardMasterPageName, qv::Value(qv::Ref<QVMasterPage>(*master)));
        attributes.insert(QVMasterPagesKey, pages);
        text->setDocumentAttributes(attributes);
    }
    item.updateReplacementStyleMap();
    text->replaceStylesheet(qv::Ref<QVStylesheet>(*templateSheet), item.replacementStyleMap().value_or(qv::ValueArray()));
    if (!bodyStyle)
        return nullptr;
    // The map works on display names. A body style with no replacement, or whose replacement the
    // template sheet does not have, is returned unchanged.
    const std::optional<QString> replacement = item.replacementStyleForStyle(bodyStyle->displayName());
    if (qv::RefPtr<QVStyle> moved = replacement ? templateSheet->styleForDisplayName(*replacement) : nullptr)
        return moved;
    return bodyStyle;
}

// Removes the first-line indent of the first body paragraph after a heading or section end. A flag
// is raised there and lowered at the next body run, indented or not, so later paragraphs keep
// their indents. The flag starts lowered: an opening paragraph with no heading before it is left
// alone. With a null body style, the next ordinary run counts as body. updateTextObjectsForItem
// calls this before separators are replaced, so section ends are judged by the original ones.
void makeFlushFirstParagraphsForItem(QXPDFEditionItem& item, const QVStyle* bodyStyle)
{
    QXStyledTextObject* text = item.styledTextObject().get();
    if (!item.flushFirstParagraph() || !text || !text->textStorage())
        return;
    qv::TextStorage& storage = *text->textStorage();
    bool firstParagraphDue = false;
    storage.beginEditing();
    qint64 position = 0;
    while (position < storage.length()) {
        const qv::Range paragraph = storage.paragraphRangeForRange(qv::Range(position, 0));
        if (paragraph.length == 0)
            break;
        // Runs of one paragraph record inside the paragraph.
        for (qint64 at = paragraph.location; at < paragraph.end();) {
            qv::Range run;
            const qv::Value value = storage.attribute(qv::ParagraphStyleAttributeName, at, &run, paragraph);
            const auto* record = value.object<qv::ParagraphStyle>();
            const auto* style = storage.attribute(QVParagraphStyleAttributeName, at).object<QVStyle>();
            // If the reported run does not reach past this position, the rest of the paragraph is
            // skipped, so the loop still moves forward.
            at = run.end() > at ? run.end() : paragraph.end();
            if ((record && record->headerLevel() > 0) || text->paragraphEndsSection(paragraph, style)) {
                firstParagraphDue = true;
                continue;
            }
            if (!firstParagraphDue)
                continue;
            // A subtitle or an epigraph under a heading: the body paragraph after it is the first one.
            if (bodyStyle && style != bodyStyle)
                continue;
            firstParagraphDue = false;
            if (record && record->firstLineHeadIndent() > 0) {
                // Changed in a copy, since the record is read-only here: an indent of 18 becomes 0
                // while the other paragraph settings stay.
                qv::Ref<qv::MutableParagraphStyle> flush = record->mutableCopy();
                flush->setFirstLineHeadIndent(0);
                storage.addAttribute(qv::ParagraphStyleAttributeName, qv::Value(flush->copy()), run);
            }
        }
        position = paragraph.end();
    }
    storage.endEditing();
}

// Page size and orientation come from the edition, margins from the edition or the text. Each edge
// grows by its bleed: a 432-point page with 9 on both sides becomes 450 wide, margins of 54 become
// 63, and the text width stays 324. The result is a copy because the renderer passes the same
// textLayout at each build; changing it would add the bleed again.
qv::Ref<QVPageLayout> pageLayoutForItem(const QXPDFEdition& edition, const QXPDFEditionItem& item, const QVPageLayout& textLayout)
{
    const QVPageLayout& source = edition.shouldUseGlobalMargins() ? *edition.pageLayout() : textLayout;
    const QXEdgeInsets& bleed = edition.pageBleed();
    const QSizeF page = edition.pageLayout()->pageSize();
    qv::Ref<QVPageLayout> layout = textLayout.copy();
    layout->beginEditing();
    layout->setPageSize(QSizeF(page.width() + bleed.left + bleed.right, page.height() + bleed.top + bleed.bottom));
    layout->setOrientation(edition.pageLayout()->orientation());
    layout->setFirstPageNumber(item.startingPDFPageNumber());
    // The side follows the page's index, not the number set above: index 0 starts on the right,
    // index 1 on the left.
    layout->setFirstPageIsOnLeft(item.startingPDFPageIndex() % 2 == 1);
    layout->setLeftMargin(source.leftMargin() + bleed.left);
    layout->setRightMargin(source.rightMargin() + bleed.right);
    layout->setContentTopMargin(source.contentTopMargin() + bleed.top);
    layout->setContentBottomMargin(source.contentBottomMargin() + bleed.bottom);
    layout->setHeaderSpacing(source.headerSpacing() + bleed.top);
    layout->setFooterSpacing(source.footerSpacing() + bleed.bottom);
    layout->setShouldMirrorPages(source.shouldMirrorPages());
    layout->endEditing();
    return layout;
}

// Switches only between the exact factors 0 and 1. A factor in between, such as 0.5, is left alone
// whatever the item asks for, and the layout is invalidated only where the factor changed.
void applyHyphenationForItem(const QXPDFEditionItem& item, qv::TextStorage& storage)
{
    const bool hyphenate = item.hyphenateText();
    for (const qv::Ref<qv::AbstractLayoutManager>& manager : storage.layoutManagers()) {
        auto* layoutManager = dynamic_cast<qv::LayoutManager*>(manager.ptr());
        if (!layoutManager)
            continue;
        const float factor = layoutManager->hyphenationFactor();
        if (factor == 1.0f && !hyphenate)
            layoutManager->setHyphenationFactor(0);
        else if (factor == 0.0f && hyphenate)
            layoutManager->setHyphenationFactor(1);
        else
            continue;
        layoutManager->invalidateLayoutForCharacterRange({ 0, storage.length() });
    }
}

} // namespace QXPDFEditionController
