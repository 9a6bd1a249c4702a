// Lines broken inside a word with a hyphen: where the layout manager's or the paragraph's factor asks
// for it, at the word's last break point that fits with its hyphen; drawn with the hyphen; kept through a
// replay of released lines. Liberation Mono: every character, the hyphen too, is 7.2 points wide.

#include "LayoutTestSupport.h"

#include "platform/text/ParagraphStyle.h"

#include <QImage>
#include <QPainter>

using namespace qv;
using namespace qv::test;

namespace {

// A text laid out in one padless container `columns` characters wide.
struct Column {
    Column(const QString& text, double columns, float styleFactor = 0)
    {
        ValueDictionary attributes;
        if (styleFactor > 0) {
            auto style = MutableParagraphStyle::create();
            style->setHyphenationFactor(styleFactor);
            attributes.insert(ParagraphStyleAttributeName, Ref<ParagraphStyle>(*style));
        }
        storage = fixedStorage(text, attributes);
        storage->addLayoutManager(layoutManager);
        layoutManager->addTextContainer(make<RecordingContainer>(QSizeF(columns * CharWidth, 1000)));
    }
    // The glyph ranges of the lines.
    std::vector<Range> lines()
    {
        std::vector<Range> ranges;
        for (const Fragment& fragment : fragments(*layoutManager))
            ranges.push_back(fragment.glyphRange);
        return ranges;
    }
    QImage drawn(Range glyphs)
    {
        QImage image(240, 120, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        layoutManager->drawGlyphsForGlyphRange(glyphs, QPointF(0, 0), painter);
        return image;
    }
    Ref<LayoutManager> layoutManager = LayoutManager::create();
    Ref<TextStorage> storage = fixedStorage(QString());
};

} // namespace

TEST(LineHyphenationTests, AWordLeftOverIsBrokenAtItsLastBreakPointThatFits)
{
    // "extraordinarily" breaks as ex-traor-di-nar-ily.
    const struct {
        const char* name;
        QString text;
        double columns;
        float factor;
        float styleFactor;
        std::vector<Range> lines;
    } cases[] = {
        { "off", QStringLiteral("alpha extraordinarily gamma"), 16.5, 0, 0, { { 0, 6 }, { 6, 16 }, { 22, 5 } } },
        // "alpha extraordinar-" would be 19 columns: the break before it fits.
        { "on", QStringLiteral("alpha extraordinarily gamma"), 16.5, 1, 0, { { 0, 15 }, { 15, 12 } } },
        { "on in the paragraph's style", QStringLiteral("alpha extraordinarily gamma"), 16.5, 0, 1, { { 0, 15 }, { 15, 12 } } },
        // A line filled more than the factor asks is left alone; a factor of 1 breaks the word still.
        { "half, line more than half full", QStringLiteral("alphabetic extraordinarily"), 16.5, 0.5f, 0, { { 0, 11 }, { 11, 15 } } },
        { "whole, line more than half full", QStringLiteral("alphabetic extraordinarily"), 16.5, 1, 0, { { 0, 13 }, { 13, 13 } } },
        { "half, line less than half full", QStringLiteral("alpha extraordinarily gamma"), 16.5, 0.5f, 0, { { 0, 15 }, { 15, 12 } } },
        // "hyphenation" breaks as hy-phen-ation, and "alphabetic hy-" is 14 columns.
        { "no break point fits", QStringLiteral("alphabetic hyphenation"), 12.5, 1, 0, { { 0, 11 }, { 11, 11 } } },
        // What comes before the letters stays with them; what follows them goes to the next line.
        { "quoted", QStringLiteral("alpha “extraordinarily,” gamma"), 16.5, 1, 0, { { 0, 14 }, { 14, 16 } } },
        { "after a forced line break", QStringLiteral("alpha extraordinarily gamma"), 16.5, 1, 0, { { 0, 6 }, { 6, 16 }, { 22, 5 } } },
        { "a word with a digit", QStringLiteral("alpha extra2ordinarily gamma"), 16.5, 1, 0, { { 0, 6 }, { 6, 17 }, { 23, 5 } } },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        Column column(entry.text, entry.columns, entry.styleFactor);
        // Laid out before the factor is set: setting it lays the text out again.
        column.lines();
        column.layoutManager->setHyphenationFactor(entry.factor);
        EXPECT_EQ(column.lines(), entry.lines);
        EXPECT_EQ(column.storage->string(), entry.text);
    }
}

TEST(LineHyphenationTests, TheHyphenIsDrawnAfterTheBrokenLineAndKeptThroughAReplay)
{
    Column hyphenated(QStringLiteral("alpha extraordinarily gamma"), 16.5);
    hyphenated.layoutManager->setHyphenationFactor(1);
    ASSERT_EQ(hyphenated.lines().front(), Range(0, 15));
    const QImage firstLine = hyphenated.drawn({ 0, 15 });
    EXPECT_EQ(firstLine, Column(QStringLiteral("alpha extraordi-"), 16.5).drawn({ 0, 16 }));
    EXPECT_NE(firstLine, Column(QStringLiteral("alpha extraordi"), 16.5).drawn({ 0, 15 }));

    // Shaped again from its recorded lines, as printing a long text does.
    const QImage whole = hyphenated.drawn({ 0, hyphenated.storage->length() });
    const std::vector<Range> lines = hyphenated.lines();
    hyphenated.layoutManager->releaseLineLayoutsBeforeGlyph(hyphenated.storage->length());
    EXPECT_EQ(hyphenated.drawn({ 0, hyphenated.storage->length() }), whole);
    EXPECT_EQ(hyphenated.lines(), lines);

    // Switched off: the line breaks between words again and no hyphen is drawn.
    hyphenated.layoutManager->setHyphenationFactor(0);
    EXPECT_EQ(hyphenated.lines().front(), Range(0, 6));
    EXPECT_EQ(hyphenated.drawn({ 0, 6 }), Column(QStringLiteral("alpha "), 16.5).drawn({ 0, 6 }));
}
