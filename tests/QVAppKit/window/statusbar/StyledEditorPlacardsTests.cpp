/*
 * Checks the placards of a styled text editor: word count, page count, style, and the status that
 * foretells what Tab and Return will do. The fixture opens a small screenplay in a controller; a
 * test then moves the selection, types, or changes a preference, and reads the placard titles.
 * Some tests call update() themselves, while those about automatic refreshing run the event loop
 * instead, since a title changes only when pending events are handled. Tests that click placards
 * lend them to a bar and must take them back before the bar is destroyed.
 */
#include "../../editor/styled/StyledTestSupport.h"

#include "QVAppKit/editors/editor/styled/QVStyledEditorPlacards.h"
#include "QVAppKit/editors/pages/choosers/QXGoToPageController.h"
#include "QVAppKit/editors/pages/choosers/QXPlacardPopovers.h"
#include "QVAppKit/editors/pages/choosers/QXTextStatsController.h"
#include "QVAppKit/views/statusbar/QXPlacardView.h"

#include "QVAppKit/views/statusbar/QXStatusOptions.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserDefaultsController.h"

#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using styled::Screenplay;

// Zero takes the plural like every count but one. For pages, true gives the count with digit
// grouping, while false puts a tilde before it and leaves the digits ungrouped.
TEST(StyledEditorPlacardTitles, WordsAndPagesTakeTheSingularOnlyForOne)
{
    // A default-constructed QLocale is a copy of the current default. The default is shared by the
    // whole process, so it is put back at the end; the grouping comma in "12,345" depends on the
    // US one.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::pair<quint64, const char*> words[] = { { 0, "0 words" }, { 1, "1 word" }, { 2, "2 words" }, { 12345, "12,345 words" } };
    for (const auto& [count, title] : words)
        EXPECT_EQ(QVStyledEditorPlacards::wordCountTitle(count), QString::fromUtf8(title));
    EXPECT_EQ(QVStyledEditorPlacards::pageCountTitle(1, true), QStringLiteral("1 page"));
    EXPECT_EQ(QVStyledEditorPlacards::pageCountTitle(1234, true), QStringLiteral("1,234 pages"));
    EXPECT_EQ(QVStyledEditorPlacards::pageCountTitle(1234, false), QStringLiteral("~ 1234 pages"));
    QLocale::setDefault(previous);
}

// Holds a screenplay of two paragraphs, a heading and then an action, whose ranges the tests use
// to place the selection. The controller is declared after the defaults and the screenplay, so it
// is destroyed before both. The view comes from the controller and is not owned here.
class StyledEditorPlacards : public ::testing::Test {
protected:
    StyledEditorPlacards()
    {
        heading = play.add(QStringLiteral("int. harbour - night"), "Scene_20_Heading");
        action = play.add(QStringLiteral("Maren walks home."), "Action");
        controller = styled::openScreenplay(play, 0);
        view = controller->firstTextView();
    }
    // Selects first and reads the typing attributes afterwards, so the status is worked out from
    // the attributes at the new selection and not from those of the previous one.
    QString status(qv::Range selection)
    {
        view->setSelectedRange(selection);
        return *QVStyledEditorPlacards::statusForTextView(*controller, *view, view->typingAttributes());
    }

    TemporaryDefaults defaults; // before the controller, which follows them
    Screenplay play;
    qv::Range heading, action;
    std::unique_ptr<styled::RecordingController> controller;
    qv::TextView* view {};
};

TEST_F(StyledEditorPlacards, TheStatusForetellsTabAndReturn)
{
    controller->setTabStyleShortcutEnabled(true);
    controller->setStylePickerEnabled(true);
    const QString tab = QString(QChar(0x21E5)), ret = QString(QChar(0x21B5));
    // A selection: the plain keys.
    EXPECT_EQ(status({ action.location, 5 }), tab + " Insert Tab   " + ret + " Insert Return");
    // At the end of a heading: Return starts its next style.
    QVStyle& headingStyle = play.style("Scene_20_Heading");
    // A style without a next style is followed by itself, so Return then names the heading's own
    // style.
    const QString next = (headingStyle.nextStyle() ? headingStyle.nextStyle().get() : &headingStyle)->displayName();
    // Only the end of the status is compared, because this step is about Return; what Tab offers
    // stands before it.
    EXPECT_TRUE(status({ heading.end() - 1, 0 }).endsWith(ret + " " + next));
    // Inside a paragraph: Return inserts a return.
    EXPECT_TRUE(status({ action.location + 2, 0 }).endsWith(ret + " Insert Return"));
    // In an empty Action paragraph: Tab's style and the style picker.
    view->setSelectedRange({ play.storage->length(), 0 });
    view->insertText(QStringLiteral("\n"));
    // Steps back over the newline just inserted: the caret returns to the old end of the text, now
    // inside the empty last paragraph.
    view->setSelectedRange({ play.storage->length() - 1, 0 });
    // The Action attributes are passed in directly, so the result does not depend on what the view
    // would type at this caret.
    qv::ValueDictionary typing = play.style("Action").attributes();
    EXPECT_EQ(*QVStyledEditorPlacards::statusForTextView(*controller, *view, typing),
        tab + " " + controller->tabStyleForStyle(play.style("Action")).displayName() + "   " + ret + " Select Style");
}

