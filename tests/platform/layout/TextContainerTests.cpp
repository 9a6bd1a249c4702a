/*
 * Checks how a text container answers a proposed line rectangle and how it treats the view
 * attached to it. The first test runs a table of rectangles through one 200 by 100 container; the
 * second destroys a view that is still attached.
 */
#include "platform/layout/TextContainer.h"

#include <gtest/gtest.h>

#include <QObject>

using namespace qv;

TEST(TextContainerTests, ProposalsAreClippedToTheWidthAndRefusedBelowTheBottom)
{
    auto container = TextContainer::create(QSizeF(200, 100));
    EXPECT_FALSE(container->layoutManager());
    EXPECT_DOUBLE_EQ(container->lineFragmentPadding(), 5.0);
    struct Case {
        QRectF proposed;
        QRectF expected;
    };
    const Case cases[] = {
        { QRectF(0, 0, 200, 20), QRectF(0, 0, 200, 20) },
        { QRectF(0, 10, 500, 20), QRectF(0, 10, 200, 20) }, // wider than the container
        { QRectF(-20, 10, 100, 20), QRectF(0, 10, 80, 20) }, // starts left of it
        { QRectF(0, 80, 200, 20), QRectF(0, 80, 200, 20) }, // ends exactly at the bottom
        { QRectF(0, 81, 200, 20), QRectF() }, // passes the bottom
        { QRectF(250, 0, 20, 20), QRectF() }, // right of it
    };
    for (const auto& c : cases) {
        // Starts as a non-empty rectangle, so the comparison with an empty one below holds only if
        // the call wrote to it.
        QRectF remaining(1, 1, 1, 1);
        EXPECT_EQ(container->lineFragmentRectForProposedRect(c.proposed, LineSweepDirection::Right, LineMovementDirection::MovesDown, &remaining),
            c.expected)
            << c.proposed.y() << " " << c.proposed.x();
        EXPECT_EQ(remaining, QRectF());
    }
}

TEST(TextContainerTests, TheTextViewIsForgottenWhenItGoes)
{
    auto container = TextContainer::create();
    EXPECT_EQ(container->textView(), nullptr);
    auto* view = new QObject;
    container->setTextView(view);
    EXPECT_EQ(container->textView(), view);
    // Deleted while still set, with no call to clear it first: the container has to drop its
    // pointer by itself.
    delete view;
    EXPECT_EQ(container->textView(), nullptr);
}
