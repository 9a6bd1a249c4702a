/*
 * Names the automatic styles of a document and finds an existing one that fits a run, so that
 * equal formatting can share a style. Adding a style names it, stores it in order and files it
 * under byte keys made of the values its matching rules compare. A search builds the same key from
 * the run or from another style, takes the few candidates filed there and lets the style's own
 * matching function decide. Keys are taken once, when a style is added, so its settings must be
 * complete by then. A key that tells apart what the matching function holds equal would hide a
 * match.
 */
#include "QVAppKit/model/nativeformat/ODFAutomaticStyles.h"

#include "QVAppKit/model/nativeformat/QVStylesheetOpenDocAdditions.h"
#include "QVWP/fonts/QVFontTable.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/FontManager.h"
#include "platform/text/ParagraphStyle.h"

#include <QVarLengthArray>

#include <cmath>

namespace {

// Builds a key from the values a matching rule compares. Numbers go in as their bits (0 and -0 alike);
// a NaN, which equals nothing, makes a key no other key equals.
class Key {
public:
    Key() = default;
    Key& add(double value)
    {
        // The running number makes each NaN different from the one before, so a style with a NaN
        // among its keyed values is not found even by a search with the same values.
        if (std::isnan(value)) {
            static quint64 unique = 0;
            add(qint64(++unique)).add(qint64(-1));
            return *this;
        }
        // Not a idle assignment: -0.0 compares equal to 0 but has its sign bit set, and the bytes
        // below would differ without it.
        if (value == 0)
            value = 0;
        m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
        return *this;
    }
    Key& add(qint64 value)
    {
        m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
        return *this;
    }
    Key& add(bool value) { return add(qint64(value)); }
    Key& add(const QString& text)
    {
        // The length goes first so that neighbouring texts cannot run together: "ab", "c" and "a",
        // "bc" hold the same letters but give 2ab1c and 1a2bc. A null and an empty string give the
        // same key.
        add(qint64(text.size()));
        m_bytes.append(reinterpret_cast<const char*>(text.constData()), text.size() * sizeof(QChar));
        return *this;
    }
    // Stands for identity, not content. Without this overload a style pointer would convert to
    // bool, and all parents would share one key.
    Key& add(const void* pointer) { return add(qint64(reinterpret_cast<quintptr>(pointer))); }
    Key& add(const qv::Color* color)
    {
        // A missing colour gets a mark of its own, so it is not taken for black or a clear colour.
        if (!color)
            return add(qint64(-2));
        add(qint64(color->colorSpace()));
        // Catalog colours are told apart by their two names, others by their components. As the
        // space goes in first, the same component values in two spaces make different keys.
        if (color->colorSpace() == qv::Color::Space::Catalog)
            return add(color->catalogNameComponent()).add(color->colorNameComponent());
        return add(color->redComponent()).add(color->greenComponent()).add(color->blueComponent()).add(color->alphaComponent());
    }
    Key& add(const qv::TextTabList& tabs)
    {
        // The count keeps the tabs apart from whatever is added next, as the length does for
        // texts.
        add(qint64(tabs.size()));
        for (const qv::Ref<qv::TextTab>& tab : tabs)
            add(qint64(tab->tabStopType())).add(tab->location());
        return *this;
    }
    // Makes a deep copy, which the callers need: the key is a temporary and its buffer is gone
    // once their return expression ends.
    QByteArray bytes() const { return QByteArray(m_bytes.constData(), m_bytes.size()); }

private:
    // Built on the stack (a key is some 150 bytes), made a byte array once.
    QVarLengthArray<char, 256> m_bytes;
};

qv::ParagraphStyle* recordIn(const qv::ValueDictionary& attributes)
{
    return attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
}

bool hasTrait(const qv::Font* font, quint64 trait)
{
    return font && (qv::FontManager::sharedFontManager().traitsOfFont(*font) & trait);
}

// The values `matchesParagraphStyle` compares, from a style and from a run's paragraph record.
QByteArray paragraphKey(const QVStyle* parent, const QVStyle& style)
{
    // A key has no field names, only positions, so this list and the one for a run's record must
    // add the same values in the same order and number type. A value added to one alone would stop
    // the lookups from finding anything.
    return Key()
        .add(parent)
        .add(style.alignment())
        .add(style.firstLineHeadIndent())
        .add(style.headerLevel())
        .add(style.headIndent())
        .add(style.tailIndent())
        .add(style.hyphenationFactor())
        .add(style.lineHeightMultiple())
        .add(style.lineSpacing())
        .add(style.maximumLineHeight())
        .add(style.minimumLineHeight())
        .add(style.paragraphSpacing())
        .add(style.paragraphSpacingBefore())
        .add(style.baseWritingDirection())
        .add(style.defaultTabInterval())
        .add(style.tabStops())
        .bytes();
}

QByteArray paragraphKey(const QVStyle* parent, const qv::ParagraphStyle& record)
{
    // Mirrors the style's list above. The cast fixes the form in which the hyphenation factor goes
    // in, whatever type the record gives it in.
    return Key()
        .add(parent)
        .add(record.alignment())
        .add(record.firstLineHeadIndent())
        .add(record.headerLevel())
        .add(record.headIndent())
        .add(record.tailIndent())
        .add(double(record.hyphenationFactor()))
        .add(record.lineHeightMultiple())
        .add(record.lineSpacing())
        .add(record.maximumLineHeight())
        .add(record.minimumLineHeight())
        .add(record.paragraphSpacing())
        .add(record.paragraphSpacingBefore())
        .add(record.baseWritingDirection())
        .add(record.defaultTabInterval())
        .add(record.tabStops())
        .bytes();
}

// The values `matchesTextAttributeDefinitionsInStyle` compares: which properties are defined and the
// defined values (the transform counts only as defined or not).
QByteArray textDefinitionKey(const QVStyle& style)
{
    // Each flag goes before its value, and the value follows only when the flag is true, so a
    // leftover value of an undefined property cannot separate two styles. A style that defines
    // just a size of 12 gives false, true, 12.0 and eight times false.
    Key key;
    key.add(style.definesFont());
    // Only the family counts here, since size, weight and slant have flags of their own. A defined
    // but null font goes in as an empty name.
    if (style.definesFont())
        key.add(style.font() ? style.font()->familyName() : QString());
    key.add(style.definesFontSize());
    if (style.definesFontSize())
        key.add(style.fontSize());
    key.add(style.definesHasBoldFontWeight());
    if (style.definesHasBoldFontWeight())
        key.add(style.hasBoldFontWeight());
    key.add(style.definesHasItalicFontStyle());
    if (style.definesHasItalicFontStyle())
        key.add(style.hasItalicFontStyle());
    key.add(style.definesForegroundColor());
    if (style.definesForegroundColor())
        key.add(style.foregroundColor().get());
    key.add(style.definesUnderlineStyle());
    if (style.definesUnderlineStyle())
        key.add(qint64(style.underlineStyle()));
    key.add(style.definesUnderlinePattern());
    if (style.definesUnderlinePattern())
        key.add(qint64(style.underlinePattern()));
    key.add(style.definesUnderlineMask());
    if (style.definesUnderlineMask())
        key.add(qint64(style.underlineMask()));
    key.add(style.definesUnderlineColor());
    if (style.definesUnderlineColor())
        key.add(style.underlineColor().get());
    key.add(style.definesTextTransform());
    return key.bytes();
}

// The values `matchesTextAttributes` compares, from a style with a font and from a run.
QByteArray textSettingsKey(const QString& family, double size, bool bold, bool italic, const qv::Color* foreground, quint64 underline,
    const qv::Color* underlineColor)
{
    // Styles and runs both pass through here, which keeps the order of their values the same.
    return Key().add(family).add(size).add(bold).add(italic).add(foreground).add(qint64(underline)).add(underlineColor).bytes();
}

QByteArray textSettingsKey(const QVStyle& style)
{
    // The style must have a font, which addStyle checks before calling. A run holds its underline
    // as one number, so the style's three parts are joined to compare with it.
    return textSettingsKey(style.font()->familyName(), style.fontSize(), style.hasBoldFontWeight(), style.hasItalicFontStyle(),
        style.foregroundColor().get(), style.underlineStyle() | style.underlinePattern() | style.underlineMask(), style.underlineColor().get());
}

QByteArray textSettingsKey(const qv::ValueDictionary& attributes)
{
    const qv::Font* font = attributes.value(qv::FontAttributeName).object<qv::Font>();
    // Bits outside the three masks are dropped, because a style has no part to hold them and they
    // would spoil an otherwise equal key.
    const quint64 underline = quint64(attributes.value(qv::UnderlineStyleAttributeName).toInteger())
        & (QVUnderlineStyleMask | QVUnderlinePatternMask | QVUnderlineByWordMask);
    // A run without a font is keyed with an empty family, size 0 and neither trait.
    return textSettingsKey(font ? font->familyName() : QString(), font ? font->pointSize() : 0.0, hasTrait(font, qv::FontTrait::Bold),
        hasTrait(font, qv::FontTrait::Italic), attributes.value(qv::ForegroundColorAttributeName).object<qv::Color>(), underline,
        attributes.value(qv::UnderlineColorAttributeName).object<qv::Color>());
}

} // namespace

