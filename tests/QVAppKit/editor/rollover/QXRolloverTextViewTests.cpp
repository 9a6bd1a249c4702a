/*
 * Drives a live rollover text view with keys, mouse moves, menu events and commands, and checks
 * the text, selection, rollover records and undo state that follow. A fixture shows and activates
 * a fresh view for each test, since typing and commands depend on the focus. Spans are attached to
 * the text as attribute values, and small span and delegate subclasses record what the view asks
 * of them. Tests that hand the view or the application a local delegate take it away again before
 * they end.
 */
#include "QVAppKit/editors/editor/rollover/QVDateSpanDialogController.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextViewDelegate.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVPageNumberField.h"
#include "QVWP/textobjects/QVTextSpan.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/textview/TextChecker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QTest>

namespace {

// A span that records the mouse and may refuse changes.
class RecordingSpan : public QVTextSpan {
public:
    bool refuses { false };
    QStringList events;
    bool shouldChangeTextInRange(qv::Range affected, const std::optional<QString>& replacement, qv::Range range, QVTextViewInterface& view) override
    {
        // The flag is looked at first: a refusing span turns down each change without asking the
        // base class, and otherwise the base class's answer stands.
        return !refuses && QVTextSpan::shouldChangeTextInRange(affected, replacement, range, view);
    }
    // An event is kept as a word and the run's range, such as "entered {16, 6}", so that one list
    // comparison checks kind, range and order together.
    void mouseEntered(const QEvent*, QRectF, qv::Range range, QVTextViewInterface&) override { events.append(QStringLiteral("entered %1").arg(range.toString())); }
    void mouseExited(const QEvent*, QRectF, qv::Range range, QVTextViewInterface&) override { events.append(QStringLiteral("exited %1").arg(range.toString())); }
    void clearTrackingEffectsForCharacterRange(qv::Range, QVTextViewInterface&) override { events.append(QStringLiteral("cleared")); }
};

// Answers from a flag whether an image may be inserted and counts the insertions requested, so
// that a test can tell the validation of the command from its execution.
class ImageOwner : public QXRolloverTextViewDelegate {
public:
    bool canInsert { true };
    int inserted { 0 };
    bool qvTextViewCanInsertImage(QXRolloverTextView&) override { return canInsert; }
    void qvTextViewInsertImage(QXRolloverTextView&, QObject*) override { ++inserted; }
};

// An owner that answers right clicks with a menu of its own, or leaves them to the view.
class RightClickOwner : public QXRolloverTextViewDelegate {
public:
    bool takes { true };
    int taken { 0 };
    bool qvTextViewDoRightMouseDown(QXRolloverTextView&, QMouseEvent*) override
    {
        // Only answered clicks are counted; a press that is left to the view does not change the
        // total.
        taken += takes ? 1 : 0;
        return takes;
    }
};

// An application delegate that keeps the text-checking switches for the whole program.
class CheckingDelegate : public qv::Responder, public QXApplicationTextChecking {
public:
    // Empty until the switch is first offered, which keeps "not asked" apart from "turned off".
    std::optional<bool> smartQuotes;
    // Returning true says that the switch has been taken, and the view then leaves its own setting
    // alone. Dash substitution has no override here, so that switch still falls to the view.
    bool setSmartQuoteSubstitutionEnabled(bool enabled) override
    {
        smartQuotes = enabled;
        return true;
    }
};

// Gives each test its own view, shown, active and focused, so that key events reach it and
// commands sent without a target find it along the responder chain. The view is deleted after each
// test, so a delegate that lives on a test's stack has to be detached before the test returns.
class RolloverTextView : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = new QXRolloverTextView;
        view->resize(420, 200);
        view->show();
        view->activateWindow();
        QApplication::setActiveWindow(view);
        // A fatal failure here keeps the test body from running, so no test goes on with a window
        // that never became active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(view, 2000));
        view->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override { delete view; }

    qv::TextStorage& text() { return *view->textStorage(); }
    void setText(const QString& string)
    {
        text().replaceCharactersInRange({ 0, text().length() }, string);
        // The qualified call runs the base class's setter and bypasses the rollover view's own
        // handling of a new selection. Tests use the same form to put a caret or a partial range
        // exactly where they want it.
        view->TextView::setSelectedRange({ 0, 0 });
    }
    // Attaches a new span to the range and returns the same object the text holds, so a test can
    // change its flags or read its events afterwards. The span is not editable unless asked for.
    qv::Ref<RecordingSpan> addSpan(qv::Range range, bool editable = false)
    {
        auto span = qv::make<RecordingSpan>();
        span->setEditable(editable);
        text().addAttribute(QVTextSpanAttributeName, qv::Value(span), range);
        return span;
    }
    // Reports whether a menu item for the action would be enabled. The item carries only an action
    // name, so the answer depends on who has the focus and on the view's state at that moment.
    bool validate(const QString& action)
    {
        qv::MenuItem item(action, action);
        return qv::Application::shared().validateItem(item);
    }

