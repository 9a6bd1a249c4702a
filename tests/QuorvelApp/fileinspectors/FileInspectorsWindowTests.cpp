// The file inspectors in the project window, as a writer meets them: File > New Project, the inspector
// column shown (Ctrl+Alt+I) on its File page, and then a text, the project itself, a character sheet and
// a photograph shown in the pane in turn. Each inspector shows what its item is; edits made in it (the
// text's icon and editing mode, the sheet's title) are undone with Edit > Undo and come back after
// saving and opening the project again.
//
// With QV_INSPECTOR_SHOTS naming a folder, each inspector is saved there as a PNG file.

#include "../window/WindowTestSupport.h"
#include "ImageFixtures.h"

#include "QuorvelApp/model/resources/ProjectItemIcons.h"
#include "QuorvelApp/editors/fileinspectors/QXImageFileInspector.h"
#include "QuorvelApp/editors/fileinspectors/QXProjectInspector.h"
#include "QuorvelApp/editors/fileinspectors/QXSheetFileInspector.h"
#include "QuorvelApp/editors/fileinspectors/QXTextFileInspector.h"
#include "QuorvelApp/model/items/ProjectImages.h"
#include "QuorvelApp/editors/outlineeditor/QXOutlineController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/views/themes/QXThemeKeys.h"
#include "QVWP/controllers/QVCompletionController.h"
#include "QVAppKit/views/themes/views/QXInspectorPane.h"
#include "QVAppKit/views/outline/QVOutlineView.h"
#include "QVAppKit/window/inspectors/QXInspectorController.h"
#include "QVAppKit/window/inspectors/QXInspectorView.h"
#include "QVAppKit/views/workspace/QXNavigationBarView.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/responder/Application.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using windowtest::WindowFixture;

// Gives the tests one project window and the steps a writer would take in it. `openProject` comes
// first, since it sets `window` and the other helpers work through that pointer. After it, `show`
// brings up an item and returns the inspector that the panel made for it.
class FileInspectorsWindow : public WindowFixture {
protected:
    FileInspectorsWindow()
    {
        // Counts only the theme changes that concern the text-file image. Other theme changes send
        // the same notification with another key and are passed over.
        qv::NotificationCenter::defaultCenter().addObserver(this, QXThemeDidChangeNotification, nullptr, [this](const qv::Notification& notice) {
            if (notice.userInfo.value(QXThemeChangedKeyKey).toString() == QXThemeTextFileImageNameKey)
                ++iconChanges;
        });
    }
    // The observer's function holds a pointer to this fixture, so it must be removed before the
    // fixture is gone.
    ~FileInspectorsWindow() override { qv::NotificationCenter::defaultCenter().removeObserver(this); }

