// A text view shown at a scale: the text wraps at the viewport's width divided by the scale, clicks land
// on the character under the pointer, typing goes there, and the text is painted at the scale.

#include "TextViewTestSupport.h"

#include <QImage>
#include <QScrollBar>

using namespace qv;
using namespace qv::test;

namespace {

// The viewport pixel over the middle of the left half of a character, worked out from the layout in
// points: (point - scroll offset) × scale.
QPoint pixelOfCharacter(const TextView& view, qint64 index, double scale)
{
    const QRectF caret = view.insertionRectForCharacterIndex(index);
    const QPointF point = caret.center() + QPointF(1, 0);
    const QPointF scroll(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
    return ((point - scroll) * scale).toPoint();
}

// The rightmost column holding a dark pixel in the top `rows` rows of an image.
int rightmostInk(const QImage& image, int rows)
{
    int right = -1;
    for (int y = 0; y < std::min(rows, image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                right = std::max(right, x);
        }
    }
    return right;
}

} // namespace

TEST(TextViewScaleTests, ClicksAndTypingLandOnTheCharacterUnderThePointerAtEveryScale)
{
    const QString paragraph = QStringLiteral("alpha beta gamma delta\n");
    for (double scale : { 0.75, 1.5, 2.0 }) {
        ShownTextView shown(paragraph.repeated(40), QSize(420, 300));
        shown.view->setScale(scale);
        turnEventLoop();
        EXPECT_DOUBLE_EQ(shown.view->visibleRect().width(), shown.view->viewport()->width() / scale) << scale;
        EXPECT_NEAR(shown.view->textContainer()->containerSize().width(), shown.view->viewport()->width() / scale, 1e-6) << scale;

        // A click at "gamma" of the second line, then typing.
        const qint64 gamma = paragraph.size() + 11;
        QTest::mouseClick(shown.view->viewport(), Qt::LeftButton, Qt::NoModifier, pixelOfCharacter(*shown.view, gamma, scale));
        EXPECT_EQ(shown.selection(), (Range { gamma, 0 })) << scale;
        shown.type(QStringLiteral("X"));
        EXPECT_EQ(shown.text().mid(gamma - 1, 3), QStringLiteral(" Xg")) << scale;

        // Scrolled: the offset counts in points, the click in pixels.
        shown.view->layoutManager()->ensureLayoutForTextContainer(*shown.view->textContainer());
        shown.view->viewport()->repaint(); // the scroll range follows the layout
        shown.view->verticalScrollBar()->setValue(100);
        ASSERT_EQ(shown.view->verticalScrollBar()->value(), 100) << scale;
        const qint64 target = 12 * paragraph.size() + 1 + 6; // "beta" of the 13th line
        QTest::mouseClick(shown.view->viewport(), Qt::LeftButton, Qt::NoModifier, pixelOfCharacter(*shown.view, target, scale), 600);
        EXPECT_EQ(shown.selection(), (Range { target, 0 })) << scale;
        EXPECT_EQ(shown.view->viewPointFromViewport(shown.view->viewportPointFromView(QPointF(33, 250))), QPointF(33, 250));
    }
}

TEST(TextViewScaleTests, TheTextIsPaintedAtTheScale)
{
    // One short line in black on white: the ink of the line reaches twice as far at scale 2.
    auto inkAt = [](double scale) {
        ShownTextView shown(QStringLiteral("MMMMMMMMMM"), QSize(400, 120));
        QPalette palette = shown.view->palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        shown.view->setPalette(palette);
        shown.view->clearFocus(); // no insertion point
        shown.view->setScale(scale);
        turnEventLoop();
        return rightmostInk(shown.view->viewport()->grab().toImage(), int(30 * scale));
    };
    const int plain = inkAt(1.0), doubled = inkAt(2.0);
    ASSERT_GT(plain, 40);
    EXPECT_NEAR(doubled, 2 * plain, 6);
}
