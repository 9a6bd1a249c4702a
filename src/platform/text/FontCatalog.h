#pragma once

// The installed font faces, read from fontconfig once, with exact lookups that never substitute.
//
// A family name resolves to an installed family when the names are equal (ignoring case), or else to an
// installed family whose name is the requested one followed by a space and more words ("Courier" finds
// "Courier Prime"): the same design under a longer name, never a look-alike of another name. Among several
// such families the shortest name wins, then the alphabetically first. Anything else resolves to nothing.
// PostScript and full names match exactly (ignoring case).
//
// Tests may build a catalog from a list of faces.

#include "platform/text/FontFace.h"

#include <QHash>
#include <QStringList>

#include <optional>
#include <vector>

namespace qv {

class FontCatalog {
public:
    explicit FontCatalog(std::vector<FontFace> faces);

    // The faces installed on this system (fontconfig), read on first use.
    static const FontCatalog& system();
    // Reads the installed faces again into system() (fonts were installed or removed) and answers the
    // files of faces that were not there before. Main thread only: faces held by fonts stay valid copies.
    static QStringList reloadSystem();

    const std::vector<FontFace>& faces() const { return m_faces; }
    QStringList familyNames() const;

    std::optional<QString> resolveFamily(const QString& name) const;
    std::vector<FontFace> facesOfFamily(const QString& family) const;
    std::optional<FontFace> faceWithPostScriptName(const QString& name) const;
    std::optional<FontFace> faceWithFullName(const QString& name) const;

    // The face of a family closest to the wanted boldness and slant: matching italic first, then matching
    // boldness, then the weight nearest to `weight`, then the width nearest to `width`.
    std::optional<FontFace> bestFace(const QString& family, bool italic, int weight, int width = 100) const;

private:
    static FontCatalog& systemCatalog();
    // The faces of the family (names compared ignoring case), in catalog order.
    template<typename Visit>
    void forEachFaceOfFamily(const QString& family, Visit visit) const;

    std::vector<FontFace> m_faces;
    // Indexes into m_faces by case-folded family name.
    QHash<QString, std::vector<size_t>> m_facesByFamily;
};

} // namespace qv
