// The menu bar of a project window as the program sets it up (the application delegate ends every
// responder chain, the File menu's commands after it), chosen as a user chooses: every shown item has
// something that answers it, and the File menu's page set-up, import and the sidebar's Save as Template
// do what they say; its file panels start in the writer's documents folder.

#include "ShellTestSupport.h"
#include "../window/WindowTestSupport.h"

#include "QuorvelApp/window/templates/QXSaveAsTemplateController.h"
#include "QuorvelApp/model/templates/TemplateLibrary.h"

#include "QVRDF/RDFModel.h"

#include "platform/ui/document/DocumentPrintInfo.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/ui/panels/FontPanel.h"
#include "platform/ui/textview/FindBar.h"

#include "support/WriterHome.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <QLineEdit>
#include <QFileDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QRadioButton>

namespace {

// Adds a real controller and private template folders to the window fixture. Each test starts from
// a new project and works through menu items, clicks and keys, then looks at the window, the
// document or the files.
class MenuBarWindowTest : public windowtest::WindowFixture {
protected:
    MenuBarWindowTest()
    {
        QuorvelController::initialize();
        controller->setNextResponder(commands.ptr());
        // The folders are shared by the whole process. They point into the scratch area so that
        // saving a template does not touch the user's own, and the destructor resets them for
        // later tests.
        TemplateLibrary::setFolders(scratch.filePath(QStringLiteral("Templates")), scratch.filePath(QStringLiteral("builtin")));
    }
    ~MenuBarWindowTest() override { TemplateLibrary::setFolders({}, {}); }

    // Project > New Text File, named; its row selected and its text shown in the pane.
    qv::TextView* addShownText(MainWindowController& window, const QString& title)
    {
        window.window()->activateWindow();
        // Keys go to the active window, so typing the title has to wait for this.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.window()));
        chooseMenuItem(window, QStringLiteral("addTextFile"));
        QTreeView& outline = outlineViewOf(window);
        typeTitle(outline, title);
        clickRow(outline, indexOfTitle(outline, title));
        qv::TextView* text = nullptr;
        // The pane may show the text some time after the click, so it is polled for up to 3
        // seconds; the condition itself stores the pointer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (text = textViewOfPane(window.currentEditor())) != nullptr; }, 3000));
        return text;
    }