    QXRolloverTextView* view { nullptr };
};

} // namespace

TEST_F(RolloverTextView, TypingAttributesCarryASpanOnlyWhileItIsEdited)
{
    // An empty text: the view's own attributes, a span included.
    auto loose = qv::make<QVTextSpan>();
    view->setTypingAttributes({ { QVTextSpanAttributeName, qv::Value(loose) } });
    EXPECT_TRUE(view->typingAttributes().contains(QVTextSpanAttributeName));

    setText(QStringLiteral("ab cd ef"));
    addSpan({ 3, 2 });
    // The run covers characters 3 and 4, so 5 is the first position behind it, and text typed
    // there must not join the span.
    view->setSelectedRange({ 5, 0 }); // right after a span that is not being edited
    EXPECT_FALSE(view->typingAttributes().contains(QVTextSpanAttributeName));
    QTest::keyClicks(view, QStringLiteral("X"));
    EXPECT_EQ(text().string(), QStringLiteral("ab cdX ef"));
    EXPECT_TRUE(text().attribute(QVTextSpanAttributeName, 5).isNull());

    // The typed X has moved "ef" to 7 and 8, the last two characters. Once this span is being
    // edited, a caret inside it at 8 keeps the span in the typing attributes.
    auto span = addSpan({ 7, 2 }, true);
    span->beginEditingAtLocation(8, { 7, 2 }, *view);
    ASSERT_TRUE(span->isEditing());
    view->TextView::setSelectedRange({ 8, 0 });
    EXPECT_EQ(view->typingAttributes().value(QVTextSpanAttributeName).objectPointer(), span.ptr());
    // At the end of the text the span attribute is always dropped.
    view->TextView::setSelectedRange({ text().length(), 0 });
    EXPECT_FALSE(view->typingAttributes().contains(QVTextSpanAttributeName));
}

TEST_F(RolloverTextView, ARefusingSpanKeepsTheTextAndGetsItsRunSelected)
{
    setText(QStringLiteral("one two three"));
    auto span = addSpan({ 4, 3 });
    span->refuses = true;
    // The state is compared with what it was before typing, not with false, because the edits that
    // prepare the text may have left something to undo.
    const bool canUndoBefore = view->undoManager()->canUndo();
    // Selects "e tw", which reaches into "two" (4 to 6) without covering it. The base class's
    // setter leaves this partial range as it is, so the key press meets the refusal, and the view
    // then selects the whole run {4, 3}.
    view->TextView::setSelectedRange({ 2, 4 });
    QTest::keyClicks(view, QStringLiteral("Z"));
    EXPECT_EQ(text().string(), QStringLiteral("one two three"));
    EXPECT_EQ(view->selectedRange(), qv::Range(4, 3));
    EXPECT_EQ(view->undoManager()->canUndo(), canUndoBefore);
}

TEST_F(RolloverTextView, SeveralRangesOverlappingASpanAreWidenedToItsRun)
{
    setText(QStringLiteral("0123456789abcdef"));
    addSpan({ 4, 4 });
    view->setSelectedRanges({ { 1, 4 }, { 10, 2 } });
    // The range {1, 4} holds characters 1 to 4 and meets the run 4 to 7 in a single character, so
    // it grows to end with the run, giving {1, 7}. The range {10, 2} meets no span and stays as it
    // was.
    EXPECT_EQ(view->selectedRanges(), (QList<qv::Range> { { 1, 7 }, { 10, 2 } }));
}