void ODFAutomaticStyles::addStyle(const qv::Ref<QVStyle>& style)
{
    // The paragraph test comes first. The prefixes share one set of used names but count
    // separately: two paragraph styles and a text style added to an empty set become P1, P2 and
    // T1.
    const QString prefix = style->isParagraphStyle() ? QStringLiteral("P") : style->isTextStyle() ? QStringLiteral("T")
                                                                                                  : QStringLiteral("U");
    style->setStyleName(m_names.nextName(ODFAutomaticNames::Styles, prefix));
    style->setIsAutomaticStyle(true);
    // Taken before the append, so the number is the style's index in m_styles, 0 for the first.
    // Add a style once: a second call would rename it and list it twice.
    m_order.insert(style.ptr(), m_styles.size());
    m_styles.append(style);

    // The indexes hold plain pointers, kept valid by the references in m_styles; a style taken out
    // there would have to leave the indexes too.
    if (style->isParagraphStyle())
        m_byParagraphSettings[paragraphKey(style->parentStyle().get(), *style)].append(style.ptr());
    if (style->isTextStyle())
        m_byTextDefinitions[textDefinitionKey(*style)].append(style.ptr());
    // Styles of all kinds are filed here, in one of two places. Without a font there is no family
    // to put in a key, so those go in a plain list that is searched in full.
    if (style->font())
        m_byTextSettings[textSettingsKey(*style)].append(style.ptr());
    else
        m_withoutFont.append(style.ptr());
}

