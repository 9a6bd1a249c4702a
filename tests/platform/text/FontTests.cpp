/*
 * Tests how fonts are found by name, family and traits, how they are converted to other faces and
 * sizes, and how equal requests share one object. A name leads through FontCatalog to a FontFace,
 * a Font joins a face with a size, and FontManager derives further fonts from an existing one.
 * Many tests read the system catalog and need its families installed; those that need exact
 * control over the faces build a small catalog of their own. The sharing tests compare pointers,
 * because separate but equal fonts would also pass isEqual().
 */
#include "platform/foundation/Value.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"

#include <gtest/gtest.h>

#include <QFont>

#include <thread>
#include <vector>

using namespace qv;

// These tests rely on the fonts scripts/setup installs: Courier Prime, Liberation and Symbola.

TEST(FontCatalog, FamilyLookupNeverSubstitutes)
{
    const auto& catalog = FontCatalog::system();
    auto courier = catalog.resolveFamily(QStringLiteral("Courier"));
    ASSERT_TRUE(courier);
    EXPECT_TRUE(courier->contains(QStringLiteral("Courier")));
    EXPECT_EQ(*courier, QStringLiteral("Courier Prime")); // the shortest longer name wins
    // The answer carries the catalog's spelling of the name, not the caller's.
    EXPECT_EQ(catalog.resolveFamily(QStringLiteral("liberation serif")), QStringLiteral("Liberation Serif"));
    EXPECT_FALSE(catalog.resolveFamily(QStringLiteral("NoSuchFamily")));
    EXPECT_FALSE(catalog.resolveFamily(QStringLiteral("Liberation Se"))); // a prefix of a word is no family
    EXPECT_FALSE(catalog.resolveFamily(QString()));
}

TEST(FontCatalog, TheFacesOfAFamilyIgnoreCaseAndTheBestFaceFollowsTheTraits)
{
    // Only the fields that matching looks at are filled in; the file string serves as a tag
    // telling which face was found.
    const auto face = [](const char* family, int weight, int slant, const char* file) {
        FontFace made;
        made.family = QString::fromUtf8(family);
        made.weight = weight;
        made.slant = slant;
        made.file = QString::fromUtf8(file);
        return made;
    };
    // Two spellings of one family name, another family between them, a semibold and an oblique face.
    const FontCatalog catalog({ face("Book", FontFace::RegularWeight, 0, "book-regular"), face("Book", FontFace::BoldWeight, 0, "book-bold"),
        face("Bookman", FontFace::BoldWeight, 100, "bookman-bolditalic"), face("BOOK", 180, 100, "book-semibold-italic"),
        face("BOOK", FontFace::RegularWeight, 110, "book-oblique"), face("Book", FontFace::RegularWeight, 100, "book-italic") });
    std::vector<QString> files;
    for (const FontFace& found : catalog.facesOfFamily(QStringLiteral("book")))
        files.push_back(found.file);
    // Five of the six faces come back, in the order the catalog was given them. Bookman sits
    // between the others, so a lookup that took one unbroken block of faces, or matched by prefix,
    // would fail here.
    EXPECT_EQ(files, (std::vector<QString> { QStringLiteral("book-regular"), QStringLiteral("book-bold"), QStringLiteral("book-semibold-italic"), QStringLiteral("book-oblique"), QStringLiteral("book-italic") }));
    // Unlike resolveFamily(), facesOfFamily() takes the whole family name only and does not extend
    // a shorter one.
    EXPECT_TRUE(catalog.facesOfFamily(QStringLiteral("Boo")).empty());

    struct Case {
        bool italic;
        int weight;
        const char* file; // nullptr: no face
    } cases[] = {
        { false, FontFace::RegularWeight, "book-regular" },
        { false, FontFace::BoldWeight, "book-bold" },
        { true, FontFace::RegularWeight, "book-italic" }, // italic before oblique
        { true, FontFace::BoldWeight, "book-semibold-italic" }, // italic and bold before the weight
    };
    // For italic at RegularWeight two faces have the right weight, with slants 110 and 100; the
    // one with 100 wins although it comes later in the catalog, so the first match is not enough.
    // For italic at BoldWeight the only Book face of exactly that weight is upright, and the
    // slanted face of weight 180 is preferred to it. The odd capitals in the name show that
    // bestFace() ignores case too.
    for (const Case& c : cases) {
        const std::optional<FontFace> best = catalog.bestFace(QStringLiteral("bOOk"), c.italic, c.weight);
        ASSERT_TRUE(best) << c.file;
        EXPECT_EQ(best->file, QString::fromUtf8(c.file));
    }
    // bestFace() does not complete a partial family name either, so there is no face to choose
    // from.
    EXPECT_FALSE(catalog.bestFace(QStringLiteral("Bookma"), false, FontFace::RegularWeight));
}

