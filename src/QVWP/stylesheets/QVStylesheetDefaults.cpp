// The ready-made sheets new texts start from: general, novel manuscript and screenplay. Every call makes
// new style objects; nothing is shared between two sheets.

#include "QVWP/stylesheets/QVStylesheet.h"

#include "QVWP/styles/QVStyleStrings.h"

#include "platform/text/TextTab.h"

namespace {

// Point size of the fallback Courier and of every screenplay base style. A font passed to the
// novel sheet keeps its own size, and the general sheet takes its base size from
// `QVStyle::defaultParagraphStyle`.
constexpr double SheetFontSize = 12.0;

// A paragraph style under `parent`, displayed with the translated English name.
qv::Ref<QVStyle> makeStyle(const char* englishName, const qv::Ref<QVStyle>& parent)
{
    qv::Ref<QVStyle> style = qv::make<QVStyle>();
    style->setDisplayName(QVStyleStrings::localized(englishName));
    // Derived from the display name just set, so this line must stay after it. The internal name
    // therefore follows the translation: untranslated, "Body Text" becomes "Body_20_Text", and
    // another language gives another internal name.
    style->setStyleName(QVStylesheet::styleNameForDisplayName(style->displayName()));
    style->setParentStyle(parent);
    return style;
}

// Called once all the styles of a sheet exist, since the links run in both directions and form
// cycles. Both links are written on each call, so a null argument leaves that link empty.
void setLinks(const qv::Ref<QVStyle>& style, const qv::RefPtr<QVStyle>& next, const qv::RefPtr<QVStyle>& tab)
{
    style->setNextStyle(next);
    style->setTabStyle(tab);
}

void setNoTabs(QVStyle& style)
{
    style.setTabStops({});
}

void setTabAt36(QVStyle& style)
{
    style.setTabStops({ qv::TextTab::create(qv::TextTab::Left, 36) });
}

// Every line at least 24 pt high.
void setDoubleSpaced(QVStyle& style)
{
    // Zero switches off the multiple and the upper limit, leaving only the 24 pt minimum in force.
    // That is twice `SheetFontSize` and does not scale with a requested font.
    style.setLineHeightMultiple(0);
    style.setMinimumLineHeight(24);
    style.setMaximumLineHeight(0);
}

// Leaves the font size to the caller; a heading that sets none, such as level 3, keeps the size of
// its parent. Keep-with-next and widow control also make `requiresSpecialPagination` answer true
// for the sheet.
void setHeading(QVStyle& style, qint64 level)
{
    style.setOutlineLevel(level);
    style.setHasBoldFontWeight(true);
    style.setParagraphSpacingBefore(12);
    style.setParagraphSpacing(12);
    style.setKeepWithNext(true);
    style.setAvoidsWidowsAndOrphans(true);
}

// Meant for a base style: the styles made under it then start from zero and set only what differs.
void setNoIndentsOrSpacing(QVStyle& style)
{
    style.setAlignment(0);
    style.setHeadIndent(0);
    style.setFirstLineHeadIndent(0);
    style.setTailIndent(0);
    style.setParagraphSpacingBefore(0);
    style.setParagraphSpacing(0);
}

void setIndents(QVStyle& style, double head, double firstLine, double tail)
{
    style.setHeadIndent(head);
    style.setFirstLineHeadIndent(firstLine);
    style.setTailIndent(tail);
}

// List order matters, because lookups take the first match. The base style has to be among
// `styles`: without it `defaultParagraphStyle` would make and add a second default that the other
// styles do not descend from.
qv::Ref<QVStylesheet> sheetWithStyles(const QVStyleList& styles)
{
    qv::Ref<QVStylesheet> sheet = qv::make<QVStylesheet>();
    for (const qv::Ref<QVStyle>& style : styles)
        sheet->addStyle(style);
    sheet->addGraphicStyle(QVGraphicStyle::defaultGraphicStyle());
    return sheet;
}

// The result may be null, so callers test it before asking for its family name.
qv::RefPtr<qv::Font> courier()
{
    return qv::Font::fontWithName(QStringLiteral("Courier"), SheetFontSize);
}

} // namespace

qv::Ref<QVStylesheet> QVStylesheet::defaultStylesheet()
{
    const qv::Ref<QVStyle> base = QVStyle::defaultParagraphStyle();

    const qv::Ref<QVStyle> body = makeStyle("Body Text", base);
    body->setParagraphSpacing(10);

    const qv::Ref<QVStyle> heading1 = makeStyle("Heading 1", base);
    setHeading(heading1, 1);
    heading1->setFontSize(16);
    const qv::Ref<QVStyle> heading2 = makeStyle("Heading 2", base);
    setHeading(heading2, 2);
    heading2->setFontSize(13);
    const qv::Ref<QVStyle> heading3 = makeStyle("Heading 3", base);
    setHeading(heading3, 3);

    // Tab steps through the ring body -> heading 1 -> 2 -> 3 -> body; Return after a heading gives body.
    setLinks(body, nullptr, heading1);
    setLinks(heading1, body, heading2);
    setLinks(heading2, body, heading3);
    setLinks(heading3, body, body);

    return sheetWithStyles({ base, body, heading1, heading2, heading3 });
}

qv::Ref<QVStylesheet> QVStylesheet::defaultNovelStylesheet()
{
    return defaultNovelStylesheetWithFont(courier());
}

