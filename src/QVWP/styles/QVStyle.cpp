/*
 * Resolves, stores and compares the formatting of styles that inherit from a parent. Formatting
 * setters run inside changeValue, which surrounds the write with notices, and mark a bit in
 * m_defines; getters of inherited values walk the m_parentStyle chain to the nearest style with
 * that bit. When no level has it, paragraph record values and the text transform come from the
 * farthest ancestor, the others from a fixed default. Paragraph numbers live in m_paragraphStyle,
 * booleans in m_flags, and the three underline parts share one integer. Copying and the partial
 * resets write some fields directly, so no notice goes out for those.
 */
#include "QVWP/styles/QVStyle.h"

#include "QVWP/styles/QVLineSpacing.h"
#include "QVWP/styles/QVStyleName.h"
#include "QVWP/styles/QVStyleStrings.h"

#include "platform/text/FontManager.h"
#include "platform/text/TextTab.h"

namespace {

// Indexed by Property, so the rows must keep the order of that enum. Two swapped rows would make
// setters notify observers of the wrong key, and a missing one would leave the last property
// without a name.
const QString propertyNames[QVStyle::PropertyCount] = {
    QVStyle::Key::alignment,
    QVStyle::Key::lineSpacing,
    QVStyle::Key::paragraphSpacingBefore,
    QVStyle::Key::paragraphSpacing,
    QVStyle::Key::headIndent,
    QVStyle::Key::tailIndent,
    QVStyle::Key::firstLineHeadIndent,
    QVStyle::Key::minimumLineHeight,
    QVStyle::Key::maximumLineHeight,
    QVStyle::Key::defaultTabInterval,
    QVStyle::Key::lineHeightMultiple,
    QVStyle::Key::hyphenationFactor,
    QVStyle::Key::headerLevel,
    QVStyle::Key::tighteningFactor,
    QVStyle::Key::pageBreakBefore,
    QVStyle::Key::pageBreakAfter,
    QVStyle::Key::keepWithNext,
    QVStyle::Key::avoidsWidowsAndOrphans,
    QVStyle::Key::tabStops,
    QVStyle::Key::baseWritingDirection,
    QVStyle::Key::paginationStyle,
    QVStyle::Key::font,
    QVStyle::Key::fontSize,
    QVStyle::Key::hasBoldFontWeight,
    QVStyle::Key::hasItalicFontStyle,
    QVStyle::Key::underlineStyle,
    QVStyle::Key::underlinePattern,
    QVStyle::Key::underlineMask,
    QVStyle::Key::underlineColor,
    QVStyle::Key::foregroundColor,
    QVStyle::Key::textTransform,
};

constexpr double defaultFontSize = 12.0;
constexpr double styleDefaultTabInterval = 36.0;
constexpr qint64 bodyTextOutlineLevel = 10;

bool fontHasTrait(const qv::Font& font, quint64 trait)
{
    return qv::FontManager::sharedFontManager().traitsOfFont(font) & trait;
}

} // namespace

QVStyle::QVStyle()
{
    // The paragraph setters store into this record, so a new style needs it before the first of
    // them runs.
    resetParagraphStyle();
}

QVStyle::~QVStyle()
{
    // A parent that only this style holds goes with it. Its own parent is taken from it first, so a long
    // chain goes in this loop rather than one nested destructor per level.
    qv::RefPtr<QVStyle> parent = std::move(m_parentStyle);
    // A count of 1 means that the local variable holds the last reference. A higher count ends the
    // loop, because somebody else still uses that ancestor and its link upwards must stay.
    while (parent && parent->refCount() == 1) {
        qv::RefPtr<QVStyle> above = std::move(parent->m_parentStyle);
        // This assignment destroys the old parent. Its own link was moved out just before, so its
        // destructor has no ancestor left to release and does not nest.
        parent = std::move(above);
    }
}

qv::Ref<QVStyle> QVStyle::makeEmpty() const
{
    return qv::make<QVStyle>();
}

// The body is visible in this source file only, and each lambda makes its own instantiation, so
// setters that use it have to be defined here.
template<typename F>
void QVStyle::changeValue(const QString& key, F&& change)
{
    changeValueForKey(key, std::forward<F>(change));
}

