// Property rows of a sheet's property list: labels, literal values written back as typed, resource
// values as linked titles made from typed text, completion by class and prefix.

#include "PropertyListTestSupport.h"
#include "SheetFieldTestSupport.h"
#include "SheetPageTestSupport.h"

#include "QVWP/storage/QVXMLStorage.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVLinkSpan.h"

#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextAttachment.h"
#include "platform/ui/textview/CompletionPopup.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace sheettest;

namespace {

struct ShownList {
    qv::Ref<EditableFieldSheet> sheet;
    QVPropertyListObjectElement* list;

    QVPropertyElement& row(qsizetype index) const { return *list->rows().at(index); }
    QVResourcePropertyElement& resourceRow(qsizetype index) const { return dynamic_cast<QVResourcePropertyElement&>(row(index)); }
    QString value(qsizetype index) const
    {
        const qv::Range editable = row(index).editableRange();
        return sheet->textStorage()->string().mid(editable.location, editable.length);
    }
    void retype(qsizetype index, const QString& text) const { sheet->textStorage()->replaceCharactersInRange(row(index).editableRange(), text); }
};

ShownList showList(PropertyListModel& model, const QStringList& defaults)
{
    qv::Ref<EditableFieldSheet> sheet = parseFields(page(propertyList(QStringLiteral("urn:mara"), defaults)));
    sheet->setController(&model);
    sheet->setDisplayElement(*sheet->body());
    return { sheet, &listOf(*sheet) };
}

QString labelText(const ShownList& shown, qsizetype index)
{
    const qv::Value attachment = shown.sheet->textStorage()->attribute(qv::AttachmentAttributeName, shown.row(index).labelRange().location);
    auto* cell = attachment.object<qv::TextAttachment>() ? dynamic_cast<QVTokenAttachmentCell*>(attachment.object<qv::TextAttachment>()->attachmentCell().get()) : nullptr;
    return cell ? cell->objectValue().string() : QString();
}

} // namespace

// A list of a text field and a characters field: label tokens "%1: " in one column as wide as the widest
// label, a plain row for the text field and a resource row for the characters; a fresh row's label cell
// is 150 points.
TEST(PropertyRows, RowsShowLabelsInOneColumn)
{
    PropertyListModel model;
    model.mara->addValue(*model.model()->createLiteral(QStringLiteral("thirty")), AgeProperty);
    ShownList shown = showList(model, { AgeProperty, AlliesProperty, HomeProperty });
    ASSERT_EQ(shown.list->rows().size(), 3);
    EXPECT_EQ(shown.row(0).className(), QStringLiteral("QVPropertyElement"));
    EXPECT_EQ(shown.row(1).className(), QStringLiteral("QVResourcePropertyElement"));
    EXPECT_EQ(labelText(shown, 0), QStringLiteral("Age: "));
    EXPECT_EQ(labelText(shown, 2), QStringLiteral("Home of the character: "));
    EXPECT_EQ(shown.value(0), QStringLiteral("thirty"));
    double widest = 0;
    for (const auto& row : shown.list->rows())
        widest = std::max(widest, row->labelWidth());
    EXPECT_GT(shown.row(2).labelWidth(), shown.row(0).labelWidth());
    for (const auto& row : shown.list->rows()) {
        EXPECT_EQ(row->labelCell()->contentWidth().value, widest);
        EXPECT_EQ(row->defaultLabelCellWidth(), widest);
    }
    EXPECT_EQ(qv::make<QVPropertyElement>(QStringLiteral("property"), XHTMLNamespace)->defaultLabelCellWidth(), 150.0);
    EXPECT_EQ(shown.row(1).rowIndex(), 1);
}

