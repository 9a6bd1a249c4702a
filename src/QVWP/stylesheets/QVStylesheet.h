#pragma once

// A style sheet: everything a styled text is formatted with. Its paragraph and character styles, list
// styles, graphic styles, page layouts, a font table and a dictionary of working values that other
// components keep with the sheet.
//
// Lookups scan in list order and the first match wins; names compare exactly. The lists of styles, list
// styles and page layouts are the sheet's own and may be edited in place (unannounced).
//
// Key-value observing: "styles" and "pageLayoutStyles" are to-many keys. `addStyle` and
// `addPageLayoutStyle` announce an insertion at the end, `removeStyle` and `removePageLayoutStyle` a
// removal at every position the object held (no positions when it was absent: the removal is still
// announced), so `replaceStyle` is seen as a removal and an insertion; adding an object already present
// announces nothing. The style import announces its changes together: one removal of every style it
// replaced, at their positions before, then one insertion of every style it added, at the end (each only
// when there is one), so that an observer reads the list once rather than once per style. `setStyles`
// and `setPageLayoutStyles` announce a setting, and so do the setters of "displayName" and "fontTable".
// "listStyles", "graphicStyles" and "properties" can be read by key but are not announced.
//
// Styles link to each other (parent, next, tab), which may form cycles; a sheet going away unlinks its
// styles so that they can go too.
//
// Archived as "displayName", "fontTable", "styles", "listStyles", "graphicStyles", "pageLayoutStyles" and
// "properties"; a key missing from an archive leaves its field empty.

#include "QVWP/fonts/QVFontTable.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/styles/QVGraphicStyle.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVListStyle.h"

#include "platform/foundation/IndexSet.h"
#include "platform/foundation/KeyValueObserving.h"
#include "platform/text/Font.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <optional>

using QVStyleList = QList<qv::Ref<QVStyle>>;

class QVStylesheet : public qv::Object, public qv::Coding {
public:
    // The keys of its key table; setters notify and callers observe them by these names.
    struct Key {
        static inline const QString styles = QStringLiteral("styles");
        static inline const QString pageLayoutStyles = QStringLiteral("pageLayoutStyles");
        static inline const QString listStyles = QStringLiteral("listStyles");
        static inline const QString graphicStyles = QStringLiteral("graphicStyles");
        static inline const QString displayName = QStringLiteral("displayName");
        static inline const QString fontTable = QStringLiteral("fontTable");
        static inline const QString properties = QStringLiteral("properties");
    };

    explicit QVStylesheet(qv::RefPtr<QVFontTable> fontTable = nullptr);
    ~QVStylesheet() override;

    // The internal (ODF-safe) name of a display name; null for an absent or empty one.
    static QString styleNameForDisplayName(const QString& displayName);
    // Keys that lists of styles sort by, each ascending: outline level, default style last, display name.
    static QStringList defaultSortDescriptors();

    // Ready-made sheets; every call makes new styles (QVStylesheetDefaults.cpp).
    static qv::Ref<QVStylesheet> defaultStylesheet();
    static qv::Ref<QVStylesheet> defaultNovelStylesheet();
    static qv::Ref<QVStylesheet> defaultNovelStylesheetWithFont(const qv::RefPtr<qv::Font>& font);
    static qv::Ref<QVStylesheet> defaultScreenplayStylesheet();
    static qv::Ref<QVStylesheet> defaultScreenplayStylesheetWithFont(const qv::RefPtr<qv::Font>& font);

    // A deep copy sharing nothing with this sheet; links between its styles point inside the copy.
    qv::Ref<QVStylesheet> copy() const;

    // True when some style paginates as a screenplay, keeps with the next paragraph or avoids widows
    // and orphans.
    bool requiresSpecialPagination() const;

    // Outline settings naming "Body Text" (else the default paragraph style), or the given style:
    // {"outlineLevelSettings": [{"displayName": ..., "defaultStyle": ...}]}.
    qv::ValueDictionary defaultOutlineSettings();
    qv::ValueDictionary outlineSettingsForStyle(const QVStyle* style);

    // The default paragraph style; made and added when the sheet has none.
    qv::Ref<QVStyle> defaultParagraphStyle();
    // The default character style, if any; never made.
    qv::RefPtr<QVStyle> defaultTextStyle() const;
    // A new default list style (ten bullet levels); not one of `listStyles`.
    qv::Ref<QVListStyle> defaultListStyle() const;
    // The default graphic style; made and added when the sheet has none.
    qv::Ref<QVGraphicStyle> defaultGraphicStyle();

    qv::RefPtr<QVStyle> styleForOutlineLevel(quint64 level) const;
    // The first style of the header level; for level 0 a style that is not the default style wins over
    // default styles (of which the last is taken when there is nothing else).
    qv::RefPtr<QVStyle> styleForHeaderLevel(quint64 level) const;
    qv::RefPtr<QVStyle> styleForName(const QString& name) const;
    qv::RefPtr<QVStyle> styleForDisplayName(const QString& displayName) const;
    // The first style equal to `style` by `isEqualToStyle`.
    qv::RefPtr<QVStyle> styleMatchingStyle(const QVStyle& style) const;

    // Appends unless already present (then nothing is announced).
    void addStyle(const qv::Ref<QVStyle>& style);
    // Clears every other style's parent, next and tab link to the style, then removes every occurrence.
    void removeStyle(const QVStyle& style);
    // Points every link to the old style at the new one, removes the old and appends the new.
    void replaceStyle(const qv::Ref<QVStyle>& oldStyle, const qv::Ref<QVStyle>& newStyle);

