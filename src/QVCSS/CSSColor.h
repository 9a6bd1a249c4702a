#pragma once

// A colour of the style engine: one word 0xAARRGGBB. The word 0 means no colour.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace CSS {

using CSSColor = uint32_t;

struct NamedColor {
    const char* name;
    uint32_t rgb;
};

// The opaque colour of an RGB integer's low 24 bits.
CSSColor CSSColorFromRGB(uint32_t rgb);
// A colour name of the table, "#rgb" or "#rrggbb"; 0 for any other text.
CSSColor CSSColorFromText(std::string_view text);
// The table entry of a colour name (exact, case-sensitive), or none.
const NamedColor* LookupColor(const char* name, size_t length);
// The whole colour-name table, in alphabetical order.
const NamedColor* ColorTable(size_t* count);

} // namespace CSS