    // A new project, the inspector column shown by its key and turned to its File page.
    void openProject()
    {
        window = &newProject();
        // Qt only acts on a shortcut in the active window, so the window is activated before the
        // keys are sent.
        window->window()->activateWindow();
        // The column has to start hidden, or its being visible later would not show that the
        // shortcut did anything.
        ASSERT_FALSE(window->inspectorVisible());
        QTest::keyClick(window->window(), Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->inspectorVisible());
        QToolButton* file = panel().buttonForType(QXFileInspectorType);
        ASSERT_TRUE(file);
        QTest::mouseClick(file, Qt::LeftButton);
        ASSERT_EQ(panel().currentInspectorType(), QXFileInspectorType);
    }
    // Looked up at each call and dereferenced at once, so it may only be used while `window` is
    // open.
    QXInspectorController& panel() const { return *dynamic_cast<QXInspectorController*>(window->partController(MainWindowInspectorPart)); }
    QuorvelDocument& project() const { return *window->quorvelDocument(); }
    qv::RefPtr<RDFResource> root() const { return project().model()->findResource("urn:quorvel:projectItems"); }
    // The item shown in the pane; the inspector the panel shows for it, once it is of the class.
    template<typename T>
    T* show(const RDFResource& item)
    {
        // Navigation may bring up the inspector later, so the cast is tried again for up to three
        // seconds. The wait looks at the class only, not at which item is shown; where that
        // matters, the test compares `resource()` itself. Null comes back if the time runs out, so
        // callers assert the result.
        window->navigateResource(item);
        T* inspector = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (inspector = dynamic_cast<T*>(panel().currentInspector())) != nullptr; }, 3000));
        if (inspector) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return inspector->view()->isVisible(); }, 2000));
        }
        return inspector;
    }
    void chooseMenu(const char* action) { chooseMenuItem(*window, QString::fromLatin1(action)); }
    void shoot(const QString& name) const
    {
        // Without the variable nothing is drawn or saved, so ordinary runs pass through here at no
        // cost. The folder must exist already, because saving a pixmap doesn't create it.
        const QString folder = qEnvironmentVariable("QV_INSPECTOR_SHOTS");
        if (folder.isEmpty())
            return;
        // Pending layout and paint events are handled first, so the picture shows the inspector in
        // its final state.
        QCoreApplication::processEvents();
        panel().view()->grab().save(folder + "/" + name + ".png");
    }
    qv::RefPtr<RDFResource> newText()
    {
        // The action goes through the application as a menu command would, and the new item is
        // then taken to be the last one under the root.
        EXPECT_TRUE(qv::Application::shared().sendAction(QStringLiteral("addTextFile"), nullptr, window->window()));
        QCoreApplication::processEvents();
        // If a line edit has the focus after the command, Escape ends the editing there. Otherwise
        // keys sent later in the test could end up in it. With no focused widget the cast gives
        // null and nothing is sent.
        if (QWidget* editor = QApplication::focusWidget(); qobject_cast<QLineEdit*>(editor))
            QTest::keyClick(editor, Qt::Key_Escape);
        return qv::RefPtr<RDFResource>(root()->items().last().ptr());
    }

    MainWindowController* window {};
    int iconChanges { 0 };
};

