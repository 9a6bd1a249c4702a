#pragma once

// One installed face of a font family as the font catalog knows it: names, weight, slant and pitch.
// Weights and slants use fontconfig's scales (weight 80 regular, 200 bold; slant 0 roman, 100 italic,
// 110 oblique).

#include <QString>

namespace qv {

struct FontFace {
    QString family;
    QString style; // the face name: "Regular", "Bold Italic", ...
    QString postScriptName; // "LiberationSerif-BoldItalic"
    QString fullName; // "Liberation Serif Bold Italic"
    int weight { 80 };
    int slant { 0 };
    int width { 100 };
    bool fixedPitch { false };
    QString file;
    // The file's own names and weight are those of another face of the family (a packaging fault the
    // catalog mends from the file name), so the face is drawn from this very file, never looked up by name.
    bool namedByFile { false };

    static constexpr int RegularWeight = 80;
    static constexpr int BoldWeight = 200;
    // A face at this weight or heavier counts as bold.
    static constexpr int BoldThreshold = 180;

    bool isBold() const { return weight >= BoldThreshold; }
    bool isItalic() const { return slant > 0; }
    bool operator==(const FontFace&) const = default;
};

} // namespace qv
