// The sheet page's layout of table cells: each cell's paragraphs in its column, a row's later cells
// beside its first from the row's top, what follows a row below its lowest cell; property rows thus
// show each value to the right of its label, and stay so while the value is typed into.

#include "PropertyListTestSupport.h"
#include "SheetPageTestSupport.h"

#include "QVWP/layout/QVLayoutManager.h"
#include "QVAppKit/editors/sheets/QVTableElement.h"

#include "platform/layout/TextContainer.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextAttachment.h"

#include <QTest>

using namespace sheettest;

namespace {

QRectF frameAt(SheetPage& page, qint64 glyph) { return page.controller->layoutManager().lineFragmentRectForGlyphAtIndex(glyph); }

// The fragments of the lines of a range, top to bottom.
QList<QRectF> framesOf(SheetPage& page, qv::Range range)
{
    QList<QRectF> frames;
    page.controller->layoutManager().enumerateLineFragmentsForGlyphRange(
        range, [&](const QRectF& rect, const QRectF&, qv::TextContainer&, qv::Range, bool&) { frames.append(rect); });
    return frames;
}

double containerWidth(SheetPage& page) { return page.controller->layoutManager().textContainerForGlyphAtIndex(0)->containerSize().width(); }

} // namespace

// Two rows, a plain one and a resource row with a long label: each label token inside the label column and
// as wide in the line as the token is; each value on its label's line, to the right of the label column;
// the second row below the first; a click in a value's column lands in that value. Typing into a value keeps the rows where they
// are until it wraps, which moves the next row below the value's last line.
TEST(SheetPageLayout, PropertyRowValuesSitBesideTheirLabels)
{
    PropertyListModel model;
    model.mara->addValue(*model.model()->createLiteral(QStringLiteral("thirty")), AgeProperty);
    SheetPage page = showSheetPage(sheettest::page(propertyList(QStringLiteral("urn:mara"), { AgeProperty, HomeProperty })), &model);
    page.controller->scrollView()->show();
    QApplication::processEvents();
    QVPropertyListObjectElement& list = listOf(*page.sheet);
    ASSERT_EQ(list.rows().size(), 2);

    qv::LayoutManager& layout = page.controller->layoutManager();
    qv::TextContainer& container = *layout.textContainerForGlyphAtIndex(0);
    double rowBottom = 0;
    for (const auto& row : list.rows()) {
        SCOPED_TRACE(row->labelWidth());
        const QRectF label = frameAt(page, row->labelRange().location);
        const QRectF value = frameAt(page, row->valueRange().location);
        EXPECT_DOUBLE_EQ(value.top(), label.top());
        EXPECT_GE(label.top(), rowBottom);
        EXPECT_DOUBLE_EQ(label.left(), 0);
        EXPECT_DOUBLE_EQ(label.width(), std::ceil(row->labelCell()->contentWidth().value) + 2 * container.lineFragmentPadding());
        EXPECT_DOUBLE_EQ(value.left(), label.right());
        EXPECT_DOUBLE_EQ(value.right(), containerWidth(page));
        // The label token takes its width in the line, inside the label column.
        const qint64 token = row->labelRange().location;
        auto* attachment = page.sheet->textStorage()->attributesAtIndex(token).value(qv::AttachmentAttributeName).object<qv::TextAttachment>();
        ASSERT_TRUE(attachment && attachment->attachmentCell());
        const double tokenStart = label.left() + layout.locationForGlyphAtIndex(token).x();
        const double tokenEnd = label.left() + layout.locationForGlyphAtIndex(token + 1).x();
        EXPECT_DOUBLE_EQ(tokenEnd - tokenStart, attachment->attachmentCell()->cellSize().width());
        EXPECT_GE(tokenStart, label.left() + container.lineFragmentPadding());
        EXPECT_LE(tokenEnd, label.right() - container.lineFragmentPadding());
        rowBottom = std::max(label.bottom(), value.bottom());
    }
    QVPropertyElement& age = *list.rows().at(0);
    const QRectF ageValue = frameAt(page, age.valueRange().location);
    const qint64 clicked = layout.glyphIndexForPoint(ageValue.center() - QPointF(ageValue.width() / 2 - 20, 0), container);
    EXPECT_TRUE(age.valueRange().contains(clicked)) << clicked;

    QVPropertyElement& home = *list.rows().at(1);
    const QRectF homeBefore = frameAt(page, home.labelRange().location);
    page.view->setFocus();
    page.view->setSelectedRange({ age.editableRange().end(), 0 });
    QTest::keyClicks(page.view, QStringLiteral(" years"));
    QApplication::processEvents();
    EXPECT_EQ(frameAt(page, home.labelRange().location), homeBefore);
    EXPECT_DOUBLE_EQ(frameAt(page, age.valueRange().location).top(), frameAt(page, age.labelRange().location).top());

    QTest::keyClicks(page.view, QStringLiteral(" and some, as her neighbours say, a good deal older than she ever lets on at the market"));
    QApplication::processEvents();
    const QList<QRectF> wrapped = framesOf(page, age.editableRange());
    ASSERT_GT(wrapped.size(), 1);
    EXPECT_DOUBLE_EQ(wrapped.first().top(), frameAt(page, age.labelRange().location).top());
    EXPECT_DOUBLE_EQ(wrapped.at(1).top(), wrapped.first().bottom());
    EXPECT_DOUBLE_EQ(wrapped.at(1).left(), wrapped.first().left());
    EXPECT_DOUBLE_EQ(frameAt(page, home.labelRange().location).top(), frameAt(page, age.valueRange().end() - 1).bottom());
    EXPECT_DOUBLE_EQ(frameAt(page, home.valueRange().location).top(), frameAt(page, home.labelRange().location).top());
    saveScreenshotIfAsked(page, QStringLiteral("-beside"));
}