    // Declared before the controller, which is built with it: members are made in this order and
    // destroyed in the reverse, so the host outlives the controller's reference.
    RecordingHost host;
    qv::Ref<QuorvelController> controller = qv::make<QuorvelController>(host, scratch.filePath(QStringLiteral("resources")));
};

TEST_F(MenuBarWindowTest, EveryShownItemHasSomethingThatAnswersIt)
{
    MainWindowController& window = newProject();
    qv::TextView* text = addShownText(window, QStringLiteral("Harbour"));
    ASSERT_TRUE(text);
    // Puts the focus in the text, since an item without a target of its own is looked up along the
    // window's responders.
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QCoreApplication::processEvents();

    // Answered only where their subject is shown (a picture, a board).
    const QSet<QString> elsewhere { QStringLiteral("zoomImageToActualSize"), QStringLiteral("setImageSize"), QStringLiteral("toggleNavigationGuide") };
    QStringList unanswered;
    int shown = 0;
    // The test function answers false for every item, so the search never stops early and serves
    // as a walk through the whole menu bar.
    findMenuItem(window, [&](const qv::MenuItem& item) {
        if (item.isSeparator() || !item.isVisible() || item.action().isEmpty())
            return false;
        ++shown;
        // An item's own target comes first; otherwise the application is asked who would answer
        // the action in this window.
        qv::Responder* target = item.target() ? item.target() : qv::Application::shared().targetForAction(item.action(), window.window());
        // Collected instead of failing at the first one, so that the message lists all the
        // unanswered items together.
        if (!target && !elsewhere.contains(item.action()))
            unanswered << item.title() + QStringLiteral(" (") + item.action() + u')';
        return false;
    });
    // Without this, a walk that found no items would leave the list empty and the test would pass
    // for nothing.
    EXPECT_GT(shown, 100);
    EXPECT_TRUE(unanswered.isEmpty()) << "shown items that nothing answers: " << unanswered.join(QStringLiteral(", ")).toStdString();
    // These actions must not be in the menu bar at all, not even hidden or disabled.
    for (const char* gone : { "exportDocument", "importDocument", "openProjectItemInNewWindow", "openItemInNewWindow" })
        EXPECT_FALSE(menuItemOf(window, QString::fromLatin1(gone))) << gone;
}

// Edit ▸ Find: Find… opens the text's find bar, Use Selection for Find takes the selected words, and
// Find Next and Find Previous (off until there is something to find) select the matches in turn.
TEST_F(MenuBarWindowTest, TheFindMenuSearchesTheShownText)
{
    MainWindowController& window = newProject();
    qv::TextView* text = addShownText(window, QStringLiteral("Harbour"));
    ASSERT_TRUE(text);
    text->setFocus();
    // The word stands at 4, 19 and 30, the last time with a capital, so three matches are found
    // only if case is ignored.
    QTest::keyClicks(text, "The lamp lights. A lamp post. Lamp end.");
    // The find commands share one action and are told apart by their tag alone.
    const auto findItem = [&](qint64 tag) {
        return findMenuItem(window, [&](const qv::MenuItem& item) { return item.action() == u"performFindPanelAction" && item.tag() == tag; });
    };
    // The assertions return from this lambda only; the test goes on after a failure and may report
    // more.
    const auto choose = [&](qint64 tag) {
        qv::MenuItem* item = findItem(tag);
        ASSERT_TRUE(item) << tag;
        ASSERT_TRUE(item->isEnabled()) << item->title().toStdString();
        item->trigger();
        QCoreApplication::processEvents();
    };
    // The tags the menu items carry, not positions in the menu.
    enum { Show = 1,
        Next = 2,
        Previous = 3,
        UseSelection = 7 };
    EXPECT_FALSE(findItem(Next)->isEnabled()) << "nothing to find yet";
    EXPECT_FALSE(findItem(UseSelection)->isEnabled()) << "nothing selected";

    choose(Show);
    EXPECT_TRUE(text->isFindBarVisible());
    // The find bar may hold the focus after Show, and the next command is to take the words
    // selected in the text.
    text->setFocus();
    // Location and length: characters 4 to 7.
    text->setSelectedRange({ 4, 4 }); // "lamp"
    choose(UseSelection);
    EXPECT_EQ(text->findBar().findString(), "lamp");
    // The three places the word stands, whatever its case; the selection is the first.
    const QList<qv::Range> matches = text->findBar().matches();
    ASSERT_EQ(matches.size(), 3) << text->string().toStdString();
    // Using the selection for the search leaves it in place, so Next goes on from the first match
    // to the one at 19.
    ASSERT_EQ(text->selectedRange(), matches[0]);
    choose(Next);
    EXPECT_EQ(text->selectedRange(), matches[1]);
    choose(Next);
    EXPECT_EQ(text->selectedRange(), matches[2]) << "the case is ignored";
    // Back from the match at 30 to the one at 19, so Previous steps from the current selection.
    choose(Previous);
    EXPECT_EQ(text->selectedRange(), matches[1]);
}

// Format ▸ Set Image Size… sizes the picture at the insertion point; in words alone it is off.
TEST_F(MenuBarWindowTest, SetImageSizeIsOffInTextWithoutAPicture)
{
    MainWindowController& window = newProject();
    qv::TextView* text = addShownText(window, QStringLiteral("Harbour"));
    ASSERT_TRUE(text);
    text->setFocus();
    QTest::keyClicks(text, "The lamp lights.");
    // Length 0: an insertion point before "lamp", with no picture beside it.
    text->setSelectedRange({ 4, 0 });
    QCoreApplication::processEvents();
    qv::MenuItem* item = findMenuItem(window, [](const qv::MenuItem& item) { return item.action() == u"setImageSize"; });
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isEnabled());
}