// Typing into a plain row writes one plain literal, replacing only the last value; deleting every
// character removes it; an edit in the label logs and writes nothing.
TEST(PropertyRows, TypedTextIsWrittenBackAsTheLastValue)
{
    const struct {
        const char* name;
        QStringList before;
        QString typed;
        QStringList after;
    } cases[] = {
        { "first value", {}, QStringLiteral("forty"), { QStringLiteral("forty") } },
        { "replaces the last", { QStringLiteral("one"), QStringLiteral("two") }, QStringLiteral("three"), { QStringLiteral("one"), QStringLiteral("three") } },
        { "emptied", { QStringLiteral("one") }, QString(), {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PropertyListModel model;
        for (const QString& value : c.before)
            model.mara->addValue(*model.model()->createLiteral(value), AgeProperty);
        ShownList shown = showList(model, { AgeProperty });
        shown.retype(0, c.typed);
        QStringList now;
        for (const auto& value : model.mara->valuesForProperty(AgeProperty))
            now.append(value->stringValue());
        EXPECT_EQ(now, c.after);
        EXPECT_EQ(shown.value(0), c.typed);
    }

    PropertyListModel model;
    ShownList shown = showList(model, { AgeProperty });
    const qint64 before = shown.row(0).range().length;
    QTest::ignoreMessage(QtWarningMsg, "Huh? Editing in non-editable part of the row");
    shown.sheet->textStorage()->replaceCharactersInRange({ shown.row(0).labelRange().location + 1, 0 }, QStringLiteral("x"));
    EXPECT_TRUE(model.mara->valuesForProperty(AgeProperty).isEmpty());
    EXPECT_EQ(shown.row(0).range().length, before + 1);
}

// A caret only in the value (not after the row's newline); edits only in the editable range.
TEST(PropertyRows, SelectionAndEditFilters)
{
    PropertyListModel model;
    model.mara->addValue(*model.model()->createLiteral(QStringLiteral("ten")), AgeProperty);
    ShownList shown = showList(model, { AgeProperty });
    QVPropertyElement& row = shown.row(0);
    const qv::Range value = row.valueRange();
    EXPECT_TRUE(row.filteredRangesForSelection({ value.location + 3, 0 }).has_value());
    EXPECT_FALSE(row.filteredRangesForSelection({ value.end(), 0 }).has_value());
    EXPECT_FALSE(row.filteredRangesForSelection({ row.labelRange().location, 0 }).has_value());
    EXPECT_EQ(row.filteredRangesForUserTextChange({ row.range().location, row.range().length }), (std::vector<qv::Range> { row.editableRange() }));
    EXPECT_TRUE(row.filteredRangesForUserTextChange({ row.labelRange().location, 0 }).empty());
    SheetCommandRecorder target;
    EXPECT_FALSE(row.shouldChangeTextInRange({ row.labelRange().location, 1 }, QStringLiteral("x"), target));
    EXPECT_TRUE(row.shouldChangeTextInRange({ row.editableRange().end(), 0 }, QStringLiteral("x"), target));
}

// A model change elsewhere rebuilds the row at once; while a text area is being edited, on the next
// run-loop turn.
TEST(PropertyRows, ModelChangesRefreshTheRowAfterATextAreaEdit)
{
    PropertyListModel model;
    ShownList shown = showList(model, { AgeProperty });
    model.mara->addValue(*model.model()->createLiteral(QStringLiteral("young")), AgeProperty);
    EXPECT_EQ(shown.value(0), QStringLiteral("young"));

    shown.sheet->beginTextAreaEditing();
    model.mara->replaceValue(model.mara->valueForProperty(AgeProperty).get(), AgeProperty, model.model()->createLiteral(QStringLiteral("old")).ptr());
    shown.sheet->endTextAreaEditing();
    EXPECT_EQ(shown.value(0), QStringLiteral("young"));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.value(0), QStringLiteral("old"));
}

// Resource values show their titles as links, "Untitled" without a title, in model order.
TEST(ResourcePropertyRows, ValuesAreLinkedTitles)
{
    PropertyListModel model;
    qv::Ref<RDFResource> nameless = model.item(QStringLiteral("urn:nameless"), QVCharacterClass, QString());
    model.mara->addValue(*model.tobin, AlliesProperty);
    model.mara->addValue(*nameless, AlliesProperty);
    ShownList shown = showList(model, { AlliesProperty });
    EXPECT_EQ(shown.value(0), QStringLiteral("Tobin, Untitled"));
    const qint64 untitled = shown.row(0).editableRange().location + 7;
    EXPECT_EQ(shown.sheet->textStorage()->attribute(qv::LinkAttributeName, untitled).toString(), QStringLiteral("urn:nameless"));
    auto* span = shown.sheet->textStorage()->attribute(QVTextSpanAttributeName, untitled).object<QVLinkSpan>();
    ASSERT_NE(span, nullptr);
    EXPECT_FALSE(span->isEditable());
    // A new title shows at once.
    nameless->setTitle(QStringLiteral("Wren"));
    EXPECT_EQ(shown.value(0), QStringLiteral("Tobin, Wren"));
}

// An existing title and "," links the first at the comma; leaving makes a new character for the second
// title; repeated titles give one value; a title of another class is not taken.
TEST(ResourcePropertyRows, TypedTitlesBecomeValues)
{
    PropertyListModel model;
    ShownList shown = showList(model, { AlliesProperty, AgeProperty });
    QVResourcePropertyElement& row = shown.resourceRow(0);
    SheetCommandRecorder target;
    shown.retype(0, QStringLiteral("Tolan"));
    // The comma arrives through the view: asked first, then applied.
    const qv::Range end { row.editableRange().end(), 0 };
    ASSERT_TRUE(row.shouldChangeTextInRange(end, QStringLiteral(","), target));
    shown.sheet->textStorage()->replaceCharactersInRange(end, QStringLiteral(","));
    EXPECT_EQ(model.titles(AlliesProperty), QStringList { QStringLiteral("Tolan") });
    EXPECT_EQ(shown.sheet->textStorage()->attribute(qv::LinkAttributeName, row.editableRange().location).toString(), QStringLiteral("urn:tolan"));
    shown.sheet->textStorage()->replaceCharactersInRange({ row.editableRange().end(), 0 }, QStringLiteral(" Wren, Tolan, Tobin"));
    EXPECT_TRUE(row.needsValidation());
    EXPECT_TRUE(row.doCommand(QStringLiteral("insertNewline:"), target));
    EXPECT_EQ(model.titles(AlliesProperty), (QStringList { QStringLiteral("Tolan"), QStringLiteral("Wren"), QStringLiteral("Tobin") }));
    EXPECT_EQ(model.made, QStringList { QVCharacterClass });
    EXPECT_EQ(model.mara->valuesForProperty(AlliesProperty).at(2).ptr(), model.tobin.get());
    EXPECT_EQ(shown.value(0), QStringLiteral("Tolan, Wren, Tobin"));

    // Only commas and spaces: no values.
    shown.retype(0, QStringLiteral(" , ,"));
    row.endEditing();
    EXPECT_TRUE(model.titles(AlliesProperty).isEmpty());

    // Nothing can be made: the piece is dropped.
    model.canMake = false;
    shown.retype(0, QStringLiteral("Nobody"));
    row.endEditing();
    EXPECT_TRUE(model.titles(AlliesProperty).isEmpty());
    EXPECT_EQ(shown.value(0), QString());
}

// Completion: items of the range class with exactly the prefix, sorted, without current values.
TEST(ResourcePropertyRows, CompletionByClassAndPrefix)
{
    PropertyListModel model;
    model.item(QStringLiteral("urn:lower"), QVCharacterClass, QStringLiteral("tobias"));
    model.item(QStringLiteral("urn:toby"), QVCharacterClass, QStringLiteral("Toby"));
    model.item(QStringLiteral("urn:toby2"), QVCharacterClass, QStringLiteral("Toby"));
    model.mara->addValue(*model.tolan, AlliesProperty);
    ShownList shown = showList(model, { AlliesProperty });
    QVResourcePropertyElement& row = shown.resourceRow(0);
    const QMap<QString, qv::Ref<RDFResource>> completions = row.completionsForPartialWord(QStringLiteral("To"));
    EXPECT_EQ(completions.keys(), (QStringList { QStringLiteral("Tobin"), QStringLiteral("Toby") }));
    EXPECT_TRUE(row.completionsForPartialWord(QStringLiteral("x")).isEmpty());
}

// On the sheet page: typing an existing character's title, a comma and a new title into the allies row,
// then Tab: two linked tokens, one new character, and the caret in the next row.
TEST(ResourcePropertyRows, TypingTitlesOnTheSheetPage)
{
    PropertyListModel model;
    SheetPage page = showSheetPage(sheettest::page(propertyList(QStringLiteral("urn:mara"), { AlliesProperty, AgeProperty })), &model);
    page.controller->scrollView()->show();
    page.view->setFocus();
    QApplication::processEvents();
    QVPropertyListObjectElement& list = listOf(*page.sheet);
    page.view->setSelectedRange({ list.rows().at(0)->editableRange().location, 0 });
    QTest::keyClicks(page.view, QStringLiteral("Tobin, Wren"));
    QApplication::processEvents();
    EXPECT_EQ(model.titles(AlliesProperty), QStringList { QStringLiteral("Tobin") });
    EXPECT_TRUE(model.made.isEmpty());
    QTest::keyClick(page.view, Qt::Key_Tab);
    QApplication::processEvents();

    EXPECT_EQ(model.titles(AlliesProperty), (QStringList { QStringLiteral("Tobin"), QStringLiteral("Wren") }));
    EXPECT_EQ(model.made, QStringList { QVCharacterClass });
    QVPropertyElement& allies = *list.rows().at(0);
    const qv::Range value = allies.editableRange();
    EXPECT_EQ(page.text().mid(value.location, value.length), QStringLiteral("Tobin, Wren"));
    EXPECT_EQ(page.sheet->textStorage()->attribute(qv::LinkAttributeName, value.location).toString(), QStringLiteral("urn:tobin"));
    EXPECT_EQ(page.sheet->textStorage()->attribute(qv::LinkAttributeName, value.location + 7).toString(), model.mara->valuesForProperty(AlliesProperty).at(1)->stringValue());
    EXPECT_EQ(page.view->selectedRange(), list.rows().at(1)->editableRange());
    saveScreenshotIfAsked(page, QStringLiteral("-rows"));

    // Undo takes back the new character and its link; the typed text stays until its own undo, which
    // also takes back the first link.
    const qint64 subjects = model.model()->subjects().size();
    page.view->undoManager()->undo();
    QApplication::processEvents();
    EXPECT_EQ(model.titles(AlliesProperty), QStringList { QStringLiteral("Tobin") });
    EXPECT_EQ(model.model()->subjects().size(), subjects - 1) << "the new character is gone";
    const qv::Range typed = list.rows().at(0)->editableRange();
    EXPECT_EQ(page.text().mid(typed.location, typed.length), QStringLiteral("Tobin, Wren"));
    EXPECT_EQ(page.sheet->textStorage()->attribute(qv::LinkAttributeName, typed.location).toString(), QStringLiteral("urn:tobin"));
    EXPECT_TRUE(page.sheet->textStorage()->attribute(qv::LinkAttributeName, typed.location + 7).isNull());
    EXPECT_TRUE(page.sheet->textStorage()->attribute(QVTextSpanAttributeName, typed.location + 7).isNull());

    while (page.view->undoManager()->canUndo())
        page.view->undoManager()->undo();
    QApplication::processEvents();
    EXPECT_TRUE(model.titles(AlliesProperty).isEmpty());
    const qv::Range emptied = list.rows().at(0)->editableRange();
    EXPECT_EQ(emptied.length, 0) << page.text().toStdString();
    EXPECT_EQ(page.sheet->body()->range().length, page.text().size());
}

// On the sheet page, completion after the pause lists the row's candidates (items of its class with the
// typed prefix, not the words of the page), and Return takes the chosen one.
TEST(ResourcePropertyRows, CompletionOnTheSheetPageListsTheRowsCandidates)
{
    PropertyListModel model;
    SheetPage page = showSheetPage(sheettest::page(propertyList(QStringLiteral("urn:mara"), { AlliesProperty, AgeProperty })), &model);
    page.controller->scrollView()->show();
    page.view->setFocus();
    QApplication::processEvents();
    QVPropertyListObjectElement& list = listOf(*page.sheet);
    page.view->setSelectedRange({ list.rows().at(0)->editableRange().location, 0 });
    QTest::keyClicks(page.view, QStringLiteral("To"));
    const qint64 caret = page.view->selectedRange().location;
    ASSERT_FALSE(model.completionIndexes.isEmpty());
    EXPECT_EQ(model.completionIndexes.last(), caret) << "the row asks for completion where typing stopped";
    // The page's own timer, as the row starts it through the page.
    page.controller->startCompletionTimerAtIndex(caret);
    QSignalSpy fired(page.controller->completionTimer(), &QTimer::timeout);
    ASSERT_TRUE(fired.wait(5000));
    QApplication::processEvents();
    qv::CompletionPopup* popup = page.view->completionPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->words(), (QStringList { QStringLiteral("Tobin"), QStringLiteral("Tolan") }));
    QTest::keyClick(page.view, Qt::Key_Return);
    QApplication::processEvents();
    const qv::Range value = list.rows().at(0)->editableRange();
    EXPECT_EQ(page.text().mid(value.location, value.length), QStringLiteral("Tobin"));
}

