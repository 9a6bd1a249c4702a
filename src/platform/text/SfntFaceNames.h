#pragma once

// Rewriting the names a TrueType or OpenType font file gives its face.
//
// Some packaged families ship every face with the same names and weight inside the file (each calls itself
// "Regular"), so anything that picks faces by those names can draw the bold italic file for the regular
// face. The catalog tells such faces apart by file; this gives the drawing side a copy of the file whose
// name table, weight class and style bits say which face it is. The outlines are left untouched.

#include <QByteArray>
#include <QString>

#include <optional>

namespace qv {

struct SfntFaceNames {
    QString family;
    QString style; // "Regular", "Bold", "Italic", "Bold Italic"
    QString fullName;
    QString postScriptName;
    bool bold { false };
    bool italic { false };
};

// A copy of the single-face font file `font` with a new name table (family, style, full and PostScript
// names only) and the OS/2 weight class and selection bits and the head style bits set from `names`.
// Nothing when `font` is not a well-formed single font with name, OS/2 and head tables.
std::optional<QByteArray> sfntWithFaceNames(const QByteArray& font, const SfntFaceNames& names);

} // namespace qv