QString QVStyle::propertyName(Property property)
{
    // A number outside the enum's range, PropertyCount included, gives a null string instead of a
    // read past the table.
    return property >= 0 && property < PropertyCount ? propertyNames[property] : QString();
}

// MARK: Fresh and default styles

qv::Ref<QVStyle> QVStyle::defaultParagraphStyle()
{
    auto style = qv::make<QVStyle>();
    style->resetToDefaultProperties();
    const QString displayName = QVStyleStrings::localized("Default Style");
    style->setDisplayName(displayName);
    // The internal name is made from the localised display name, so it can differ with the
    // language in use.
    style->setStyleName(QVStyleName::styleNameForDisplayName(displayName));
    style->setIsDefaultStyle(true);
    return style;
}

void QVStyle::resetParagraphStyle()
{
    // The shared default is copied because the setters later change this record in place. The
    // defines bits are not touched, so a property defined before stays defined and now reads the
    // fresh value.
    auto record = qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
    record->setTabStops({});
    record->setDefaultTabInterval(styleDefaultTabInterval);
    m_paragraphStyle = record;
}

void QVStyle::resetToDefaultProperties()
{
    setFont(defaultFont());
    // From here on the size no longer follows the font: fontSize() looks at the FontSize bit
    // before it asks the font.
    setFontSize(defaultFontSize);
    setHasBoldFontWeight(false);
    setHasItalicFontStyle(false);
    // Null counts as a value here. The bit gets set, so the style stops inheriting its parent's
    // colour.
    setForegroundColor(nullptr);
    setUnderlineStyle(0);
    setUnderlineColor(nullptr);
    // Defines the numbers of the record as they stand. The page break bits are in the mask too,
    // but their flags are only written by the setters below.
    m_defines |= ParagraphDefaultsMask;
    setKeepWithNext(false);
    setAvoidsWidowsAndOrphans(false);
    setPageBreakBefore(false);
    setPageBreakAfter(false);
    setPaginationStyle(PaginateNone);
    setTextTransform(TransformNone);
}

void QVStyle::ensureDefaultProperties()
{
    // These tests read only the style's own bits. A value that merely comes from a parent does not
    // count as present, so the default is written and hides it.
    if (!definesFont())
        setFont(defaultFont());
    if (!definesFontSize())
        setFontSize(defaultFontSize);
    if (!definesHasBoldFontWeight())
        setHasBoldFontWeight(false);
    if (!definesHasItalicFontStyle())
        setHasItalicFontStyle(false);
    if (!definesForegroundColor())
        setForegroundColor(nullptr);
    if (!definesUnderlineStyle())
        setUnderlineStyle(0);
    if (!definesUnderlineColor())
        setUnderlineColor(nullptr);
    if (!definesTextTransform())
        setTextTransform(TransformNone);
    if (!definesKeepWithNext())
        setKeepWithNext(false);
    if (!definesAvoidsWidowsAndOrphans())
        setAvoidsWidowsAndOrphans(false);
    if (!definesPaginationStyle())
        setPaginationStyle(PaginateNone);
    // ORing leaves bits outside the mask alone: a defines word of 0x100000 becomes 0x14ffff.
    m_defines |= ParagraphDefaultsMask;
}

void QVStyle::resetCharacterStyle()
{
    setFlag(BoldFlag, false);
    setFlag(ItalicFlag, false);
    // Clears bits 22 to 29 and relies on these properties being neighbours in the enum; a new one
    // placed between them would be cleared as well. Size, underline and colours stay in their
    // fields, but the getters no longer look at them.
    for (int bit = FontSize; bit <= ForegroundColor; ++bit)
        m_defines &= ~(1u << bit);
}

qv::Ref<qv::Font> QVStyle::defaultFont()
{
    return qv::Font::userFontOfSize(defaultFontSize);
}

// MARK: Copy, equality, ancestry

