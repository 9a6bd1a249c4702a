/*
 * Stores the computed values in two plain structs, split by whether a child inherits them, and two
 * reference-counted blocks for the font and the box. The resolver creates a style, lets it
 * inherit, then has the winning properties write through the setters. Simple setters write
 * straight into the structs, while box setters go through SetBox, which gives the style a box of
 * its own before the first real change.
 */
#pragma once

// A computed style: what the cascade gives one element, in points. The font and the box dimensions are
// shared between styles and copied only when one style changes them.

#include "QVCSS/CSSColor.h"
#include "QVCSS/Font.h"
#include "QVCSS/Shared.h"
#include "QVCSS/StyleTypes.h"

#include <string>

namespace CSS {

// A new box has no margins, padding or borders, and an automatic width and height.
class BoxDimensions : public SharedObject {
public:
    BoxDimensions() = default;
    // SetBox detaches a shared box with this constructor. Being defaulted, it also copies a field
    // added later.
    BoxDimensions(const BoxDimensions& other) = default;

    QVCSSLength marginTop { 0, QVCSSLengthPoints };
    QVCSSLength marginLeft { 0, QVCSSLengthPoints };
    QVCSSLength marginBottom { 0, QVCSSLengthPoints };
    QVCSSLength marginRight { 0, QVCSSLengthPoints };
    QVCSSLength paddingTop { 0, QVCSSLengthPoints };
    QVCSSLength paddingLeft { 0, QVCSSLengthPoints };
    QVCSSLength paddingBottom { 0, QVCSSLengthPoints };
    QVCSSLength paddingRight { 0, QVCSSLengthPoints };
    QVCSSBorder borderTop;
    QVCSSBorder borderLeft;
    QVCSSBorder borderBottom;
    QVCSSBorder borderRight;
    // Check the type before reading the value: an automatic width and a width of 0 points both
    // hold the value 0.
    QVCSSLength width { 0, QVCSSLengthAuto };
    QVCSSLength height { 0, QVCSSLengthAuto };
};

struct InheritedProperties {
    CSSColor color { 0xFF000000u };
    // Two bits hold 0 to 3, which the four alignments use up. A fifth would need a wider field and
    // a wider mask in SetTextAlign.
    uint8_t textAlign : 2 { QVCSSTextAlignLeft };
    // A new style's list marker is a disc, the marker of an unordered list.
    uint8_t listStyleType : 5 { QVCSSListStyleDisc };
    QVCSSLength textIndent { 0, QVCSSLengthPoints };
    // A plain factor without a unit, unlike the text indent above.
    float lineHeight { 1.0f };
};

// The widths add up to 5 + 3 + 2 + 1 + 2 + 2 + 1 = 16 bits, the size of one uint16_t. Widening a
// field means taking the spare bit or growing the struct.
struct NonInheritedProperties {
    uint16_t display : 5 { QVCSSDisplayInline };
    uint16_t position : 3 { 0 };
    uint16_t verticalAlign : 2 { QVCSSVerticalAlignMiddle };
    uint16_t textDecoration : 1 { QVCSSTextDecorationNone };
    uint16_t pageBreakAfter : 2 { QVCSSPageBreakAfterAuto };
    uint16_t pageBreakBefore : 2 { QVCSSPageBreakBeforeAuto };
    uint16_t unused : 1 { 0 };
};

class Style : public SharedObject {
public:
    Style();
    ~Style() override;

    // The resolver calls this on a new style before it applies a declaration, so that declared
    // values overwrite inherited ones.
    virtual void InheritPropertiesFrom(const Style& parent);

