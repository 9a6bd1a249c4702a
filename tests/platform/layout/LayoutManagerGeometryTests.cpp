// Where glyphs go: paragraph styles (indents, alignment, tabs, spacing, line heights), glyph locations,
// and the round trip between glyphs and points.

#include "LayoutTestSupport.h"

#include "platform/text/ParagraphStyle.h"

using namespace qv;
using namespace qv::test;

namespace {

struct Laid {
    Ref<TextStorage> storage;
    Ref<LayoutManager> layoutManager = LayoutManager::create();
    Ref<TextContainer> container;

    Laid(const QString& text, const RefPtr<ParagraphStyle>& style = nullptr, QSizeF size = QSizeF(200, 1000))
        : storage(fixedStorage(text, style ? ValueDictionary { { ParagraphStyleAttributeName, style } } : ValueDictionary {}))
        , container(TextContainer::create(size))
    {
        storage->addLayoutManager(layoutManager);
        layoutManager->addTextContainer(container); // padding 5
    }
    // The glyph's x in the container.
    double x(qint64 glyph) { return layoutManager->lineFragmentRectForGlyphAtIndex(glyph).x() + layoutManager->locationForGlyphAtIndex(glyph).x(); }
};

Ref<MutableParagraphStyle> style(const std::function<void(MutableParagraphStyle&)>& set)
{
    auto style = MutableParagraphStyle::create();
    set(*style);
    return style;
}

} // namespace

TEST(LayoutManagerGeometryTests, IndentsPlaceAndNarrowTheLines)
{
    // 60 characters of five-letter words; the text starts at padding 5 + the line's indent.
    const QString text = QStringLiteral("wxyz ").repeated(12);
    struct Case {
        const char* name;
        double firstLine, head, tail;
        double textWidth; // of the lines after the first
    };
    const Case cases[] = {
        { "none", 0, 0, 0, 190 },
        { "first and head", 20, 10, 0, 180 },
        { "tail from the trailing edge", 0, 10, -36, 144 },
        { "tail from the leading edge", 0, 10, 100, 90 },
    };
    for (const auto& c : cases) {
        Laid laid(text, style([&](MutableParagraphStyle& s) {
            s.setFirstLineHeadIndent(c.firstLine);
            s.setHeadIndent(c.head);
            s.setTailIndent(c.tail);
        }));
        Range first, second;
        laid.layoutManager->lineFragmentRectForGlyphAtIndex(0, &first);
        laid.layoutManager->lineFragmentRectForGlyphAtIndex(first.end(), &second);
        EXPECT_NEAR(laid.x(0), 5 + c.firstLine, 0.01) << c.name;
        EXPECT_NEAR(laid.x(second.location), 5 + c.head, 0.01) << c.name;
        // Whole five-character words up to the width (the space after the last one hangs).
        int words = int((c.textWidth + CharWidth) / (5 * CharWidth) + 1e-6);
        EXPECT_EQ(second.length, std::min<qint64>(words * 5, text.size() - second.location)) << c.name;
    }
}

TEST(LayoutManagerGeometryTests, AlignmentPlacesTheLineInItsWidth)
{
    struct Case {
        qint64 alignment;
        double expectedX; // of "abc" (21.6 wide) in the 190 points between the paddings
    };
    const Case cases[] = {
        { TextAlignment::Left, 5 },
        { TextAlignment::Natural, 5 },
        { TextAlignment::Right, 195 - 3 * CharWidth },
        { TextAlignment::Center, 5 + (190 - 3 * CharWidth) / 2 },
    };
    for (const auto& c : cases) {
        Laid laid(QStringLiteral("abc"), style([&](MutableParagraphStyle& s) { s.setAlignment(c.alignment); }));
        EXPECT_NEAR(laid.x(0), c.expectedX, 0.05) << c.alignment;
    }
}

