/*
 * Turns the style names stored while reading into links between style objects, then applies the
 * stored property sets, and builds the font table of a sheet. The linking runs in two passes over
 * the same list: parents, next and tab styles first, the text and paragraph sets only once the
 * parent chains have been bounded. Both public entry points share one routine and differ in the
 * sheet that resolves names and in whether tab styles are linked.
 */
#include "QVAppKit/model/nativeformat/QVStylesheetOpenDocAdditions.h"

#include "QVAppKit/model/nativeformat/ODFParentLinks.h"
#include "QVAppKit/model/nativeformat/QVStyleOpenDocAdditions.h"
#include "QVWP/fonts/QVFontTable.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include <QDebug>

namespace OpenDocAdditions {

namespace {

void fix(QVStylesheet& stylesheet, QVStylesheet& nameSheet, bool linkTabStyles)
{
    // Fetched once: the default paragraph style is made (and added) when the name sheet has none.
    qv::Ref<QVStyle> defaultParagraphStyle = nameSheet.defaultParagraphStyle();
    qv::RefPtr<QVStyle> defaultTextStyle = nameSheet.defaultTextStyle();
    const StyleNameIndex names(nameSheet);
    ParentLinks links;

    // Taken after the default paragraph style was fetched: when both sheets are the same, a
    // default made above is in this list too. Otherwise it belongs to the name sheet and is not
    // visited.
    const QVStyleList styles = stylesheet.styles();
    for (const qv::Ref<QVStyle>& style : styles) {
        qv::RefPtr<QVStyle> parent = names.styleForName(style->objectForKey(ParentStyleNameKey).toString());
        if (parent && links.mayTake(*style, *parent)) {
            links.link(*style, parent);
        } else if (!style->isDefaultStyle()) {
            // A default style without an acceptable named parent gets no fallback.
            if (style->isParagraphStyle() || style->isTextStyle()) {
                // The text default may be null, and then the style is linked to no parent.
                qv::RefPtr<QVStyle> fallback = style->isParagraphStyle() ? qv::RefPtr<QVStyle>(defaultParagraphStyle) : defaultTextStyle;
                // A default style the file put below this style cannot be its parent as well.
                if (fallback && !links.mayTake(*style, *fallback))
                    fallback = nullptr;
                links.link(*style, fallback);
            } else {
                qWarning().noquote() << QStringLiteral("Unknown style type has no parent style");
            }
        }
        // An absent key leaves the next style untouched.
        const qv::Value next = style->objectForKey(NextStyleNameKey);
        if (!next.isNull())
            style->setNextStyle(names.styleForName(next.toString()));
        const qv::Value tab = style->objectForKey(TabStyleNameKey);
        if (linkTabStyles && !tab.isNull())
            style->setTabStyle(names.styleForName(tab.toString()));
    }
    if (const qsizetype cut = boundParentChains(styles, defaultParagraphStyle.ptr(), defaultTextStyle.get(), QVStyle::ParentChainLimit))
        qWarning().noquote() << QStringLiteral("%1 styles had more than %2 parent styles above them; each was put under its default style").arg(cut).arg(QVStyle::ParentChainLimit);
    // Every parent link exists before any set is applied, so a percentage font size finds its parent.
    for (const qv::Ref<QVStyle>& style : styles) {
        // Fonts come from the sheet being filled, even when names are resolved in another one.
        setTextProperties(*style, QVAttributes::fromValue(style->objectForKey(TextPropertiesKey)), stylesheet.fontTable().get());
        setParagraphProperties(*style, QVAttributes::fromValue(style->objectForKey(ParagraphPropertiesKey)));
    }
}

} // namespace

void fixStyles(QVStylesheet& stylesheet)
{
    // The default paragraph style made here is visited with the others.
    stylesheet.defaultParagraphStyle();
    fix(stylesheet, stylesheet, true);
}

void fixStylesWithStylesheet(QVStylesheet& stylesheet, QVStylesheet& nameSheet)
{
    fix(stylesheet, nameSheet, false);
}

void updateFontTable(const QList<qv::Ref<QVStyle>>& styles, QVFontTable& table)
{
    for (const qv::Ref<QVStyle>& style : styles) {
        qv::RefPtr<qv::Font> font = style->font();
        // The lookup sees records added earlier in this loop, so styles sharing a font do not each
        // add one.
        if (font && !table.fontForNSFont(*font))
            table.addFont(QVFont::fontWithNSFont(font));
    }
}

void updateFontTable(const QVStylesheet& stylesheet, QVFontTable& table)
{
    updateFontTable(stylesheet.styles(), table);
}

void rebuildFontTable(QVStylesheet& stylesheet)
{
    if (!stylesheet.fontTable())
        stylesheet.setFontTable(qv::make<QVFontTable>());
    // An existing table object is kept and emptied, so whoever holds it sees the new fonts.
    // Emptying comes first because the update only adds.
    stylesheet.fontTable()->setFonts({});
    updateFontTable(stylesheet, *stylesheet.fontTable());
}

} // namespace OpenDocAdditions