// Format ▸ Font ▸ Show Fonts and Show Colors open the panels on the selection; what the writer picks
// there restyles the selected words, one undo step each.
TEST_F(MenuBarWindowTest, TheFontAndColourPanelsRestyleTheSelection)
{
    MainWindowController& window = newProject();
    qv::TextView* text = addShownText(window, QStringLiteral("Harbour"));
    ASSERT_TRUE(text);
    text->setFocus();
    QTest::keyClicks(text, "The lamp lights.");
    const qv::Range word { 4, 4 }; // "lamp"
    text->setSelectedRange(word);
    qv::TextStorage& storage = *text->textStorage();
    // Reads the font from the text storage, not from the panel, so the checks see what the
    // document holds. The result may be null, hence the assertion before it is used below.
    const auto fontAt = [&](qint64 index) { return storage.attribute(qv::FontAttributeName, index).object<qv::Font>(); };
    // Character 0 lies outside the selected word and serves as the measure for "unchanged".
    const QString familyBefore = fontAt(0)->familyName();
    // If the text already used this family, the change below would prove nothing.
    ASSERT_NE(familyBefore, "Courier Prime");

    chooseMenuItem(window, QStringLiteral("orderFrontFontPanel"));
    qv::FontPanel& fonts = qv::FontPanel::shared();
    ASSERT_TRUE(fonts.isVisible());
    EXPECT_EQ(fonts.panelFont().family(), familyBefore) << "the panel shows the selection's font";
    // The panel may have become the active window; the project window is made active again so that
    // the pick goes to its text.
    window.window()->activateWindow();
    // Setting the dialog's current font makes it announce a change, as a pick by the writer would.
    fonts.dialog()->setCurrentFont(QFont(QStringLiteral("Courier Prime"), 18));
    QCoreApplication::processEvents();
    ASSERT_TRUE(fontAt(word.location));
    EXPECT_EQ(fontAt(word.location)->familyName(), "Courier Prime");
    EXPECT_EQ(fontAt(word.location)->pointSize(), 18);
    EXPECT_EQ(fontAt(0)->familyName(), familyBefore) << "only the selection changes";
    // One undo has to bring the old family back, so the pick may not be spread over several steps.
    projectOf(window).undoManager().undo();
    EXPECT_EQ(fontAt(word.location)->familyName(), familyBefore);
    // The panel is shared by the whole process and would otherwise stay open for the tests that
    // follow.
    fonts.dialog()->hide();

    // Selected again, so that the colour test does not depend on what the undo left selected.
    text->setSelectedRange(word);
    chooseMenuItem(window, QStringLiteral("orderFrontColorPanel"));
    qv::ColorPanel& colours = qv::ColorPanel::shared();
    ASSERT_TRUE(colours.isVisible());
    colours.dialog()->setCurrentColor(QColor(200, 30, 40));
    QCoreApplication::processEvents();
    const auto* colour = storage.attribute(qv::ForegroundColorAttributeName, word.location).object<qv::Color>();
    ASSERT_TRUE(colour);
    // Compares red, green and blue only; rgb() leaves the alpha out.
    EXPECT_EQ(colour->toQColor().rgb(), QColor(200, 30, 40).rgb());
    // Outside the word there is no colour attribute at all, which is stricter than a colour that
    // merely looks the same.
    EXPECT_FALSE(storage.attribute(qv::ForegroundColorAttributeName, 0).object<qv::Color>()) << "only the selection changes";
    colours.dialog()->hide();
}