TEST_F(FileInspectorsWindow, TheTextFileInspectorChangesIconAndEditingModeUndoablyAndKeepsThem)
{
    openProject();
    qv::RefPtr<RDFResource> text = newText();
    ASSERT_TRUE(text);
    text->setTitle("Harbour at Dawn");
    auto* inspector = show<QXTextFileInspector>(*text);
    ASSERT_TRUE(inspector);
    EXPECT_EQ(inspector->resource(), text.get());
    EXPECT_EQ(inspector->identifier(), "com.quorvel.quorvel.inspector.pageInspector");
    EXPECT_EQ(inspector->titleLabel()->text(), "Harbour at Dawn");
    // The title is changed on the item itself, not through the inspector, so the label can only be
    // right if the inspector follows the model.
    text->setTitle("Harbour at Noon");
    EXPECT_EQ(inspector->titleLabel()->text(), "Harbour at Noon") << "a rename elsewhere shows at once";
    EXPECT_TRUE(inspector->wordCountLabel()->text().endsWith("words"));

    // The panes: the general part always open, "Outlining" and "Shortcuts" open by default.
    QXInspectorView* stack = inspector->inspectorView();
    // The number is asserted first because the lines below take panes by position.
    ASSERT_EQ(stack->panes().size(), 2);
    EXPECT_EQ(stack->panes().at(0)->title(), "Outlining");
    EXPECT_EQ(stack->panes().at(1)->title(), "Shortcuts");
    EXPECT_FALSE(stack->panes().at(0)->isCollapsed());
    EXPECT_FALSE(stack->panes().at(1)->isCollapsed());
    // Read before the test has opened or closed a pane, so this is the state a writer meets on
    // first use.
    EXPECT_EQ(qv::UserDefaults::standardUserDefaults().stringArrayForKey(QXTextFileInspectorExpandedPanesKey), QXTextFileInspector::defaultExpandedPanes());
    shoot("text-file-inspector");

    // The notebook icon from the icon menu: the item, the inspector and the sidebar's icons follow.
    QAction* notebook = nullptr;
    // The icon is found by its tag, so the test depends neither on the wording of the menu nor on
    // its order.
    for (QAction* item : inspector->iconMenu()->actions()) {
        if (item->data().toInt() == QXTextFileInspector::NotebookIconTag)
            notebook = item;
    }
    ASSERT_TRUE(notebook);
    // Equal cache keys mean the same image. The key of the default icon is kept here, so that
    // later checks can tell whether the sidebar's icon changed and whether it came back.
    const qint64 iconImage = ProjectItemIcons::shared().iconForResource(*text, true, false).cacheKey();
    notebook->trigger();
    EXPECT_EQ(text->valueForKey("interfaceIcon").toString(), "chrome:/global/content/Notebook.icns");
    EXPECT_EQ(iconChanges, 1) << "every view that draws text-file icons is told";
    EXPECT_NE(ProjectItemIcons::shared().iconForResource(*text, true, false).cacheKey(), iconImage) << "the sidebar draws the notebook";
    QTest::qWait(30); // the menu's undo group closes
    chooseMenu("undo");
    EXPECT_TRUE(text->valueForKey("interfaceIcon").isNull()) << "undo puts the default icon back";
    EXPECT_EQ(iconChanges, 2) << "undo is announced too";
    EXPECT_EQ(ProjectItemIcons::shared().iconForResource(*text, true, false).cacheKey(), iconImage);

    // Editing mode: screenplay, undone, redone.
    QXStyledTextObject* model = inspector->styledTextObject();
    ASSERT_TRUE(model);
    ASSERT_FALSE(model->isScreenplay());
    QComboBox* mode = inspector->editingModeChooser();
    // `setCurrentIndex` doesn't send `activated`, which Qt keeps for a choice made by the user.
    // The signal is therefore sent by hand, as if the writer had picked the second entry.
    mode->setCurrentIndex(1);
    emit mode->activated(1);
    EXPECT_TRUE(model->isScreenplay());
    // As with the icon, the open undo group has to close first, so that Undo takes back this
    // change alone.
    QTest::qWait(30);
    chooseMenu("undo");
    EXPECT_FALSE(model->isScreenplay());
    EXPECT_EQ(mode->currentIndex(), 0) << "the control shows the undone value";
    chooseMenu("redo");
    EXPECT_TRUE(model->isScreenplay());

    // The text's own shortcuts: the boxes open up for it.
    EXPECT_FALSE(inspector->tabShortcutsBox()->isEnabled());
    // The second choice gives the text its own Tab and Return settings. It is left that way on
    // purpose: the value is checked again after the project is reopened.
    QTest::mouseClick(inspector->shortcutChoice()->button(1), Qt::LeftButton);
    EXPECT_FALSE(model->useApplicationTabAndReturnCommandSettings());
    EXPECT_TRUE(inspector->tabShortcutsBox()->isEnabled());

    // No icon: the text file's own kind's icon again.
    inspector->changeInterfaceIcon(QXTextFileInspector::NotebookIconTag);
    // Undo has already cleared the icon above, so another one is set first. Only then does a null
    // value show that `NoIconTag` removes it.
    inspector->changeInterfaceIcon(QXTextFileInspector::NoIconTag);
    EXPECT_TRUE(text->valueForKey("interfaceIcon").isNull());
    EXPECT_EQ(ProjectItemIcons::shared().iconForResource(*text, true, false).cacheKey(), iconImage);

    // Manuscript icon, then File > Save, closed, opened again: both settings are kept.
    inspector->changeInterfaceIcon(QXTextFileInspector::ManuscriptIconTag);
    const QString path = scratch.filePath("Inspected.quorv");
    // This reference keeps the document alive while the save is waited for, whatever happens to
    // the window.
    qv::Ref<QuorvelDocument> saved(project());
    chooseMenu("saveDocument");
    // The project is new and has no file yet, so Save asks for a place and the panel is answered
    // with the path.
    answerSavePanel(window->window(), path);
    waitForSave(*saved);
    QTest::qWait(100);
    ASSERT_TRUE(QFileInfo::exists(path)) << errors.join("\n").toStdString();
    window->window()->performClose();
    QCoreApplication::processEvents();
    // Stands in for an entry of the recent-documents menu: the command takes the path from the
    // represented object of its sender.
    qv::MenuItem recent("Inspected", "openRecentDocument");
    recent.setRepresentedObject(path);
    ASSERT_TRUE(commands->tryToPerform("openRecentDocument", &recent));
    // Exactly one window shows that the first was really closed and the project opened again. From
    // here on the test works with `reopened`; `window` and the earlier inspector are not touched.
    ASSERT_EQ(ProjectWindows::windows().size(), 1) << errors.join("\n").toStdString();
    QuorvelDocument& reopened = *ProjectWindows::windows().first()->quorvelDocument();
    qv::RefPtr<RDFResource> again;
    // The reopened project has resource objects of its own, so the text is found by its last title
    // and not by the old pointer.
    for (const auto& item : reopened.model()->findResource("urn:quorvel:projectItems")->items()) {
        if (item->title() == "Harbour at Noon")
            again = qv::RefPtr<RDFResource>(item.ptr());
    }
    ASSERT_TRUE(again);
    EXPECT_EQ(again->valueForKey("interfaceIcon").toString(), "chrome:/global/content/Manuscript.icns");
    qv::RefPtr<QXStyledTextObject> reread = reopened.textObjects().styledTextObjectForURL(again->URL());
    ASSERT_TRUE(reread);
    // Both values were set before the save: screenplay mode by the redo, the text's own shortcuts
    // by the click on the second choice.
    EXPECT_TRUE(reread->isScreenplay());
    EXPECT_FALSE(reread->useApplicationTabAndReturnCommandSettings());
}

