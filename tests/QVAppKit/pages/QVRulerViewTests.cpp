// The ruler on its own: the marks and labels for each unit and zoom, every page drawn from its own 0 with
// both its ends marked, the gaps in the background colour, and the units chosen from its context menu.

#include "QVAppKit/editors/pages/QVRulerView.h"

#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The mark sizes are compared exactly but carry float precision. A third rounded to float is not
// the same double as 1.0 / 3, so the expected values take the same rounding.
std::vector<double> floats(std::initializer_list<double> values)
{
    std::vector<double> result;
    for (double value : values)
        result.push_back(float(value));
    return result;
}

TEST(RulerHashSpec, MarksAndLabelsFollowTheUnitAndTheZoom)
{
    // Spacing times interval is the distance between labels in points: 9 * 8 = 72 for an inch,
    // 14.175 * 4 = 56.7 for two centimeters of 28.35, 100 for points and 120 for picas.
    struct Case {
        const char* unit;
        double zoom;
        double spacing;
        double labelInterval;
    } cases[] = {
        { "Inches", 1.0, 9.0, 8 },
        { "Centimeters", 1.0, 14.175, 4 },
        { "Points", 1.0, 10.0, 10 },
        { "Picas", 1.0, 6.0, 20 },
        { "Furlongs", 1.0, 9.0, 8 }, // an unknown unit counts as inches
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.unit);
        const qvruler::Unit unit = qvruler::unitNamed(QString::fromLatin1(test.unit));
        const qvruler::HashSpec spec = qvruler::calculateHashSpec(unit, unit.pointsPerUnit * test.zoom);
        EXPECT_NEAR(spec.hashSpacing, test.spacing, 1e-9);
        EXPECT_EQ(spec.labelInterval, test.labelInterval);
        EXPECT_DOUBLE_EQ(spec.docViewToRulerConversion, unit.pointsPerUnit * test.zoom);
    }
    const qvruler::Unit inches = qvruler::unitNamed(QStringLiteral("Inches"));
    // One size for each of the eight marks in an inch, after which the cycle repeats. Centimeters
    // have a mark every half, so two sizes are enough.
    EXPECT_EQ(qvruler::calculateHashSpec(inches, 72).hashSizeCycle, floats({ 0.5, 0.25, 1.0 / 3, 0.25, 5.0 / 12, 0.25, 1.0 / 3, 0.25 }));
    EXPECT_EQ(qvruler::calculateHashSpec(qvruler::unitNamed(QStringLiteral("Centimeters")), 28.35).hashSizeCycle, floats({ 0.5, 0.25 }));
}

TEST(RulerHashSpec, MarksNeverCloserThanFivePointsAndLabelsNeverCloserThanFiftyOrOneUnit)
{
    for (const QString& name : QVRulerView::unitNames()) {
        const qvruler::Unit unit = qvruler::unitNamed(name);
        for (double zoom : { 0.25, 0.5, 0.75, 1.0, 1.25, 2.0, 4.0, 8.0 }) {
            SCOPED_TRACE(name.toStdString() + " at " + std::to_string(zoom));
            // The length of one unit on screen, which is the lower limit for the label distance
            // when it exceeds 50 points.
            const double u = unit.pointsPerUnit * zoom;
            const qvruler::HashSpec spec = qvruler::calculateHashSpec(unit, u);
            // The small tolerances absorb rounding where a value lies exactly on its limit.
            EXPECT_GE(spec.hashSpacing, 5.0 - 1e-9);
            EXPECT_GE(spec.hashSpacing * spec.labelInterval, 50.0 - 1e-6);
            EXPECT_GE(spec.hashSpacing * spec.labelInterval, u - 1e-6);
            EXPECT_FALSE(spec.hashSizeCycle.empty());
        }
    }
    // Inches at 200%: a mark every 1/16 inch, still a label every inch.
    const qvruler::HashSpec twice = qvruler::calculateHashSpec(qvruler::unitNamed(QStringLiteral("Inches")), 144);
    // 144 points over 16 marks give 9 again, and 16 * 9 is the whole inch between labels.
    EXPECT_DOUBLE_EQ(twice.hashSpacing, 9.0);
    EXPECT_EQ(twice.labelInterval, 16);
}

TEST(RulerHashSpec, StepsRunThroughTheCyclesOfTheUnit)
{
    // Steps down come back as reciprocals, wrapping round from the end of the list: index -1 gives
    // 1 / 0.2 = 5 and index -2 gives 1 / 0.5 = 2. The single step up serves both 0 and 1.
    const std::vector<double> up { 2.0 }, down { 0.5, 0.2 };
    EXPECT_DOUBLE_EQ(qvruler::stepForIndex(1, up, down), 2.0);
    EXPECT_DOUBLE_EQ(qvruler::stepForIndex(0, up, down), 2.0);
    EXPECT_DOUBLE_EQ(qvruler::stepForIndex(-1, up, down), 5.0);
    EXPECT_DOUBLE_EQ(qvruler::stepForIndex(-2, up, down), 2.0);
}