// File ▸ Open… takes a Scrivener project (a folder): opening it in the panel makes a new untitled project
// with the binder's texts.
TEST_F(MenuBarWindowTest, FileOpenTakesAScrivenerProjectFolder)
{
    MainWindowController& window = newProject();
    const QString package = scratch.filePath(QStringLiteral("Harbour.scriv"));
    projecttest::writeFile(package + QStringLiteral("/Harbour.scrivx"), R"(<ScrivenerProject Version="1.5"><Binder>
<BinderItem ID="0" Type="DraftFolder"><Title>Draft</Title><Children><BinderItem ID="3" Type="Text"><Title>Arrival</Title></BinderItem></Children></BinderItem>
</Binder></ScrivenerProject>)");
    // The text's file is named after the ID of its binder item: ID 3 goes with 3.rtf.
    projecttest::writeFile(package + QStringLiteral("/Files/Docs/3.rtf"), "{\\rtf1\\ansi The boats came in.\\par}");
    // Counted beforehand, because the import is recognised by exactly one more window.
    const qsizetype before = ProjectWindows::windows().size();
    bool answered = false;
    // The open panel is modal and keeps the menu command from returning, so the answer is queued
    // first and runs in the panel's own event loop.
    QTimer::singleShot(0, [&] {
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!panel)
            return;
        panel->setDirectory(scratch.path());
        // The object name of the name field in Qt's own file dialog; a native panel would have no
        // such child, and the test would fail at "answered".
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return;
        // A bare name, which counts from the folder set just above.
        name->setText(QStringLiteral("Harbour.scriv"));
        QTest::keyClick(name, Qt::Key_Return);
        answered = true;
    });
    chooseMenuItem(window, QStringLiteral("openDocument"));
    ASSERT_TRUE(answered) << "the open panel came up";
    // The new window may come after the panel has closed, so it is awaited for up to 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ProjectWindows::windows().size() == before + 1; }, 5000)) << errors.join("; ").toStdString();
    QuorvelDocument& imported = *ProjectWindows::windows().last()->quorvelDocument();
    EXPECT_TRUE(imported.fileURL().isEmpty()) << "an untitled project";
    QStringList titles;
    // Named as a std::function so that it can call itself. It lists an item before its children,
    // so the folder comes before the text inside it.
    const std::function<void(const RDFResource&)> collect = [&](const RDFResource& item) {
        for (const auto& child : item.items()) {
            titles << child->title();
            collect(*child);
        }
    };
    collect(*imported.model()->findResource("urn:quorvel:projectItems"));
    EXPECT_TRUE(titles.contains("Arrival")) << titles.join(", ").toStdString();
}

// File ▸ Open… and File ▸ Save start in the writer's documents folder, not in the folder the program was
// started from; once the project is saved elsewhere, the next panel starts there.
TEST_F(MenuBarWindowTest, FilePanelsStartInTheDocumentsFolderThenWhereTheWriterLastSaved)
{
    const WriterHome home;
    MainWindowController& window = newProject();
    // Opens the panel, notes its folder and cancels. Without the reject the menu command would not
    // return; if no panel comes up, the result stays empty and the comparison fails.
    const auto openPanelFolder = [&] {
        QString shown;
        QTimer::singleShot(0, [&] {
            if (auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                shown = panel->directory().absolutePath();
                panel->reject();
            }
        });
        chooseMenuItem(window, QStringLiteral("openDocument"));
        return shown;
    };
    EXPECT_EQ(openPanelFolder(), home.documents()) << "not " << QDir::currentPath().toStdString();

    chooseMenuItem(window, "saveDocument");
    // Saving uses a sheet on the window, which does not hold up the test, so it is awaited here
    // without a timer.
    auto* save = qobject_cast<QFileDialog*>(waitForSheet(window.window()));
    ASSERT_TRUE(save);
    EXPECT_EQ(save->directory().absolutePath(), home.documents());
    // A folder other than the documents folder, so that the last check can tell the two apart.
    const QString saved = QDir(home.drafts()).filePath(QStringLiteral("Harbour.quorv"));
    answerSavePanel(window.window(), saved);
    waitForSave(projectOf(window));
    ASSERT_TRUE(QFileInfo::exists(saved)) << errors.join("; ").toStdString();
    // The open panel follows the folder of the save, so the two kinds of panel share the last
    // folder used.
    EXPECT_EQ(openPanelFolder(), home.drafts());
}

