#pragma once

// The value types of a computed style that the story sheets read: lengths in points, borders and the
// enumerations of the supported properties.

#include <cstdint>

enum QVCSSLengthType : int32_t {
    QVCSSLengthNone = 0,
    QVCSSLengthPoints = 1,
    QVCSSLengthPercentage = 3,
    QVCSSLengthAuto = 4,
};

struct QVCSSLength {
    float value { 0 };
    int32_t type { QVCSSLengthNone };
    bool operator==(const QVCSSLength&) const = default;
};

// The width in whole points; the second integer is carried along and not read.
struct QVCSSBorder {
    int32_t width { 0 };
    int32_t style { 0 };
    bool operator==(const QVCSSBorder&) const = default;
};

enum QVCSSLengthUnits : int32_t {
    QVCSSPixels = 1,
    QVCSSCentimeters = 2,
    QVCSSMillimeters = 3,
    QVCSSInches = 4,
    QVCSSPoints = 5,
    QVCSSPicas = 6,
};

enum QVCSSDisplay : int32_t { QVCSSDisplayBlock = 0,
    QVCSSDisplayInline = 1,
    QVCSSDisplayNone = 2 };
enum QVCSSTextAlign : int32_t { QVCSSTextAlignLeft = 0,
    QVCSSTextAlignRight = 1,
    QVCSSTextAlignCenter = 2,
    QVCSSTextAlignJustify = 3 };
enum QVCSSVerticalAlign : int32_t { QVCSSVerticalAlignTop = 0,
    QVCSSVerticalAlignMiddle = 1,
    QVCSSVerticalAlignBottom = 2 };
enum QVCSSTextDecoration : int32_t { QVCSSTextDecorationNone = 0,
    QVCSSTextDecorationUnderline = 1 };
enum QVCSSPageBreakAfter : int32_t { QVCSSPageBreakAfterAuto = 0,
    QVCSSPageBreakAfterAlways = 1,
    QVCSSPageBreakAfterInherit = 2 };
enum QVCSSPageBreakBefore : int32_t { QVCSSPageBreakBeforeAuto = 0,
    QVCSSPageBreakBeforeAlways = 1,
    QVCSSPageBreakBeforeInherit = 2 };
enum QVCSSFontStyle : int32_t { QVCSSFontStyleNormal = 0,
    QVCSSFontStyleItalic = 1 };
enum QVCSSFontWeight : int32_t { QVCSSFontWeightNormal = 0,
    QVCSSFontWeightBold = 1 };

// In the order of the platform's text-list marker formats.
enum QVCSSListStyleType : int32_t {
    QVCSSListStyleBox = 0,
    QVCSSListStyleCheck,
    QVCSSListStyleCircle,
    QVCSSListStyleDiamond,
    QVCSSListStyleDisc,
    QVCSSListStyleHyphen,
    QVCSSListStyleSquare,
    QVCSSListStyleLowerHexadecimal,
    QVCSSListStyleUpperHexadecimal,
    QVCSSListStyleOctal,
    QVCSSListStyleLowerAlpha,
    QVCSSListStyleLowerLatin,
    QVCSSListStyleUpperAlpha,
    QVCSSListStyleUpperLatin,
    QVCSSListStyleLowerRoman,
    QVCSSListStyleUpperRoman,
    QVCSSListStyleDecimal,
};
