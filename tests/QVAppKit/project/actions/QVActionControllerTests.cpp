/*
 * Checks how an edit tool gets its input from a text view, at once or after a sheet with options.
 * UpperCaseTool records each input and changes the storage it finds there, so a test can compare
 * what was passed with what became of the text. Editor supplies a shown window with a text view
 * and a delegate for the document attributes, and QVEditToolHost::editToolAction starts the runs.
 * The last test works on QVActionController alone and checks how its window follows the size of a
 * new view.
 */
#include "ActionsTestInput.h"
#include "QVAppKit/editors/actions/QVActionController.h"
#include "QVAppKit/editors/actions/QVEditToolHost.h"

#include "QVWP/actions/QVAction.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/text/TextStorage.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/textview/TextView.h"
#include "platform/ui/textview/TextViewDelegate.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using actionstest::click;
using actionstest::pressKey;

namespace {

// An edit tool that records each run's input and upper-cases the range it is given (or the whole text).
class UpperCaseTool : public QVAction {
public:
    // Without options no widget is made and view() returns null. That is the difference the tests
    // build on: null means a run at once, a widget means a sheet first.
    explicit UpperCaseTool(bool withOptions)
        : QVAction(makeBundle())
    {
        if (withOptions) {
            m_view = std::make_unique<QWidget>();
            auto* layout = new QVBoxLayout(m_view.get());
            layout->addWidget(new QLabel(QStringLiteral("Change the selected text to capitals.")));
            m_view->resize(290, 160);
        }
    }

    static qv::Ref<QVActionBundle> makeBundle()
    {
        auto bundle = qv::make<QVActionBundle>();
        bundle->bundleIdentifier = QStringLiteral("com.example.UpperCase");
        bundle->name = QStringLiteral("Upper Case");
        return bundle;
    }

    // Expects a list whose first element is the input dictionary. With no range in it the target
    // is the whole text, {0, 13} for "one two three"; with {4, 3} only "two" is replaced by "TWO".
    // The result is a null value inside a filled optional, which is not the same as an empty
    // optional.
    std::optional<qv::Value> runWithInput(const qv::Value& input, qv::Error*) override
    {
        inputs.append(input.toArray().first().toDictionary());
        auto* storage = inputs.last().value(QVActionTextStorageKey).object<qv::TextStorage>();
        const qv::Value range = inputs.last().value(QVActionRangeKey);
        const qv::Range target = range.isNull() ? qv::Range { 0, storage->length() } : range.toRange();
        storage->replaceCharactersInRange(target, storage->string().mid(target.location, target.length).toUpper());
        return qv::Value();
    }

    QWidget* view() override { return m_view.get(); }
    // The cast leaves host null when the object is of another class or null, so the sheet test
    // asserts host before using it.
    void setWorkflowController(qv::Object* controller) override { host = dynamic_cast<QVActionController*>(controller); }

    QList<qv::ValueDictionary> inputs;
    QVActionController* host { nullptr };

private:
    std::unique_ptr<QWidget> m_view;
};

// Serves the view as delegate and as source of document attributes. Left empty, as in the first
// test, the attributes key is expected to be absent from the tool's input.
class AttributesDelegate : public qv::TextViewDelegate, public QVDocumentAttributesProvider {
public:
    qv::ValueDictionary attributes;
    qv::ValueDictionary documentAttributes() const override { return attributes; }
};

// The window owns the view once it is the central widget, so view is a plain pointer that is valid
// only as long as the window.
struct Editor {
    QMainWindow window;
    qv::TextView* view = new qv::TextView;
    AttributesDelegate delegate;