TEST_F(StyledEditorPlacards, WordCountShowsTheSelectionOrTheWholeTextAsItChanges)
{
    QVStyledEditorPlacards placards(*controller);
    QXPlacardView& words = placards.wordCountPlacard();
    view->setSelectedRange({ action.location, 11 }); // "Maren walks"
    placards.update();
    EXPECT_EQ(words.title(), QStringLiteral("2 words"));
    // Two separate selections, "Maren" at 0 to 4 and "home" at 12 to 15 of the paragraph, are
    // counted together as 2 words.
    view->setSelectedRanges({ qv::Range { action.location, 5 }, qv::Range { action.location + 12, 4 } });
    placards.update();
    EXPECT_EQ(words.title(), QStringLiteral("2 words"));

    // Typing at the end counts the whole text, one refresh per turn of the event loop.
    view->setSelectedRange({ play.storage->length(), 0 });
    const quint64 before = controller->wordCount();
    QTest::keyClicks(view, QStringLiteral("Alone now"));
    QApplication::processEvents();
    EXPECT_EQ(controller->wordCount(), before + 2);
    EXPECT_EQ(words.title(), QVStyledEditorPlacards::wordCountTitle(before + 2));
}

TEST_F(StyledEditorPlacards, TheStylePlacardNamesTheSelectionsStyle)
{
    QVStyledEditorPlacards placards(*controller);
    // A bare caret is enough: the style is that of the paragraph it stands in.
    view->setSelectedRange({ action.location + 1, 0 });
    placards.update();
    EXPECT_EQ(placards.stylePlacard().title(), play.style("Action").displayName());
    EXPECT_TRUE(placards.stylePlacard().shouldDrawArrows());
    EXPECT_EQ(placards.stylePlacard().name(), QStringLiteral("Style Placard"));
    EXPECT_EQ(placards.statusPlacard().name(), QStringLiteral("Tab/Return Placard"));
}

TEST_F(StyledEditorPlacards, ThePageCountFollowsThePagesInThePageModes)
{
    QVStyledEditorPlacards placards(*controller);
    controller->setViewMode(1);
    // Lets the work pending after the change of view mode run before the page count is read.
    QApplication::processEvents();
    placards.update();
    EXPECT_EQ(placards.pageCountPlacard().title(), QVStyledEditorPlacards::pageCountTitle(controller->numberOfPages(), true));
    // Without this check the comparison above would also hold for a controller that had no pages
    // at all.
    EXPECT_GE(controller->numberOfPages(), 1u);
}

} // namespace