TEST_F(FileInspectorsWindow, TheProjectInspectorShowsTheWritingGoalsOfTheProject)
{
    openProject();
    // The text is added before the inspector is shown, so that the goals have something to count.
    qv::RefPtr<RDFResource> text = newText();
    // The project is represented by its root item, so showing the root brings up the project's
    // inspector.
    auto* inspector = show<QXProjectInspector>(*root());
    ASSERT_TRUE(inspector);
    EXPECT_EQ(inspector->resource(), root().get());
    QXInspectorView* stack = inspector->inspectorView();
    ASSERT_EQ(stack->panes().size(), 1) << "only the goals pane is placed";
    QXInspectorPane* goals = stack->panes().first();
    EXPECT_EQ(goals->title(), "Writing Goals");
    EXPECT_EQ(goals->identifier(), QXProjectInspectorGoalsPaneIdentifier);
    EXPECT_FALSE(goals->isCollapsed()) << "open on first use";
    EXPECT_EQ(qv::UserDefaults::standardUserDefaults().stringArrayForKey(QXProjectInspectorExpandedPanesKey), QXProjectInspector::defaultExpandedPanes());
    EXPECT_TRUE(inspector->projectCountLabel()->text().startsWith("Project: ")) << inspector->projectCountLabel()->text().toStdString();
    EXPECT_TRUE(inspector->projectCountLabel()->text().contains("word"));
    // The text is among the counted items.
    ASSERT_TRUE(inspector->goalController().rootItem());
    bool listed = false;
    // Compares addresses: the export item must refer to the very resource made above, not to one
    // with the same title.
    for (const qv::Ref<QXExportItem>& item : inspector->goalController().rootItem()->children())
        listed = listed || &item->resource() == text.get();
    EXPECT_TRUE(listed);
    shoot("project-inspector");

    // Collapsed by the writer, it stays collapsed in the next project inspector.
    goals->toggleCollapsed();
    // The stored list names the panes that are open, so collapsing one takes its identifier out.
    EXPECT_FALSE(qv::UserDefaults::standardUserDefaults().stringArrayForKey(QXProjectInspectorExpandedPanesKey).contains(QXProjectInspectorGoalsPaneIdentifier));
    // This second inspector is made by hand, outside the panel. It shares nothing with the first
    // but the document, the item and the user defaults, so the collapsed state can only come from
    // the defaults.
    qv::Ref<QXProjectInspector> next = qv::make<QXProjectInspector>();
    next->setDocument(&project());
    next->setResource(root().get());
    // Called for its effect: the view is built here, and the panes read below belong to it.
    next->view();
    EXPECT_TRUE(next->inspectorView()->panes().first()->isCollapsed());
}

