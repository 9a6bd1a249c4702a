#pragma once

// The automatic objects of one written document: paragraph and character styles ("P%d", "T%d"),
// graphic styles ("fr%d"), list styles ("L%d") and page layouts ("pm%d"), in the order they were made,
// with their names and the lookups the writer runs for every paragraph and run.
//
// A lookup answers the first automatic style, in order, that matches (the styles' own matching rules
// decide). To keep that from costing a scan of every style per paragraph, each style is also filed
// under a key made of exactly the values its matching compares; a lookup tries only the styles filed
// under the key of what it looks for, oldest first, and confirms each with the matching rule itself.

#include "QVAppKit/model/nativeformat/ODFAutomaticNames.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/styles/QVGraphicStyle.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVListStyle.h"
#include "platform/foundation/Value.h"

#include <QHash>
#include <QList>

class QVFontTable;

class ODFAutomaticStyles {
public:
    const QList<qv::Ref<QVStyle>>& styles() const { return m_styles; }
    const QList<qv::Ref<QVGraphicStyle>>& graphicStyles() const { return m_graphicStyles; }
    const QList<qv::Ref<QVListStyle>>& listStyles() const { return m_listStyles; }
    const QList<qv::Ref<QVPageLayout>>& pageLayouts() const { return m_pageLayouts; }

    // Names `style` with the next "P%d" (paragraph styles), "T%d" (character styles) or "U%d", marks it
    // automatic and files it.
    void addStyle(const qv::Ref<QVStyle>& style);
    void addGraphicStyle(const qv::Ref<QVGraphicStyle>& style);
    // Names it "L%d" without a display name.
    void addListStyle(const qv::Ref<QVListStyle>& style);
    // A layout without a name gets the next "pm%d" name, set on the layout itself. False when another
    // layout of that name is already here (the same layout is accepted again).
    bool addPageLayout(const qv::Ref<QVPageLayout>& layout);
    // A name a layout still to be added carries: no layout without a name is given it before.
    void reservePageLayoutName(const QString& name);

    // The first automatic paragraph style under `parent` that matches the paragraph settings.
    QVStyle* paragraphStyleMatching(const QVStyle& parent, const qv::ValueDictionary& attributes) const;
    // The first automatic character style whose own text definitions equal those of `definitions`.
    QVStyle* textStyleWithDefinitionsOf(const QVStyle& definitions) const;
    // The first automatic style of either family whose text settings match the run's.
    QVStyle* styleMatchingTextAttributes(const qv::ValueDictionary& attributes) const;

    // Adds to `table` a record for every style font it lacks (the fonts of the automatic styles).
    void updateFontTable(QVFontTable& table) const;

private:
    using Bucket = QList<QVStyle*>;

    QList<qv::Ref<QVStyle>> m_styles;
    QList<qv::Ref<QVGraphicStyle>> m_graphicStyles;
    QList<qv::Ref<QVListStyle>> m_listStyles;
    QList<qv::Ref<QVPageLayout>> m_pageLayouts;
    ODFAutomaticNames m_names;

    QHash<QByteArray, Bucket> m_byParagraphSettings; // parent and paragraph values
    QHash<QByteArray, Bucket> m_byTextDefinitions; // character styles only
    QHash<QByteArray, Bucket> m_byTextSettings; // styles with a font
    Bucket m_withoutFont; // their family matches any run's
    QHash<const QVStyle*, qsizetype> m_order;
};