namespace {

TEST_F(StyledEditorPlacards, TheCountsOpenTheirPopovers)
{
    QVStyledEditorPlacards placards(*controller);
    QWidget bar;
    QXPlacardView& words = placards.wordCountPlacard();
    QXPlacardView& pages = placards.pageCountPlacard();
    // The placards need a shown parent to be clicked; showing the bar shows them too. The second
    // is moved to 200 so that it does not lie over the first.
    words.setParent(&bar);
    pages.setParent(&bar);
    pages.move(200, 0);
    bar.resize(400, 24);
    bar.show();
    QTest::mouseClick(&words, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // An assertion, not an expectation, because the next line dereferences the popover.
    ASSERT_TRUE(placards.popovers().popover());
    EXPECT_TRUE(dynamic_cast<QXTextStatsController*>(placards.popovers().popover()->contentViewController()));
    // Clicked while the statistics are still open: the popover reached through popovers() must now
    // hold the page chooser instead.
    QTest::mouseClick(&pages, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(dynamic_cast<QXGoToPageController*>(placards.popovers().popover()->contentViewController()));
    placards.popovers().close();
    // The bar is declared after the placards object and so is destroyed first, and a QWidget
    // deletes its children. Without this the bar would delete views that belong to the placards
    // object.
    words.setParent(nullptr);
    pages.setParent(nullptr);
}

TEST_F(StyledEditorPlacards, TurningATabOrReturnShortcutOffChangesTheStatusPlacardAtOnce)
{
    auto& values = qv::UserDefaultsController::sharedUserDefaultsController();
    // Both preferences are switched on before the placards are made, so that the first status
    // below has a known starting point.
    values.setValueForKeyPath(qv::Value(true), QVTabStyleShortcutEnabledKeyPath);
    values.setValueForKeyPath(qv::Value(true), QVReturnStyleShortcutEnabledKeyPath);
    QVStyledEditorPlacards placards(*controller);
    QXPlacardView& status = placards.statusPlacard();
    // An empty Action paragraph at the end: Tab offers its style, Return the style picker.
    view->setSelectedRange({ play.storage->length(), 0 });
    view->insertText(QStringLiteral("\n"));
    view->setSelectedRange({ play.storage->length() - 1, 0 });
    QApplication::processEvents();
    const QString tab = QString(QChar(0x21E5)), ret = QString(QChar(0x21B5));
    const QString tabStyle = controller->tabStyleForStyle(play.style("Action")).displayName();
    ASSERT_EQ(status.title(), tab + " " + tabStyle + "   " + ret + " Select Style");

    // The preference alone, no caret move.
    struct Case {
        QString keyPath;
        QString expected;
    };
    // The cases build on each other: Tab stays off when Return is switched off, so the second
    // expected text still says "Not Available". Turning Tab off leaves Return's part alone;
    // turning Return off replaces the style picker with a plain return.
    const Case cases[] = {
        { QVTabStyleShortcutEnabledKeyPath, tab + " Not Available   " + ret + " Select Style" },
        { QVReturnStyleShortcutEnabledKeyPath, tab + " Not Available   " + ret + " Insert Return" },
    };
    for (const Case& c : cases) {
        values.setValueForKeyPath(qv::Value(false), c.keyPath);
        // The title is refreshed when events are handled, with no call to update() and no change
        // of selection.
        QApplication::processEvents();
        EXPECT_EQ(status.title(), c.expected) << c.keyPath.toStdString();
    }
}

TEST_F(StyledEditorPlacards, APopoverClosedByTheQuitNoticeOrOtherwiseAsksTheBarsToUpdateOnce)
{
    QVStyledEditorPlacards placards(*controller);
    QWidget bar;
    QXPlacardView& words = placards.wordCountPlacard();
    words.setParent(&bar);
    bar.resize(300, 24);
    bar.show();
    int updates = 0;
    // The null object lets notices from any sender count. The observer is registered under the
    // fixture's address, which is also what removes it.
    qv::NotificationCenter::defaultCenter().addObserver(this, QXToolbarStatusViewNeedsUpdateNotification, nullptr, [&](const qv::Notification&) { ++updates; });

    // Opens the statistics by a click on the word count and tells whether a popover is now shown.
    const auto openStatistics = [&] {
        QTest::mouseClick(&words, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        return placards.popovers().popover() != nullptr;
    };
    // The program quitting closes it.
    ASSERT_TRUE(openStatistics());
    // The count is reset after opening, so that only notices posted by the closing are measured:
    // one for each way of closing, not two.
    updates = 0;
    qv::NotificationCenter::defaultCenter().post(QVCloseTemplatePickersNotification);
    EXPECT_EQ(placards.popovers().popover(), nullptr);
    EXPECT_EQ(updates, 1);
    // Closed by the writer (Escape, an outside click: the popover's own close).
    ASSERT_TRUE(openStatistics());
    updates = 0;
    placards.popovers().popover()->performClose();
    EXPECT_EQ(placards.popovers().popover(), nullptr);
    EXPECT_EQ(updates, 1);
    // Nothing shown: nothing to close, nothing posted.
    updates = 0;
    placards.popovers().close();
    EXPECT_EQ(updates, 0);

    // The observer captures the local counter by reference, so it has to go before the test
    // returns.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    words.setParent(nullptr);
}

} // namespace
