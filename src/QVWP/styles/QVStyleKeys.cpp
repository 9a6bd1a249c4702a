// The keys of a style for key-value coding and observing: every setter notifies its key, and inspectors
// and bindings read and write styles by these names.

#include "QVWP/styles/QVStyle.h"

#include "platform/foundation/KeyValueCoding.h"

namespace {

qv::Value tabStopsValue(const QVStyle& style)
{
    qv::ValueArray tabs;
    for (const auto& tab : style.tabStops())
        tabs.append(tab);
    return tabs;
}

void setTabStopsValue(QVStyle& style, const qv::Value& value)
{
    qv::TextTabList tabs;
    for (const qv::Value& element : value.toArray()) {
        if (auto* tab = element.object<qv::TextTab>())
            tabs.append(*tab);
    }
    style.setTabStops(tabs);
}

// The underline parts are unsigned in the model and travel as signed integers.
template<quint64 (QVStyle::*Get)() const, void (QVStyle::*Set)(quint64)>
struct UnderlinePart {
    static qv::Value get(const QVStyle& style) { return qint64((style.*Get)()); }
    static void set(QVStyle& style, const qv::Value& value) { (style.*Set)(quint64(value.toInteger())); }
};

using Style = UnderlinePart<&QVStyle::underlineStyle, &QVStyle::setUnderlineStyle>;
using Pattern = UnderlinePart<&QVStyle::underlinePattern, &QVStyle::setUnderlinePattern>;
using Mask = UnderlinePart<&QVStyle::underlineMask, &QVStyle::setUnderlineMask>;

} // namespace

const qv::KeyTable& QVStyle::keyTable() const
{
    static const qv::KeyTable table = qv::KeyTableBuilder<QVStyle>(Object::keyTable())
        .property(QStringLiteral("styleName"), &QVStyle::styleName, &QVStyle::setStyleName)
        .property(QStringLiteral("displayName"), &QVStyle::displayName, &QVStyle::setDisplayName)
        .property(QStringLiteral("styleType"), &QVStyle::styleType, &QVStyle::setStyleType)
        .property(QStringLiteral("isDefaultStyle"), &QVStyle::isDefaultStyle, &QVStyle::setIsDefaultStyle)
        .property(QStringLiteral("isAutomaticStyle"), &QVStyle::isAutomaticStyle, &QVStyle::setIsAutomaticStyle)
        .property(QStringLiteral("parentStyle"), &QVStyle::parentStyle, &QVStyle::setParentStyle)
        .property(QStringLiteral("nextStyle"), &QVStyle::nextStyle, &QVStyle::setNextStyle)
        .property(QStringLiteral("tabStyle"), &QVStyle::tabStyle, &QVStyle::setTabStyle)
        .property(QStringLiteral("alignment"), &QVStyle::alignment, &QVStyle::setAlignment)
        .property(QStringLiteral("lineSpacing"), &QVStyle::lineSpacing, &QVStyle::setLineSpacing)
        .property(QStringLiteral("paragraphSpacingBefore"), &QVStyle::paragraphSpacingBefore, &QVStyle::setParagraphSpacingBefore)
        .property(QStringLiteral("paragraphSpacing"), &QVStyle::paragraphSpacing, &QVStyle::setParagraphSpacing)
        .property(QStringLiteral("headIndent"), &QVStyle::headIndent, &QVStyle::setHeadIndent)
        .property(QStringLiteral("tailIndent"), &QVStyle::tailIndent, &QVStyle::setTailIndent)
        .property(QStringLiteral("firstLineHeadIndent"), &QVStyle::firstLineHeadIndent, &QVStyle::setFirstLineHeadIndent)
        .property(QStringLiteral("minimumLineHeight"), &QVStyle::minimumLineHeight, &QVStyle::setMinimumLineHeight)
        .property(QStringLiteral("maximumLineHeight"), &QVStyle::maximumLineHeight, &QVStyle::setMaximumLineHeight)
        .property(QStringLiteral("defaultTabInterval"), &QVStyle::defaultTabInterval, &QVStyle::setDefaultTabInterval)
        .property(QStringLiteral("lineHeightMultiple"), &QVStyle::lineHeightMultiple, &QVStyle::setLineHeightMultiple)
        .property(QStringLiteral("hyphenationFactor"), &QVStyle::hyphenationFactor, &QVStyle::setHyphenationFactor)
        .property(QStringLiteral("headerLevel"), &QVStyle::headerLevel, &QVStyle::setHeaderLevel)
        .property(QStringLiteral("outlineLevel"), &QVStyle::outlineLevel, &QVStyle::setOutlineLevel)
        .affectedBy(QStringLiteral("outlineLevel"), { QStringLiteral("headerLevel") })
        .property(QStringLiteral("tighteningFactor"), &QVStyle::tighteningFactor, &QVStyle::setTighteningFactor)
        .property(QStringLiteral("pageBreakBefore"), &QVStyle::pageBreakBefore, &QVStyle::setPageBreakBefore)
        .property(QStringLiteral("pageBreakAfter"), &QVStyle::pageBreakAfter, &QVStyle::setPageBreakAfter)
        .property(QStringLiteral("keepWithNext"), &QVStyle::keepWithNext, &QVStyle::setKeepWithNext)
        .property(QStringLiteral("avoidsWidowsAndOrphans"), &QVStyle::avoidsWidowsAndOrphans, &QVStyle::setAvoidsWidowsAndOrphans)
        .property(QStringLiteral("tabStops"), &tabStopsValue, &setTabStopsValue)
        .property(QStringLiteral("baseWritingDirection"), &QVStyle::baseWritingDirection, &QVStyle::setBaseWritingDirection)
        .property(QStringLiteral("paginationStyle"), &QVStyle::paginationStyle, &QVStyle::setPaginationStyle)
        .property(QStringLiteral("font"), &QVStyle::font, &QVStyle::setFont)
        .property(QStringLiteral("fontSize"), &QVStyle::fontSize, &QVStyle::setFontSize)
        .property(QStringLiteral("hasBoldFontWeight"), &QVStyle::hasBoldFontWeight, &QVStyle::setHasBoldFontWeight)
        .property(QStringLiteral("hasItalicFontStyle"), &QVStyle::hasItalicFontStyle, &QVStyle::setHasItalicFontStyle)
        .property(QStringLiteral("underlineStyle"), &Style::get, &Style::set)
        .property(QStringLiteral("underlinePattern"), &Pattern::get, &Pattern::set)
        .property(QStringLiteral("underlineMask"), &Mask::get, &Mask::set)
        .property(QStringLiteral("underlineColor"), &QVStyle::underlineColor, &QVStyle::setUnderlineColor)
        .property(QStringLiteral("foregroundColor"), &QVStyle::foregroundColor, &QVStyle::setForegroundColor)
        .property(QStringLiteral("textTransform"), &QVStyle::textTransform, &QVStyle::setTextTransform)
        .readOnly(QStringLiteral("textDefinition"), &QVStyle::textDefinition)
        .build();
    return table;
}
