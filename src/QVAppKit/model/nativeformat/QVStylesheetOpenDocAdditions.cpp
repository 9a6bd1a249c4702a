#include "QVAppKit/model/nativeformat/QVStylesheetOpenDocAdditions.h"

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

    const QVStyleList styles = stylesheet.styles();
    for (const qv::Ref<QVStyle>& style : styles) {
        qv::RefPtr<QVStyle> parent = nameSheet.styleForName(style->objectForKey(ParentStyleNameKey).toString());
        if (parent && parent.get() != style.ptr() && !parent->isDescendantOfStyle(style.ptr())) {
            style->setParentStyle(parent);
        } else if (!style->isDefaultStyle()) {
            if (style->isParagraphStyle())
                style->setParentStyle(defaultParagraphStyle);
            else if (style->isTextStyle())
                style->setParentStyle(defaultTextStyle);
            else
                qWarning().noquote() << QStringLiteral("Unknown style type has no parent style");
        }
        const qv::Value next = style->objectForKey(NextStyleNameKey);
        if (!next.isNull())
            style->setNextStyle(nameSheet.styleForName(next.toString()));
        const qv::Value tab = style->objectForKey(TabStyleNameKey);
        if (linkTabStyles && !tab.isNull())
            style->setTabStyle(nameSheet.styleForName(tab.toString()));
    }
    // Every parent link exists before any set is applied, so a percentage font size finds its parent.
    for (const qv::Ref<QVStyle>& style : styles) {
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
    stylesheet.fontTable()->setFonts({});
    updateFontTable(stylesheet, *stylesheet.fontTable());
}

} // namespace OpenDocAdditions
