// A sheet field's prompt in the real project window: the prompt of an empty field looks unlike a value,
// a click into it and typing replace it with exactly what was typed, Undo brings it back, the edit makes
// Quit ask, the value is what the project keeps after File ▸ Save and opening it again, and emptying the
// field takes the value away and shows the prompt again.

#include "StorySheetWindowSupport.h"

#include "plugins/CharacterController.h"

#include "QVAppKit/editors/sheets/QVTextAreaObjectElement.h"

#include "QVRDF/RDFConstants.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"

namespace {

using windowtest::StorySheetWindowFixture;

const QString Prompt = QStringLiteral("Who is this person, what do they want, and what stands in their way?");
const QString Typed = QStringLiteral("She keeps the light.");

class SheetPromptWindowTest : public StorySheetWindowFixture {
protected:
    static QVTextAreaObjectElement* descriptionOf(CharacterController& sheet)
    {
        return dynamic_cast<QVTextAreaObjectElement*>(elementWithId(sheet, QStringLiteral("description")));
    }
    // What the field shows now.
    static QString shownIn(CharacterController& sheet)
    {
        QVTextAreaObjectElement* field = descriptionOf(sheet);
        return field ? sheetText(sheet).mid(field->editableRange().location, field->editableRange().length) : QStringLiteral("(no field)");
    }
    static qv::ValueDictionary lookAt(CharacterController& sheet, qint64 index) { return sheet.xmlDocument()->textStorage()->attributesAtIndex(index); }
    static QColor colourOf(const qv::ValueDictionary& look) { return qv::qColorOfValue(look.value(qv::ForegroundColorAttributeName)); }
    static bool markedAsPrompt(const qv::ValueDictionary& look) { return look.value(QVXMLStorageElement::DefaultTextAttributeName).toBool(); }
    static QString storedSummary(RDFResource& character)
    {
        const qv::RefPtr<RDFItem> value = character.valueForProperty(QVSummaryProperty);
        return value ? value->stringValue() : QStringLiteral("(no statement)");
    }
};

TEST_F(SheetPromptWindowTest, TypingIntoAPromptReplacesItAndKeepsExactlyWhatWasTyped)
{
    MainWindowController& window = newActiveProject();
    QString title;
    CharacterController* sheet = newStorySheet<CharacterController>(window, "Character", title);
    ASSERT_TRUE(sheet && sheet->item());
    const qv::Ref<RDFResource> character(*sheet->item());
    QVTextAreaObjectElement* field = descriptionOf(*sheet);
    ASSERT_TRUE(field);
    ASSERT_EQ(shownIn(*sheet), Prompt);
    const qv::Range prompt = field->editableRange();

    // The prompt is marked as default text and drawn lighter than the sheet's values (the name).
    const qv::ValueDictionary promptLook = lookAt(*sheet, prompt.location + 10);
    EXPECT_TRUE(markedAsPrompt(promptLook));
    const QColor grey = colourOf(promptLook);
    const QColor name = colourOf(lookAt(*sheet, sheetText(*sheet).indexOf(title)));
    EXPECT_GT(grey.lightness(), name.lightness() + 40) << grey.name().toStdString() << " vs " << name.name().toStdString();

    // A click into the middle of the prompt leaves a caret there; the first key replaces the prompt.
    qv::TextView* view = textViewOfPane(window.currentEditor());
    ASSERT_TRUE(view);
    ASSERT_TRUE(clickSheet(*sheet, prompt.location + 20, Qt::LeftButton));
    QCoreApplication::processEvents();
    ASSERT_EQ(view->selectedRange().length, 0);
    ASSERT_GT(view->selectedRange().location, prompt.location);
    ASSERT_LT(view->selectedRange().location, prompt.end());
    QTest::keyClicks(view, Typed);
    QCoreApplication::processEvents();
    EXPECT_EQ(storedSummary(character), Typed);
    EXPECT_EQ(character->valueForKey("summary").toString(), Typed) << "what the outline and the cards show";
    EXPECT_EQ(shownIn(*sheet), Typed);
    const qv::ValueDictionary typedLook = lookAt(*sheet, field->editableRange().location + 2);
    EXPECT_FALSE(markedAsPrompt(typedLook));
    EXPECT_EQ(colourOf(typedLook), name) << "typed text looks like a value";

    // Edit ▸ Undo brings the prompt back and takes the value away; Redo types it again.
    chooseMenuItem(window, "undo");
    EXPECT_EQ(shownIn(*sheet), Prompt);
    EXPECT_TRUE(markedAsPrompt(lookAt(*sheet, field->editableRange().location)));
    EXPECT_FALSE(character->valueForProperty(QVSummaryProperty));
    chooseMenuItem(window, "redo");
    EXPECT_EQ(shownIn(*sheet), Typed);
    EXPECT_EQ(storedSummary(character), Typed);

    // Quit asks to save the edited project (Cancel keeps it open).
    std::optional<bool> closed;
    ProjectWindows::closeAll([&](bool done) { closed = done; });
    answerAlert(window.window(), "Cancel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.has_value(); }, 2000));
    EXPECT_FALSE(*closed);
    ASSERT_EQ(ProjectWindows::windows(), QList<MainWindowController*> { &window });

    // Saved, closed and opened again: exactly what was typed, shown as a value.
    MainWindowController* reopened = saveCloseAndReopenFromRecent(window, "Prompts");
    ASSERT_TRUE(reopened);
    CharacterController* again = openRow<CharacterController>(*reopened, title);
    ASSERT_TRUE(again && again->item());
    EXPECT_EQ(storedSummary(*again->item()), Typed);
    EXPECT_EQ(shownIn(*again), Typed);
    ASSERT_TRUE(descriptionOf(*again));
    EXPECT_FALSE(markedAsPrompt(lookAt(*again, descriptionOf(*again)->editableRange().location)));

    // Emptied, the field holds no value and shows its prompt again, which the next key replaces.
    qv::TextView* reopenedView = textViewOfPane(reopened->currentEditor());
    ASSERT_TRUE(reopenedView);
    reopened->window()->activateWindow();
    ASSERT_TRUE(clickSheet(*again, descriptionOf(*again)->editableRange().location + 2, Qt::LeftButton));
    QCoreApplication::processEvents();
    reopenedView->setSelectedRange(descriptionOf(*again)->editableRange());
    QTest::keyClick(reopenedView, Qt::Key_Backspace);
    QCoreApplication::processEvents();
    EXPECT_FALSE(again->item()->valueForProperty(QVSummaryProperty));
    EXPECT_EQ(shownIn(*again), Prompt);
    EXPECT_TRUE(markedAsPrompt(lookAt(*again, descriptionOf(*again)->editableRange().location)));
    QTest::keyClicks(reopenedView, "Again");
    QCoreApplication::processEvents();
    EXPECT_EQ(storedSummary(*again->item()), "Again");
    EXPECT_EQ(shownIn(*again), "Again");
}

} // namespace
