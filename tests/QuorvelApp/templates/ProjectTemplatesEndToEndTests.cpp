// A project saved as a template and a new project made from it, through the File menu's commands and the
// windows a user sees.

#include "../shell/ShellTestSupport.h"
#include "TemplateChooserSupport.h"
#include "../window/WindowTestSupport.h"

#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"
#include "QuorvelApp/window/templates/QXSaveAsTemplateController.h"
#include "QuorvelApp/editors/templates/QXTemplateController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"
#include "QuorvelApp/window/main/ProjectSidebarController.h"

#include "QVRDF/RDFModel.h"

#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/responder/Application.h"

#include <QTreeView>

namespace {

// Takes templates through the full round: a project or text is built with simulated clicks and
// keys, saved through the template sheet, picked again in the chooser, and the result compared
// with the source. The files under the scratch directory are the link between the two halves, and
// saving finishes some time after the button is clicked, so the tests wait for those files before
// they open the chooser. Two further tests cover a damaged template and the first save of a new
// project. The helpers use fatal assertions, which end the helper but not the test calling it.
class ProjectTemplatesEndToEnd : public windowtest::WindowFixture {
protected:
    // Both folders lie in the scratch directory, so what the tests save there stays apart from the
    // templates of whoever runs them.
    ProjectTemplatesEndToEnd() { TemplateLibrary::setFolders(scratch.filePath("Templates"), scratch.filePath("builtin")); }
    ~ProjectTemplatesEndToEnd() override { TemplateLibrary::setFolders({}, {}); }

    // Every item's title, the whole tree.
    static QStringList rootTitles(MainWindowController& window)
    {
        QStringList titles;
        // Lists a parent before its children and drops the nesting: a folder A holding B, followed
        // by C, gives A, B, C. It is a std::function so that the lambda can call itself.
        const std::function<void(const RDFResource&)> walk = [&](const RDFResource& container) {
            for (const auto& item : container.items()) {
                titles << item->title();
                walk(*item);
            }
        };
        walk(*window.quorvelDocument()->model()->findResource("urn:quorvel:projectItems"));
        return titles;
    }
    // Project > New Text File; the title it arrives with is kept.
    static void addText(MainWindowController& window)
    {
        // The action sent below has neither target nor sender and so names no window. This window
        // is made active first, and the wait makes sure of it.
        window.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.window()));
        ASSERT_TRUE(qv::Application::shared().sendAction(QStringLiteral("addTextFile"), nullptr, nullptr));
        QTreeView& outline = *dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart))->outlineController()->outlineView();
        QLineEdit* editor = nullptr;
        // The title editor is a line edit that opens inside the outline. The lambda stores it on
        // each try and accepts it once it is visible, so the key below goes to an editor that is
        // in use.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = outline.findChild<QLineEdit*>()) && editor->isVisible(); }, 2000));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Chooses the card of that title among "My Templates".
    static void chooseUserTemplate(QXTemplateController& chooser, const QString& title)
    {
        // Row 1 is "My Templates". The category has to be set before the titles are read, because
        // the index found below refers to the cards then listed.
        chooser.categoryList()->setCurrentRow(1);
        const int index = int(chooser.cardTitles().indexOf(title));
        // indexOf gives -1 for a title that is not listed; stopping here keeps that from being
        // used as a card number.
        ASSERT_GE(index, 0) << title.toStdString();
        EXPECT_TRUE(templatetest::clickCard(chooser, index));
        // Confirms what the click selected before the button acts on it, so a wrong card shows up
        // here and not as a puzzling project later.
        ASSERT_EQ(chooser.templateResource()->title, title);
        QTest::mouseClick(chooser.chooseButton(), Qt::LeftButton);
    }
};

// The title list taken from the original is the measure: the project made from the template has to
// give the same list.
TEST_F(ProjectTemplatesEndToEnd, AProjectSavedAsATemplateStartsANewProjectWithItsItems)
{
    QuorvelController::initialize();
    MainWindowController& original = newProject();
    addText(original);
    const QStringList titles = rootTitles(original);
    // One title after one added text also shows that a new project starts without items of its
    // own.
    ASSERT_EQ(titles.size(), 1) << titles.join(", ").toStdString();

    // File > Save as Template…: named, described, filed under Fiction.
    QXSaveAsTemplateController* sheet = commands->saveAsTemplate();
    ASSERT_TRUE(sheet);
    // Selects whatever name the field already holds, so that the typed one replaces it.
    sheet->nameField()->selectAll();
    QTest::keyClicks(sheet->nameField(), "Harbour Novel");
    QTest::keyClicks(sheet->descriptionField(), "Three acts by the sea.");
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    // The sheet's category is left untouched, so this path also shows that Fiction is its starting
    // choice. The file name is the typed name.
    const QString path = scratch.filePath("Templates/Fiction/Harbour Novel.quorv");
    // Two files make up the saved template, the project and a property list of the same name
    // beside it. Both must exist before the chooser is opened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(path) && QFileInfo::exists(scratch.filePath("Templates/Fiction/Harbour Novel.plist")); }, 5000));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    EXPECT_TRUE(original.quorvelDocument()->fileURL().isEmpty()) << "the project itself was not moved";

    // File > New Project from Template…: the user's template, described, makes a new untitled project.
    const qsizetype windowsBefore = ProjectWindows::windows().size();
    QXTemplateController* chooser = commands->newProjectFromTemplate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
    chooser->categoryList()->setCurrentRow(1);
    ASSERT_TRUE(chooser->cardTitles().contains("Harbour Novel"));
    chooseUserTemplate(*chooser, "Harbour Novel");
    // Also catches a failure inside chooseUserTemplate, which would return early without a new
    // window; the last window would then not be the one wanted.
    ASSERT_EQ(ProjectWindows::windows().size(), windowsBefore + 1) << errors.join("; ").toStdString();
    MainWindowController& made = *ProjectWindows::windows().last();
    EXPECT_NE(&made, &original);
    EXPECT_EQ(rootTitles(made), titles) << "the template's items";
    EXPECT_TRUE(made.quorvelDocument()->fileURL().isEmpty()) << "a project made from a template is untitled";
    // The copy needs an identity of its own: taking over the template's contents must not make two
    // open projects share one identifier.
    EXPECT_NE(made.quorvelDocument()->documentUUID(), original.quorvelDocument()->documentUUID());
}

