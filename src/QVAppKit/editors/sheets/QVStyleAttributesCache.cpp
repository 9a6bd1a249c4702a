/*
 * Keeps attribute dictionaries in two hash tables: one keyed by the values that keyFor reads, the
 * other by the address of a computed style. The token that insert returns names the new entry and
 * serves as the parent token in the keys of child elements, so a key stands for the whole chain
 * above it. The second table holds copies of entries and spares reading the style's values.
 * Nothing here removes an entry, so both tables grow for as long as the cache lives.
 */
#include "QVAppKit/editors/sheets/QVStyleAttributesCache.h"

#include "QVCSS/QVCSSStyle.h"

#include "platform/text/Color.h"

QVStyleAttributesCache::Key QVStyleAttributesCache::keyFor(quint64 parentToken, bool editable, const QVCSSStyle* style)
{
    Key key;
    key.parentToken = parentToken;
    key.editable = editable;
    // Since `styled` stays false, an unstyled element never shares with a styled one whose values
    // all happen to equal the defaults.
    if (!style)
        return key;
    key.styled = true;
    key.marginLeft = style->marginLeft();
    key.marginTop = style->marginTop();
    key.marginBottom = style->marginBottom();
    key.textIndent = style->textIndent();
    key.lineHeight = style->lineHeight();
    key.fontSize = style->fontSize();
    key.textAlign = style->textAlign();
    key.textDecoration = style->textDecoration();
    key.fontWeight = style->fontWeight();
    key.fontStyle = style->fontStyle();
    key.fontFamily = style->fontFamily();
    const qv::Ref<qv::Color> color = style->color();
    // The space and names count along with the components, so colours with equal numbers in
    // different spaces get separate entries.
    key.colorSpace = int(color->colorSpace());
    key.colorCatalog = color->catalogNameComponent();
    key.colorName = color->colorNameComponent();
    key.red = color->redComponent();
    key.green = color->greenComponent();
    key.blue = color->blueComponent();
    key.alpha = color->alphaComponent();
    return key;
}

std::optional<QVStyleAttributesCache::Entry> QVStyleAttributesCache::find(const Key& key) const
{
    if (key.parentToken == NoToken)
        return std::nullopt;
    auto found = m_entries.constFind(key);
    if (found == m_entries.constEnd())
        return std::nullopt;
    return *found;
}

quint64 QVStyleAttributesCache::insert(const Key& key, const qv::ValueDictionary& attributes)
{
    if (key.parentToken == NoToken)
        return NoToken;
    // Tokens start at 2 and are not reused. Inserting a key that is already there replaces its
    // entry under a new token, and children kept under the old token are not found through the new
    // one, so call `find` first.
    const quint64 token = m_nextToken++;
    m_entries.insert(key, Entry { attributes, token });
    return token;
}

std::optional<QVStyleAttributesCache::Entry> QVStyleAttributesCache::findByStyle(const StyleKey& key) const
{
    if (key.parentToken == NoToken)
        return std::nullopt;
    auto found = m_byStyle.constFind(key);
    if (found == m_byStyle.constEnd())
        return std::nullopt;
    return found->entry;
}

void QVStyleAttributesCache::insertByStyle(const StyleKey& key, const qv::RefPtr<QVCSSStyle>& style, const Entry& entry)
{
    // An entry without a token cannot be a parent in any key, so it is not shared either.
    if (key.parentToken == NoToken || entry.token == NoToken)
        return;
    // `key.style` must be the address of `style`: the two are not compared here, and only the
    // reference kept in the entry holds that address in use.
    m_byStyle.insert(key, StyleEntry { style, entry });
}

size_t qHash(const QVStyleAttributesCache::StyleKey& key, size_t seed)
{
    return qHashMulti(seed, key.parentToken, key.editable, key.style);
}

// The numbers only: hashing the family's characters cost more than the rare collision of two families
// alike in everything else (equality still tells them apart).
size_t qHash(const QVStyleAttributesCache::Key& key, size_t seed)
{
    // A field hashed here must also take part in equality, or equal keys could land apart. Fields
    // left out, such as alpha and line height, only cause collisions.
    return qHashMulti(seed, key.parentToken, key.editable, key.fontFamily.size(), key.fontSize, key.fontWeight, key.marginLeft.value,
        key.marginTop.value, key.marginBottom.value, key.textIndent.value, key.red, key.green, key.blue);
}
