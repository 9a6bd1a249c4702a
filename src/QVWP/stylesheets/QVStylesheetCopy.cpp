// Deep copies of style sheets: every style, list style, page layout and font record is new, and links
// between styles point inside the copy.

#include "QVWP/stylesheets/QVStylesheet.h"

#include <QHash>

namespace {

// Copies styles once each and points their links at the copies; cycles of links are fine.
class StyleGraphCopier {
public:
    qv::Ref<QVStyle> copyOf(const QVStyle& style)
    {
        if (const auto found = m_copies.constFind(&style); found != m_copies.constEnd())
            return found.value();
        qv::Ref<QVStyle> copy = style.copy();
        m_copies.insert(&style, copy);
        copy->setParentStyle(copyOf(style.parentStyle()));
        copy->setNextStyle(copyOf(style.nextStyle()));
        copy->setTabStyle(copyOf(style.tabStyle()));
        return copy;
    }

    qv::RefPtr<QVStyle> copyOf(const qv::RefPtr<QVStyle>& style) { return style ? qv::RefPtr<QVStyle>(copyOf(*style)) : nullptr; }

private:
    QHash<const QVStyle*, qv::Ref<QVStyle>> m_copies;
};

} // namespace

qv::Ref<QVStylesheet> QVStylesheet::copy() const
{
    qv::Ref<QVStylesheet> sheet = qv::make<QVStylesheet>(m_fontTable ? qv::RefPtr<QVFontTable>(m_fontTable->copy()) : nullptr);
    sheet->m_displayName = m_displayName;
    sheet->m_properties = m_properties;

    StyleGraphCopier styles;
    for (const qv::Ref<QVStyle>& style : m_styles)
        sheet->m_styles.append(styles.copyOf(*style));
    for (const qv::Ref<QVGraphicStyle>& style : m_graphicStyles) {
        const qv::Ref<QVStyle> copy = styles.copyOf(*style);
        if (auto* graphic = dynamic_cast<QVGraphicStyle*>(copy.ptr()))
            sheet->m_graphicStyles.append(qv::Ref<QVGraphicStyle>(*graphic));
    }
    for (const qv::Ref<QVListStyle>& style : m_listStyles)
        sheet->m_listStyles.append(style->copy());
    for (const qv::Ref<QVPageLayout>& layout : m_pageLayoutStyles)
        sheet->m_pageLayoutStyles.append(layout->copy());
    return sheet;
}
