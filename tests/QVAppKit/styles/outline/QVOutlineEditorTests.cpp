// The outline elements sheet: a stored template loaded with its styles, levels added and removed at the
// end (ten at most, only where the style sheet has a style of the level), renamed and given another style
// with the mouse, and Close (or Escape) writing the choices back as style names.

#include "QVAppKit/editors/styles/outline/QVOutlineEditor.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/ui/panels/Sheet.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Key = QVOutlineEditor::Key;

// Builds a level in its stored form, with a name and a style name. The other keys the tests look
// at are added by the editor.
qv::ValueDictionary level(const QString& name, const QString& style)
{
    return { { Key::displayName, name }, { Key::defaultStyle, style } };
}

// Keeps the order of the levels, so one comparison checks names, order and count.
QStringList displayNames(const qv::ValueArray& levels)
{
    QStringList names;
    for (const qv::Value& entry : levels)
        names << entry.toDictionary().value(Key::displayName).toString();
    return names;
}

class OutlineEditor : public ::testing::Test {
protected:
    OutlineEditor()
    {
        window.resize(700, 500);
        window.show();
        editor.setStylesheet(qv::RefPtr<QVStylesheet>(sheet.ptr()));
    }
    // A second style of heading level 1 ("Part").
    qv::Ref<QVStyle> addPartStyle()
    {
        qv::Ref<QVStyle> part = qv::make<QVStyle>();
        part->setDisplayName("Part");
        part->setStyleName("Part");
        // The default sheet already has "Heading 1" at this level, so the pop-up for level 1 gets
        // two styles to choose from.
        part->setHeaderLevel(1);
        sheet->addStyle(part);
        return part;
    }
    // Ends the sheet through the window it is on and answers the code.
    int closeWith(const std::function<void()>& action)
    {
        // Stays -1 when the callback isn't called, which tells a sheet that never ended from one
        // that answered.
        int code = -1;
        // The callback writes to a local variable, so the action has to end the sheet before this
        // function returns.
        editor.beginSheetForWindow(&window, [&code](int ended) { code = ended; });
        // Lets the sheet come up before the action sends it clicks or keys. The second call, after
        // the action, lets the closing finish.
        QApplication::processEvents();
        action();
        QApplication::processEvents();
        return code;
    }

    // Members are destroyed in reverse order, so the editor goes before the style sheet it uses
    // and the window it was attached to.
    QWidget window;
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    QVOutlineEditor editor;
};

TEST_F(OutlineEditor, AStoredTemplateLoadsWithItsStylesAndClosesAsNamesOnly)
{
    qv::ValueDictionary body = level("Text", "Body_20_Text");
    // A key the editor doesn't know. It must be gone once the template is loaded.
    body.insert("leftOver", "dropped");
    // The entries cover a style that exists, one the sheet lacks ("Gone"), and a second heading.
    // Their positions 0, 1 and 2 are also their heading levels.
    editor.setOutlineTemplate({ body, level("Chapter", "Gone"), level("Scene", "Heading_20_2") });
    const qv::ValueArray& editing = editor.outlineTemplate();
    ASSERT_EQ(editing.size(), 3);
    const qv::ValueDictionary first = editing[0].toDictionary();
    EXPECT_EQ(first.value(Key::level).toString(), "Body Text");
    // While editing, a level refers to the style object itself. The stored form has only the
    // style's name.
    EXPECT_EQ(first.value(Key::defaultStyleRef).object<QVStyle>(), sheet->styleForName("Body_20_Text").get());
    EXPECT_FALSE(first.contains("leftOver"));
    for (const qv::Value& style : first.value(Key::availableStyles).toArray())
        EXPECT_EQ(style.object<QVStyle>()->headerLevel(), 0);
    // The level text comes from the position: entry 1 reads "1", whereas entry 0 reads "Body
    // Text".
    EXPECT_EQ(editing[1].toDictionary().value(Key::level).toString(), "1");
    EXPECT_FALSE(editing[1].toDictionary().contains(Key::defaultStyleRef)) << "its style no longer exists";
    EXPECT_EQ(editor.levelTable()->rowCount(), 3);
    // Column 1 holds the editable name. The pop-up of styles is in column 2.
    EXPECT_EQ(editor.levelTable()->item(1, 1)->text(), "Chapter");

    EXPECT_EQ(closeWith([&] { QTest::mouseClick(editor.closeButton(), Qt::LeftButton); }), QVOutlineEditor::CloseResponse);
    const qv::ValueArray& stored = editor.outlineTemplate();
    ASSERT_EQ(stored.size(), 3);
    // Comparing the whole dictionary also shows that the editing keys, such as the list of
    // available styles, are taken out on closing.
    EXPECT_EQ(stored[1].toDictionary(), (qv::ValueDictionary { { Key::displayName, "Chapter" }, { Key::defaultStyle, "Gone" }, { Key::level, "1" } }))
        << "the missing style keeps its old name";
    EXPECT_EQ(stored[2].toDictionary().value(Key::defaultStyle).toString(), "Heading_20_2");
    EXPECT_EQ(stored[0].toDictionary().keys(), (QStringList { Key::defaultStyle, Key::displayName, Key::level }));
}

