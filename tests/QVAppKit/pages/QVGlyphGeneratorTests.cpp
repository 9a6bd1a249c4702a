// A paragraph style's text transform is shown, not stored: the laid-out text measures as the transformed
// letters would, while the storage keeps what was typed.

#include "QVAppKit/editors/pages/QVGlyphGenerator.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/layout/LayoutManager.h"
#include "platform/text/Font.h"
#include "platform/text/TextStorage.h"

#include <gtest/gtest.h>

namespace {

// Both sides of a width comparison take their font from here, so a difference in width can come
// from the letters alone.
qv::Ref<QVStyle> transformStyle(qint64 transform)
{
    auto style = QVStyle::defaultParagraphStyle();
    style->setFont(qv::Font::fontWithName(QStringLiteral("Liberation Serif"), 14));
    style->setTextTransform(transform);
    return style;
}

// One text laid out in one wide container; the width of its first line is what the reader sees.
struct LaidOutText {
    qv::Ref<qv::TextStorage> storage;
    qv::Ref<qv::LayoutManager> layoutManager = qv::LayoutManager::create();

    // Without the generator the layout manager keeps its own glyph generation, and the typed
    // letters are measured even if the style has a transform.
    LaidOutText(const QString& text, qint64 transform, bool withGenerator)
        : storage(qv::TextStorage::create(text, transformStyle(transform)->attributes()))
    {
        storage->addLayoutManager(layoutManager);
        // The container is far wider than the test strings, so each stays on one line and the
        // width of the first line covers the whole text.
        layoutManager->addTextContainer(qv::TextContainer::create(QSizeF(2000, 1000)));
        if (withGenerator)
            QVGlyphGenerator::installInLayoutManager(*layoutManager);
    }
    double shownWidth() { return layoutManager->lineFragmentUsedRectForGlyphAtIndex(0).width(); }
};

// Records what reaches it, so that the order of stacked generators shows.
class RecordingGenerator : public qv::GlyphGenerator {
public:
    // The glyph string is both input and output: it arrives holding the letters to show and is
    // changed in place.
    void generateGlyphs(const qv::AttributedString&, qv::Range characterRange, QString& glyphs) override
    {
        // Recorded before the replacement below, so that seen holds what arrived and not what this
        // generator made of it.
        seen.append(glyphs);
        glyphs.replace(u'E', u'e'); // its own change, which must not be undone
    }
    QStringList seen;
};

TEST(QVGlyphGeneratorTests, TransformsShowInTheLayoutWhileTheStorageKeepsTheTypedLetters)
{
    struct Case {
        qint64 transform;
        QString typed;
        QString shown;
    };
    // Capitalizing also lowers the letters after the first, so mAIN becomes Main, and a tab begins
    // a new word just as a space does.
    const Case cases[] = {
        { QVStyle::TransformUpperCase, QStringLiteral("small words here"), QStringLiteral("SMALL WORDS HERE") },
        { QVStyle::TransformLowerCase, QStringLiteral("LOUD Words"), QStringLiteral("loud words") },
        { QVStyle::TransformCapitalized, QStringLiteral("the mAIN\tstreet ok"), QStringLiteral("The Main\tStreet Ok") },
        // Upper-casing the sharp s would make two letters of one: the run shows as typed.
        { QVStyle::TransformUpperCase, QStringLiteral("straße"), QStringLiteral("straße") },
        { QVStyle::TransformNone, QStringLiteral("As Typed"), QStringLiteral("As Typed") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        LaidOutText transformed(c.typed, c.transform, true);
        // The expected letters are typed directly and laid out without transform or generator,
        // which gives the width to match without looking at single glyphs.
        LaidOutText reference(c.shown, QVStyle::TransformNone, false);
        EXPECT_DOUBLE_EQ(transformed.shownWidth(), reference.shownWidth());
        EXPECT_EQ(transformed.storage->string(), c.typed);
        // Where the shown letters equal the typed ones, the widths agree with or without the
        // generator, so this counter-check would fail there.
        if (c.shown != c.typed) {
            LaidOutText plain(c.typed, c.transform, false);
            EXPECT_NE(plain.shownWidth(), transformed.shownWidth()) << "without the generator the typed letters show";
        }
    }
}

TEST(QVGlyphGeneratorTests, OnlyTheRunsOfTransformingStylesChangeAndTheGeneratorBehindFollows)
{
    // Three runs in one storage: characters 0 to 9 have a style without a transform, 10 to 15 the
    // upper-casing style, and 16 to 23 are created without attributes.
    auto storage = qv::TextStorage::create(QStringLiteral("keep THIS\n"), transformStyle(QVStyle::TransformNone)->attributes());
    auto upper = qv::TextStorage::create(QStringLiteral("shout\n"), transformStyle(QVStyle::TransformUpperCase)->attributes());
    // An empty range at the end makes the replacement an append, and the added run brings its own
    // attributes along.
    storage->replaceCharactersInRange({ storage->length(), 0 }, *upper);
    auto bare = qv::TextStorage::create(QStringLiteral("no style"));
    storage->replaceCharactersInRange({ storage->length(), 0 }, *bare);

    auto behind = qv::make<RecordingGenerator>();
    auto generator = QVGlyphGenerator::create();
    generator->setGlyphGenerator(behind);
    QString glyphs = storage->string();
    generator->generateGlyphs(*storage, { 0, storage->length() }, glyphs);
    // No capital E occurs in this text, so the replacement made by the recording generator leaves
    // the result as the transform produced it.
    EXPECT_EQ(glyphs, QStringLiteral("keep THIS\nSHOUT\nno style"));
    ASSERT_EQ(behind->seen.size(), 1);
    EXPECT_EQ(behind->seen.first(), QStringLiteral("keep THIS\nSHOUT\nno style")) << "the generator behind sees the transformed letters";

    // A part of the text: only that part is given and changed.
    QString part = storage->string().mid(12, 4);
    // The string starts at the range's first character, not at that of the storage: its letter 0
    // is character 12, the o of shout.
    generator->generateGlyphs(*storage, { 12, 4 }, part);
    EXPECT_EQ(part, QStringLiteral("OUT\n"));
}

TEST(QVGlyphGeneratorTests, InstallingWrapsThePresentGeneratorOnceAndLaysTheTextOutAgain)
{
    LaidOutText text(QStringLiteral("quiet"), QVStyle::TransformUpperCase, false);
    // Measuring here forces a layout with the typed letters, so that the install has finished
    // lines to discard.
    const double before = text.shownWidth();
    auto behind = qv::make<RecordingGenerator>();
    // Set before the install, which has to find this generator in place in order to wrap it.
    text.layoutManager->setGlyphGenerator(behind);
    QVGlyphGenerator::installInLayoutManager(*text.layoutManager);
    auto* installed = dynamic_cast<QVGlyphGenerator*>(text.layoutManager->glyphGenerator());
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->glyphGenerator(), behind.ptr());
    QVGlyphGenerator::installInLayoutManager(*text.layoutManager);
    EXPECT_EQ(text.layoutManager->glyphGenerator(), installed) << "a second install keeps the one in place";

    // The transform runs first and makes QUIET, then the generator behind turns its E into e. In
    // the opposite order there would be no capital E to replace and the text would show as QUIET.
    LaidOutText reference(QStringLiteral("QUIeT"), QVStyle::TransformNone, false);
    EXPECT_DOUBLE_EQ(text.shownWidth(), reference.shownWidth()) << "the laid-out lines before the install are not kept";
    EXPECT_NE(text.shownWidth(), before);
}

} // namespace
