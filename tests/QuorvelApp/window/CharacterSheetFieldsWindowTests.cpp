// A character's own fields in the real project window: a custom field added from a row's field menu
// (Add Field ▸ Custom…), filled in and saved as the template for new characters, is still there after
// File ▸ Save, closing and opening the project again, with its value, the template and the command that
// resets it.

#include "StorySheetWindowSupport.h"

#include "plugins/CharacterController.h"

#include "QVRDF/RDFConstants.h"

#include "platform/ui/textview/CompletionPopup.h"

#include <QComboBox>

namespace {

using windowtest::StorySheetWindowFixture;

const QString AllyProperty = QVQuorvelExtensionsNamespace + QStringLiteral("ally");

class CharacterSheetFieldsWindowTest : public StorySheetWindowFixture { };

TEST_F(CharacterSheetFieldsWindowTest, ACustomFieldItsValueAndTheSavedTemplateComeBackAfterReopening)
{
    MainWindowController& window = newActiveProject();
    QString anna;
    CharacterController* sheet = newStorySheet<CharacterController>(window, "Character", anna);
    ASSERT_TRUE(sheet && sheet->item());
    const QString age = QuorvelNamespace + "age";
    const QStringList factory = rowProperties(*sheet);
    ASSERT_TRUE(factory.contains(age)) << factory.join(", ").toStdString();

    // Age's field menu ▸ Add Field ▸ Custom…: the field "Ally", of text, goes right after Age.
    qv::Menu* menu = fieldMenuOf(*sheet, age);
    ASSERT_TRUE(menu);
    qv::Menu* add = openSubmenu(*menu, "Add Field");
    ASSERT_TRUE(add);
    chooseItem(*add, "Custom...");
    QDialog* panel = waitForPanel("propertyFieldPanel");
    ASSERT_TRUE(panel);
    auto* label = panel->findChild<QLineEdit*>("fieldLabel");
    ASSERT_TRUE(label);
    QTest::keyClicks(label, "Ally");
    clickOK(*panel);
    QStringList withAlly = factory;
    withAlly.insert(withAlly.indexOf(age) + 1, AllyProperty);
    ASSERT_EQ(rowProperties(*sheet), withAlly);

    // Its value typed into the new row.
    qv::TextView* view = textViewOfPane(window.currentEditor());
    ASSERT_TRUE(view);
    QVPropertyElement* allyRow = rowOf(*sheet, AllyProperty);
    ASSERT_TRUE(allyRow);
    view->setSelectedRange({ allyRow->editableRange().location, 0 });
    QTest::keyClicks(view, "Hollin");
    QCoreApplication::processEvents();
    ASSERT_TRUE(sheet->item()->valueForProperty(AllyProperty));
    EXPECT_EQ(sheet->item()->valueForProperty(AllyProperty)->stringValue(), "Hollin");

    // The fields saved as the template: Reset Fields to Defaults… turns on.
    menu = fieldMenuOf(*sheet, AllyProperty);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(itemsOf(*menu).contains("Reset Fields to Defaults… (off)")) << itemsOf(*menu).join(" | ").toStdString();
    chooseItem(*menu, "Save Fields as Template…");
    panel = waitForPanel("propertyConfirmationPanel");
    ASSERT_TRUE(panel);
    clickOK(*panel);
    menu = fieldMenuOf(*sheet, AllyProperty);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(itemsOf(*menu).contains("Reset Fields to Defaults…")) << itemsOf(*menu).join(" | ").toStdString();
    closeMenus();

    // Saved, closed and opened again: the row, its value and the template are all there.
    MainWindowController* reopened = saveCloseAndReopenFromRecent(window, "Fields");
    ASSERT_TRUE(reopened);
    CharacterController* again = openRow<CharacterController>(*reopened, anna);
    ASSERT_TRUE(again && again->item());
    EXPECT_EQ(rowProperties(*again), withAlly);
    ASSERT_TRUE(again->item()->valueForProperty(AllyProperty));
    EXPECT_EQ(again->item()->valueForProperty(AllyProperty)->stringValue(), "Hollin");
    QVPropertyElement* shownAlly = rowOf(*again, AllyProperty);
    ASSERT_TRUE(shownAlly);
    EXPECT_EQ(sheetText(*again).mid(shownAlly->editableRange().location, shownAlly->editableRange().length), "Hollin");
    menu = fieldMenuOf(*again, AllyProperty);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(itemsOf(*menu).contains("Reset Fields to Defaults…")) << itemsOf(*menu).join(" | ").toStdString();
    closeMenus();

    // A character made now starts from the saved template.
    QString tobin;
    CharacterController* newcomer = newStorySheet<CharacterController>(*reopened, "Character", tobin);
    ASSERT_TRUE(newcomer);
    EXPECT_EQ(rowProperties(*newcomer), withAlly);
}

// A custom field that links characters completes the titles typed into it: a pause after "An" lists
// "Antagonist", Return takes it and "," links it at once.
TEST_F(CharacterSheetFieldsWindowTest, ALinkingFieldCompletesTheTitleTypedAfterAPause)
{
    MainWindowController& window = newActiveProject();
    qv::TextView* view = nullptr;

    // The first character is named as the writer names it: a click in Name, Return selects the field.
    QString made;
    CharacterController* antagonistSheet = newStorySheet<CharacterController>(window, "Character", made);
    ASSERT_TRUE(antagonistSheet && antagonistSheet->item());
    const qv::RefPtr<RDFResource> antagonist(antagonistSheet->item());
    ASSERT_TRUE(clickSheet(*antagonistSheet, sheetText(*antagonistSheet).indexOf(made) + 2, Qt::LeftButton));
    view = textViewOfPane(window.currentEditor());
    ASSERT_TRUE(view);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "Antagonist");
    QCoreApplication::processEvents();
    ASSERT_EQ(antagonist->title(), "Antagonist");