    virtual CSSColor GetColor() const { return m_inherited.color; }
    virtual void SetColor(CSSColor color) { m_inherited.color = color; }
    // The pointer is borrowed. A later SetFont on this style can release the font behind it, so a
    // caller that keeps it needs its own reference.
    virtual Font* GetFont() const { return m_font.Get(); }
    // Takes a reference and does not clone: two styles given the same font share it until one of
    // them changes it.
    virtual void SetFont(SharedPtr<Font> font) { m_font = std::move(font); }
    virtual QVCSSDisplay GetDisplay() const { return static_cast<QVCSSDisplay>(m_nonInherited.display); }
    // The mask matches the 5-bit field. A value beyond it wraps instead of failing: 32 would be
    // stored as 0, which is block.
    virtual void SetDisplay(QVCSSDisplay value) { m_nonInherited.display = static_cast<uint16_t>(value) & 0x1F; }
    virtual int32_t GetPosition() const { return m_nonInherited.position; }
    virtual QVCSSFontStyle GetFontStyle() const;
    virtual void SetFontStyle(QVCSSFontStyle value);
    virtual QVCSSFontWeight GetFontWeight() const;
    virtual void SetFontWeight(QVCSSFontWeight value);
    virtual std::string GetFontFamily() const;
    virtual bool SetFontFamily(const std::string& family);
    virtual float GetFontSize() const;
    virtual void SetFontSize(float size);
    virtual float GetLineHeight() const { return m_inherited.lineHeight; }
    virtual void SetLineHeight(float factor) { m_inherited.lineHeight = factor; }
    virtual QVCSSListStyleType GetListStyleType() const { return static_cast<QVCSSListStyleType>(m_inherited.listStyleType); }
    // Five bits are needed because the last marker, decimal, is 16; four bits would turn it into
    // 0, the box marker.
    virtual void SetListStyleType(QVCSSListStyleType value) { m_inherited.listStyleType = static_cast<uint8_t>(value) & 0x1F; }
    // Box getters return copies, so a result stays valid after a setter has replaced the box.
    virtual QVCSSLength GetMarginLeft() const { return m_box->marginLeft; }
    virtual void SetMarginLeft(QVCSSLength value) { SetBox(&BoxDimensions::marginLeft, value); }
    virtual QVCSSLength GetMarginRight() const { return m_box->marginRight; }
    virtual void SetMarginRight(QVCSSLength value) { SetBox(&BoxDimensions::marginRight, value); }
    virtual QVCSSLength GetMarginTop() const { return m_box->marginTop; }
    virtual void SetMarginTop(QVCSSLength value) { SetBox(&BoxDimensions::marginTop, value); }
    virtual QVCSSLength GetMarginBottom() const { return m_box->marginBottom; }
    virtual void SetMarginBottom(QVCSSLength value) { SetBox(&BoxDimensions::marginBottom, value); }
    virtual QVCSSBorder GetBorderLeft() const { return m_box->borderLeft; }
    virtual void SetBorderLeft(QVCSSBorder value) { SetBox(&BoxDimensions::borderLeft, value); }
    virtual QVCSSBorder GetBorderRight() const { return m_box->borderRight; }
    virtual void SetBorderRight(QVCSSBorder value) { SetBox(&BoxDimensions::borderRight, value); }
    virtual QVCSSBorder GetBorderTop() const { return m_box->borderTop; }
    virtual void SetBorderTop(QVCSSBorder value) { SetBox(&BoxDimensions::borderTop, value); }
    virtual QVCSSBorder GetBorderBottom() const { return m_box->borderBottom; }
    virtual void SetBorderBottom(QVCSSBorder value) { SetBox(&BoxDimensions::borderBottom, value); }
    virtual QVCSSLength GetPaddingLeft() const { return m_box->paddingLeft; }
    virtual void SetPaddingLeft(QVCSSLength value) { SetBox(&BoxDimensions::paddingLeft, value); }
    virtual QVCSSLength GetPaddingRight() const { return m_box->paddingRight; }
    virtual void SetPaddingRight(QVCSSLength value) { SetBox(&BoxDimensions::paddingRight, value); }
    virtual QVCSSLength GetPaddingTop() const { return m_box->paddingTop; }
    virtual void SetPaddingTop(QVCSSLength value) { SetBox(&BoxDimensions::paddingTop, value); }
    virtual QVCSSLength GetPaddingBottom() const { return m_box->paddingBottom; }
    virtual void SetPaddingBottom(QVCSSLength value) { SetBox(&BoxDimensions::paddingBottom, value); }
    virtual QVCSSTextAlign GetTextAlign() const { return static_cast<QVCSSTextAlign>(m_inherited.textAlign); }
    virtual void SetTextAlign(QVCSSTextAlign value) { m_inherited.textAlign = static_cast<uint8_t>(value) & 0x3; }
    virtual QVCSSTextDecoration GetTextDecoration() const { return static_cast<QVCSSTextDecoration>(m_nonInherited.textDecoration); }
    virtual void SetTextDecoration(QVCSSTextDecoration value) { m_nonInherited.textDecoration = static_cast<uint16_t>(value) & 0x1; }
    virtual QVCSSLength GetTextIndent() const { return m_inherited.textIndent; }
    virtual void SetTextIndent(QVCSSLength value) { m_inherited.textIndent = value; }
    virtual QVCSSLength GetHeight() const { return m_box->height; }
    virtual QVCSSLength GetWidth() const { return m_box->width; }
    virtual void SetWidth(QVCSSLength value) { SetBox(&BoxDimensions::width, value); }
    virtual QVCSSVerticalAlign GetVerticalAlign() const { return static_cast<QVCSSVerticalAlign>(m_nonInherited.verticalAlign); }
    virtual void SetVerticalAlign(QVCSSVerticalAlign value) { m_nonInherited.verticalAlign = static_cast<uint16_t>(value) & 0x3; }
    virtual QVCSSPageBreakAfter GetPageBreakAfter() const { return static_cast<QVCSSPageBreakAfter>(m_nonInherited.pageBreakAfter); }
    virtual void SetPageBreakAfter(QVCSSPageBreakAfter value) { m_nonInherited.pageBreakAfter = static_cast<uint16_t>(value) & 0x3; }
    virtual QVCSSPageBreakBefore GetPageBreakBefore() const { return static_cast<QVCSSPageBreakBefore>(m_nonInherited.pageBreakBefore); }
    virtual void SetPageBreakBefore(QVCSSPageBreakBefore value) { m_nonInherited.pageBreakBefore = static_cast<uint16_t>(value) & 0x3; }