TEST_F(FileInspectorsWindow, TheSheetInspectorNamesTheKindAndRenamesUndoably)
{
    openProject();
    // The sheet is added straight to the model, since this test is about the inspector and not
    // about the command that creates sheets.
    qv::Ref<RDFResource> sheet = projecttest::addProjectItem(project(), "urn:test:ahab", QVCharacterClass);
    sheet->setTitle("Captain Ahab");
    auto* inspector = show<QXSheetFileInspector>(*sheet);
    ASSERT_TRUE(inspector);
    EXPECT_EQ(inspector->kindLabel()->text(), "Character Sheet");
    EXPECT_EQ(inspector->titleField()->text(), "Captain Ahab");
    EXPECT_FALSE(inspector->imageLabel()->pixmap().isNull()) << "the item's icon";
    shoot("sheet-file-inspector");

    QLineEdit* title = inspector->titleField();
    title->setFocus();
    // With the old title selected, typing replaces it; otherwise the new letters would be added to
    // "Captain Ahab".
    title->selectAll();
    QTest::keyClicks(title, "Ishmael");
    // Return is what hands the typed title to the item. Until then it is only text in the field.
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_EQ(sheet->title(), "Ishmael");
    title->clearFocus(); // the writer goes on elsewhere: Undo is the project's, not the field's
    QTest::qWait(30);
    chooseMenu("undo");
    EXPECT_EQ(sheet->title(), "Captain Ahab");
    EXPECT_EQ(title->text(), "Captain Ahab") << "the field follows the undo";
    // An empty title is refused and the stored one comes back.
    title->selectAll();
    // Delete removes the selected text, and Return then tries to store an empty title. Both the
    // item and the field must be back at the old one.
    QTest::keyClick(title, Qt::Key_Delete);
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_EQ(sheet->title(), "Captain Ahab");
    EXPECT_EQ(title->text(), "Captain Ahab");
}

TEST_F(FileInspectorsWindow, TheImageInspectorShowsKindSizeAndTheCameraData)
{
    openProject();
    // The photograph is put together in memory, so its size and camera data are known exactly and
    // no image file is needed beside the tests.
    const QByteArray photo = imagetest::jpegWithExif(imagetest::TIFFFixture(true).data());
    qv::RefPtr<RDFResource> image = ProjectImages::of(project()).addImageData(photo, "lighthouse.jpg");
    ASSERT_TRUE(image);
    auto* inspector = show<QXImageFileInspector>(*image);
    ASSERT_TRUE(inspector);
    EXPECT_EQ(inspector->fileType(), "JPEG image\npublic.jpeg");
    EXPECT_EQ(inspector->fileTypeLabel()->text(), "JPEG image\npublic.jpeg");
    ASSERT_TRUE(inspector->fileSize());
    // The size must match the bytes handed in, so adding the image to the project may not change
    // its length.
    EXPECT_EQ(*inspector->fileSize(), photo.size());
    // The number is formatted with the current locale, as its digit grouping differs from one
    // machine to another.
    EXPECT_TRUE(inspector->fileSizeLabel()->text().contains(QLocale().toString(photo.size())));
    QTreeWidget* rows = inspector->outlineView();
    QStringList names;
    for (int index = 0; index < rows->topLevelItemCount(); ++index)
        names << rows->topLevelItem(index)->text(0);
    EXPECT_TRUE(names.contains("Pixel Width"));
    // `indexOf` gives -1 when there is no such row, so the position is checked before it is used
    // to fetch the group.
    const int exif = names.indexOf("Exif");
    ASSERT_GE(exif, 0);
    QTreeWidgetItem* group = rows->topLevelItem(exif);
    // "Exif" is a heading for the rows below it and has no value of its own.
    EXPECT_TRUE(group->text(1).isEmpty());
    // Each row is joined as "name=value", so one comparison covers names, values and order. The F
    // number goes through the locale: 2.8 is shown as "2,8" where a comma is the decimal sign.
    QStringList cameraRows;
    for (int index = 0; index < group->childCount(); ++index)
        cameraRows << group->child(index)->text(0) + "=" + group->child(index)->text(1);
    EXPECT_EQ(cameraRows, QStringList({ "Date Time Original=2024:05:01 09:30:00", "F Number=" + QLocale().toString(2.8), "ISO Speed Ratings=200" }));
    // Only for the picture: the checks above read the rows whether they are open or not.
    rows->expandAll();
    shoot("image-file-inspector");
}

} // namespace

