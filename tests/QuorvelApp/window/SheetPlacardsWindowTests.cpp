// A story sheet's placards in the real project window: the Tab/Return and selection placards name the
// field the caret was clicked into, the word-count placard opens the text statistics and the page-count
// placard the go-to-page popover (a page chosen there scrolls to it and closes it), and a placard's
// popover closes when the program quits.

#include "StorySheetWindowSupport.h"

#include "plugins/CharacterController.h"

#include "QVAppKit/editor/styled/QVStyledPageController.h"
#include "QVAppKit/pages/choosers/QXGoToPageController.h"
#include "QVAppKit/pages/choosers/QXTextStatsController.h"
#include "QVAppKit/pages/textpages/QVPageScrolling.h"
#include "QVAppKit/pages/textpages/QXScalingScrollView.h"
#include "QVAppKit/window/statusbar/QXPlacardView.h"
#include "QVAppKit/window/statusbar/QXStatusOptions.h"
#include "QVAppKit/window/statusbar/QXToolbarStatusView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/popover/Popover.h"

#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>

namespace {

using windowtest::StorySheetWindowFixture;

const QString DescriptionPrompt = QStringLiteral("Who is this person, what do they want, and what stands in their way?");

class SheetPlacardsWindowTest : public StorySheetWindowFixture {
protected:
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

TEST_F(SheetPlacardsWindowTest, TheTabReturnAndSelectionPlacardsNameTheClickedField)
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
        EXPECT_EQ(shortcuts->title(), QString::fromUtf8(each.shortcuts));
        EXPECT_EQ(selection->title(), QString::fromUtf8(each.selection));
    }

    // What the placard says of Return in the name is what Return does there: it selects the name.
    ASSERT_TRUE(clickSheet(*sheet, sheetText(*sheet).indexOf(made) + 2, Qt::LeftButton));
    qv::TextView* view = textViewOfPane(window.currentEditor());
    ASSERT_TRUE(view);
    QTest::keyClick(view, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheetText(*sheet).mid(view->selectedRange().location, view->selectedRange().length), made);
}

TEST_F(SheetPlacardsWindowTest, TheWordCountPlacardOpensTheStatisticsWhichCloseWhenTheProgramQuits)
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

    // What the program posts as it quits.
    qv::NotificationCenter::defaultCenter().post(QVCloseTemplatePickersNotification);
    QCoreApplication::processEvents();
    EXPECT_FALSE(popover->isShown());
    EXPECT_FALSE(sheet->placardPopover());
}

TEST_F(SheetPlacardsWindowTest, APageChosenFromThePageCountPlacardIsScrolledToAndClosesThePopover)
{
    MainWindowController& window = newActiveProject();
    QString made;
    CharacterController* sheet = newStorySheet<CharacterController>(window, "Character", made);
    ASSERT_TRUE(sheet && sheet->scrollView());
    // A description long enough for a second page, typed over the prompt.
    const qsizetype prompt = sheetText(*sheet).indexOf(DescriptionPrompt);
    ASSERT_GE(prompt, 0);
    ASSERT_TRUE(clickSheet(*sheet, prompt + 2, Qt::LeftButton));
    qv::TextView* view = textViewOfPane(window.currentEditor());
    ASSERT_TRUE(view);
    for (int line = 0; line < 90; ++line) {
        QTest::keyClicks(view, QStringLiteral("Line %1 of the keeper's log.").arg(line));
        QTest::keyClick(view, Qt::Key_Return);
    }
    QScrollBar* scroller = sheet->scrollView()->verticalScrollBar();
    ASSERT_TRUE(scroller);
    scroller->setValue(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(sheet->scrolling().visiblePageNumber(), 1u);

    // The page-count placard is the page's own (the bar does not show it): a click opens the popover.
    QXPlacardView& pages = sheet->pageCountPlacard();
    clickPlacard(pages);
    auto* chooser = popoverContent<QXGoToPageController>(*sheet);
    ASSERT_TRUE(chooser && chooser->pageNumberField() && chooser->goButton()) << "the go-to-page popover opens";
    EXPECT_EQ(chooser->pageNumber(), 1u);
    qv::Popover* popover = sheet->placardPopover();
    chooser->pageNumberField()->selectAll();
    QTest::keyClicks(chooser->pageNumberField(), "2");
    QTest::mouseClick(chooser->goButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(popover->isShown());
    EXPECT_FALSE(sheet->placardPopover());
    EXPECT_GT(scroller->value(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->scrolling().visiblePageNumber() == 2; }, 2000)) << sheet->scrolling().visiblePageNumber();
}

} // namespace