// A project made from the writer's own template opens as every new project does, whatever the template's
// window looked like when it was saved: its outline open, its manuscript shown and selected.
TEST_F(ProjectTemplatesEndToEnd, AProjectFromTheWritersOwnTemplateOpensAsANewProjectDoes)
{
    QuorvelController::initialize();
    MainWindowController& original = newProject();
    original.window()->activateWindow();
    QTreeView& sidebar = outlineViewOf(original);
    chooseMenuItem(original, "addFolder");
    typeTitle(sidebar, "Part One");
    // The folder is selected before the text is added so that the text goes inside it. Only then
    // does the closed folder hide the manuscript.
    clickRow(sidebar, indexOfTitle(sidebar, "Part One"));
    chooseMenuItem(original, "addTextFile");
    typeTitle(sidebar, "Opening");
    QuorvelDocument& project = *original.quorvelDocument();
    const RDFResourceList openings = project.model()->resourcesOfType(QVNoteClass, QStringLiteral("Opening"));
    // One match exactly, which makes first() valid and leaves no doubt which text becomes the
    // manuscript.
    ASSERT_EQ(openings.size(), 1);
    project.setManuscriptURL(openings.first()->URL());
    // The writer closes the folder and looks at nothing in particular before saving the template.
    sidebar.collapse(indexOfTitle(sidebar, "Part One"));
    sidebar.clearSelection();
    QXSaveAsTemplateController* sheet = commands->saveAsTemplate();
    ASSERT_TRUE(sheet);
    // The kind is chosen explicitly because the sheet does not always start with projects: with a
    // text shown it offers the text-file kind, as a later test checks.
    sheet->kindPopUp()->setCurrentIndex(sheet->kindPopUp()->findText(QStringLiteral("Project Template")));
    ASSERT_EQ(sheet->templateType(), QXSaveAsTemplateController::ProjectTemplate);
    sheet->nameField()->selectAll();
    QTest::keyClicks(sheet->nameField(), "Closed Folder");
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(scratch.filePath("Templates/Fiction/Closed Folder.quorv")); }, 5000)) << errors.join("; ").toStdString();

    QXTemplateController* chooser = commands->newProjectFromTemplate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
    chooseUserTemplate(*chooser, "Closed Folder");
    // A fatal assertion in the helper only ends the helper, so the test has to ask for it here
    // before it goes on.
    ASSERT_FALSE(HasFatalFailure());
    MainWindowController& made = *ProjectWindows::windows().last();
    // If no window had been made, the last one would be the original, and the checks below would
    // be reading the wrong sidebar.
    ASSERT_NE(&made, &original);
    QTreeView& madeSidebar = outlineViewOf(made);
    const QModelIndex folder = indexOfTitle(madeSidebar, "Part One");
    ASSERT_TRUE(folder.isValid());
    // The folder was collapsed when the template was saved, so finding it open shows that this
    // state was not carried over.
    EXPECT_TRUE(madeSidebar.isExpanded(folder)) << "the outline opens on the manuscript";
    EXPECT_EQ(madeSidebar.currentIndex().data().toString().toStdString(), "Opening") << "the manuscript is selected";
    // Checked apart from the current row, because in Qt an item can be current without being
    // selected.
    EXPECT_TRUE(madeSidebar.selectionModel()->isSelected(indexOfTitle(madeSidebar, "Opening")));
    EXPECT_TRUE(made.quorvelDocument()->fileURL().isEmpty());
    EXPECT_TRUE(made.window()->isWindowModified()) << "a new project is edited from the start";
}

