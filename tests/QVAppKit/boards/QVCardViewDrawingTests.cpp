/*
 * Draws card views into images and checks pixels against positions computed from the card's own
 * metrics and layout. DrawnCard joins an item to a view and names the rows where rules are
 * expected; the colour helpers then look near the right edge, where the text does not reach, and
 * allow small rounding differences. The last two tests draw nothing: one copies a card container,
 * the other queries the item registry. The badge source is shared by the card views, so the test
 * that sets it clears it again.
 */
#include "BoardModelSupport.h"

#include "QVAppKit/editors/boards/QVCardItemContainer.h"
#include "QVAppKit/editors/boards/QVCardView.h"
#include "QVAppKit/editors/boards/QVStackViewItemRegistry.h"

#include "platform/layout/LayoutManager.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using BoardTesting::BoardItem;

// A 200 × 120 card showing an item, drawn as the screen would.
struct DrawnCard {
    // Declared before the card, so it is destroyed after it and the view never outlives the item
    // it shows.
    qv::Ref<BoardItem> item;
    QVCardView card;

    // The item gets its values before the card is given it, so the picture does not depend on the
    // card noticing later changes.
    DrawnCard(bool leaf, QColor color = {})
        : item(qv::make<BoardItem>(QStringLiteral("Opening"), leaf))
    {
        item->setValueForKey(qv::Value(QStringLiteral("The storm breaks")), QStringLiteral("summary"));
        if (color.isValid())
            item->setValueForKey(qv::Value(qv::Color::colorWithQColor(color)), QStringLiteral("color"));
        card.resize(200, 120);
        card.setObjectValue(item.ptr());
    }
    // grab() renders the widget without showing it. The tests use widget coordinates as pixel
    // coordinates, which holds at a device pixel ratio of 1.
    QImage draw() { return card.grab().toImage(); }
    // Where the rules lie in the picture: the first pixel row under each baseline.
    int titleRuleY() const
    {
        const auto& m = card.lineMetrics();
        return static_cast<int>(std::ceil(card.textContainerOrigin().y() + m.titleLineHeight - m.titleBaselineOffset));
    }
    // The first summary line begins where the title's line ends, so its baseline lies one title
    // line and one body line down, less the body's offset. With an origin of 4, line heights of 30
    // and 16 and an offset of 3.5 that is 46.5, so row 47.
    int summaryRuleY() const
    {
        const auto& m = card.lineMetrics();
        return static_cast<int>(std::ceil(card.textContainerOrigin().y() + m.titleLineHeight + m.bodyLineHeight - m.bodyBaselineOffset));
    }
};

// Allows a difference of 2 in each channel for rounding to 8 bits: a red of 200 matches 202 but
// not 203. Alpha is not compared.
bool close(QColor a, QColor b) { return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2; }

// Whether a row of the picture (near x = 190, clear of the text) has the colour.
bool ruleAt(const QImage& image, int y, QColor color)
{
    // The image must be more than 190 pixels wide, as the 200 wide cards here are.
    return close(image.pixelColor(190, y), color);
}

TEST(QVCardViewDrawing, MeasuresItsLineMetricsOnceAndLeavesTheTextAsItWas)
{
    // A full card, one with an empty body and one with nothing but the line break: the metrics
    // must come out usable even where there is no text to measure, and the string must be the same
    // afterwards.
    for (const QString& text : { QStringLiteral("Title\nBody"), QStringLiteral("Title\n"), QStringLiteral("\n") }) {
        QVCardView card;
        card.resize(200, 120);
        card.setCardString(text);
        EXPECT_TRUE(card.needsProfile());
        card.profileAttributes();
        EXPECT_FALSE(card.needsProfile());
        EXPECT_EQ(card.string(), text);
        const auto& m = card.lineMetrics();
        EXPECT_GT(m.titleLineHeight, m.bodyLineHeight) << "the title's line includes its spacing of 8";
        EXPECT_GT(m.bodyLineHeight, 0);
        EXPECT_GT(m.titleBaselineOffset, 0);
        // The offset counts up from the bottom of the line, so a value between 0 and the line
        // height puts the baseline inside the line.
        EXPECT_LT(m.titleBaselineOffset, m.titleLineHeight);
    }
}