// A table with rows of 2 and 3 cells has 3 columns, cells without widths share them evenly, a row starts
// below the lowest cell of the row before, and a paragraph after the table below its lowest cell.
TEST(SheetPageLayout, TableCellsShareTheirColumns)
{
    SheetPage page = showSheetPage(sheettest::page(QStringLiteral(
        "<table id='t'><tr><td id='a'>a</td><td id='b'>b</td></tr>"
        "<tr><td id='c'>c</td><td id='d'>d</td><td id='e'>a cell that holds enough words to wrap over several lines of its narrow column</td></tr></table>"
        "<p id='after'>after</p>")));
    page.controller->scrollView()->show();
    QApplication::processEvents();
    EXPECT_EQ(dynamic_cast<QVTableElement&>(element(*page.sheet, QStringLiteral("t"))).textTable()->numberOfColumns(), 3);
    const double column = containerWidth(page) / 3;
    const struct {
        const char* cell;
        const char* rowStart;
        int column;
    } cells[] = { { "a", "a", 0 }, { "b", "a", 1 }, { "c", "c", 0 }, { "d", "c", 1 }, { "e", "c", 2 } };
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.cell);
        const QRectF frame = frameAt(page, page.start(QString::fromLatin1(cell.cell)));
        EXPECT_NEAR(frame.left(), column * cell.column, 1e-6);
        EXPECT_NEAR(frame.width(), column, 1e-6);
        EXPECT_DOUBLE_EQ(frame.top(), frameAt(page, page.start(QString::fromLatin1(cell.rowStart))).top());
    }
    EXPECT_GE(frameAt(page, page.start(QStringLiteral("c"))).top(), frameAt(page, page.start(QStringLiteral("b"))).bottom());
    const QList<QRectF> wrapped = framesOf(page, element(*page.sheet, QStringLiteral("e")).range());
    ASSERT_GT(wrapped.size(), 2);
    EXPECT_DOUBLE_EQ(frameAt(page, page.start(QStringLiteral("after"))).top(), wrapped.last().bottom());
    EXPECT_DOUBLE_EQ(frameAt(page, page.start(QStringLiteral("after"))).width(), containerWidth(page));
}
