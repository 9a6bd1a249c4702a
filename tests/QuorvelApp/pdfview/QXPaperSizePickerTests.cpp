// The paper size picker: the printer's formats sorted by name with the margins outside their imageable
// areas, Choose handing over the selected row, and Cancel (or an empty list) choosing nothing.

#include "QuorvelApp/editors/pdfview/QXPaperSizePicker.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives the picker a function that returns paper formats in place of a printer, then checks its
// specifications, list rows, buttons and result. The picker asks this source when it is built and
// again in updatePageSpecifications, and an empty optional stands for a printing system that gave
// no answer. List rows and specifications share the same sorted order, so a row number picks the
// paper. Choose ends with 1 and leaves a selected specification, Cancel ends with 0 and leaves
// none.
const QSizeF a4(595.28, 841.89);
const QSizeF letter(612, 792);
const QSizeF a5(419.53, 595.28);

// A format whose imageable area is inset by the same amount on every side.
QXPaperFormat insetFormat(const QString& name, const QSizeF& paper, double inset)
{
    // The inset is taken off twice in each direction: A4 with 18 keeps an area of 559.28 by 805.89
    // starting at (18, 18).
    return { name, paper, QRectF(inset, inset, paper.width() - 2 * inset, paper.height() - 2 * inset) };
}

QXPaperSizePicker::FormatSource formats(QList<QXPaperFormat> list)
{
    // The list is captured by value, because the picker may call the function again after this
    // helper has returned.
    return [list] { return std::optional(list); };
}

TEST(QXPaperSizePickerTests, ListsThePrintersPapersSortedByName)
{
    // Given out of order on purpose, so the sorted names below cannot come from the order of the
    // source.
    QXPaperSizePicker picker(nullptr, formats({ insetFormat("US Letter", letter, 18), insetFormat("A5", a5, 18), insetFormat("A4", a4, 18) }));
    QStringList names;
    for (const QXPaperSpecification& specification : picker.pageSpecifications())
        names.append(specification.displayName);
    EXPECT_EQ(names, QStringList({ "A4", "A5", "US Letter" }));
    ASSERT_EQ(picker.list()->count(), 3);
    EXPECT_TRUE(picker.list()->item(0)->text().startsWith(QStringLiteral("A4 ")));
    EXPECT_TRUE(picker.list()->item(2)->text().contains(QStringLiteral("612 × 792 pt")));
    EXPECT_EQ(picker.list()->currentRow(), 0) << "a row is selected";
    // US Letter came first from the source and is now at index 2; its size has to have moved along
    // with its name.
    EXPECT_EQ(picker.pageSpecifications()[2].pageSize, letter);
}

TEST(QXPaperSizePickerTests, UnprintableMarginsAreWhatLiesOutsideTheImageableArea)
{
    struct Case {
        const char* name;
        QXPaperFormat format;
        QMarginsF margins; // left, top, right, bottom
    };
    const QList<Case> cases {
        { "18 pt all round", insetFormat("A4", a4, 18), QMarginsF(18, 18, 18, 18) },
        { "borderless", insetFormat("A4", a4, 0), QMarginsF(0, 0, 0, 0) },
        // The imageable area's origin is its bottom-left corner: y is the bottom margin.
        { "uneven", { "US Letter", letter, QRectF(10, 20, 612 - 40, 792 - 50) }, QMarginsF(10, 30, 30, 20) },
    };
    for (const Case& test : cases) {
        // For the uneven case the left margin is x = 10 and the bottom margin y = 20. The right
        // one is 612 − 10 − 572 = 30 and the top one 792 − 20 − 742 = 30.
        const QXPaperSpecification specification = QXPaperSizePicker::specificationOfFormat(test.format);
        // QMarginsF compares approximately, which absorbs the rounding left by subtracting sizes
        // such as 595.28.
        EXPECT_EQ(specification.unprintableMargins, test.margins) << test.name;
        EXPECT_EQ(specification.pageSize, test.format.paperSize) << test.name;
    }
}

TEST(QXPaperSizePickerTests, ChooseHandsOverTheSelectedRowAndCancelLeavesTheChoiceEmpty)
{
    QWidget window;
    window.resize(500, 400);
    window.show();
    // The button is passed as a pointer to the member function that returns it, so both ways of
    // ending the sheet run through the same steps.
    const auto run = [&window](QPushButton* (QXPaperSizePicker::*button)() const, int row) {
        auto* picker = new QXPaperSizePicker(nullptr, formats({ insetFormat("US Letter", letter, 18), insetFormat("A4", a4, 12) }));
        std::optional<int> code;
        // The sheet does not block: the call returns at once, and the callback fills in the code
        // during the click below.
        picker->beginSheetForWindow(&window, [&code](int returnCode) { code = returnCode; });
        picker->list()->setCurrentRow(row);
        QTest::mouseClick((picker->*button)(), Qt::LeftButton);
        // Copied out before the picker is deleted.
        std::optional<QXPaperSpecification> chosen = picker->selectedPageSpecification();
        delete picker;
        return std::pair(code, chosen);
    };
    const auto [cancelled, nothing] = run(&QXPaperSizePicker::cancelButton, 1);
    // An optional without a value does not equal 0, so this also shows that the callback ran.
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(nothing.has_value());
    // Row 1 is US Letter, because sorting puts A4 first. Cancel was tried with the same row
    // selected, so a selection alone does not count as a choice.
    const auto [chosenCode, chosen] = run(&QXPaperSizePicker::chooseButton, 1);
    EXPECT_EQ(chosenCode, 1);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->displayName, QStringLiteral("US Letter"));
    EXPECT_EQ(chosen->unprintableMargins, QMarginsF(18, 18, 18, 18));
}

TEST(QXPaperSizePickerTests, WithoutPrinterTheListIsEmptyAndChooseCannotEndTheSheet)
{
    QXPaperSizePicker picker(nullptr, [] { return std::optional<QList<QXPaperFormat>>(); });
    EXPECT_TRUE(picker.pageSpecifications().isEmpty());
    EXPECT_EQ(picker.list()->count(), 0);
    EXPECT_FALSE(picker.chooseButton()->isEnabled());
    // A marker that neither Cancel's 0 nor Choose's 1 can produce. The action is called directly
    // because a click on a disabled button would not reach it.
    picker.setResult(-1);
    picker.chooseAction();
    EXPECT_EQ(picker.result(), -1) << "Choose did not end it";
    EXPECT_FALSE(picker.selectedPageSpecification().has_value());
    picker.cancelAction();
    EXPECT_EQ(picker.result(), 0);
}

TEST(QXPaperSizePickerTests, AFailingPrintingSystemLeavesTheListAsItWas)
{
    // Captured by reference, so the same source can answer when the picker is built and fail
    // later.
    bool failing = false;
    QXPaperSizePicker picker(nullptr, [&failing]() -> std::optional<QList<QXPaperFormat>> {
        if (failing)
            return std::nullopt;
        return QList<QXPaperFormat> { insetFormat("A4", a4, 18) };
    });
    ASSERT_EQ(picker.pageSpecifications().size(), 1);
    failing = true;
    picker.updatePageSpecifications();
    // Treating the missing answer as an empty list would give 0 here and in the row count.
    EXPECT_EQ(picker.pageSpecifications().size(), 1);
    EXPECT_EQ(picker.list()->count(), 1);
}

} // namespace
