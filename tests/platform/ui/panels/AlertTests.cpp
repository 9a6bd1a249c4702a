/*
 * Puts alerts and sheets over a real window, ends them by click, key or call, and checks the code
 * that comes back. An alert's code follows the order in which its buttons were added. A sheet
 * reports its end to a completion handler and holds its window until then, so a further sheet on
 * that window waits its turn. A modal run returns the code directly instead, so the click that
 * ends it has to be queued beforehand.
 */
#include "platform/ui/panels/Alert.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/window/Window.h"

#include "platform/ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace uitest;

namespace {

// Gives sheets a visible window to attach to. Tests declare it before their alerts or dialogs, so
// that it is destroyed after them.
struct AlertWindow {
    qv::Window window;
    AlertWindow()
    {
        window.setTitle(QStringLiteral("Chapter One"));
        window.setContentView(new QLabel(QStringLiteral("The text of the chapter.")));
        window.resize(640, 420);
        showAndActivate(&window);
    }
};

TEST(Alert, ASheetsButtonReturnsItsCode)
{
    AlertWindow fixture;
    struct Case {
        int button;
        int expected;
    };
    // The button number is an index in the order of adding: 2 is "Don’t Save", the third one
    // added, and must give the third code. Each round builds a new alert on the same window, which
    // works only if the sheet before it has detached.
    for (const Case c : { Case { 0, qv::AlertFirstButtonReturn }, Case { 1, qv::AlertSecondButtonReturn }, Case { 2, qv::AlertThirdButtonReturn } }) {
        qv::Alert alert;
        alert.setMessageText(QStringLiteral("Do you want to keep the changes you made?"));
        alert.setInformativeText(QStringLiteral("Your changes will be lost if you don’t save them."));
        alert.addButtonWithTitle(QStringLiteral("Save"));
        alert.addButtonWithTitle(QStringLiteral("Cancel"));
        alert.addButtonWithTitle(QStringLiteral("Don’t Save"));
        // An empty optional means the handler has not run, which no integer code could tell apart
        // from a real answer.
        std::optional<int> returned;
        alert.beginSheetModalForWindow(&fixture.window, [&returned](int code) { returned = code; });
        EXPECT_EQ(qv::attachedSheet(&fixture.window), alert.window());
        // Window modality blocks the window under the sheet but leaves the program's other windows
        // usable.
        EXPECT_EQ(alert.window()->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(alert.window()->isVisible());
        if (c.button == 0)
            renderToPNG(alert.window(), QStringLiteral("alert-sheet"));
        // No events are processed between the click and the checks, so the handler, the detaching
        // and the hiding must all be done before mouseClick returns.
        QTest::mouseClick(alert.buttons()[c.button], Qt::LeftButton);
        ASSERT_TRUE(returned.has_value()) << c.button;
        EXPECT_EQ(*returned, c.expected);
        EXPECT_EQ(qv::attachedSheet(&fixture.window), nullptr);
        EXPECT_FALSE(alert.window()->isVisible());
    }
}

TEST(Alert, EscapeChoosesCancelAndReturnChoosesTheFirstButton)
{
    AlertWindow fixture;
    // The keys go to the alert's window, not to a button. Cancel was added second, so Escape must
    // give the second code, and Return the first.
    for (const auto& [key, expected] : { std::pair { Qt::Key_Escape, qv::AlertSecondButtonReturn }, std::pair { Qt::Key_Return, qv::AlertFirstButtonReturn } }) {
        qv::Alert alert;
        alert.setMessageText(QStringLiteral("Delete the item?"));
        alert.addButtonWithTitle(QStringLiteral("Delete"));
        alert.addButtonWithTitle(QStringLiteral("Cancel"));
        std::optional<int> returned;
        alert.beginSheetModalForWindow(&fixture.window, [&returned](int code) { returned = code; });
        QTest::keyClick(alert.window(), key);
        ASSERT_TRUE(returned.has_value());
        EXPECT_EQ(*returned, expected);
    }
}

TEST(Alert, TheSuppressionButtonIsReadAfterTheAlertEnds)
{
    AlertWindow fixture;
    qv::Alert alert;
    alert.setMessageText(QStringLiteral("The project was made by a newer version."));
    alert.setShowsSuppressionButton(true);
    int helpCalls = 0;
    alert.setShowsHelp(true);
    alert.setHelpHandler([&helpCalls] { ++helpCalls; });
    std::optional<int> returned;
    alert.beginSheetModalForWindow(&fixture.window, [&returned](int code) { returned = code; });
    EXPECT_EQ(alert.suppressionButton()->text(), QStringLiteral("Do not show this message again"));
    // The Help button is showing as well, but it is not counted among the alert's buttons; only
    // the OK that was added by default is.
    ASSERT_EQ(alert.buttons().size(), 1) << "an alert without buttons gets OK";
    EXPECT_EQ(alert.buttons().first()->text(), QStringLiteral("OK"));

    // Help leaves the alert open.
    auto* help = alert.window()->findChild<QPushButton*>();
    // Help has to be searched for by its text, since buttons() does not list it. The first push
    // button found above only serves as a starting value.
    for (QPushButton* button : alert.window()->findChildren<QPushButton*>()) {
        if (button->text() == u"Help")
            help = button;
    }
    QTest::mouseClick(help, Qt::LeftButton);
    EXPECT_EQ(helpCalls, 1);
    EXPECT_FALSE(returned.has_value());
    renderToPNG(alert.window(), QStringLiteral("alert-suppression"));

    // The box is ticked while the alert is open but read after OK has closed it, so the alert must
    // keep its suppression button alive beyond its end.
    QTest::mouseClick(alert.suppressionButton(), Qt::LeftButton);
    QTest::mouseClick(alert.buttons().first(), Qt::LeftButton);
    ASSERT_TRUE(returned.has_value());
    EXPECT_EQ(*returned, qv::AlertFirstButtonReturn);
    EXPECT_TRUE(alert.suppressionButton()->isChecked());
}

TEST(Alert, RunsModallyAndAnswersTheButtonClicked)
{
    qv::Alert alert;
    alert.setMessageText(QStringLiteral("Replace the file?"));
    alert.addButtonWithTitle(QStringLiteral("Replace"));
    alert.addButtonWithTitle(QStringLiteral("Cancel"));
    // runModal() blocks in its own event loop, so the click is queued first and fires once that
    // loop runs. Index 1 is Cancel, hence the second code.
    QTimer::singleShot(0, [&alert] { QTest::mouseClick(alert.buttons()[1], Qt::LeftButton); });
    EXPECT_EQ(alert.runModal(), qv::AlertSecondButtonReturn);
}

TEST(Sheets, ASecondSheetWaitsForTheFirstAndEachEndsOnce)
{
    AlertWindow fixture;
    QDialog first;
    QDialog second;
    QStringList ended;
    qv::beginSheet(&fixture.window, &first, [&ended](int code) { ended.append(QStringLiteral("first %1").arg(code)); });
    qv::beginSheet(&fixture.window, &second, [&ended](int code) { ended.append(QStringLiteral("second %1").arg(code)); });
    EXPECT_TRUE(first.isVisible());
    EXPECT_FALSE(second.isVisible());
    // accept() ends the sheet with QDialog::Accepted, which is 1, hence "first 1" below. The
    // waiting sheet must be visible as soon as the call returns, with no events processed in
    // between.
    first.accept();
    EXPECT_TRUE(second.isVisible());
    EXPECT_EQ(qv::attachedSheet(&fixture.window), &second);
    // The code passed to endSheet reaches the handler unchanged, so 7 is recorded. The later 8
    // must leave no entry, because the sheet has already ended.
    qv::endSheet(&second, 7);
    qv::endSheet(&second, 8); // no second completion
    EXPECT_EQ(ended, (QStringList { "first 1", "second 7" }));
    EXPECT_EQ(qv::attachedSheet(&fixture.window), nullptr);
}

} // namespace
