/*
 * Checks font records, which hold a name, a family and style wishes and turn them into an
 * installed font on demand, and font tables, which list such records and find them by name or by
 * font. The first nsFont() call resolves a record, writes the found family and traits back into it
 * and keeps the font, so the order of setting and resolving matters. heldNSFont() shows whether a
 * record has been resolved without resolving it, and several tests use it to see which operations
 * do so as a side effect. Copies and archives of records and tables are checked for what they
 * share and what they keep.
 */
#include "QVWP/fonts/QVFontTable.h"

#include "QVWP/formatters/QStringPrinter.h"

#include "platform/foundation/Exception.h"
#include "platform/text/FontManager.h"

#include <gtest/gtest.h>

// These tests rely on the fonts the project's setup installs: Liberation (the user font is Liberation
// Sans) and Courier Prime.

namespace {

// Throws instead of returning null, so a missing font is reported by name. The size 12 equals the
// size a record resolves to when none is set, which the table lookup by font depends on.
qv::Ref<qv::Font> installedFont(const char* name)
{
    qv::RefPtr<qv::Font> font = qv::Font::fontWithName(QString::fromUtf8(name), 12);
    if (!font)
        throw std::runtime_error(std::string("font not installed: ") + name);
    return font.releaseNonNull();
}

TEST(Font, ResolvesByNameAndRecordsTheFamily)
{
    qv::Ref<QVFont> record = QVFont::font();
    record->setFontName(QStringLiteral("LiberationSerif-Italic"));
    qv::RefPtr<qv::Font> font = record->nsFont();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->fontName(), QStringLiteral("LiberationSerif-Italic"));
    // No size was set on the record, so this is its default.
    EXPECT_EQ(font->pointSize(), 12);
    EXPECT_EQ(record->fontFamilyName(), QStringLiteral("Liberation Serif"));
    // The style was not set by hand either: resolving the name turned the italic flag on.
    EXPECT_TRUE(record->hasItalicFontStyle());
    EXPECT_FALSE(record->hasBoldFontWeight());
}

TEST(Font, CourierResolvesToTheInstalledCourierFamily)
{
    qv::Ref<QVFont> record = QVFont::font();
    record->setFontName(QStringLiteral("Courier"));
    qv::RefPtr<qv::Font> font = record->nsFont();
    ASSERT_TRUE(font);
    // Only the start of the family name is checked, because the name may resolve to a family such
    // as Courier Prime. The record must then carry the family actually found, not the one asked
    // for.
    EXPECT_TRUE(font->familyName().startsWith(QStringLiteral("Courier"))) << font->familyName().toStdString();
    EXPECT_EQ(record->fontFamilyName(), font->familyName());
}

TEST(Font, UnknownNameFallsBackToFamilyThenWishes)
{
    qv::Ref<QVFont> record = QVFont::font();
    record->setFontName(QStringLiteral("NoSuchFont-Regular"));
    record->setFontFamilyName(QStringLiteral("Liberation Serif"));
    // The name matches no font, so the family decides and the bold wish picks the face within it:
    // Liberation Serif plus bold gives LiberationSerif-Bold.
    record->setHasBoldFontWeight(true);
    qv::RefPtr<qv::Font> font = record->nsFont();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->fontName(), QStringLiteral("LiberationSerif-Bold"));
    EXPECT_EQ(record->fontFamilyName(), QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(record->hasBoldFontWeight());
    EXPECT_FALSE(record->hasItalicFontStyle());
}

TEST(Font, MissingFamilyKeepsTheUserFontAndSaysSo)
{
    qv::Ref<QVFont> record = QVFont::font();
    record->setFontFamilyName(QStringLiteral("No Such Family"));
    record->setHasItalicFontStyle(true);
    qv::RefPtr<qv::Font> font = record->nsFont();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->familyName(), qv::Font::UserFontFamily);
    // The record's family is overwritten with the fallback's, so "No Such Family" is gone after
    // resolving. The italic wish still counts and is applied to the user font.
    EXPECT_EQ(record->fontFamilyName(), qv::Font::UserFontFamily);
    EXPECT_TRUE(record->hasItalicFontStyle());
    EXPECT_TRUE(qv::FontManager::sharedFontManager().traitsOfFont(*font) & qv::FontTrait::Italic);
}

