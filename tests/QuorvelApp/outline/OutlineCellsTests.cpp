// The title cell and row of the outline mode: the cell follows the colour label of exactly the item it
// shows, swaps its edge rules when icon or summary hide (each alternative made once), refuses to work
// without its required rules; the row draws selected runs as one band and only a bar while a field is
// edited.

#include "OutlineTestSupport.h"

#include "QuorvelApp/editors/outline/QXOutlineTableCellView.h"
#include "QuorvelApp/editors/outline/QXOutlineTableRowView.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include "platform/foundation/Exception.h"
#include "platform/text/Color.h"

#include <QImage>
#include <QPainter>

namespace {

// Counts the colour updates and still performs them, so one cell can be checked both for how often
// it updates and for the circle it shows.
class CountingCell final : public QXOutlineTableCellView {
public:
    void updateColor() override
    {
        ++updates;
        QXOutlineTableCellView::updateColor();
    }
    int updates { 0 };
};

class OutlineCells : public itemstest::ProjectFixture {
protected:
    // An invalid colour is stored as an empty value, which is how the tests take a label away.
    void setColor(RDFResource& resource, const QColor& color)
    {
        resource.setValueForKey(color.isValid() ? qv::Value(qv::Color::colorWithQColor(color)) : qv::Value(), QStringLiteral("color"));
    }
    // The circle's colour at its centre, or an invalid colour without a circle.
    static QColor circleColor(const QXOutlineTableCellView& cell)
    {
        const QIcon icon = cell.colorButton()->icon();
        if (icon.isNull())
            return {};
        // The pixmap can come back larger than 11 by 11 on a dense screen, so the centre is taken
        // from the image's real size; at 11 pixels it is pixel 5.
        const QImage image = icon.pixmap(11, 11).toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }
};

TEST_F(OutlineCells, TheCellFollowsTheColourOfTheItemItShows)
{
    qv::Ref<RDFResource> card = item(QStringLiteral("Card"), root());
    qv::Ref<RDFResource> other = item(QStringLiteral("Other"), root());
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    setColor(card, theme.purpleColor());

    CountingCell cell;
    cell.setObjectValue(card.ptr());
    cell.setObjectValue(card.ptr());
    const QColor shown = circleColor(cell);
    ASSERT_TRUE(shown.isValid()) << "a purple label shows a circle";
    // The theme's purple corresponds to tag 6 and its green to tag 4. Only the hue is compared, so
    // the circle may differ from the label in brightness or saturation.
    const QColor purple = QXTheme::systemColorForTag(6);
    EXPECT_NEAR(shown.hueF(), purple.hueF(), 0.02);
    EXPECT_EQ(cell.colorButton()->iconSize(), QSize(11, 11));

    // Set twice, observed once: one change, one update.
    cell.updates = 0;
    setColor(card, theme.greenColor());
    EXPECT_EQ(cell.updates, 1);
    EXPECT_NEAR(circleColor(cell).hueF(), QXTheme::systemColorForTag(4).hueF(), 0.02);

    // No label, or a colour that is no label colour: no circle.
    setColor(card, QColor());
    EXPECT_FALSE(circleColor(cell).isValid());
    setColor(card, QColor(12, 34, 56));
    EXPECT_FALSE(circleColor(cell).isValid());

    // Another item takes over the observation; no item ends it and leaves the button as it was.
    cell.setObjectValue(other.ptr());
    // Reset after the switch, because showing another item may update the colour by itself. Only a
    // change to the old item would be counted from here.
    cell.updates = 0;
    setColor(card, theme.redColor());
    EXPECT_EQ(cell.updates, 0);
    cell.setObjectValue(nullptr);
    setColor(other, theme.redColor());
    EXPECT_EQ(cell.updates, 0);
}

TEST_F(OutlineCells, HidingSwapsTheEdgeRulesAndMakesEachAlternativeOnce)
{
    QXOutlineTableCellView cell;
    // Given a size and shown so that the layout runs and the positions read below are real.
    cell.resize(240, 40);
    cell.show();
    EXPECT_EQ(cell.titleFieldTopConstraint()->constant, 3);
    // The alternative rule does not exist until the icon is first hidden.
    EXPECT_EQ(cell.titleFieldLeadingConstraintImageViewHidden(), nullptr);
    const int titleWithIcon = cell.textField()->x();

    cell.setImageViewHidden(true);
    QXLayoutConstraint* alternative = cell.titleFieldLeadingConstraintImageViewHidden();
    ASSERT_NE(alternative, nullptr);
    EXPECT_TRUE(alternative->active);
    EXPECT_FALSE(cell.titleFieldLeadingConstraint()->active);
    EXPECT_EQ(cell.textField()->x(), 3);
    EXPECT_LT(cell.textField()->x(), titleWithIcon);
    // Hides again while already hidden, then shows and hides once more; neither may replace the
    // rule made the first time.
    cell.setImageViewHidden(true);
    cell.setImageViewHidden(false);
    cell.setImageViewHidden(true);
    EXPECT_EQ(cell.titleFieldLeadingConstraintImageViewHidden(), alternative) << "made once";
    cell.setImageViewHidden(false);
    EXPECT_FALSE(alternative->active);
    EXPECT_TRUE(cell.titleFieldLeadingConstraint()->active);
    EXPECT_EQ(cell.textField()->x(), titleWithIcon);

    const int heightWithSummary = cell.sizeHint().height();
    cell.setSummaryFieldHidden(true);
    QXLayoutConstraint* summaryHidden = cell.titleFieldBottomConstraintSummaryHidden();
    ASSERT_NE(summaryHidden, nullptr);
    EXPECT_TRUE(cell.summaryFieldHidden());
    // Top margin 3, the title's own height and bottom margin 3: the hidden summary adds nothing to
    // the height.
    EXPECT_EQ(cell.sizeHint().height(), 3 + cell.textField()->sizeHint().height() + 3);
    EXPECT_LT(cell.sizeHint().height(), heightWithSummary);
    cell.setSummaryFieldHidden(false);
    cell.setSummaryFieldHidden(true);
    EXPECT_EQ(cell.titleFieldBottomConstraintSummaryHidden(), summaryHidden);
}

TEST_F(OutlineCells, ACellWithoutItsRequiredRulesIsAProgrammingError)
{
    QXOutlineTableCellView cell;
    cell.setTitleFieldLeadingConstraint(nullptr);
    cell.setTitleFieldBottomConstraint(nullptr);
    try {
        // Calls the step directly, with its rule taken away. It must throw before the line below
        // is reached, and the reason must name the missing rule.
        cell.hideImageView();
        FAIL() << "hiding the icon without its rule";
    } catch (const qv::Exception& exception) {
        EXPECT_EQ(exception.reason(), QStringLiteral("Invalid parameter not satisfying: self.titleFieldLeadingConstraint"));
    }
    try {
        cell.hideSummaryField();
        FAIL() << "hiding the summary without its rule";
    } catch (const qv::Exception& exception) {
        EXPECT_EQ(exception.reason(), QStringLiteral("Invalid parameter not satisfying: self.titleFieldBottomConstraint"));
    }
}

// Works on a plain description of the row, so neither a project nor a table is needed.
TEST(OutlineRows, SelectedRunsJoinIntoOneBandAndEditingShowsOnlyTheBar)
{
    QXOutlineTableRowView::State row;
    row.bounds = QRectF(0, 0, 200, 20);
    row.selected = true;
    // The row's rectangle is inset half a point: (0.5, 0.5, 199, 19).
    struct Case {
        const char* name;
        bool previous;
        bool next;
        QRectF bounds;
        bool rounded;
    };
    // Alone, the band runs from 0.5 to 19.5. With a selected neighbour on one side it reaches 6
    // points further that way, to 25.5 below or -5.5 above, which carries the rounded end beyond
    // the row's 0 to 20. In the middle of a run it is square and passes each edge by half a point,
    // from -0.5 to 20.5, so neighbouring bands meet without a gap.
    const std::vector<Case> cases {
        { "alone", false, false, QRectF(0.5, 0.5, 199, 19), true },
        { "first of a run", false, true, QRectF(0.5, 0.5, 199, 25), true },
        { "middle of a run", true, true, QRectF(0.5, -0.5, 199, 21), false },
        { "last of a run", true, false, QRectF(0.5, -5.5, 199, 25), true },
    };
    for (const Case& c : cases) {
        row.previousRowSelected = c.previous;
        row.nextRowSelected = c.next;
        const QPainterPath path = QXOutlineTableRowView::selectionPath(row);
        EXPECT_EQ(path.boundingRect(), c.bounds) << c.name;
        // A rounded band leaves its corners out.
        EXPECT_EQ(!path.contains(c.bounds.topLeft() + QPointF(0.4, 0.4)), c.rounded) << c.name;
    }

    // Being edited: only a bar 3 points wide at x 3 beside the field, and the separator.
    row.previousRowSelected = row.nextRowSelected = false;
    // A selected row draws no separator until one of its fields is being edited.
    EXPECT_FALSE(QXOutlineTableRowView::drawsSeparator(row));
    // The bar takes its top, 2, and its height, 16, from this frame; its x and width stay at 3
    // whatever the field's position.
    row.editedFieldFrame = QRectF(24, 2, 150, 16);
    EXPECT_EQ(QXOutlineTableRowView::editingBarRect(row), QRectF(3, 2, 3, 16));
    EXPECT_TRUE(QXOutlineTableRowView::drawsSeparator(row));
    QImage image(200, 20, QImage::Format_ARGB32);
    // Starts fully transparent, so any alpha above 0 afterwards means that something was painted
    // there.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QXOutlineTableRowView().drawSelectionInRect(painter, row.bounds, row);
    // Painting has to be finished before the image's pixels are read.
    painter.end();
    // x 4 lies inside the bar, which covers 3 to 6, while x 100 lies within the edited field,
    // where a full selection band would have left colour.
    EXPECT_NE(image.pixelColor(4, 10).alpha(), 0);
    EXPECT_EQ(image.pixelColor(100, 10).alpha(), 0) << "nothing but the bar";
}

TEST(OutlineRows, TheSelectionIsLightenedOnlyOutsideDarkMode)
{
    QXOutlineTableRowView::State row;
    row.palette.setColor(QPalette::Window, Qt::white);
    row.palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 100, 200));
    row.palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(120, 120, 120));
    // Each channel moves 0.9 of the way to white: red goes from 0 to 0.9, and blue from 200/255,
    // about 0.78, to about 0.98. The frame keeps the unchanged highlight colour.
    const QColor emphasized = QXOutlineTableRowView::highlightBackgroundColor(row);
    EXPECT_NEAR(emphasized.redF(), 0.9, 0.01);
    EXPECT_NEAR(emphasized.blueF(), 200 / 255.0 + (1 - 200 / 255.0) * 0.9, 0.01);
    EXPECT_EQ(QXOutlineTableRowView::highlightFrameColor(row), QColor(0, 100, 200));
    // Without emphasis the inactive highlight is used and moves only 0.6 of the way to white:
    // 120/255, about 0.47, becomes about 0.79.
    row.emphasized = false;
    EXPECT_NEAR(QXOutlineTableRowView::highlightBackgroundColor(row).redF(), 120 / 255.0 + (1 - 120 / 255.0) * 0.6, 0.01);
    EXPECT_EQ(QXOutlineTableRowView::highlightFrameColor(row), QColor(120, 120, 120));
    // A dark window colour in the palette is enough to count as dark mode, and the highlight is
    // then used exactly as it is.
    row.palette.setColor(QPalette::Window, QColor(30, 30, 30));
    EXPECT_EQ(QXOutlineTableRowView::highlightBackgroundColor(row), QColor(120, 120, 120));
}

} // namespace