    Editor()
    {
        window.setCentralWidget(view);
        view->setDelegate(&delegate);
        view->textStorage()->replaceCharactersInRange({ 0, 0 }, QStringLiteral("one two three"), {});
        window.resize(500, 360);
        window.show();
        QCoreApplication::processEvents();
    }
};

// Events are processed first, so that a sheet opened or closed through the event loop is already
// accounted for. Gives null when no sheet is attached or when it is not a QDialog.
QDialog* shownSheet(QWidget* window)
{
    QCoreApplication::processEvents();
    return qobject_cast<QDialog*>(qv::attachedSheet(window));
}

TEST(QVActionControllerTests, ToolWithoutOptionsRunsAtOnceOnTheWholeText)
{
    Editor editor;
    // A caret and not a selection: length 0 means that no range is passed, and the tool falls back
    // to the whole text.
    editor.view->setSelectedRange({ 4, 0 });
    auto tool = qv::make<UpperCaseTool>(false);
    QVEditToolHost::editToolAction(*editor.view, tool);
    EXPECT_FALSE(shownSheet(&editor.window));
    ASSERT_EQ(tool->inputs.size(), 1);
    EXPECT_FALSE(tool->inputs.first().contains(QVActionRangeKey));
    EXPECT_FALSE(tool->inputs.first().contains(QVActionDocumentAttributesKey));
    EXPECT_EQ(tool->inputs.first().value(QVActionTextViewKey).object<QVTextViewReference>()->textView(), editor.view);
    EXPECT_EQ(editor.view->string(), QStringLiteral("ONE TWO THREE"));
    QVEditToolHost::editToolAction(*editor.view, nullptr); // nothing to run: nothing happens
}

TEST(QVActionControllerTests, SheetRunsOnConfirmWithTheSelectionThenAndNotOnCancel)
{
    Editor editor;
    editor.delegate.attributes = { { QVStylesheetDocumentAttribute, qv::Value(QVStylesheet::defaultStylesheet()) } };
    auto tool = qv::make<UpperCaseTool>(true);

    editor.view->setSelectedRange({ 0, 3 });
    QVEditToolHost::editToolAction(*editor.view, tool);
    QDialog* sheet = shownSheet(&editor.window);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(tool->host);
    EXPECT_TRUE(tool->host->parameters().value(QStringLiteral("targetStylesheet")).object<QVStylesheet>());
    EXPECT_EQ(tool->host->actionTitle(), QStringLiteral("Upper Case"));
    // Cancelling must leave no trace: no recorded input and the text as it was. The same tool then
    // goes through a second sheet.
    click(sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel));
    QCoreApplication::processEvents();
    EXPECT_TRUE(tool->inputs.isEmpty());
    EXPECT_EQ(editor.view->string(), QStringLiteral("one two three"));

    QVEditToolHost::editToolAction(*editor.view, tool);
    // Looked up afresh, so the test does not depend on the cancelled dialog still being there.
    sheet = shownSheet(&editor.window);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->grab().save(QDir::temp().filePath(QStringLiteral("quorvel-action-sheet.png"))));
    editor.view->setSelectedRange({ 4, 3 }); // the range is taken when the tool runs
    click(sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    QCoreApplication::processEvents();
    ASSERT_EQ(tool->inputs.size(), 1);
    // The sheet opened with {0, 3} selected, "one", and was confirmed with {4, 3}, "two". Only
    // "two" may turn to capitals.
    EXPECT_EQ(tool->inputs.first().value(QVActionRangeKey).toRange(), (qv::Range { 4, 3 }));
    EXPECT_EQ(editor.view->string(), QStringLiteral("one TWO three"));
}

TEST(QVActionControllerTests, ReplacingTheViewResizesTheSheetByTheDifference)
{
    auto controller = qv::make<QVActionController>();
    controller->window()->show();
    controller->window()->move(100, 80);
    // Lets the show and the move take effect before the geometry is measured, otherwise the
    // differences below could include them.
    QCoreApplication::processEvents();
    const QRect before = controller->window()->geometry();
    auto* view = new QWidget;
    // Ten narrower and 40 higher than the present view, so the window must change by exactly -10
    // and +40 while its top left corner stays put.
    view->resize(controller->actionView()->width() - 10, controller->actionView()->height() + 40);
    controller->replaceActionView(view);
    const QRect after = controller->window()->geometry();
    EXPECT_EQ(after.topLeft(), before.topLeft());
    EXPECT_EQ(after.width() - before.width(), -10);
    EXPECT_EQ(after.height() - before.height(), 40);
    EXPECT_EQ(controller->actionView(), view);
}

} // namespace