TEST(Font, ResolvesOnceAndNeverTurnsWishesOff)
{
    qv::Ref<QVFont> record = QVFont::font();
    record->setFontName(QStringLiteral("LiberationSans-Bold"));
    // The name alone finds the upright bold face, so this wish does not change which font is held.
    record->setHasItalicFontStyle(true);
    qv::RefPtr<qv::Font> first = record->nsFont();
    ASSERT_TRUE(first);
    record->setFontName(QStringLiteral("LiberationSerif-Regular"));
    // Setting a new name does not drop the held font; the second call returns the same object, not
    // the serif one.
    EXPECT_EQ(record->nsFont().get(), first.get());
    // The held font is upright, but the italic wish stays.
    EXPECT_TRUE(record->hasItalicFontStyle());
    EXPECT_TRUE(record->hasBoldFontWeight());
}

TEST(Font, RecordFromAFontTakesItsNameAndTraits)
{
    qv::Ref<QVFont> record = QVFont::fontWithNSFont(installedFont("LiberationSerif-BoldItalic"));
    EXPECT_EQ(record->fontName(), QStringLiteral("LiberationSerif-BoldItalic"));
    EXPECT_EQ(record->fontFamilyName(), QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(record->hasBoldFontWeight());
    EXPECT_TRUE(record->hasItalicFontStyle());

    try {
        QVFont::fontWithNSFont(nullptr);
        // FAIL returns from the test and does not throw, so the catch below cannot swallow it.
        FAIL() << "no exception";
    } catch (const qv::Exception& exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("NSInternalInconsistencyException"));
        EXPECT_EQ(exception.reason(), QStringLiteral("Invalid parameter not satisfying: nsFont"));
    }
}