qv::Ref<QVStyle> QVStyle::copy() const
{
    auto style = makeEmpty();
    style->setStyleName(m_styleName);
    style->setDisplayName(m_displayName);
    style->setParentStyle(m_parentStyle);
    style->setStyleType(m_styleType);
    style->setNextStyle(m_nextStyle);
    style->setTabStyle(m_tabStyle);
    // Copied field by field, since a setter would also set the property's bit and the copy would
    // then define what the original only inherits.
    style->m_font = m_font;
    style->m_fontSize = m_fontSize;
    style->m_foregroundColor = m_foregroundColor;
    style->m_underlineColor = m_underlineColor;
    style->m_underlineStyleAttribute = m_underlineStyleAttribute;
    style->m_textTransform = m_textTransform;
    style->m_flags = m_flags;
    style->m_isDefaultStyle = m_isDefaultStyle;
    style->m_isAutomaticStyle = m_isAutomaticStyle;
    style->m_paginationStyle = m_paginationStyle;
    style->m_defines = m_defines;
    // The setters change the record in place, so a shared one would let an edit of the copy alter
    // the original. A missing record stays missing.
    style->m_paragraphStyle = m_paragraphStyle ? qv::RefPtr<qv::MutableParagraphStyle>(m_paragraphStyle->mutableCopy()) : nullptr;
    style->m_properties = m_properties;
    return style;
}

bool QVStyle::isEqualToStyle(const QVStyle* other) const
{
    // Two styles are equal when they and their ancestors, level by level, are.
    const QVStyle* mine = this;
    for (; mine && other; mine = mine->m_parentStyle.get(), other = other->m_parentStyle.get()) {
        if (!mine->isEqualAtItsLevel(*other))
            return false;
    }
    // With a null argument the loop never runs, `mine` is still this style, and the answer is
    // false.
    return !mine && !other;
}

bool QVStyle::isEqualAtItsLevel(const QVStyle& other) const
{
    if (m_defines != other.m_defines)
        return false;
    // A style without a name is equal to nothing, not even to itself.
    if (m_styleName.isNull() || other.m_styleName.isNull() || m_styleName != other.m_styleName)
        return false;
    const QString name = displayName();
    const QString otherName = other.displayName();
    if (name.isNull() || otherName.isNull() || name != otherName)
        return false;
    if (!m_parentStyle != !other.m_parentStyle)
        return false;
    if (m_styleType != other.m_styleType)
        return false;
    if (m_styleType == ParagraphType && !matchesAttributes(other.attributes()))
        return false;
    // The value of pageBreakAfter is left out on purpose; whether it is defined counted above.
    return pageBreakBefore() == other.pageBreakBefore()
        && keepWithNext() == other.keepWithNext()
        && avoidsWidowsAndOrphans() == other.avoidsWidowsAndOrphans()
        && textTransform() == other.textTransform()
        && paginationStyle() == other.paginationStyle();
}

bool QVStyle::isDescendantOfStyle(const QVStyle* style) const
{
    // The walk starts at the parent, so a style is not its own descendant. A null argument gives
    // false, because the loop ends before null is compared.
    for (const QVStyle* ancestor = m_parentStyle.get(); ancestor; ancestor = ancestor->m_parentStyle.get()) {
        if (ancestor == style)
            return true;
    }
    return false;
}

QString QVStyle::description() const
{
    QString name;
    if (m_isDefaultStyle) {
        switch (m_styleType) {
        case ParagraphType: name = QStringLiteral("default-paragraph-style"); break;
        case TextType: name = QStringLiteral("default-text-style"); break;
        default: name = QStringLiteral("unknown"); break;
        }
    } else {
        name = m_styleName;
    }
    return QStringLiteral("%1 %2").arg(Object::description(), name);
}

// MARK: Plain accessors

void QVStyle::setStyleName(const QString& name)
{
    changeValue(Key::styleName, [&] { m_styleName = name; });
}

QString QVStyle::displayName() const
{
    // Tests for null, not for empty: a display name set to an empty, non-null string is returned
    // as it is.
    return m_displayName.isNull() ? m_styleName : m_displayName;
}

void QVStyle::setDisplayName(const QString& name)
{
    changeValue(Key::displayName, [&] { m_displayName = name; });
}

void QVStyle::setParentStyle(const qv::RefPtr<QVStyle>& style)
{
    // The caller must keep the chain free of cycles. The walks stop at a null parent or a defining
    // style, so with this style or one of its descendants as parent they could run forever.
    changeValue(Key::parentStyle, [&] { m_parentStyle = style; });
}