TEST_F(MenuBarWindowTest, PageSetupKeepsTheChosenPaperInTheProjectOnlyWhenAccepted)
{
    MainWindowController& window = newProject();
    QuorvelDocument& project = projectOf(window);
    const QSizeF before = project.printInfo()->paperSize();
    ASSERT_FALSE(project.isDocumentEdited());

    // Cancel has to come first: after OK the project is edited and its paper turned, and the check
    // that cancelling changes nothing would no longer hold.
    for (const bool accept : { false, true }) {
        chooseMenuItem(window, QStringLiteral("runPageLayout"));
        auto* panel = qobject_cast<QDialog*>(waitForSheet(window.window()));
        ASSERT_TRUE(panel);
        auto* landscape = panel->findChild<QRadioButton*>(QStringLiteral("landscape"));
        auto* buttons = panel->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(landscape && buttons);
        // Chosen in both rounds, so the closing button is the only difference between them.
        QTest::mouseClick(landscape, Qt::LeftButton);
        QTest::mouseClick(buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
        QCoreApplication::processEvents();
        // The sheet must be gone before the next round, or waiting for a sheet could find the old
        // one.
        ASSERT_FALSE(qv::attachedSheet(window.window()));
        if (!accept) {
            EXPECT_EQ(project.printInfo()->paperSize(), before) << "cancelled";
            EXPECT_FALSE(project.isDocumentEdited());
        }
    }
    EXPECT_EQ(project.printInfo()->orientation(), qv::PrintOrientation::Landscape);
    // The paper's size has to turn with the orientation, not just the flag.
    EXPECT_GT(project.printInfo()->paperSize().width(), project.printInfo()->paperSize().height());
    EXPECT_TRUE(project.isDocumentEdited()) << "the paper is saved with the project";
}

TEST_F(MenuBarWindowTest, FileImportRunsTheProjectsImportPanel)
{
    MainWindowController& window = newProject();
    outlineViewOf(window).setFocus();
    // Found by its title, whose last character is a single ellipsis and not three dots.
    qv::MenuItem* import = findMenuItem(window, [](const qv::MenuItem& item) { return item.title() == QStringLiteral("Import…"); });
    ASSERT_TRUE(import);
    ASSERT_TRUE(import->isEnabled());
    import->trigger();
    auto* panel = qobject_cast<QFileDialog*>(waitForSheet(window.window()));
    ASSERT_TRUE(panel) << "the open panel of Project ▸ Import Files…";
    // Closes the panel without choosing files, so the project stays as it was.
    QMetaObject::invokeMethod(panel, "reject");
    QCoreApplication::processEvents();
}

TEST_F(MenuBarWindowTest, TheSidebarsSaveAsTemplateSavesTheSelectedTextAsATextTemplate)
{
    MainWindowController& window = newProject();
    qv::TextView* text = addShownText(window, QStringLiteral("Harbour Scene"));
    ASSERT_TRUE(text);
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // These words are looked for in the template's file at the end. The test never saves the
    // project, so they have to come from the open text.
    QTest::keyClicks(text, "Harbour lights");
    QTreeView& outline = outlineViewOf(window);
    // Selects the row after typing in the pane, since the command works on the sidebar's
    // selection.
    clickRow(outline, indexOfTitle(outline, QStringLiteral("Harbour Scene")));

    // The sidebar's action menu, as its button opens it.
    qv::Menu* actions = sidebarOf(window).actionMenu();
    ASSERT_TRUE(actions);
    actions->update();
    qv::MenuItem* save = nullptr;
    for (QAction* entry : actions->actions()) {
        // The menu may hold plain actions as well; the cast gives null for those and they are
        // passed over.
        if (auto* item = dynamic_cast<qv::MenuItem*>(entry); item && item->action() == u"saveAsFileTemplate")
            save = item;
    }
    ASSERT_TRUE(save);
    // Brings titles and enabled states up to date for this window; the title read next depends on
    // the selected row.
    qv::Application::shared().updateWindowItems(window.window());
    EXPECT_EQ(save->title(), QStringLiteral("Save \"Harbour Scene\" as Template..."));
    ASSERT_TRUE(save->isEnabled());
    save->trigger();
    auto* sheet = dynamic_cast<QXSaveAsTemplateController*>(waitForSheet(window.window()));
    ASSERT_TRUE(sheet) << "the Save as Template sheet";
    EXPECT_EQ(sheet->title(), QStringLiteral("Harbour Scene"));
    EXPECT_EQ(sheet->kindPopUp()->currentText(), QStringLiteral("Text File Template"));
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    // The folder set in the constructor, then the category and the text's title. The test picks no
    // category, so "Fiction" is what the sheet starts with.
    const QString path = scratch.filePath(QStringLiteral("Templates/Fiction/Harbour Scene.xml"));
    // The file may be written after the click has returned, so it is awaited before it is opened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(path); }, 5000));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral("; ")).toStdString();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("Harbour lights"));
}

} // namespace
