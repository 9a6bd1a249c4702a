// The go-to-page popover and the page-number format sheet, driven by clicks and keys.

#include "QVAppKit/editors/pages/choosers/QXGoToPageController.h"
#include "QVAppKit/editors/pages/choosers/QXPageNumberFormatChooser.h"
#include "QVAppKit/editors/pages/choosers/QXPlacardPopovers.h"
#include "QVAppKit/editors/pages/choosers/QXTextStatsController.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"
#include "QVAppKit/editors/pages/textpages/QVPageController.h"
#include "QVAppKit/editors/pages/textpages/QVPageScrolling.h"

#include "platform/foundation/Exception.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/textview/TextView.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Keeps the page numbers in the order they are told, so a test can check how often the controller
// went as well as where.
struct RecordingPageDelegate : QXGoToPageControllerDelegate {
    void goToPageControllerGoToPage(QXGoToPageController& controller, quint64 pageNumber) override { chosen.push_back(pageNumber); }
    std::vector<quint64> chosen;
};

// The sheet begun on a window, ended by the user; its return code and the format chosen.
struct FormatSheetRun {
    // Declared ahead of the chooser, which is made with this window as its parent: members are
    // built in the order they stand.
    QWidget window;
    QXPageNumberFormatChooser* chooser = new QXPageNumberFormatChooser(&window);
    // Stays empty until the sheet ends, so a sheet still open is not mistaken for one ended with
    // code 0, the code of a cancel.
    std::optional<int> returnCode;
    QString formatAtEnd;

    FormatSheetRun()
    {
        window.resize(500, 400);
        window.show();
        // The callback holds `this`, so a run must stay where it was made for as long as its sheet
        // can still end. The format is read at that very moment, as code waiting for the sheet's
        // end would read it.
        qv::beginSheet(&window, chooser, [this](int code) {
            returnCode = code;
            formatAtEnd = chooser->numberFormat();
        });
    }
};

} // namespace

TEST(GoToPageController, ANewChooserShowsPageOneAndGoesOnlyOnceLoadedWithADelegate)
{
    auto chooser = qv::make<QXGoToPageController>();
    EXPECT_EQ(chooser->pageNumber(), 1u);
    RecordingPageDelegate delegate;
    chooser->setDelegate(&delegate);
    // The delegate is already set here, so the view not being loaded is what keeps the list empty.
    chooser->goToPage(); // not loaded yet
    EXPECT_TRUE(delegate.chosen.empty());

    chooser->view()->show();
    ASSERT_TRUE(chooser->didLoadView());
    EXPECT_EQ(chooser->pageNumberField()->value(), 1);
    chooser->setDelegate(nullptr);
    QTest::mouseClick(chooser->goButton(), Qt::LeftButton); // no delegate
    chooser->setDelegate(&delegate);
    EXPECT_TRUE(delegate.chosen.empty());

    // The owner sets the page in view; the user types another and goes, by Return or by the button.
    chooser->setPageNumber(4);
    EXPECT_EQ(chooser->pageNumberField()->value(), 4);
    // Typing replaces the selected "4". Without the selection the digits would join it and the
    // field would not read 12.
    chooser->pageNumberField()->selectAll();
    QTest::keyClicks(chooser->pageNumberField(), QStringLiteral("12"));
    QTest::keyClick(chooser->pageNumberField(), Qt::Key_Return);
    QTest::mouseClick(chooser->goButton(), Qt::LeftButton);
    // One 12 comes from Return and one from the button: both ways go once, and going to the same
    // page again is still passed on.
    EXPECT_EQ(delegate.chosen, std::vector<quint64>({ 12, 12 }));
    EXPECT_EQ(chooser->pageNumber(), 12u);
}

