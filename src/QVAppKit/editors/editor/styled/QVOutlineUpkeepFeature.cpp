/*
 * Splits the outline where the styles of a screenplay call for a new section, at two moments. A
 * newly set text is scanned once, run by run, with undo registration off. Later style changes are
 * judged just before they are applied, while the storage still holds the old paragraph style to
 * compare with, and their splits stay undoable.
 */
#include "QVAppKit/editors/editor/styled/QVOutlineUpkeepFeature.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextStorage.h"

bool QVOutlineUpkeepFeature::styleStartsSection(const QVStyle& style)
{
    return style.headerLevel() == 0 && (style.styleName() == QLatin1String("Scene_20_Heading") || style.styleName() == QLatin1String("Section_20_Title"));
}

bool QVOutlineUpkeepFeature::paragraphEndsSection(qv::Range paragraphRange, const qv::TextStorage& text)
{
    // The bounds are tested before the text is read, so a range outside the text is simply no
    // section break.
    return paragraphRange.length == 2 && paragraphRange.location >= 0 && paragraphRange.end() <= text.length()
        && text.string().mid(paragraphRange.location, 2) == QLatin1String("#\n");
}

void QVOutlineUpkeepFeature::parseScreenplay()
{
    QVEditorContext& owner = m_editor;
    qv::UndoManager& undo = owner.undoManager();
    // Has to be paired with the enabling call below; leaving the method between the two would keep
    // later edits from being recorded.
    undo.disableUndoRegistration();
    const qv::TextStorage& text = owner.textStorage();
    // Neighbouring paragraphs that share one scene-heading style form a single run and so get a
    // single split, at its start.
    for (qint64 index = 0; index < text.length();) {
        qv::Range run;
        const auto* style = text.attribute(QVParagraphStyleAttributeName, index, &run, { index, text.length() - index }).object<QVStyle>();
        if (style && style->styleName() == QLatin1String("Scene_20_Heading"))
            (void)owner.splitSectionAtIndex(run.location);
        index = run.end();
    }
    undo.enableUndoRegistration();
}

void QVOutlineUpkeepFeature::willApplyStyle(QVStyle& style, qv::Range range, qv::TextStorage& storage)
{
    const auto* paragraphStyle = storage.attribute(qv::ParagraphStyleAttributeName, range.location).object<qv::ParagraphStyle>();
    const qint64 level = paragraphStyle ? paragraphStyle->headerLevel() : 0;
    // The section split is recorded with the style change it belongs to.
    if (level != style.headerLevel() || styleStartsSection(style))
        (void)m_editor.splitSectionAtIndex(range.location);
    else if (paragraphEndsSection(range, storage))
        (void)m_editor.splitSectionAtIndex(range.end());
}
