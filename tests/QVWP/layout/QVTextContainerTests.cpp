/*
 * Tests how a text container is cut short for one layout pass and how its text moves on to the
 * next container. A cut is a height stored with a pass number, and it holds only while the
 * delegate reports that same pass. The fake controller supplies the number and raises it on every
 * processed edit, so an edit is enough to make an old cut void. Its completion hook lets a test
 * cut a page in the middle of layout, as pagination would.
 */
#include "QVWP/layout/QVLayoutManager.h"
#include "QVWP/layout/QVTextContainer.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/TextStorage.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// The page controller's part: a pass counter raised by every processed edit.
class FakePageController : public QVLayoutManagerDelegate {
public:
    qint32 layoutPass() const override { return pass; }
    void processEditingForTextStorage(TextStorage&, quint64, Range, qint64, Range) override { ++pass; }
    void layoutManagerDidCompleteLayoutForTextContainer(LayoutManager& layoutManager, TextContainer* container, bool atEnd) override
    {
        // Calling an empty std::function throws, and tests that need no hook leave it unset.
        if (onComplete)
            onComplete(layoutManager, container, atEnd);
    }
    bool cutsFollowFromText() const override { return cutsFollow; }
    qint32 pass = 0;
    bool cutsFollow = false;
    std::function<void(LayoutManager&, TextContainer*, bool)> onComplete;
};

// Two pages of 400 x 1000 share one text, so glyphs refused by the first have somewhere to go. The
// controller is declared first and therefore destroyed last, after the reference to the layout
// manager that was given its address.
struct Pages {
    FakePageController controller;
    Ref<TextStorage> storage;
    Ref<QVLayoutManager> layoutManager = QVLayoutManager::create();
    Ref<QVTextContainer> first = QVTextContainer::create(QSizeF(400, 1000));
    Ref<QVTextContainer> second = QVTextContainer::create(QSizeF(400, 1000));

    explicit Pages(const QString& text)
        : storage(TextStorage::create(text, { { FontAttributeName, Font::fontWithName(QStringLiteral("Liberation Mono"), 12) } }))
    {
        // The delegate is set before the text and the containers are attached, so callbacks caused
        // by those steps already reach it.
        layoutManager->setDelegate(&controller);
        storage->addLayoutManager(layoutManager);
        layoutManager->addTextContainer(first);
        layoutManager->addTextContainer(second);
    }
};

} // namespace

TEST(QVTextContainerTests, TheSmallestOrphanHeightOfAPassWins)
{
    struct Step {
        double height;
        qint64 pass;
    };
    struct Case {
        std::vector<Step> steps;
        double height;
        qint64 pass;
    };
    // Within a pass a new height replaces the stored one only if it is smaller. In the last case
    // 480 is compared with the 450 kept so far, not with the 500 given first, and loses.
    const Case cases[] = {
        { { { 500, 7 }, { 450, 7 } }, 450, 7 },
        { { { 450, 7 }, { 500, 7 } }, 450, 7 },
        { { { 0.0005, 7 }, { 500, 7 } }, 500, 7 }, // a height of 0.001 or less counts as none
        { { { 450, 7 }, { 500, 8 } }, 500, 8 }, // a new pass starts afresh
        { { { 500, 7 }, { 450, 7 }, { 480, 7 } }, 450, 7 },
    };
    for (const auto& c : cases) {
        auto container = QVTextContainer::create(QSizeF(400, 1000));
        EXPECT_EQ(container->layoutPass(), -1);
        for (const auto& step : c.steps)
            container->setOrphanLayoutHeight(step.height, step.pass);
        EXPECT_DOUBLE_EQ(container->orphanLayoutHeight(), c.height);
        EXPECT_EQ(container->layoutPass(), c.pass);
    }
}

// A line is refused when its bottom edge passes the height and the passes are equal: 480 + 30 =
// 510 is beyond 500, while 470 + 30 = 500 still fits. Both pass 6 and pass 8 ignore a cut made in
// 7, so the test is for equality, not for age.
TEST(QVTextContainerTests, ALineBelowTheOrphanHeightIsRefusedInItsPassOnly)
{
    Pages pages(QStringLiteral("x"));
    pages.first->setOrphanLayoutHeight(500, 7);
    EXPECT_FALSE(pages.first->isSimpleRectangularTextContainer());
    struct Case {
        qint32 pass;
        QRectF proposed;
        bool refused;
    };
    const Case cases[] = {
        { 7, QRectF(0, 480, 400, 30), true },
        { 8, QRectF(0, 480, 400, 30), false },
        { 7, QRectF(0, 470, 400, 30), false }, // ends exactly at the height
        { 6, QRectF(0, 480, 400, 30), false },
    };
    for (const auto& c : cases) {
        pages.controller.pass = c.pass;
        // Filled with junk so that the check below proves the remaining rectangle is reset,
        // whether the line is refused or accepted.
        QRectF remaining(1, 2, 3, 4);
        QRectF answer = pages.first->lineFragmentRectForProposedRect(c.proposed, LineSweepDirection::Right, LineMovementDirection::MovesDown, &remaining);
        EXPECT_EQ(answer, c.refused ? QRectF() : c.proposed) << c.pass << " " << c.proposed.y();
        EXPECT_EQ(remaining, QRectF());
    }
}

