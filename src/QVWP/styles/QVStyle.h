#pragma once

// One named style of a style sheet: a paragraph or character style that text refers to by attribute
// value.
//
// A style keeps its own values for up to 31 formatting properties and a bit set, the "defines" word,
// that records which of them it sets itself. Every getter answers the effective value: the own value
// when the bit is set, else the parent's effective value, else a fixed default (the table of each getter
// below). Every setter stores the own value and sets the bit; no setter clears one (only
// `resetCharacterStyle` does). A child in a style sheet therefore states only its differences.
//
// The paragraph record and the properties dictionary belong to this style alone; parent, next and tab
// styles are shared references. The style sheet keeps the parent chain free of cycles; decoding refuses
// a cycle too. Styles compare with `isEqualToStyle`; `isEqual` stays identity.
//
// Parent chains are walked in loops, never by recursion, so a long chain costs time but no stack. A
// sheet read from a file keeps its chains at most `ParentChainLimit` ancestors long (the reader's
// fix-up cuts a longer one), so there each walk is short.
//
// Setters notify key-value observers of their property's key.

#include "platform/foundation/Coding.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

#include <QString>

// The parts of the underline integer a style keeps: line style bits, pattern bits, and the by-word bit.
inline constexpr quint64 QVUnderlineStyleMask = 11; // 0x0b
inline constexpr quint64 QVUnderlinePatternMask = 1792; // 0x700
inline constexpr quint64 QVUnderlineByWordMask = 0x8000;

class QVStyle : public qv::Object, public qv::Coding {
public:
    // The keys of its key table; setters notify and callers observe them by these names.
    struct Key {
        static inline const QString styleName = QStringLiteral("styleName");
        static inline const QString displayName = QStringLiteral("displayName");
        static inline const QString parentStyle = QStringLiteral("parentStyle");
        static inline const QString nextStyle = QStringLiteral("nextStyle");
        static inline const QString tabStyle = QStringLiteral("tabStyle");
        static inline const QString styleType = QStringLiteral("styleType");
        static inline const QString isDefaultStyle = QStringLiteral("isDefaultStyle");
        static inline const QString isAutomaticStyle = QStringLiteral("isAutomaticStyle");
        static inline const QString alignment = QStringLiteral("alignment");
        static inline const QString lineSpacing = QStringLiteral("lineSpacing");
        static inline const QString paragraphSpacingBefore = QStringLiteral("paragraphSpacingBefore");
        static inline const QString paragraphSpacing = QStringLiteral("paragraphSpacing");
        static inline const QString headIndent = QStringLiteral("headIndent");
        static inline const QString tailIndent = QStringLiteral("tailIndent");
        static inline const QString firstLineHeadIndent = QStringLiteral("firstLineHeadIndent");
        static inline const QString minimumLineHeight = QStringLiteral("minimumLineHeight");
        static inline const QString maximumLineHeight = QStringLiteral("maximumLineHeight");
        static inline const QString defaultTabInterval = QStringLiteral("defaultTabInterval");
        static inline const QString lineHeightMultiple = QStringLiteral("lineHeightMultiple");
        static inline const QString hyphenationFactor = QStringLiteral("hyphenationFactor");
        static inline const QString headerLevel = QStringLiteral("headerLevel");
        static inline const QString outlineLevel = QStringLiteral("outlineLevel");
        static inline const QString tighteningFactor = QStringLiteral("tighteningFactor");
        static inline const QString pageBreakBefore = QStringLiteral("pageBreakBefore");
        static inline const QString pageBreakAfter = QStringLiteral("pageBreakAfter");
        static inline const QString keepWithNext = QStringLiteral("keepWithNext");
        static inline const QString avoidsWidowsAndOrphans = QStringLiteral("avoidsWidowsAndOrphans");
        static inline const QString tabStops = QStringLiteral("tabStops");
        static inline const QString baseWritingDirection = QStringLiteral("baseWritingDirection");
        static inline const QString paginationStyle = QStringLiteral("paginationStyle");
        static inline const QString font = QStringLiteral("font");
        static inline const QString fontSize = QStringLiteral("fontSize");
        static inline const QString hasBoldFontWeight = QStringLiteral("hasBoldFontWeight");
        static inline const QString hasItalicFontStyle = QStringLiteral("hasItalicFontStyle");
        static inline const QString underlineStyle = QStringLiteral("underlineStyle");
        static inline const QString underlinePattern = QStringLiteral("underlinePattern");
        static inline const QString underlineMask = QStringLiteral("underlineMask");
        static inline const QString underlineColor = QStringLiteral("underlineColor");
        static inline const QString foregroundColor = QStringLiteral("foregroundColor");
        static inline const QString textTransform = QStringLiteral("textTransform");
        static inline const QString textDefinition = QStringLiteral("textDefinition");
    };

