// The line records with their gap: every sequence of operations a layout manager makes reads back as the
// same operations on two plain vectors (the laid-out lines and the set-aside ones) would.

#include "platform/layout/LineRecords.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace qv;

namespace {

LineRecord lineNumbered(qint64 n)
{
    return { n / 4, QRectF(0, double(n % 4) * 10, 100, 10), QRectF(0, double(n % 4) * 10, 80, 10), { n * 10, 10 }, n / 3, int(n % 3), 100,
        QPointF(2, double(n % 4) * 10), double(n % 4) * 10 + 8 };
}

bool same(const LineRecord& a, const LineRecord& b)
{
    return a.container == b.container && a.rect == b.rect && a.usedRect == b.usedRect && a.glyphRange == b.glyphRange
        && a.paragraph == b.paragraph && a.lineNumber == b.lineNumber && a.textWidth == b.textWidth && a.position == b.position
        && a.baseline == b.baseline;
}

// What the records must read as.
struct Model {
    std::vector<LineRecord> laid;
    std::vector<LineRecord> stale;
};

void expectEqual(const LineRecords& lines, const Model& model, int step)
{
    ASSERT_EQ(lines.size(), model.laid.size()) << "step " << step;
    ASSERT_EQ(lines.staleCount(), model.stale.size()) << "step " << step;
    for (size_t i = 0; i < model.laid.size(); ++i)
        ASSERT_TRUE(same(lines[i], model.laid[i])) << "laid line " << i << " at step " << step;
    for (size_t i = 0; i < model.stale.size(); ++i)
        ASSERT_TRUE(same(lines.stale(i), model.stale[i])) << "set-aside line " << i << " at step " << step;
    size_t i = 0;
    for (auto it = lines.begin(); it != lines.end(); ++it, ++i)
        ASSERT_TRUE(same(*it, model.laid[i])) << "iterated line " << i << " at step " << step;
    i = 0;
    for (auto it = lines.staleBegin(); it != lines.staleEnd(); ++it, ++i)
        ASSERT_TRUE(same(*it, model.stale[i])) << "iterated set-aside line " << i << " at step " << step;
}

TEST(LineRecordsTests, AgreeWithPlainVectorsThroughEveryOperation)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        auto below = [&](size_t n) { return n == 0 ? size_t(0) : std::uniform_int_distribution<size_t>(0, n - 1)(random); };
        LineRecords lines;
        Model model;
        qint64 next = 0;
        for (int step = 0; step < 400; ++step) {
            switch (below(9)) {
            case 0:
            case 1: { // lay out a few lines
                for (size_t k = below(6) + 1; k > 0; --k) {
                    const LineRecord line = lineNumbered(next++);
                    lines.push_back(line);
                    model.laid.push_back(line);
                }
                break;
            }
            case 2: { // an edit: the lines after it set aside, those of its paragraphs dropped
                if (!model.stale.empty() || model.laid.empty())
                    break;
                const size_t kept = below(model.laid.size());
                const size_t dropped = below(kept + 1);
                lines.setAside(dropped, kept);
                model.stale.assign(model.laid.begin() + std::ptrdiff_t(kept), model.laid.end());
                model.laid.resize(dropped);
                break;
            }
            case 3: { // the text before the set-aside lines grows or shrinks
                const qint64 glyphs = qint64(below(21)) - 10, paragraphs = qint64(below(5)) - 2;
                if (model.stale.empty())
                    break;
                lines.shiftStale(glyphs, paragraphs);
                for (LineRecord& line : model.stale) {
                    line.glyphRange.location += glyphs;
                    line.paragraph += paragraphs;
                }
                break;
            }
            case 4: { // layout passes some of them
                const size_t count = below(model.stale.size() + 1);
                lines.dropStale(count);
                model.stale.erase(model.stale.begin(), model.stale.begin() + std::ptrdiff_t(count));
                break;
            }
            case 5:
            case 6: { // some or all taken back, on other pages
                const size_t count = below(model.stale.size() + 1);
                const qint64 containers = qint64(below(5)) - 2;
                lines.takeBackStale(count, containers);
                for (size_t k = 0; k < count; ++k) {
                    LineRecord line = model.stale[k];
                    line.container += containers;
                    model.laid.push_back(line);
                }
                model.stale.erase(model.stale.begin(), model.stale.begin() + std::ptrdiff_t(count));
                break;
            }
            case 7: { // the lines are cut (a later edit, or a container changed)
                if (model.laid.empty())
                    break;
                const size_t count = below(model.laid.size());
                lines.truncate(count);
                model.laid.resize(count);
                break;
            }
            case 8: { // moved down in place, or all dropped
                if (below(4) == 0) {
                    lines.clearStale();
                    model.stale.clear();
                    break;
                }
                lines.changeStale([](LineRecord& line) { line.rect.translate(0, 3); });
                for (LineRecord& line : model.stale)
                    line.rect.translate(0, 3);
                break;
            }
            }
            expectEqual(lines, model, step);
            if (testing::Test::HasFatalFailure()) {
                ADD_FAILURE() << "seed " << seed;
                return;
            }
        }
        lines.clear();
        EXPECT_TRUE(lines.empty());
        EXPECT_EQ(lines.staleCount(), 0u);
    }
}

// Typing in one place of a long text: an edit sets the lines after it aside, its own line is laid out
// again and the rest taken back, key after key. The lines after the edit are read with every shift the
// keys made; edits elsewhere later read the lines between the places right.
TEST(LineRecordsTests, TypingInOnePlaceShiftsTheLinesAfterIt)
{
    LineRecords lines;
    for (qint64 n = 0; n < 1000; ++n)
        lines.push_back(lineNumbered(n));
    const size_t edited = 500;
    for (int key = 1; key <= 50; ++key) {
        lines.setAside(edited, edited + 1);
        lines.shiftStale(1, key % 10 == 0 ? 1 : 0);
        LineRecord retyped = lineNumbered(qint64(edited));
        retyped.glyphRange.length += key;
        lines.push_back(retyped);
        lines.takeBackStale(lines.staleCount(), 0);
        ASSERT_EQ(lines.size(), 1000u);
        EXPECT_EQ(lines[edited].glyphRange.length, 10 + key);
        EXPECT_EQ(lines[edited + 1].glyphRange.location, (edited + 1) * 10 + key);
        EXPECT_EQ(lines[999].paragraph, 999 / 3 + key / 10);
        EXPECT_EQ(lines[edited - 1].glyphRange.location, (edited - 1) * 10);
    }
    // An edit further on joins the lines between the two places to the front.
    lines.setAside(800, 801);
    EXPECT_EQ(lines.size(), 800u);
    EXPECT_EQ(lines[700].glyphRange.location, 700 * 10 + 50);
    EXPECT_EQ(lines.stale(0).glyphRange.location, 801 * 10 + 50);
    lines.takeBackStale(lines.staleCount(), 0);
    ASSERT_EQ(lines.size(), 999u);
    EXPECT_EQ(lines[800].glyphRange.location, 801 * 10 + 50);
    // And one before it moves the lines between the places back behind the gap (those before the
    // first place never moved).
    lines.setAside(100, 101);
    EXPECT_EQ(lines.size(), 100u);
    ASSERT_EQ(lines.staleCount(), 898u);
    EXPECT_EQ(lines.stale(0).glyphRange.location, 101 * 10);
    EXPECT_EQ(lines.stale(400).glyphRange.location, 501 * 10 + 50);
    EXPECT_EQ(lines.stale(897).glyphRange.location, 999 * 10 + 50);
}

} // namespace
