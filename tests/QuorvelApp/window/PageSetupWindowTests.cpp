// File ▸ Page Setup… reaches the pages of the project it was chosen for: every open text of that project
// takes the new paper at once, and another project's texts keep theirs.

#include "TextEditorWindowSupport.h"
#include "../shell/ShellTestSupport.h"

#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVPageLayout.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QRadioButton>

using namespace windowtest;

namespace {

class PageSetupWindowTest : public TextEditorWindowFixture {
protected:
    // The program's controller ends the responder chain, the File menu's commands after it, as at launch.
    PageSetupWindowTest()
    {
        QuorvelController::initialize();
        controller->setNextResponder(commands.ptr());
    }
    RecordingHost host;
    qv::Ref<QuorvelController> controller = qv::make<QuorvelController>(host, scratch.filePath(QStringLiteral("resources")));

    // The page controllers of the window's panes.
    static QList<QVPageController*> pagesOf(MainWindowController& window)
    {
        QList<QVPageController*> pages;
        for (QXHistoryViewController* pane : window.visiblePanes()) {
            if (auto* page = dynamic_cast<QVPageController*>(pane->selectedViewController()))
                pages << page;
        }
        return pages;
    }
    // The paper a page controller lays its pages out on, as "W x H" in whole points, from each of the
    // three places that hold it.
    static QStringList paperOf(const QVPageController& pages)
    {
        const auto text = [](QSizeF size) { return QStringLiteral("%1 x %2").arg(qRound(size.width())).arg(qRound(size.height())); };
        return { text(pages.printInfo().paperSize), text(pages.scrollView()->pageSize()), text(pages.masterPage().pageLayout()->pageSize()) };
    }
};

} // namespace

TEST_F(PageSetupWindowTest, A4LandscapeReachesEveryOpenTextOfThatProjectAndNoneOfAnother)
{
    MainWindowController& other = newProject();
    ASSERT_TRUE(newText(other));
    MainWindowController& window = newProject();
    ASSERT_TRUE(newText(window));
    chooseMenuItem(window, "splitViewVertically");
    const QList<QVPageController*> shown = pagesOf(window);
    ASSERT_EQ(shown.size(), 2) << "the text in both panes";
    ASSERT_NE(shown[0], shown[1]);
    const QList<QVPageController*> elsewhere = pagesOf(other);
    ASSERT_EQ(elsewhere.size(), 1);
    const QStringList letter { "612 x 792", "612 x 792", "612 x 792" };
    ASSERT_EQ(paperOf(*elsewhere.first()), letter);

    window.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window()));
    chooseMenuItem(window, "runPageLayout");
    auto* panel = qobject_cast<QDialog*>(waitForSheet(window.window()));
    ASSERT_TRUE(panel);
    auto* paper = panel->findChild<QComboBox*>(QStringLiteral("paper"));
    auto* landscape = panel->findChild<QRadioButton*>(QStringLiteral("landscape"));
    ASSERT_TRUE(paper && landscape);
    paper->setCurrentIndex(paper->findText(QStringLiteral("A4")));
    ASSERT_EQ(paper->currentText(), "A4");
    QTest::mouseClick(landscape, Qt::LeftButton);
    QTest::mouseClick(panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCoreApplication::processEvents();

    const QStringList a4Landscape { "842 x 595", "842 x 595", "842 x 595" };
    for (QVPageController* pages : shown) {
        EXPECT_EQ(paperOf(*pages), a4Landscape);
        EXPECT_EQ(pages->masterPage().pageLayout()->orientation(), qv::PrintInfo::Landscape);
    }
    EXPECT_EQ(paperOf(*elsewhere.first()), letter) << "another project's text keeps its paper";
}
