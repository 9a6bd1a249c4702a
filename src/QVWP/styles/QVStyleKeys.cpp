// The keys of a style for key-value coding and observing: every setter notifies its key, and inspectors
// and bindings read and write styles by these names.

#include "QVWP/styles/QVStyle.h"

#include "platform/foundation/KeyValueCoding.h"

namespace {

// Wraps the tabs one by one, in order, as the list type itself is not what travels under the key.
// A style without tabs gives an empty array, not a null value.
qv::Value tabStopsValue(const QVStyle& style)
{
    qv::ValueArray tabs;
    for (const auto& tab : style.tabStops())
        tabs.append(tab);
    return tabs;
}

// Replaces the whole list rather than merging into it. Elements that do not hold a tab are
// skipped, so an array of tab, string, tab sets two tabs, and an array with no tabs in it sets an
// empty list.
void setTabStopsValue(QVStyle& style, const qv::Value& value)
{
    qv::TextTabList tabs;
    for (const qv::Value& element : value.toArray()) {
        if (auto* tab = element.object<qv::TextTab>())
            tabs.append(*tab);
    }
    // Called once, after the list is complete, so observers are not notified for each tab along
    // the way.
    style.setTabStops(tabs);
}

// The underline parts are unsigned in the model and travel as signed integers.
template<quint64 (QVStyle::*Get)() const, void (QVStyle::*Set)(quint64)>
struct UnderlinePart {
    // The cast keeps the bit pattern: a value with the top bit set, such as 0xFFFFFFFFFFFFFFFF, is
    // handed out as -1.
    static qv::Value get(const QVStyle& style) { return qint64((style.*Get)()); }
    // Reverses the cast in get, so -1 becomes 0xFFFFFFFFFFFFFFFF again and a value read through
    // get can be written back unchanged. Negative input is therefore not rejected here.
    static void set(QVStyle& style, const qv::Value& value) { (style.*Set)(quint64(value.toInteger())); }
};

using Style = UnderlinePart<&QVStyle::underlineStyle, &QVStyle::setUnderlineStyle>;
using Pattern = UnderlinePart<&QVStyle::underlinePattern, &QVStyle::setUnderlinePattern>;
using Mask = UnderlinePart<&QVStyle::underlineMask, &QVStyle::setUnderlineMask>;

} // namespace