// Deleting or typing over a selection on the sheet page changes only the value part of one row: a
// selection from one row's value into the next row's changes nothing, one from a label into its value
// changes the value's part.
TEST(PropertyRows, EditsOverASelectionReachingBeyondAValueChangeOnlyTheValue)
{
    struct Case {
        const char* name;
        int fromRow;
        qint64 fromOffset; // from the row's value start (negative: into its label)
        int toRow;
        qint64 toOffset;
        QString typed; // empty: Delete Backward
        QStringList values;
    };
    const QStringList untouched { QStringLiteral("Tobin"), QStringLiteral("Tobin, Tolan"), QStringLiteral("31") };
    const QList<Case> cases {
        { "across two rows", 0, 0, 1, 4, {}, untouched },
        { "typed across two rows", 0, 2, 2, 1, QStringLiteral("x"), untouched },
        { "label into value", 2, -2, 2, 1, {}, { QStringLiteral("Tobin"), QStringLiteral("Tobin, Tolan"), QStringLiteral("1") } },
        { "typed in value", 2, 0, 2, 1, QStringLiteral("4"), { QStringLiteral("Tobin"), QStringLiteral("Tobin, Tolan"), QStringLiteral("41") } },
        { "typed over label into value", 2, -2, 2, 1, QStringLiteral("4"), { QStringLiteral("Tobin"), QStringLiteral("Tobin, Tolan"), QStringLiteral("41") } },
    };
    for (const Case& edit : cases) {
        SCOPED_TRACE(edit.name);
        PropertyListModel model;
        RDFResource& mara = *model.mara;
        mara.addValue(*model.model()->findResource(QStringLiteral("urn:tobin-place")), HomeProperty);
        mara.addValue(*model.tobin, AlliesProperty);
        mara.addValue(*model.tolan, AlliesProperty);
        mara.addValue(*model.model()->createLiteral(QStringLiteral("31")), AgeProperty);
        SheetPage page = showSheetPage(sheettest::page(propertyList(mara.stringValue(), { HomeProperty, AlliesProperty, AgeProperty })), &model);
        page.controller->scrollView()->show();
        page.view->setFocus();
        QApplication::processEvents();
        QVPropertyListObjectElement& list = listOf(*page.sheet);
        const qint64 from = list.rows().at(edit.fromRow)->editableRange().location + edit.fromOffset;
        const qint64 to = list.rows().at(edit.toRow)->editableRange().location + edit.toOffset;
        page.view->setSelectedRange({ from, to - from });
        QApplication::processEvents();
        if (edit.typed.isEmpty())
            page.view->doCommandBySelector(QStringLiteral("deleteBackward:"));
        else
            page.view->insertText(edit.typed, page.view->rangeForUserTextChange());
        QApplication::processEvents();

        QStringList values;
        for (const auto& row : list.rows())
            values.append(page.text().mid(row->editableRange().location, row->editableRange().length));
        EXPECT_EQ(values, edit.values);
        EXPECT_EQ(page.sheet->body()->range().length, page.text().size());
        EXPECT_EQ(mara.valueForProperty(AgeProperty)->stringValue(), edit.values.at(2));
        EXPECT_EQ(model.titles(AlliesProperty), (QStringList { QStringLiteral("Tobin"), QStringLiteral("Tolan") }));
    }
}

