#include "platform/text/FontCatalog.h"

#include <fontconfig/fontconfig.h>

#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace qv {

namespace {

QString stringOf(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) == FcResultMatch && value)
        return QString::fromUtf8(reinterpret_cast<const char*>(value));
    return {};
}

int intOf(FcPattern* pattern, const char* object, int fallback)
{
    int value = 0;
    if (FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch)
        return value;
    double d = 0;
    if (FcPatternGetDouble(pattern, object, 0, &d) == FcResultMatch)
        return int(d);
    return fallback;
}

// What fontconfig reports of a face: files of one family that report the same are told apart by file.
QString reportedKey(const FontFace& face)
{
    return face.family + u'\n' + face.style + u'\n' + face.postScriptName + u'\n' + QString::number(face.weight) + u'\n'
        + QString::number(face.slant);
}

// Some packaged faces carry wrong names inside the file (every face of a family calling itself
// "Regular"); the file name still says which face it is, so a bold or italic file name wins over a plain
// reported style. Answers whether the face changed.
bool correctFromFileName(FontFace& face)
{
    const QString base = QFileInfo(face.file).completeBaseName();
    bool changed = false;
    if (!face.isBold() && base.contains(QLatin1String("Bold"))) {
        face.weight = FontFace::BoldWeight;
        changed = true;
    }
    if (!face.isItalic() && (base.contains(QLatin1String("Italic")) || base.contains(QLatin1String("Oblique")))) {
        face.slant = FC_SLANT_ITALIC;
        changed = true;
    }
    if (!changed)
        return false;
    QStringList words;
    if (face.isBold())
        words << QStringLiteral("Bold");
    if (face.isItalic())
        words << QStringLiteral("Italic");
    face.style = words.join(u' ');
    face.fullName = face.family + u' ' + face.style;
    if (!face.postScriptName.isEmpty() && !face.postScriptName.contains(u'-' + QString(face.style).remove(u' ')))
        face.postScriptName += u'-' + QString(face.style).remove(u' ');
    return true;
}

// Files that report alike, some of them mended from their names: every one is named by its file, and
// one whose file name says nothing more is the family's regular face.
void markFacesNamedByFile(std::vector<FontFace>& faces, const std::vector<QString>& reported, const QSet<QString>& mendedKeys)
{
    QHash<QString, int> filesPerKey;
    for (const QString& key : reported)
        ++filesPerKey[key];
    for (size_t i = 0; i < faces.size(); ++i) {
        if (!mendedKeys.contains(reported[i]) || filesPerKey.value(reported[i]) < 2)
            continue;
        FontFace& face = faces[i];
        face.namedByFile = true;
        if (face.isBold() || face.isItalic())
            continue;
        face.style = QStringLiteral("Regular");
        face.fullName = face.family + QStringLiteral(" Regular");
        face.weight = FontFace::RegularWeight;
    }
}

// The faces fontconfig lists under `config` (its current configuration when null).
std::vector<FontFace> loadSystemFaces(FcConfig* config = nullptr)
{
    std::vector<FontFace> faces;
    if (!FcInit())
        return faces;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_WEIGHT, FC_SLANT,
        FC_WIDTH, FC_SPACING, FC_FILE, FC_FONTFORMAT, nullptr);
    FcFontSet* set = FcFontList(config, pattern, objects);
    std::vector<QString> reported;
    QSet<QString> mendedKeys;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* font = set->fonts[i];
            FontFace face;
            face.family = stringOf(font, FC_FAMILY); // the first (preferred) family name
            face.style = stringOf(font, FC_STYLE);
            face.postScriptName = stringOf(font, FC_POSTSCRIPT_NAME);
            face.fullName = stringOf(font, FC_FULLNAME);
            face.weight = intOf(font, FC_WEIGHT, FC_WEIGHT_REGULAR);
            face.slant = intOf(font, FC_SLANT, FC_SLANT_ROMAN);
            face.width = intOf(font, FC_WIDTH, FC_WIDTH_NORMAL);
            face.fixedPitch = intOf(font, FC_SPACING, FC_PROPORTIONAL) >= FC_DUAL;
            face.file = stringOf(font, FC_FILE);
            if (face.family.isEmpty())
                continue;
            if (face.fullName.isEmpty())
                face.fullName = face.family + u' ' + face.style;
            reported.push_back(reportedKey(face));
            if (correctFromFileName(face))
                mendedKeys.insert(reported.back());
            faces.push_back(face);
        }
        FcFontSetDestroy(set);
    }
    markFacesNamedByFile(faces, reported, mendedKeys);
    // Several files may describe one face (the same names); the catalog keeps one.
    QSet<QString> seen;
    std::erase_if(faces, [&](const FontFace& face) {
        const QString key = reportedKey(face);
        const bool again = seen.contains(key);
        seen.insert(key);
        return again;
    });
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::sort(faces.begin(), faces.end(), [](const FontFace& a, const FontFace& b) {
        return std::tie(a.family, a.weight, a.slant, a.style, a.file) < std::tie(b.family, b.weight, b.slant, b.style, b.file);
    });
    return faces;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