// The first save of a new project writes its (empty) list of named workspaces, as every later one does.
TEST_F(ProjectTemplatesEndToEnd, TheFirstSaveOfANewProjectWritesItsWorkspaceList)
{
    MainWindowController& window = newProject();
    const QString path = scratch.filePath("First.quorv");
    chooseMenuItem(window, "saveDocument");
    answerSavePanel(window.window(), path);
    // Answering the panel only starts the save; the file and the window's modified mark are looked
    // at once it has finished.
    waitForSave(*window.quorvelDocument());
    ASSERT_TRUE(QFileInfo::exists(path));
    ASSERT_FALSE(window.window()->isWindowModified());
    // Looks in the settings directory the document reports, and requires a regular file: a folder
    // of that name would not do.
    EXPECT_TRUE(QFileInfo(window.quorvelDocument()->settingsDirectory() + QStringLiteral("/workspaces.plist")).isFile()) << "saved with the project";
}

// The file is damaged but still has to appear as a card, since the helper insists on finding it.
// The failure belongs to the moment it is chosen.
TEST_F(ProjectTemplatesEndToEnd, ADamagedTemplateIsReportedAndMakesNothing)
{
    // Opening a QFile for writing does not create missing folders, so the template folder is made
    // first.
    QDir().mkpath(scratch.filePath("Templates"));
    // No property list is written beside it, so the card's title, Broken, can come only from the
    // file name.
    QFile broken(scratch.filePath("Templates/Broken.quorv"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is not a project");
    // Closing writes out the buffered bytes, so the chooser reads the finished file.
    broken.close();
    const qsizetype windowsBefore = ProjectWindows::windows().size();
    QXTemplateController* chooser = commands->newProjectFromTemplate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
    chooseUserTemplate(*chooser, "Broken");
    EXPECT_EQ(ProjectWindows::windows().size(), windowsBefore);
    // Exactly one message: silence fails the test, and so does reporting the same trouble twice.
    ASSERT_EQ(errors.size(), 1) << "the user is told";
}

TEST_F(ProjectTemplatesEndToEnd, AShownTextSavedAsATemplateStartsANewTextFromTheAddMenusChooser)
{
    QuorvelController::initialize();
    MainWindowController& window = newProject();
    addText(window);
    QTreeView& outline = *dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart))->outlineController()->outlineView();
    // The text added above is the outline's current row; clicking it brings the text into the
    // editor pane.
    QTest::mouseClick(outline.viewport(), Qt::LeftButton, Qt::NoModifier, outline.visualRect(outline.currentIndex()).center());
    qv::TextView* text = nullptr;
    // The text view may appear some time after the click, so it is fetched again on each try and
    // kept once it is there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (text = textViewOfPane(window.currentEditor())) != nullptr; }, 3000));
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::keyClicks(text, "Harbour lights");

    // File > Save as Template… with a text shown offers the text-file kind first.
    QXSaveAsTemplateController* sheet = commands->saveAsTemplate();
    ASSERT_TRUE(sheet);
    // The kind is not set anywhere in this test, so the .xml file awaited below depends on this
    // starting choice.
    EXPECT_EQ(sheet->kindPopUp()->currentText(), "Text File Template");
    sheet->nameField()->selectAll();
    QTest::keyClicks(sheet->nameField(), "Harbour Scene");
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    const QString path = scratch.filePath("Templates/Fiction/Harbour Scene.xml");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(path) && QFileInfo::exists(scratch.filePath("Templates/Fiction/Harbour Scene.plist")); }, 5000));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();

    // The add menu's New Text File…: the chooser of text templates lists it; choosing it adds a text
    // holding the template's words.
    QXProjectOutlineController& sidebar = *dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart))->outlineController();
    // Sent straight to the outline controller; the result tells whether it took the action.
    ASSERT_TRUE(sidebar.tryToPerform(QStringLiteral("addTextFileFromTemplateChooser"), nullptr));
    QXTemplateController* chooser = nullptr;
    // The action does not hand back the chooser, unlike the File menu's command, so it is looked
    // up among the window's children and waited for until visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (chooser = window.window()->findChild<QXTemplateController*>()) && chooser->isVisible(); }, 3000));
    EXPECT_EQ(chooser->prompt(), "Choose a template for your new text file:");
    chooseUserTemplate(*chooser, "Harbour Scene");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rootTitles(window).contains("Harbour Scene"); }, 3000)) << rootTitles(window).join(", ").toStdString();
    QuorvelDocument& project = *window.quorvelDocument();
    const qv::RefPtr<RDFResource> root = project.model()->findResource("urn:quorvel:projectItems");
    qv::RefPtr<RDFResource> made;
    // Looks at the top level only, whereas the wait above searched the whole tree. A text placed
    // inside a folder would pass the wait and stop at the check after this loop.
    for (const auto& item : root->items()) {
        if (item->title() == "Harbour Scene")
            made = qv::RefPtr<RDFResource>(item.ptr());
    }
    ASSERT_TRUE(made) << rootTitles(window).join(", ").toStdString();
    const qv::RefPtr<QXStyledTextObject> madeText = project.textObjects().styledTextObjectForURL(made->URL());
    ASSERT_TRUE(madeText && madeText->textStorage());
    // Asks for the typed words anywhere in the text, so other contents or a trailing line break do
    // not matter.
    EXPECT_TRUE(madeText->textStorage()->string().contains("Harbour lights"));
}

} // namespace