void QVStyle::setNextStyle(const qv::RefPtr<QVStyle>& style)
{
    changeValue(Key::nextStyle, [&] { m_nextStyle = style; });
}

void QVStyle::setTabStyle(const qv::RefPtr<QVStyle>& style)
{
    changeValue(Key::tabStyle, [&] { m_tabStyle = style; });
}

void QVStyle::setStyleType(qint64 type)
{
    changeValue(Key::styleType, [&] { m_styleType = type; });
}

void QVStyle::setIsDefaultStyle(bool value)
{
    changeValue(Key::isDefaultStyle, [&] { m_isDefaultStyle = value; });
}

void QVStyle::setIsAutomaticStyle(bool value)
{
    changeValue(Key::isAutomaticStyle, [&] { m_isAutomaticStyle = value; });
}

void QVStyle::setObject(const qv::Value& value, const QString& key)
{
    // Sends no notice and touches no defines bit, unlike the formatting setters.
    m_properties.insert(key, value);
}

qv::Value QVStyle::objectForKey(const QString& key) const
{
    return m_properties.value(key);
}

void QVStyle::removeObjectForKey(const QString& key)
{
    m_properties.remove(key);
}

// MARK: Inheritance

const QVStyle* QVStyle::definingStyle(Property property) const
{
    for (const QVStyle* style = this; style; style = style->m_parentStyle.get()) {
        if (style->definesProperty(property))
            return style;
    }
    // Null leaves the default to the caller: flagValue makes it false, paginationStyle makes it
    // PaginateNone, font makes it no font.
    return nullptr;
}

const QVStyle& QVStyle::paragraphSource(Property property) const
{
    const QVStyle* style = this;
    // Stops at the last style instead of running off the chain, so there is always a style to
    // return. With no definition anywhere, the root's record still answers, such as 36 for the tab
    // interval of a fresh root.
    while (!style->definesProperty(property) && style->m_parentStyle)
        style = style->m_parentStyle.get();
    return *style;
}

template<typename T>
T QVStyle::paragraphValue(Property property, T (qv::ParagraphStyle::*getter)() const) const
{
    const QVStyle& source = paragraphSource(property);
    // A source without a record gives a zero value; the search does not go on to its parent.
    return source.m_paragraphStyle ? ((*source.m_paragraphStyle).*getter)() : T {};
}

template<typename T>
void QVStyle::setParagraphValue(Property property, void (qv::MutableParagraphStyle::*setter)(T), T value)
{
    // Value and bit change between the same two notices. Were the bit set after the closing one,
    // an observer that reads the property there could still get the parent's value.
    changeValue(propertyName(property), [&] {
        if (m_paragraphStyle)
            ((*m_paragraphStyle).*setter)(value);
        define(property);
    });
}

bool QVStyle::flagValue(Property property, Flag which) const
{
    const QVStyle* source = definingStyle(property);
    // A flag counts only together with its defines bit, so a flag left set in a style that does
    // not define the property is ignored.
    return source && source->flag(which);
}

void QVStyle::setFlagValue(Property property, Flag which, bool value)
{
    changeValue(propertyName(property), [&] {
        setFlag(which, value);
        define(property);
    });
}

// MARK: Paragraph properties

qv::TextTabList QVStyle::tabStops() const
{
    const QVStyle& source = paragraphSource(TabStops);
    return source.m_paragraphStyle ? source.m_paragraphStyle->tabStops() : qv::TextTabList();
}

void QVStyle::setTabStops(const qv::TextTabList& tabStops) { setParagraphValue<qv::TextTabList>(TabStops, &qv::MutableParagraphStyle::setTabStops, tabStops); }

void QVStyle::addTabStop(const qv::Ref<qv::TextTab>& tab)
{
    // Works on the style's own record, not on the effective list. Once the bit is set, the getter
    // reads this record and the parent's stops are no longer seen.
    changeValue(propertyName(TabStops), [&] {
        if (m_paragraphStyle)
            m_paragraphStyle->addTabStop(tab);
        define(TabStops);
    });
}