void ODFAutomaticStyles::addGraphicStyle(const qv::Ref<QVGraphicStyle>& style)
{
    style->setStyleName(m_names.nextName(ODFAutomaticNames::GraphicStyles, QStringLiteral("fr")));
    style->setDisplayName(QString());
    m_graphicStyles.append(style);
}

void ODFAutomaticStyles::addListStyle(const qv::Ref<QVListStyle>& style)
{
    style->setStyleName(m_names.nextName(ODFAutomaticNames::ListStyles, QStringLiteral("L")));
    style->setDisplayName(QString());
    style->setIsAutomaticStyle(true);
    m_listStyles.append(style);
}

bool ODFAutomaticStyles::addPageLayout(const qv::Ref<QVPageLayout>& layout)
{
    // A layout with a name keeps it. If "pm1" came with its own name, the next unnamed layout
    // becomes "pm2".
    if (layout->name().isEmpty())
        layout->setName(m_names.nextName(ODFAutomaticNames::PageLayouts, QStringLiteral("pm")));
    for (const qv::Ref<QVPageLayout>& present : m_pageLayouts) {
        // True when this very layout is already present, false when a different one holds the
        // name; neither case adds anything.
        if (present->name() == layout->name())
            return present.ptr() == layout.ptr();
    }
    m_names.noteName(ODFAutomaticNames::PageLayouts, layout->name());
    m_pageLayouts.append(layout);
    return true;
}

void ODFAutomaticStyles::reservePageLayoutName(const QString& name)
{
    // Only the automatic numbering avoids a reserved name. A layout that itself bears it can still
    // be added, because addPageLayout compares with the layouts present, not with the names used.
    m_names.noteName(ODFAutomaticNames::PageLayouts, name);
}

QVStyle* ODFAutomaticStyles::paragraphStyleMatching(const QVStyle& parent, const qv::ValueDictionary& attributes) const
{
    const qv::ParagraphStyle* record = recordIn(attributes);
    // A run without a paragraph record has nothing to build a key from, so no style is offered.
    if (!record)
        return nullptr;
    for (QVStyle* style : m_byParagraphSettings.value(paragraphKey(&parent, *record))) {
        // The key narrows the search and this test decides. Candidates stand in the order they
        // were added, so the earliest match wins.
        if (style->parentStyle().get() == &parent && style->matchesParagraphStyle(attributes))
            return style;
    }
    return nullptr;
}

QVStyle* ODFAutomaticStyles::textStyleWithDefinitionsOf(const QVStyle& definitions) const
{
    // Only text styles are filed in this index, so a paragraph style with the same definitions is
    // not returned.
    for (QVStyle* style : m_byTextDefinitions.value(textDefinitionKey(definitions))) {
        if (style->matchesTextAttributeDefinitionsInStyle(definitions))
            return style;
    }
    return nullptr;
}

QVStyle* ODFAutomaticStyles::styleMatchingTextAttributes(const qv::ValueDictionary& attributes) const
{
    QVStyle* found = nullptr;
    // The first match is the earliest among the styles with a font, but not yet the answer, since
    // one without a font may have been added before it.
    for (QVStyle* style : m_byTextSettings.value(textSettingsKey(attributes))) {
        if (style->matchesTextAttributes(attributes)) {
            found = style;
            break;
        }
    }
    // Styles without a font match runs of any family: the earlier of the two answers wins.
    for (QVStyle* style : m_withoutFont) {
        // The list is in order of adding, so the search can stop at the first style later than the
        // one found. With a match at 5 and fontless styles at 2 and 7, the one at 2 is tested and
        // 7 ends the loop.
        if (found && m_order.value(style) > m_order.value(found))
            break;
        if (style->matchesTextAttributes(attributes))
            return style;
    }
    return found;
}

void ODFAutomaticStyles::updateFontTable(QVFontTable& table) const
{
    // Hands over the paragraph, text and other styles from addStyle; graphic styles, list styles
    // and page layouts take no part.
    OpenDocAdditions::updateFontTable(m_styles, table);
}
