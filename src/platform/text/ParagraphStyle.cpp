/*
 * Builds, copies, compares and hashes the paragraph settings that text carries. A new style starts
 * from the shared default tab list; the mutable subclass then changes its own fields, and copy()
 * turns the result into a plain style that has no setters. Tab stops stay in ascending location
 * order: setTabStops sorts them, and addTabStop relies on that order for its binary search.
 * isEqual and hash must change together, since equal styles have to give equal hashes.
 */
#include "platform/text/ParagraphStyle.h"

#include <QHash>

#include <algorithm>
#include <typeinfo>

namespace qv {

// The four scalars set here have no initialiser in the class, so leaving one out would make its
// value indeterminate; without the last entry the tab list would start empty.
ParagraphStyle::ParagraphStyle()
    : m_alignment(TextAlignment::Natural)
    , m_tighteningFactorForTruncation(0.05f)
    , m_baseWritingDirection(WritingDirection::Natural)
    , m_lineBreakMode(LineBreakMode::ByWordWrapping)
    , m_tabStops(defaultTabStops())
{
}

Ref<ParagraphStyle> ParagraphStyle::defaultParagraphStyle()
{
    // Built once and shared by every caller, so a variation has to start from mutableCopy().
    static const Ref<ParagraphStyle> style = make<ParagraphStyle>();
    return style;
}

const TextTabList& ParagraphStyle::defaultTabStops()
{
    static const TextTabList tabs = [] {
        TextTabList list;
        for (int i = 1; i <= DefaultTabStopCount; ++i)
            list.append(TextTab::create(TextTab::Left, i * DefaultTabStopInterval));
        return list;
    }();
    return tabs;
}

// Shares this object instead of duplicating it, which works because the class has no setters. The
// mutable subclass must override this, or its later changes would show through the copy.
Ref<ParagraphStyle> ParagraphStyle::copy() const { return Ref<ParagraphStyle>(const_cast<ParagraphStyle&>(*this)); }

Ref<MutableParagraphStyle> ParagraphStyle::mutableCopy() const { return make<MutableParagraphStyle>(*this); }

bool ParagraphStyle::isEqual(const Object& other) const
{
    if (this == &other)
        return true;
    // Runs compare paragraph styles all the time, nearly all of these two exact types: told by the address
    // of their type's name, they spare the cast its walk up the class chain (and type_info's equality its
    // string compare when the types differ). Any other type, or a copy of these names, takes the cast.
    const char* type = typeid(other).name();
    // Both named types derive from ParagraphStyle, so the static cast is valid. Mutability is not
    // compared: a mutable style equals a plain one with the same fields.
    auto* o = type == typeid(ParagraphStyle).name() || type == typeid(MutableParagraphStyle).name()
        ? static_cast<const ParagraphStyle*>(&other)
        : dynamic_cast<const ParagraphStyle*>(&other);
    return o && m_alignment == o->m_alignment && m_lineSpacing == o->m_lineSpacing && m_paragraphSpacing == o->m_paragraphSpacing
        && m_paragraphSpacingBefore == o->m_paragraphSpacingBefore && m_headIndent == o->m_headIndent
        && m_tailIndent == o->m_tailIndent && m_firstLineHeadIndent == o->m_firstLineHeadIndent
        && m_minimumLineHeight == o->m_minimumLineHeight && m_maximumLineHeight == o->m_maximumLineHeight
        && m_lineHeightMultiple == o->m_lineHeightMultiple && m_defaultTabInterval == o->m_defaultTabInterval
        && m_hyphenationFactor == o->m_hyphenationFactor
        && m_tighteningFactorForTruncation == o->m_tighteningFactorForTruncation && m_headerLevel == o->m_headerLevel
        && m_baseWritingDirection == o->m_baseWritingDirection && m_lineBreakMode == o->m_lineBreakMode
        && tabStopsEqual(m_tabStops, o->m_tabStops) && sameObjects(m_textLists, o->m_textLists)
        && sameObjects(m_textBlocks, o->m_textBlocks);
}

// Leaves out the hyphenation factor, tightening factor and text blocks. Styles that differ only
// there share a hash, and isEqual tells them apart.
size_t ParagraphStyle::hash() const
{
    size_t seed = qHashMulti(0, m_alignment, m_lineSpacing, m_paragraphSpacing, m_paragraphSpacingBefore, m_headIndent,
        m_tailIndent, m_firstLineHeadIndent, m_minimumLineHeight, m_maximumLineHeight, m_lineHeightMultiple);
    seed = qHashMulti(seed, m_defaultTabInterval, m_headerLevel, m_baseWritingDirection, m_lineBreakMode, m_tabStops.size(),
        m_textLists.size());
    for (const auto& tab : m_tabStops)
        seed = qHashMulti(seed, tab->hash());
    for (const auto& list : m_textLists)
        seed = qHashMulti(seed, list->hash());
    return seed;
}

QString ParagraphStyle::description() const
{
    // Each arg() fills the lowest-numbered marker left, so the calls must keep this order. A
    // default style gives "alignment 4, indents 0/0/0" and ends in "12 tabs, 0 lists".
    return QStringLiteral("%1 alignment %2, indents %3/%4/%5, spacing %6/%7, line %8 (%9-%10 x%11), header %12, %13 tabs, %14 lists")
        .arg(className())
        .arg(m_alignment)
        .arg(m_firstLineHeadIndent)
        .arg(m_headIndent)
        .arg(m_tailIndent)
        .arg(m_paragraphSpacingBefore)
        .arg(m_paragraphSpacing)
        .arg(m_lineSpacing)
        .arg(m_minimumLineHeight)
        .arg(m_maximumLineHeight)
        .arg(m_lineHeightMultiple)
        .arg(m_headerLevel)
        .arg(m_tabStops.size())
        .arg(m_textLists.size());
}

void MutableParagraphStyle::setTabStops(TextTabList tabs)
{
    // The stable sort keeps tabs at one location in the order the caller gave them.
    std::stable_sort(tabs.begin(), tabs.end(), [](const Ref<TextTab>& a, const Ref<TextTab>& b) { return a->location() < b->location(); });
    m_tabStops = std::move(tabs);
}

void MutableParagraphStyle::addTabStop(const Ref<TextTab>& tab)
{
    // Finds the first tab strictly beyond the new location: with tabs at 28, 56 and 84, a new one
    // at 56 goes to index 2, just before 84.
    auto position = std::upper_bound(m_tabStops.begin(), m_tabStops.end(), tab->location(),
        [](double location, const Ref<TextTab>& t) { return location < t->location(); });
    m_tabStops.insert(position, tab);
}

void MutableParagraphStyle::removeTabStop(const TextTab& tab)
{
    for (qsizetype i = 0; i < m_tabStops.size(); ++i) {
        if (m_tabStops[i]->isEqual(tab)) {
            // Later equal tabs stay in the list, and with no match the list is unchanged.
            m_tabStops.removeAt(i);
            return;
        }
    }
}

// Makes a separate plain ParagraphStyle, so setters called on this object afterwards do not reach
// it.
Ref<ParagraphStyle> MutableParagraphStyle::copy() const { return make<ParagraphStyle>(static_cast<const ParagraphStyle&>(*this)); }

} // namespace qv
