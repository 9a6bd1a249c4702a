#pragma once

// The text attributes a sheet's elements take, kept per document by what they are computed from: the
// parent's attributes (a token naming a kept entry), whether the element is editable, and the computed
// style values the attributes read. Elements alike in all three share one dictionary (and its
// paragraph style) instead of building their own; a sheet of many alike elements then builds a handful.

#include "QVCSS/QVCSSStyle.h"
#include "QVCSS/StyleTypes.h"

#include "platform/foundation/Value.h"

#include <QHash>
#include <QString>

#include <optional>

class QVStyleAttributesCache {
public:
    // No kept entry: attributes set by hand or built over such attributes. Elements below one never share.
    static constexpr quint64 NoToken = 0;
    // The parent of the topmost element.
    static constexpr quint64 RootToken = 1;

    struct Key {
        quint64 parentToken { NoToken };
        bool editable { false };
        bool styled { false };
        QVCSSLength marginLeft, marginTop, marginBottom, textIndent;
        float lineHeight { 0 };
        float fontSize { 0 };
        int textAlign { 0 };
        int textDecoration { 0 };
        int fontWeight { 0 };
        int fontStyle { 0 };
        QString fontFamily;
        int colorSpace { 0 };
        QString colorCatalog, colorName;
        double red { 0 }, green { 0 }, blue { 0 }, alpha { 0 };
        bool operator==(const Key&) const = default;
    };
    // The key of an element with computed style `style` (none: unstyled).
    static Key keyFor(quint64 parentToken, bool editable, const QVCSSStyle* style);

    struct Entry {
        qv::ValueDictionary attributes;
        quint64 token;
    };
    std::optional<Entry> find(const Key& key) const;
    // Keeps `attributes` for `key`; returns the token that names them.
    quint64 insert(const Key& key, const qv::ValueDictionary& attributes);

    // Elements sharing one computed style (QVCSSStyleManager) find their entry by the style itself, without
    // reading its values again.
    struct StyleKey {
        quint64 parentToken { NoToken };
        bool editable { false };
        const QVCSSStyle* style { nullptr };
        bool operator==(const StyleKey&) const = default;
    };
    std::optional<Entry> findByStyle(const StyleKey& key) const;
    // Names `entry` for the elements of computed style `style` (kept alive, so that its address is not reused).
    void insertByStyle(const StyleKey& key, const qv::RefPtr<QVCSSStyle>& style, const Entry& entry);

    qsizetype size() const { return m_entries.size(); }

private:
    struct StyleEntry {
        qv::RefPtr<QVCSSStyle> style;
        Entry entry;
    };

    QHash<Key, Entry> m_entries;
    QHash<StyleKey, StyleEntry> m_byStyle;
    quint64 m_nextToken { RootToken + 1 };
};

size_t qHash(const QVStyleAttributesCache::Key& key, size_t seed = 0);
size_t qHash(const QVStyleAttributesCache::StyleKey& key, size_t seed = 0);