TEST(PageNumberFormatChooser, ThePopUpsTagsGiveTheFormatAndTheButtonsEndTheSheet)
{
    const struct {
        const char* what;
        int item; // -1: the pop-up left alone
        bool insert;
        int returnCode;
        QString format;
    } cases[] = {
        { "untouched, inserted", -1, true, 1, QString() },
        { "upper-case roman (tag 2)", 2, true, 1, QStringLiteral("I") },
        { "lower-case roman (tag 1)", 1, true, 1, QStringLiteral("i") },
        { "decimal (tag 0)", 0, true, 1, QStringLiteral("1") },
        { "cancelled", 2, false, 0, QStringLiteral("I") },
    };
    for (const auto& c : cases) {
        FormatSheetRun run;
        QComboBox* popUp = run.chooser->formatPopUp();
        if (c.item >= 0) {
            // Chosen with the keyboard as a user would: the pop-up reports each choice.
            popUp->setFocus();
            // Starts away from the wanted item so that the key press makes a real change: item 0
            // starts from 1 and goes up, items 1 and 2 start from 0 and go down. Setting the index
            // in code is not enough, as QComboBox sends `activated` for a user's choice alone.
            popUp->setCurrentIndex(c.item == 0 ? 1 : 0);
            QTest::keyClick(popUp, c.item > popUp->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
            // Needed for item 2, which takes two presses: 0 to 1, then 1 to 2. The other items are
            // reached with the first press.
            if (popUp->currentIndex() != c.item)
                QTest::keyClick(popUp, c.item > popUp->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_EQ(popUp->currentIndex(), c.item) << c.what;
        }
        QTest::mouseClick(c.insert ? run.chooser->insertButton() : run.chooser->cancelButton(), Qt::LeftButton);
        // Stops the test if the sheet has not ended, since the next line reads the optional's
        // value.
        ASSERT_TRUE(run.returnCode.has_value()) << c.what;
        EXPECT_EQ(*run.returnCode, c.returnCode) << c.what;
        EXPECT_EQ(run.formatAtEnd, c.format) << c.what;
        // Qt holds a null string equal to an empty one, so the comparison above cannot tell them
        // apart. The untouched pop-up has to give a null format, and this line checks that.
        EXPECT_EQ(run.formatAtEnd.isNull(), c.format.isNull()) << c.what;
        EXPECT_EQ(qv::attachedSheet(&run.window), nullptr) << c.what;
    }

    // Escape cancels.
    FormatSheetRun escaped;
    QTest::keyClick(escaped.chooser, Qt::Key_Escape);
    // Compared as an optional, so a sheet that Escape failed to end fails here too instead of
    // being read as 0.
    EXPECT_EQ(escaped.returnCode, std::optional<int>(0));

    // A format action from anything but the pop-up is a programming error.
    QPushButton notAPopUp;
    EXPECT_THROW(escaped.chooser->formatPopupAction(&notAPopUp), qv::Exception);
}

TEST(PlacardPopovers, TheGoToPagePopoverStartsAtThePageInViewAndScrollsToTheChosenPage)
{
    QVPageController pages;
    pages.setForceImmediatePageLayout(true);
    QStringList lines;
    // 400 lines joined by 399 breaks make 400 paragraphs, the count the statistics popover has to
    // give at the end.
    for (int i = 0; i < 400; ++i)
        lines << QStringLiteral("Line %1 of a text long enough for several pages.").arg(i);
    pages.replaceTextStorage(qv::TextStorage::create(lines.join(u'\n')));
    auto* scrollView = new QXScalingScrollView;
    scrollView->resize(800, 600);
    pages.setScrollView(scrollView);
    pages.setViewMode(1);
    scrollView->show();
    QApplication::processEvents();
    // Page 3 is typed below. With fewer pages the jump would stop at the last page and could not
    // show that the typed number was followed.
    ASSERT_GE(pages.numberOfPages(), 3u);
    QPushButton placard(QStringLiteral("Pages"), scrollView);
    placard.show();

    QXPlacardPopovers popovers(pages);
    // Use this reference while its popover is open: going to a page closes the popover, and the
    // next showing hands out a reference of its own.
    QXGoToPageController& chooser = popovers.showGoToPage(&placard);
    ASSERT_NE(popovers.popover(), nullptr);
    EXPECT_EQ(chooser.pageNumber(), pages.scrolling().visiblePageNumber());
    EXPECT_EQ(chooser.pageNumberField()->value(), 1);

    chooser.pageNumberField()->selectAll();
    QTest::keyClicks(chooser.pageNumberField(), QStringLiteral("3"));
    QTest::mouseClick(chooser.goButton(), Qt::LeftButton);
    EXPECT_EQ(popovers.popover(), nullptr);
    EXPECT_EQ(pages.scrolling().visiblePageNumber(), 3u);

    // Past the last page: the last one.
    QXGoToPageController& again = popovers.showGoToPage(&placard);
    // The popover takes up the page reached by the last jump, not the 1 it first opened with.
    EXPECT_EQ(again.pageNumber(), 3u);
    again.pageNumberField()->selectAll();
    QTest::keyClicks(again.pageNumberField(), QStringLiteral("999"));
    QTest::keyClick(again.pageNumberField(), Qt::Key_Return);
    EXPECT_EQ(pages.scrolling().visiblePageNumber(), pages.numberOfPages());

    // The statistics popover replaces any other and counts with pages.
    QXTextStatsController& stats = popovers.showTextStatistics(&placard);
    ASSERT_NE(popovers.popover(), nullptr);
    EXPECT_EQ(stats.layout(), QXTextStatsController::Layout::Pages);
    EXPECT_EQ(stats.paragraphs(), 400u);
    EXPECT_EQ(stats.pages(), pages.numberOfPages());
    popovers.close();
    EXPECT_EQ(popovers.popover(), nullptr);
}
