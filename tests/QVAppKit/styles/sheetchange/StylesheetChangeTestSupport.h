/*
 * Sets up a style-sheet change for tests and reads its map back as plain string lists. SheetChange
 * makes a style from each StyleSpec, adds it to the new sheet in the given order and hands both
 * sheets and the template to the controller. A test then names the styles in use with use(), lets
 * the controller work out a map or sets one, and compares currentNames() and replacementNames().
 * The controller works on the same replacement sheet the test holds, so styles it adds can be
 * looked up there.
 */
#pragma once

// A style-sheet change from the default sheet (Body Text, Heading 1 to 3) to a small sheet made of
// named styles at given heading levels, with an optional outline template.

#include "QVAppKit/model/styles/sheetchange/QXChangeStylesheetController.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include <gtest/gtest.h>

#include <functional>

namespace stylesheetchange {

struct StyleSpec {
    const char* displayName;
    qint64 headerLevel;
};

inline qv::Ref<QVStyle> makeStyle(const StyleSpec& spec)
{
    auto style = qv::make<QVStyle>();
    style->resetToDefaultProperties();
    const QString displayName = QString::fromUtf8(spec.displayName);
    style->setDisplayName(displayName);
    // The internal name follows from the display name, so a test gives only one. Outline templates
    // refer to styles by the internal name.
    style->setStyleName(QVStylesheet::styleNameForDisplayName(displayName));
    style->setHeaderLevel(spec.headerLevel);
    return style;
}

inline QStringList names(const qv::Value& array)
{
    QStringList strings;
    for (const qv::Value& item : array.toArray())
        strings.append(item.toString());
    return strings;
}

struct SheetChange {
    explicit SheetChange(const QList<StyleSpec>& replacementStyles, const QStringList& outlineTemplate = {})
    {
        for (const StyleSpec& spec : replacementStyles)
            replacement->addStyle(makeStyle(spec));
        // The position in the list is the heading level: { "Text", "Chapter" } makes Text the
        // style of level 0 and Chapter that of level 1.
        qv::ValueArray levels;
        for (const QString& name : outlineTemplate)
            levels.append(qv::ValueDictionary { { QStringLiteral("defaultStyle"), name } });
        controller->setCurrentStylesheet(currentSheet);
        controller->setReplacementStylesheet(replacement);
        controller->setReplacementOutlineTemplate(levels);
    }

    // These initializers run before the constructor body above, which already uses all three
    // members.
    qv::Ref<QVStylesheet> currentSheet = QVStylesheet::defaultStylesheet();
    qv::Ref<QVStylesheet> replacement = qv::make<QVStylesheet>();
    qv::Ref<QXChangeStylesheetController> controller = qv::make<QXChangeStylesheetController>();

    // A style of the current sheet by internal name, of the new one by display name.
    QVStyle& current(const char* name) const { return *currentSheet->styleForName(QString::fromUtf8(name)); }
    // Like current(), this dereferences the lookup, so the name must be in the sheet.
    QVStyle& replacementStyle(const char* displayName) const { return *replacement->styleForDisplayName(QString::fromUtf8(displayName)); }
    void use(std::initializer_list<const char*> styleNames)
    {
        QVStyleList styles;
        for (const char* name : styleNames)
            styles.append(qv::Ref<QVStyle>(current(name)));
        controller->setStylesInUse(styles);
    }
    QStringList column(const QString& key) const
    {
        // One entry per map row, so indices match those of the map. A row without the key gives an
        // empty string.
        QStringList values;
        for (const qv::ValueDictionary& row : controller->styleMap())
            values.append(row.value(key).toString());
        return values;
    }
    QStringList currentNames() const { return column(QXStyleMapCurrentStyleKey); }
    QStringList replacementNames() const { return column(QXStyleMapReplacementStyleKey); }
};

} // namespace stylesheetchange