TEST(Font, CopyResolvesTheSourceAndKeepsEveryField)
{
    qv::Ref<QVFont> source = QVFont::font();
    source->setFontName(QStringLiteral("LiberationMono"));
    source->setGenericFontFamilyName(QStringLiteral("modern"));
    source->setCharset(77);
    source->setFontNumber(3);
    // Nothing has called nsFont() on the source yet, so the held font checked below can only come
    // from the copying. Source and copy then share one font object, while the records themselves
    // are separate.
    qv::Ref<QVFont> copy = source->copy();
    EXPECT_NE(copy.ptr(), source.ptr());
    ASSERT_TRUE(source->heldNSFont());
    EXPECT_EQ(copy->heldNSFont().get(), source->heldNSFont().get());
    EXPECT_EQ(copy->fontName(), QStringLiteral("LiberationMono"));
    EXPECT_EQ(copy->fontFamilyName(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(copy->genericFontFamilyName(), QStringLiteral("modern"));
    EXPECT_EQ(copy->charset(), 77);
    EXPECT_EQ(copy->fontNumber(), 3);
    // The description ends with the font name and, in brackets, the font number.
    EXPECT_TRUE(copy->description().endsWith(QStringLiteral(" LiberationMono (3)")));
}

TEST(FontTable, LookupsAreExactAndFirstMatchWins)
{
    qv::Ref<QVFontTable> table = qv::make<QVFontTable>();
    qv::Ref<QVFont> courier = QVFont::font();
    courier->setFontName(QStringLiteral("Courier"));
    table->addFont(courier);
    // Adding the same record again is allowed and gives a second entry; the table does not remove
    // duplicates.
    table->addFont(courier);
    EXPECT_EQ(table->fonts().size(), 2);
    EXPECT_EQ(table->fontForName(QStringLiteral("Courier")).get(), courier.ptr());
    // Names are compared with case, and a null name finds nothing.
    EXPECT_FALSE(table->fontForName(QStringLiteral("courier")));
    EXPECT_FALSE(table->fontForName(QString()));
}

TEST(FontTable, FindingAFontResolvesTheRecordsOnTheWay)
{
    qv::Ref<QVFontTable> table = qv::make<QVFontTable>();
    qv::Ref<QVFont> sans = QVFont::font();
    sans->setFontName(QStringLiteral("LiberationSans"));
    qv::Ref<QVFont> serif = QVFont::font();
    serif->setFontName(QStringLiteral("LiberationSerif"));
    qv::Ref<QVFont> mono = QVFont::font();
    mono->setFontName(QStringLiteral("LiberationMono"));
    table->setFonts({ sans, serif, mono });

    // The search goes through the list in order and has to resolve each record to compare its
    // font. It resolves sans, which does not match, stops at serif and never gets to mono.
    EXPECT_EQ(table->fontForNSFont(*installedFont("LiberationSerif")).get(), serif.ptr());
    EXPECT_TRUE(sans->heldNSFont());
    EXPECT_FALSE(mono->heldNSFont());
    // The size is part of the comparison: the records resolve at 12, so the same face at 13 is not
    // found. This comes after the check on mono because a search without a match does not stop
    // early.
    EXPECT_FALSE(table->fontForNSFont(*installedFont("LiberationSerif")->fontWithSize(13)));
}

TEST(FontTable, CopyHasNewRecordsAndLeavesTheSourceAlone)
{
    qv::Ref<QVFontTable> table = qv::make<QVFontTable>();
    qv::Ref<QVFont> record = QVFont::font();
    record->setFontName(QStringLiteral("LiberationSerif-Bold"));
    table->addFont(record);
    table->properties().insert(QStringLiteral("rtf"), 1);

    qv::Ref<QVFontTable> copy = table->copy();
    ASSERT_EQ(copy->fonts().size(), 1);
    EXPECT_NE(copy->fonts()[0].ptr(), record.ptr());
    EXPECT_EQ(copy->fonts()[0]->fontName(), record->fontName());
    // Bold was never set on the source record; it comes from resolving the name
    // "LiberationSerif-Bold" during the copy.
    EXPECT_TRUE(copy->fonts()[0]->hasBoldFontWeight());
    EXPECT_EQ(copy->properties().value(QStringLiteral("rtf")), qv::Value(1));

    // Changes to the copy's list and properties must not reach the source, whose counts stay at
    // one.
    copy->addFont(QVFont::font());
    copy->properties().insert(QStringLiteral("other"), 2);
    EXPECT_EQ(table->fonts().size(), 1);
    EXPECT_EQ(table->properties().size(), 1);
}

} // namespace

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace {

TEST(FontTable, ArchivedTableKeepsRecordsAndTheirResolvedFonts)
{
    qv::Ref<QVFontTable> table = qv::make<QVFontTable>();
    qv::Ref<QVFont> resolved = QVFont::fontWithNSFont(installedFont("LiberationSerif-Bold"));
    resolved->setFontNumber(2);
    resolved->setCharset(238);
    resolved->setGenericFontFamilyName(QStringLiteral("roman"));
    qv::Ref<QVFont> unresolved = QVFont::font();
    unresolved->setFontFamilyName(QStringLiteral("Liberation Mono"));
    unresolved->setHasItalicFontStyle(true);
    // One record is listed twice around another that has only a family and a wish, so one archive
    // covers shared, resolved and unresolved records.
    table->setFonts({ resolved, unresolved, resolved });
    table->properties().insert(QStringLiteral("rtfDefault"), 2);

    const auto data = qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(table));
    ASSERT_TRUE(data);
    const auto decoded = qv::KeyedUnarchiver::unarchivedObjectOfClass<QVFontTable>(*data);
    ASSERT_TRUE(decoded && *decoded);
    // The reference points into the table that decoded owns, so decoded has to stay in scope for
    // the checks below.
    const QVFontTable& copy = **decoded;
    ASSERT_EQ(copy.fonts().size(), 3);
    // A record listed twice is one record again.
    EXPECT_EQ(copy.fonts()[0].ptr(), copy.fonts()[2].ptr());
    const QVFont& first = *copy.fonts()[0];
    EXPECT_EQ(first.fontName(), QStringLiteral("LiberationSerif-Bold"));
    EXPECT_EQ(first.fontFamilyName(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(first.genericFontFamilyName(), QStringLiteral("roman"));
    EXPECT_TRUE(first.hasBoldFontWeight());
    EXPECT_EQ(first.charset(), 238);
    EXPECT_EQ(first.fontNumber(), 2);
    ASSERT_TRUE(first.heldNSFont());
    // Compared with isEqual and not by pointer, as the decoded font need not be the same object as
    // an installed one looked up here.
    EXPECT_TRUE(first.heldNSFont()->isEqual(*installedFont("LiberationSerif-Bold")));
    const QVFont& second = *copy.fonts()[1];
    EXPECT_TRUE(second.fontName().isNull());
    EXPECT_EQ(second.fontFamilyName(), QStringLiteral("Liberation Mono"));
    EXPECT_TRUE(second.hasItalicFontStyle());
    // Neither archiving nor decoding resolves a record: this one comes back with its family and
    // italic wish, but with no name and no font.
    EXPECT_FALSE(second.heldNSFont());
    EXPECT_EQ(copy.properties().value(QStringLiteral("rtfDefault")), qv::Value(2));
}

} // namespace