    // The defines bits. Their names, behind "defines.", are the archive keys of the bits.
    enum Property : int {
        Alignment = 0,
        LineSpacing,
        ParagraphSpacingBefore,
        ParagraphSpacing,
        HeadIndent,
        TailIndent,
        FirstLineHeadIndent,
        MinimumLineHeight,
        MaximumLineHeight,
        DefaultTabInterval,
        LineHeightMultiple,
        HyphenationFactor,
        HeaderLevel,
        TighteningFactor,
        PageBreakBefore,
        PageBreakAfter,
        KeepWithNext,
        AvoidsWidowsAndOrphans,
        TabStops,
        BaseWritingDirection,
        PaginationStyle,
        FontProperty,
        FontSize,
        HasBoldFontWeight,
        HasItalicFontStyle,
        UnderlineStyle,
        UnderlinePattern,
        UnderlineMask,
        UnderlineColor,
        ForegroundColor,
        TextTransform,
        PropertyCount
    };
    // The paragraph-record block plus the page breaks (bits 0 to 15 and 18).
    static constexpr quint32 ParagraphDefaultsMask = 0x4ffff;

    // The most ancestors a style of a sheet read from a file has: one deeper is put under its sheet's
    // default style. Real sheets nest a handful of levels.
    static constexpr qsizetype ParentChainLimit = 100;

    // Style families (ODF family names): the paragraph and character ("text") styles are the ones with
    // special treatment.
    enum StyleType : qint64 { ParagraphType = 0,
        SectionType = 1,
        TextType = 2,
        TableType = 3,
        TableRowType = 4,
        GraphicType = 5 };

    // Screenplay pagination classes.
    enum Pagination : qint64 { PaginateNone = 0,
        PaginateSceneHeading,
        PaginateAction,
        PaginateCharacter,
        PaginateParenthetical,
        PaginateDialogue,
        PaginateShot,
        PaginateTransition };

    enum Transform : qint64 { TransformNone = 0,
        TransformLowerCase = 1,
        TransformUpperCase = 2,
        TransformCapitalized = 3 };

    // An empty style: defines nothing, paragraph type, a fresh paragraph record (`resetParagraphStyle`).
    QVStyle();
    ~QVStyle() override;

    // A new style with the default properties, display name "Default Style" (localised), its internal name,
    // marked as the default style.
    static qv::Ref<QVStyle> defaultParagraphStyle();

    // A copy with its own paragraph record and properties dictionary; parent, next and tab styles shared.
    qv::Ref<QVStyle> copy() const;

    // Font = the user font of size 12, size 12, not bold, not italic, no colours, no underline, and
    // everything in the paragraph record defined as it stands; page breaks, keep with next, widow and
    // orphan control off; pagination and text transform 0. Bits 19, 26 and 27 stay as they were.
    void resetToDefaultProperties();
    // The same defaults for what is not yet defined; page breaks are marked, not written.
    void ensureDefaultProperties();
    // Forgets the size, bold, italic, underline and colour definitions; font and transform stay.
    void resetCharacterStyle();
    // A fresh copy of the default paragraph record with no tab stops and a default tab interval of 36.
    void resetParagraphStyle();

    bool isEqualToStyle(const QVStyle* other) const;
    bool isEmpty() const { return m_defines == 0; }
    bool isDescendantOfStyle(const QVStyle* style) const;

    const QString& styleName() const { return m_styleName; }
    void setStyleName(const QString& name);
    // The display name, or the style name when there is none.
    QString displayName() const;
    const QString& storedDisplayName() const { return m_displayName; }
    void setDisplayName(const QString& name);

