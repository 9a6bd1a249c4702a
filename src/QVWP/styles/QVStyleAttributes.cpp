// The bridge between a style and attribute dictionaries of styled text: applying, matching, recording
// differences and deriving automatic styles.

#include "QVWP/styles/QVStyle.h"

#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/FontManager.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <span>

namespace {

qv::FontManager& fontManager() { return qv::FontManager::sharedFontManager(); }

// The result is a plain pointer that holds no reference. Code that replaces the font in the
// dictionary while still using the old one must take a reference first, as
// applyTextPropertiesToAttributes does.
qv::Font* fontIn(const qv::ValueDictionary& attributes)
{
    return attributes.value(qv::FontAttributeName).object<qv::Font>();
}

qv::ParagraphStyle* paragraphStyleIn(const qv::ValueDictionary& attributes)
{
    return attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
}

qv::Color* colorIn(const qv::ValueDictionary& attributes, const QString& name)
{
    return attributes.value(name).object<qv::Color>();
}

// One integer packs the line style, the pattern and the by-word setting; callers separate them
// with the three QVUnderline masks. It is made unsigned for that bit work.
quint64 underlineIn(const qv::ValueDictionary& attributes)
{
    return quint64(attributes.value(qv::UnderlineStyleAttributeName).toInteger());
}

bool hasTrait(const qv::Font* font, quint64 trait)
{
    // A missing font counts as having no traits, so it compares as neither bold nor italic.
    return font && (fontManager().traitsOfFont(*font) & trait);
}

QString familyOf(const qv::Font* font)
{
    // A missing font gives an empty name, so two missing fonts count as the same family.
    return font ? font->familyName() : QString();
}

// Numbers differ when they compare unequal or either is not a number.
bool differs(double a, double b)
{
    return a != b || std::isnan(a) || std::isnan(b);
}

// A null colour means "no colour" and takes the key out, so that the text does not keep an
// ancestor's colour.
void setOrRemove(qv::ValueDictionary& attributes, const QString& name, const qv::RefPtr<qv::Color>& color)
{
    if (color)
        attributes.insert(name, color);
    else
        attributes.remove(name);
}

qv::Value objectValue(const QVStyle* style)
{
    // The cast is needed because the value holds a reference to a mutable object; the style is not
    // altered here. The reference keeps the style alive as long as the value exists.
    return qv::Value(qv::RefPtr<qv::Object>(const_cast<QVStyle*>(style)));
}

// Callers rely on this not returning: applyTextPropertiesToAttributes dereferences the font right
// after the check.
void raiseInconsistency(const char* reason)
{
    qv::raise(QString::fromLatin1(qv::ExceptionName::InternalInconsistency), QString::fromLatin1(reason));
}

} // namespace

// MARK: Applying