TEST(Font, FontWithNameByPostScriptFullOrFamilyName)
{
    struct Case {
        const char* name;
        const char* family; // nullptr: no font
        bool bold;
        bool italic;
    } cases[] = {
        { "LiberationSerif-BoldItalic", "Liberation Serif", true, true },
        { "Liberation Sans Bold", "Liberation Sans", true, false },
        { "Liberation Mono", "Liberation Mono", false, false },
        { "Courier", "Courier Prime", false, false },
        { "NoSuchFamily", nullptr, false, false },
        { "", nullptr, false, false },
    };
    // The rows go through one entry point with a PostScript name, a full name and family names. A
    // family name alone gives the face that is neither bold nor italic, and "Courier" is completed
    // to a longer family name as in the catalog lookup.
    for (const auto& c : cases) {
        RefPtr<Font> font = Font::fontWithName(QString::fromUtf8(c.name), 14);
        // A row without a family expects a null font, and the loop must go on to the next row
        // because the checks below dereference the font.
        if (!c.family) {
            EXPECT_FALSE(font) << c.name;
            continue;
        }
        ASSERT_TRUE(font) << c.name;
        EXPECT_EQ(font->familyName(), QString::fromUtf8(c.family)) << c.name;
        EXPECT_EQ(font->pointSize(), 14.0);
        EXPECT_EQ(bool(font->traits() & FontTrait::Bold), c.bold) << c.name;
        EXPECT_EQ(bool(font->traits() & FontTrait::Italic), c.italic) << c.name;
    }
}

TEST(Font, UserFontsExistAndSizeDefaultsToTwelve)
{
    // A size of 0 asks for the default size, not for an empty font.
    auto user = Font::userFontOfSize(0);
    EXPECT_EQ(user->familyName(), Font::UserFontFamily);
    EXPECT_EQ(user->pointSize(), 12.0);
    auto fixed = Font::userFixedPitchFontOfSize(10);
    EXPECT_TRUE(fixed->isFixedPitch());
    EXPECT_TRUE(fixed->traits() & FontTrait::FixedPitch);
    EXPECT_EQ(fixed->toQFont().family(), Font::UserFixedPitchFontFamily);
}

TEST(Font, EqualityIsFaceAndSize)
{
    // The first two fonts are asked for under different names but reach the same face, so the name
    // used in the request must play no part in equality.
    auto a = Font::fontWithName(QStringLiteral("LiberationSerif"), 12);
    auto b = Font::fontWithName(QStringLiteral("Liberation Serif"), 12);
    auto c = Font::fontWithName(QStringLiteral("LiberationSerif"), 13);
    auto d = Font::fontWithName(QStringLiteral("LiberationSerif-Bold"), 12);
    EXPECT_TRUE(a->isEqual(*b));
    // Equal fonts must hash alike, or a hashed container could hold the same font twice.
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(*c));
    EXPECT_FALSE(a->isEqual(*d));
    EXPECT_EQ(Value(a), Value(b));
}

TEST(FontManager, TraitConversionsKeepTheOtherTraits)
{
    auto& manager = FontManager::sharedFontManager();
    auto italic = Font::fontWithName(QStringLiteral("LiberationSerif-Italic"), 12);
    ASSERT_TRUE(italic);

    // Adding bold must look for a face that is also italic; dropping the existing trait would give
    // LiberationSerif-Bold instead.
    auto boldItalic = manager.convertFontToHaveTrait(*italic, FontTrait::Bold);
    EXPECT_EQ(boldItalic->fontName(), QStringLiteral("LiberationSerif-BoldItalic"));
    // The mask limits the comparison to the two traits under test, so other bits in the traits do
    // not matter.
    EXPECT_EQ(manager.traitsOfFont(*boldItalic) & (FontTrait::Bold | FontTrait::Italic), FontTrait::Bold | FontTrait::Italic);

    // Unbold and Unitalic are passed as traits to have but take one away. Asking for Unbold
    // therefore gives the same face as asking not to have Bold, which the next pair of lines
    // checks.
    EXPECT_EQ(manager.convertFontToHaveTrait(*boldItalic, FontTrait::Unbold)->fontName(), QStringLiteral("LiberationSerif-Italic"));
    EXPECT_EQ(manager.convertFontToHaveTrait(*boldItalic, FontTrait::Unitalic)->fontName(), QStringLiteral("LiberationSerif-Bold"));
    EXPECT_EQ(manager.convertFontToNotHaveTrait(*boldItalic, FontTrait::Italic)->fontName(), QStringLiteral("LiberationSerif-Bold"));
    EXPECT_EQ(manager.convertFontToNotHaveTrait(*boldItalic, FontTrait::Bold)->fontName(), QStringLiteral("LiberationSerif-Italic"));
    EXPECT_EQ(boldItalic->pointSize(), 12.0);
}