    // The defines word and its bits.
    quint32 defines() const { return m_defines; }
    bool definesProperty(Property property) const { return m_defines & (1u << property); }
    bool definesAlignment() const { return definesProperty(Alignment); }
    bool definesLineSpacing() const { return definesProperty(LineSpacing); }
    bool definesParagraphSpacingBefore() const { return definesProperty(ParagraphSpacingBefore); }
    bool definesParagraphSpacing() const { return definesProperty(ParagraphSpacing); }
    bool definesHeadIndent() const { return definesProperty(HeadIndent); }
    bool definesTailIndent() const { return definesProperty(TailIndent); }
    bool definesFirstLineHeadIndent() const { return definesProperty(FirstLineHeadIndent); }
    bool definesMinimumLineHeight() const { return definesProperty(MinimumLineHeight); }
    bool definesMaximumLineHeight() const { return definesProperty(MaximumLineHeight); }
    bool definesDefaultTabInterval() const { return definesProperty(DefaultTabInterval); }
    bool definesLineHeightMultiple() const { return definesProperty(LineHeightMultiple); }
    bool definesHyphenationFactor() const { return definesProperty(HyphenationFactor); }
    bool definesHeaderLevel() const { return definesProperty(HeaderLevel); }
    bool definesOutlineLevel() const { return definesProperty(HeaderLevel); }
    bool definesTighteningFactor() const { return definesProperty(TighteningFactor); }
    bool definesPageBreakBefore() const { return definesProperty(PageBreakBefore); }
    bool definesPageBreakAfter() const { return definesProperty(PageBreakAfter); }
    bool definesKeepWithNext() const { return definesProperty(KeepWithNext); }
    bool definesAvoidsWidowsAndOrphans() const { return definesProperty(AvoidsWidowsAndOrphans); }
    bool definesTabStops() const { return definesProperty(TabStops); }
    bool definesBaseWritingDirection() const { return definesProperty(BaseWritingDirection); }
    bool definesPaginationStyle() const { return definesProperty(PaginationStyle); }
    bool definesFont() const { return definesProperty(FontProperty); }
    bool definesFontSize() const { return definesProperty(FontSize); }
    bool definesHasBoldFontWeight() const { return definesProperty(HasBoldFontWeight); }
    bool definesHasItalicFontStyle() const { return definesProperty(HasItalicFontStyle); }
    bool definesUnderlineStyle() const { return definesProperty(UnderlineStyle); }
    bool definesUnderlinePattern() const { return definesProperty(UnderlinePattern); }
    bool definesUnderlineMask() const { return definesProperty(UnderlineMask); }
    bool definesUnderlineColor() const { return definesProperty(UnderlineColor); }
    bool definesForegroundColor() const { return definesProperty(ForegroundColor); }
    bool definesTextTransform() const { return definesProperty(TextTransform); }
    // The name of a bit ("alignment", ... "textTransform"); also its observed key.
    static QString propertyName(Property property);

    // Outline level: the own record's header level, 10 (body text) when it is 0. Setting 10 stores 0.
    qint64 outlineLevel() const;
    void setOutlineLevel(qint64 level);
    // -1, 0 or 1 as this style's outline level is lower than, equal to or higher than the other's.
    int compareOutlineLevel(const QVStyle& other) const;

    // Flags: the parent's value when not defined, else false.
    bool pageBreakBefore() const;
    void setPageBreakBefore(bool value);
    bool pageBreakAfter() const;
    void setPageBreakAfter(bool value);
    bool keepWithNext() const;
    void setKeepWithNext(bool value);
    bool avoidsWidowsAndOrphans() const;
    void setAvoidsWidowsAndOrphans(bool value);

    // Paragraph properties: the parent's value when not defined, else the own record's.
    qv::TextTabList tabStops() const;
    void setTabStops(const qv::TextTabList& tabStops);
    void addTabStop(const qv::Ref<qv::TextTab>& tab);
    void removeTabStop(const qv::TextTab& tab);
    // Stops defining tab stops when the parent's are the same, so the style inherits them from then on.
    void updateTabStopsDefinition();
    qint64 alignment() const;
    void setAlignment(qint64 value);
    double lineSpacing() const;
    void setLineSpacing(double value);
    double paragraphSpacingBefore() const;
    void setParagraphSpacingBefore(double value);
    double paragraphSpacing() const;
    void setParagraphSpacing(double value);
    double headIndent() const;
    void setHeadIndent(double value);
    double tailIndent() const;
    void setTailIndent(double value);
    double firstLineHeadIndent() const;
    void setFirstLineHeadIndent(double value);
    double minimumLineHeight() const;
    void setMinimumLineHeight(double value);
    double maximumLineHeight() const;
    void setMaximumLineHeight(double value);
    double defaultTabInterval() const;
    void setDefaultTabInterval(double value);
    double lineHeightMultiple() const;
    void setLineHeightMultiple(double value);
    // Kept as the record's single-precision floats.
    double hyphenationFactor() const;
    void setHyphenationFactor(double value);
    double tighteningFactor() const;
    void setTighteningFactor(double value);
    qint64 headerLevel() const;
    void setHeaderLevel(qint64 value);
    qint64 baseWritingDirection() const;
    void setBaseWritingDirection(qint64 value);

    // The parent's transform when there is a parent, else the stored one.
    qint64 textTransform() const;
    void setTextTransform(qint64 value);