void QVStyle::updateTabStopsDefinition()
{
    // The parent's effective stops are compared, which may come from further up the chain. Without
    // a parent there is nothing to fall back on, so the definition stays.
    if (!definesTabStops() || !m_parentStyle || !qv::tabStopsEqual(m_parentStyle->tabStops(), tabStops()))
        return;
    // Only the bit goes. The record keeps its stops, and the effective list is equal before and
    // after, since the parent's now answers.
    changeValue(propertyName(TabStops), [&] { m_defines &= ~(1u << TabStops); });
}

void QVStyle::removeTabStop(const qv::TextTab& tab)
{
    // The bit is set even when the record holds no such tab, so the call by itself ends the
    // inheritance of tab stops.
    changeValue(propertyName(TabStops), [&] {
        if (m_paragraphStyle)
            m_paragraphStyle->removeTabStop(tab);
        define(TabStops);
    });
}

// In the pairs below the getter reads through the chain, while the setter writes to this style's
// record alone. The record's method fixes the type T, and the value passed has to be of exactly
// that type.
qint64 QVStyle::alignment() const { return paragraphValue(Alignment, &qv::ParagraphStyle::alignment); }
void QVStyle::setAlignment(qint64 value) { setParagraphValue(Alignment, &qv::MutableParagraphStyle::setAlignment, value); }
double QVStyle::lineSpacing() const { return paragraphValue(LineSpacing, &qv::ParagraphStyle::lineSpacing); }
void QVStyle::setLineSpacing(double value) { setParagraphValue(LineSpacing, &qv::MutableParagraphStyle::setLineSpacing, value); }
double QVStyle::paragraphSpacingBefore() const { return paragraphValue(ParagraphSpacingBefore, &qv::ParagraphStyle::paragraphSpacingBefore); }
void QVStyle::setParagraphSpacingBefore(double value) { setParagraphValue(ParagraphSpacingBefore, &qv::MutableParagraphStyle::setParagraphSpacingBefore, value); }
double QVStyle::paragraphSpacing() const { return paragraphValue(ParagraphSpacing, &qv::ParagraphStyle::paragraphSpacing); }
void QVStyle::setParagraphSpacing(double value) { setParagraphValue(ParagraphSpacing, &qv::MutableParagraphStyle::setParagraphSpacing, value); }
double QVStyle::headIndent() const { return paragraphValue(HeadIndent, &qv::ParagraphStyle::headIndent); }
void QVStyle::setHeadIndent(double value) { setParagraphValue(HeadIndent, &qv::MutableParagraphStyle::setHeadIndent, value); }
double QVStyle::tailIndent() const { return paragraphValue(TailIndent, &qv::ParagraphStyle::tailIndent); }
void QVStyle::setTailIndent(double value) { setParagraphValue(TailIndent, &qv::MutableParagraphStyle::setTailIndent, value); }
double QVStyle::firstLineHeadIndent() const { return paragraphValue(FirstLineHeadIndent, &qv::ParagraphStyle::firstLineHeadIndent); }
void QVStyle::setFirstLineHeadIndent(double value) { setParagraphValue(FirstLineHeadIndent, &qv::MutableParagraphStyle::setFirstLineHeadIndent, value); }
double QVStyle::minimumLineHeight() const { return paragraphValue(MinimumLineHeight, &qv::ParagraphStyle::minimumLineHeight); }
void QVStyle::setMinimumLineHeight(double value) { setParagraphValue(MinimumLineHeight, &qv::MutableParagraphStyle::setMinimumLineHeight, value); }
double QVStyle::maximumLineHeight() const { return paragraphValue(MaximumLineHeight, &qv::ParagraphStyle::maximumLineHeight); }
void QVStyle::setMaximumLineHeight(double value) { setParagraphValue(MaximumLineHeight, &qv::MutableParagraphStyle::setMaximumLineHeight, value); }
double QVStyle::defaultTabInterval() const { return paragraphValue(DefaultTabInterval, &qv::ParagraphStyle::defaultTabInterval); }
void QVStyle::setDefaultTabInterval(double value) { setParagraphValue(DefaultTabInterval, &qv::MutableParagraphStyle::setDefaultTabInterval, value); }
double QVStyle::lineHeightMultiple() const { return paragraphValue(LineHeightMultiple, &qv::ParagraphStyle::lineHeightMultiple); }
void QVStyle::setLineHeightMultiple(double value) { setParagraphValue(LineHeightMultiple, &qv::MutableParagraphStyle::setLineHeightMultiple, value); }
double QVStyle::hyphenationFactor() const { return paragraphValue(HyphenationFactor, &qv::ParagraphStyle::hyphenationFactor); }
// The cast makes the value's type agree with the record's float setter, without which T could not
// be deduced. A value such as 0.1 therefore reads back rounded to single precision.
void QVStyle::setHyphenationFactor(double value) { setParagraphValue(HyphenationFactor, &qv::MutableParagraphStyle::setHyphenationFactor, float(value)); }
double QVStyle::tighteningFactor() const { return paragraphValue(TighteningFactor, &qv::ParagraphStyle::tighteningFactorForTruncation); }
void QVStyle::setTighteningFactor(double value) { setParagraphValue(TighteningFactor, &qv::MutableParagraphStyle::setTighteningFactorForTruncation, float(value)); }
qint64 QVStyle::headerLevel() const { return paragraphValue(HeaderLevel, &qv::ParagraphStyle::headerLevel); }
void QVStyle::setHeaderLevel(qint64 value) { setParagraphValue(HeaderLevel, &qv::MutableParagraphStyle::setHeaderLevel, value); }
qint64 QVStyle::baseWritingDirection() const { return paragraphValue(BaseWritingDirection, &qv::ParagraphStyle::baseWritingDirection); }
void QVStyle::setBaseWritingDirection(qint64 value) { setParagraphValue(BaseWritingDirection, &qv::MutableParagraphStyle::setBaseWritingDirection, value); }

