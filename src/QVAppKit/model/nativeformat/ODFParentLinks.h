#pragma once

// The parent links of a style sheet just read, made in time in proportion to its styles: names are
// found through an index built once, a link that would close a cycle is refused, and no chain keeps
// more than `QVStyle::ParentChainLimit` ancestors. A file may hold any number of styles chained in any
// way; none of this walks a chain more than a bounded number of times.

#include "platform/foundation/Object.h"

#include <QHash>
#include <QList>
#include <QString>

class QVStyle;
class QVStylesheet;

namespace OpenDocAdditions {

// The styles of a sheet by internal name; of several with one name the first wins, as in
// `QVStylesheet::styleForName`. Built once, it does not follow later changes of the sheet.
class StyleNameIndex {
public:
    explicit StyleNameIndex(const QVStylesheet& sheet);
    qv::RefPtr<QVStyle> styleForName(const QString& name) const;

private:
    QHash<QString, QVStyle*> m_styles;
};

// Parent links made one style after another, each refused when it would close a cycle. A style given
// its parent here has, as read, none yet: it is then an ancestor of the proposed parent exactly when it
// is the root of that parent's chain, which shortcuts to each chain's root find at once. A style that
// already has a parent is tested by walking the chain.
class ParentLinks {
public:
    // Whether `style` may take `parent`: `parent` is neither the style nor one of its descendants.
    bool mayTake(const QVStyle& style, const QVStyle& parent);
    void link(QVStyle& style, const qv::RefPtr<QVStyle>& parent);

private:
    const QVStyle* rootOf(const QVStyle& style);

    // For styles met before, an ancestor nearer the root (the root when it was found).
    QHash<const QVStyle*, const QVStyle*> m_towardsRoot;
};

// Cuts every chain of `styles` longer than `limit` ancestors: a style deeper than that is put under the
// default style of its family (`defaultParagraphStyle` for a paragraph style, `defaultTextStyle` for a
// character style) when that style is not below it and leaves room, else under none. Styles outside
// `styles` are measured but never changed. Answers how many styles were cut.
qsizetype boundParentChains(const QList<qv::Ref<QVStyle>>& styles, QVStyle* defaultParagraphStyle, QVStyle* defaultTextStyle, qsizetype limit);

} // namespace OpenDocAdditions