TEST_F(OutlineEditor, LevelsComeAndGoAtTheEndOnlyWhereTheSheetHasAStyleOfTheLevel)
{
    editor.setOutlineTemplate({});
    EXPECT_FALSE(editor.removeButton()->isEnabled());
    for (int click = 0; click < 5; ++click)
        QTest::mouseClick(editor.addButton(), Qt::LeftButton);
    // The default sheet has styles of levels 0 to 3: a fifth level has none to offer.
    EXPECT_EQ(displayNames(editor.outlineTemplate()), (QStringList { "Body Text", "Outline Level 1", "Outline Level 2", "Outline Level 3" }));
    const qv::ValueDictionary third = editor.outlineTemplate()[2].toDictionary();
    // The new entry at position 2 gets a style of heading level 2, even though no template named
    // one.
    EXPECT_EQ(third.value(Key::defaultStyle).toString(), "Heading_20_2");
    EXPECT_EQ(third.value(Key::level).toString(), "2");
    ASSERT_TRUE(editor.removeButton()->isEnabled());
    QTest::mouseClick(editor.removeButton(), Qt::LeftButton);
    EXPECT_EQ(displayNames(editor.outlineTemplate()).last(), "Outline Level 2");

    // Ten levels at most.
    for (qint64 headerLevel = 4; headerLevel <= 11; ++headerLevel) {
        // Adds one style for each level from 4 to 11. With 0 to 3 from the default sheet there are
        // enough for twelve levels, so just the limit can stop the loop below.
        qv::Ref<QVStyle> style = qv::make<QVStyle>();
        style->setDisplayName(QStringLiteral("Level %1").arg(headerLevel));
        style->setStyleName(QStringLiteral("Level_20_%1").arg(headerLevel));
        style->setHeaderLevel(headerLevel);
        sheet->addStyle(style);
    }
    // Three levels are left after the removal, so seven clicks reach ten. The count of 12 ends the
    // loop even if the button stays enabled.
    for (int click = 0; click < 12 && editor.addButton()->isEnabled(); ++click)
        QTest::mouseClick(editor.addButton(), Qt::LeftButton);
    EXPECT_EQ(editor.outlineTemplate().size(), QVOutlineEditor::MaximumLevels);
    EXPECT_FALSE(editor.addButton()->isEnabled());
    // Called directly, past the disabled button, to show that the method keeps the limit itself.
    editor.addLevelTemplate();
    EXPECT_EQ(editor.outlineTemplate().size(), QVOutlineEditor::MaximumLevels);
}

TEST_F(OutlineEditor, ANameTypedAndAStylePickedAreWhatCloseStores)
{
    // Added before the template is set, so it is already in the sheet when the rows and their
    // pop-ups are built.
    const qv::Ref<QVStyle> part = addPartStyle();
    editor.setOutlineTemplate({ level("Text", "Body_20_Text"), level("Chapter", "Heading_20_1") });
    QTableWidget& table = *editor.levelTable();
    editor.show();
    QApplication::processEvents();
    // Row 1 is "Chapter" and column 1 its name. Qt's item views create the in-place field as a
    // child of the viewport, which is where the next line looks for it.
    table.editItem(table.item(1, 1));
    auto* field = table.viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(field) << "the name is edited in place";
    // Selects the old name, so that typing replaces "Chapter" and doesn't add to it.
    field->selectAll();
    QTest::keyClicks(field, "Book");
    // Return commits the field. Until then the typed text is only in the line edit.
    QTest::keyClick(field, Qt::Key_Return);
    auto* popUp = qobject_cast<QComboBox*>(table.cellWidget(1, 2));
    ASSERT_TRUE(popUp);
    EXPECT_EQ(popUp->currentText(), "Heading 1");
    const int partRow = popUp->findText("Part");
    ASSERT_GE(partRow, 0) << "the level offers its styles";
    EXPECT_EQ(popUp->findText("Heading 2"), -1) << "and no style of another level";
    popUp->setCurrentIndex(partRow);
    // Qt sends activated only when a person picks an entry, not for setCurrentIndex, so the test
    // emits it to act as the writer's choice.
    emit popUp->activated(partRow);
    // The choice is in the editing template at once, as an object. Its name is written when the
    // sheet closes, as the last check shows.
    EXPECT_EQ(editor.outlineTemplate()[1].toDictionary().value(Key::defaultStyleRef).object<QVStyle>(), part.ptr());

    EXPECT_EQ(closeWith([&] { QTest::keyClick(&editor, Qt::Key_Escape); }), QVOutlineEditor::CloseResponse) << "Escape closes and commits";
    const qv::ValueDictionary stored = editor.outlineTemplate()[1].toDictionary();
    EXPECT_EQ(stored.value(Key::displayName).toString(), "Book");
    EXPECT_EQ(stored.value(Key::defaultStyle).toString(), "Part");
}

} // namespace