    const qv::RefPtr<QVStyle>& parentStyle() const { return m_parentStyle; }
    void setParentStyle(const qv::RefPtr<QVStyle>& style);
    const qv::RefPtr<QVStyle>& nextStyle() const { return m_nextStyle; }
    void setNextStyle(const qv::RefPtr<QVStyle>& style);
    const qv::RefPtr<QVStyle>& tabStyle() const { return m_tabStyle; }
    void setTabStyle(const qv::RefPtr<QVStyle>& style);

    // Pagination: the parent's value when not defined, else 0.
    qint64 paginationStyle() const;
    void setPaginationStyle(qint64 value);
    // A class suggested by the display name ("Scene Heading" 1 ... "Shot" 6, anything else 0).
    qint64 proposedScreenplayPaginationStyle() const;
    bool avoidsWidowsAndOrphansGivenPagiationStyle() const;
    bool keepWithNextGivenPagiationStyle() const;

    // The line-spacing mode of the effective numbers (see QVLineSpacing); `info` always receives a value.
    quint64 lineSpacingModeWithInfo(qv::Value* info) const;
    // Sets (and so defines) the multiple and both line heights of a mode.
    void setLineSpacingMode(quint64 mode, const qv::Value& info);

    // Character properties. The font: the parent's when not defined, else none.
    qv::RefPtr<qv::Font> font() const;
    void setFont(const qv::RefPtr<qv::Font>& font);
    // The own font's size when it keeps a font, else the parent's, else 12.
    double fontSize() const;
    void setFontSize(double size);
    // The own font's trait when it keeps a font, else the parent's, else false.
    bool hasBoldFontWeight() const;
    void setHasBoldFontWeight(bool value);
    bool hasItalicFontStyle() const;
    void setHasItalicFontStyle(bool value);
    // Colours and underline parts: the parent's when not defined, else none or 0.
    qv::RefPtr<qv::Color> foregroundColor() const;
    void setForegroundColor(const qv::RefPtr<qv::Color>& color);
    // The parts of the underline integer under 0x0b, 0x700 and 0x8000. A setter clears its part and ORs
    // the argument in as given.
    quint64 underlineStyle() const;
    void setUnderlineStyle(quint64 value);
    quint64 underlinePattern() const;
    void setUnderlinePattern(quint64 value);
    quint64 underlineMask() const;
    void setUnderlineMask(quint64 value);
    qv::RefPtr<qv::Color> underlineColor() const;
    void setUnderlineColor(const qv::RefPtr<qv::Color>& color);
    // The user font of size 12.
    static qv::Ref<qv::Font> defaultFont();

    // The own paragraph record (may be null for a style decoded without one). Writes through it bypass
    // the defines bits.
    const qv::RefPtr<qv::MutableParagraphStyle>& paragraphStyle() const { return m_paragraphStyle; }

    qint64 styleType() const { return m_styleType; }
    void setStyleType(qint64 type);
    bool isParagraphStyle() const { return m_styleType == ParagraphType; }
    bool isTextStyle() const { return m_styleType == TextType; }
    bool isDefaultStyle() const { return m_isDefaultStyle; }
    void setIsDefaultStyle(bool value);
    bool isAutomaticStyle() const { return m_isAutomaticStyle; }
    void setIsAutomaticStyle(bool value);

    // Free per-style data of other parts of the program.
    void setObject(const qv::Value& value, const QString& key);
    qv::Value objectForKey(const QString& key) const;
    void removeObjectForKey(const QString& key);
    const qv::ValueDictionary& properties() const { return m_properties; }

    // --- Styles and text attributes (QVStyleAttributes.cpp) ---

    // Writes the effective formatting of the whole parent chain and the style reference. Raises
    // "Font not specified" when a level that keeps no font meets attributes without one, and "Parent style
    // is automatic style" for an automatic style under an automatic parent.
    void applyToAttributes(qv::ValueDictionary& attributes) const;
    // Character properties of this level only (the font is always written).
    void applyTextPropertiesToAttributes(qv::ValueDictionary& attributes) const;
    // Paragraph properties of the whole chain, farthest ancestor first.
    void applyParagraphPropertiesToAttributes(qv::ValueDictionary& attributes) const;
    // The full formatting of the style, starting from the user font of size 12 and the default record.
    qv::ValueDictionary attributes() const;

    bool matchesAttributes(const qv::ValueDictionary& attributes) const;
    // Compares the attributes' paragraph record (despite the name, attributes are passed).
    bool matchesParagraphStyle(const qv::ValueDictionary& attributes) const;
    bool matchesTextAttributes(const qv::ValueDictionary& attributes) const;
    // Whether two styles define the same character formatting (finds an existing automatic style).
    bool matchesTextAttributeDefinitionsInStyle(const QVStyle& other) const;

