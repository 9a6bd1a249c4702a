#pragma once

// The paragraph record that rides in text under ParagraphStyleAttributeName: alignment, line heights,
// spacing, indents, tab stops, lists, blocks and breaking. A `ParagraphStyle` is a value (equality and
// hash over every field) and is not changed once it is in a text; `MutableParagraphStyle` is the form
// that is built and changed, and `copy()` freezes it.
//
// The default paragraph style (docs/CONVENTIONS.md): alignment natural (4), every length, spacing and
// indent 0, line-height multiple 0 (no multiple), hyphenation factor 0, tightening factor 0.05, header
// level 0, natural writing direction (-1), line break mode 0 (word wrapping), no lists or blocks, default
// tab interval 0 and the default tab stops: twelve left tabs every 28 points, from 28 to 336.

#include "platform/foundation/Object.h"
#include "platform/text/TextList.h"
#include "platform/text/TextTab.h"

namespace qv {

class MutableParagraphStyle;

namespace TextAlignment {
inline constexpr qint64 Left = 0;
inline constexpr qint64 Right = 1;
inline constexpr qint64 Center = 2;
inline constexpr qint64 Justified = 3;
inline constexpr qint64 Natural = 4;
}

namespace WritingDirection {
inline constexpr qint64 Natural = -1;
inline constexpr qint64 LeftToRight = 0;
inline constexpr qint64 RightToLeft = 1;
}

namespace LineBreakMode {
inline constexpr qint64 ByWordWrapping = 0;
inline constexpr qint64 ByCharWrapping = 1;
inline constexpr qint64 ByClipping = 2;
inline constexpr qint64 ByTruncatingHead = 3;
inline constexpr qint64 ByTruncatingTail = 4;
inline constexpr qint64 ByTruncatingMiddle = 5;
}

class ParagraphStyle : public Object {
public:
    ParagraphStyle();
    ParagraphStyle(const ParagraphStyle& other) = default;

    static Ref<ParagraphStyle> defaultParagraphStyle();
    static const TextTabList& defaultTabStops();
    static constexpr double DefaultTabStopInterval = 28.0;
    static constexpr int DefaultTabStopCount = 12;

    qint64 alignment() const { return m_alignment; }
    double lineSpacing() const { return m_lineSpacing; }
    double paragraphSpacing() const { return m_paragraphSpacing; }
    double paragraphSpacingBefore() const { return m_paragraphSpacingBefore; }
    double headIndent() const { return m_headIndent; }
    double tailIndent() const { return m_tailIndent; }
    double firstLineHeadIndent() const { return m_firstLineHeadIndent; }
    double minimumLineHeight() const { return m_minimumLineHeight; }
    double maximumLineHeight() const { return m_maximumLineHeight; }
    double lineHeightMultiple() const { return m_lineHeightMultiple; }
    double defaultTabInterval() const { return m_defaultTabInterval; }
    float hyphenationFactor() const { return m_hyphenationFactor; }
    float tighteningFactorForTruncation() const { return m_tighteningFactorForTruncation; }
    qint64 headerLevel() const { return m_headerLevel; }
    qint64 baseWritingDirection() const { return m_baseWritingDirection; }
    qint64 lineBreakMode() const { return m_lineBreakMode; }
    const TextTabList& tabStops() const { return m_tabStops; }
    const TextListList& textLists() const { return m_textLists; }
    const TextBlockList& textBlocks() const { return m_textBlocks; }

    // An unchangeable copy (this object itself when it is not mutable) and a changeable copy.
    virtual Ref<ParagraphStyle> copy() const;
    Ref<MutableParagraphStyle> mutableCopy() const;

    bool isEqual(const Object& other) const override;
    size_t hash() const override;
    QString className() const override { return QStringLiteral("ParagraphStyle"); }
    QString description() const override;

protected:
    qint64 m_alignment;
    double m_lineSpacing { 0 };
    double m_paragraphSpacing { 0 };
    double m_paragraphSpacingBefore { 0 };
    double m_headIndent { 0 };
    double m_tailIndent { 0 };
    double m_firstLineHeadIndent { 0 };
    double m_minimumLineHeight { 0 };
    double m_maximumLineHeight { 0 };
    double m_lineHeightMultiple { 0 };
    double m_defaultTabInterval { 0 };
    float m_hyphenationFactor { 0 };
    float m_tighteningFactorForTruncation;
    qint64 m_headerLevel { 0 };
    qint64 m_baseWritingDirection;
    qint64 m_lineBreakMode;
    TextTabList m_tabStops;
    TextListList m_textLists;
    TextBlockList m_textBlocks;
};

class MutableParagraphStyle : public ParagraphStyle {
public:
    MutableParagraphStyle() = default;
    explicit MutableParagraphStyle(const ParagraphStyle& other)
        : ParagraphStyle(other) { }
    static Ref<MutableParagraphStyle> create() { return make<MutableParagraphStyle>(); }

    void setAlignment(qint64 value) { m_alignment = value; }
    void setLineSpacing(double value) { m_lineSpacing = value; }
    void setParagraphSpacing(double value) { m_paragraphSpacing = value; }
    void setParagraphSpacingBefore(double value) { m_paragraphSpacingBefore = value; }
    void setHeadIndent(double value) { m_headIndent = value; }
    void setTailIndent(double value) { m_tailIndent = value; }
    void setFirstLineHeadIndent(double value) { m_firstLineHeadIndent = value; }
    void setMinimumLineHeight(double value) { m_minimumLineHeight = value; }
    void setMaximumLineHeight(double value) { m_maximumLineHeight = value; }
    void setLineHeightMultiple(double value) { m_lineHeightMultiple = value; }
    void setDefaultTabInterval(double value) { m_defaultTabInterval = value; }
    void setHyphenationFactor(float value) { m_hyphenationFactor = value; }
    void setTighteningFactorForTruncation(float value) { m_tighteningFactorForTruncation = value; }
    void setHeaderLevel(qint64 value) { m_headerLevel = value; }
    void setBaseWritingDirection(qint64 value) { m_baseWritingDirection = value; }
    void setLineBreakMode(qint64 value) { m_lineBreakMode = value; }
    void setTabStops(TextTabList tabs);
    // Inserts the tab in location order (after tabs at the same location).
    void addTabStop(const Ref<TextTab>& tab);
    // Removes the first tab stop equal to `tab`.
    void removeTabStop(const TextTab& tab);
    void setTextLists(TextListList lists) { m_textLists = std::move(lists); }
    void setTextBlocks(TextBlockList blocks) { m_textBlocks = std::move(blocks); }
    // Every field from another style.
    void setParagraphStyle(const ParagraphStyle& other) { static_cast<ParagraphStyle&>(*this) = other; }

    Ref<ParagraphStyle> copy() const override;
    QString className() const override { return QStringLiteral("MutableParagraphStyle"); }
};

} // namespace qv
