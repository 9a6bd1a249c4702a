/*
 * Checks that a font family whose files share one face name still yields the right file for each
 * combination of bold and italic, and that text is drawn from that file. Faces are looked up by
 * traits, then a line drawn through `QFont` is compared pixel by pixel with the same line drawn
 * straight from each file. The later tests cover the renaming step alone: a font's bytes go in
 * with new names, and either a renamed copy or nothing comes out. The tests read the installed
 * font files, so they fail where those are absent.
 */
#include "platform/text/Font.h"
#include "platform/text/FontCatalog.h"
#include "platform/text/FontFileRegistration.h"
#include "platform/text/FontManager.h"
#include "platform/text/SfntFaceNames.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <array>

using namespace qv;

// The Courier Prime files scripts/setup installs call each of their four faces "Courier Prime Regular"
// (fontconfig: style "Light", weight 50, no slant); only the file names tell them apart. Screenplays are
// set in this family.

namespace {

// The trailing slash is needed, since file names are appended directly.
const char* const CourierPrimeFolder = "/usr/share/fonts/opentype/courier-prime/";

QString courierPrimeFile(const char* name) { return QString::fromUtf8(CourierPrimeFolder) + QString::fromUtf8(name); }

struct CourierFace {
    const char* file;
    quint64 traits;
};

// The order matters: the drawing test uses positions here as indexes into its images, and compares
// the ink of 0 with 1 and of 2 with 3, each a lighter face followed by its bold partner.
constexpr std::array<CourierFace, 4> CourierFaces { {
    { "Courier Prime.otf", 0 },
    { "Courier Prime Bold.otf", FontTrait::Bold },
    { "Courier Prime Italic.otf", FontTrait::Italic },
    { "Courier Prime Bold Italic.otf", FontTrait::Bold | FontTrait::Italic },
} };

RefPtr<Font> courierPrimeWithTraits(quint64 traits)
{
    return FontManager::sharedFontManager().fontWithFamily(QStringLiteral("Courier Prime"), traits, 5, 12);
}

const QString ScreenplayLine = QStringLiteral("INT. KITCHEN - NIGHT. Mara sets down the kettle, listening.");
constexpr int PixelSize = 28;
constexpr QPointF Baseline { 8, 40 };

// One byte per pixel lets `ink` and `difference` read rows as plain bytes. The fill is required
// because a new `QImage` holds uninitialised pixels; white is 255 and so counts as no ink.
QImage blankLine()
{
    QImage image(1100, 56, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    return image;
}

// The line as the program draws it: the font's QFont through QPainter.
QImage drawnThroughTheProgram(const Font& font)
{
    QFont qfont = font.toQFont();
    // Replaces the font's own size, so the glyphs come out at the same pixel size as those in
    // `drawnFromFile`.
    qfont.setPixelSize(PixelSize);
    QImage image = blankLine();
    QPainter painter(&image);
    painter.setFont(qfont);
    painter.setPen(Qt::black);
    painter.drawText(Baseline, ScreenplayLine);
    return image;
}

// The line drawn straight from one font file, no names involved.
QImage drawnFromFile(const QString& file)
{
    const QRawFont raw(file, PixelSize);
    EXPECT_TRUE(raw.isValid()) << qPrintable(file);
    const QList<quint32> glyphs = raw.glyphIndexesForString(ScreenplayLine);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    // Each glyph is placed at the pen before its own advance is added. With a first advance of 17,
    // the glyphs start at x = 8 and then x = 25.
    QPointF pen = Baseline;
    for (const QPointF& advance : advances) {
        positions.append(pen);
        pen += advance;
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    QImage image = blankLine();
    QPainter painter(&image);
    painter.setPen(Qt::black);
    // The positions already include the baseline, so the run is drawn at the origin; passing
    // `Baseline` here would shift it twice.
    painter.drawGlyphRun(QPointF(), run);
    return image;
}

// The amount of ink: the darkness summed over the pixels.
qint64 ink(const QImage& image)
{
    // A black pixel adds 255 and a white one 0, so a full image of 1100 x 56 gives at most
    // 15,708,000.
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            sum += 255 - row[x];
    }
    return sum;
}

// Sums absolute differences, so darker and lighter pixels cannot cancel out; identical images give
// 0. Both images must have the same size, because only the bounds of `a` are used.
qint64 difference(const QImage& a, const QImage& b)
{
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* rowA = a.constScanLine(y);
        const uchar* rowB = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(int(rowA[x]) - int(rowB[x]));
    }
    return sum;
}

} // namespace