// The table is built on the first call and then shared by all styles, so it may hold only
// accessors, never anything taken from the particular style that happened to ask first. Reads by
// key go through the getters and can return an inherited value; use definesProperty to learn
// whether the style sets it itself. A new property needs its Key constant, its accessors and an
// entry here before it can be reached by name.
const qv::KeyTable& QVStyle::keyTable() const
{
    // Object::keyTable() supplies the base class's keys to build on. It must stay qualified: a
    // plain keyTable() call would re-enter this function while the static is still being
    // initialized. Tab stops and the underline parts use the adapters above because their model
    // types differ from what travels under the key. The affectedBy entry makes a change of
    // headerLevel count as a change of outlineLevel too, but not the other way round.
    // textDefinition has no setter, so it can be read by key but not written.
    static const qv::KeyTable table = qv::KeyTableBuilder<QVStyle>(Object::keyTable())
                                          .property(Key::styleName, &QVStyle::styleName, &QVStyle::setStyleName)
                                          .property(Key::displayName, &QVStyle::displayName, &QVStyle::setDisplayName)
                                          .property(Key::styleType, &QVStyle::styleType, &QVStyle::setStyleType)
                                          .property(Key::isDefaultStyle, &QVStyle::isDefaultStyle, &QVStyle::setIsDefaultStyle)
                                          .property(Key::isAutomaticStyle, &QVStyle::isAutomaticStyle, &QVStyle::setIsAutomaticStyle)
                                          .property(Key::parentStyle, &QVStyle::parentStyle, &QVStyle::setParentStyle)
                                          .property(Key::nextStyle, &QVStyle::nextStyle, &QVStyle::setNextStyle)
                                          .property(Key::tabStyle, &QVStyle::tabStyle, &QVStyle::setTabStyle)
                                          .property(Key::alignment, &QVStyle::alignment, &QVStyle::setAlignment)
                                          .property(Key::lineSpacing, &QVStyle::lineSpacing, &QVStyle::setLineSpacing)
                                          .property(Key::paragraphSpacingBefore, &QVStyle::paragraphSpacingBefore, &QVStyle::setParagraphSpacingBefore)
                                          .property(Key::paragraphSpacing, &QVStyle::paragraphSpacing, &QVStyle::setParagraphSpacing)
                                          .property(Key::headIndent, &QVStyle::headIndent, &QVStyle::setHeadIndent)
                                          .property(Key::tailIndent, &QVStyle::tailIndent, &QVStyle::setTailIndent)
                                          .property(Key::firstLineHeadIndent, &QVStyle::firstLineHeadIndent, &QVStyle::setFirstLineHeadIndent)
                                          .property(Key::minimumLineHeight, &QVStyle::minimumLineHeight, &QVStyle::setMinimumLineHeight)
                                          .property(Key::maximumLineHeight, &QVStyle::maximumLineHeight, &QVStyle::setMaximumLineHeight)
                                          .property(Key::defaultTabInterval, &QVStyle::defaultTabInterval, &QVStyle::setDefaultTabInterval)
                                          .property(Key::lineHeightMultiple, &QVStyle::lineHeightMultiple, &QVStyle::setLineHeightMultiple)
                                          .property(Key::hyphenationFactor, &QVStyle::hyphenationFactor, &QVStyle::setHyphenationFactor)
                                          .property(Key::headerLevel, &QVStyle::headerLevel, &QVStyle::setHeaderLevel)
                                          .property(Key::outlineLevel, &QVStyle::outlineLevel, &QVStyle::setOutlineLevel)
                                          .affectedBy(Key::outlineLevel, { Key::headerLevel })
                                          .property(Key::tighteningFactor, &QVStyle::tighteningFactor, &QVStyle::setTighteningFactor)
                                          .property(Key::pageBreakBefore, &QVStyle::pageBreakBefore, &QVStyle::setPageBreakBefore)
                                          .property(Key::pageBreakAfter, &QVStyle::pageBreakAfter, &QVStyle::setPageBreakAfter)
                                          .property(Key::keepWithNext, &QVStyle::keepWithNext, &QVStyle::setKeepWithNext)
                                          .property(Key::avoidsWidowsAndOrphans, &QVStyle::avoidsWidowsAndOrphans, &QVStyle::setAvoidsWidowsAndOrphans)
                                          .property(Key::tabStops, &tabStopsValue, &setTabStopsValue)
                                          .property(Key::baseWritingDirection, &QVStyle::baseWritingDirection, &QVStyle::setBaseWritingDirection)
                                          .property(Key::paginationStyle, &QVStyle::paginationStyle, &QVStyle::setPaginationStyle)
                                          .property(Key::font, &QVStyle::font, &QVStyle::setFont)
                                          .property(Key::fontSize, &QVStyle::fontSize, &QVStyle::setFontSize)
                                          .property(Key::hasBoldFontWeight, &QVStyle::hasBoldFontWeight, &QVStyle::setHasBoldFontWeight)
                                          .property(Key::hasItalicFontStyle, &QVStyle::hasItalicFontStyle, &QVStyle::setHasItalicFontStyle)
                                          .property(Key::underlineStyle, &Style::get, &Style::set)
                                          .property(Key::underlinePattern, &Pattern::get, &Pattern::set)
                                          .property(Key::underlineMask, &Mask::get, &Mask::set)
                                          .property(Key::underlineColor, &QVStyle::underlineColor, &QVStyle::setUnderlineColor)
                                          .property(Key::foregroundColor, &QVStyle::foregroundColor, &QVStyle::setForegroundColor)
                                          .property(Key::textTransform, &QVStyle::textTransform, &QVStyle::setTextTransform)
                                          .readOnly(Key::textDefinition, &QVStyle::textDefinition)
                                          .build();
    // The reference stays valid after the call because the table has static storage; callers need
    // not copy it.
    return table;
}