TEST_F(RolloverTextView, RolloverRectsCoverVisibleSpansAndReportThePointer)
{
    setText(QStringLiteral("plain words and a span here"));
    // Characters 16 to 21 are the words "a span".
    auto span = addSpan({ 16, 6 });
    view->resetRolloverRects();
    EXPECT_TRUE(view->rolloverRects().isEmpty()); // spans are tracked only when switched on
    view->setTextSpansCanHaveRollovers(true);
    view->resetRolloverRects();
    ASSERT_EQ(view->rolloverRects().size(), 1);
    const auto record = view->rolloverRects().first();
    EXPECT_EQ(record->object().ptr(), span.ptr());
    EXPECT_EQ(record->range(), qv::Range(16, 6));
    EXPECT_FALSE(record->rect().isEmpty());
    // The record's rectangle is in the view's coordinates, like the visible rectangle, so its
    // centre is converted to viewport coordinates before the pointer is moved there.
    EXPECT_TRUE(view->visibleRect().contains(record->rect()));

    // The pointer is assumed inside at first: a move elsewhere reports the exit, a move over it the entry.
    QTest::mouseMove(view->viewport(), QPoint(2, 150));
    QTest::mouseMove(view->viewport(), view->viewportPointFromView(record->rect().center()).toPoint());
    EXPECT_EQ(span->events, (QStringList { "exited {16, 6}", "entered {16, 6}" }));

    // Edits only mark the records stale; the next paint rebuilds them.
    text().replaceCharactersInRange({ 0, 0 }, QStringLiteral("new "));
    EXPECT_TRUE(view->needsResetCursorRects());
    // repaint() paints before it returns, so the rebuilt records can be checked on the next line
    // without running the event loop.
    view->viewport()->repaint();
    EXPECT_FALSE(view->needsResetCursorRects());
    // The four characters of "new " in front of the run move its start from 16 to 20; its length
    // stays 6.
    EXPECT_EQ(view->rolloverRects().first()->range(), qv::Range(20, 6));

    // Drops the enter and exit events, so that the comparison below sees only what the change of
    // selection causes.
    span->events.clear();
    view->setSelectedRange({ 0, 0 });
    EXPECT_EQ(span->events, QStringList { "cleared" });
}

TEST_F(RolloverTextView, CommandsAreValidatedThroughTheResponderChain)
{
    ImageOwner owner;
    // Page numbers are valid only in a header or footer, links only outside one, and images only
    // outside one while the delegate allows them. The last row has a willing delegate, which shows
    // that the header alone is enough to rule images out.
    struct Case {
        bool headerFooter;
        bool canInsertImage;
        bool pageNumber, image, link;
    } cases[] = {
        { false, true, false, true, true },
        { false, false, false, false, true },
        { true, true, true, false, false },
    };
    for (const Case& test : cases) {
        owner.canInsert = test.canInsertImage;
        view->setDelegate(&owner);
        view->setIsHeaderFooter(test.headerFooter);
        EXPECT_EQ(validate(QStringLiteral("insertPageNumber")), test.pageNumber);
        EXPECT_EQ(validate(QStringLiteral("insertImage")), test.image);
        EXPECT_EQ(validate(QStringLiteral("orderFrontLinkPanel")), test.link);
        EXPECT_TRUE(validate(QStringLiteral("titlecaseWord")));
    }
    view->setIsHeaderFooter(false);
    owner.canInsert = true;
    // With no target given, the command has to find the view by itself and pass through it to the
    // delegate, which counts one insertion.
    EXPECT_TRUE(qv::Application::shared().sendAction(QStringLiteral("insertImage"), nullptr, nullptr));
    EXPECT_EQ(owner.inserted, 1);
    // Title casing was valid in each case above, header or not; what it needs is an editable view.
    view->setEditable(false);
    EXPECT_FALSE(validate(QStringLiteral("titlecaseWord")));
    // The owner is a local of this test and is gone before TearDown() deletes the view, so the
    // view must let go of it here.
    view->setDelegate(nullptr);
}

