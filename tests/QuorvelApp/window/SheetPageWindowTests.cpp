// A story sheet's page in the real project window: the Tab/Return and selection placards name the field
// the caret was clicked into and follow the Tab shortcut preference, the word-count placard opens the
// text statistics and the page-count placard the go-to-page popover (a page chosen there is scrolled to
// and closes it), a placard's popover closes when the program quits, and going back to a sheet finds it where
// the writer left it.

#include "StorySheetWindowSupport.h"
#include "../shell/ShellTestSupport.h"

#include "plugins/CharacterController.h"

#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"
#include "QVAppKit/editors/pages/choosers/QXGoToPageController.h"
#include "QVAppKit/editors/pages/choosers/QXTextStatsController.h"
#include "QVAppKit/editors/pages/textpages/QVPageScrolling.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"
#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"

#include "platform/foundation/UserDefaultsController.h"
#include "platform/ui/popover/Popover.h"

#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>

namespace {

using windowtest::StorySheetWindowFixture;

const QString DescriptionPrompt = QStringLiteral("Who is this person, what do they want, and what stands in their way?");

class SheetPageWindowTest : public StorySheetWindowFixture {
protected:
    // The program's controller ends the responder chain, as at launch: Quit reaches it from the menu, and
    // the host records the termination instead of ending the test.
    SheetPageWindowTest()
    {
        QuorvelController::initialize();
        controller->setNextResponder(commands.ptr());
    }
    RecordingHost host;
    qv::Ref<QuorvelController> controller = qv::make<QuorvelController>(host);