namespace {

TEST_F(FileInspectorsWindow, CompletionListsAndOutlineElementsGoBackIntoTheText)
{
    openProject();
    qv::RefPtr<RDFResource> text = newText();
    auto* inspector = show<QXTextFileInspector>(*text);
    ASSERT_TRUE(inspector);
    QXStyledTextObject& model = *inspector->styledTextObject();

    // A text without lists gets the factory lists at once, even when the sheet closes unchanged.
    ASSERT_TRUE(model.completions().isEmpty());
    // The button is found by its object name, so its label can change without breaking the test.
    QTest::mouseClick(inspector->view()->findChild<QPushButton*>("editCompletionsButton"), Qt::LeftButton);
    // The click returns while the sheet is still open, so the controller can be checked before the
    // sheet is answered.
    ASSERT_TRUE(inspector->completionController());
    EXPECT_EQ(model.completions(), QVCompletionController::defaultCompletions());
    auto* completions = qobject_cast<QDialog*>(waitForSheet(window->window()));
    ASSERT_TRUE(completions);
    // Rejecting the sheet closes it without accepting anything. The lists were already in the text
    // before that and must stay there.
    completions->reject();
    QCoreApplication::processEvents();
    EXPECT_FALSE(inspector->completionController()) << "the controller goes with its sheet";
    EXPECT_EQ(model.completions(), QVCompletionController::defaultCompletions());

    // Outline elements: a level added in the sheet is the text's once the sheet closes, one undo step.
    const qv::ValueArray before = model.outlineTemplate();
    QTest::mouseClick(inspector->view()->findChild<QPushButton*>("outlineElementsButton"), Qt::LeftButton);
    QVOutlineEditor* sheet = inspector->outlineEditor();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(waitForSheet(window->window()), sheet);
    // Counted in the sheet and not in the text, because the sheet's template is the one the button
    // adds to.
    const qsizetype levels = sheet->outlineTemplate().size();
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    ASSERT_EQ(sheet->outlineTemplate().size(), levels + 1) << "the text's style sheet has a style of the next level";
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // Read only after the sheet has closed and its events are handled, because the new level
    // reaches the text at that point.
    const qv::ValueArray after = model.outlineTemplate();
    ASSERT_EQ(after.size(), levels + 1);
    EXPECT_FALSE(after.last().toDictionary().value("defaultStyle").toString().isEmpty());
    QTest::qWait(30);
    // One Undo must bring back the whole earlier template. If the sheet left several undo steps,
    // the arrays would still differ.
    chooseMenu("undo");
    EXPECT_EQ(model.outlineTemplate(), before);
}

} // namespace

namespace {

TEST_F(FileInspectorsWindow, TheOutlineOfAnItemOffersTheSameFileInspectorAsItsEditor)
{
    openProject();
    qv::Ref<RDFResource> sheet = projecttest::addProjectItem(project(), "urn:test:harbour", QVSettingClass);
    sheet->setTitle("The Harbour");
    // The expected class is kept as a name, because it differs from case to case while the test
    // runs and `show` needs it as a type. The name also tells in a failure message which case it
    // was.
    struct Case {
        qv::RefPtr<RDFResource> item;
        const char* inspectorClass;
    };
    const Case cases[] = {
        { qv::RefPtr<RDFResource>(sheet.ptr()), "QXSheetFileInspector" },
        { root(), "QXProjectInspector" },
    };
    for (const Case& item : cases) {
        window->navigateResource(*item.item);
        // Fetched again for each item, as the navigation just before may have changed the current
        // editor.
        QXHistoryViewController* pane = window->currentEditor();
        ASSERT_TRUE(pane);
        // The pane's Outline mode button.
        QTest::mouseClick(pane->navigationBar()->modeButton(1), Qt::LeftButton);
        // This wait comes first because the item's normal editor may already show the same
        // inspector. Only with the outline in place does the next check say something about the
        // outline.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dynamic_cast<QXOutlineController*>(pane->selectedViewController()) != nullptr; }, 3000)) << item.inspectorClass;
        // There may be no inspector for a moment during the change, so null is ruled out before
        // its class is asked for. In the second case this also waits until the sheet's inspector
        // has given way to the project's.
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel().currentInspector() && panel().currentInspector()->className() == QString::fromLatin1(item.inspectorClass); }, 3000)) << item.inspectorClass;
        // Back to the first mode, so that the next item and the check after the loop don't start
        // in the outline.
        QTest::mouseClick(pane->navigationBar()->modeButton(0), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Back from the project to the sheet. The same inspector class serves characters and settings,
    // so the label is what tells the kinds apart.
    auto* sheetInspector = show<QXSheetFileInspector>(*sheet);
    ASSERT_TRUE(sheetInspector);
    EXPECT_EQ(sheetInspector->kindLabel()->text(), "Setting Sheet");
}

} // namespace