TEST(FontManager, FamilyAndSizeConversions)
{
    auto& manager = FontManager::sharedFontManager();
    auto boldSerif = Font::fontWithName(QStringLiteral("LiberationSerif-Bold"), 16);
    // Only the family changes: the bold trait picks the bold face of the new family, and the size
    // of 16 is carried over.
    auto mono = manager.convertFontToFamily(*boldSerif, QStringLiteral("Liberation Mono"));
    EXPECT_EQ(mono->fontName(), QStringLiteral("LiberationMono-Bold"));
    EXPECT_EQ(mono->pointSize(), 16.0);
    // An unknown family leaves the font as it is.
    EXPECT_EQ(manager.convertFontToFamily(*boldSerif, QStringLiteral("NoSuchFamily")).ptr(), boldSerif.get());
    EXPECT_EQ(manager.convertFontToSize(*boldSerif, 9)->pointSize(), 9.0);
    EXPECT_EQ(manager.convertFontToSize(*boldSerif, 9)->fontName(), QStringLiteral("LiberationSerif-Bold"));
}

TEST(FontManager, ConversionWithoutAFittingFaceKeepsTheFont)
{
    // A catalog with one regular face: nothing to convert to.
    FontFace regular;
    regular.family = QStringLiteral("Solo");
    regular.style = QStringLiteral("Regular");
    regular.postScriptName = QStringLiteral("Solo-Regular");
    regular.fullName = QStringLiteral("Solo Regular");
    FontCatalog catalog({ regular });
    // The manager and the lookup below are given the same small catalog, so the result does not
    // depend on installed fonts.
    FontManager manager(catalog);
    auto font = Font::fontWithName(QStringLiteral("Solo-Regular"), 12, catalog);
    ASSERT_TRUE(font);
    // A conversion that finds no face hands back the very font it was given, whereas
    // fontWithFamily() has no font to keep and answers null.
    EXPECT_EQ(manager.convertFontToHaveTrait(*font, FontTrait::Bold).ptr(), font.get());
    EXPECT_FALSE(manager.fontWithFamily(QStringLiteral("Solo"), FontTrait::Bold, 9, 12));
    EXPECT_TRUE(manager.fontWithFamily(QStringLiteral("Solo"), 0, 5, 12));
    EXPECT_FALSE(manager.fontWithFamily(QStringLiteral("Other"), 0, 5, 12));
}

TEST(FontManager, FontWithFamilyPicksTheFaceOfTheTraits)
{
    auto& manager = FontManager::sharedFontManager();
    auto font = manager.fontWithFamily(QStringLiteral("Liberation Sans"), FontTrait::Bold | FontTrait::Italic, 9, 11);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->fontName(), QStringLiteral("LiberationSans-BoldItalic"));
    EXPECT_EQ(font->toQFont().pointSizeF(), 11.0);
    EXPECT_TRUE(manager.availableFontFamilies().contains(QStringLiteral("Symbola")));
}

TEST(FontManager, CourierPrimeHasItsBoldAndItalicFaces)
{
    // The packaged files name every face "Regular"; the catalog tells them apart by file name.
    auto& manager = FontManager::sharedFontManager();
    auto regular = Font::fontWithName(QStringLiteral("Courier Prime"), 12);
    ASSERT_TRUE(regular);
    EXPECT_EQ(regular->traits() & (FontTrait::Bold | FontTrait::Italic), 0u);
    // The second conversion starts from the bold result, so it must keep bold while adding italic.
    // The inner font is a temporary that lives until the whole expression has been evaluated,
    // which makes dereferencing it here valid.
    auto boldItalic = manager.convertFontToHaveTrait(*manager.convertFontToHaveTrait(*regular, FontTrait::Bold), FontTrait::Italic);
    EXPECT_EQ(boldItalic->familyName(), QStringLiteral("Courier Prime"));
    EXPECT_EQ(boldItalic->traits() & (FontTrait::Bold | FontTrait::Italic), FontTrait::Bold | FontTrait::Italic);
    EXPECT_TRUE(boldItalic->face().file.endsWith(QStringLiteral("Courier Prime Bold Italic.otf")));
    EXPECT_TRUE(boldItalic->toQFont().bold());
}