// Leaving a characters row validates it, whether by Tab or by selecting elsewhere; undo takes the new
// character and its link back and redo brings the same character back as the value, under its own URI.
TEST(ResourcePropertyRows, UndoAndRedoOfLeavingARowGiveBackTheSameNewItem)
{
    for (const bool byTab : { true, false }) {
        SCOPED_TRACE(byTab ? "Tab" : "selection");
        PropertyListModel model;
        SheetPage page = showSheetPage(sheettest::page(propertyList(QStringLiteral("urn:mara"), { AlliesProperty, AgeProperty })), &model);
        page.controller->scrollView()->show();
        page.view->setFocus();
        QApplication::processEvents();
        QVPropertyListObjectElement& list = listOf(*page.sheet);
        page.view->setSelectedRange({ list.rows().at(0)->editableRange().location, 0 });
        QTest::keyClicks(page.view, QStringLiteral("Wren"));
        QApplication::processEvents();
        if (byTab)
            QTest::keyClick(page.view, Qt::Key_Tab);
        else
            page.view->setSelectedRange({ list.rows().at(1)->editableRange().location, 0 });
        QApplication::processEvents();
        ASSERT_EQ(model.titles(AlliesProperty), QStringList { QStringLiteral("Wren") });
        const QString wren = model.mara->valuesForProperty(AlliesProperty).at(0)->stringValue();
        const qint64 subjects = model.model()->subjects().size();

        qv::UndoManager& undo = *page.view->undoManager();
        undo.undo();
        QApplication::processEvents();
        EXPECT_TRUE(model.titles(AlliesProperty).isEmpty());
        EXPECT_FALSE(model.model()->findResource(wren) && model.model()->findResource(wren)->title() == QStringLiteral("Wren")) << "the new character is gone";
        ASSERT_TRUE(undo.canRedo());
        undo.redo();
        QApplication::processEvents();
        ASSERT_EQ(model.titles(AlliesProperty), QStringList { QStringLiteral("Wren") });
        EXPECT_EQ(model.mara->valuesForProperty(AlliesProperty).at(0)->stringValue(), wren);
        EXPECT_EQ(model.model()->subjects().size(), subjects);
        const qv::Range value = list.rows().at(0)->editableRange();
        EXPECT_EQ(page.sheet->textStorage()->attribute(qv::LinkAttributeName, value.location).toString(), wren);
        EXPECT_EQ(page.sheet->body()->range().length, page.text().size());
    }
}