    // Whether this style shares its box dimensions with others (for tests of the copy-on-write rule).
    const BoxDimensions* Box() const { return m_box.Get(); }

    // A point is 1/72 inch, so at this resolution one dot equals one point.
    static int DPI() { return 72; }
    // Takes absolute units. Percentages do not pass through here;
    // PrimitiveValue::lengthValueForStyle builds them directly.
    static QVCSSLength ConvertValueToLength(float number, QVCSSLengthUnits units);

private:
    // Copy-on-write for one field, named by a member pointer so that it works on the old box and
    // on its copy. If two styles share a box with a left margin of 0 points and one sets 12, that
    // one gets a copy holding 12 and the other still reads 0.
    template<typename T>
    void SetBox(T BoxDimensions::*field, const T& value)
    {
        // An equal value returns before the copy, so setting what is already there keeps the box
        // shared. Type and value both count: 0 points replaces an automatic width.
        if (m_box.Get()->*field == value)
            return;
        // Without this copy the write below would change the other holders of the box as well.
        if (m_box->RefCount() > 1)
            m_box = make<BoxDimensions>(*m_box);
        // Fetches the pointer again, because the line above may have replaced the box.
        m_box.Get()->*field = value;
    }
    // The style's own font, cloned first when another holder shares it.
    Font& OwnFont();

    InheritedProperties m_inherited;
    SharedPtr<Font> m_font;
    NonInheritedProperties m_nonInherited;
    // Must not be null: the box getters and SetBox dereference it unchecked.
    SharedPtr<BoxDimensions> m_box;
};

} // namespace CSS
