// The Help buttons of the Insert Link sheet and the style editor, clicked as a writer clicks them in the
// real project window: each asks the program to open its topic's page of the help (the Back Up… sheet's
// is in the backups' window tests).

#include "TextEditorWindowSupport.h"

#include "../shell/ShellTestSupport.h"

#include "QuorvelApp/shell/app/QuorvelController.h"
#include "QuorvelApp/model/resources/QuorvelWebPages.h"

#include <QPushButton>

namespace {

class PanelHelpButtonsWindowTest : public windowtest::TextEditorWindowFixture {
protected:
    PanelHelpButtonsWindowTest()
    {
        // The program's delegate answers the buttons, at the end of the responder chain.
        controller->setNextResponder(commands.ptr());
        QuorvelWebPages::setOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    ~PanelHelpButtonsWindowTest() override { QuorvelWebPages::setOpener({}); }

    // The visible Help button of the window the action brings up (a sheet of the project window, or a
    // window of its own), clicked; the page it asked for.
    QUrl clickHelpOf(MainWindowController& window, const QString& action)
    {
        chooseMenuItem(window, action);
        QPushButton* help = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                for (QPushButton* button : top->findChildren<QPushButton*>(QStringLiteral("helpButton"))) {
                    if (button->isVisible())
                        help = button;
                }
            }
            return help != nullptr;
        },
            2000))
            << action.toStdString();
        if (!help)
            return {};
        const qsizetype before = opened.size();
        QTest::mouseClick(help, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(help->isVisible()) << "the panel stays open beside its help";
        QWidget* panel = help->window();
        if (panel != window.window())
            panel->close();
        QCoreApplication::processEvents();
        return opened.size() == before + 1 ? opened.last() : QUrl();
    }

    RecordingHost host;
    qv::Ref<QuorvelController> controller = qv::make<QuorvelController>(host, scratch.filePath(QStringLiteral("resources")));
    QList<QUrl> opened;
};

TEST_F(PanelHelpButtonsWindowTest, TheLinkSheetAndTheStyleEditorOpenTheirHelpPages)
{
    MainWindowController& window = newProject();
    qv::TextView* view = newText(window);
    ASSERT_TRUE(view);
    QTest::keyClicks(view, QStringLiteral("See the map here."));
    view->setSelectedRange({ 8, 3 });
    EXPECT_EQ(clickHelpOf(window, QStringLiteral("orderFrontLinkPanel")), QuorvelWebPages::helpPage(QStringLiteral("creating-a-link")));
    EXPECT_EQ(clickHelpOf(window, QStringLiteral("editCurrentStyle")), QuorvelWebPages::helpPage(QStringLiteral("editing-styles")));
}

} // namespace