TEST(QVTextContainerTests, PlacedLinesRecordThePassAndAnOrphanHeightPushesLinesOn)
{
    // Ten one-line paragraphs.
    QStringList lines;
    for (int i = 0; i < 10; ++i)
        lines << QStringLiteral("line %1").arg(i);
    Pages pages(lines.join(QLatin1Char('\n')));
    // Set before the first layout is asked for, because containers record the pass in force when a
    // line is placed.
    pages.controller.pass = 3;
    const double lineHeight = pages.layoutManager->lineFragmentRectForGlyphAtIndex(0).height();
    pages.layoutManager->ensureLayoutForTextContainer(*pages.first);
    EXPECT_EQ(pages.first->layoutPassOfLastTouch(), 3);
    // Nine paragraphs of six characters and a line break take 9 * 7 = 63 glyphs, so the last line
    // starts at 63 and the text ends at 69.
    EXPECT_EQ(pages.first->lastGlyphRange(), (Range { 63, 6 })); // "line 9"
    EXPECT_EQ(pages.second->layoutPassOfLastTouch(), 0); // no line reached it

    // Pagination's move: cut the first page below its fourth line in this pass and lay it out again.
    pages.controller.onComplete = [&](LayoutManager& layoutManager, TextContainer* container, bool) {
        // The pass comparison makes the cut happen once. The new geometry causes another layout
        // and another completion, which would cut the page again without end. The height has to be
        // stored before the geometry change, so that the new layout finds it.
        if (container == pages.first.ptr() && pages.first->layoutPass() != pages.controller.pass) {
            pages.first->setOrphanLayoutHeight(lineHeight * 4, pages.controller.pass);
            layoutManager.textContainerChangedGeometry(*pages.first);
        }
    };
    pages.layoutManager->textContainerChangedGeometry(*pages.first);
    // Four lines of 7 glyphs fill the cut page, 4 * 7 = 28, and the other 69 - 28 = 41 move to the
    // second page.
    EXPECT_EQ(pages.layoutManager->glyphRangeForTextContainer(*pages.first), (Range { 0, 28 }));
    EXPECT_EQ(pages.layoutManager->glyphRangeForTextContainer(*pages.second), (Range { 28, 41 }));
    EXPECT_EQ(pages.second->layoutPassOfLastTouch(), 3);

    // The next edit starts a new pass: the old height is void, and the text flows back.
    pages.controller.onComplete = nullptr;
    // The hook had to be cleared first: the stored pass 3 differs from the new pass 4, so it would
    // cut the page again. One character replaces another, which keeps the length at 69.
    pages.storage->replaceCharactersInRange({ 0, 1 }, QStringLiteral("L"));
    EXPECT_EQ(pages.controller.pass, 4);
    EXPECT_EQ(pages.layoutManager->glyphRangeForTextContainer(*pages.first), (Range { 0, 69 }));
    EXPECT_DOUBLE_EQ(pages.first->orphanLayoutHeight(), lineHeight * 4); // kept, but inert
}

TEST(QVTextContainerTests, APageCutShortIsNotTakenBackAsItWas)
{
    Pages pages(QStringLiteral("text"));
    EXPECT_TRUE(pages.first->allowsTakingBackPages());
    pages.first->setOrphanLayoutHeight(300, pages.controller.pass);
    EXPECT_FALSE(pages.first->allowsTakingBackPages());
    // A new pass lifts the cut: more may fit, unless the delegate's rules cut the same text alike.
    pages.storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("x"));
    EXPECT_FALSE(pages.first->allowsTakingBackPages());
    // The delegate is asked at the time of the call, so the answer changes without another edit or
    // layout.
    pages.controller.cutsFollow = true;
    EXPECT_TRUE(pages.first->allowsTakingBackPages());
}