// A right press the owner answers is all the owner's: the context menu event the desktop sends after it
// opens no text menu beside the owner's. One the owner leaves, or a menu asked for from the keyboard,
// opens the text's menu.
TEST_F(RolloverTextView, ARightClickTheOwnerAnswersOpensNoTextMenu)
{
    setText(QStringLiteral("A sheet's text"));
    RightClickOwner owner;
    view->setDelegate(&owner);
    const QPoint at(20, 10);
    // Makes a complete right click, sends the context menu event by hand and reports whether a
    // popup came up. The popup is read as soon as sendEvent() returns, so this relies on the menu
    // opening without blocking. It is closed again so that the next case starts without one.
    const auto menuAfterRightClick = [&](bool takes, QContextMenuEvent::Reason reason) {
        owner.takes = takes;
        QTest::mousePress(view->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, at);
        // Where the desktop sends each: a mouse's to the view's viewport, the keyboard's to the view.
        QWidget* receiver = reason == QContextMenuEvent::Mouse ? view->viewport() : static_cast<QWidget*>(view);
        // The local position is given in the receiver's own coordinates, while the global one is
        // the same point on the screen for either receiver.
        QContextMenuEvent menuEvent(reason, view->viewport()->mapTo(receiver, at), view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(receiver, &menuEvent);
        QWidget* popup = QApplication::activePopupWidget();
        const bool shown = popup != nullptr;
        if (popup)
            popup->close();
        QApplication::processEvents();
        return shown;
    };
    // The order counts, because the cases share one view. The third shows that an answered click
    // does not hold back a menu asked for from the keyboard, and the fourth that a mouse's menu is
    // still held back after that.
    const struct {
        const char* name;
        bool takes;
        QContextMenuEvent::Reason reason;
        bool textMenu;
    } cases[] = {
        { "the owner answers", true, QContextMenuEvent::Mouse, false },
        { "the owner leaves it", false, QContextMenuEvent::Mouse, true },
        { "the keyboard asks after an answered click", true, QContextMenuEvent::Keyboard, true },
        { "the owner answers again", true, QContextMenuEvent::Mouse, false },
    };
    for (const auto& test : cases)
        EXPECT_EQ(menuAfterRightClick(test.takes, test.reason), test.textMenu) << test.name;
    // The first, third and fourth cases are answered by the owner; the second is left to the view.
    EXPECT_EQ(owner.taken, 3);
    view->setDelegate(nullptr);
}

TEST_F(RolloverTextView, PageNumberFieldsShowTheViewsPage)
{
    // The view's page counts from zero and the field shows one more: 0 gives "1", 4 with "I" gives
    // "V" and 8 with "i" gives "ix". A page of -1 shows "#" in place of a number.
    struct Case {
        qint64 page;
        QString format;
        QString shown;
    } cases[] = { { -1, {}, "#" }, { 0, {}, "1" }, { 4, "I", "V" }, { 8, "i", "ix" } };
    for (const Case& test : cases) {
        // Emptying the text puts the field at index 0 and makes it the whole string, so the
        // comparison below sees nothing else.
        setText(QString());
        view->setPageNumber(test.page);
        ASSERT_TRUE(view->insertPageNumberField(test.format));
        EXPECT_EQ(text().string(), test.shown);
        auto* field = text().attribute(QVTextSpanAttributeName, 0).object<QVPageNumberField>();
        ASSERT_TRUE(field);
        EXPECT_EQ(field->numFormat(), test.format);
    }
}

TEST_F(RolloverTextView, DateIsInsertedAsOneFixedSpanThroughTheSheet)
{
    // The expected strings are in American English, so the default locale is fixed for them.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    const QDateTime example(QDate(2025, 3, 9), QTime(14, 5, 7));
    const QStringList expected { "Sunday, March 9, 2025", "March 9, 2025", "Mar 9, 2025", "3/9/25", "2:05 PM", "2:05:07 PM",
        "March 9, 2025 2:05 PM" };
    const QStringList formats = QVDateSpanDialogController::defaultFormats();
    ASSERT_EQ(formats.size(), 7);
    // A time may have a narrow no-break space (U+202F) before "PM", depending on the locale data;
    // it is turned into a plain space so that either form matches.
    for (qsizetype i = 0; i < formats.size(); ++i)
        EXPECT_EQ(QVDateSpanDialogController::dateStringForDate(example, formats[i]).replace(QChar(0x202F), u' '), expected[i]);

    setText(QStringLiteral("Today: "));
    view->setSelectedRange({ 7, 0 });
    view->insertDateTime();
    QVDateSpanDialogController* dialog = view->dateSpanDialogController();
    ASSERT_TRUE(dialog);
    // Rows count from 0 in the order of the default formats, so this is the short date, the one
    // shown as "3/9/25" above.
    dialog->formatTable()->setCurrentRow(3);
    dialog->insert();
    QApplication::processEvents();
    EXPECT_FALSE(view->dateSpanDialogController());
    // "Today: " has seven characters, so the inserted date starts at index 7.
    const QString inserted = text().string().mid(7);
    EXPECT_EQ(inserted, QVDateSpanDialogController::dateStringForDate(QDateTime::currentDateTime(), QStringLiteral("M/d/yy")));
    auto* span = text().attribute(QVTextSpanAttributeName, 7).object<QVTextSpan>();
    ASSERT_TRUE(span);
    EXPECT_FALSE(span->isEditable());
    // The first and the last inserted character carry the same object, so the date's two ends
    // belong to one span.
    EXPECT_EQ(text().attribute(QVTextSpanAttributeName, text().length() - 1).objectPointer(), span);
    // Cancel inserts nothing.
    view->insertDateTime();
    view->dateSpanDialogController()->cancel();
    QApplication::processEvents();
    EXPECT_EQ(text().string().mid(7), inserted);
    QLocale::setDefault(QLocale::c());
}

TEST_F(RolloverTextView, TitleCaseWidensToWholeWordsAndSelectsThemAgain)
{
    setText(QStringLiteral("the quick brown fox"));
    // Marks "ick", only a part of "quick", to show whether changing the word spreads one letter's
    // attributes over its neighbours.
    text().addAttribute(QStringLiteral("mark"), 1, { 6, 3 });
    // Selects "ui" inside "quick". The command widens this to the whole word at 4 to 8, so {4, 5}
    // is selected afterwards.
    view->setSelectedRange({ 5, 2 });
    view->titlecaseWord();
    EXPECT_EQ(text().string(), QStringLiteral("the Quick brown fox"));
    EXPECT_EQ(view->selectedRange(), qv::Range(4, 5));
    // Characters keep their own attributes.
    EXPECT_TRUE(text().attribute(QStringLiteral("mark"), 4).isNull());
    EXPECT_EQ(text().attribute(QStringLiteral("mark"), 6).toInteger(), 1);
    view->undoManager()->undo();
    EXPECT_EQ(text().string(), QStringLiteral("the quick brown fox"));
}

TEST_F(RolloverTextView, RemoveLinkTakesLinkAndSpanEachOverItsOwnRun)
{
    setText(QStringLiteral("abcdefghij"));
    text().addAttribute(qv::LinkAttributeName, QUrl(QStringLiteral("https://example.com")), { 0, 8 });
    addSpan({ 2, 3 });
    // A bare caret at 3 lies inside both runs, the link over 0 to 7 and the span over 2 to 4. The
    // command has to work out each run for itself, as the selection is empty.
    view->setSelectedRange({ 3, 0 });
    view->removeLink();
    // The whole text is checked, so a piece of the link left on either side of the span would show
    // up.
    for (qint64 i = 0; i < text().length(); ++i) {
        EXPECT_TRUE(text().attribute(qv::LinkAttributeName, i).isNull());
        EXPECT_TRUE(text().attribute(QVTextSpanAttributeName, i).isNull());
    }
    // Both steps were made in one event: one undo puts both back, each over its own run.
    view->undoManager()->undo();
    // Each pair tests a run's last character and the one behind it: 4 and 5 for the span, 7 and 8
    // for the link.
    EXPECT_FALSE(text().attribute(QVTextSpanAttributeName, 4).isNull());
    EXPECT_TRUE(text().attribute(QVTextSpanAttributeName, 5).isNull());
    EXPECT_FALSE(text().attribute(qv::LinkAttributeName, 7).isNull());
    EXPECT_TRUE(text().attribute(qv::LinkAttributeName, 8).isNull());
}

TEST_F(RolloverTextView, TextCheckingSwitchesGoToTheApplicationDelegateWhenItTakesThem)
{
    // The starting value is read, not assumed, and each expectation below is relative to it.
    const bool quotes = view->textChecker().isAutomaticQuoteSubstitutionEnabled();
    view->toggleTextChecking(QStringLiteral("toggleAutomaticQuoteSubstitution"));
    EXPECT_EQ(view->textChecker().isAutomaticQuoteSubstitutionEnabled(), !quotes);

    CheckingDelegate delegate;
    qv::Application::shared().setDelegate(&delegate);
    view->toggleTextChecking(QStringLiteral("toggleAutomaticQuoteSubstitution"));
    // The view's switch stands at !quotes after the first toggle, so the second asks the delegate
    // for quotes. The delegate takes it, and the view's own value stays at !quotes.
    EXPECT_EQ(delegate.smartQuotes, std::optional<bool>(quotes));
    EXPECT_EQ(view->textChecker().isAutomaticQuoteSubstitutionEnabled(), !quotes);
    // A switch the delegate does not take changes the view.
    const bool dashes = view->textChecker().isAutomaticDashSubstitutionEnabled();
    EXPECT_TRUE(qv::Application::shared().sendAction(QStringLiteral("toggleAutomaticDashSubstitution"), nullptr, nullptr));
    EXPECT_EQ(view->textChecker().isAutomaticDashSubstitutionEnabled(), !dashes);
    // The application outlives this local delegate, so it must not keep the pointer after the
    // test.
    qv::Application::shared().setDelegate(nullptr);
}
