// The menu bar of a project window as the program sets it up (the application delegate ends every
// responder chain, the File menu's commands after it), chosen as a user chooses: every shown item has
// something that answers it, and the File menu's page set-up, import and the sidebar's Save as Template
// do what they say.

#include "ShellTestSupport.h"
#include "../window/WindowTestSupport.h"

#include "QuorvelApp/templates/QXSaveAsTemplateController.h"
#include "QuorvelApp/templates/TemplateLibrary.h"

#include "platform/ui/document/DocumentPrintInfo.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QRadioButton>

namespace {

class MenuBarWindowTest : public windowtest::WindowFixture {
protected:
    MenuBarWindowTest()
    {
        QuorvelController::initialize();
        controller->setNextResponder(commands.ptr());
        TemplateLibrary::setFolders(scratch.filePath(QStringLiteral("Templates")), scratch.filePath(QStringLiteral("builtin")));
    }
    ~MenuBarWindowTest() override { TemplateLibrary::setFolders({}, {}); }

    // Project > New Text File, named; its row selected and its text shown in the pane.
    qv::TextView* addShownText(MainWindowController& window, const QString& title)
    {
        window.window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.window()));
        chooseMenuItem(window, QStringLiteral("addTextFile"));
        QTreeView& outline = outlineViewOf(window);
        typeTitle(outline, title);
        clickRow(outline, indexOfTitle(outline, title));
        qv::TextView* text = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (text = textViewOfPane(window.currentEditor())) != nullptr; }, 3000));
        return text;
    }

    RecordingHost host;
    qv::Ref<QuorvelController> controller = qv::make<QuorvelController>(host, scratch.filePath(QStringLiteral("resources")));
};

TEST_F(MenuBarWindowTest, EveryShownItemHasSomethingThatAnswersIt)
{
    MainWindowController& window = newProject();
    qv::TextView* text = addShownText(window, QStringLiteral("Harbour"));
    ASSERT_TRUE(text);
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QCoreApplication::processEvents();

    // Answered only where their subject is shown (a picture).
    const QSet<QString> elsewhere { QStringLiteral("zoomImageToActualSize"), QStringLiteral("setImageSize") };
    // Known to be answered by nothing yet: the text view takes Find and its keys itself, and there is no
    // font or colour panel and no bold or italic command. Any other item that nothing answers fails.
    const QSet<QString> unansweredYet { QStringLiteral("performFindPanelAction"), QStringLiteral("orderFrontFontPanel"),
        QStringLiteral("addFontTrait"), QStringLiteral("orderFrontColorPanel") };
    QStringList unanswered;
    int shown = 0;
    findMenuItem(window, [&](const qv::MenuItem& item) {
        if (item.isSeparator() || !item.isVisible() || item.action().isEmpty())
            return false;
        ++shown;
        qv::Responder* target = item.target() ? item.target() : qv::Application::shared().targetForAction(item.action(), window.window());
        if (!target && !elsewhere.contains(item.action()) && !unansweredYet.contains(item.action()))
            unanswered << item.title() + QStringLiteral(" (") + item.action() + u')';
        return false;
    });
    EXPECT_GT(shown, 100);
    EXPECT_TRUE(unanswered.isEmpty()) << "shown items that nothing answers: " << unanswered.join(QStringLiteral(", ")).toStdString();
    for (const char* gone : { "exportDocument", "importDocument", "openProjectItemInNewWindow", "openItemInNewWindow" })
        EXPECT_FALSE(menuItemOf(window, QString::fromLatin1(gone))) << gone;
}

TEST_F(MenuBarWindowTest, PageSetupKeepsTheChosenPaperInTheProjectOnlyWhenAccepted)
{
    MainWindowController& window = newProject();
    QuorvelDocument& project = projectOf(window);
    const QSizeF before = project.printInfo()->paperSize();
    ASSERT_FALSE(project.isDocumentEdited());

    for (const bool accept : { false, true }) {
        chooseMenuItem(window, QStringLiteral("runPageLayout"));
        auto* panel = qobject_cast<QDialog*>(waitForSheet(window.window()));
        ASSERT_TRUE(panel);
        auto* landscape = panel->findChild<QRadioButton*>(QStringLiteral("landscape"));
        auto* buttons = panel->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(landscape && buttons);
        QTest::mouseClick(landscape, Qt::LeftButton);
        QTest::mouseClick(buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_FALSE(qv::attachedSheet(window.window()));
        if (!accept) {
            EXPECT_EQ(project.printInfo()->paperSize(), before) << "cancelled";
            EXPECT_FALSE(project.isDocumentEdited());
        }
    }
    EXPECT_EQ(project.printInfo()->orientation(), qv::PrintOrientation::Landscape);
    EXPECT_GT(project.printInfo()->paperSize().width(), project.printInfo()->paperSize().height());
    EXPECT_TRUE(project.isDocumentEdited()) << "the paper is saved with the project";
}

TEST_F(MenuBarWindowTest, FileImportRunsTheProjectsImportPanel)
{
    MainWindowController& window = newProject();
    outlineViewOf(window).setFocus();
    qv::MenuItem* import = findMenuItem(window, [](const qv::MenuItem& item) { return item.title() == QStringLiteral("Import…"); });
    ASSERT_TRUE(import);
    ASSERT_TRUE(import->isEnabled());
    import->trigger();
    auto* panel = qobject_cast<QFileDialog*>(waitForSheet(window.window()));
    ASSERT_TRUE(panel) << "the open panel of Project ▸ Import Files…";
    QMetaObject::invokeMethod(panel, "reject");
    QCoreApplication::processEvents();
}

TEST_F(MenuBarWindowTest, TheSidebarsSaveAsTemplateSavesTheSelectedTextAsATextTemplate)
{
    MainWindowController& window = newProject();
    qv::TextView* text = addShownText(window, QStringLiteral("Harbour Scene"));
    ASSERT_TRUE(text);
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::keyClicks(text, "Harbour lights");
    QTreeView& outline = outlineViewOf(window);
    clickRow(outline, indexOfTitle(outline, QStringLiteral("Harbour Scene")));

    // The sidebar's action menu, as its button opens it.
    qv::Menu* actions = sidebarOf(window).actionMenu();
    ASSERT_TRUE(actions);
    actions->update();
    qv::MenuItem* save = nullptr;
    for (QAction* entry : actions->actions()) {
        if (auto* item = dynamic_cast<qv::MenuItem*>(entry); item && item->action() == u"saveAsFileTemplate")
            save = item;
    }
    ASSERT_TRUE(save);
    qv::Application::shared().updateWindowItems(window.window());
    EXPECT_EQ(save->title(), QStringLiteral("Save \"Harbour Scene\" as Template..."));
    ASSERT_TRUE(save->isEnabled());
    save->trigger();
    auto* sheet = dynamic_cast<QXSaveAsTemplateController*>(waitForSheet(window.window()));
    ASSERT_TRUE(sheet) << "the Save as Template sheet";
    EXPECT_EQ(sheet->title(), QStringLiteral("Harbour Scene"));
    EXPECT_EQ(sheet->kindPopUp()->currentText(), QStringLiteral("Text File Template"));
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    const QString path = scratch.filePath(QStringLiteral("Templates/Fiction/Harbour Scene.xml"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(path); }, 5000));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral("; ")).toStdString();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("Harbour lights"));
}

} // namespace