// A characters row whose typed title waits to be linked (its link was undone) is linked only when the user
// leaves it: an undo or a redo elsewhere that moves the selection out of the row gives back exactly the
// state it recorded, and the model keeps the row's values until the user leaves the row.
TEST(ResourcePropertyRows, AnUndoOrRedoMovingTheSelectionOutOfARowDoesNotLinkItsTypedTitles)
{
    for (const bool byRedo : { false, true }) {
        SCOPED_TRACE(byRedo ? "redo" : "undo");
        PropertyListModel model;
        model.mara->addValue(*model.tobin, AlliesProperty);
        model.mara->addValue(*model.model()->createLiteral(QStringLiteral("31")), AgeProperty);
        SheetPage page = showSheetPage(sheettest::page(propertyList(QStringLiteral("urn:mara"), { AlliesProperty, AgeProperty })), &model);
        page.controller->scrollView()->show();
        page.view->setFocus();
        QApplication::processEvents();
        QVPropertyListObjectElement& list = listOf(*page.sheet);
        const auto select = [&](int row, bool atEnd) {
            const qv::Range value = list.rows().at(row)->editableRange();
            page.view->setSelectedRange({ atEnd ? value.end() : value.location, 0 });
            QApplication::processEvents();
        };
        qv::UndoManager& undo = *page.view->undoManager();

        // ", Wren" typed and linked by leaving the row, then the link undone: the title waits.
        select(0, true);
        QTest::keyClicks(page.view, QStringLiteral(", Wren"));
        QApplication::processEvents();
        select(1, true);
        ASSERT_EQ(model.titles(AlliesProperty), (QStringList { QStringLiteral("Tobin"), QStringLiteral("Wren") }));
        undo.undo();
        QApplication::processEvents();
        ASSERT_EQ(model.titles(AlliesProperty), QStringList { QStringLiteral("Tobin") });
        // Typing in the age row, with the selection then back in the characters row.
        QTest::keyClicks(page.view, QStringLiteral("4"));
        QApplication::processEvents();
        ASSERT_EQ(model.mara->valueForProperty(AgeProperty)->stringValue(), QStringLiteral("314"));
        if (byRedo) {
            undo.undo();
            QApplication::processEvents();
        }
        select(0, false);
        const QString rowText = page.text().mid(list.rows().at(0)->editableRange().location, list.rows().at(0)->editableRange().length);
        EXPECT_EQ(rowText, QStringLiteral("Tobin, Wren"));

        // The undo (or redo) of the age typing puts the selection in the age row.
        if (byRedo)
            undo.redo();
        else
            undo.undo();
        QApplication::processEvents();
        EXPECT_EQ(model.mara->valueForProperty(AgeProperty)->stringValue(), byRedo ? QStringLiteral("314") : QStringLiteral("31"));
        EXPECT_EQ(model.titles(AlliesProperty), QStringList { QStringLiteral("Tobin") }) << "nothing linked by the undo or redo";
        // Back and forth gives the same state.
        const QString after = page.text();
        if (byRedo) {
            undo.undo();
            QApplication::processEvents();
            undo.redo();
        } else {
            undo.redo();
            QApplication::processEvents();
            undo.undo();
        }
        QApplication::processEvents();
        EXPECT_EQ(page.text(), after);
        EXPECT_EQ(model.titles(AlliesProperty), QStringList { QStringLiteral("Tobin") });

        // The user going through the row and leaving it links the waiting title.
        select(0, false);
        select(1, false);
        EXPECT_EQ(model.titles(AlliesProperty), (QStringList { QStringLiteral("Tobin"), QStringLiteral("Wren") }));
        EXPECT_EQ(page.sheet->body()->range().length, page.text().size());
    }
}
