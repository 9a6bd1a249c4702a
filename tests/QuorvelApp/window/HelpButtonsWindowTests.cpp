// The Help buttons of the project window's questions and of a sheet's field panels, clicked as a writer
// clicks them: each opens its topic's help page on the support site and leaves the question open.

#include "StorySheetWindowSupport.h"

#include "QuorvelApp/model/resources/QuorvelWebPages.h"
#include "plugins/CharacterController.h"

#include "QVRDF/RDFConstants.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace {

using windowtest::StorySheetWindowFixture;

// Swaps the application's web page opener for one that records each address in a list, so a click
// on Help can be checked without a browser. Each test brings up a sheet or panel from a real menu,
// clicks Help, checks that the question is still there and then answers it. The list is not
// emptied during a test, so the comparison at the end covers the number of pages and their order
// as well as their addresses.
class HelpButtonsWindowTest : public StorySheetWindowFixture {
protected:
    HelpButtonsWindowTest()
    {
        QuorvelWebPages::setOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    // The opener installed by the constructor holds this fixture's address, so it is replaced
    // here, before the list it writes to is destroyed.
    ~HelpButtonsWindowTest() override { QuorvelWebPages::setOpener({}); }

    // Clicks the Help button among the widget's children; false when it has none.
    static bool clickHelp(QWidget& question)
    {
        // The search goes through nested children too, and hidden buttons are passed over. The
        // text is a copy, so taking out the mnemonic mark ("&Help" becomes "Help") leaves the
        // button as it is.
        for (QPushButton* button : question.findChildren<QPushButton*>()) {
            if (button->isVisible() && button->text().remove(u'&') == "Help") {
                QTest::mouseClick(button, Qt::LeftButton);
                QCoreApplication::processEvents();
                return true;
            }
        }
        return false;
    }
    static void press(QDialog& panel, QDialogButtonBox::StandardButton which)
    {
        auto* buttons = panel.findChild<QDialogButtonBox*>();
        // A failed check returns from this helper only, and the calling test runs on.
        ASSERT_TRUE(buttons && buttons->button(which));
        QTest::mouseClick(buttons->button(which), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    QStringList openedAnchors() const
    {
        QStringList anchors;
        for (const QUrl& url : opened)
            anchors << url.adjusted(QUrl::RemoveFragment).toString() + "#" + url.fragment();
        return anchors;
    }
    QString page(const QString& anchor) const { return QuorvelWebPages::support().toString() + "#" + anchor; }

    QList<QUrl> opened;
};

TEST_F(HelpButtonsWindowTest, TheNewBookQuestionsHelpOpensThePrintBooksPage)
{
    MainWindowController& window = newActiveProject();
    chooseMenuItem(window, QStringLiteral("addDigitalEdition"));
    QWidget* question = waitForSheet(window.window());
    ASSERT_TRUE(question);
    ASSERT_TRUE(clickHelp(*question));
    EXPECT_EQ(openedAnchors(), QStringList { page("creating-print-books") });
    EXPECT_EQ(qv::attachedSheet(window.window()), question) << "the question stays open";
    answerAlert(window.window(), QStringLiteral("Cancel"));
}

// Each field panel's Help opens its own page; the panel stays open until the writer answers it.
TEST_F(HelpButtonsWindowTest, TheFieldPanelsHelpOpensEachPanelsPage)
{
    MainWindowController& window = newActiveProject();
    QString name;
    CharacterController* sheet = newStorySheet<CharacterController>(window, "Character", name);
    ASSERT_TRUE(sheet && sheet->item());
    const QString age = QuorvelNamespace + "age";
    // The identifier expected for the field labelled "Ally" below: the extensions namespace
    // followed by the label in lower case. The loop finds the new field's menu by it.
    const QString ally = QVQuorvelExtensionsNamespace + "ally";

    // Add Field ▸ Custom…: help, then the field "Ally" made.
    qv::Menu* menu = fieldMenuOf(*sheet, age);
    ASSERT_TRUE(menu);
    qv::Menu* add = openSubmenu(*menu, "Add Field");
    ASSERT_TRUE(add);
    chooseItem(*add, "Custom...");
    QDialog* panel = waitForPanel("propertyFieldPanel");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(clickHelp(*panel));
    EXPECT_TRUE(panel->isVisible());
    QTest::keyClicks(panel->findChild<QLineEdit*>("fieldLabel"), "Ally");
    press(*panel, QDialogButtonBox::Ok);

    struct Case {
        const char* item;
        const char* panel;
        const char* anchor;
        QDialogButtonBox::StandardButton answer;
    };
    // The order of the rows must match the pages compared at the end. Edit Field is cancelled, so
    // the field can still be found by the same identifier in the later rounds.
    const Case cases[] = {
        { "Edit Field…", "propertyFieldPanel", "editing-fields", QDialogButtonBox::Cancel },
        { "Save Fields as Template…", "propertyConfirmationPanel", "saving-fields-as-template", QDialogButtonBox::Ok },
        { "Reset Fields to Defaults…", "propertyConfirmationPanel", "resetting-default-fields", QDialogButtonBox::Cancel },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.item);
        menu = fieldMenuOf(*sheet, ally);
        ASSERT_TRUE(menu);
        chooseItem(*menu, each.item);
        panel = waitForPanel(each.panel);
        ASSERT_TRUE(panel);
        ASSERT_TRUE(clickHelp(*panel));
        EXPECT_TRUE(panel->isVisible()) << "help leaves the panel open";
        press(*panel, each.answer);
    }
    EXPECT_EQ(openedAnchors(), (QStringList { page("adding-custom-fields"), page("editing-fields"), page("saving-fields-as-template"), page("resetting-default-fields") }));
}

} // namespace