TEST(LayoutManagerGeometryTests, TabStopsCountFromTheLeadingEdgeWhateverTheIndent)
{
    auto tabs = style([](MutableParagraphStyle& s) {
        s.setFirstLineHeadIndent(20);
        s.setHeadIndent(40);
        s.setTabStops({ TextTab::create(TextTab::Left, 100), TextTab::create(TextTab::Right, 150) });
    });
    // U+2028 breaks the line inside the paragraph, so the second line has the head indent.
    Laid laid(QStringLiteral("a\tb\u2028c\td\tef"), tabs);
    EXPECT_NEAR(laid.x(2), 5 + 100, 0.05);
    EXPECT_NEAR(laid.x(6), 5 + 100, 0.05);
    // A right tab ends the text that follows it at its location.
    EXPECT_NEAR(laid.x(8) + 2 * CharWidth, 5 + 150, 0.05);
}

TEST(LayoutManagerGeometryTests, SpacingAndLineHeightsShapeTheFragments)
{
    const double natural = Laid(QStringLiteral("x")).layoutManager->lineFragmentRectForGlyphAtIndex(0).height();
    auto spaced = style([](MutableParagraphStyle& s) {
        s.setParagraphSpacingBefore(6);
        s.setParagraphSpacing(4);
        s.setLineSpacing(2);
    });
    Laid laid(QStringLiteral("one\ntwo"), spaced);
    QRectF first = laid.layoutManager->lineFragmentRectForGlyphAtIndex(0);
    QRectF second = laid.layoutManager->lineFragmentRectForGlyphAtIndex(4);
    EXPECT_DOUBLE_EQ(first.y(), 0);
    EXPECT_NEAR(first.height(), natural + 2 + 4, 0.01); // no spacing before the text's first paragraph
    EXPECT_DOUBLE_EQ(second.y(), first.bottom());
    EXPECT_NEAR(second.height(), 6 + natural + 2 + 4, 0.01);
    // The baseline sits below the spacing before.
    EXPECT_NEAR(laid.layoutManager->locationForGlyphAtIndex(4).y() - laid.layoutManager->locationForGlyphAtIndex(0).y(), 6, 0.01);

    // The caret stands in the letters, not in the spacing around them: at both paragraph starts it is as
    // high as a plain line's letters and ends at the same distance below its baseline.
    QRectF carets[2];
    for (qint64 index : { 0, 4 }) {
        laid.layoutManager->enumerateEnclosingRectsForGlyphRange({ index, 0 }, [&](const QRectF& rect, double baseline, TextContainer&) {
            carets[index / 4] = rect;
            EXPECT_GT(rect.bottom(), baseline);
        });
    }
    EXPECT_LT(carets[0].height(), natural + 0.01);
    EXPECT_DOUBLE_EQ(carets[1].height(), carets[0].height());
    EXPECT_NEAR(carets[1].top() - second.top(), 6 + (carets[0].top() - first.top()), 0.01) << "below the spacing before";

    struct Case {
        const char* name;
        std::function<void(MutableParagraphStyle&)> set;
        double height;
    };
    const Case cases[] = {
        { "minimum", [](MutableParagraphStyle& s) { s.setMinimumLineHeight(30); }, 30 },
        { "maximum", [](MutableParagraphStyle& s) { s.setMaximumLineHeight(8); }, 8 },
        { "multiple", [](MutableParagraphStyle& s) { s.setLineHeightMultiple(2); }, 2 * natural },
        { "multiple below the minimum", [](MutableParagraphStyle& s) { s.setLineHeightMultiple(1.5), s.setMinimumLineHeight(40); }, 40 },
    };
    for (const auto& c : cases) {
        Laid heights(QStringLiteral("x"), style(c.set));
        EXPECT_NEAR(heights.layoutManager->lineFragmentRectForGlyphAtIndex(0).height(), c.height, 0.01) << c.name;
    }
}