// Two pages with a gap, in the page modes, at 100% in inches.
class RulerDrawing : public ::testing::Test {
protected:
    RulerDrawing()
    {
        area.resize(700, 300);
        // There is no delete for the ruler: the last argument makes the scroll area its Qt parent,
        // which destroys it.
        ruler = new QVRulerView(area, QVRulerView::Horizontal, &area);
        ruler->setMeasurementUnits(QStringLiteral("Inches"));
        ruler->setGeometry(0, 0, 700, QVRulerView::Thickness);
        // Each span is a start and a length: the pages cover 20 to 320 and 360 to 660, with a gap
        // of 40 between them.
        ruler->setPageSpans([] { return std::vector<QVRulerView::PageSpan> { { 20, 300 }, { 360, 300 } }; });
        ruler->setInPageMode(true);
        // Page and background get clearly different colours, so that a single pixel tells a page
        // from a gap.
        ruler->setPageColor(QColor(250, 250, 240));
        ruler->setBackgroundColor(QColor(10, 120, 200));
    }
    // Grabbing paints the widget even while it is hidden, so the drawing test needs no show. The
    // fixed format gives opaque pixels that compare directly with the colours.
    QImage picture() { return ruler->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Pixels in `rect` unlike the page colour.
    int inkIn(const QImage& image, const QRect& rect)
    {
        int ink = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x)
                ink += QColor(image.pixel(x, y)) != ruler->pageColor();
        }
        return ink;
    }

    QScrollArea area;
    QVRulerView* ruler { nullptr };
};

TEST_F(RulerDrawing, EachPageCountsFromZeroAndBothItsEndsAreMarked)
{
    const QImage image = picture();
    const int middle = QVRulerView::Thickness / 2 - 2;
    const QColor hash = QVRulerView::hashMarkColor();
    for (int start : { 20, 360 }) {
        SCOPED_TRACE(start);
        EXPECT_EQ(QColor(image.pixel(start, middle)), hash) << "the page's starting edge";
        EXPECT_EQ(QColor(image.pixel(start + 300 + 1, middle)), hash) << "a point beyond the page's far edge";
        // The labels: "0" right of the page's first mark, "1" right of the mark an inch on.
        EXPECT_GT(inkIn(image, QRect(start + 2, 1, 7, 8)), 0) << "a 0 at the page's edge";
        EXPECT_GT(inkIn(image, QRect(start + 72 + 2, 1, 7, 8)), 0);
        // Half an inch is the fourth mark of eight. It has a mark but no label, since labels come
        // at every eighth.
        EXPECT_EQ(inkIn(image, QRect(start + 36 + 2, 1, 7, 8)), 0) << "no label at half an inch";
    }
    EXPECT_EQ(QColor(image.pixel(340, 2)), QColor(10, 120, 200)) << "the gap between the pages";
    // 600 lies 240 points into the second page, between the marks at 234 and 243, so the plain
    // page colour shows there.
    EXPECT_EQ(QColor(image.pixel(600, 2)), ruler->pageColor());
}

TEST_F(RulerDrawing, TheUnitsAreChosenFromTheContextMenu)
{
    ruler->show();
    QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(100, 10), ruler->mapToGlobal(QPoint(100, 10)));
    // Sent directly, the event is handled before this call returns, so the menu can be looked up
    // at once among the ruler's children.
    QApplication::sendEvent(ruler, &press);
    auto* menu = ruler->findChild<qv::Menu*>();
    ASSERT_TRUE(menu);
    menu->update();
    QStringList titles;
    qv::MenuItem* centimeters = nullptr;
    for (QAction* action : menu->actions()) {
        auto* item = dynamic_cast<qv::MenuItem*>(action);
        ASSERT_TRUE(item);
        titles << item->title();
        // The comparison works both ways: Inches, set by the fixture, must be checked and every
        // other unit must not be.
        EXPECT_EQ(item->state() == qv::ControlState::On, item->title() == QLatin1String("Inches")) << item->title().toStdString();
        if (item->title() == QLatin1String("Centimeters"))
            centimeters = item;
    }
    EXPECT_EQ(titles, QVRulerView::unitNames());
    ASSERT_TRUE(centimeters);
    centimeters->trigger();
    // Lets work queued by the trigger run before the results are read.
    QApplication::processEvents();
    EXPECT_EQ(ruler->measurementUnits(), QStringLiteral("Centimeters"));
    // The marks must follow the new unit at once: half of 28.35 points is 14.175, with a label at
    // every fourth mark.
    EXPECT_DOUBLE_EQ(ruler->hashSpec().hashSpacing, 14.175);
    EXPECT_EQ(ruler->hashSpec().labelInterval, 4);
    menu->close();
}

} // namespace
