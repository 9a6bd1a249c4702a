// A character sheet whose story data holds what its fields do not expect, in the real project window:
// a literal where a development point or a point's section belongs, a resource as the value of a text
// field, a field list naming a property no vocabulary describes. The sheet opens (after saving, closing
// and opening the project again, as a received project would), such a row takes no typing or takes it as
// plain text, and the rest of the sheet goes on working.

#include "StorySheetWindowSupport.h"

#include "plugins/CharacterController.h"

#include "QVAppKit/editors/sheets/QVPropertyElement.h"
#include "QVAppKit/editors/sheets/QVPropertyListObjectElement.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include <functional>

namespace {

using windowtest::StorySheetWindowFixture;

const QString AgeProperty = QuorvelNamespace + QStringLiteral("age");
const QString NothingProperty = QStringLiteral("urn:x:nothing");

class SheetUnexpectedDataWindowTest : public StorySheetWindowFixture {
protected:
    // A new character whose data `alter` changes, saved, closed and opened again: its sheet, or null.
    CharacterController* reopenedCharacter(const QString& name, const std::function<void(CharacterController&)>& alter, QString& title)
    {
        MainWindowController& window = newActiveProject();
        CharacterController* sheet = newStorySheet<CharacterController>(window, "Character", title);
        EXPECT_TRUE(sheet && sheet->item());
        if (!sheet || !sheet->item())
            return nullptr;
        alter(*sheet);
        MainWindowController* reopened = saveCloseAndReopen(window, name + QStringLiteral(".quorv"));
        EXPECT_TRUE(reopened);
        return reopened ? openRow<CharacterController>(*reopened, title) : nullptr;
    }
    // The rest of the sheet works: a name typed over the shown one retitles the character.
    static void expectTheNameTakesTyping(CharacterController& sheet, const QString& title)
    {
        qv::TextView* view = sheet.firstTextView();
        ASSERT_TRUE(view);
        const qsizetype at = sheetText(sheet).indexOf(title);
        ASSERT_GE(at, 0) << sheetText(sheet).toStdString();
        view->setSelectedRange({ at, title.size() });
        QTest::keyClicks(view, "Wren Alder");
        QCoreApplication::processEvents();
        ASSERT_TRUE(sheet.item());
        EXPECT_EQ(sheet.item()->title(), "Wren Alder");
    }
};

// A character's data changed behind its sheet, each case in a project of its own.
struct DataCase {
    const char* name;
    std::function<void(CharacterController&)> alter;
};

class SheetLiteralDataWindowTest : public SheetUnexpectedDataWindowTest, public ::testing::WithParamInterface<DataCase> { };

TEST_P(SheetLiteralDataWindowTest, ALiteralWhereADevelopmentPointOrItsSectionBelongsStillOpensTheSheet)
{
    QString title;
    CharacterController* sheet = reopenedCharacter(GetParam().name, GetParam().alter, title);
    ASSERT_TRUE(sheet && sheet->item());
    EXPECT_TRUE(sheetText(*sheet).contains("Physical Description")) << sheetText(*sheet).toStdString();
    expectTheNameTakesTyping(*sheet, title);
}

INSTANTIATE_TEST_SUITE_P(Cases, SheetLiteralDataWindowTest,
    ::testing::Values(
        DataCase { "PointIsALiteral", [](CharacterController& sheet) {
                      RDFResource& item = *sheet.item();
                      item.addValue(*item.model()->createLiteral("oops"), QVCharacterPointProperty);
                  } },
        DataCase { "SectionIsALiteral", [](CharacterController& sheet) {
                      qv::RefPtr<RDFResource> point = sheet.addCharacterPoint(nullptr);
                      ASSERT_TRUE(point);
                      point->replaceValue(point->valueForProperty(QVSectionProperty).get(), QVSectionProperty, sheet.item()->model()->createLiteral("not a section").ptr());
                  } }),
    [](const ::testing::TestParamInfo<DataCase>& info) { return std::string(info.param.name); });

TEST_F(SheetUnexpectedDataWindowTest, ARowShowingAResourceRefusesTypingAndAnUndescribedFieldTakesText)
{
    QString title;
    CharacterController* sheet = reopenedCharacter(
        "Rows", [](CharacterController& shown) {
            RDFResource& item = *shown.item();
            // The age names a setting instead of holding text.
            qv::Ref<RDFResource> setting = item.model()->createResource({}, QVSettingClass);
            setting->setTitle("Main Setting");
            item.replaceValue(item.valueForProperty(AgeProperty).get(), AgeProperty, setting.ptr());
            // The field list names a property no vocabulary describes, right after the first row.
            QVPropertyListObjectElement* list = fieldsOf(shown);
            ASSERT_TRUE(list && list->properties());
            EXPECT_TRUE(list->properties()->insertItem(*item.model()->createResource(NothingProperty), 1));
        },
        title);
    ASSERT_TRUE(sheet && sheet->item());
    qv::TextView* view = sheet->firstTextView();
    ASSERT_TRUE(view);

    // Typing into the age, which shows the setting, changes neither the text nor the data.
    QVPropertyElement* age = rowOf(*sheet, AgeProperty);
    ASSERT_TRUE(age);
    const QString before = sheetText(*sheet);
    EXPECT_EQ(before.mid(age->valueRange().location, age->valueRange().length).trimmed(), "Main Setting") << before.toStdString();
    // Inside the shown title, where a text value would take the letter.
    view->setSelectedRange({ age->valueRange().location + 4, 0 });
    QTest::keyClicks(view, "x");
    QCoreApplication::processEvents();
    EXPECT_EQ(sheetText(*sheet), before);
    ASSERT_TRUE(sheet->item()->valueForProperty(AgeProperty));
    EXPECT_TRUE(sheet->item()->valueForProperty(AgeProperty)->isResource());

    // The undescribed field takes what is typed as plain text.
    QVPropertyElement* nothing = rowOf(*sheet, NothingProperty);
    ASSERT_TRUE(nothing);
    view->setSelectedRange({ nothing->editableRange().location, 0 });
    QTest::keyClicks(view, "x");
    QCoreApplication::processEvents();
    ASSERT_TRUE(sheet->item()->valueForProperty(NothingProperty));
    EXPECT_TRUE(sheet->item()->valueForProperty(NothingProperty)->isLiteral());
    EXPECT_EQ(sheet->item()->valueForProperty(NothingProperty)->stringValue(), "x");

    expectTheNameTakesTyping(*sheet, title);
}

} // namespace
