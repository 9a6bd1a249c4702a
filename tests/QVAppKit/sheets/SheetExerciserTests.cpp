// The random editing exerciser over a character sheet: typing, Return, Tab, deleting, tokens typed over
// and deleted, undo and redo in the name, the summary and the property list. After every undo each field
// shows its property's value, and redo and undo again give back the text and the model exactly.

#include "PropertyListTestSupport.h"
#include "SheetPageTestSupport.h"

#include "QVAppKit/editor/exerciser/ExerciserTestSupport.h"

#include "QVAppKit/editors/sheets/QVTextAreaObjectElement.h"

#include "QVRDF/RDFStatement.h"

using namespace sheettest;

namespace {

QString textField(const QString& identifier, const QString& classID, const QString& property)
{
    return QStringLiteral("<object id='%1' type='application/x-quorvel-control' classid='%2'>"
                          "<param name='resource' value='urn:mara'/><param name='property' value='%3'/>Nothing yet</object>")
        .arg(identifier, classID, property);
}

// Every statement of the model, one a line, sorted.
QString modelStatements(RDFModel& model)
{
    QStringList lines;
    for (const qv::Ref<RDFResource>& subject : model.subjects()) {
        for (const RDFStatement& statement : subject->statements())
            lines.append(statement.subject->stringValue() + QLatin1Char(' ') + statement.predicate + QLatin1Char(' ') + statement.object->stringValue());
    }
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}

// What a text field or area shows against its property's value (its own text when the value is absent).
QString fieldDiffers(QVXMLStorageDocument& sheet, const QString& identifier)
{
    auto* field = dynamic_cast<QVTextAreaObjectElement*>(&element(sheet, identifier));
    if (!field)
        return identifier + QStringLiteral(" is not a text area");
    const QString shown = sheet.textStorage()->string().mid(field->editableRange().location, field->editableRange().length);
    const qv::RefPtr<RDFItem> value = field->resource() ? field->resource()->valueForProperty(field->propertyURI()) : nullptr;
    const QString expected = value ? value->stringValue() : field->defaultContent()->string();
    if (shown == expected)
        return {};
    return QStringLiteral("%1 shows \"%2\", its value is \"%3\"").arg(identifier, shown, expected);
}

} // namespace

TEST(SheetExerciser, ASeededRunKeepsTheFieldsAndTheModelTogetherThroughUndo)
{
    PropertyListModel model;
    RDFResource& mara = *model.mara;
    mara.addValue(*model.model()->findResource(QStringLiteral("urn:tobin-place")), HomeProperty);
    mara.addValue(*model.tobin, AlliesProperty);
    mara.addValue(*model.tolan, AlliesProperty);
    mara.addValue(*model.model()->createLiteral(QStringLiteral("31")), AgeProperty);
    const QString body = QStringLiteral("<p>Name</p>") + textField(QStringLiteral("name"), QStringLiteral("text-field"), QVTitleProperty)
        + QStringLiteral("<p>Summary</p>") + textField(QStringLiteral("summary"), QStringLiteral("text-area"), QVSummaryProperty)
        + propertyList(mara.stringValue(), { HomeProperty, AlliesProperty, AgeProperty });
    SheetPage page = showSheetPage(sheettest::page(body), &model);
    page.controller->scrollView()->show();
    page.view->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(page.text().contains(QStringLiteral("Mara"))) << page.text().toStdString();
    ASSERT_TRUE(page.text().contains(QChar(0xfffc))) << "the links show as tokens";

    const auto snapshot = [&] { return page.text() + QStringLiteral("\n--\n") + modelStatements(*model.model()); };
    const auto consistent = [&] {
        QStringList differs;
        for (const QString& identifier : { QStringLiteral("name"), QStringLiteral("summary") }) {
            if (const QString differ = fieldDiffers(*page.sheet, identifier); !differ.isEmpty())
                differs.append(differ);
        }
        if (page.sheet->body()->range().length != page.text().size())
            differs.append(QStringLiteral("the body covers %1 of %2 characters").arg(page.sheet->body()->range().length).arg(page.text().size()));
        return differs.join(QStringLiteral("; "));
    };
    exercisertest::exercise(*page.view, { 1906, snapshot, consistent, [&] { page.controller->stopCompletionTimer(); } });
}