qint64 QVStyle::outlineLevel() const
{
    // Reads the style's own record whether or not the header level is defined, so unlike
    // headerLevel() it does not follow the parent. A missing record counts as 0 and gives 10.
    const qint64 level = m_paragraphStyle ? m_paragraphStyle->headerLevel() : 0;
    return level == 0 ? bodyTextOutlineLevel : level;
}

void QVStyle::setOutlineLevel(qint64 level)
{
    // Observers of "outlineLevel" hear it through "headerLevel", on which it depends (QVStyleKeys.cpp).
    setHeaderLevel(level == bodyTextOutlineLevel ? 0 : level);
}

int QVStyle::compareOutlineLevel(const QVStyle& other) const
{
    // Body text takes part as 10 and not as 0, so it ranks after the levels 1 to 9: a style of
    // level 2 compared with body text gives -1.
    const qint64 mine = outlineLevel();
    const qint64 theirs = other.outlineLevel();
    return mine < theirs ? -1 : (mine == theirs ? 0 : 1);
}

quint64 QVStyle::lineSpacingModeWithInfo(qv::Value* info) const
{
    // Each number is resolved on its own, so the multiple may come from one ancestor and the
    // heights from another.
    return QVLineSpacing::modeForValues({ lineHeightMultiple(), minimumLineHeight(), maximumLineHeight() }, info);
}

void QVStyle::setLineSpacingMode(quint64 mode, const qv::Value& info)
{
    const QVLineSpacing::Values values = QVLineSpacing::valuesForMode(mode, info);
    // All three are set, zeros included, so that no inherited number mixes with the new mode.
    // Exactly with 14 stores 0, 14 and 14, which lineSpacingModeWithInfo reads back as Exactly
    // with 14. Observers get three separate changes and can see a mixture in between.
    setLineHeightMultiple(values.lineHeightMultiple);
    setMinimumLineHeight(values.minimumLineHeight);
    setMaximumLineHeight(values.maximumLineHeight);
}

// MARK: Flags, pagination, transform

