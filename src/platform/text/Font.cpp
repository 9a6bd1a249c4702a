#include "platform/text/Font.h"

#include "platform/text/FontCatalog.h"
#include "platform/text/FontFileRegistration.h"

#include <QFont>
#include <QHash>

#include <mutex>

namespace qv {

const QString Font::UserFontFamily = QStringLiteral("Liberation Sans");
const QString Font::UserFixedPitchFontFamily = QStringLiteral("Liberation Mono");

namespace {

double effectiveSize(double size) { return size > 0 ? size : Font::DefaultSize; }

// The regular face of a family, else any face the catalog has, else a bare face so that the user fonts
// exist even on a system without fonts.
FontFace regularFace(const QString& family)
{
    const auto& catalog = FontCatalog::system();
    if (auto resolved = catalog.resolveFamily(family)) {
        if (auto face = catalog.bestFace(*resolved, false, FontFace::RegularWeight))
            return *face;
    }
    if (!catalog.faces().empty()) {
        if (auto face = catalog.bestFace(catalog.faces().front().family, false, FontFace::RegularWeight))
            return *face;
    }
    FontFace bare;
    bare.family = family;
    bare.style = QStringLiteral("Regular");
    bare.fullName = family;
    return bare;
}

// Fonts never change once made, so equal requests share one object: texts read from a file hold one
// font per face and size instead of one per run, and lookups keyed on the object (the writer's style
// tables) find what they met before. The table is bounded: past its limit it starts afresh, and the
// fonts already handed out live on with their holders.
class SharedFonts {
public:
    static constexpr qsizetype Limit = 4096;

    Ref<Font> font(const FontFace& face, double size, Ref<Font> (*make)(const FontFace&, double))
    {
        const Key key { face, size };
        std::lock_guard lock(m_mutex);
        if (const auto found = m_fonts.constFind(key); found != m_fonts.constEnd())
            return *found;
        if (m_fonts.size() >= Limit)
            m_fonts.clear();
        Ref<Font> font = make(face, size);
        m_fonts.insert(key, font);
        return font;
    }

    static SharedFonts& shared()
    {
        static SharedFonts fonts;
        return fonts;
    }

private:
    struct Key {
        FontFace face;
        double size;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed)
    {
        return qHashMulti(seed, key.face.family, key.face.style, key.face.postScriptName, key.face.weight, key.face.slant, key.size);
    }

    std::mutex m_mutex;
    QHash<Key, Ref<Font>> m_fonts;
};

} // namespace

Font::Font(FontFace face, double size)
    : m_face(std::move(face)), m_size(size) { }

Ref<Font> Font::fontWithFace(const FontFace& face, double size)
{
    return SharedFonts::shared().font(face, effectiveSize(size), [](const FontFace& face, double size) { return adoptRef(*new Font(face, size)); });
}

RefPtr<Font> Font::fontWithName(const QString& name, double size)
{
    return fontWithName(name, size, FontCatalog::system());
}

RefPtr<Font> Font::fontWithName(const QString& name, double size, const FontCatalog& catalog)
{
    if (name.isEmpty())
        return nullptr;
    if (auto face = catalog.faceWithPostScriptName(name))
        return fontWithFace(*face, size);
    if (auto face = catalog.faceWithFullName(name))
        return fontWithFace(*face, size);
    if (auto family = catalog.resolveFamily(name)) {
        if (auto face = catalog.bestFace(*family, false, FontFace::RegularWeight))
            return fontWithFace(*face, size);
    }
    return nullptr;
}

Ref<Font> Font::userFontOfSize(double size)
{
    static const FontFace face = regularFace(UserFontFamily);
    return fontWithFace(face, size);
}

Ref<Font> Font::userFixedPitchFontOfSize(double size)
{
    static const FontFace face = regularFace(UserFixedPitchFontFamily);
    return fontWithFace(face, size);
}

quint64 Font::traits() const
{
    quint64 traits = 0;
    if (m_face.isBold())
        traits |= FontTrait::Bold;
    if (m_face.isItalic())
        traits |= FontTrait::Italic;
    if (m_face.fixedPitch)
        traits |= FontTrait::FixedPitch;
    if (m_face.width < 100)
        traits |= FontTrait::Condensed;
    if (m_face.width > 100)
        traits |= FontTrait::Expanded;
    return traits;
}

Ref<Font> Font::fontWithSize(double size) const { return fontWithFace(m_face, size); }

QFont Font::toQFont() const
{
    // Without its own copy such a face is drawn by its names, as any other.
    static_cast<void>(FontFileRegistration::ensureRegistered(m_face));
    QFont font(m_face.family);
    if (!m_face.style.isEmpty())
        font.setStyleName(m_face.style);
    font.setPointSizeF(m_size);
    font.setBold(m_face.isBold());
    font.setItalic(m_face.isItalic());
    if (m_face.fixedPitch)
        font.setFixedPitch(true);
    return font;
}

bool Font::isEqual(const Object& other) const
{
    if (this == &other)
        return true;
    auto* font = dynamic_cast<const Font*>(&other);
    return font && font->m_size == m_size && font->m_face.family == m_face.family && font->m_face.style == m_face.style
        && font->m_face.postScriptName == m_face.postScriptName && font->m_face.weight == m_face.weight
        && font->m_face.slant == m_face.slant;
}

size_t Font::hash() const { return qHashMulti(0, m_face.family, m_face.style, m_face.postScriptName, m_size); }

QString Font::description() const
{
    return QStringLiteral("\"%1\" %2pt (%3)").arg(m_face.fullName).arg(m_size).arg(m_face.postScriptName);
}

} // namespace qv