FontCatalog::FontCatalog(std::vector<FontFace> faces)
    : m_faces(std::move(faces))
{
    for (size_t i = 0; i < m_faces.size(); ++i)
        m_facesByFamily[m_faces[i].family.toCaseFolded()].push_back(i);
}

template<typename Visit>
void FontCatalog::forEachFaceOfFamily(const QString& family, Visit visit) const
{
    // Names equal but for case fold alike; each face found is still checked against the name.
    const auto found = m_facesByFamily.constFind(family.toCaseFolded());
    if (found == m_facesByFamily.constEnd())
        return;
    for (const size_t index : *found) {
        if (sameName(m_faces[index].family, family))
            visit(m_faces[index]);
    }
}

FontCatalog& FontCatalog::systemCatalog()
{
    static FontCatalog catalog(loadSystemFaces());
    return catalog;
}

const FontCatalog& FontCatalog::system() { return systemCatalog(); }

QStringList FontCatalog::reloadSystem()
{
    // A configuration of our own, read afresh: the current one stays as the drawing side knows it.
    std::vector<FontFace> faces;
    if (FcConfig* fresh = FcInitLoadConfigAndFonts()) {
        faces = loadSystemFaces(fresh);
        FcConfigDestroy(fresh);
    }
    if (faces.empty())
        return {}; // fontconfig failed: keep what we have rather than lose every family
    FontCatalog& catalog = systemCatalog();
    QSet<QString> knownFiles;
    for (const FontFace& face : catalog.m_faces)
        knownFiles.insert(face.file);
    QStringList added;
    for (const FontFace& face : faces) {
        if (!face.file.isEmpty() && !knownFiles.contains(face.file) && !added.contains(face.file))
            added.append(face.file);
    }
    catalog = FontCatalog(std::move(faces));
    return added;
}

QStringList FontCatalog::familyNames() const
{
    QStringList names;
    for (const auto& face : m_faces) {
        if (!names.contains(face.family))
            names.append(face.family);
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

std::optional<QString> FontCatalog::resolveFamily(const QString& name) const
{
    QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    std::optional<QString> longer;
    for (const auto& face : m_faces) {
        if (sameName(face.family, wanted))
            return face.family;
        bool extends = face.family.size() > wanted.size() && face.family.at(wanted.size()) == u' '
            && sameName(face.family.left(wanted.size()), wanted);
        if (extends && (!longer || face.family.size() < longer->size() || (face.family.size() == longer->size() && face.family < *longer)))
            longer = face.family;
    }
    return longer;
}

std::vector<FontFace> FontCatalog::facesOfFamily(const QString& family) const
{
    std::vector<FontFace> result;
    forEachFaceOfFamily(family, [&](const FontFace& face) { result.push_back(face); });
    return result;
}

std::optional<FontFace> FontCatalog::faceWithPostScriptName(const QString& name) const
{
    for (const auto& face : m_faces) {
        if (!face.postScriptName.isEmpty() && sameName(face.postScriptName, name))
            return face;
    }
    return std::nullopt;
}

std::optional<FontFace> FontCatalog::faceWithFullName(const QString& name) const
{
    for (const auto& face : m_faces) {
        if (sameName(face.fullName, name))
            return face;
    }
    return std::nullopt;
}

std::optional<FontFace> FontCatalog::bestFace(const QString& family, bool italic, int weight, int width) const
{
    std::optional<FontFace> best;
    auto score = [&](const FontFace& f) {
        return std::make_tuple(f.isItalic() != italic, f.isBold() != (weight >= FontFace::BoldThreshold), std::abs(f.weight - weight),
            std::abs(f.width - width), f.slant == FC_SLANT_OBLIQUE);
    };
    forEachFaceOfFamily(family, [&](const FontFace& face) {
        if (!best || score(face) < score(*best))
            best = face;
    });
    return best;
}

} // namespace qv