bool QVStyle::pageBreakBefore() const { return flagValue(PageBreakBefore, PageBreakBeforeFlag); }
void QVStyle::setPageBreakBefore(bool value) { setFlagValue(PageBreakBefore, PageBreakBeforeFlag, value); }
bool QVStyle::pageBreakAfter() const { return flagValue(PageBreakAfter, PageBreakAfterFlag); }
void QVStyle::setPageBreakAfter(bool value) { setFlagValue(PageBreakAfter, PageBreakAfterFlag, value); }
bool QVStyle::keepWithNext() const { return flagValue(KeepWithNext, KeepWithNextFlag); }
void QVStyle::setKeepWithNext(bool value) { setFlagValue(KeepWithNext, KeepWithNextFlag, value); }
bool QVStyle::avoidsWidowsAndOrphans() const { return flagValue(AvoidsWidowsAndOrphans, WidowsFlag); }
void QVStyle::setAvoidsWidowsAndOrphans(bool value) { setFlagValue(AvoidsWidowsAndOrphans, WidowsFlag, value); }

qint64 QVStyle::paginationStyle() const
{
    const QVStyle* source = definingStyle(PaginationStyle);
    return source ? source->m_paginationStyle : PaginateNone;
}

void QVStyle::setPaginationStyle(qint64 value)
{
    changeValue(propertyName(PaginationStyle), [&] {
        m_paginationStyle = value;
        define(PaginationStyle);
    });
}

qint64 QVStyle::proposedScreenplayPaginationStyle() const
{
    static const std::pair<const char*, qint64> names[] = {
        { "Scene Heading", PaginateSceneHeading },
        { "Action", PaginateAction },
        { "Character", PaginateCharacter },
        { "Character Name", PaginateCharacter },
        { "Parenthetical", PaginateParenthetical },
        { "Dialogue", PaginateDialogue },
        { "Dialog", PaginateDialogue },
        { "Transition", PaginateTransition },
        { "Shot", PaginateShot },
    };
    const QString name = displayName();
    for (const auto& [candidate, pagination] : names) {
        // The whole name has to match apart from case: "action" gives PaginateAction, "Action 2"
        // gives PaginateNone. This is only a proposal; the stored pagination style is not changed.
        if (name.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0)
            return pagination;
    }
    return PaginateNone;
}

bool QVStyle::avoidsWidowsAndOrphansGivenPagiationStyle() const
{
    // Any pagination class turns the control on, whatever the flag says. The flag decides only
    // under PaginateNone.
    return paginationStyle() != PaginateNone || avoidsWidowsAndOrphans();
}

bool QVStyle::keepWithNextGivenPagiationStyle() const
{
    // A pagination class overrides the flag in both directions: PaginateCharacter gives true with
    // the flag off, and PaginateDialogue gives false with it on.
    switch (paginationStyle()) {
    case PaginateSceneHeading:
    case PaginateCharacter:
    case PaginateParenthetical:
        return true;
    case PaginateNone:
        return keepWithNext();
    default:
        return false;
    }
}

qint64 QVStyle::textTransform() const
{
    const QVStyle* style = this;
    // As in paragraphSource, the farthest ancestor answers when no level has the bit. A style that
    // defines its own transform keeps it even when it has a parent.
    while (!style->definesTextTransform() && style->m_parentStyle)
        style = style->m_parentStyle.get();
    return style->m_textTransform;
}

void QVStyle::setTextTransform(qint64 value)
{
    changeValue(propertyName(TextTransform), [&] {
        m_textTransform = value;
        define(TextTransform);
    });
}

// MARK: Character properties

qv::RefPtr<qv::Font> QVStyle::font() const
{
    // A style can define its font as null. That ends the search as well, and the result is no font
    // even if an ancestor has one.
    const QVStyle* source = definingStyle(FontProperty);
    return source ? source->m_font : nullptr;
}

void QVStyle::setFont(const qv::RefPtr<qv::Font>& font)
{
    changeValue(propertyName(FontProperty), [&] {
        m_font = font;
        define(FontProperty);
    });
}

double QVStyle::fontSize() const
{
    for (const QVStyle* style = this; style; style = style->m_parentStyle.get()) {
        // Within a level the explicit size comes before the font's, and both come before anything
        // in the parent. A style that only has a 14 point font, under a parent that defines size
        // 18, answers 14.
        if (style->definesFontSize())
            return style->m_fontSize;
        // Asks for the font itself and not for its bit, so a font defined as null is passed over
        // and the walk goes on.
        if (style->m_font)
            return style->m_font->pointSize();
    }
    return defaultFontSize;
}