TEST(FontFacesByFile, CourierPrimeWithoutTraitsIsTheRegularFile)
{
    // Every way a screenplay asks for its font finds the regular file, under the regular face's names.
    const RefPtr<Font> fonts[] = {
        Font::fontWithName(QStringLiteral("Courier Prime"), 12),
        Font::fontWithName(QStringLiteral("Courier"), 12),
        courierPrimeWithTraits(0),
    };
    for (const RefPtr<Font>& font : fonts) {
        ASSERT_TRUE(font);
        EXPECT_EQ(font->face().file, courierPrimeFile("Courier Prime.otf"));
        EXPECT_EQ(font->faceName(), QStringLiteral("Regular"));
        // Masked to the two bits under test, so other trait bits do not affect the result.
        EXPECT_EQ(font->traits() & (FontTrait::Bold | FontTrait::Italic), 0u);
        EXPECT_TRUE(font->face().namedByFile);
    }
    // Each face is its own file and is told apart by it.
    for (const CourierFace& expected : CourierFaces) {
        const RefPtr<Font> font = courierPrimeWithTraits(expected.traits);
        ASSERT_TRUE(font) << expected.file;
        EXPECT_EQ(font->face().file, courierPrimeFile(expected.file));
        EXPECT_EQ(font->traits() & (FontTrait::Bold | FontTrait::Italic), expected.traits) << expected.file;
    }
    // A family whose files say which face they are is left as it is.
    const RefPtr<Font> serif = Font::fontWithName(QStringLiteral("Liberation Serif"), 12);
    ASSERT_TRUE(serif);
    EXPECT_FALSE(serif->face().namedByFile);
    // A face not named by its file gets false here, in contrast to the Courier Prime faces in the
    // next test.
    EXPECT_FALSE(FontFileRegistration::ensureRegistered(serif->face()));
}

TEST(FontFacesByFile, AScreenplayLineIsDrawnFromTheFileOfItsFace)
{
    // The line drawn for each face is the one its own file draws, nearer to it than to any other file's.
    std::vector<QImage> references;
    for (const CourierFace& face : CourierFaces)
        references.push_back(drawnFromFile(courierPrimeFile(face.file)));
    std::vector<QImage> drawn;
    for (const CourierFace& face : CourierFaces) {
        const RefPtr<Font> font = courierPrimeWithTraits(face.traits);
        ASSERT_TRUE(font);
        EXPECT_TRUE(FontFileRegistration::ensureRegistered(font->face())) << face.file;
        drawn.push_back(drawnThroughTheProgram(*font));
        // Starts from reference 0 and moves only on a strictly smaller difference, so a tie keeps
        // the earlier face.
        size_t nearest = 0;
        for (size_t i = 1; i < references.size(); ++i) {
            if (difference(drawn.back(), references[i]) < difference(drawn.back(), references[nearest]))
                nearest = i;
        }
        EXPECT_STREQ(CourierFaces[nearest].file, face.file);
    }
    // Regular strokes are clearly thinner than bold ones.
    EXPECT_LT(ink(drawn[0]) * 100, ink(drawn[1]) * 85);
    // Integer form of "less than 85 percent": 84 against 100 gives 8400 < 8500 and passes, while
    // 85 against 100 fails.
    EXPECT_LT(ink(drawn[2]) * 100, ink(drawn[3]) * 85);
}