qv::Ref<QVStylesheet> QVStylesheet::defaultNovelStylesheetWithFont(const qv::RefPtr<qv::Font>& requestedFont)
{
    const qv::RefPtr<qv::Font> font = requestedFont ? requestedFont : courier();
    // A typewriter face gets the manuscript's half-inch paragraph indent; other faces a quarter inch.
    const bool typewriter = font && font->familyName().contains(QLatin1String("courier"), Qt::CaseInsensitive);
    // "Courier New" matches and gives 36; a face such as Times, or no font at all, gives 18.
    const double sectionIndent = typewriter ? 36 : 18;

    const qv::Ref<QVStyle> base = QVStyle::defaultParagraphStyle();
    base->setFont(font);
    setNoIndentsOrSpacing(base);

    const qv::Ref<QVStyle> chapterTitle = makeStyle("Chapter Title", base);
    // Set directly rather than through `setHeading`, so a chapter title gets the outline level
    // without bold or keep-with-next.
    chapterTitle->setOutlineLevel(1);
    chapterTitle->setParagraphSpacingBefore(204);
    chapterTitle->setParagraphSpacing(24);
    chapterTitle->setAlignment(2);
    chapterTitle->setTextTransform(QVStyle::TransformUpperCase);
    chapterTitle->setPageBreakBefore(true);
    setDoubleSpaced(chapterTitle);
    setNoTabs(chapterTitle);

    const qv::Ref<QVStyle> sectionText = makeStyle("Section Text", base);
    // Only the first line moves in; the head indent stays at the base's 0.
    sectionText->setFirstLineHeadIndent(sectionIndent);
    setDoubleSpaced(sectionText);
    // The stop stays at 36 even when the first line is indented by 18.
    setTabAt36(sectionText);

    const qv::Ref<QVStyle> separator = makeStyle("Section Separator", base);
    separator->setAlignment(2);
    separator->setFirstLineHeadIndent(36);
    setDoubleSpaced(separator);
    setTabAt36(separator);

    const qv::Ref<QVStyle> header = makeStyle("Header", base);
    header->setAlignment(1);
    setTabAt36(header);

    // Return leads from a title or separator to section text. Tab switches between section text
    // and separator; no link leads back to the chapter title.
    setLinks(chapterTitle, sectionText, sectionText);
    setLinks(sectionText, nullptr, separator);
    setLinks(separator, sectionText, sectionText);

    return sheetWithStyles({ chapterTitle, sectionText, separator, header, base });
}

qv::Ref<QVStylesheet> QVStylesheet::defaultScreenplayStylesheet()
{
    return defaultScreenplayStylesheetWithFont(courier());
}

qv::Ref<QVStylesheet> QVStylesheet::defaultScreenplayStylesheetWithFont(const qv::RefPtr<qv::Font>& requestedFont)
{
    const qv::RefPtr<qv::Font> font = requestedFont ? requestedFont : courier();

    const qv::Ref<QVStyle> base = QVStyle::defaultParagraphStyle();
    base->setFont(font);
    // Must follow `setFont`: a font requested at 14 pt is brought to 12 here, to fit the fixed 12
    // pt lines set below.
    base->setFontSize(SheetFontSize);
    setNoIndentsOrSpacing(base);
    // Every line exactly 12 pt, as screenplay page counts assume.
    base->setLineSpacingMode(4, qv::Value(12.0));

    const qv::Ref<QVStyle> sceneHeading = makeStyle("Scene Heading", base);
    // 12 pt is one line of this sheet, so the heading stands one blank line below the text before
    // it.
    sceneHeading->setParagraphSpacingBefore(12);
    sceneHeading->setTextTransform(QVStyle::TransformUpperCase);
    setNoTabs(sceneHeading);
    sceneHeading->setPaginationStyle(QVStyle::PaginateSceneHeading);

    const qv::Ref<QVStyle> action = makeStyle("Action", base);
    action->setParagraphSpacingBefore(12);
    setNoTabs(action);
    action->setPaginationStyle(QVStyle::PaginateAction);

    const qv::Ref<QVStyle> character = makeStyle("Character", base);
    setIndents(character, 144, 144, -18);
    character->setParagraphSpacingBefore(12);
    character->setTextTransform(QVStyle::TransformUpperCase);
    setNoTabs(character);
    character->setPaginationStyle(QVStyle::PaginateCharacter);

    // Parenthetical and dialogue set no spacing before, so they keep the base's 0 and follow the
    // character name without a blank line.
    const qv::Ref<QVStyle> parenthetical = makeStyle("Parenthetical", base);
    setIndents(parenthetical, 101, 108, -144);
    setNoTabs(parenthetical);
    parenthetical->setPaginationStyle(QVStyle::PaginateParenthetical);

    const qv::Ref<QVStyle> dialogue = makeStyle("Dialogue", base);
    setIndents(dialogue, 72, 72, -108);
    setNoTabs(dialogue);
    dialogue->setPaginationStyle(QVStyle::PaginateDialogue);

    const qv::Ref<QVStyle> transition = makeStyle("Transition", base);
    setIndents(transition, 288, 288, -10.8);
    transition->setParagraphSpacingBefore(12);
    setNoTabs(transition);
    transition->setPaginationStyle(QVStyle::PaginateTransition);
    transition->setAlignment(1);

    // From action, Tab gives a character, Return then gives dialogue, and Return again gives
    // action. Within dialogue, Tab opens a parenthetical, and either key leads from there back to
    // dialogue.
    setLinks(sceneHeading, action, action);
    setLinks(action, action, character);
    setLinks(character, dialogue, transition);
    setLinks(parenthetical, dialogue, dialogue);
    setLinks(dialogue, action, parenthetical);

    return sheetWithStyles({ action, sceneHeading, character, dialogue, parenthetical, transition, base });
}