    // The second gets the field "Ally", of characters, chosen in the panel with the arrow keys.
    QString other;
    CharacterController* sheet = newStorySheet<CharacterController>(window, "Character", other);
    ASSERT_TRUE(sheet && sheet->item());
    qv::Menu* menu = fieldMenuOf(*sheet, QuorvelNamespace + "age");
    ASSERT_TRUE(menu);
    qv::Menu* add = openSubmenu(*menu, "Add Field");
    ASSERT_TRUE(add);
    chooseItem(*add, "Custom...");
    QDialog* panel = waitForPanel("propertyFieldPanel");
    ASSERT_TRUE(panel);
    auto* label = panel->findChild<QLineEdit*>("fieldLabel");
    auto* type = panel->findChild<QComboBox*>("fieldType");
    ASSERT_TRUE(label && type);
    QTest::keyClicks(label, "Ally");
    type->setFocus();
    QTest::keyClick(type, Qt::Key_Home);
    for (int presses = 0; type->currentData().toString() != QVCharacterClass && presses < type->count(); ++presses)
        QTest::keyClick(type, Qt::Key_Down);
    ASSERT_EQ(type->currentData().toString(), QVCharacterClass) << type->currentText().toStdString();
    clickOK(*panel);
    QVPropertyElement* ally = rowOf(*sheet, AllyProperty);
    ASSERT_TRUE(ally);

    // "An", then nothing: the list comes by itself, after the pause.
    view = textViewOfPane(window.currentEditor());
    ASSERT_TRUE(view);
    view->setSelectedRange({ ally->editableRange().location, 0 });
    QTest::keyClicks(view, "An");
    const auto listShown = [&] { return view->completionPopup() && view->completionPopup()->isVisible(); };
    ASSERT_TRUE(QTest::qWaitFor(listShown, 3000)) << "no completion list after the pause";
    EXPECT_EQ(view->completionPopup()->words(), QStringList { "Antagonist" });
    saveShot(window, "character-sheet-completion");

    // Return takes the title; "," links it before the writer leaves the field.
    QTest::keyClick(view, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(listShown());
    ally = rowOf(*sheet, AllyProperty);
    ASSERT_TRUE(ally);
    EXPECT_EQ(sheetText(*sheet).mid(ally->editableRange().location, ally->editableRange().length), "Antagonist");
    QTest::keyClick(view, Qt::Key_Comma);
    QCoreApplication::processEvents();
    const qv::RefPtr<RDFItem> linked = sheet->item()->valueForProperty(AllyProperty);
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked.get(), static_cast<RDFItem*>(antagonist.get())) << linked->stringValue().toStdString();
}

} // namespace