namespace {

// The style and its ancestors, farthest ancestor first: applied in this order, every nearer level
// overwrites what it defines itself. Built in a loop, so a long chain costs no stack.
using StyleChain = QVarLengthArray<const QVStyle*, 16>;

// For a style C with parent B and grandparent A the result is A, B, C. The parent links must not
// form a loop, or the walk would not end. The entries are plain pointers, so the styles must
// outlive the chain.
StyleChain chainFromFarthest(const QVStyle& style)
{
    StyleChain chain;
    for (const QVStyle* level = &style; level; level = level->parentStyle().get())
        chain.append(level);
    // The walk upwards collects the nearest level first, hence the reversal.
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// The paragraph properties each level defines, in order, into one copy of the attributes' record.
void applyParagraphLevels(std::span<const QVStyle* const> levels, qv::ValueDictionary& attributes)
{
    const qv::ParagraphStyle* current = paragraphStyleIn(attributes);
    // Changes go into a copy, because the record in the dictionary may be shared with other text.
    // Without a record the defaults are the starting point.
    auto record = current ? current->mutableCopy() : qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
    // Hyphenation and tightening belong to the style only; text keeps its own.
    for (const QVStyle* level : levels) {
        // A level that does not define a property leaves what farther levels or the text set. With
        // a head indent of 20 on the parent and 36 on the child the result is 36; if the child
        // defines none, it is 20.
        if (level->definesParagraphSpacingBefore())
            record->setParagraphSpacingBefore(level->paragraphSpacingBefore());
        if (level->definesParagraphSpacing())
            record->setParagraphSpacing(level->paragraphSpacing());
        if (level->definesHeadIndent())
            record->setHeadIndent(level->headIndent());
        if (level->definesTailIndent())
            record->setTailIndent(level->tailIndent());
        if (level->definesFirstLineHeadIndent())
            record->setFirstLineHeadIndent(level->firstLineHeadIndent());
        if (level->definesAlignment())
            record->setAlignment(level->alignment());
        if (level->definesMinimumLineHeight())
            record->setMinimumLineHeight(level->minimumLineHeight());
        if (level->definesMaximumLineHeight())
            record->setMaximumLineHeight(level->maximumLineHeight());
        if (level->definesLineSpacing())
            record->setLineSpacing(level->lineSpacing());
        if (level->definesLineHeightMultiple())
            record->setLineHeightMultiple(level->lineHeightMultiple());
        if (level->definesHeaderLevel())
            record->setHeaderLevel(level->headerLevel());
        // The nearest list replaces the earlier one entirely; stops of different levels are not
        // combined.
        if (level->definesTabStops())
            record->setTabStops(level->tabStops());
        if (level->definesDefaultTabInterval())
            record->setDefaultTabInterval(level->defaultTabInterval());
        if (level->definesBaseWritingDirection())
            record->setBaseWritingDirection(level->baseWritingDirection());
    }
    // A record is stored even if no level defined anything, so the dictionary has one afterwards
    // in any case.
    attributes.insert(qv::ParagraphStyleAttributeName, record->copy());
}

// The reference to the style that text of this level names: a paragraph or character style itself,
// an automatic one its parent; styles of other families name none.
void writeStyleReference(const QVStyle& style, qv::ValueDictionary& attributes)
{
    // A null pointer marks a family that has no reference attribute, and the function then leaves
    // the dictionary alone.
    const QString* referenceName = style.styleType() == QVStyle::ParagraphType ? &QVParagraphStyleAttributeName
        : style.styleType() == QVStyle::TextType                               ? &QVTextStyleAttributeName
                                                                               : nullptr;
    if (!referenceName)
        return;
    if (!style.isAutomaticStyle()) {
        attributes.insert(*referenceName, objectValue(&style));
        return;
    }
    // Text refers to named styles only: an automatic style stands in for its parent.
    const QVStyle* parent = style.parentStyle().get();
    // An automatic style without a parent has nothing to name, so a reference already in the
    // dictionary stays.
    if (!parent)
        return;
    // Just one step up is examined, so the parent of an automatic style has to be a named one; a
    // chain of automatic styles ends in an exception here.
    if (parent->isAutomaticStyle())
        raiseInconsistency("Parent style is automatic style");
    attributes.insert(*referenceName, objectValue(parent));
}

} // namespace

void QVStyle::applyToAttributes(qv::ValueDictionary& attributes) const
{
    // Text properties and references are applied level by level, paragraph properties once at the
    // end.
    const StyleChain chain = chainFromFarthest(*this);
    // Paragraph properties come from every level up to the nearest that is not a character style; each
    // level writes them once.
    qsizetype paragraphLevels = 0;
    // For a chain of paragraph style A, paragraph style B and character style C the count goes 1,
    // 2 and stays 2, so A and B shape the record and C's paragraph definitions are left out. With
    // character styles alone it stays 0 and the paragraph record is untouched.
    for (qsizetype i = 0; i < chain.size(); ++i) {
        // Needs a font from the first step on: either the dictionary already has one or the
        // farthest ancestor holds one. A font on a nearer level comes too late to prevent the
        // exception.
        chain[i]->applyTextPropertiesToAttributes(attributes);
        if (chain[i]->m_styleType != TextType)
            paragraphLevels = i + 1;
        // Later levels overwrite the reference of the same family, so the nearest one remains. A
        // character style below a paragraph style leaves both references, each under its own key.
        writeStyleReference(*chain[i], attributes);
    }
    if (paragraphLevels > 0)
        applyParagraphLevels(std::span(chain.data(), paragraphLevels), attributes);
}

void QVStyle::applyTextPropertiesToAttributes(qv::ValueDictionary& attributes) const
{
    // This level's own font comes first; otherwise the font that farther levels or the text left
    // in the dictionary is adapted. The counted reference keeps it alive while the dictionary
    // entry is replaced.
    qv::RefPtr<qv::Font> font = m_font ? m_font : qv::RefPtr<qv::Font>(fontIn(attributes));
    if (!font)
        raiseInconsistency("Font not specified");
    // Size and traits are converted after the font is chosen, so they override those of the font:
    // a 12 point font on a level that defines size 18 ends up at 18. A level that defines just the
    // weight keeps the inherited family and size.
    if (definesFontSize())
        font = fontManager().convertFontToSize(*font, m_fontSize);
    // A defined "not bold" actively removes the trait, which lets a style cancel the bold of an
    // ancestor or of the text. Italic works the same way.
    if (definesHasBoldFontWeight())
        font = fontManager().convertFontToHaveTrait(*font, flag(BoldFlag) ? qv::FontTrait::Bold : qv::FontTrait::Unbold);
    if (definesHasItalicFontStyle())
        font = fontManager().convertFontToHaveTrait(*font, flag(ItalicFlag) ? qv::FontTrait::Italic : qv::FontTrait::Unitalic);
    attributes.insert(qv::FontAttributeName, font);

    if (definesForegroundColor())
        setOrRemove(attributes, qv::ForegroundColorAttributeName, m_foregroundColor);

    // A defined style of 0 means no underline and drops the whole attribute, including pattern and
    // by-word bits, even if this level defines those as well.
    if (definesUnderlineStyle() && underlineStyle() == 0) {
        attributes.remove(qv::UnderlineStyleAttributeName);
    } else if (definesUnderlineStyle() || definesUnderlinePattern() || definesUnderlineMask()) {
        // Each defined part replaces just the bits under its mask. A level that defines the
        // pattern alone therefore changes the pattern and keeps the line style of an ancestor.
        const quint64 own = quint64(m_underlineStyleAttribute);
        quint64 underline = underlineIn(attributes);
        if (definesUnderlineStyle())
            underline = (underline & ~QVUnderlineStyleMask) | (own & QVUnderlineStyleMask);
        if (definesUnderlinePattern())
            underline = (underline & ~QVUnderlinePatternMask) | (own & QVUnderlinePatternMask);
        if (definesUnderlineMask())
            underline = (underline & ~QVUnderlineByWordMask) | (own & QVUnderlineByWordMask);
        attributes.insert(qv::UnderlineStyleAttributeName, qint64(underline));
    }

    if (definesUnderlineColor())
        setOrRemove(attributes, qv::UnderlineColorAttributeName, m_underlineColor);
}

void QVStyle::applyParagraphPropertiesToAttributes(qv::ValueDictionary& attributes) const
{
    // Here all levels count, character styles included, unlike in applyToAttributes. No font is
    // required and no style references are written.
    const StyleChain chain = chainFromFarthest(*this);
    applyParagraphLevels(std::span(chain.data(), chain.size()), attributes);
}

qv::ValueDictionary QVStyle::attributes() const
{
    // The starting values make the result complete: the 12 point user font satisfies the font
    // requirement when no level brings one, and the default record gives paragraph properties a
    // base.
    qv::ValueDictionary attributes {
        { qv::FontAttributeName, qv::Font::userFontOfSize(12.0) },
        { qv::ParagraphStyleAttributeName, qv::ParagraphStyle::defaultParagraphStyle() },
        { QVParagraphStyleAttributeName, objectValue(this) },
    };
    // Applying comes last so that defined values replace the starting ones. For an automatic
    // paragraph style with a named parent it also changes the reference from the style itself to
    // that parent.
    applyToAttributes(attributes);
    return attributes;
}

// MARK: Matching

bool QVStyle::matchesAttributes(const qv::ValueDictionary& attributes) const
{
    return matchesParagraphStyle(attributes) && matchesTextAttributes(attributes);
}

bool QVStyle::matchesParagraphStyle(const qv::ValueDictionary& attributes) const
{
    // Without a record the tab-stop lists can never be equal.
    const qv::ParagraphStyle* record = paragraphStyleIn(attributes);
    if (!record)
        return false;
    // Numbers are compared exactly, with no tolerance. Tightening takes no part, so a record that
    // differs in that alone still matches.
    return record->alignment() == alignment()
        && record->firstLineHeadIndent() == firstLineHeadIndent()
        && record->headerLevel() == headerLevel()
        && record->headIndent() == headIndent()
        && record->tailIndent() == tailIndent()
        && double(record->hyphenationFactor()) == hyphenationFactor()
        && record->lineHeightMultiple() == lineHeightMultiple()
        && record->lineSpacing() == lineSpacing()
        && record->maximumLineHeight() == maximumLineHeight()
        && record->minimumLineHeight() == minimumLineHeight()
        && record->paragraphSpacing() == paragraphSpacing()
        && record->paragraphSpacingBefore() == paragraphSpacingBefore()
        && record->baseWritingDirection() == baseWritingDirection()
        && record->defaultTabInterval() == defaultTabInterval()
        && qv::tabStopsEqual(record->tabStops(), tabStops());
}

bool QVStyle::matchesTextAttributes(const qv::ValueDictionary& attributes) const
{
    const qv::Font* font = fontIn(attributes);
    // Just the family is compared, as size and traits have checks of their own below; the font
    // objects need not be the same. A style without a font accepts any family.
    if (const qv::RefPtr<qv::Font> own = this->font(); own && familyOf(font) != own->familyName())
        return false;
    // Text without a font counts as size 0.
    if ((font ? font->pointSize() : 0.0) != fontSize())
        return false;
    if (hasTrait(font, qv::FontTrait::Bold) != hasBoldFontWeight() || hasTrait(font, qv::FontTrait::Italic) != hasItalicFontStyle())
        return false;
    if (!qv::objectsEqual(colorIn(attributes, qv::ForegroundColorAttributeName), foregroundColor().get()))
        return false;
    const quint64 underline = underlineIn(attributes);
    // The three parts are compared separately, so bits outside the masks do not affect the result.
    if ((underline & QVUnderlineStyleMask) != underlineStyle() || (underline & QVUnderlinePatternMask) != underlinePattern()
        || (underline & QVUnderlineByWordMask) != underlineMask())
        return false;
    return qv::objectsEqual(colorIn(attributes, qv::UnderlineColorAttributeName), underlineColor().get());
}

bool QVStyle::matchesTextAttributeDefinitionsInStyle(const QVStyle& other) const
{
    // These are positions in the defines word; the font is handled apart through definesFont.
    constexpr quint32 comparedBits = (1u << FontSize) | (1u << HasBoldFontWeight) | (1u << HasItalicFontStyle) | (1u << UnderlineStyle)
        | (1u << UnderlinePattern) | (1u << UnderlineMask) | (1u << ForegroundColor) | (1u << TextTransform);
    // The sets of defined properties must agree before values are looked at: if one style defines
    // bold and the other does not, they do not match, even if both turn out bold. Past this point
    // both define the same properties of this set, so asking one side is enough.
    if (definesFont() != other.definesFont() || (m_defines & comparedBits) != (other.m_defines & comparedBits))
        return false;
    if (definesFont() && familyOf(font().get()) != familyOf(other.font().get()))
        return false;
    if (definesFontSize() && differs(fontSize(), other.fontSize()))
        return false;
    if (definesHasBoldFontWeight() && hasBoldFontWeight() != other.hasBoldFontWeight())
        return false;
    if (definesHasItalicFontStyle() && hasItalicFontStyle() != other.hasItalicFontStyle())
        return false;
    if (definesForegroundColor() && !qv::objectsEqual(foregroundColor().get(), other.foregroundColor().get()))
        return false;
    if (definesUnderlineStyle() && underlineStyle() != other.underlineStyle())
        return false;
    if (definesUnderlinePattern() && underlinePattern() != other.underlinePattern())
        return false;
    if (definesUnderlineMask() && underlineMask() != other.underlineMask())
        return false;
    return !definesUnderlineColor() || qv::objectsEqual(underlineColor().get(), other.underlineColor().get());
}

// MARK: Recording differences

void QVStyle::recordParagraphPropertyDiffsWithAttributes(const qv::ValueDictionary& attributes, QVStyle& target) const
{
    // Without a record every number reads 0.
    const qv::ParagraphStyle* record = paragraphStyleIn(attributes);
    // The getter's return type decides the type of the zero, so one helper serves integers,
    // doubles and floats.
    auto read = [record](auto getter) { return record ? (record->*getter)() : decltype((record->*getter)()) {}; };

    // Just deviations reach the target, and what agrees stays undefined there, to be inherited.
    // With a head indent of 20 in this style, a record with 20 sets nothing and one with 36 sets
    // 36. Without a record, a line spacing of 4 here is recorded as 0.
    if (const qint64 value = read(&qv::ParagraphStyle::alignment); value != alignment())
        target.setAlignment(value);
    if (const double value = read(&qv::ParagraphStyle::lineSpacing); differs(value, lineSpacing()))
        target.setLineSpacing(value);
    if (const double value = read(&qv::ParagraphStyle::paragraphSpacingBefore); differs(value, paragraphSpacingBefore()))
        target.setParagraphSpacingBefore(value);
    if (const double value = read(&qv::ParagraphStyle::paragraphSpacing); differs(value, paragraphSpacing()))
        target.setParagraphSpacing(value);
    if (const double value = read(&qv::ParagraphStyle::headIndent); differs(value, headIndent()))
        target.setHeadIndent(value);
    if (const double value = read(&qv::ParagraphStyle::tailIndent); differs(value, tailIndent()))
        target.setTailIndent(value);
    if (const double value = read(&qv::ParagraphStyle::firstLineHeadIndent); differs(value, firstLineHeadIndent()))
        target.setFirstLineHeadIndent(value);
    if (const double value = read(&qv::ParagraphStyle::minimumLineHeight); differs(value, minimumLineHeight()))
        target.setMinimumLineHeight(value);
    if (const double value = read(&qv::ParagraphStyle::maximumLineHeight); differs(value, maximumLineHeight()))
        target.setMaximumLineHeight(value);
    if (const double value = read(&qv::ParagraphStyle::defaultTabInterval); differs(value, defaultTabInterval()))
        target.setDefaultTabInterval(value);
    // Without a record an empty list is set with no comparison, so the target gets its own tab
    // stops even if this style has none.
    if (!record)
        target.setTabStops({});
    else if (!qv::tabStopsEqual(record->tabStops(), tabStops()))
        target.setTabStops(record->tabStops());
    if (const double value = read(&qv::ParagraphStyle::lineHeightMultiple); differs(value, lineHeightMultiple()))
        target.setLineHeightMultiple(value);
    // The record's float is widened to double before the comparison, as the style's value is
    // compared as a double.
    if (const double value = read(&qv::ParagraphStyle::hyphenationFactor); differs(value, hyphenationFactor()))
        target.setHyphenationFactor(value);
    if (const double value = read(&qv::ParagraphStyle::tighteningFactorForTruncation); differs(value, tighteningFactor()))
        target.setTighteningFactor(value);
    if (const qint64 value = read(&qv::ParagraphStyle::headerLevel); value != headerLevel())
        target.setHeaderLevel(value);
    if (const qint64 value = read(&qv::ParagraphStyle::baseWritingDirection); value != baseWritingDirection())
        target.setBaseWritingDirection(value);
}

void QVStyle::recordTextPropertyDiffsWithAttributes(const qv::ValueDictionary& attributes, QVStyle& target) const
{
    // May be null; the helpers then report an empty family, no traits and size 0, and these are
    // compared like real values.
    qv::Font* font = fontIn(attributes);
    // The traits are compared even when the run holds the style's very font: the style's own weight and
    // slant (or an ancestor's) may differ from that font's, and a run in the plain face must keep it.
    if (familyOf(font) != familyOf(this->font().get()))
        target.setFont(qv::RefPtr<qv::Font>(font));
    // The comparison is with this style, not with the target. Plain text in a bold style sets an
    // explicit false, which applyTextPropertiesToAttributes later turns into removing the trait.
    if (const bool bold = hasTrait(font, qv::FontTrait::Bold); bold != hasBoldFontWeight())
        target.setHasBoldFontWeight(bold);
    if (const bool italic = hasTrait(font, qv::FontTrait::Italic); italic != hasItalicFontStyle())
        target.setHasItalicFontStyle(italic);
    if (const double size = font ? font->pointSize() : 0.0; differs(size, fontSize()))
        target.setFontSize(size);

    // Text without a colour hands null to the setter when this style has one. A defined null
    // colour is the form that removes the attribute on applying.
    qv::Color* foreground = colorIn(attributes, qv::ForegroundColorAttributeName);
    if (!qv::objectsEqual(foreground, foregroundColor().get()))
        target.setForegroundColor(qv::RefPtr<qv::Color>(foreground));

    // Splitting the bits lets text that differs in the pattern alone record the pattern and go on
    // inheriting the line style. Text without an underline in an underlined style records style 0,
    // which clears the attribute on applying.
    const quint64 underline = underlineIn(attributes);
    if ((underline & QVUnderlineStyleMask) != underlineStyle())
        target.setUnderlineStyle(underline & QVUnderlineStyleMask);
    if ((underline & QVUnderlinePatternMask) != underlinePattern())
        target.setUnderlinePattern(underline & QVUnderlinePatternMask);
    if ((underline & QVUnderlineByWordMask) != underlineMask())
        target.setUnderlineMask(underline & QVUnderlineByWordMask);

    qv::Color* underlineColour = colorIn(attributes, qv::UnderlineColorAttributeName);
    if (!qv::objectsEqual(underlineColour, underlineColor().get()))
        target.setUnderlineColor(qv::RefPtr<qv::Color>(underlineColour));
}

// MARK: Derived styles

namespace {
// Bit flags: derive takes them combined, so 3 asks for both recordings.
enum Recording { ParagraphRecording = 1,
    TextRecording = 2 };
}

namespace {

// Differences are measured against the base, while the parent is given separately: null yields a
// free-standing set of differences, the base itself a style that inherits all it does not
// override.
qv::Ref<QVStyle> derive(const QVStyle& base, const qv::ValueDictionary& attributes, int recordings, qint64 type, const QVStyle* parent)
{
    // Starts from an empty style, so what the recordings do not set is left to inheritance.
    auto style = base.makeEmpty();
    if (recordings & ParagraphRecording)
        base.recordParagraphPropertyDiffsWithAttributes(attributes, style);
    if (recordings & TextRecording)
        base.recordTextPropertyDiffsWithAttributes(attributes, style);
    // Type and parent may follow the recordings because the comparisons read the base, not the new
    // style.
    style->setStyleType(type);
    style->setParentStyle(qv::RefPtr<QVStyle>(const_cast<QVStyle*>(parent)));
    return style;
}

} // namespace

qv::Ref<QVStyle> QVStyle::diffWithAttributes(const qv::ValueDictionary& attributes) const
{
    // With no parent, the result carries the differences alone; applied to text, it brings nothing
    // of this style's other values.
    return derive(*this, attributes, ParagraphRecording | TextRecording, ParagraphType, nullptr);
}

qv::Ref<QVStyle> QVStyle::diffWithTextAttributes(const qv::ValueDictionary& attributes) const
{
    // Paragraph deviations in the attributes are ignored, as the result is a character style.
    return derive(*this, attributes, TextRecording, TextType, nullptr);
}

qv::Ref<QVStyle> QVStyle::derivedParagraphOnlyStyleWithAttributes(const qv::ValueDictionary& attributes) const
{
    // Font, colour and underline deviations are not recorded; the new style takes those properties
    // from this one.
    return derive(*this, attributes, ParagraphRecording, ParagraphType, this);
}

qv::Ref<QVStyle> QVStyle::derivedParagraphStyleWithAttributes(const qv::ValueDictionary& attributes) const
{
    // Applying the result runs through this style first and then the recorded deviations, so they
    // win over this style's values.
    return derive(*this, attributes, ParagraphRecording | TextRecording, ParagraphType, this);
}

qv::Ref<QVStyle> QVStyle::derivedTextStyleWithAttributes(const qv::ValueDictionary& attributes) const
{
    // As a character style, the result adds no paragraph properties in applyToAttributes; those
    // come from this style and its ancestors, up to the nearest that is not a character style.
    return derive(*this, attributes, TextRecording, TextType, this);
}
