// The sheet of a style-sheet change, driven as a user would: a replacement chosen in a row's pop-up,
// then OK or Cancel.

#include "StylesheetChangeTestSupport.h"

#include "platform/ui/panels/Sheet.h"
#include "platform/ui/window/Window.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace stylesheetchange;

namespace {

// Opens the real sheet on a document window. The replacement styles give level 0 one choice, level
// 1 two and level 2 none, so the three rows show a single choice, a real choice and an empty one.
struct StyleMapSheet : ::testing::Test {
    SheetChange change { { { "Body Text", 0 }, { "Chapter", 1 }, { "Part", 1 } } };
    qv::Window documentWindow;
    QList<int> returnCodes;

    StyleMapSheet()
    {
        // The table rows follow this order: 0 is Body Text, 1 is Heading 1, 2 is Heading 2.
        change.use({ "Body_20_Text", "Heading_20_1", "Heading_20_2" });
        documentWindow.resize(700, 500);
        documentWindow.show();
        // Codes are appended rather than stored singly, so comparing with a one-element list also
        // proves that the sheet ended just once.
        qv::beginSheet(&documentWindow, change.controller->window(), [this](int code) { returnCodes.append(code); });
        QApplication::processEvents();
    }
    ~StyleMapSheet() override
    {
        // A test that clicked OK or Cancel has already ended the sheet. Otherwise it is ended
        // here, while returnCodes, which the callback writes to, still exists.
        if (qv::attachedSheet(&documentWindow))
            qv::endSheet(change.controller->window(), qv::ModalResponseCancel);
    }
    QTableWidget& table() const { return *change.controller->styleMapTable(); }
    // The pop-up is the cell widget of column 1; column 0 holds the name of the current style. The
    // row must exist, as the cast result is dereferenced.
    QComboBox& popUp(int row) const { return *qobject_cast<QComboBox*>(table().cellWidget(row, 1)); }
    void click(QDialogButtonBox::StandardButton which) const
    {
        QPushButton* button = change.controller->window()->findChild<QDialogButtonBox*>()->button(which);
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

} // namespace

TEST_F(StyleMapSheet, ShowsOneRowPerStyleInUseWithItsChoices)
{
    EXPECT_EQ(change.controller->availableStyles(), (QStringList { QStringLiteral("Body Text"), QStringLiteral("Chapter"), QStringLiteral("Part") }));
    ASSERT_EQ(table().rowCount(), 3);
    EXPECT_EQ(table().item(1, 0)->text(), QStringLiteral("Heading 1"));
    EXPECT_EQ(popUp(1).currentText(), QStringLiteral("Chapter"));
    ASSERT_EQ(popUp(1).count(), 2);
    EXPECT_EQ(popUp(1).itemText(1), QStringLiteral("Part"));
    // Level 2 has no style in the new sheet: nothing is chosen yet, so OK cannot apply the map.
    EXPECT_EQ(popUp(2).currentIndex(), -1);
    EXPECT_FALSE(change.controller->validateStyleMap());
}

TEST_F(StyleMapSheet, AChoiceInAPopUpGoesIntoTheMapAndOkEndsWithOne)
{
    popUp(1).setFocus();
    // Moves from Chapter to Part, index 0 to 1. A key press counts as user input, so the combo box
    // emits activated(), which a call to setCurrentIndex() would not.
    QTest::keyClick(&popUp(1), Qt::Key_Down);

    // The third name is empty because that row has no replacement yet. OK still ends the sheet, so
    // ending it does not depend on a complete map.
    EXPECT_EQ(change.replacementNames(), (QStringList { QStringLiteral("Body Text"), QStringLiteral("Part"), QString() }));
    click(QDialogButtonBox::Ok);
    EXPECT_EQ(returnCodes, QList<int> { qv::ModalResponseOK });
    EXPECT_EQ(qv::attachedSheet(&documentWindow), nullptr);
}

TEST_F(StyleMapSheet, CancelEndsWithZeroAndAReloadedMapShowsInTheTable)
{
    // The style has to be added before the default map is worked out, or row 2 would again find
    // nothing at its level.
    change.controller->addMissingStyles();
    change.controller->setStyleMap(change.controller->defaultStyleMap());
    EXPECT_EQ(popUp(2).currentText(), QStringLiteral("Heading 2"));
    EXPECT_TRUE(change.controller->validateStyleMap());

    click(QDialogButtonBox::Cancel);
    EXPECT_EQ(returnCodes, QList<int> { qv::ModalResponseCancel });
}