    // The internal name of a display name, made unique with "_1", "_2", ... ("Body_20_Text_1").
    QString uniqueNameForDisplayName(const QString& displayName) const;
    // The display name, made unique with " 2", " 3", ... ("Body Text 2").
    QString uniqueDisplayNameForName(const QString& displayName) const;
    // The format ("P%d") filled with 1, 2, ... until no style has that internal name.
    QString uniqueNameForStyle(const QVStyle& style, const QString& format) const;
    // "P%d" for a paragraph style, "T%d" for a character style, "U%d" for others.
    QString uniqueNameForStyle(const QVStyle& style) const;
    QString uniqueNameForGraphicStyle(const QVGraphicStyle* style = nullptr) const;
    QString uniqueNameForListStyle(const QVListStyle* style = nullptr) const;
    QString uniqueNameForPageLayout(const QVPageLayout* layout = nullptr) const;

    // The outline list style's name for the level, else the display name of the level's style.
    QString displayNameForOutlineLevel(quint64 level) const;

    // Brings styles of another sheet into this one, with their parents, next and tab styles; answers
    // the map from each source internal name to the style that now stands for it here. Paragraph styles
    // only; equal styles are reused; a name in use is replaced or made unique. Takes time in proportion
    // to the styles (QVStylesheetImport.cpp).
    qv::ValueDictionary importStyles(const QVStyleList& styles, bool replaceDuplicates);
    // Appends the style (unless present) and then, depth first, its parent, next and tab styles.
    static void addStylesForStyle(const qv::RefPtr<QVStyle>& style, QVStyleList& styles);

    // The direct children of the style (each once), or nothing when it has none.
    std::optional<QVStyleList> descendantsOfStyle(const QVStyle& style) const;

    // Graphic styles: a copy of the list; adding does not test for duplicates; removal takes every
    // occurrence. Not announced.
    QList<qv::Ref<QVGraphicStyle>> graphicStyles() const { return m_graphicStyles; }
    void addGraphicStyle(const qv::Ref<QVGraphicStyle>& style) { m_graphicStyles.append(style); }
    void removeGraphicStyle(const QVGraphicStyle& style);

    QList<qv::Ref<QVListStyle>>& listStyles() { return m_listStyles; }
    const QList<qv::Ref<QVListStyle>>& listStyles() const { return m_listStyles; }
    void addListStyle(const qv::Ref<QVListStyle>& style) { m_listStyles.append(style); }
    void removeListStyle(const QVListStyle& style);
    qv::RefPtr<QVListStyle> listStyleForName(const QString& name) const;
    qv::RefPtr<QVListStyle> listStyleForDisplayName(const QString& displayName) const;

    QList<qv::Ref<QVPageLayout>>& pageLayoutStyles() { return m_pageLayoutStyles; }
    const QList<qv::Ref<QVPageLayout>>& pageLayoutStyles() const { return m_pageLayoutStyles; }
    void setPageLayoutStyles(QList<qv::Ref<QVPageLayout>> layouts);
    void addPageLayoutStyle(const qv::Ref<QVPageLayout>& layout);
    // Announced even when the layout is not in the list.
    void removePageLayoutStyle(const QVPageLayout& layout);
    qv::RefPtr<QVPageLayout> pageLayoutStyleForName(const QString& name) const;

    const QString& displayName() const { return m_displayName; }
    void setDisplayName(const QString& name);
    const qv::RefPtr<QVFontTable>& fontTable() const { return m_fontTable; }
    void setFontTable(qv::RefPtr<QVFontTable> table);
    QVStyleList& styles() { return m_styles; }
    const QVStyleList& styles() const { return m_styles; }
    void setStyles(QVStyleList styles);
    // Working values kept with the sheet.
    qv::ValueDictionary& properties() { return m_properties; }
    const qv::ValueDictionary& properties() const { return m_properties; }
    void setProperties(qv::ValueDictionary properties) { m_properties = std::move(properties); }

    void encodeWithCoder(qv::KeyedArchiver& coder) const override;
    void initWithCoder(qv::KeyedUnarchiver& coder) override;

    const qv::KeyTable& keyTable() const override;

    QString className() const override { return QStringLiteral("QVStylesheet"); }
    QString description() const override;

private:
    // Runs `change` between the announcements of an insertion or removal at `indexes` of the list `key`.
    template<typename F>
    void announceChange(qv::KeyValueChangeKind kind, const qv::IndexSet& indexes, const QString& key, F&& change);

    // One run of `importStyles`.
    class Import;
    // Appends styles none of which is in the list: one insertion at their positions (none when empty).
    void appendNewStyles(const QVStyleList& styles);
    // Removes in one pass every occurrence of styles no other style links to: one removal at their
    // positions (none when no style was there).
    void removeUnlinkedStyles(const QSet<const QVStyle*>& styles);

    QList<qv::Ref<QVListStyle>> m_listStyles;
    QList<qv::Ref<QVGraphicStyle>> m_graphicStyles;
    QList<qv::Ref<QVPageLayout>> m_pageLayoutStyles;
    qv::ValueDictionary m_properties;
    QString m_displayName;
    qv::RefPtr<QVFontTable> m_fontTable;
    QVStyleList m_styles;
};