TEST(LayoutManagerGeometryTests, GlyphsAndPointsMapBothWays)
{
    Laid laid(QStringLiteral("The quick brown fox jumps over the lazy dog.\nAnd again, over and over."), nullptr, QSizeF(120, 1000));
    LayoutManager& layoutManager = *laid.layoutManager;
    const QString text = laid.storage->string();
    int checked = 0;
    for (qint64 glyph = 0; glyph < text.size(); ++glyph) {
        if (text.at(glyph).isSpace())
            continue;
        Range line;
        QRectF fragment = layoutManager.lineFragmentRectForGlyphAtIndex(glyph, &line);
        QPointF location = layoutManager.locationForGlyphAtIndex(glyph);
        // Monospaced: each glyph sits one advance after the one before it on its line (advances are
        // rounded to 1/64 point).
        const qint64 column = glyph - line.location;
        EXPECT_NEAR(location.x(), 5 + column * CharWidth, 0.02 * column + 0.01) << glyph;
        QRectF box = layoutManager.boundingRectForGlyphRange({ glyph, 1 }, *laid.container);
        EXPECT_NEAR(box.width(), CharWidth, 0.05) << glyph;
        EXPECT_EQ(box.y(), fragment.y());
        QPointF point(fragment.x() + location.x() + box.width() * 0.25, fragment.y() + location.y() - 2);
        double fraction = -1;
        EXPECT_EQ(layoutManager.glyphIndexForPoint(point, *laid.container, &fraction), glyph);
        EXPECT_NEAR(fraction, 0.25, 0.01) << glyph;
        ++checked;
    }
    EXPECT_GT(checked, 50);
    // Beyond a line's end: its last glyph; above the first line: the first line.
    Range first;
    QRectF fragment = layoutManager.lineFragmentRectForGlyphAtIndex(0, &first);
    EXPECT_EQ(layoutManager.glyphIndexForPoint(QPointF(500, fragment.center().y()), *laid.container), first.end() - 1);
    EXPECT_EQ(layoutManager.glyphIndexForPoint(QPointF(6, -50), *laid.container), 0);
    // A container without glyphs has none to find.
    auto empty = TextContainer::create(QSizeF(100, 100));
    layoutManager.addTextContainer(empty);
    EXPECT_EQ(layoutManager.glyphIndexForPoint(QPointF(1, 1), *empty), NotFound);
    EXPECT_EQ(layoutManager.glyphRangeForTextContainer(*empty), (Range { NotFound, 0 }));
}

TEST(LayoutManagerGeometryTests, AFinalParagraphEndGetsAnExtraLineFragment)
{
    struct Case {
        const char* text;
        bool extra;
        qint64 linesBefore;
    };
    for (const Case& c : { Case { "abc\n", true, 1 }, Case { "abc\r\n", true, 1 }, Case { "abc", false, 1 }, Case { "", true, 0 },
             Case { "a\nb\n", true, 2 } }) {
        Laid laid(QString::fromUtf8(c.text));
        const double height = Laid(QStringLiteral("x")).layoutManager->lineFragmentRectForGlyphAtIndex(0).height();
        EXPECT_EQ(laid.layoutManager->extraLineFragmentTextContainer(), nullptr) << c.text; // not before layout reaches the end
        laid.layoutManager->ensureLayoutForTextContainer(*laid.container);
        QRectF extra = laid.layoutManager->extraLineFragmentRect();
        EXPECT_EQ(laid.layoutManager->extraLineFragmentTextContainer(), c.extra ? laid.container.ptr() : nullptr) << c.text;
        EXPECT_EQ(extra.isNull(), !c.extra) << c.text;
        if (c.extra) {
            EXPECT_NEAR(extra.y(), c.linesBefore * height, 0.01) << c.text;
            if (c.linesBefore > 0) { // an empty text has no font of its own: the user font's height
                EXPECT_NEAR(extra.height(), height, 0.01) << c.text;
            }
            EXPECT_GT(extra.height(), 10) << c.text;
            EXPECT_NEAR(laid.layoutManager->usedRectForTextContainer(*laid.container).bottom(), extra.bottom(), 0.01) << c.text;
        }
    }
    // An edit that takes the final paragraph end away takes the extra fragment with it.
    Laid laid(QStringLiteral("abc\n"));
    laid.layoutManager->ensureLayoutForTextContainer(*laid.container);
    laid.storage->replaceCharactersInRange({ 3, 1 }, QString());
    laid.layoutManager->ensureLayoutForTextContainer(*laid.container);
    EXPECT_TRUE(laid.layoutManager->extraLineFragmentRect().isNull());
}