TEST(QVCardViewDrawing, RulesFillsAndBordersFollowTheItemAndTheSwitches)
{
    {
        DrawnCard plain(true);
        const QImage image = plain.draw();
        EXPECT_TRUE(ruleAt(image, plain.titleRuleY(), plain.card.titleLineColor()));
        EXPECT_TRUE(ruleAt(image, plain.summaryRuleY(), plain.card.bodyLineColor()));
        // The summary rules go on below the text to the bottom.
        const int below = plain.summaryRuleY() + 3 * static_cast<int>(plain.card.lineMetrics().bodyLineHeight);
        // The line height loses its fraction before it is multiplied, so the row can come out one
        // too high. With a height of 14.25 three lines take 42.75, but 3 * 14 is 42; hence the
        // next row is accepted too.
        EXPECT_TRUE(ruleAt(image, below, plain.card.bodyLineColor()) || ruleAt(image, below + 1, plain.card.bodyLineColor()));
        // Four rows under the title's rule lies between two rules, where the card's ground shows.
        EXPECT_EQ(image.pixelColor(190, plain.titleRuleY() + 4), QColor(Qt::white));
    }
    {
        DrawnCard group(false, QColor::fromHsvF(0.6, 0.9, 0.9));
        const QImage image = group.draw();
        // The item has a strong colour, yet the ground of a group keeps the group fill; only the
        // rules take the colour.
        EXPECT_EQ(image.pixelColor(190, group.titleRuleY() + 4), QVCardView::groupFillColor());
        const QColor rule = image.pixelColor(190, group.summaryRuleY());
        // A rule is a quarter more saturated than the colour and starts again from 0 past 1: 0.9 +
        // 0.25 = 1.15 gives 0.15.
        EXPECT_NEAR(rule.hsvSaturationF(), 0.15, 0.02) << "a group's rules still take its colour";
    }
    {
        DrawnCard unruled(true);
        unruled.card.setDrawLines(false);
        unruled.card.setDrawBorder(true);
        const QImage image = unruled.draw();
        EXPECT_FALSE(ruleAt(image, unruled.titleRuleY(), unruled.card.titleLineColor()));
        EXPECT_FALSE(ruleAt(image, unruled.summaryRuleY(), unruled.card.bodyLineColor()));
        // Column 0 halfway down the 120 high card, where only the border can give this grey.
        EXPECT_TRUE(close(image.pixelColor(0, 60), QColor::fromRgbF(0.9f, 0.9f, 0.9f)));
    }
}

// The rows of the picture, at the right edge (clear of the text), that show the colour.
std::vector<int> ruleRows(const QImage& image, QColor color)
{
    // Filled from top to bottom, so a search from the front finds the uppermost matching row.
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        // Counted from the right edge, so it works for any width of 3 or more; in a 200 wide image
        // it is column 197.
        if (close(image.pixelColor(image.width() - 3, y), color))
            rows.push_back(y);
    }
    return rows;
}