    // Set on `target` every property in which the attributes differ from this style's effective values.
    void recordParagraphPropertyDiffsWithAttributes(const qv::ValueDictionary& attributes, QVStyle& target) const;
    void recordTextPropertyDiffsWithAttributes(const qv::ValueDictionary& attributes, QVStyle& target) const;

    // New unnamed, unmarked styles of this style's class holding only the differences.
    qv::Ref<QVStyle> diffWithAttributes(const qv::ValueDictionary& attributes) const;
    qv::Ref<QVStyle> diffWithTextAttributes(const qv::ValueDictionary& attributes) const;
    qv::Ref<QVStyle> derivedParagraphOnlyStyleWithAttributes(const qv::ValueDictionary& attributes) const;
    qv::Ref<QVStyle> derivedParagraphStyleWithAttributes(const qv::ValueDictionary& attributes) const;
    qv::Ref<QVStyle> derivedTextStyleWithAttributes(const qv::ValueDictionary& attributes) const;

    // --- Style definition text (QVStyleTextDefinition.cpp) ---

    // One line telling what the style itself defines: "Body Text + 14.0 pt, Bold, Centered".
    QString textDefinition() const;

    // The keyed archive: every field under its own key, the 31 bits as "defines.<name>". Decoding
    // restores fields directly; missing or wrongly typed keys read as none, 0 or false, and a parent
    // chain that loops fails the decoding.
    void encodeWithCoder(qv::KeyedArchiver& coder) const override;
    void initWithCoder(qv::KeyedUnarchiver& coder) override;

    // Key-value coding: every property above under its getter's name (QVStyleKeys.cpp).
    const qv::KeyTable& keyTable() const override;

    QString className() const override { return QStringLiteral("QVStyle"); }
    QString description() const override;

    // A new, empty instance of this style's class (copies and derived styles keep the class).
    virtual qv::Ref<QVStyle> makeEmpty() const;

private:
    enum Flag : quint8 { BoldFlag = 0x01,
        ItalicFlag = 0x02,
        PageBreakBeforeFlag = 0x04,
        PageBreakAfterFlag = 0x08,
        KeepWithNextFlag = 0x10,
        WidowsFlag = 0x20 };

    void define(Property property) { m_defines |= 1u << property; }
    bool flag(Flag which) const { return m_flags & which; }
    void setFlag(Flag which, bool value) { m_flags = value ? (m_flags | which) : (m_flags & ~which); }

    // `isEqualToStyle` for this level alone (of the parents, only whether each has one).
    bool isEqualAtItsLevel(const QVStyle& other) const;
    // The nearest style of the chain that defines the property, else null.
    const QVStyle* definingStyle(Property property) const;
    // The nearest defining style, else the farthest ancestor (whose own value is the fallback).
    const QVStyle& paragraphSource(Property property) const;
    template<typename T>
    T paragraphValue(Property property, T (qv::ParagraphStyle::*getter)() const) const;
    template<typename T>
    void setParagraphValue(Property property, void (qv::MutableParagraphStyle::*setter)(T), T value);
    bool flagValue(Property property, Flag which) const;
    void setFlagValue(Property property, Flag which, bool value);
    // Bold or italic: the nearest style that sets the flag or keeps a font of its own answers, else false.
    bool fontTraitValue(Property property, Flag which, quint64 trait) const;
    void setUnderlinePart(Property property, quint64 mask, quint64 value);
    quint64 underlinePart(Property property, quint64 mask) const;

    // Runs `change` between the key-value notices of `key`.
    template<typename F>
    void changeValue(const QString& key, F&& change);

    quint32 m_defines { 0 };
    QString m_styleName;
    QString m_displayName;
    qv::ValueDictionary m_properties;
    qint64 m_styleType { ParagraphType };
    qv::RefPtr<QVStyle> m_parentStyle;
    qv::RefPtr<QVStyle> m_nextStyle;
    qv::RefPtr<QVStyle> m_tabStyle;
    qv::RefPtr<qv::MutableParagraphStyle> m_paragraphStyle;
    qint64 m_paginationStyle { PaginateNone };
    qv::RefPtr<qv::Font> m_font;
    double m_fontSize { 0.0 };
    qv::RefPtr<qv::Color> m_foregroundColor;
    qv::RefPtr<qv::Color> m_underlineColor;
    qint64 m_underlineStyleAttribute { 0 };
    qint64 m_textTransform { TransformNone };
    quint8 m_flags { 0 };
    bool m_isDefaultStyle { false };
    bool m_isAutomaticStyle { false };
};
