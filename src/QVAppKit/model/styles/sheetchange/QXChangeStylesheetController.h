#pragma once

// Moves a text from one style sheet to another through a style map: one row per style the text uses,
// naming the current style, the replacement style of the new sheet and the replacements offered for
// that row. Rows name styles by display name and every operation looks them up again, so a map can be
// kept by a caller (archived, say) and reconciled with the sheets later (`updateStyleMap`).
//
// Default rows map a style to, in order: the new sheet's style of the same internal name and heading
// level; the style the outline template names for the level; the new sheet's first style of the level;
// for body text (level 0) the body style (`defaultStyle`). A heading level the new sheet lacks gets no
// replacement: the row then fails validation until one is chosen, or until `addMissingStyles` has given
// the sheet a "Heading n" style for the level.
//
// The window (made on first use of `window()`) is a sheet with the map table, one pop-up of the row's
// choices per row, and OK/Cancel that end the sheet with codes 1 and 0. Callers that only need the map
// and the restyling never load it.

#include "QVWP/stylesheets/QVStyleMapKeys.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/Value.h"
#include "platform/ui/document/Document.h"
#include "platform/ui/window/WindowController.h"
#include "platform/text/Forward.h"
#include "platform/ui/Forward.h"

#include <QPointer>
#include <QStringList>

class QTableWidget;
class QVStyle;

class QXChangeStylesheetController final : public qv::WindowController {
public:
    QXChangeStylesheetController();
    ~QXChangeStylesheetController() override;

    const QVStyleList& stylesInUse() const { return m_stylesInUse; }
    void setStylesInUse(QVStyleList styles) { m_stylesInUse = std::move(styles); }
    const qv::RefPtr<QVStylesheet>& currentStylesheet() const { return m_currentStylesheet; }
    void setCurrentStylesheet(qv::RefPtr<QVStylesheet> sheet) { m_currentStylesheet = std::move(sheet); }
    const qv::RefPtr<QVStylesheet>& replacementStylesheet() const { return m_replacementStylesheet; }
    void setReplacementStylesheet(qv::RefPtr<QVStylesheet> sheet) { m_replacementStylesheet = std::move(sheet); }
    // Level dictionaries; entry n names under "defaultStyle" the internal name of heading level n's style
    // (entry 0: body text). Empty when the new sheet comes without a template.
    const qv::ValueArray& replacementOutlineTemplate() const { return m_replacementOutlineTemplate; }
    void setReplacementOutlineTemplate(qv::ValueArray levels) { m_replacementOutlineTemplate = std::move(levels); }
    QList<qv::ValueDictionary>& styleMap() { return m_styleMap; }
    const QList<qv::ValueDictionary>& styleMap() const { return m_styleMap; }
    void setStyleMap(QList<qv::ValueDictionary> map);
    // The display names of all styles of the new sheet, in its order (set when the window loads).
    const QStringList& availableStyles() const { return m_availableStyles; }
    void setAvailableStyles(QStringList names) { m_availableStyles = std::move(names); }

    // The sorted display names of the new sheet's styles of that heading level, default styles left out.
    QStringList availableReplacementStyleNamesForHeaderLevel(qint64 level) const;
    // The new sheet's body style: the outline template's level 0 style, else its level 0 style, else its
    // default paragraph style (which the sheet makes when it has none). Null without a new sheet.
    qv::RefPtr<QVStyle> defaultStyle() const;
    qv::ValueDictionary defaultMapEntryForStyle(const QVStyle& style) const;
    QList<qv::ValueDictionary> defaultStyleMap() const;

    // Drops rows of styles no longer in use, resets rows whose replacement is gone or no longer of the
    // right heading level, keeps the user's other choices, and appends default rows for styles that no
    // row covers (in the order of the styles in use).
    void updateStyleMap();
    // Whether every row names both styles and every style in use has a row.
    [[nodiscard]] bool validateStyleMap() const;
    // Gives the new sheet a "Heading n" style (a copy of the body style) for every heading level in use
    // that it has no style of.
    void addMissingStyles();

    // Restyles the whole text by the map, one undoable change of the view per applicable row, and moves
    // the typing attributes to the replacement when their style is one of the mapped ones (keeping their
    // local differences). Rows whose names do not resolve are skipped.
    void replaceStylesInTextStorage(qv::TextStorage& storage, qv::ValueDictionary& typingAttributes, qv::TextView& view) const;
    // The same directly on a storage: no view, no undo, no typing attributes.
    void replaceStylesInTextStorage(qv::TextStorage& storage) const;

    // OK and Cancel: end the sheet with 1 and 0.
    void changeStylesheet();
    void cancelChange();

    // The map table of the window, once loaded.
    QTableWidget* styleMapTable() const;

    QString className() const override { return QStringLiteral("QXChangeStylesheetController"); }

protected:
    qv::Window* loadWindow() override;
    void windowDidLoad() override;

private:
    // The style of a row's current and replacement display names, when both resolve.
    std::pair<qv::RefPtr<QVStyle>, qv::RefPtr<QVStyle>> stylesOfRow(const qv::ValueDictionary& row) const;
    void reloadTable();

    QVStyleList m_stylesInUse;
    qv::RefPtr<QVStylesheet> m_currentStylesheet;
    qv::RefPtr<QVStylesheet> m_replacementStylesheet;
    qv::ValueArray m_replacementOutlineTemplate;
    QList<qv::ValueDictionary> m_styleMap;
    QStringList m_availableStyles;
    QPointer<QTableWidget> m_table;
};
