// The sheet in which the user edits the screenplay completion lists, driven with clicks and keys.

#include "QVAppKit/editors/editor/completions/QVCompletionSheet.h"
#include "QVWP/controllers/QVCompletionController.h"
#include "platform/ui/panels/Sheet.h"
#include "support/RenderFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

namespace {

// Saves a picture of the widget for looking at; nothing here compares it with an expected one.
void renderSheet(QWidget* widget, const QString& name)
{
    const QString folder = testsupport::renderFolder();
    widget->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

QStringList rows(const QListWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

// A text's lists (the factory ones plus a list of the user's own) shown as a sheet on a window.
struct SheetOnWindow {
    QMainWindow window;
    qv::Ref<QVCompletionController> controller = qv::make<QVCompletionController>();
    QVCompletionSheet* sheet { nullptr };
    // Collects the code of every call to the end handler, so comparing it with a one-element list
    // also proves that the sheet ended exactly once.
    QList<int> returnCodes;

    explicit SheetOnWindow(qv::ValueDictionary lists = QVCompletionController::defaultCompletions())
    {
        controller->setCompletions(lists);
        window.resize(700, 520);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        // The sheet works on the controller by reference, so edits in the sheet can be read back
        // from the controller at once.
        sheet = new QVCompletionSheet(*controller);
        sheet->beginSheetForWindow(&window, [this](int code) { returnCodes << code; });
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
    }
    // The destructor body runs before the members are destroyed, so the sheet goes while its
    // window and controller still exist.
    ~SheetOnWindow() { delete sheet; }

    // A failed assertion leaves only this helper, not the calling test, which goes on with
    // whatever list was chosen before.
    void chooseList(const QString& name) const
    {
        QListWidget* lists = sheet->listsView();
        const QList<QListWidgetItem*> found = lists->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // Item rectangles are in viewport coordinates, so the click must go to the viewport rather
        // than to the list widget.
        QTest::mouseClick(lists->viewport(), Qt::LeftButton, {}, lists->visualItemRect(found.first()).center());
    }
    void clickEntry(int row, Qt::KeyboardModifiers modifiers = {}) const
    {
        QListWidget* entries = sheet->entriesView();
        QTest::mouseClick(entries->viewport(), Qt::LeftButton, modifiers, entries->visualItemRect(entries->item(row)).center());
    }
    // Types into the entry being edited and commits it with Return.
    void typeIntoEditor(const QString& text) const
    {
        QListWidget* entries = sheet->entriesView();
        auto* editor = qobject_cast<QLineEdit*>(entries->indexWidget(entries->currentIndex()));
        ASSERT_NE(editor, nullptr) << "an entry is being edited";
        // Selecting everything lets the typed text replace the old name when an entry is renamed.
        // With an empty string no key is sent and the old text stays, so an empty argument leaves
        // only a new entry empty.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the view commits a finished edit at the next turn
    }
};

TEST(QVCompletionSheet, ShowsTheListsInTheirOrderAndTheEntriesOfTheChosenOne)
{
    qv::ValueDictionary lists = QVCompletionController::defaultCompletions();
    // The user's own list is stored under a lower-case key but is shown capitalised, after the six
    // factory lists.
    lists.insert(QStringLiteral("props"), QVCompletionController::settingsDictionaryArrayWithStrings({ QStringLiteral("GUN") }));
    SheetOnWindow fixture(lists);
    EXPECT_EQ(qv::attachedSheet(&fixture.window), fixture.sheet);
    EXPECT_EQ(rows(fixture.sheet->listsView()),
        (QStringList { "Scene Intros", "Locations", "Times", "Characters", "Extensions", "Transitions", "Props" }));
    // Nothing has been clicked yet, so the first list is already chosen when the sheet opens.
    EXPECT_EQ(rows(fixture.sheet->entriesView()), (QStringList { "INT", "EXT", "I/E" }));
    fixture.chooseList(QStringLiteral("Times"));
    EXPECT_EQ(rows(fixture.sheet->entriesView()).mid(0, 3), (QStringList { "DAY", "NIGHT", "AFTERNOON" }));
    renderSheet(&fixture.window, QStringLiteral("completion-sheet"));
    renderSheet(fixture.sheet, QStringLiteral("completion-sheet-alone"));
    fixture.chooseList(QStringLiteral("Props"));
    EXPECT_EQ(rows(fixture.sheet->entriesView()), QStringList { "GUN" });
    EXPECT_FALSE(fixture.sheet->offerSwitch()->isEnabled()) << "a list of the user's own has no switch";
}

TEST(QVCompletionSheet, AddingEditingAndRemovingEntriesLandsInTheTextsLists)
{
    SheetOnWindow fixture;
    fixture.chooseList(QStringLiteral("Locations"));
    EXPECT_FALSE(fixture.sheet->removeButton()->isEnabled()) << "nothing selected";

    QTest::mouseClick(fixture.sheet->addButton(), Qt::LeftButton);
    fixture.typeIntoEditor(QStringLiteral("KITCHEN"));
    // No entry is clicked in between: the one just typed is still current, and the new one lands
    // after it.
    QTest::mouseClick(fixture.sheet->addButton(), Qt::LeftButton);
    fixture.typeIntoEditor(QStringLiteral("GARAGE"));
    EXPECT_EQ(fixture.controller->locations(), (QStringList { "KITCHEN", "GARAGE" }));

    // Adding after the first entry, then renaming an entry with F2.
    fixture.clickEntry(0);
    // With row 0 chosen, the new entry goes to row 1 instead of the end, which pushes GARAGE to
    // row 2.
    QTest::mouseClick(fixture.sheet->addButton(), Qt::LeftButton);
    fixture.typeIntoEditor(QStringLiteral("HALL"));
    EXPECT_EQ(fixture.controller->locations(), (QStringList { "KITCHEN", "HALL", "GARAGE" }));
    QListWidget* entries = fixture.sheet->entriesView();
    fixture.clickEntry(2);
    QTest::keyClick(entries, Qt::Key_F2);
    fixture.typeIntoEditor(QStringLiteral("BARN"));
    EXPECT_EQ(fixture.controller->locations(), (QStringList { "KITCHEN", "HALL", "BARN" }));

    // Two selected entries go with the button, one with the Delete key.
    fixture.clickEntry(0);
    // Control adds row 2 to the selection without dropping row 0. The two rows are not adjacent,
    // so removing one must not shift which other entry goes: KITCHEN and BARN leave, HALL stays.
    fixture.clickEntry(2, Qt::ControlModifier);
    QTest::mouseClick(fixture.sheet->removeButton(), Qt::LeftButton);
    EXPECT_EQ(fixture.controller->locations(), QStringList { "HALL" });
    // HALL has moved up to row 0 after the removal.
    fixture.clickEntry(0);
    QTest::keyClick(entries, Qt::Key_Delete);
    EXPECT_TRUE(fixture.controller->locations().isEmpty());
    EXPECT_EQ(fixture.controller->times().size(), 9) << "other lists untouched";
}

TEST(QVCompletionSheet, TheSwitchFollowsTheChosenListAndDoneDropsEmptyEntries)
{
    SheetOnWindow fixture;
    fixture.chooseList(QStringLiteral("Characters"));
    EXPECT_TRUE(fixture.sheet->offerSwitch()->isChecked());
    // The click changes the flag of the chosen list only; the flag for Times is checked right
    // after.
    QTest::mouseClick(fixture.sheet->offerSwitch(), Qt::LeftButton);
    EXPECT_FALSE(fixture.controller->shouldCompleteCharacters());
    EXPECT_TRUE(fixture.controller->shouldCompleteTimes());
    // Going to another list and back shows that the switch is reloaded from the controller at each
    // choice.
    fixture.chooseList(QStringLiteral("Times"));
    EXPECT_TRUE(fixture.sheet->offerSwitch()->isChecked());
    fixture.chooseList(QStringLiteral("Characters"));
    EXPECT_FALSE(fixture.sheet->offerSwitch()->isChecked());

    // An entry left empty, and one typed but still being edited when Done is clicked.
    QTest::mouseClick(fixture.sheet->addButton(), Qt::LeftButton);
    fixture.typeIntoEditor(QString());
    QTest::mouseClick(fixture.sheet->addButton(), Qt::LeftButton);
    // The editor is found through the keyboard focus and gets no Return, so its text is still
    // uncommitted when Done is clicked.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("ANNA"));
    // Both entries already count here: the empty one and the one still being edited. Dropping
    // empty entries waits until the sheet ends.
    EXPECT_EQ(fixture.controller->countOfCurrentCompletions(), 2);
    // Done must commit the open editor before it drops empty entries; in the other order ANNA
    // would be lost as an empty entry.
    QTest::mouseClick(fixture.sheet->doneButton(), Qt::LeftButton);
    EXPECT_EQ(fixture.controller->characters(), QStringList { "ANNA" });
    EXPECT_EQ(fixture.returnCodes, QList<int> { QVCompletionSheetDoneReturnCode });
    EXPECT_EQ(qv::attachedSheet(&fixture.window), nullptr);
}

TEST(QVCompletionSheet, EscapeEndsItLikeDoneAndATextWithoutListsGetsSixEmptyOnes)
{
    {
        // The block destroys the first window and sheet before the second fixture is shown.
        SheetOnWindow fixture;
        fixture.chooseList(QStringLiteral("Transitions"));
        QTest::mouseClick(fixture.sheet->addButton(), Qt::LeftButton);
        fixture.typeIntoEditor(QString());
        // Return has already closed the entry's editor, so the key goes to the sheet itself and
        // not to an edit in progress.
        QTest::keyClick(fixture.sheet, Qt::Key_Escape);
        EXPECT_EQ(fixture.returnCodes, QList<int> { QVCompletionSheetDoneReturnCode });
        EXPECT_EQ(fixture.controller->transitions().size(), 9) << "the empty entry was dropped";
    }
    // An empty dictionary is passed explicitly, since leaving the argument out would bring the
    // factory lists.
    SheetOnWindow fixture { qv::ValueDictionary {} };
    EXPECT_EQ(fixture.sheet->listsView()->count(), 6);
    EXPECT_EQ(fixture.sheet->entriesView()->count(), 0);
    QTest::mouseClick(fixture.sheet->addButton(), Qt::LeftButton);
    // The entry lands in the scene intros without a list being clicked, so the first list is
    // chosen even when all are empty.
    fixture.typeIntoEditor(QStringLiteral("INT"));
    EXPECT_EQ(fixture.controller->sceneIntros(), QStringList { "INT" });
}

} // namespace