TEST(QVCardViewDrawing, EverySummaryRuleLiesOnItsLinesBaselineUnderTheGlyphs)
{
    const QString summary = QStringLiteral("A storm gathers over the quay. The ferry is late, the crowd grows, and nobody "
                                           "quite knows why the gulls have gone quiet today.");
    const QString titles[] = { QStringLiteral("Opening"), QStringLiteral("Jpgqy") };
    for (const QString& title : titles) {
        auto item = qv::make<BoardItem>(title, true);
        item->setValueForKey(qv::Value(summary), QStringLiteral("summary"));
        QVCardView card;
        card.resize(200, 160);
        card.setObjectValue(item.ptr());
        const QImage image = card.grab().toImage();
        const std::vector<int> rules = ruleRows(image, card.bodyLineColor());
        // Read after the grab with no change to the card in between, so these are the lines that
        // were drawn.
        qv::LayoutManager& layout = *card.layoutManager();
        // Only the summary's glyphs: the title's rule has a colour of its own and is not looked
        // for in these rows.
        const qv::Range glyphs = layout.glyphRangeForCharacterRange(card.bodyRange());
        const double top = card.textContainerOrigin().y();
        int lines = 0;
        for (qint64 glyph = glyphs.location; glyph < glyphs.end(); ++lines) {
            qv::Range line;
            // The layout counts from the top of the text container and the picture from the top of
            // the view, so the container's origin is added. The call also fills line with the
            // glyph range of the whole fragment.
            const QRectF fragment = layout.lineFragmentRectForGlyphAtIndex(glyph, &line).translated(0, top);
            // A glyph's location is relative to its line fragment, so the fragment's top has to be
            // added.
            const double baseline = fragment.y() + layout.locationForGlyphAtIndex(glyph).y();
            // The rule of this line: ruled rows between the line's top and its bottom, all of them in the
            // pixel rows under the baseline (the glyphs reach into the row the baseline falls in).
            auto within = std::ranges::find_if(rules, [&](int y) { return y >= fragment.top() && y < fragment.bottom(); });
            // Has to be an ASSERT: the next check dereferences the iterator, which must not be the
            // end.
            ASSERT_NE(within, rules.end()) << title.toStdString() << ": no rule for summary line " << lines;
            // With a baseline at 52.4 the rule may begin in row 53; in row 52 it would run through
            // the feet of the letters.
            EXPECT_GE(*within, std::ceil(baseline)) << title.toStdString() << ": the rule of summary line " << lines
                                                    << " crosses its glyphs (baseline " << baseline << ")";
            // Goes on to the first glyph of the next line. Moving by single glyphs would check the
            // same line repeatedly and count it each time.
            glyph = line.end();
        }
        // With no glyphs the loop would not run and nothing would have been checked; this also
        // makes sure that lines after the first are covered.
        EXPECT_GE(lines, 2) << "the summary wraps";
    }
}

TEST(QVCardViewDrawing, ATintedCardShadesItsColourDownwardsAndRulesItQuarterMoreSaturated)
{
    struct Case {
        double saturation, ruled;
    };
    // Saturations go round only when the sum passes 1: 0.75 + 0.25 stays 1.0, while 0.9 + 0.25
    // becomes 0.15. No saturation at all still gives 0.25.
    const Case cases[] = { { 0.9, 0.15 }, { 0.5, 0.75 }, { 0.75, 1.0 }, { 0.0, 0.25 } };
    for (const Case& c : cases)
        EXPECT_NEAR(QVCardView::summaryRuleSaturation(c.saturation), c.ruled, 1e-9) << c.saturation;

    DrawnCard tinted(true, QColor::fromHsvF(0.3, 0.5, 0.9));
    const QImage image = tinted.draw();
    // One row in from the top, and below one row in from the bottom of 120. The label's saturation
    // of 0.5 runs from about 0.45 to 0.55 between them, and the rule has 0.5 + 0.25 = 0.75.
    const QColor top = image.pixelColor(190, 1);
    const QColor bottom = image.pixelColor(190, 118);
    EXPECT_NEAR(top.hsvSaturationF(), 0.45, 0.03);
    EXPECT_NEAR(bottom.hsvSaturationF(), 0.55, 0.03);
    EXPECT_NEAR(image.pixelColor(190, tinted.summaryRuleY()).hsvSaturationF(), 0.75, 0.03);
}