    // The bar's visible placard with that name, once the bar shows it; null when it never does.
    static QXPlacardView* placardNamed(MainWindowController& window, const QString& name)
    {
        auto* bar = window.window()->findChild<QXToolbarStatusView*>(QStringLiteral("editorStatusView"));
        EXPECT_TRUE(bar);
        QXPlacardView* found = nullptr;
        (void)QTest::qWaitFor([&] {
            for (QXPlacardView* placard : bar ? bar->placards() : QList<QXPlacardView*>()) {
                if (placard->objectName() == name && placard->isVisible())
                    found = placard;
            }
            return found != nullptr;
        },
            3000);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    static void clickPlacard(QXPlacardView& placard)
    {
        QTest::mouseClick(&placard, Qt::LeftButton, Qt::NoModifier, placard.rect().center());
        QCoreApplication::processEvents();
    }
    // A description long enough for a second page, typed over the prompt; the sheet's view.
    static qv::TextView* typeLongDescription(MainWindowController& window, CharacterController& sheet)
    {
        const qsizetype prompt = sheetText(sheet).indexOf(DescriptionPrompt);
        EXPECT_GE(prompt, 0);
        if (prompt < 0 || !clickSheet(sheet, prompt + 2, Qt::LeftButton))
            return nullptr;
        qv::TextView* view = textViewOfPane(window.currentEditor());
        EXPECT_TRUE(view);
        for (int line = 0; view && line < 90; ++line) {
            QTest::keyClicks(view, QStringLiteral("Line %1 of the keeper's log.").arg(line));
            QTest::keyClick(view, Qt::Key_Return);
        }
        QCoreApplication::processEvents();
        return view;
    }
    template<typename Content>
    static Content* popoverContent(CharacterController& sheet)
    {
        qv::Popover* popover = sheet.placardPopover();
        return popover ? dynamic_cast<Content*>(popover->contentViewController()) : nullptr;
    }
};

// Where the caret is clicked, and what the two placards then say.
struct PlacardCase {
    const char* field;
    const char* shortcuts;
    const char* selection;
};

TEST_F(SheetPageWindowTest, TheTabReturnAndSelectionPlacardsNameTheClickedField)
{
    MainWindowController& window = newActiveProject();
    QString made;
    CharacterController* sheet = newStorySheet<CharacterController>(window, "Character", made);
    ASSERT_TRUE(sheet);
    QXPlacardView* shortcuts = placardNamed(window, QXStatusOptionShortcuts);
    QXPlacardView* selection = placardNamed(window, QXStatusOptionSelectionInfo);
    ASSERT_TRUE(shortcuts && selection);

    const PlacardCase cases[] = {
        { "name", "⇥ Next Field   ↵ Select Field", "Text Area" },
        { "description", "⇥ Insert Tab   ↵ Insert Return", "Text Area" },
    };
    for (const PlacardCase& each : cases) {
        SCOPED_TRACE(each.field);
        const QString text = sheetText(*sheet);
        const qsizetype at = QString(each.field) == "name" ? text.indexOf(made) : text.indexOf(DescriptionPrompt);
        ASSERT_GE(at, 0) << text.toStdString();
        ASSERT_TRUE(clickSheet(*sheet, at + 2, Qt::LeftButton));
        QCoreApplication::processEvents();
        EXPECT_EQ(shortcuts->title().toStdString(), each.shortcuts);
        EXPECT_EQ(selection->title().toStdString(), each.selection);
    }

    // The Tab shortcut preference turned off and on: the page follows it, and the placards still name
    // the field the caret is in.
    auto& values = qv::UserDefaultsController::sharedUserDefaultsController();
    for (const bool on : { false, true }) {
        values.setValueForKeyPath(qv::Value(on), QVTabStyleShortcutEnabledKeyPath);
        QCoreApplication::processEvents();
        EXPECT_EQ(sheet->tabStyleShortcutEnabled(), on);
        EXPECT_EQ(shortcuts->title().toStdString(), cases[1].shortcuts) << on;
        EXPECT_EQ(selection->title().toStdString(), "Text Area") << on;
    }

    // What the placard says of Return in the name is what Return does there: it selects the name.
    ASSERT_TRUE(clickSheet(*sheet, sheetText(*sheet).indexOf(made) + 2, Qt::LeftButton));
    qv::TextView* view = textViewOfPane(window.currentEditor());
    ASSERT_TRUE(view);
    QTest::keyClick(view, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheetText(*sheet).mid(view->selectedRange().location, view->selectedRange().length), made);
}

TEST_F(SheetPageWindowTest, TheWordCountPlacardOpensTheStatisticsWhichCloseWhenTheProgramQuits)
{
    MainWindowController& window = newActiveProject();
    QString made;
    CharacterController* sheet = newStorySheet<CharacterController>(window, "Character", made);
    ASSERT_TRUE(sheet);
    QXPlacardView* words = placardNamed(window, "Word Count Placard");
    ASSERT_TRUE(words);
    EXPECT_FALSE(sheet->placardPopover());
    clickPlacard(*words);
    auto* statistics = popoverContent<QXTextStatsController>(*sheet);
    ASSERT_TRUE(statistics) << "the text statistics open";
    qv::Popover* popover = sheet->placardPopover();
    EXPECT_TRUE(popover->isShown());
    saveShot(window, "character-sheet-statistics");

    // Quit from the menu, with the statistics still open.
    chooseMenuItem(window, "terminate");
    EXPECT_TRUE(host.calls.contains("terminate"));
    EXPECT_FALSE(popover->isShown());
    EXPECT_FALSE(sheet->placardPopover());
}

TEST_F(SheetPageWindowTest, APageChosenFromThePageCountPlacardIsScrolledToAndClosesThePopover)
{
    MainWindowController& window = newActiveProject();
    QString made;
    CharacterController* sheet = newStorySheet<CharacterController>(window, "Character", made);
    ASSERT_TRUE(sheet && sheet->scrollView());
    ASSERT_TRUE(typeLongDescription(window, *sheet));
    // The writer has scrolled to the end of the sheet.
    QScrollBar* scroller = sheet->scrollView()->verticalScrollBar();
    ASSERT_TRUE(scroller);
    scroller->setValue(scroller->maximum());
    QCoreApplication::processEvents();
    ASSERT_GT(scroller->value(), 0);

    // The page-count placard is the page's own (the bar does not show it): a click opens the popover at
    // the page in view.
    QXPlacardView& pages = sheet->pageCountPlacard();
    clickPlacard(pages);
    auto* chooser = popoverContent<QXGoToPageController>(*sheet);
    ASSERT_TRUE(chooser && chooser->pageNumberField() && chooser->goButton()) << "the go-to-page popover opens";
    EXPECT_EQ(chooser->pageNumber(), sheet->scrolling().visiblePageNumber());
    qv::Popover* popover = sheet->placardPopover();

    // Page 1 typed into the field, then Go: back at the top, the popover gone.
    chooser->pageNumberField()->selectAll();
    QTest::keyClicks(chooser->pageNumberField(), "1");
    QTest::mouseClick(chooser->goButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(popover->isShown());
    EXPECT_FALSE(sheet->placardPopover());
    EXPECT_TRUE(QTest::qWaitFor([&] { return scroller->value() == scroller->minimum(); }, 2000)) << scroller->value();
}

TEST_F(SheetPageWindowTest, GoingBackToASheetFindsItsSelectionAndScrollPointAsLeft)
{
    MainWindowController& window = newActiveProject();
    // Two characters, then the first one opened again from the sidebar.
    QString first, second;
    ASSERT_TRUE(newStorySheet<CharacterController>(window, "Character", first));
    ASSERT_TRUE(newStorySheet<CharacterController>(window, "Character", second));
    CharacterController* sheet = openRow<CharacterController>(window, first);
    ASSERT_TRUE(sheet && sheet->scrollView() && sheet->item());
    ASSERT_EQ(sheet->item()->title(), first);
    const qv::RefPtr<RDFResource> firstItem(sheet->item());
    qv::TextView* view = typeLongDescription(window, *sheet);
    ASSERT_TRUE(view);
    QScrollBar* scroller = sheet->scrollView()->verticalScrollBar();
    ASSERT_TRUE(scroller);
    scroller->setValue(0);
    QCoreApplication::processEvents();
    // The caret clicked into the third line, then the page scrolled half way down, away from the caret.
    const qsizetype line = sheetText(*sheet).indexOf("Line 2 of");
    ASSERT_GE(line, 0);
    ASSERT_TRUE(clickSheet(*sheet, line + 3, Qt::LeftButton));
    const qv::Range selection = view->selectedRange();
    ASSERT_NE(selection.location, qv::NotFound);
    scroller->setValue(scroller->maximum() / 2);
    QCoreApplication::processEvents();
    const int scrolled = scroller->value();
    ASSERT_GT(scrolled, 0);

    // The second character clicked in the sidebar, then Back.
    CharacterController* other = openRow<CharacterController>(window, second);
    ASSERT_TRUE(other && other->item());
    ASSERT_EQ(other->item()->title(), second);
    chooseMenuItem(window, "toolbarBack");
    CharacterController* back = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (back = sheetOf<CharacterController>(window)) && back->item() == firstItem.get(); }, 3000));
    qv::TextView* shown = back->firstTextView();
    ASSERT_TRUE(shown && back->scrollView());
    EXPECT_EQ(shown->selectedRange().location, selection.location);
    EXPECT_EQ(shown->selectedRange().length, selection.length);
    EXPECT_TRUE(QTest::qWaitFor([&] { return back->scrollView()->verticalScrollBar()->value() == scrolled; }, 2000))
        << back->scrollView()->verticalScrollBar()->value() << " for " << scrolled;

    // Forward shows the second character again, at the top where it was left.
    chooseMenuItem(window, "toolbarForward");
    CharacterController* forward = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (forward = sheetOf<CharacterController>(window)) && forward->item() && forward->item()->title() == second; }, 3000));
    ASSERT_TRUE(forward->scrollView());
    EXPECT_EQ(forward->scrollView()->verticalScrollBar()->value(), forward->scrollView()->verticalScrollBar()->minimum());
}

} // namespace
