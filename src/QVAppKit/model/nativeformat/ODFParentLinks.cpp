#include "QVAppKit/model/nativeformat/ODFParentLinks.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include <QSet>
#include <QVarLengthArray>

namespace OpenDocAdditions {

StyleNameIndex::StyleNameIndex(const QVStylesheet& sheet)
{
    m_styles.reserve(sheet.styles().size());
    for (const qv::Ref<QVStyle>& style : sheet.styles()) {
        if (!m_styles.contains(style->styleName()))
            m_styles.insert(style->styleName(), style.ptr());
    }
}

qv::RefPtr<QVStyle> StyleNameIndex::styleForName(const QString& name) const
{
    if (name.isNull())
        return nullptr;
    return qv::RefPtr<QVStyle>(m_styles.value(name));
}

bool ParentLinks::mayTake(const QVStyle& style, const QVStyle& parent)
{
    if (style.parentStyle())
        return &parent != &style && !parent.isDescendantOfStyle(&style);
    return rootOf(parent) != &style;
}

void ParentLinks::link(QVStyle& style, const qv::RefPtr<QVStyle>& parent)
{
    // Shortcuts only ever skip over links that stay; replacing a link may leave one pointing astray.
    if (style.parentStyle() && style.parentStyle() != parent)
        m_towardsRoot.clear();
    style.setParentStyle(parent);
}

const QVStyle* ParentLinks::rootOf(const QVStyle& style)
{
    QVarLengthArray<const QVStyle*, 32> path;
    const QVStyle* current = &style;
    for (;;) {
        const auto shortcut = m_towardsRoot.constFind(current);
        const QVStyle* next = shortcut != m_towardsRoot.constEnd() ? *shortcut : current->parentStyle().get();
        if (!next || next == current)
            break;
        path.append(current);
        current = next;
    }
    for (const QVStyle* each : path)
        m_towardsRoot.insert(each, current);
    return current;
}

namespace {

// How many ancestors each style has, settled from the root down and cutting as it goes.
class ChainCutter {
public:
    ChainCutter(const QList<qv::Ref<QVStyle>>& styles, QVStyle* defaultParagraphStyle, QVStyle* defaultTextStyle, qsizetype limit)
        : m_defaultParagraphStyle(defaultParagraphStyle)
        , m_defaultTextStyle(defaultTextStyle)
        , m_limit(limit)
    {
        m_cuttable.reserve(styles.size());
        for (const qv::Ref<QVStyle>& style : styles)
            m_cuttable.insert(style.ptr());
        m_depths.reserve(styles.size());
    }

    void settle(QVStyle& start)
    {
        // Up to the first style already settled, marking the way so that a loop shows itself.
        QVarLengthArray<QVStyle*, 128> path;
        QVStyle* above = &start;
        while (above && !m_depths.contains(above)) {
            m_depths.insert(above, Unsettled);
            path.append(above);
            above = above->parentStyle().get();
        }
        // A loop (only links made before the read could form one) is opened above its last style.
        if (above && m_depths.value(above) == Unsettled && m_cuttable.contains(path.last()))
            path.last()->setParentStyle(nullptr);
        for (qsizetype i = path.size() - 1; i >= 0; --i) {
            QVStyle& style = *path[i];
            const auto parentDepth = style.parentStyle() ? m_depths.constFind(style.parentStyle().get()) : m_depths.constEnd();
            qsizetype depth = parentDepth == m_depths.constEnd() || *parentDepth == Unsettled ? 0 : *parentDepth + 1;
            if (depth > m_limit && m_cuttable.contains(&style))
                depth = cut(style);
            m_depths.insert(&style, depth);
        }
    }

    qsizetype cuts() const { return m_cuts; }

private:
    static constexpr qsizetype Unsettled = -1;

    // Puts the style under its family's default style, or under none: its new depth.
    qsizetype cut(QVStyle& style)
    {
        ++m_cuts;
        QVStyle* fallback = style.isParagraphStyle() ? m_defaultParagraphStyle : style.isTextStyle() ? m_defaultTextStyle
                                                                                                     : nullptr;
        // A default style is settled before the rest, so once settled it lies below none of the styles
        // still to settle.
        const auto fallbackDepth = fallback ? m_depths.constFind(fallback) : m_depths.constEnd();
        if (fallback != &style && fallbackDepth != m_depths.constEnd() && *fallbackDepth != Unsettled && *fallbackDepth < m_limit) {
            style.setParentStyle(qv::RefPtr<QVStyle>(fallback));
            return *fallbackDepth + 1;
        }
        style.setParentStyle(nullptr);
        return 0;
    }

    QVStyle* m_defaultParagraphStyle;
    QVStyle* m_defaultTextStyle;
    qsizetype m_limit;
    QSet<const QVStyle*> m_cuttable;
    QHash<const QVStyle*, qsizetype> m_depths;
    qsizetype m_cuts { 0 };
};

} // namespace

qsizetype boundParentChains(const QList<qv::Ref<QVStyle>>& styles, QVStyle* defaultParagraphStyle, QVStyle* defaultTextStyle, qsizetype limit)
{
    ChainCutter cutter(styles, defaultParagraphStyle, defaultTextStyle, limit);
    for (QVStyle* fallback : { defaultParagraphStyle, defaultTextStyle }) {
        if (fallback)
            cutter.settle(*fallback);
    }
    for (const qv::Ref<QVStyle>& style : styles)
        cutter.settle(*style);
    return cutter.cuts();
}

} // namespace OpenDocAdditions