TEST(Font, EqualRequestsShareOneFont)
{
    auto& manager = FontManager::sharedFontManager();
    auto serif = Font::fontWithName(QStringLiteral("LiberationSerif"), 12);
    ASSERT_TRUE(serif);
    // Every way of asking for the same face at the same size answers the same object.
    const RefPtr<Font> same[] = {
        Font::fontWithName(QStringLiteral("Liberation Serif"), 12),
        Font::fontWithName(QStringLiteral("LiberationSerif"), 0), // the default size is 12
        Font::fontWithFace(serif->face(), 12),
        manager.convertFontToNotHaveTrait(*manager.convertFontToHaveTrait(*serif, FontTrait::Bold), FontTrait::Bold),
        manager.convertFontToSize(*Font::fontWithName(QStringLiteral("LiberationSerif"), 20), 12),
    };
    // The conversions in the list go to bold and back, and from 20 to 12, so a derived font must
    // also be looked up among the shared ones and not simply be made new.
    for (const RefPtr<Font>& font : same)
        EXPECT_EQ(font.get(), serif.get()) << qPrintable(font->description());
    // Another size, face or family is another font.
    const RefPtr<Font> other[] = {
        Font::fontWithName(QStringLiteral("LiberationSerif"), 12.5),
        Font::fontWithName(QStringLiteral("LiberationSerif-Bold"), 12),
        Font::fontWithName(QStringLiteral("LiberationSans"), 12),
    };
    // The size 12.5 must not be rounded to 12 when a shared font is looked up, or two different
    // sizes would become one object.
    for (const RefPtr<Font>& font : other) {
        EXPECT_NE(font.get(), serif.get()) << qPrintable(font->description());
        EXPECT_FALSE(font->isEqual(*serif));
    }
    // Both results live until the end of the statement, so equal pointers mean one object and not
    // memory used again.
    EXPECT_EQ(Font::userFontOfSize(12).ptr(), Font::userFontOfSize(12).ptr());
}

TEST(Font, SharingOutlivesManyDistinctSizes)
{
    // More distinct fonts than the shared table keeps: each is still right, and fonts handed out before
    // the table started afresh keep their face and size.
    auto first = Font::fontWithName(QStringLiteral("LiberationMono"), 7);
    ASSERT_TRUE(first);
    std::vector<Ref<Font>> fonts;
    // The sizes run from 1000 to 3499.5 in steps of a half, so no two are equal, and each has an
    // exact double value that can be compared with EXPECT_EQ.
    for (int i = 0; i < 5000; ++i)
        fonts.push_back(first->fontWithSize(1000 + i * 0.5));
    // A step of 499 samples eleven fonts, from index 0 to 4990, so early and late ones are both
    // checked.
    for (int i = 0; i < 5000; i += 499)
        EXPECT_EQ(fonts[i]->pointSize(), 1000 + i * 0.5);
    EXPECT_EQ(first->fontName(), QStringLiteral("LiberationMono"));
    EXPECT_EQ(first->pointSize(), 7.0);
    const RefPtr<Font> again = Font::fontWithName(QStringLiteral("LiberationMono"), 7);
    // Only equality is required here: once the table has started afresh, the same request may be
    // answered with a new object.
    EXPECT_TRUE(again->isEqual(*first));
}

TEST(Font, SharingFromManyThreads)
{
    auto serif = Font::fontWithName(QStringLiteral("LiberationSerif"), 12);
    ASSERT_TRUE(serif);
    const FontFace face = serif->face();
    std::vector<std::thread> threads;
    // The outer vector has its final size before any thread starts, and each thread appends to its
    // own inner vector only, so the test needs no lock.
    std::vector<std::vector<RefPtr<Font>>> seen(4);
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop goes on changing t while the
        // threads run; the rest is shared by reference.
        threads.emplace_back([&, t] {
            // The sizes 30 to 79 come round 40 times in each thread, so the threads compete both
            // to make a font first and to find one already made.
            for (int i = 0; i < 2000; ++i)
                seen[t].push_back(Font::fontWithFace(face, 30 + i % 50));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // All threads asked for the sizes in the same order, so entry i of each list must be the same
    // object. The lists may be read only now, after the joins.
    for (int i = 0; i < 2000; ++i) {
        for (int t = 1; t < 4; ++t)
            ASSERT_EQ(seen[t][i].get(), seen[0][i].get()) << i;
        EXPECT_EQ(seen[0][i]->pointSize(), 30 + i % 50);
    }
}