TEST(SfntFaceNames, TheCopyCarriesTheFaceNamesAndKeepsTheOutlines)
{
    QFile file(courierPrimeFile("Courier Prime Bold Italic.otf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    const std::optional<QByteArray> renamed = sfntWithFaceNames(original,
        { QStringLiteral("Courier Prime"), QStringLiteral("Bold Italic"), QStringLiteral("Courier Prime Bold Italic"),
            QStringLiteral("Courier-Prime-BoldItalic"), true, true });
    ASSERT_TRUE(renamed);
    const QRawFont before(original, PixelSize);
    const QRawFont after(*renamed, PixelSize);
    ASSERT_TRUE(after.isValid());
    EXPECT_EQ(after.familyName(), QStringLiteral("Courier Prime"));
    EXPECT_EQ(after.styleName(), QStringLiteral("Bold Italic"));
    // The source reports "Light", so the "Bold Italic" read from the copy must come from the names
    // passed in.
    EXPECT_EQ(before.styleName(), QStringLiteral("Light"));
    EXPECT_EQ(after.weight(), QFont::Bold);
    EXPECT_EQ(after.style(), QFont::StyleItalic);
    // The index found in the copy is used for both fonts, so this also relies on glyph order being
    // unchanged. If no glyph is found, `value(0)` falls back to index 0 rather than reading past
    // the list.
    const quint32 glyph = after.glyphIndexesForString(QStringLiteral("R")).value(0);
    EXPECT_EQ(after.pathForGlyph(glyph), before.pathForGlyph(glyph));
}

TEST(SfntFaceNames, MalformedFilesGiveNoCopy)
{
    QFile file(courierPrimeFile("Courier Prime.otf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray font = file.readAll();
    // Finds the directory entry of the "name" table. An sfnt file has a 12-byte header followed by
    // 16-byte entries, so the search looks at offsets 12, 28, 44 and so on. It returns the entry's
    // offset, not that of the table's data, or -1 if there is none.
    const qsizetype nameRecord = [&] {
        for (qsizetype at = 12; at + 16 <= font.size(); at += 16) {
            if (font.mid(at, 4) == "name")
                return at;
        }
        return qsizetype(-1);
    }();
    // The cases below patch bytes relative to this offset, so -1 must end the test here.
    ASSERT_GT(nameRecord, 0);
    // Overwrites as many bytes as it is given in a copy of the font, so the length and all other
    // offsets stay the same and each case has a single defect.
    const auto changed = [&](qsizetype at, const QByteArray& bytes) { return QByteArray(font).replace(at, bytes.size(), bytes); };
    // Within a directory entry, the tag is at +0, the table's offset at +8 and its length at +12,
    // all big-endian. The table count is at byte 4 of the header; ff ff claims 65535 entries, or
    // 1,048,560 bytes of directory. A length of ff ff ff ff also catches bounds checks whose
    // 32-bit sum of offset and length wraps round.
    const struct {
        const char* what;
        QByteArray data;
    } cases[] = {
        { "empty", QByteArray() },
        { "shorter than its header", font.left(11) },
        { "a collection", changed(0, "ttcf") },
        { "more tables than bytes", changed(4, QByteArray("\xff\xff", 2)) },
        { "a table past the end", changed(nameRecord + 8, QByteArray("\x7f\xff\xff\xf0", 4)) },
        { "a table longer than the file", changed(nameRecord + 12, QByteArray("\xff\xff\xff\xff", 4)) },
        { "no name table", changed(nameRecord, "nome") },
        { "cut inside its tables", font.left(font.size() / 2) },
    };
    const SfntFaceNames names { QStringLiteral("F"), QStringLiteral("Regular"), QStringLiteral("F Regular"), QStringLiteral("F-Regular") };
    for (const auto& c : cases)
        EXPECT_FALSE(sfntWithFaceNames(c.data, names)) << c.what;
    // The untouched font succeeds with the same names, which shows that the failures above come
    // from the damaged bytes.
    EXPECT_TRUE(sfntWithFaceNames(font, names));
}