void QVStyle::setFontSize(double size)
{
    changeValue(propertyName(FontSize), [&] {
        m_fontSize = size;
        define(FontSize);
    });
}

bool QVStyle::fontTraitValue(Property property, Flag which, quint64 trait) const
{
    // A style's own font answers for it when it does not set the trait itself.
    for (const QVStyle* style = this; style; style = style->m_parentStyle.get()) {
        // An explicit false ends the search too, which is how a style turns off bold that its own
        // font or its parent has.
        if (style->definesProperty(property))
            return style->flag(which);
        // A font without the trait answers false here, and a bold ancestor is no longer asked.
        if (style->m_font)
            return fontHasTrait(*style->m_font, trait);
    }
    return false;
}

bool QVStyle::hasBoldFontWeight() const
{
    return fontTraitValue(HasBoldFontWeight, BoldFlag, qv::FontTrait::Bold);
}

void QVStyle::setHasBoldFontWeight(bool value) { setFlagValue(HasBoldFontWeight, BoldFlag, value); }

bool QVStyle::hasItalicFontStyle() const
{
    return fontTraitValue(HasItalicFontStyle, ItalicFlag, qv::FontTrait::Italic);
}

void QVStyle::setHasItalicFontStyle(bool value) { setFlagValue(HasItalicFontStyle, ItalicFlag, value); }

qv::RefPtr<qv::Color> QVStyle::foregroundColor() const
{
    const QVStyle* source = definingStyle(ForegroundColor);
    // Null has two meanings here: no level defines a colour, or the nearest one that does defines
    // it as none.
    return source ? source->m_foregroundColor : nullptr;
}

void QVStyle::setForegroundColor(const qv::RefPtr<qv::Color>& color)
{
    // No colour is kept as none: the text then draws in the view's own text colour.
    changeValue(propertyName(ForegroundColor), [&] {
        m_foregroundColor = color;
        define(ForegroundColor);
    });
}

qv::RefPtr<qv::Color> QVStyle::underlineColor() const
{
    const QVStyle* source = definingStyle(UnderlineColor);
    return source ? source->m_underlineColor : nullptr;
}

void QVStyle::setUnderlineColor(const qv::RefPtr<qv::Color>& color)
{
    changeValue(propertyName(UnderlineColor), [&] {
        m_underlineColor = color;
        define(UnderlineColor);
    });
}

quint64 QVStyle::underlinePart(Property property, quint64 mask) const
{
    const QVStyle* source = definingStyle(property);
    // The bits come from the integer of the style that defines this part, so line style, pattern
    // and by-word bit may each be inherited from a different ancestor.
    return source ? quint64(source->m_underlineStyleAttribute) & mask : 0;
}

void QVStyle::setUnderlinePart(Property property, quint64 mask, quint64 value)
{
    changeValue(propertyName(property), [&] {
        // Only the masked part is cleared, so the other parts survive: with 0x8001 stored, line
        // style 2 gives 0x8002. The value is not masked, so the caller must keep it inside the
        // mask, or its extra bits land in another part.
        m_underlineStyleAttribute = qint64((quint64(m_underlineStyleAttribute) & ~mask) | value);
        define(property);
    });
}

// The three masks have no bit in common, which is what lets these pairs share one integer while
// each keeps its own defines bit.
quint64 QVStyle::underlineStyle() const { return underlinePart(UnderlineStyle, QVUnderlineStyleMask); }
void QVStyle::setUnderlineStyle(quint64 value) { setUnderlinePart(UnderlineStyle, QVUnderlineStyleMask, value); }
quint64 QVStyle::underlinePattern() const { return underlinePart(UnderlinePattern, QVUnderlinePatternMask); }
void QVStyle::setUnderlinePattern(quint64 value) { setUnderlinePart(UnderlinePattern, QVUnderlinePatternMask, value); }
quint64 QVStyle::underlineMask() const { return underlinePart(UnderlineMask, QVUnderlineByWordMask); }
void QVStyle::setUnderlineMask(quint64 value) { setUnderlinePart(UnderlineMask, QVUnderlineByWordMask, value); }