TEST(QVCardViewDrawing, BadgesComeFromTheBadgeSourceIntoTheCorner)
{
    QImage badge(16, 16, QImage::Format_ARGB32);
    badge.fill(Qt::darkMagenta);
    QVCardView::setBadgeSource([&](const qv::Value& item) { return item.objectPointer() ? badge : QImage(); });
    DrawnCard card(true);
    EXPECT_EQ(card.card.badges().size(), 1);
    const QImage image = card.draw();
    // Cleared only after the picture is taken, and before the badge that the lambda refers to goes
    // out of scope.
    QVCardView::setBadgeSource({});
    EXPECT_EQ(image.pixelColor(card.card.badgeRect().center().toPoint()), QColor(Qt::darkMagenta));
    // The same card has no badges once the source is gone, so it does not hold on to the one it
    // drew.
    EXPECT_TRUE(card.card.badges().isEmpty());
}

TEST(QVCardItemContainer, ACopyGoesThroughTheArchiveAndKeepsMetricsAndGroup)
{
    QVCardItemContainer prototype;
    prototype.resize(180, 120);
    prototype.card().setGroup(true);
    prototype.card().setCardString(QStringLiteral("Prototype\ntext"));
    prototype.card().profileAttributes();

    std::unique_ptr<QVStackViewItemContainer> copy = prototype.makeCopy();
    // makeCopy() returns the base type, so the cast also checks that the copy is of the
    // prototype's own class.
    auto* card = dynamic_cast<QVCardItemContainer*>(copy.get());
    ASSERT_NE(card, nullptr);
    EXPECT_NE(&card->card(), &prototype.card());
    EXPECT_EQ(card->size(), prototype.size());
    EXPECT_EQ(card->card().size(), QSize(180, 120));
    EXPECT_EQ(card->card().lineMetrics().titleLineHeight, prototype.card().lineMetrics().titleLineHeight);
    EXPECT_EQ(card->card().lineMetrics().bodyBaselineOffset, prototype.card().lineMetrics().bodyBaselineOffset);
    // The metrics came along with the copy. Had they been lost, the copy would have to measure
    // again before it could draw its rules.
    EXPECT_FALSE(card->card().needsProfile());
    EXPECT_TRUE(card->card().isGroup());

    auto item = qv::make<BoardItem>(QStringLiteral("Copy"), true);
    card->setObjectValue(item.ptr());
    EXPECT_EQ(card->card().title(), QStringLiteral("Copy"));
    // Giving the copy an item must leave the prototype's text alone, since the two are separate
    // cards.
    EXPECT_EQ(prototype.card().string(), QStringLiteral("Prototype\ntext"));
}

TEST(QVStackViewItemRegistry, NamesTheFiveKindsInOrderAndHoldsOneCard)
{
    // Compared as an array, so the order counts as much as the names.
    EXPECT_EQ(QVStackViewItemRegistry::representationIdentifiers(),
        (std::array<QString, 5> { QStringLiteral("com.quorvel.stackView.container.card"), QStringLiteral("com.quorvel.stackView.container.note"),
            QStringLiteral("com.quorvel.stackView.container.photo"), QStringLiteral("com.quorvel.stackView.container.image"),
            QStringLiteral("com.quorvel.stackView.container.icon") }));
    EXPECT_EQ(QVStackViewItemRegistry::kindForRepresentation(QXStackViewItemPhotoContainer), QVStackViewItemRegistry::Photo);
    // An unknown identifier gives -1, so the result has to be checked before it is used as an
    // index.
    EXPECT_EQ(QVStackViewItemRegistry::kindForRepresentation(QStringLiteral("com.quorvel.stackView.container.other")), -1);
    QVStackViewItemRegistry& registry = QVStackViewItemRegistry::sharedInstance();
    EXPECT_EQ(&registry, &QVStackViewItemRegistry::sharedInstance());
    EXPECT_NE(dynamic_cast<QVCardItemContainer*>(registry.cardView()), nullptr);
    EXPECT_EQ(registry.cardView()->originalSize(), QSizeF(QVStackViewItemRegistry::CardSize));
}

} // namespace
